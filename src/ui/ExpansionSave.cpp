// The desktop's answers to saving an expanded model.
#include "ui/ExpansionSave.h"

#include "ui/MessageBoxes.h"
#include "workspace/RootContainer.h"

#include <QFileDialog>
#include <QStringList>

namespace {

// "Text|pattern|Text|pattern" as a file dialog's filter: "Text (pattern);;Text (pattern)".
QString DialogFilter(const QString& filter)
{
    // For example "Models|*.zmd|All files|*" gives "Models (*.zmd);;All files (*)".
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // A pair is taken only while both its text and its pattern exist, so with an odd number of
    // parts the last text is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

TDesktopExpansionSave::TDesktopExpansionSave(QWidget* parent, std::function<void()> historyChanged)
    : FParent(parent), FHistoryChanged(std::move(historyChanged))
{
}

void TDesktopExpansionSave::SetSaveDialog(TSaveDialog dialog)
{
    FSaveDialog = std::move(dialog);
}

QString TDesktopExpansionSave::ChooseBundleName(const QString& title, const QString& defaultExtension,
                                                const QString& filter, const QString& startFolder)
{
    // A dialog set by SetSaveDialog takes the place of the file dialog; while none is set, or
    // after an empty one is set, the real dialog runs.
    return FSaveDialog ? FSaveDialog(title, defaultExtension, filter, startFolder)
                       : RealSaveDialog(title, defaultExtension, filter, startFolder);
}

QString TDesktopExpansionSave::RealSaveDialog(const QString& title, const QString& defaultExtension,
                                              const QString& filter, const QString& startFolder) const
{
    QFileDialog dialog(FParent, title, startFolder, DialogFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExtension);
    // The save asks itself, naming both files of the bundle.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // An accepted dialog gives its first selected file; a cancelled one gives an empty string,
    // which is the cancel answer ChooseBundleName passes on.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString TDesktopExpansionSave::UserDir()
{
    return RootContainer().UserDir();
}

bool TDesktopExpansionSave::AskYesNo(const QString& question)
{
    return AskQuestion(FParent, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) == QMessageBox::Yes;
}

void TDesktopExpansionSave::ShowError(const QString& message)
{
    ShowErrorBox(FParent, message);
}

void TDesktopExpansionSave::ShowInformation(const QString& message)
{
    ShowInformationBox(FParent, message);
}

QString TDesktopExpansionSave::WriteBundle(const QString& zmdFilename, const QString& mdlFilename)
{
    TRootContainer::TBundleNames names;
    names.mdl = mdlFilename;
    // Only the model file and the help file are named for the bundle; the help file's name is made
    // from the open model's help file and the new bundle's name.
    names.ModelHelp = FileInBundleFolder(RootContainer().ModelHelpFilename(), zmdFilename);
    return RootContainer().WriteZMD(zmdFilename, names, nullptr);
}

void TDesktopExpansionSave::AddToModelHistory(const QString& zmdFilename)
{
    RootContainer().AddToModelHistory(zmdFilename);
    // The callback runs only after the history was updated, and is skipped when none was given.
    if (FHistoryChanged) FHistoryChanged();
}
