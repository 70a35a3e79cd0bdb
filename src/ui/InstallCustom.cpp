// The install dialog: the bundle's files with their check boxes, the lists, the destination.
#include "ui/InstallCustom.h"

#include "model/Model.h"
#include "model/ModelTypes.h"
#include "ui/ShowHelp.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Collects the texts of a list's items in the order shown; an empty list gives an empty list,
// which Selection passes on unchanged.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

}  // namespace

// The destination field starts with the install folder from the preferences; only the Browse
// button below adds a trailing '/'.
TdlgInstallCustom::TdlgInstallCustom(const TModel& model, QWidget* parent)
    : QDialog(parent),
      FExperiments(new QListWidget),
      FTabulars(new QListWidget),
      FExternal(new QListWidget),
      FFolder(new QLineEdit(Preferences().InstallDirectory()))
{
    setWindowTitle(QStringLiteral("Install customized model"));
    const TRootContainer& root = RootContainer();
    struct TSingle {
        TFileBox Which;
        const char* Caption;
        QString File;
    };
    // Each row pairs a check box slot with its caption (with its accelerator key) and the path
    // taken from the root container; the default experiment is given no path here.
    const TSingle singles[] = {
        {fbModel, "Model definition (&MDL)", root.mdlFilename()},
        {fbLibrary, "Compiled model (&DLL)", root.dllFilename()},
        {fbPrivileges, "Model privileges (&PRV)", root.prvFilename()},
        {fbCustom, "Customized model (&CST)", root.cstFilename()},
        {fbDefaultExp, "Default experiment (D&XP)", QString()},
        {fbHelp, "Help file (H&TM)", root.ModelHelpFilename()},
    };
    auto* files = new QGridLayout;
    int row = 0;
    for (const TSingle& single : singles) {
        auto* box = new QCheckBox(QString::fromLatin1(single.Caption));
        // Each box is stored under its enum value, so Box(), ListWithButtons and Selection find it
        // by that index; this loop fills six slots, and the three list boxes are added just below.
        FBoxes[single.Which] = box;
        // A file counts only when its name is non-empty and names a regular file; otherwise the
        // box is disabled and unchecked and the label says "not available", so the default
        // experiment, with its empty path, always ends up disabled.
        const bool available = !single.File.isEmpty() && QFileInfo(single.File).isFile();
        box->setEnabled(available);
        box->setChecked(available);
        // The path is stored on the box as a dynamic property and read back by Selection, so each
        // box carries its own file.
        box->setProperty("file", single.File);
        files->addWidget(box, row, 0);
        files->addWidget(new QLabel(available ? QFileInfo(single.File).fileName() : QStringLiteral("not available")), row, 1);
        ++row;
    }
    FBoxes[fbDefaultExp]->setEnabled(false);  // the context is made from the model where it is installed

    // These three boxes must exist before ListWithButtons runs: each panel puts its box at the
    // top, and its Add button checks it.
    FBoxes[fbExperiments] = new QCheckBox(QStringLiteral("Experiments (&EXP)"));
    FBoxes[fbTabulars] = new QCheckBox(QStringLiteral("Tabulars (&CSV)"));
    FBoxes[fbExternal] = new QCheckBox(QStringLiteral("E&xternal DLL's (DLL)"));
    // At the start the list holds only the current experiment file, and only when it exists on
    // disk.
    if (QFileInfo(root.expFilename()).isFile()) FExperiments->addItem(root.expFilename());
    for (const QString& file : model.ExtFileList(KindBit(tpTabular)))
        if (QFileInfo(file).isFile()) FTabulars->addItem(file);  // missing files are marked and left out
    // A list's box starts checked when the list has entries; the external library list starts
    // empty, so its box starts unchecked.
    FBoxes[fbExperiments]->setChecked(FExperiments->count() > 0);
    FBoxes[fbTabulars]->setChecked(FTabulars->count() > 0);

    auto* lists = new QHBoxLayout;
    lists->addWidget(ListWithButtons(FExperiments, QStringLiteral("Experiments (&EXP)"), QStringLiteral("Experiments (*.exp)")));
    lists->addWidget(ListWithButtons(FTabulars, QStringLiteral("Tabulars (&CSV)"), QStringLiteral("Data files (*.csv *.txt)")));
    lists->addWidget(ListWithButtons(FExternal, QStringLiteral("E&xternal DLL's (DLL)"), QStringLiteral("Libraries (*.so *.dll)")));

    auto* folderLabel = new QLabel(QStringLiteral("&Folder:"));
    folderLabel->setBuddy(FFolder);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Destination"), FFolder->text());
        // Keeps the field ending in '/': choosing "/home/u/models" stores "/home/u/models/";
        // cancelling returns an empty string and leaves the field as it was.
        if (!folder.isEmpty()) FFolder->setText(folder.endsWith(u'/') ? folder : folder + u'/');
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(FFolder, 1);
    folderRow->addWidget(browse);

    auto* buttons = new QDialogButtonBox;
    QPushButton* install = buttons->addButton(QStringLiteral("&Install"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setText(QStringLiteral("&Help..."));
    connect(install, &QPushButton::clicked, this, [this] {
        // The dialog closes with OK only after a successful install; on any other outcome it stays
        // open for another try.
        if (Install()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpPage(this, QStringLiteral("Customizer.html#install")); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(lists, 1);
    layout->addLayout(folderRow);
    layout->addWidget(buttons);
    resize(900, 560);

    // These default choosers are set last, and SetFilesChooser and SetCreateQuestion can replace
    // them after construction; files are looked for in the user folder, and the folder question
    // counts only an explicit Yes.
    FFilesChooser = [this](const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileNames(this, caption, RootContainer().UserDir(), filter);
    };
    FAskCreate = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

QWidget* TdlgInstallCustom::ListWithButtons(QListWidget* list, const QString& caption, const QString& filter)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list is identified by its pointer, so this must be called with one of the three member
    // lists; any other list is treated as the external one.
    const TFileBox which = list == FExperiments ? fbExperiments : list == FTabulars ? fbTabulars : fbExternal;
    layout->addWidget(FBoxes[which]);
    layout->addWidget(list, 1);
    auto* add = new QPushButton(QStringLiteral("Add"));
    auto* remove = new QPushButton(QStringLiteral("Delete"));
    connect(add, &QPushButton::clicked, this, [this, list, caption, filter, which] {
        // A file already in the list (exact text match) is skipped, so adding the same file twice
        // keeps one entry; a cancelled chooser returns nothing and adds nothing.
        for (const QString& file : FFilesChooser(caption, filter))
            if (list->findItems(file, Qt::MatchExactly).isEmpty()) list->addItem(file);
        // After an add, the list's box is checked whenever the list is non-empty, even if nothing
        // new was added.
        if (list->count() > 0) FBoxes[which]->setChecked(true);
    });
    // Deleting the current item also removes it from the list; with no current item this deletes a
    // null pointer, which does nothing.
    connect(remove, &QPushButton::clicked, this, [list] { delete list->currentItem(); });
    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    return panel;
}

TInstallSelection TdlgInstallCustom::Selection() const
{
    // A single file is included only when its box is both enabled and checked; otherwise its field
    // stays empty.
    const auto chosen = [this](TFileBox which) {
        QCheckBox* box = FBoxes[which];
        return box->isEnabled() && box->isChecked() ? box->property("file").toString() : QString();
    };
    TInstallSelection selection;
    selection.Model = chosen(fbModel);
    selection.Library = chosen(fbLibrary);
    selection.Privileges = chosen(fbPrivileges);
    selection.Customization = chosen(fbCustom);
    selection.Help = chosen(fbHelp);
    // The list boxes are tested for being checked but not for being enabled; an unchecked box
    // sends an empty list even when its list has entries.
    if (FBoxes[fbExperiments]->isChecked()) selection.Experiments = Items(FExperiments);
    if (FBoxes[fbTabulars]->isChecked()) selection.Tabulars = Items(FTabulars);
    if (FBoxes[fbExternal]->isChecked()) selection.ExternalLibraries = Items(FExternal);
    return selection;
}

bool TdlgInstallCustom::Install()
{
    QString message;
    // The core installer does the copying from the current bundle to the destination, asks through
    // FAskCreate when the folder has to be created, and fills message with the text shown below.
    const TInstallOutcome outcome = InstallCustomModel(RootContainer().zmdFilename(), FFolder->text(),
                                                       RootContainer().UserDir(), Selection(), FAskCreate, message);
    switch (outcome) {
        case TInstallOutcome::Installed:
            QMessageBox::information(this, windowTitle(), message);
            return true;
        case TInstallOutcome::NothingSelected:
            QMessageBox::warning(this, windowTitle(), message);
            return false;
        case TInstallOutcome::Failed:
            QMessageBox::critical(this, windowTitle(), message);
            return false;
        // These two outcomes show no message here and keep the dialog open.
        case TInstallOutcome::SameFolder:
        case TInstallOutcome::Declined:
            return false;
    }
    // Reached only for a value outside the listed outcomes, which counts as not installed.
    return false;
}
