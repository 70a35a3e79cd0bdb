// The kernel: the fixed order of steps in which bundles, model files, experiment contexts and
// experiments are opened, saved and closed.
#include "kernel/Kernel.h"

#include "access/CustomModel.h"
#include "access/ModelRights.h"
#include "access/PasswordScramble.h"
#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"
#include "formula/Transform.h"
#include "model/Model.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <exception>

namespace {

void CreateFolderOf(const QString& fileName)
{
    const QString folder = ExtractFilePath(fileName);
    if (!folder.isEmpty()) QDir().mkpath(folder);
}

bool Exists(const QString& fileName)
{
    return !fileName.isEmpty() && QFileInfo::exists(fileName);
}

}  // namespace

TKernel::TKernel()
{
    // Numbers are read and written with "." whatever the user's locale.
    QLocale::setDefault(QLocale::c());
    // Every parse of the program follows the sign-rule preference, which this kernel sets per model.
    TransformSystem().SetCompatSource([] { return Preferences().CheckCompat(); });
    const QString error = LoadIni();
    if (!error.isEmpty()) throw EWorkspaceError(error);
}

TKernel::~TKernel()
{
    CloseModel();
    CloseCustomModel();
    CloseExperiment();
    CloseExpContext();
}

QString TKernel::LoadIni()
{
    TRootContainer& root = RootContainer();
    CreateFolderOf(root.IniFilename());
    const QString error = Preferences().LoadIni(root.IniFilename(), ExpandFileName(root.TemplateDir()));
    if (!error.isEmpty()) return error;
    ConfigurePasswordScramble(root.IniFilename());
    const QString historyError = root.LoadModelHistory();
    if (!historyError.isEmpty()) ShowWarning(historyError);
    return QString();
}

QString TKernel::SaveIni()
{
    const QString error = Preferences().SaveIni(RootContainer().IniFilename());
    if (!error.isEmpty())
        return QStringLiteral("Error saving file\r\n") + RootContainer().IniFilename() + QStringLiteral("\r\n") + error;
    RootContainer().SaveModelHistory();  // shows its own warning
    return QString();
}

void TKernel::CreateModel()
{
    if (FModel) CloseModel();
    FModel = std::make_unique<TModel>();
    FRights = std::make_unique<TModelRights>(*FModel);
    FModelAsIfNew = true;
    Preferences().SetCompatCheck(false);
}

void TKernel::CloseModel()
{
    if (!FModel) return;
    FreeModel();
    CloseExpContext();
    RootContainer().SetZMDName(QString());
    FModelAsIfNew = true;
    RootContainer().SetExpName(QString());
    FExpAsIfNew = true;
}

void TKernel::FreeModel()
{
    FRights.reset();
    try {
        FModel.reset();
    } catch (...) {
        // Freeing must not stop the close; the field is none either way.
    }
    FModel.reset();
}

void TKernel::LoadModelFile(QString& errorMessage)
{
    FModel->LoadModel(RootContainer().mdlFilename(), errorMessage);
    if (!errorMessage.isEmpty()) {
        FreeModel();
        return;
    }
    // A model not yet confirmed for the sign rule of version 1.3 gets the compatibility check.
    Preferences().SetCompatCheck(!FModel->Compat13Checked);
}

void TKernel::SaveModelFile(QString& errorMessage)
{
    CreateFolderOf(RootContainer().mdlFilename());
    FModel->SaveModel(RootContainer().mdlFilename(), errorMessage);
    FModelAsIfNew = false;
    // The privileges file is sealed to the password record just saved.
    if (errorMessage.isEmpty() && FRights) errorMessage = FRights->RebindPrivileges();
}

void TKernel::LoadZMD(const QString& filename, QString& errorMessage)
{
    errorMessage.clear();
    CloseModel();
    CloseCustomModel();
    CloseExpContext();

    TRootContainer& root = RootContainer();
    if (QFileInfo::exists(filename)) {
        root.SetZMDName(filename);
        QDir::setCurrent(root.UserDir());
        errorMessage = root.LoadZMD();
    } else {
        errorMessage = QStringLiteral("Could not find file ") + filename;
    }

    if (errorMessage.isEmpty()) {
        CreateModel();
        if (Exists(root.mdlFilename()))
            LoadModelFile(errorMessage);
        else
            FModel->SetBlackBox(true);
        FModelAsIfNew = !errorMessage.isEmpty();
    }

    if (errorMessage.isEmpty()) {
        // Unreadable privileges do not stop the open: the model opens without rights (only the
        // password grants them) and the user is told why.
        const QString rightsError = ReloadRights();
        if (!rightsError.isEmpty()) ShowWarning(rightsError);
        if (!FModel->UsesArrays()) {
            CreateExpContext(errorMessage);
            if (errorMessage.isEmpty()) LoadCustomExpContext(errorMessage);
        }
    }

    if (errorMessage.isEmpty() && FModel->Blackbox() && FExpContext) {
        FModel->MName = FExpContext->ModelName();
        FModel->MVer = FExpContext->ModelVersion();
        FModel->MDate = FExpContext->ModelDateTime();
    }

    if (!errorMessage.isEmpty()) {
        // A model that failed half-way (for instance a corrupt model file) is never left in use;
        // the model pointer may already be gone, so the bundle's names are dropped here as well.
        CloseModel();
        CloseExpContext();
        root.SetZMDName(QString());
        FModelAsIfNew = true;
        return;
    }
    // Only a bundle that opened joins the history.
    root.AddToModelHistory(root.zmdFilename());
}

void TKernel::SaveZMD(QString& errorMessage)
{
    errorMessage.clear();
    if (!FModel) {
        errorMessage = QStringLiteral("No model to save");
        return;
    }
    if ((FModel->Changed() || FModel->ChangedSinceSave) && !FModel->Blackbox()) SaveModelFile(errorMessage);
    FModelAsIfNew = !errorMessage.isEmpty();
    if (!errorMessage.isEmpty()) return;

    TRootContainer& root = RootContainer();
    errorMessage = root.SaveZMD();
    if (!errorMessage.isEmpty()) return;
    root.AddToModelHistory(root.zmdFilename());

    if (!FModel->UsesArrays()) {
        QString contextMessage;
        CreateExpContext(contextMessage);
        if (contextMessage.isEmpty()) SaveExpContext(contextMessage);
        if (contextMessage.isEmpty()) LoadCustomExpContext(contextMessage);
        if (!contextMessage.isEmpty())
            errorMessage = QStringLiteral("Model saved, but meta_exp could not be saved\r\n") + contextMessage;
    }
    FModelAsIfNew = false;
}

QString TKernel::ReloadRights()
{
    if (!FModel) return QString();
    const QString error = FRights->LoadPrivileges(RootContainer().prvFilename());
    const QString damage = FRights->VerifyPassword(QString());
    if (error.isEmpty() || damage.isEmpty()) return error + damage;
    return error + QStringLiteral("\r\n") + damage;
}

QString TKernel::LoadCustomModel()
{
    if (!FModel) return QString();
    if (!FCustomModel) FCustomModel = std::make_unique<TCustomModel>();
    FCustomModel->Init(*FModel);
    // A missing file is no error: the customisation starts from the model. A file read in part
    // keeps what was read; its error is returned.
    QString error;
    static_cast<void>(FCustomModel->Load(RootContainer().cstFilename(), error));
    return error;
}

QString TKernel::SaveCustomModel()
{
    if (!FCustomModel) return QString();
    CreateFolderOf(RootContainer().cstFilename());
    return FCustomModel->Save(RootContainer().cstFilename());
}

void TKernel::CloseCustomModel()
{
    FCustomModel.reset();
}

void TKernel::CreateExpContext(QString& errorMessage)
{
    errorMessage.clear();
    FExpContext = std::make_unique<TExperimentContext>();
    if (FModel && !FModel->Blackbox()) {
        FExpContext->Init(*FModel);
    } else if (Exists(RootContainer().meta_expFilename())) {
        FExpContext->Load(RootContainer().meta_expFilename(), errorMessage);
    } else {
        FExpContext.reset();
        errorMessage = QStringLiteral("Without model, a meta_exp file is required");
    }
}

void TKernel::LoadCustomExpContext(QString& errorMessage)
{
    errorMessage.clear();
    if (FExpContext && Exists(RootContainer().custom_expFilename()))
        FExpContext->Load(RootContainer().custom_expFilename(), errorMessage);
}

void TKernel::SaveExpContext(QString& errorMessage)
{
    errorMessage.clear();
    if (!FExpContext) {
        errorMessage = QStringLiteral("No experiment context to save");
        return;
    }
    CreateFolderOf(RootContainer().meta_expFilename());
    FExpContext->Save(RootContainer().meta_expFilename(), errorMessage);
}

void TKernel::CloseExpContext()
{
    FExpContext.reset();
}

void TKernel::CreateExperiment(QString& errorMessage)
{
    errorMessage.clear();
    if (!FExperiment) FExperiment = std::make_unique<TExperiment>();
    if (!FExpContext) {
        QString contextMessage;  // not reported: the missing context is what the caller hears of
        CreateExpContext(contextMessage);
    }
    if (FExpContext) {
        try {
            FExperiment->Init(*FExpContext);
        } catch (const std::exception& e) {
            errorMessage = QString::fromStdString(e.what());
        }
    } else {
        errorMessage = QStringLiteral("The model has no experiment context");
    }
    RootContainer().SetExpName(QString());
    FExpAsIfNew = true;
    if (!errorMessage.isEmpty()) CloseExperiment();
}

void TKernel::LoadExperiment(const QString& Filename, QString& errorMessage)
{
    CreateExperiment(errorMessage);
    if (errorMessage.isEmpty()) {
        RootContainer().SetExpName(Filename);
        FExperiment->LoadExperiment(Filename, errorMessage);
    }
    FExpAsIfNew = !errorMessage.isEmpty();
    if (!errorMessage.isEmpty()) {
        CloseExperiment();
    } else {
        RootContainer().AddToExpHistory(Filename);
    }
}

void TKernel::SaveExperiment(QString& errorMessage)
{
    errorMessage.clear();
    if (!FExperiment) {
        errorMessage = QStringLiteral("No experiment to save");
        return;
    }
    TRootContainer& root = RootContainer();
    if (!root.ExpDir().isEmpty()) QDir().mkpath(root.ExpDir());
    FExperiment->SaveExperiment(root.expFilename(), errorMessage);
    FExpAsIfNew = !errorMessage.isEmpty();
    if (errorMessage.isEmpty()) root.AddToExpHistory(root.expFilename());
}

void TKernel::CloseExperiment()
{
    try {
        FExperiment.reset();
    } catch (...) {
        // Freeing must not stop the close; the field is none either way.
    }
    FExperiment.reset();
    FExpAsIfNew = true;
}

bool TKernel::ExpDataAvailable() const
{
    return FExperiment && FExperiment->ExperimentData && FExperiment->ExperimentData->DataAvailable();
}
