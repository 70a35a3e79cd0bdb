// What graph and table windows share: each shows one output selection of the current experiment,
// which it owns; it redraws on the main window's re-read broadcast until it is frozen (when the
// experiment's results are discarded), and offers the same commands: define the output, compare
// with another experiment or with measured data, print and save. A graph and a table differ only
// in how they draw (Draw) and what they print and save.
#pragma once

#include "host/GraphTableData.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPrinter;
class TExperiment;

class TfrmOutputView : public QWidget {
    Q_OBJECT

public:
    // Asks for a file: title, suggested name, filter, whether to save. Empty when cancelled.
    using TFileChooser = std::function<QString(const QString& title, const QString& suggestion, const QString& filter,
                                               bool save)>;

    void Init(TExperiment* SomeExperiment, std::unique_ptr<TSelectedVars> SomeVars);
    // The main window's re-read broadcast: draw again unless frozen.
    void ProcessChanges();
    // The experiment's results were discarded: keep what is shown, for good.
    void Freeze();
    bool IsFrozen() const { return FFrozen; }
    std::unique_ptr<TSelectedVars> CopyVariables() const;
    TSelectedVars* Variables() const { return FVariables.get(); }

    bool DefineOutput();
    void CompareExperiment();
    void CompareData();
    // Opens the print dialog and prints.
    void Print();
    virtual void PrintTo(QPrinter& printer) = 0;
    // The window's own save command (graph: picture, table: CSV).
    virtual void Save() = 0;
    virtual bool IsGraph() const = 0;
    void SetFileChooser(TFileChooser chooser) { FFileChooser = std::move(chooser); }
    QMenu* ContextMenu() const { return FMenu; }

signals:
    void command(int code);
    void captionChanged(const QString& caption);

protected:
    explicit TfrmOutputView(QWidget* parent = nullptr);
    virtual void Draw() = 0;
    // The context menu: the shared commands, with the window's own in between.
    void BuildContextMenu(const QList<QAction*>& own);
    QString ChooseFile(const QString& title, const QString& suggestion, const QString& filter, bool save);
    void contextMenuEvent(QContextMenuEvent* event) override;

    TExperiment* FExperiment = nullptr;
    std::unique_ptr<TSelectedVars> FVariables;
    QMenu* FMenu;
    QAction* FAddOther;
    QAction* FDefineOutput;
    QMenu* FCompare;

private:
    bool FFrozen = false;
    TFileChooser FFileChooser;
};
