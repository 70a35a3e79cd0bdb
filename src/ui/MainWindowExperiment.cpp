// The main window's experiment side: the Experiment and Simulation menus with their toolbar, the
// flows that open, save and close experiments, run them and add graphs and tables, and the
// notifications between the experiment's child windows. Part of TfrmMain (MainWindow.h).
#include "ui/MainWindow.h"

#include "codegen/CompilerControl.h"
#include "experiment/Experiment.h"
#include "host/GraphTableData.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "ui/ChildWindowSupport.h"
#include "ui/DefineExperiment.h"
#include "ui/Graph.h"
#include "ui/SelectVariables.h"
#include "ui/Simulation.h"
#include "ui/Table.h"
#include "util/Utilities.h"
#include "workspace/BuiltLibraries.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>

namespace {

// Name of the dynamic Qt property that holds a subwindow's tag. TagOf reads it, and
// CloseExperimentWindows and AddOutputWindow compare the tag it yields against a range.
const char* const kTagProperty = "zeltoTag";

QString Title()
{
    return QStringLiteral("Zelto ") + TPreferences::Version();
}

// Gives 0 for a null subwindow. It also gives 0 for a subwindow that never got the property,
// because an invalid QVariant converts to 0.
int TagOf(const QMdiSubWindow* child)
{
    return child ? child->property(kTagProperty).toInt() : 0;
}

}  // namespace

// ---- Menus ----

QMenu* TfrmMain::CreateExperimentMenu()
{
    // Both OpenExperiment and SaveExperimentAs ask for a path through this stored callable. save
    // picks the save dialog over the open dialog, and suggestion is the starting folder or
    // proposed file. An empty string means the dialog was cancelled, and both callers then stop.
    FExpFileChooser = [this](bool save, const QString& suggestion) {
        const QString filter = QStringLiteral("Experiment files (*.exp);;All files (*)");
        return save ? QFileDialog::getSaveFileName(this, QStringLiteral("Save experiment as"), suggestion, filter)
                    : QFileDialog::getOpenFileName(this, QStringLiteral("Open experiment"), suggestion, filter);
    };
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Experiment"));
    // The actions are kept in FExpActions so that CreateSimulationMenu can put some of them on the
    // toolbar, and so that UpdateExperimentCommands can enable them and relabel them later.
    TExpActions& act = FExpActions;
    act.NewExperiment = menu->addAction(QStringLiteral("&New experiment"), this, [this] { NewExperiment(); });
    act.OpenExperiment = menu->addAction(QStringLiteral("&Open experiment..."), this, [this] { OpenExperiment(); });
    act.SaveExperiment = menu->addAction(QStringLiteral("&Save experiment"), this, [this] { SaveExperiment(); });
    act.SaveExperimentAs =
        menu->addAction(QStringLiteral("Save experiment &as..."), this, [this] { SaveExperimentAs(); });
    act.CloseExperiment = menu->addAction(QStringLiteral("&Close experiment"), this, [this] { CloseExperiment(); });
    menu->addSeparator();
    // The guard is needed because OpenExperimentWindow dereferences FKern->Experiment() without
    // checking it, so the command does nothing when there is no experiment.
    act.DefineExperiment = menu->addAction(QStringLiteral("&Define experiment"), this, [this] {
        if (FKern->Experiment()) OpenExperimentWindow();
    });
    act.NewExperiment->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    act.OpenExperiment->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    act.SaveExperiment->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    act.DefineExperiment->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    menu->addSeparator();
    // All kHistoryEntries slots are created here. UpdateExperimentCommands later hides them or
    // sets their text. Each slot captures its index i, so it opens whatever file is at that
    // history position when it is clicked, not the file that was there when it was created.
    for (int i = 0; i < kHistoryEntries; ++i) {
        QAction* entry = menu->addAction(QStringLiteral("Exprmnt &%1").arg(i + 1));
        entry->setObjectName(QStringLiteral("HistExp%1").arg(i + 1));
        connect(entry, &QAction::triggered, this,
                [this, i] { OpenExperiment(ExpandFileName(RootContainer().ExpHistory(i))); });
        act.HistExp[i] = entry;
    }
    act.NewExperiment->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    act.OpenExperiment->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    act.SaveExperiment->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    return menu;
}

// The toolbar is built from actions that CreateExperimentMenu stored in FExpActions.
// CreateExperimentMenu must therefore run first, or the toolbar would get null actions.
void TfrmMain::CreateSimulationMenu()
{
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Simulation"));
    TExpActions& act = FExpActions;
    act.Run = menu->addAction(QStringLiteral("&Run..."), this, [this] { RunSimulation(); });
    act.Run->setShortcut(Qt::Key_F10);
    act.Run->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    act.Audit = menu->addAction(QStringLiteral("A&udit accuracy..."), this, [this] { AuditAccuracy(); });
    menu->addSeparator();
    act.AddGraph = menu->addAction(QStringLiteral("Add &graph..."), this, [this] { AddGraph(); });
    act.AddGraph->setShortcut(Qt::Key_F4);
    act.AddTable = menu->addAction(QStringLiteral("Add &table..."), this, [this] { AddTable(); });
    act.AddTable->setShortcut(Qt::Key_F5);
    // This command and the other output commands act only when the active subwindow holds a
    // TfrmOutputView. With any other subwindow active, or none, they do nothing.
    act.DefineOutput = menu->addAction(QStringLiteral("Define &output..."), this, [this] {
        if (TfrmOutputView* view = ActiveOutputWindow()) view->DefineOutput();
    });
    act.DefineOutput->setShortcut(Qt::Key_F6);
    QMenu* compare = menu->addMenu(QStringLiteral("Co&mpare"));
    act.CompareExperiment = compare->addAction(QStringLiteral("&Experiment..."), this, [this] {
        if (TfrmOutputView* view = ActiveOutputWindow()) view->CompareExperiment();
    });
    act.CompareData = compare->addAction(QStringLiteral("&Measured data..."), this, [this] {
        if (TfrmOutputView* view = ActiveOutputWindow()) view->CompareData();
    });
    menu->addSeparator();
    act.SaveOutput = menu->addAction(QStringLiteral("&Save..."), this, [this] {
        if (TfrmOutputView* view = ActiveOutputWindow()) view->Save();
    });
    act.PrintOutput = menu->addAction(QStringLiteral("&Print..."), this, [this] {
        if (TfrmOutputView* view = ActiveOutputWindow()) view->Print();
    });
    act.ExportRawData = menu->addAction(QStringLiteral("&Export raw data..."), this, [this] {
        // The qobject_cast yields null for a graph view, so raw data can only be exported from a
        // table.
        if (auto* table = qobject_cast<TfrmTable*>(ActiveOutputWindow())) table->ExportCsv();
    });

    FExpToolBar = addToolBar(QStringLiteral("Experiment"));
    FExpToolBar->setObjectName(QStringLiteral("ExperimentToolBar"));
    FExpToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FExpToolBar->addAction(act.NewExperiment);
    FExpToolBar->addAction(act.OpenExperiment);
    FExpToolBar->addAction(act.SaveExperiment);
    FExpToolBar->addSeparator();
    FExpToolBar->addAction(act.Run);
    FExpToolBar->addAction(act.AddGraph);
    FExpToolBar->addAction(act.AddTable);
    // The toolbar shows its text beside the icon. The menu's & mnemonic marks are stripped for it,
    // so "&Open experiment..." shows as "Open experiment...".
    for (QAction* action : {act.NewExperiment, act.OpenExperiment, act.SaveExperiment})
        action->setIconText(action->text().remove(u'&'));
    act.Run->setIconText(QStringLiteral("Run"));
    act.AddGraph->setIconText(QStringLiteral("Graph"));
    act.AddTable->setIconText(QStringLiteral("Table"));
}

void TfrmMain::UpdateExperimentCommands()
{
    // Until CreateSimulationMenu has created Run, nothing is updated, because every action below
    // is dereferenced.
    if (!FExpActions.Run) return;
    TExpActions& act = FExpActions;
    const bool model = FKern->Model() != nullptr;
    const bool experiment = FKern->Experiment() != nullptr;
    act.NewExperiment->setEnabled(model);
    act.OpenExperiment->setEnabled(model);
    for (QAction* action : {act.SaveExperiment, act.SaveExperimentAs, act.CloseExperiment, act.DefineExperiment,
                            act.Run, act.Audit, act.AddGraph, act.AddTable})
        action->setEnabled(experiment);
    TfrmOutputView* view = ActiveOutputWindow();
    // Save and print need only an active output view. Define output and both compare commands are
    // also switched off while that view reports IsFrozen().
    for (QAction* action : {act.DefineOutput, act.CompareExperiment, act.CompareData, act.SaveOutput, act.PrintOutput})
        action->setEnabled(view && !(view->IsFrozen() && (action == act.DefineOutput || action == act.CompareExperiment ||
                                                         action == act.CompareData)));
    act.SaveOutput->setText(!view ? QStringLiteral("&Save...")
                                  : view->IsGraph() ? QStringLiteral("&Save graph...") : QStringLiteral("&Save table..."));
    act.PrintOutput->setText(!view ? QStringLiteral("&Print...")
                                   : view->IsGraph() ? QStringLiteral("&Print graph...") : QStringLiteral("&Print table..."));
    act.ExportRawData->setEnabled(view && !view->IsGraph());
    TRootContainer& root = RootContainer();
    // Entry i shows only when a model is open and the history holds more than i files. For
    // example, with 2 files only the first two entries show, labelled "&1 " and "&2 " followed by
    // the stored name.
    for (int i = 0; i < kHistoryEntries; ++i) {
        const bool used = model && i < root.ExpHistoryCount();
        act.HistExp[i]->setVisible(used);
        if (used) act.HistExp[i]->setText(QStringLiteral("&%1 ").arg(i + 1) + root.ExpHistory(i));
    }
}

// ---- Child windows ----

TfrmDefineExp* TfrmMain::ExperimentWindow() const
{
    // Null when no subwindow carries the tag, or when its widget is not a TfrmDefineExp.
    QMdiSubWindow* child = FindChild(tagExpDefinition);
    return child ? qobject_cast<TfrmDefineExp*>(child->widget()) : nullptr;
}

TfrmSimulation* TfrmMain::SimulationWindow() const
{
    QMdiSubWindow* child = FindChild(tagSimulation);
    return child ? qobject_cast<TfrmSimulation*>(child->widget()) : nullptr;
}

QList<TfrmOutputView*> TfrmMain::OutputWindows() const
{
    QList<TfrmOutputView*> views;
    // Graphs and tables alike are collected, in the order subWindowList returns them, whether or
    // not they belong to the current experiment.
    for (QMdiSubWindow* child : FMdiArea->subWindowList())
        if (auto* view = qobject_cast<TfrmOutputView*>(child->widget())) views << view;
    return views;
}

TfrmOutputView* TfrmMain::ActiveOutputWindow() const
{
    QMdiSubWindow* child = FMdiArea->activeSubWindow();
    return child ? qobject_cast<TfrmOutputView*>(child->widget()) : nullptr;
}

// Sends an experiment notification to the child windows. cmdCommitEdits has the definition window
// apply the field being edited. cmdDataDiscarded freezes every output view. cmdReread has the
// definition window and every output view process changes. Any other code only refreshes the
// commands, and UpdateCommands runs after every code.
void TfrmMain::Broadcast(int code)
{
    switch (code) {
    case cmdCommitEdits:
        if (TfrmDefineExp* window = ExperimentWindow()) window->ForceChange();
        break;
    case cmdDataDiscarded:
        for (TfrmOutputView* view : OutputWindows()) view->Freeze();
        break;
    case cmdReread:
        if (TfrmDefineExp* window = ExperimentWindow()) window->ProcessChanges();
        for (TfrmOutputView* view : OutputWindows()) view->ProcessChanges();
        break;
    default: break;
    }
    UpdateCommands();
}

// Handles commands raised by child windows through their command signal. The main window carries
// out the five listed codes itself. Every other code is treated as a notification and passed to
// Broadcast.
void TfrmMain::ExperimentCommand(int code)
{
    switch (code) {
    case cmdSaveExperiment: SaveExperiment(); break;
    case cmdCloseExperiment: CloseExperiment(); break;
    case cmdAddGraph: AddGraph(); break;
    case cmdAddTable: AddTable(); break;
    case cmdPrintExperiment: PrintExperiment(); break;
    default: Broadcast(code);
    }
}

// Precondition: an experiment exists, since it is dereferenced at once. Notify is pointed at
// Broadcast on every call. The definition window is created only when none exists, so a later call
// just activates the existing window and refreshes the commands.
void TfrmMain::OpenExperimentWindow()
{
    TExperiment* experiment = FKern->Experiment();
    experiment->Notify = [this](int code) { Broadcast(code); };
    TfrmDefineExp* window = ExperimentWindow();
    if (!window) {
        window = new TfrmDefineExp;
        QMdiSubWindow* child = AddChild(window, tagExpDefinition);
        connect(window, &TfrmDefineExp::captionChanged, child, &QWidget::setWindowTitle);
        connect(window, &TfrmDefineExp::command, this, &TfrmMain::ExperimentCommand);
        // The window gets at most 980 by 700, but never more than the viewport. For example, a
        // 1200 by 600 viewport gives 980 by 600.
        child->resize(std::min(FMdiArea->viewport()->width(), 980), std::min(FMdiArea->viewport()->height(), 700));
        child->move(0, 0);  // whole in view, over the model window's top left
        window->Init(experiment);
        // The subwindow takes the caption Init left on the widget. The captionChanged connection
        // above covers later changes.
        child->setWindowTitle(window->windowTitle());
    }
    FMdiArea->setActiveSubWindow(FindChild(tagExpDefinition));
    UpdateCommands();
}

void TfrmMain::CloseExperimentWindows()
{
    // subWindowList returns its own list, so subwindows can be deleted inside the loop. Only tags
    // from tagExpDefinition through 7 are closed. The definition window is asked to close through
    // RequestClose before its subwindow is deleted.
    for (QMdiSubWindow* child : FMdiArea->subWindowList()) {
        const int tag = TagOf(child);
        if (tag < tagExpDefinition || tag > 7) continue;
        if (auto* window = qobject_cast<TfrmDefineExp*>(child->widget())) window->RequestClose();
        delete child;  // at once: it refers to the experiment that is closed next
    }
}

// ---- Flows ----

namespace {
// Without a library file name, the library is never current. For a black box, only BuiltHere
// decides. Otherwise a compiler controller is set up for the model, and the library counts only if
// Init reports no error and LibraryCurrent agrees.
bool LibraryIsCurrent(const TModel& model)
{
    if (RootContainer().dllFilename().isEmpty()) return false;
    // A black box has no model to compile: its library runs only where it was compiled.
    if (model.Blackbox()) return BuiltHere(RootContainer().dllFilename());
    TCompilerController controller(model);
    QString error;
    controller.Init(nullptr, error);
    return error.isEmpty() && controller.LibraryCurrent();
}
}  // namespace

// Runs in two stages. First, unsaved model changes need the user's consent to save and compile.
// Then the library must pass LibraryIsCurrent, or be compiled after a second question. That final
// compile is judged only by whether the library file exists, not by what CompileModel returns.
bool TfrmMain::EnsureCompiled()
{
    TModel* model = FKern->Model();
    if (!model) return false;
    if (ModelHasUnsavedChanges()) {
        if (FQuestion(QStringLiteral("Model has changed. Save and compile it now?"), QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
            return false;
        // The compile runs only if the save succeeded. If either fails, the caller's flow stops.
        if (!SaveModel() || !CompileModel()) return false;
    }
    // Only a library compiled here from the model as it is now is used: one that came with the
    // bundle, or was built from another version of the model or template, is compiled again.
    if (LibraryIsCurrent(*model)) return true;
    if (FQuestion(QStringLiteral("Model has to be compiled first. Compile now?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return false;
    CompileModel();
    if (QFileInfo::exists(RootContainer().dllFilename())) return true;
    ShowError(QStringLiteral("Still no run-time model (DLL) found"));
    return false;
}

// With an empty question, any problem is shown as an error and blocks. Otherwise the problem is
// shown with the question on a new line, and only Yes lets the caller go on. The DomainCheck
// preference is passed to the check.
bool TfrmMain::ValidateExperiment(const QString& question)
{
    const QString problem = FKern->Experiment()->CheckExperimentValues(Preferences().DomainCheck());
    if (problem.isEmpty()) return true;
    if (question.isEmpty()) {
        ShowError(problem);
        return false;
    }
    return FQuestion(problem + QStringLiteral("\r\n") + question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool TfrmMain::NewExperiment()
{
    // Closing can be refused (Cancel, a failed save, or a running simulation that will not stop),
    // and then no experiment is created. When creation fails, the commands are refreshed because
    // the old experiment is already gone.
    if (!EnsureCompiled() || !CloseExperiment()) return false;
    QString error;
    FKern->CreateExperiment(error);
    if (!error.isEmpty()) {
        ShowError(error);
        UpdateCommands();
        return false;
    }
    OpenExperimentWindow();
    return true;
}

// An empty fileName asks the user for one; the history entries pass a path instead. The compile
// check comes before CloseExperiment, so declining to compile leaves the current experiment open.
bool TfrmMain::OpenExperiment(const QString& fileName)
{
    if (!EnsureCompiled()) return false;
    QString name = fileName;
    if (name.isEmpty()) {
        name = FExpFileChooser(false, RootContainer().UserDir());
        // The current directory is reset after the dialog even when it was cancelled.
        QDir::setCurrent(RootContainer().UserDir());
        if (name.isEmpty()) return false;
    }
    if (!CloseExperiment()) return false;
    QString error;
    FKern->LoadExperiment(ExpandFileName(name), error);
    if (!error.isEmpty()) {
        ShowError(error);
        UpdateCommands();
        return false;
    }
    const TExperiment& loaded = *FKern->Experiment();
    // A non-empty OtherModelProblem means the file does not match the open model. Unless the user
    // accepts it anyway, the loaded experiment is closed again and nothing opens.
    if (const QString other = loaded.OtherModelProblem(); !other.isEmpty() &&
        FQuestion(other + QStringLiteral(": ") + loaded.UnmatchedText() + QStringLiteral(".\r\nUse it anyway?"),
                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        FKern->CloseExperiment();
        UpdateCommands();
        return false;
    }
    // A failed validation also drops the loaded experiment unless the user answers Yes.
    if (!ValidateExperiment(QStringLiteral("Use this experiment?"))) {
        FKern->CloseExperiment();
        UpdateCommands();
        return false;
    }
    OpenExperimentWindow();
    return true;
}

// Loads with no compile check, no CloseExperiment and no questions. An invalid model-info check is
// settled by copying the model's info into the experiment instead of asking the user.
void TfrmMain::ReopenExperiment(const QString& fileName)
{
    QString error;
    FKern->LoadExperiment(fileName, error);
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    // Compiled just now from the model it belongs to: it takes the model's new date.
    if (!FKern->Experiment()->CheckModelInfoValid().isEmpty()) FKern->Experiment()->CopyModelInfo();
    OpenExperimentWindow();
}

bool TfrmMain::SaveExperiment()
{
    if (!FKern->Experiment()) return false;
    // An experiment flagged as if new, or one without a file name, goes through Save As. Otherwise
    // the order is: commit edits, validate, save, then reread.
    if (FKern->ExpAsIfNew() || RootContainer().expFilename().isEmpty()) return SaveExperimentAs();
    Broadcast(cmdCommitEdits);
    if (!ValidateExperiment(QStringLiteral("Continue saving?"))) return false;
    QString error;
    FKern->SaveExperiment(error);
    // Reread runs even when saving failed, and before the error is shown.
    Broadcast(cmdReread);
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    return true;
}

bool TfrmMain::SaveExperimentAs()
{
    TExperiment* experiment = FKern->Experiment();
    if (!experiment) return false;
    Broadcast(cmdCommitEdits);
    if (!ValidateExperiment(QStringLiteral("Continue saving?"))) return false;
    TRootContainer& root = RootContainer();
    const QString current = root.expFilename();
    QString description = experiment->Description;
    // Characters that file names cannot hold are replaced. For example, the description "Dose:
    // low/high" suggests "Dose_ low_high.exp" inside ExpDir, and an empty description suggests
    // "Experiment.exp".
    description.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString suggestion = !current.isEmpty() ? current
                               : root.ExpDir() + (description.isEmpty() ? QStringLiteral("Experiment") : description) +
                                     QStringLiteral(".exp");
    QString name = FExpFileChooser(true, suggestion);
    QDir::setCurrent(root.UserDir());
    if (name.isEmpty()) return false;
    name = ExpandFileName(name);
    // ".exp" is added only when the name has no suffix at all. For example, "run" becomes
    // "run.exp", but "run.v2" keeps its suffix "v2".
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".exp");
    // The name is set first because FKern->SaveExperiment takes no file name.
    root.SetExpName(name);
    QString error;
    FKern->SaveExperiment(error);
    QDir::setCurrent(root.UserDir());
    Broadcast(cmdReread);
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    return true;
}

// Returns true when there is nothing to close. A running simulation must accept closing its
// subwindow first. A changed experiment asks Yes/No/Cancel, and Cancel or a failed save keeps
// everything open.
bool TfrmMain::CloseExperiment()
{
    TExperiment* experiment = FKern->Experiment();
    if (!experiment) return true;
    if (TfrmSimulation* simulation = SimulationWindow(); simulation && !simulation->Idle()) {
        // A run in progress: its own stop dialog decides.
        if (!FindChild(tagSimulation)->close()) return false;
    }
    Broadcast(cmdCommitEdits);
    if (experiment->DataOrDefChanged()) {
        const auto answer = FQuestion(QStringLiteral("Experiment has changed, do you want to save it?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) return false;
        if (answer == QMessageBox::Yes && !SaveExperiment()) return false;
    }
    // The windows go before FKern->CloseExperiment, and the file name is cleared so a later save
    // asks for a new one.
    CloseExperimentWindows();
    FKern->CloseExperiment();
    RootContainer().SetExpName(QString());
    UpdateCommands();
    return true;
}

// The definition window is activated and its edits applied before validation. The empty question
// makes any problem a blocking error. An open simulation window is only activated, and no new
// window is created.
bool TfrmMain::RunSimulation()
{
    if (!EnsureCompiled()) return false;
    TExperiment* experiment = FKern->Experiment();
    if (!experiment) return false;
    if (TfrmDefineExp* window = ExperimentWindow()) {
        FMdiArea->setActiveSubWindow(FindChild(tagExpDefinition));
        window->ForceChange();
    }
    if (!ValidateExperiment(QString())) return false;
    if (QMdiSubWindow* existing = FindChild(tagSimulation)) {
        FMdiArea->setActiveSubWindow(existing);
        return true;
    }
    auto* window = new TfrmSimulation;
    QMdiSubWindow* child = AddChild(window, tagSimulation);
    connect(window, &TfrmSimulation::command, this, &TfrmMain::ExperimentCommand);
    connect(window, &TfrmSimulation::closeRequested, child, &QWidget::close);
    const QSize area = FMdiArea->viewport()->size();
    // The left eighth of the viewport is left free. For example, a 1200 by 900 viewport places the
    // window at x 150, 1050 wide and 640 high.
    child->setGeometry(area.width() / 8, 0, area.width() * 7 / 8, std::min(area.height(), 640));
    if (!window->Init(experiment, RootContainer().dllFilename(), experiment->ModelTimeUnit)) {
        // If Init fails, the subwindow is deleted and nothing stays open.
        delete child;
        return false;
    }
    FMdiArea->setActiveSubWindow(child);
    UpdateCommands();
    return true;
}

bool TfrmMain::AddGraph()
{
    return AddOutputWindow(true);
}

bool TfrmMain::AddTable()
{
    return AddOutputWindow(false);
}

bool TfrmMain::AddOutputWindow(bool graph)
{
    TExperiment* experiment = FKern->Experiment();
    if (!experiment) return false;
    TfrmOutputView* active = nullptr;
    // Only a subwindow tagged from tagExpDefinition through 7 counts, and the cast leaves active
    // null unless it holds an output view.
    if (QMdiSubWindow* child = FMdiArea->activeSubWindow(); child && TagOf(child) >= tagExpDefinition && TagOf(child) <= 7)
        active = qobject_cast<TfrmOutputView*>(child->widget());
    std::unique_ptr<TSelectedVars> selection;
    // From a view of the other kind, its variables are copied, with no dialog and no data check.
    // Otherwise output data must exist, and the dialog starts from the active view's selection or
    // a fresh one.
    if (active && active->IsGraph() != graph) {
        selection = active->CopyVariables();  // the other kind of view of the same outputs
    } else {
        if (!FKern->ExpDataAvailable()) {
            ShowError(QStringLiteral("No output data available"));
            return false;
        }
        selection = active ? active->CopyVariables()
                           : std::make_unique<TSelectedVars>(*experiment, RootContainer().expFilename());
        TfrmSelecVars dialog(this);
        dialog.Init(experiment, selection.get(), graph);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    TfrmOutputView* view = graph ? static_cast<TfrmOutputView*>(new TfrmGraph) : new TfrmTable;
    QMdiSubWindow* child = AddChild(view, graph ? tagGraph : tagTable);
    connect(view, &TfrmOutputView::captionChanged, child, &QWidget::setWindowTitle);
    connect(view, &TfrmOutputView::command, this, &TfrmMain::ExperimentCommand);
    // Graphs and tables open side by side in the lower right part, a little apart from each other.
    const QSize area = FMdiArea->viewport()->size();
    // The offset is 24 times OutputWindows().size() minus 1, taken modulo 8. A size of 1 gives 0,
    // 3 gives 48, and 9 wraps back to 0. In a 1000 by 800 viewport the window is 600 by 480, at
    // 208,128 plus the offset, clipped to the viewport.
    const int offset = 24 * int((OutputWindows().size() - 1) % 8);
    const QSize size(area.width() * 3 / 5, area.height() * 3 / 5);
    child->setGeometry(QRect(QPoint(area.width() - size.width() - 8 * 24 + offset, area.height() - size.height() - 8 * 24 + offset), size)
                           .intersected(QRect(QPoint(0, 0), area)));
    // The view takes ownership of the selection.
    view->Init(experiment, std::move(selection));
    child->setWindowTitle(view->windowTitle());
    FMdiArea->setActiveSubWindow(child);
    UpdateCommands();
    return true;
}
