// The import/export dialog: its modes, the file-name rules and the calls into the porters.
#include "ui/ImporterExporter.h"

#include "access/ModelRights.h"
#include "experiment/Experiment.h"
#include "interchange/ExperimentPorter.h"
#include "interchange/ModelPorter.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "ui/ShowHelp.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The file chooser compares the selected filter with these strings to learn the format, so the
// texts must stay identical to those passed in.
const QString kJsonFilter = QStringLiteral("JSON (JavaScript Object Notation) (*.json)");
const QString kXmlFilter = QStringLiteral("XML (eXtensible Markup Language) (*.xml)");
const QString kAllFilter = QStringLiteral("All files (*.*)");

// The name with ".json" for ".xml" or the other way round (any case); other extensions stay.
QString SwapExtension(const QString& name, bool toJson)
{
    const QString from = toJson ? QStringLiteral(".xml") : QStringLiteral(".json");
    if (!name.endsWith(from, Qt::CaseInsensitive)) return name;
    return name.left(name.size() - from.size()) + (toJson ? QStringLiteral(".json") : QStringLiteral(".xml"));
}

}  // namespace

TfrmImportExport::TfrmImportExport(QWidget* parent)
    : QDialog(parent),
      FFileName(new QLineEdit),
      FBrowse(new QPushButton(QStringLiteral("&Browse..."))),
      FJson(new QRadioButton(QStringLiteral("&JSON"))),
      FXml(new QRadioButton(QStringLiteral("&XML"))),
      FOption(new QCheckBox),
      FAction(new QPushButton)
{
    auto* fileLabel = new QLabel(QStringLiteral("&Filename"));
    fileLabel->setBuddy(FFileName);
    FFileName->setMinimumWidth(420);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FFileName, 1);
    fileRow->addWidget(FBrowse);

    auto* format = new QGroupBox(QStringLiteral("F&ormat"));
    auto* formatRow = new QHBoxLayout(format);
    formatRow->addWidget(FJson);
    formatRow->addWidget(FXml);
    formatRow->addStretch();
    FJson->setChecked(true);

    auto* buttons = new QDialogButtonBox;
    // The action button has the accept role, but the box's accepted signal is disconnected below,
    // so a click only runs Execute.
    buttons->addButton(FAction, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("Cancel"));
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setText(QStringLiteral("&Help..."));
    FAction->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addLayout(fileRow);
    layout->addWidget(format);
    layout->addWidget(FOption);
    layout->addStretch();
    layout->addWidget(buttons);

    // The action is handled here, not by the box's accepted signal: a failure keeps the dialog open.
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(FAction, &QPushButton::clicked, this, [this] { Execute(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpPage(this, QStringLiteral("ImportExport.html")); });
    // Checking XML unchecks JSON, which also emits toggled, so every format switch runs
    // FormatChanged once.
    connect(FJson, &QRadioButton::toggled, this, [this] { FormatChanged(); });
    connect(FBrowse, &QPushButton::clicked, this, [this] { Browse(); });

    // Opens a save or an open dialog starting at start, depending on save, and reports through
    // json which of the first two filters ended up selected; "All files" leaves json as it was. A
    // cancelled dialog returns an empty name.
    FFileChooser = [this](bool save, const QString& start, bool& json) {
        const QString filters = kJsonFilter + QStringLiteral(";;") + kXmlFilter + QStringLiteral(";;") + kAllFilter;
        QString selected = json ? kJsonFilter : kXmlFilter;
        const QString name = save ? QFileDialog::getSaveFileName(this, windowTitle(), start, filters, &selected)
                                  : QFileDialog::getOpenFileName(this, windowTitle(), start, filters, &selected);
        if (selected == kJsonFilter) json = true;
        if (selected == kXmlFilter) json = false;
        return name;
    };
}

// Each of the four entry points only picks the mode; one of them must run before the dialog is
// used, since Execute returns false while no kernel is set.
void TfrmImportExport::InitModelImport(TKernel& aKern)
{
    Init(aKern, TMode::ModelImport);
}

void TfrmImportExport::InitModelExport(TKernel& aKern)
{
    Init(aKern, TMode::ModelExport);
}

void TfrmImportExport::InitExpImport(TKernel& aKern)
{
    Init(aKern, TMode::ExpImport);
}

void TfrmImportExport::InitExpExport(TKernel& aKern)
{
    Init(aKern, TMode::ExpExport);
}

// Resets the option and format on every call: the option starts checked, meaning "treat as new" on
// import and "skip default and empty fields" on export.
void TfrmImportExport::Init(TKernel& aKern, TMode mode)
{
    FKern = &aKern;
    FMode = mode;
    const QString what = IsModel() ? QStringLiteral("model") : QStringLiteral("experiment");
    setWindowTitle((IsImport() ? QStringLiteral("Import ") : QStringLiteral("Export ")) + what);
    FOption->setText(IsImport() ? QStringLiteral("&Treat as new ") + what : QStringLiteral("&Skip default and empty fields"));
    FAction->setText(IsImport() ? QStringLiteral("&Import") : QStringLiteral("&Export"));
    FOption->setChecked(true);
    FJson->setChecked(true);

    // The field starts from the open model's or experiment's file, made relative to the user
    // folder and given the .json extension; with no file open it starts empty.
    const QString current = IsModel() ? RootContainer().zmdFilename() : RootContainer().expFilename();
    FFileName->setText(current.isEmpty() ? QString()
                                         : ChangeFileExt(RelativePath(current, RootContainer().UserDir()),
                                                         QStringLiteral(".json")));
}

void TfrmImportExport::FormatChanged()
{
    // Keeps the typed name's extension in step with the chosen format.
    FFileName->setText(SwapExtension(FFileName->text(), FJson->isChecked()));
}

void TfrmImportExport::Browse()
{
    const QString userDir = RootContainer().UserDir();
    bool json = FJson->isChecked();
    // Exports ask for a save name, imports for an existing file; afterwards the working folder is
    // set to the user folder, even when nothing was chosen.
    const QString chosen = FFileChooser(!IsImport(), userDir, json);
    QDir::setCurrent(userDir);
    if (chosen.isEmpty()) return;
    // The format first: its change would otherwise rewrite the extension of the chosen name.
    (json ? FJson : FXml)->setChecked(true);
    FFileName->setText(RelativePath(chosen, userDir));
}

// Returns true only after a successful import or export, which also closes the dialog; an empty
// name or a missing kernel returns false and shows nothing.
bool TfrmImportExport::Execute()
{
    const QString typed = FFileName->text().trimmed();
    if (typed.isEmpty() || !FKern) return false;
    // A model is exported only when rights exist and hold a valid password; without rights it is
    // refused too.
    if (FMode == TMode::ModelExport && (!FKern->Rights() || !FKern->Rights()->ValidPassword())) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Please supply password first"));
        return false;
    }
    // A relative name is resolved against the user folder and an absolute one stays as typed;
    // cleanPath folds steps such as "sub/../m.json" into "m.json".
    const QString fileName = QDir::cleanPath(QDir(RootContainer().UserDir()).absoluteFilePath(typed));
    const bool xml = FXml->isChecked();
    // The wait cursor is restored before any message box opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = IsImport() ? Import(fileName, xml) : Export(fileName, xml);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        QMessageBox::critical(this, windowTitle(), error);
        return false;
    }
    QMessageBox::information(this, windowTitle(), QStringLiteral("Successful"));
    accept();
    return true;
}

QString TfrmImportExport::Import(const QString& fileName, bool xml)
{
    if (!IsModel()) return ImportExperimentFile(fileName, xml);
    const bool asNew = FOption->isChecked();
    // A new model is created and filled by ImportModel; on failure it is closed again.
    FKern->CreateModel();
    const QString error = ImportModel(fileName, xml, *FKern->Model());
    if (!error.isEmpty()) {
        FKern->CloseModel();  // nothing half-read stays open
        return error;
    }
    TModel& model = *FKern->Model();
    // The imported model is marked changed since save and since check, so it counts as unsaved and
    // unchecked.
    model.ChangedSinceSave = true;
    model.ChangedSinceCheck = true;
    model.setChanged(true);
    // Unless imported as new, the model takes the imported file's name with .zmd as its extension.
    if (!asNew) RootContainer().SetZMDName(ChangeFileExt(fileName, QStringLiteral(".zmd")));
    FKern->setModelAsIfNew(asNew);
    return QString();
}

QString TfrmImportExport::ImportExperimentFile(const QString& fileName, bool xml)
{
    const bool asNew = FOption->isChecked();
    QString error;
    FKern->CreateExperiment(error);  // a fresh experiment from the context
    if (error.isEmpty()) error = ImportExperiment(fileName, xml, *FKern->Experiment());
    if (!error.isEmpty()) {
        FKern->CloseExperiment();  // nothing half-read stays open
        // The prefix is added only once: a message that already starts with it is returned as it
        // is.
        return error.startsWith(QStringLiteral("Error during import: ")) ? error
                                                                         : QStringLiteral("Error during import: \r\n") + error;
    }
    FKern->Experiment()->RecordChanged();
    if (!asNew) RootContainer().SetExpName(ChangeFileExt(fileName, QStringLiteral(".exp")));
    FKern->setExpAsIfNew(asNew);
    return QString();
}

QString TfrmImportExport::Export(const QString& fileName, bool xml)
{
    if (!IsModel()) {
        const TExperiment* experiment = FKern->Experiment();
        // Exporting needs an open experiment or model; the porters' messages are returned
        // unchanged, and an empty one means success.
        if (!experiment) return QStringLiteral("Error during export: \r\nNo experiment to export");
        return ExportExperiment(*experiment, fileName, xml, !FOption->isChecked());
    }
    const TModel* model = FKern->Model();
    if (!model) return QStringLiteral("Error during export: \r\nNo model to export");
    return ExportModel(*model, fileName, xml, !FOption->isChecked());
}
