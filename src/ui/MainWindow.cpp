// The main window and its command flows for models.
#include "ui/MainWindow.h"

#include "model/Model.h"
#include "ui/CheckSyntax.h"
#include "ui/ChildWindowSupport.h"
#include "ui/Compile.h"
#include "ui/DefineModel.h"
#include "ui/ExpansionSave.h"
#include "ui/Listing.h"
#include "ui/SearchWindow.h"
#include "ui/ShowHelp.h"
#include "workspace/HelpProvider.h"
#include "kernel/Kernel.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QUndoStack>
#include <QUrl>

namespace {

// Dynamic property holding the tag: AddChild sets it on each subwindow, and FindChild looks
// windows up by it.
const char* const kTagProperty = "zeltoTag";

QString ProgramTitle()
{
    return QStringLiteral("Zelto ") + TPreferences::Version();
}

// Accepts only an existing regular file whose name ends in ".zmd" in any letter case, such as
// "Growth.ZMD".
bool IsExistingBundle(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".zmd"), Qt::CaseInsensitive) && QFileInfo(fileName).isFile();
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), FMdiArea(new QMdiArea(this))
{
    // The kernel owns the current model and experiment; every child window reads from it.
    FKern = std::make_unique<TKernel>();
    setCentralWidget(FMdiArea);
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);

    // The default prompts; they are kept as members so every command flow asks through FQuestion
    // and FFileChooser.
    FQuestion = [this](const QString& text, QMessageBox::StandardButtons buttons) {
        return QMessageBox::question(this, ProgramTitle(), text, buttons);
    };
    FFileChooser = [this](bool save, const QString& suggestion) {
        const QString filter = QStringLiteral("Zelto models (*.zmd)");
        const QString start = suggestion.isEmpty() ? RootContainer().UserDir() : suggestion;
        // Saving asks about existing files itself (the model file beside the bundle counts too).
        return save ? QFileDialog::getSaveFileName(this, QStringLiteral("Save model as"), start, filter, nullptr,
                                                   QFileDialog::DontConfirmOverwrite)
                    : QFileDialog::getOpenFileName(this, QStringLiteral("Open model"), start, filter);
    };

    // The expansion-save helper calls back into UpdateCommands so the menus follow its changes.
    FExpansionSave = std::make_unique<TDesktopExpansionSave>(this, [this] { UpdateCommands(); });

    // The menus are built before the first UpdateCommands, which enables, disables and renames the
    // actions stored in FActions.
    CreateMenus();
    RestoreGeometry();
    // Commands are refreshed whenever another child window becomes active.
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
    UpdateCommands();
}

TfrmMain::~TfrmMain()
{
    // Child windows refer to the kernel's model and experiment: they go first, without asking to
    // close the model.
    if (TfrmDefineMod* window = ModelWindow()) window->disconnect(this);
    // The model window was disconnected from this on the line above, so closing it below raises no
    // close-model request and no command updates; the experiment windows are closed next.
    CloseExperimentWindows();
    FMdiArea->closeAllSubWindows();
    // With WA_DeleteOnClose, closing only schedules deletion, so the windows still listed are
    // deleted here, before the kernel member they refer to is destroyed after this body.
    for (QMdiSubWindow* child : FMdiArea->subWindowList()) delete child;
}

void TfrmMain::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    FActions.NewModel = file->addAction(QStringLiteral("&New model"), this, [this] { NewModel(); });
    FActions.OpenModel = file->addAction(QStringLiteral("&Open model..."), this, [this] { OpenModel(); });
    FActions.SaveModel = file->addAction(QStringLiteral("&Save model"), this, [this] { SaveModel(); });
    FActions.SaveModelAs = file->addAction(QStringLiteral("Save model &as..."), this, [this] { SaveModelAs(); });
    FActions.CloseModel = file->addAction(QStringLiteral("&Close model"), this, [this] { CloseModel(); });
    FActions.NewModel->setShortcut(QKeySequence::New);
    FActions.OpenModel->setShortcut(QKeySequence::Open);
    FActions.SaveModel->setShortcut(QKeySequence::Save);
    file->addSeparator();
    // A fixed number of history slots; UpdateCommands shows only the slots in use and writes their
    // paths into the captions.
    for (int i = 0; i < kHistoryEntries; ++i) {
        QAction* entry = file->addAction(QStringLiteral("Model &%1").arg(i + 1));
        entry->setObjectName(QStringLiteral("HistMod%1").arg(i + 1));
        // The slot index is captured, and the path is looked up when the entry is triggered, so
        // the entry always follows the current history.
        connect(entry, &QAction::triggered, this, [this, i] { OpenModel(RootContainer().ModelHistory(i)); });
        FActions.HistMod[i] = entry;
    }
    file->addSeparator();
    FActions.Exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    // Undo and redo of the model's edits (the model window keeps the steps).
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Undo and redo use the stack of the model window, found by its tag, whether or not that
    // window is active.
    FActions.Undo = edit->addAction(QStringLiteral("&Undo"), this, [this] {
        if (TfrmDefineMod* window = ModelWindow()) window->UndoStack()->undo();
    });
    FActions.Redo = edit->addAction(QStringLiteral("&Redo"), this, [this] {
        if (TfrmDefineMod* window = ModelWindow()) window->UndoStack()->redo();
    });
    FActions.Undo->setShortcut(QKeySequence::Undo);
    FActions.Redo->setShortcut(QKeySequence::Redo);

    QMenu* model = menuBar()->addMenu(QStringLiteral("&Model"));
    FActions.CheckModel = model->addAction(QStringLiteral("&Check..."), this, [this] { CheckModel(); });
    FActions.CompileModel = model->addAction(QStringLiteral("C&ompile..."), this, [this] { CompileModel(); });
    FActions.CheckModel->setShortcut(Qt::Key_F9);
    CreateAccessCommands(file, model);

    // The experiment menu is built once and passed on, so the exchange and report commands are
    // added to the same menu.
    QMenu* experiment = CreateExperimentMenu();
    CreateExperimentExchangeCommands(experiment);
    CreateSimulationMenu();
    CreateReportCommands(model, experiment);

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->addAction(QStringLiteral("&Cascade"), FMdiArea, &QMdiArea::cascadeSubWindows);
    window->addAction(QStringLiteral("&Tile"), FMdiArea, &QMdiArea::tileSubWindows);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    FActions.Help = help->addAction(QStringLiteral("&Help..."), this, [this] { ShowHelpOfActiveWindow(); });
    FActions.Help->setShortcut(QKeySequence::HelpContents);
    help->addAction(QStringLiteral("&Contents"), this, [this] { ShowHelpPage(this, QStringLiteral("index.html")); });
    FActions.ModelHelp = help->addAction(QStringLiteral("&Model help..."), this, [this] {
        // An empty topic asks for the model's own help; any error text is shown to the user.
        const QString error = HelpProvider().ShowHelp(QString());
        if (!error.isEmpty()) ShowError(error);
    });
    CreateShellCommands(window, help);
}

bool TfrmMain::ProcessCommandLine(QStringList arguments)
{
    // "--customize" is recognised only as the last argument and is removed, so ["Growth.zmd",
    // "--customize"] turns customising on and then opens "Growth.zmd"; only the first remaining
    // argument is ever tried as a bundle.
    if (!arguments.isEmpty() && arguments.last() == QLatin1String("--customize")) {
        FCustomizable = true;
        arguments.removeLast();
        UpdateCommands();
    }
    if (arguments.isEmpty()) return false;
    const QString bundle = ExpandFileName(arguments.first());
    if (!IsExistingBundle(bundle)) return false;
    return OpenModel(bundle);
}

QMdiSubWindow* TfrmMain::FindChild(int tag) const
{
    // Returns the first subwindow with the tag, so each tag stands for at most one window that
    // matters.
    for (QMdiSubWindow* child : FMdiArea->subWindowList())
        if (child->property(kTagProperty).toInt() == tag) return child;
    return nullptr;
}

TfrmDefineMod* TfrmMain::ModelWindow() const
{
    QMdiSubWindow* child = FindChild(tagModelDefinition);
    // qobject_cast gives null when the tagged subwindow holds some other kind of widget.
    return child ? qobject_cast<TfrmDefineMod*>(child->widget()) : nullptr;
}

TfrmCheckSyntax* TfrmMain::CheckWindow() const
{
    QMdiSubWindow* child = FindChild(tagCheck);
    return child ? qobject_cast<TfrmCheckSyntax*>(child->widget()) : nullptr;
}

QMdiSubWindow* TfrmMain::AddChild(QWidget* window, int tag)
{
    // Both the content and its subwindow delete themselves when closed, so a closed child
    // disappears from FindChild's search.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* child = FMdiArea->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setProperty(kTagProperty, tag);
    child->setWindowTitle(window->windowTitle());
    child->show();
    return child;
}

bool TfrmMain::ModelIsEditable() const
{
    // A model counts as editable only when it is present and is not a black box.
    return FKern->Model() && !FKern->Model()->Blackbox();
}

bool TfrmMain::ModelHasUnsavedChanges() const
{
    const TModel* model = FKern->Model();
    // A black-box model never counts as unsaved; otherwise a change since the last check or since
    // the last save is enough to trigger the save question.
    return model && !model->Blackbox() && (model->Changed() || model->ChangedSinceSave);
}

void TfrmMain::UpdateCommands()
{
    const TModel* model = FKern->Model();
    // The title becomes, for example, "Zelto <version>   \"Growth 1.2\"", or just the program
    // title when no model is open.
    setWindowTitle(model ? ProgramTitle() + QStringLiteral("   \"") + model->MName + u' ' + model->MVer + u'"'
                         : ProgramTitle());
    const bool editable = ModelIsEditable();
    FActions.SaveModel->setEnabled(editable);
    FActions.SaveModelAs->setEnabled(editable);
    FActions.CheckModel->setEnabled(editable);
    FActions.CompileModel->setEnabled(editable);
    FActions.CloseModel->setEnabled(model != nullptr);
    // Undo and redo work only while a model window exists and the model is editable; their
    // captions then name the next step, such as "&Undo " followed by the step's text.
    const QUndoStack* steps = ModelWindow() && editable ? ModelWindow()->UndoStack() : nullptr;
    FActions.Undo->setEnabled(steps && steps->canUndo());
    FActions.Redo->setEnabled(steps && steps->canRedo());
    FActions.Undo->setText(steps && steps->canUndo() ? QStringLiteral("&Undo ") + steps->undoText() : QStringLiteral("&Undo"));
    FActions.Redo->setText(steps && steps->canRedo() ? QStringLiteral("&Redo ") + steps->redoText() : QStringLiteral("&Redo"));
    // Model help is offered only when a model is open and its help file exists.
    FActions.ModelHelp->setEnabled(model && QFileInfo::exists(RootContainer().ModelHelpFilename()));
    UpdateAccessCommands();
    UpdateShellCommands();

    TRootContainer& root = RootContainer();
    for (int i = 0; i < kHistoryEntries; ++i) {
        const bool used = i < root.ModelHistoryCount();
        FActions.HistMod[i]->setVisible(used);
        // The visible slot i reads "&1 path" for i = 0, so the digit doubles as the accelerator
        // key.
        if (used) FActions.HistMod[i]->setText(QStringLiteral("&%1 ").arg(i + 1) + root.ModelHistory(i));
    }
    UpdateExperimentCommands();
    UpdateReportCommands();
}

void TfrmMain::ShowError(const QString& message)
{
    QMessageBox::critical(this, ProgramTitle(), message);
}

void TfrmMain::OpenModelWindow()
{
    TfrmDefineMod* window = ModelWindow();
    // The window is created and wired only once; later calls reuse it, so the signal connections
    // are never doubled.
    if (!window) {
        window = new TfrmDefineMod;
        QMdiSubWindow* child = AddChild(window, tagModelDefinition);
        connect(window, &TfrmDefineMod::captionChanged, child, &QWidget::setWindowTitle);
        connect(window, &TfrmDefineMod::saveRequested, this, [this] { SaveModel(); });
        connect(window, &TfrmDefineMod::printRequested, this, [this] { PrintModel(); });
        connect(window, &TfrmDefineMod::closeModelRequested, this, [this] { CloseModel(); });
        connect(window->UndoStack(), &QUndoStack::indexChanged, this, &TfrmMain::UpdateCommands);
        connect(window->UndoStack(), &QUndoStack::cleanChanged, this, &TfrmMain::UpdateCommands);
    }
    // Each call gives the existing window the current rights and model, so a reused window shows
    // the newly loaded or newly created model.
    window->SetRights(FKern->Rights());
    window->Init(FKern->Model());
    window->SetHelpAvailable(QFileInfo::exists(RootContainer().ModelHelpFilename()));
    QMdiSubWindow* child = FindChild(tagModelDefinition);
    child->setWindowTitle(window->windowTitle());
    // The model fills the work area; other windows (the check window) open over its lower part.
    child->setGeometry(QRect(QPoint(0, 0), FMdiArea->viewport()->size()));
    // UniqueConnection stops repeat calls from doubling the connection for the same model; a newly
    // loaded model object gets its own connection. The kernel must hold a model when this runs.
    connect(FKern->Model(), &TModel::modelChanged, this, &TfrmMain::UpdateCommands, Qt::UniqueConnection);
}

void TfrmMain::CloseModelWindows()
{
    // The model window is asked to close first; then every tagged window that refers to the model
    // is closed and deleted.
    if (TfrmDefineMod* window = ModelWindow()) window->RequestClose();
    // Every window that refers to the model: its listing and search keep pointers into it.
    for (int tag : {int(tagCheck), int(TfrmListing::tagModelListing), int(TfrmSearch::tagModelSearch),
                    int(tagModelDefinition)})
        if (QMdiSubWindow* child = FindChild(tag)) {
            child->close();
            delete child;  // at once: it refers to the model that is closed next
        }
}

bool TfrmMain::CloseModel()
{
    // The save question comes only for unsaved, editable models: Cancel or a failed save stops the
    // close and leaves everything open, and No discards the changes.
    if (ModelHasUnsavedChanges()) {
        const auto answer = FQuestion(QStringLiteral("Model has changed, do you want to save it?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) return false;
        if (answer == QMessageBox::Yes && !SaveModel()) return false;
    }
    // The experiment is closed before the model, and refusing it stops the close; only then are
    // the windows removed and the kernel's model closed.
    if (!CloseExperiment()) return false;
    CloseModelWindows();
    FKern->CloseModel();
    UpdateCommands();
    return true;
}

bool TfrmMain::NewModel()
{
    if (!CloseModel()) return false;
    FKern->CreateModel();
    // Clearing the bundle name makes the first SaveModel go through SaveModelAs.
    RootContainer().SetZMDName(QString());
    OpenModelWindow();
    UpdateCommands();
    return true;
}

bool TfrmMain::OpenModel(const QString& fileName)
{
    QString name = fileName;
    // With no name given, the user chooses a file; the working folder is reset to the user folder
    // whether or not a file was chosen.
    if (name.isEmpty()) {
        name = FFileChooser(false, QString());
        QDir::setCurrent(RootContainer().UserDir());
        if (name.isEmpty()) return false;
    }
    // The current model is closed before loading, so a failed load leaves no model open.
    if (!CloseModel()) return false;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FKern->LoadZMD(ExpandFileName(name), error);
    QApplication::restoreOverrideCursor();
    // Commands are refreshed even on error, since the previous model is already gone.
    UpdateCommands();
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    OpenModelWindow();
    UpdateCommands();
    return true;
}

bool TfrmMain::SaveModel()
{
    if (!FKern->Model()) return false;
    // A model marked as if new, or one without a bundle name, must get a file name first.
    if (FKern->ModelAsIfNew() || RootContainer().zmdFilename().isEmpty()) return SaveModelAs();
    QString error;
    FKern->SaveZMD(error);
    UpdateCommands();
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    return true;
}

bool TfrmMain::SaveModelAs()
{
    TModel* model = FKern->Model();
    if (!model) return false;
    const QString current = RootContainer().zmdFilename();
    // The suggestion is the current bundle, or the model name in the user folder, such as the user
    // folder followed by "Growth.zmd".
    const QString suggestion =
        !current.isEmpty() ? current : RootContainer().UserDir() + model->MName + QStringLiteral(".zmd");
    QString name = FFileChooser(true, suggestion);
    QDir::setCurrent(RootContainer().UserDir());
    if (name.isEmpty()) return false;
    name = ExpandFileName(name);
    // A missing extension is added, so "run1" becomes "run1.zmd", while "run1.ZMD" is kept as
    // typed.
    if (!name.endsWith(QLatin1String(".zmd"), Qt::CaseInsensitive)) name += QStringLiteral(".zmd");
    // The overwrite question comes only for a new name whose bundle or sibling ".mdl" file exists;
    // saving under the current name overwrites without asking.
    if (name != current &&
        (QFileInfo::exists(name) || QFileInfo::exists(ChangeFileExt(name, QStringLiteral(".mdl"))))) {
        const auto answer =
            FQuestion(QStringLiteral("One or both model files (ZMD and/or MDL) already exist\r\nOverwrite?"),
                      QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return false;
    }
    // The new name is set before saving, and the model is marked changed, so SaveZMD writes it
    // under that name.
    RootContainer().SetZMDName(name);
    model->setChanged(true);
    QString error;
    FKern->SaveZMD(error);
    QDir::setCurrent(RootContainer().UserDir());
    // The model window is refreshed after the attempt, even when the save failed.
    if (TfrmDefineMod* window = ModelWindow()) window->Refresh();
    UpdateCommands();
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    return true;
}

bool TfrmMain::CheckModel()
{
    TModel* model = FKern->Model();
    if (!model || model->Blackbox()) return false;
    TfrmCheckSyntax* window = CheckWindow();
    if (!window) {
        window = new TfrmCheckSyntax;
        QMdiSubWindow* child = AddChild(window, tagCheck);
        const QSize area = FMdiArea->viewport()->size();
        // The check window takes the bottom strip of the work area: in a 1000x700 area it gets
        // height 380, so its rectangle is (0, 320, 1000, 380).
        const int height = qMin(380, area.height());
        child->setGeometry(0, area.height() - height, area.width(), height);
        connect(window, &TfrmCheckSyntax::captionChanged, child, &QWidget::setWindowTitle);
        window->SetSaveExpanded(ExpansionSaveHook(*FExpansionSave));
    }
    FMdiArea->setActiveSubWindow(FindChild(tagCheck));
    // A click in the check window activates the model window and jumps to the named component;
    // without a model window it does nothing.
    const auto navigator = [this](const QString& name) {
        if (TfrmDefineMod* modelWindow = ModelWindow()) {
            FMdiArea->setActiveSubWindow(FindChild(tagModelDefinition));
            modelWindow->GotoComponent(name);
        }
    };
    const bool ok = window->Init(model, navigator, false);
    UpdateCommands();
    return ok;
}

bool TfrmMain::CompileModel()
{
    TModel* model = FKern->Model();
    if (!model || model->Blackbox()) return false;
    // Array models are refused before any saving or closing takes place.
    if (model->UsesArrays()) {
        QMessageBox::warning(this, ProgramTitle(), QStringLiteral("Cannot compile arrays,\r\nexpand first, in check window"));
        return false;
    }
    // An unsaved or as-if-new model must be saved first; No or a failed save ends the compile.
    if (ModelHasUnsavedChanges() || FKern->ModelAsIfNew()) {
        const auto answer = FQuestion(QStringLiteral("Model has to be saved first, save now?"),
                                      QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes || !SaveModel()) return false;
    } else {
        // The context file must describe the model that is compiled; its errors do not stop this.
        QString ignored;
        // Each step runs only if the one before left no error text; the text is then thrown away.
        FKern->CreateExpContext(ignored);
        if (ignored.isEmpty()) FKern->SaveExpContext(ignored);
        if (ignored.isEmpty()) FKern->LoadCustomExpContext(ignored);
    }
    // An open experiment stays open: it is closed for the compile (its windows hold the library)
    // and opened again from its file on the new library.
    const QString reopen = FKern->Experiment() ? RootContainer().expFilename() : QString();
    // Refusing to close the experiment stops the compile; the path was recorded above so the
    // experiment can be reopened.
    if (!CloseExperiment()) return false;
    // The model is checked again when it changed since the last check or the last check failed;
    // the check window is closed after a successful check.
    if (model->ChangedSinceCheck || !model->CheckOk) {
        if (!CheckModel()) return false;
        if (QMdiSubWindow* child = FindChild(tagCheck)) child->close();
    }
    TfrmCompile dialog(*model, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The experiment is reopened whether the compile dialog was accepted or cancelled.
    if (!reopen.isEmpty()) ReopenExperiment(reopen);
    UpdateCommands();
    return ok;
}

void TfrmMain::RestoreGeometry()
{
    const TPreferences& prefs = Preferences();
    const QRect wanted(prefs.PositionX(), prefs.PositionY(), prefs.SizeW(), prefs.SizeH());
    QScreen* first = QGuiApplication::screenAt(wanted.topLeft());
    QScreen* last = QGuiApplication::screenAt(wanted.bottomRight());
    // The saved rectangle is used only when both corners lie on the same screen and both sides are
    // larger than 10 pixels; a saved state of 2 also maximises the window.
    if (first && first == last && wanted.width() > 10 && wanted.height() > 10) {
        setGeometry(wanted);
        if (prefs.WindowState() == 2) setWindowState(Qt::WindowMaximized);
        return;
    }
    // Otherwise the window gets 1024x720, centred in the primary screen's available area.
    resize(1024, 720);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmMain::SaveGeometry()
{
    // While maximised or minimised, the normal geometry is saved, so a restore gives the
    // unmaximised size; only maximised is stored as state 2, and minimised is stored as 0.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    Preferences().SetScreenRestore(normal.x(), normal.y(), normal.width(), normal.height(), isMaximized() ? 2 : 0);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // If CloseModel is refused (Cancel or a failed save), the application stays open.
    if (!CloseModel()) {
        event->ignore();
        return;
    }
    SaveGeometry();
    // A failure to save the settings only produces a warning; the window still closes.
    const QString error = FKern->SaveIni();
    if (!error.isEmpty()) QMessageBox::warning(this, ProgramTitle(), error);
    event->accept();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag carrying URLs is accepted; the drop itself decides whether to use it.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    // Only the first dropped URL is considered, and it opens only when it is an existing bundle;
    // anything else is ignored.
    const QString fileName = urls.first().toLocalFile();
    if (IsExistingBundle(fileName)) OpenModel(fileName);
}
