// The install dialog of the customizer ("Install customized model"): which of the bundle's files
// go with the customised model, and the destination folder. The copying and the new bundle file
// are the core's installer; this dialog chooses and reports.
#pragma once

#include "kernel/CustomInstall.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class TModel;

class TdlgInstallCustom : public QDialog {
    Q_OBJECT

public:
    // Asks for files to add to a list; empty when cancelled.
    using TFilesChooser = std::function<QStringList(const QString& caption, const QString& filter)>;

    TdlgInstallCustom(const TModel& model, QWidget* parent = nullptr);

    void SetFilesChooser(TFilesChooser chooser) { FFilesChooser = std::move(chooser); }
    void SetCreateQuestion(TAskCreateFolder ask) { FAskCreate = std::move(ask); }

    enum TFileBox { fbModel, fbLibrary, fbPrivileges, fbCustom, fbDefaultExp, fbExperiments, fbHelp, fbTabulars,
                    fbExternal, fbCount };
    QCheckBox* Box(TFileBox which) const { return FBoxes[which]; }
    QListWidget* Experiments() const { return FExperiments; }
    QListWidget* Tabulars() const { return FTabulars; }
    QListWidget* ExternalLibraries() const { return FExternal; }
    QLineEdit* FolderField() const { return FFolder; }

    // The "&Install" button; true when the model was installed.
    bool Install();

private:
    QWidget* ListWithButtons(QListWidget* list, const QString& caption, const QString& filter);
    TInstallSelection Selection() const;

    QCheckBox* FBoxes[fbCount];
    QListWidget* FExperiments;
    QListWidget* FTabulars;
    QListWidget* FExternal;
    QLineEdit* FFolder;
    TFilesChooser FFilesChooser;
    TAskCreateFolder FAskCreate;
};
