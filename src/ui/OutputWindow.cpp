// The shared part of graph and table windows.
#include "ui/OutputWindow.h"

#include "experiment/Experiment.h"
#include "ui/ChildWindowSupport.h"
#include "ui/SelectVariables.h"
#include "ui/TabularSource.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

// The default chooser opens a real Qt open or save dialog. SetFileChooser can replace it, and
// ChooseFile calls whichever is set.
TfrmOutputView::TfrmOutputView(QWidget* parent) : QWidget(parent), FMenu(new QMenu(this))
{
    setMinimumSize(220, 180);
    FFileChooser = [this](const QString& title, const QString& suggestion, const QString& filter, bool save) {
        return save ? QFileDialog::getSaveFileName(this, title, suggestion, filter)
                    : QFileDialog::getOpenFileName(this, title, suggestion, filter);
    };
}

void TfrmOutputView::BuildContextMenu(const QList<QAction*>& own)
{
    // Adds one menu entry. An entry with a key is also added to the widget's own actions with
    // WidgetWithChildrenShortcut, so the key works while focus is anywhere in this window, without
    // opening the menu. A tab-suffixed text such as "\tF5" only shows the key as a hint.
    const auto add = [this](const QString& text, const QKeySequence& key, auto slot) {
        auto* action = FMenu->addAction(text, this, slot);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        return action;
    };
    // F1, F4, F5 and F6 are the main window's commands, which act on the active graph or table.
    FAddOther = IsGraph() ? add(QStringLiteral("Add &table\tF5"), {}, [this] { emit command(cmdAddTable); })
                          : add(QStringLiteral("Add &graph\tF4"), {}, [this] { emit command(cmdAddGraph); });
    FDefineOutput = add(QStringLiteral("Define &output...\tF6"), {}, [this] { DefineOutput(); });
    FCompare = FMenu->addMenu(QStringLiteral("Co&mpare"));
    FCompare->addAction(QStringLiteral("&Experiment..."), this, [this] { CompareExperiment(); });
    FCompare->addAction(QStringLiteral("&Measured data..."), this, [this] { CompareData(); });
    FMenu->addSeparator();
    // The window's own actions sit between the shared commands and Print. Any that carry a
    // shortcut get the same window-wide scope as those added through add.
    for (QAction* action : own) {
        FMenu->addAction(action);
        if (!action->shortcut().isEmpty()) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
    }
    add(QStringLiteral("&Print..."), QKeySequence::Print, [this] { Print(); });
    FMenu->addSeparator();
    const QString page = IsGraph() ? QStringLiteral("GraphWindow.html") : QStringLiteral("TableWindow.html");
    add(QStringLiteral("&Help\tF1"), {}, [this, page] { ShowHelpPage(this, page); });
    SetHelpPage(this, page);
}

void TfrmOutputView::contextMenuEvent(QContextMenuEvent* event)
{
    FMenu->exec(event->globalPos());
}

void TfrmOutputView::Init(TExperiment* SomeExperiment, std::unique_ptr<TSelectedVars> SomeVars)
{
    FExperiment = SomeExperiment;
    // Each new window increments its experiment's graph or table counter, so an experiment's
    // titles run Graph 1, Graph 2, and so on.
    const int number = IsGraph() ? ++FExperiment->NumberOfGraphs : ++FExperiment->NumberOfTables;
    setWindowTitle((IsGraph() ? QStringLiteral("Graph ") : QStringLiteral("Table ")) + QString::number(number));
    emit captionChanged(windowTitle());
    FVariables = std::move(SomeVars);
    // The feedback is set before LoadData, so messages raised while loading appear as boxes
    // parented on this window.
    FVariables->SetFeedback({[this](const QString& text) { WarningBox(this, text); },
                             [this](const QString& text) { ErrorBox(this, text); },
                             [this](const QString& text) { return YesNoBox(this, text); }});
    FVariables->LoadData();
    Draw();
}

void TfrmOutputView::ProcessChanges()
{
    // A frozen window keeps what it shows. Before Init there is no selection to refresh.
    if (FFrozen || !FVariables) return;
    // The experiment may have been saved under another name, and a later run may have stored new
    // rows: read them.
    FVariables->SetExpFilename(RootContainer().expFilename());
    FVariables->Refresh();
    Draw();
}

void TfrmOutputView::Freeze()
{
    // The suffix is appended only on the first Freeze. Later calls only disable the menu entries
    // again.
    if (!FFrozen) {
        setWindowTitle(windowTitle() + QStringLiteral(" [Frozen]"));
        emit captionChanged(windowTitle());
    }
    FFrozen = true;
    // Disabling the entries only affects the menu. DefineOutput and the two Compare methods are
    // public, so each checks FFrozen on its own.
    FAddOther->setEnabled(false);
    FDefineOutput->setEnabled(false);
    FCompare->setEnabled(false);
}

std::unique_ptr<TSelectedVars> TfrmOutputView::CopyVariables() const
{
    // Needs Init to have run first, because FVariables is dereferenced without a check.
    return TSelectedVars::CopyFrom(*FVariables);
}

bool TfrmOutputView::DefineOutput()
{
    if (FFrozen) return false;
    TfrmSelecVars dialog(this);
    dialog.Init(FExperiment, FVariables.get(), IsGraph());
    // Redraws only when the dialog is accepted. The return value tells the caller whether the
    // output was redefined.
    if (dialog.exec() != QDialog::Accepted) return false;
    Draw();
    return true;
}

QString TfrmOutputView::ChooseFile(const QString& title, const QString& suggestion, const QString& filter, bool save)
{
    const QString file = FFileChooser(title, suggestion, filter, save);
    // Whatever folder the dialog browsed, the current directory is set back to the user directory
    // afterwards.
    QDir::setCurrent(RootContainer().UserDir());
    return file;
}

void TfrmOutputView::CompareExperiment()
{
    if (FFrozen) return;
    const QString file = ChooseFile(QStringLiteral("Load Experiment files"), RootContainer().ExpDir(),
                                    QStringLiteral("Experiment files (*.exp);;All files (*)"), false);
    // A cancelled chooser returns an empty name, and nothing is added.
    if (file.isEmpty()) return;
    FVariables->AddExperiment(file);
    Draw();
}

void TfrmOutputView::CompareData()
{
    if (FFrozen) return;
    TfrmViewTable dialog(this);
    dialog.setWindowTitle(QStringLiteral("Select measured data"));
    // The dialog starts with no file, column 2, multiple on and a comma delimiter. GetData
    // overwrites these locals with the user's choices.
    dialog.SetData(QString(), 2, true, QStringLiteral("Comma"));
    if (dialog.exec() != QDialog::Accepted) return;
    QString file, delimiter;
    int column = 2;
    bool multiple = true;
    dialog.GetData(file, column, multiple, delimiter);
    file = ExpandFileName(file);
    // A name that does not lead to an existing file is dropped silently, and nothing is redrawn.
    if (!QFileInfo::exists(file)) return;
    FVariables->AddMeasuredData(file, column, DelimiterChars(delimiter), multiple);
    Draw();
}

void TfrmOutputView::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
}
