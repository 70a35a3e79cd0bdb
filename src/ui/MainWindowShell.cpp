// The main window's shell commands: the Tools menu (preferences, example copier, editing a data
// file), the further window commands, help for the active window, the speed buttons, the status
// bar and the start of the program with its start dialog.
#include "ui/MainWindow.h"

#include "kernel/Kernel.h"
#include "model/Model.h"
#include "ui/DefPrefs.h"
#include "ui/ExamplesCopier.h"
#include "ui/HelpButton.h"
#include "ui/StartDialog.h"
#include "util/Utilities.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

void TfrmMain::CreateShellCommands(QMenu* windowMenu, QMenu* helpMenu)
{
    // The Tools menu is placed just before the Window menu. This function dereferences
    // FActions.ModelHelp and the model actions, so those must already exist.
    QMenu* tools = new QMenu(QStringLiteral("&Tools"), this);
    menuBar()->insertMenu(windowMenu->menuAction(), tools);
    FActions.Preferences = tools->addAction(QStringLiteral("&Preferences..."), this, [this] { EditPreferences(); });
    FActions.CopyExamples = tools->addAction(QStringLiteral("Copy &example models..."), this, [this] { CopyExamples(); });
    FActions.EditData = tools->addAction(QStringLiteral("Edit &data..."), this, [this] { EditData(); });
    FActions.Preferences->setStatusTip(QStringLiteral("Settings of the program, the compiler and the tables"));
    FActions.CopyExamples->setStatusTip(QStringLiteral("Copy the example models into a folder of yours"));
    FActions.EditData->setStatusTip(QStringLiteral("Open a tabular data file in the text editor"));

    windowMenu->addSeparator();
    windowMenu->addAction(QStringLiteral("&Next"), FMdiArea, &QMdiArea::activateNextSubWindow)->setShortcut(QKeySequence::NextChild);
    windowMenu->addAction(QStringLiteral("&Previous"), FMdiArea, &QMdiArea::activatePreviousSubWindow)
        ->setShortcut(QKeySequence::PreviousChild);
    windowMenu->addAction(QStringLiteral("&Minimize all"), this, [this] {
        for (QMdiSubWindow* child : FMdiArea->subWindowList()) child->showMinimized();
    });
    windowMenu->addAction(QStringLiteral("&Restore all"), this, [this] {
        for (QMdiSubWindow* child : FMdiArea->subWindowList()) child->showNormal();
    });
    // The open windows, numbered, the active one ticked: listed anew each time the menu opens.
    QAction* openWindows = windowMenu->addSeparator();
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu, openWindows] {
        const QList<QAction*> actions = windowMenu->actions();
        for (qsizetype i = actions.indexOf(openWindows) + 1; i < actions.size(); ++i) {
            windowMenu->removeAction(actions[i]);
            // Stale entries are removed from the menu and deleted through the event loop, not at
            // once.
            actions[i]->deleteLater();
        }
        int number = 0;
        for (QMdiSubWindow* child : FMdiArea->subWindowList()) {
            // The QPointer becomes null if the subwindow is destroyed, so a stale entry then does
            // nothing.
            const QPointer<QMdiSubWindow> target(child);
            QAction* go = windowMenu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(child->windowTitle()), this,
                                                [this, target] {
                                                    if (target) FMdiArea->setActiveSubWindow(target);
                                                });
            go->setCheckable(true);
            go->setChecked(child == FMdiArea->activeSubWindow());
        }
    });

    // Shift+F1 opens model help.
    FActions.ModelHelp->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    helpMenu->addSeparator();
    FActions.StartScreen = helpMenu->addAction(QStringLiteral("&Start screen..."), this, [this] {
        // Choosing exit in the start dialog makes ShowStart return false, which closes the main
        // window.
        if (!ShowStart()) close();
    });

    // Speed buttons for the model commands; the Preferences decide whether they show.
    FSpeedButtons = addToolBar(QStringLiteral("Model"));
    FSpeedButtons->setObjectName(QStringLiteral("ModelSpeedButtons"));
    FSpeedButtons->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QList<QPair<QAction*, QStyle::StandardPixmap>> buttons{
        {FActions.NewModel, QStyle::SP_FileIcon},           {FActions.OpenModel, QStyle::SP_DialogOpenButton},
        {FActions.SaveModel, QStyle::SP_DialogSaveButton},   {FActions.CheckModel, QStyle::SP_DialogApplyButton},
        {FActions.CompileModel, QStyle::SP_MediaPlay}};
    // Each model command gets a standard style icon and a button on the Model toolbar.
    for (const auto& [action, icon] : buttons) {
        action->setIcon(style()->standardIcon(icon));
        FSpeedButtons->addAction(action);
    }
    FActions.NewModel->setStatusTip(QStringLiteral("Start a new, empty model"));
    FActions.OpenModel->setStatusTip(QStringLiteral("Open a model bundle (.zmd)"));
    FActions.SaveModel->setStatusTip(QStringLiteral("Save the model"));
    FActions.CheckModel->setStatusTip(QStringLiteral("Check the model's names, formulas and order"));
    FActions.CompileModel->setStatusTip(QStringLiteral("Compile the model into its run-time library"));
    ShowSpeedButtons(Preferences().SpeedButtons());

    FStatusText = new QLabel(this);
    statusBar()->addPermanentWidget(FStatusText, 1);
}

// Does nothing until CreateShellCommands has made the label. The start screen command is available
// only with no model open.
void TfrmMain::UpdateShellCommands()
{
    if (!FStatusText) return;
    const TModel* model = FKern->Model();
    FActions.StartScreen->setEnabled(model == nullptr);
    if (!model) {
        FStatusText->setText(QStringLiteral("No model open. Start with File > New model, File > Open model, or an example "
                                            "(Tools > Copy example models)."));
        return;
    }
    const QString bundle = RootContainer().zmdFilename();
    // For example: "model.zmd   |   changed   |   not checked   |   compiled". A black box shows
    // only the bundle name.
    QString state = bundle.isEmpty() ? QStringLiteral("New model, not saved yet") : bundle;
    if (!model->Blackbox()) {
        if (model->Changed() || model->ChangedSinceSave) state += QStringLiteral("   |   changed");
        // Shows "checked" only when CheckOk holds and nothing has changed since the check.
        state += model->CheckOk && !model->ChangedSinceCheck ? QStringLiteral("   |   checked") : QStringLiteral("   |   not checked");
        if (!model->RunTimeLibraryFile.isEmpty() && QFileInfo::exists(model->RunTimeLibraryFile))
            state += QStringLiteral("   |   compiled");
    }
    FStatusText->setText(state);
}

void TfrmMain::ShowSpeedButtons(bool show)
{
    // Every speed-button bar of the window (the model's and those of the other commands).
    for (QToolBar* bar : findChildren<QToolBar*>()) bar->setVisible(show);
}

void TfrmMain::ShowHelpOfActiveWindow()
{
    QMdiSubWindow* active = FMdiArea->activeSubWindow();
    const QString page = active ? HelpPageOf(active->widget()) : QString();
    // Falls back to MainWindow.html when no subwindow is active or its widget has no page.
    ShowHelpPage(this, page.isEmpty() ? QStringLiteral("MainWindow.html") : page);
}

bool TfrmMain::EditPreferences()
{
    TfrmDefPrefs dialog(this);
    dialog.Init(Preferences());
    // Preferences are stored only when the dialog is accepted. Cancelling changes nothing.
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Store(Preferences());
    // The compiler settings may have changed: the next compile checks the model again.
    if (TModel* model = FKern->Model()) model->CheckOk = false;
    ShowSpeedButtons(Preferences().SpeedButtons());
    UpdateCommands();
    return true;
}

void TfrmMain::CopyExamples()
{
    // Commands are refreshed after the copier closes.
    TfrmExamplesCopier copier(RootContainer().ExamplesDir(), this);
    copier.exec();
    UpdateCommands();
}

void TfrmMain::EditData()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Edit data"), RootContainer().UserDir(),
                                                      QStringLiteral("Data files (*.csv *.txt);;All files (*)"));
    // The current directory is reset even when the dialog was cancelled.
    QDir::setCurrent(RootContainer().UserDir());
    if (!file.isEmpty()) OpenInNotepad(file);
}

// Returns false only for srExit. srOpen with an empty file name starts a new model, and any other
// result simply returns true.
bool TfrmMain::ShowStart()
{
    TdlgStartZelto start(this);
    const int result = start.exec();
    UpdateCommands();
    if (result == TdlgStartZelto::srExit) return false;
    if (result != TdlgStartZelto::srOpen) return true;
    if (start.FileName().isEmpty()) NewModel();
    else OpenModel(start.FileName());
    return true;
}

bool TfrmMain::StartUp(const QStringList& arguments)
{
    // The start dialog appears only when ProcessCommandLine returns false.
    if (ProcessCommandLine(arguments)) return true;
    return ShowStart();
}
