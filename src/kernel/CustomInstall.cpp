// Installing a customised model into another folder.
#include "kernel/CustomInstall.h"

#include "util/Utilities.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The copy of source in folder: only the source's last name part is used, and names that would
// leave the folder ("", ".", "..") are refused.
bool TargetIn(const QString& folder, const QString& source, QString& target)
{
    const QString name = QFileInfo(source).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    target = folder + name;
    return true;
}

QString CopyError(const QString& source, const QString& target, const QString& cause)
{
    return QStringLiteral("Error copying\r\n") + source + QStringLiteral("\r\nto\r\n") + target +
           QStringLiteral("\r\n") + cause;
}

// The real path of a file or folder (links resolved), or the cleaned path of one that does not exist.
QString RealPath(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : real;
}

// Copies source over target: to a temporary name beside the target, then renamed over it, so that
// a failed copy leaves the target as it was and a link at the target is replaced, never written
// through. A target that is the source itself (by another path) is left alone.
QString CopyOver(const QString& source, const QString& target)
{
    const QFileInfo existing(target);
    if (existing.isDir() && !existing.isSymLink())
        return CopyError(source, target, QStringLiteral("A folder of that name exists"));
    if (existing.exists() && RealPath(source) == RealPath(target))
        return QString();
    const QString partial = target + QStringLiteral(".partial-") + QString::number(QCoreApplication::applicationPid());
    QFile::remove(partial);
    QFile file(source);
    if (!file.copy(partial))
        return CopyError(source, target, file.errorString());
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        return CopyError(source, target, cause);
    }
    return QString();
}

}  // namespace

QString InstallFolderOf(const QString& destinationText, const QString& baseFolder)
{
    const QString probe = ExtractFilePath(destinationText) + QStringLiteral("test.txt");
    return ExtractFilePath(QDir::cleanPath(QDir(baseFolder).absoluteFilePath(probe)));
}

TInstallOutcome InstallCustomModel(const QString& bundleFile, const QString& destinationText,
                                   const QString& baseFolder, const TInstallSelection& selection,
                                   const TAskCreateFolder& askCreate, QString& message)
{
    message.clear();
    const QString folder = AddBackslash(InstallFolderOf(destinationText, baseFolder));
    // The bundle's own folder by any path (a link, "..") is the same folder.
    if (RealPath(folder) == RealPath(ExtractFilePath(bundleFile))) return TInstallOutcome::SameFolder;

    QStringList sources;
    for (const QString& single : {selection.Model, selection.Library, selection.Privileges, selection.Customization,
                                  selection.Help})
        if (!single.isEmpty()) sources << single;
    sources << selection.Experiments << selection.Tabulars << selection.ExternalLibraries;
    sources.removeDuplicates();
    if (sources.isEmpty()) {
        message = QStringLiteral("Please select the appropriate files");
        return TInstallOutcome::NothingSelected;
    }

    if (!QFileInfo(folder).isDir()) {
        if (!askCreate(QStringLiteral("[") + folder + QStringLiteral("] does not exist, create this directory?")))
            return TInstallOutcome::Declined;
        QDir().mkpath(folder);
        if (!QFileInfo(folder).isDir()) {
            message = QStringLiteral("Could not create directory\r\n") + folder;
            return TInstallOutcome::Failed;
        }
    }

    QStringList targetsSoFar;
    for (const QString& source : sources) {
        QString target;
        if (!TargetIn(folder, source, target)) {
            message = CopyError(source, folder, QStringLiteral("Not a file name"));
            return TInstallOutcome::Failed;
        }
        if (targetsSoFar.contains(target)) {
            message = CopyError(source, target, QStringLiteral("Another chosen file has the same name"));
            return TInstallOutcome::Failed;
        }
        message = CopyOver(source, target);
        if (!message.isEmpty()) return TInstallOutcome::Failed;
        targetsSoFar << target;
    }

    const auto copyOf = [&](const QString& source) {
        QString target;
        return !source.isEmpty() && TargetIn(folder, source, target) ? target : QString();
    };
    TRootContainer::TBundleNames names;
    names.mdl = copyOf(selection.Model);
    names.dll = copyOf(selection.Library);
    names.prv = copyOf(selection.Privileges);
    names.cst = copyOf(selection.Customization);
    names.ModelHelp = copyOf(selection.Help);
    QStringList experiments;
    for (const QString& experiment : selection.Experiments) experiments << copyOf(experiment);
    QString bundleTarget;
    TargetIn(folder, bundleFile, bundleTarget);
    message = RootContainer().WriteZMD(bundleTarget, names, &experiments);
    if (!message.isEmpty()) return TInstallOutcome::Failed;

    Preferences().SetInstallDirectory(folder);
    message = QStringLiteral("Succesfully installed");
    return TInstallOutcome::Installed;
}
