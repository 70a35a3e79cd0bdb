// The main window's access commands: the model password, customizing the model for a target
// group, and exchanging the model with XML and JSON files.
#include "ui/MainWindow.h"

#include "access/ModelRights.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "ui/Customizer.h"
#include "ui/DefineModel.h"
#include "ui/ImporterExporter.h"
#include "ui/Password.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

// Both actions go in before the separator, which sits before HistMod[0], so the file menu reads
// Import, Export, separator, history; HistMod[0] must already be in fileMenu when this runs.
void TfrmMain::CreateAccessCommands(QMenu* fileMenu, QMenu* modelMenu)
{
    // Import and export sit with the other model file commands, above the history.
    QAction* beforeHistory = fileMenu->insertSeparator(FActions.HistMod[0]);
    FActions.ImportModel = new QAction(QStringLiteral("&Import model..."), this);
    FActions.ExportModel = new QAction(QStringLiteral("&Export model..."), this);
    fileMenu->insertAction(beforeHistory, FActions.ImportModel);
    fileMenu->insertAction(beforeHistory, FActions.ExportModel);
    connect(FActions.ImportModel, &QAction::triggered, this, [this] { ImportModel(); });
    connect(FActions.ExportModel, &QAction::triggered, this, [this] { ExportModel(); });

    // Customize and Password are appended at the end of the model menu, after a separator of their
    // own.
    modelMenu->addSeparator();
    FActions.Customize = modelMenu->addAction(QStringLiteral("C&ustomize..."), this, [this] { Customize(); });
    FActions.Password = modelMenu->addAction(QStringLiteral("&Password..."), this, [this] { Password(); });
}

// Each insertion goes before HistExp[0], which must already be in experimentMenu, giving Import,
// Export, separator, history.
void TfrmMain::CreateExperimentExchangeCommands(QMenu* experimentMenu)
{
    FActions.ImportExperiment = new QAction(QStringLiteral("&Import experiment..."), this);
    FActions.ExportExperiment = new QAction(QStringLiteral("E&xport experiment..."), this);
    connect(FActions.ImportExperiment, &QAction::triggered, this, [this] { ImportExperiment(); });
    connect(FActions.ExportExperiment, &QAction::triggered, this, [this] { ExportExperiment(); });
    // With the other experiment file commands, above the history.
    QAction* history = FExpActions.HistExp[0];
    experimentMenu->insertAction(history, FActions.ImportExperiment);
    experimentMenu->insertAction(history, FActions.ExportExperiment);
    experimentMenu->insertSeparator(history);
}

// Visibility of Password and Customize follows FCustomizable, while enabling follows editability,
// so a hidden command can still be enabled; importing a model needs no model loaded.
void TfrmMain::UpdateAccessCommands()
{
    const bool editable = ModelIsEditable();
    FActions.Password->setVisible(FCustomizable);
    FActions.Password->setEnabled(editable);
    FActions.Customize->setVisible(FCustomizable);
    FActions.Customize->setEnabled(editable);
    FActions.ExportModel->setEnabled(editable);
    FActions.ImportModel->setEnabled(FKern->Model() == nullptr);
    // The experiment exchange actions stay null until CreateExperimentExchangeCommands has run,
    // and both are created together there, so checking one covers both.
    if (FActions.ImportExperiment) {
        FActions.ImportExperiment->setEnabled(FKern->Model() && !FKern->Experiment());
        FActions.ExportExperiment->setEnabled(FKern->Experiment() != nullptr);
    }
}

// UpdateCommands runs after the refresh so the title and command states also follow the changed
// rights.
void TfrmMain::RefreshModelViews()
{
    if (TfrmDefineMod* window = ModelWindow()) window->Refresh();
    UpdateCommands();
}

// Returns false without refreshing when there are no rights, the model is not editable or the
// dialog is cancelled; once a dialog is accepted the views are refreshed whether or not the
// password took.
bool TfrmMain::Password()
{
    TModelRights* rights = FKern->Rights();
    if (!rights || !ModelIsEditable()) return false;
    bool ok = false;
    // A valid password means it was already given, so the dialog changes it; SetPassword reports
    // failure as non-empty text.
    if (rights->ValidPassword()) {
        TdlgPassword dialog(TdlgPassword::TMode::Change, this);
        if (dialog.exec() != QDialog::Accepted) return false;
        const QString error = rights->SetPassword(dialog.Password());
        if (!error.isEmpty()) ShowError(error);
        ok = error.isEmpty();
    } else {
        TdlgPassword dialog(TdlgPassword::TMode::Enter, this);
        if (dialog.exec() != QDialog::Accepted) return false;
        // Success is judged by ValidPassword afterwards, not by this return; the returned text is
        // only shown as the reason when the password is still not valid.
        const QString damage = rights->VerifyPassword(dialog.Password());
        ok = rights->ValidPassword();
        if (!ok) QMessageBox::warning(this, windowTitle(), damage.isEmpty() ? QStringLiteral("Password incorrect") : damage);
    }
    RefreshModelViews();
    return ok;
}

bool TfrmMain::Customize()
{
    if (!FCustomizable || !ModelIsEditable()) return false;
    // A model that has unsaved changes or counts as new must be saved first; a No answer or a
    // failed save ends the command.
    if (ModelHasUnsavedChanges() || FKern->ModelAsIfNew()) {
        const auto answer = FQuestion(QStringLiteral("Model has to be saved first, save now?"),
                                      QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes || !SaveModel()) return false;
    }
    if (!FKern->Rights()->ValidPassword()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Please supply password first"));
        return false;
    }
    // The custom model is closed and loaded again so the customizer starts from the stored copy; a
    // load error is shown but the customizer still opens.
    FKern->CloseCustomModel();
    const QString loadError = FKern->LoadCustomModel();
    if (!loadError.isEmpty()) ShowError(loadError);
    {
        TfrmCustoms customizer(*FKern->CustomModel(), this);
        customizer.exec();
    }
    const QString saveError = FKern->SaveCustomModel();
    if (!saveError.isEmpty()) ShowError(saveError);
    // The new rights take effect at once: until the password is given again the author sees the
    // model as the target group will.
    const QString rightsError = FKern->ReloadRights();
    if (!rightsError.isEmpty()) ShowError(rightsError);
    RefreshModelViews();
    // Only the save decides the result; errors from loading or reloading the rights are shown but
    // do not change it.
    return saveError.isEmpty();
}

bool TfrmMain::ExportModel()
{
    if (!ModelIsEditable()) return false;
    // Even an editable model is exported only after the password has been given.
    if (!FKern->Rights()->ValidPassword()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Please supply password first"));
        return false;
    }
    TfrmImportExport dialog(this);
    dialog.InitModelExport(*FKern);
    return dialog.exec() == QDialog::Accepted;
}

bool TfrmMain::ImportModel()
{
    if (FKern->Model()) return false;
    TfrmImportExport dialog(this);
    dialog.InitModelImport(*FKern);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // An accepted dialog may still leave the kernel without a model, so the model window opens
    // only when one is there; the commands are updated either way.
    if (ok && FKern->Model()) OpenModelWindow();
    UpdateCommands();
    return ok;
}

bool TfrmMain::ImportExperiment()
{
    // The checks short-circuit, so EnsureCompiled is reached only when a model is loaded and no
    // experiment is open.
    if (!FKern->Model() || FKern->Experiment() || !EnsureCompiled()) return false;
    TfrmImportExport dialog(this);
    dialog.InitExpImport(*FKern);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok && FKern->Experiment()) OpenExperimentWindow();
    UpdateCommands();
    return ok;
}

bool TfrmMain::ExportExperiment()
{
    // The dialog is opened only when there is an experiment to export.
    if (!FKern->Experiment()) return false;
    TfrmImportExport dialog(this);
    dialog.InitExpExport(*FKern);
    return dialog.exec() == QDialog::Accepted;
}
