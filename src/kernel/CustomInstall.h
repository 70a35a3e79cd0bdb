// Installing a customised model: copies a chosen selection of a bundle's files into another
// folder and writes a bundle file there naming the copies, so that a class opens the model with
// the rights and customisation made for it. Every file lands directly in the chosen folder under
// its own file name: no name or path taken from a file can place a copy anywhere else.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct TInstallSelection {
    // The bundle's own files, each empty when not chosen (full paths).
    QString Model, Library, Privileges, Customization, Help;
    QStringList Experiments;
    QStringList Tabulars;
    QStringList ExternalLibraries;
};

enum class TInstallOutcome {
    Installed,        // message: "Succesfully installed"
    SameFolder,       // the destination is the bundle's own folder: nothing done, nothing to show
    NothingSelected,  // message: "Please select the appropriate files" (a warning)
    Declined,         // the user did not want the missing folder created
    Failed,           // message: the error
};

// Asks whether the missing destination may be created; the question text is given.
using TAskCreateFolder = std::function<bool(const QString& question)>;

// The destination folder of a destination text: its folder part, made absolute against
// baseFolder (a text that does not end with a folder separator loses its last part).
QString InstallFolderOf(const QString& destinationText, const QString& baseFolder);

// Installs the selection of the bundle bundleFile into the folder of destinationText (relative
// texts count from baseFolder). On success the folder becomes the preferred install folder.
TInstallOutcome InstallCustomModel(const QString& bundleFile, const QString& destinationText,
                                   const QString& baseFolder, const TInstallSelection& selection,
                                   const TAskCreateFolder& askCreate, QString& message);
