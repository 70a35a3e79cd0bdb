// The model definition window ("Model definition"): the model's general data above one tab per
// component kind, each listing that kind's components in the model's order with their unit and
// summary (state variables also with their initial value), and the commands to append, insert,
// edit, delete, copy, transfer to another kind, annotate with comments and reorder them. Every
// command asks the model's rights first and works directly on the model's lists; the editing of
// one component is left to the component dialog. A black-box model is shown as a plain panel.
#pragma once

#include "model/ModelTypes.h"
#include "ui/ModelUndo.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QUndoStack;
class TModel;
class TModelRights;

class TfrmDefineMod : public QWidget {
    Q_OBJECT

public:
    explicit TfrmDefineMod(QWidget* parent = nullptr);

    // Binds the model (not owned) and shows it; a model without a name opens the general-data
    // dialog as soon as the event loop runs.
    void Init(TModel* someModel);
    TModel* Model() const { return FModel; }
    bool IsBlackBox() const { return FIsBlackBox; }
    void SetHelpAvailable(bool available);
    bool HelpAvailable() const { return FHelpAvailable; }
    // The rights asked before every command; none grants everything.
    void SetRights(const TModelRights* rights) { FRights = rights; }

    // Re-reads the model into the header and the lists and sets the caption.
    void Refresh();
    // The caption: "Black box model", or "Model definition - " + the bundle's file name.
    void ProcessChanges();
    // Shows a component: its tab and row, then opens it for editing. An empty name opens the
    // general-data dialog; a family opens it on that family. False when the model has no such
    // component.
    bool GotoComponent(const QString& name);
    // The main window closes the window for good (after Close model).
    void RequestClose();

    QTabWidget* Tabs() const { return FTabs; }
    // The list of a kind (tpStateVar .. tpSpecStat).
    QTableWidget* Grid(TComponentType kind) const;
    // A command button of a kind's tab: "append", "insert", "edit", "delete", "copy", "transfer",
    // "comment", "up", "down".
    QAbstractButton* Button(TComponentType kind, const QString& command) const;

    // The commands of a tab on its current row.
    void Append(TComponentType kind);
    void Insert(TComponentType kind);
    void Edit(TComponentType kind);
    void Delete(TComponentType kind);
    void Copy(TComponentType kind);
    void Transfer(TComponentType kind);
    void Comment(TComponentType kind);
    void MoveUp(TComponentType kind);
    void MoveDown(TComponentType kind);
    void EditGeneral(int familyIndex = -1);
    // Every command above is one step of this stack; it starts empty with each model.
    QUndoStack* UndoStack() const { return FUndo; }

signals:
    void captionChanged(const QString& caption);
    void saveRequested();
    void printRequested();
    void closeModelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TTab {
        QTableWidget* Grid;
        QPushButton* Append;
        QPushButton* Insert;
        QPushButton* Edit;
        QPushButton* Delete;
        QPushButton* Copy;
        QPushButton* Transfer;
        QPushButton* Comment;
        QToolButton* Up;
        QToolButton* Down;
    };

    void BuildTab(int tab);
    void ShowGeneralData();
    void FillGrid(TComponentType kind);
    void UpdateButtons(TComponentType kind);
    int CurrentEntry(TComponentType kind) const;
    bool Granted(const QString& name, TComponentType kind, int right) const;
    // Sets the model changed and shows the list again with the row selected.
    void Changed(TComponentType kind, int selectRow);
    void RunComponentDialog(TComponentType kind, int position, bool copy, bool insert);
    void AskRename(const QString& oldName, const QString& oldLongName, const QString& newName,
                   const QString& newLongName);

    // The step a command records (see TModelEditStep).
    TModelEditStep Step(const QString& text);

    TModel* FModel = nullptr;
    QUndoStack* FUndo;
    const TModelRights* FRights = nullptr;
    bool FIsBlackBox = false;
    bool FHelpAvailable = false;
    bool FCloseRequested = false;
    QLineEdit* FName;
    QLineEdit* FVersion;
    QLabel* FDate;
    QLineEdit* FTimeUnit;
    QPushButton* FGeneral;
    QPushButton* FHelp;
    QStackedWidget* FPages;
    QTabWidget* FTabs;
    QWidget* FBlackBoxPanel;
    QLabel* FBlackBoxLabels[4];
    TTab FTabsOfKind[7];
    QAction* FSaveAction;
    QAction* FPrintAction;
    QAction* FModelHelpAction;
};
