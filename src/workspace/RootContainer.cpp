// The root container: folders, the bundle file and the two histories.
#include "RootContainer.h"

#include "util/IniFile.h"
#include "util/Utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <memory>

namespace {

const QString kBundleVersion = QStringLiteral("1.3.4");
const QString kSettingsFolder = QStringLiteral("Zelto1.3/");
const QString kSettingsFile = QStringLiteral("Zelto.ini");

// The extensions of the seven bundle files, in the order of BundleKeys().
const QStringList& DefaultExtensions()
{
    static const QStringList extensions{QStringLiteral(".mdl"), QStringLiteral(".meta_exp"),
                                        QStringLiteral(".custom_exp"), QStringLiteral(".so"),
                                        QStringLiteral(".cst"), QStringLiteral(".prv"),
                                        QStringLiteral(".html")};
    return extensions;
}

// A name read from a bundle file: relative names count from the bundle's own folder.
QString AbsoluteIn(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return name;
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

// The most a bundle file and the files it names may hold: far beyond any model, and a bound on what
// a hostile bundle can make the program read into memory.
constexpr qint64 kMaxBundleBytes = 64LL << 20;
constexpr qint64 kMaxBundleMemberBytes = 512LL << 20;

// Whether a file named by a bundle lies in the bundle's folder (which ends with "/"), both as
// written and where its links lead. A link that leads nowhere counts as outside: a save would
// create its target wherever it points.
bool InsideFolder(const QString& name, const QString& folder)
{
    if (!QDir::cleanPath(name).startsWith(folder))
        return false;
    const QFileInfo info(name);
    if (!info.exists())
        return !info.isSymLink();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    return !realFolder.isEmpty() && info.canonicalFilePath().startsWith(realFolder + u'/');
}

// Why a file the program is about to read whole cannot be: not a regular file (a folder, a device,
// a pipe) or larger than limit. Empty for a regular file within the limit and for a missing one.
QString ReadableFileProblem(const QString& name, qint64 limit)
{
    const QFileInfo info(name);
    if (!info.exists())
        return QString();
    if (!info.isFile())
        return QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(name));
    if (info.size() > limit)
        return QStringLiteral("%1 is larger than %2 MB").arg(QDir::toNativeSeparators(name)).arg(limit >> 20);
    return QString();
}

// Reads an INI file that is about to be changed and written back. A missing file or one that is
// not text starts empty (and is replaced); a file that exists but cannot be read is an error, so
// that its content is not lost.
QString LoadForUpdate(TIniFile& ini)
{
    const TIniFile::TLoadResult result = ini.Load();
    return result == TIniFile::TLoadResult::Unreadable ? ini.ErrorString() : QString();
}

// Adds a name to the front of a history, removing an equal entry (without regard to case).
void AddToHistory(QStringList& history, const QString& name)
{
    if (name.isEmpty())
        return;
    history.removeIf([&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
    history.prepend(name);
}

QString ExecutableFromSystem()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

}  // namespace

TRootContainerImpl::TLocations TRootContainerImpl::TLocations::FromPlatform()
{
    TLocations locations;
    locations.ExecutablePath = ExecutableFromSystem();
    locations.DocumentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (locations.DocumentsDir.isEmpty())
        locations.DocumentsDir = QDir::homePath();
    locations.ConfigDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return locations;
}

TRootContainerImpl::TRootContainerImpl() : TRootContainerImpl(TLocations::FromPlatform()) {}

TRootContainerImpl::TRootContainerImpl(const TLocations& locations)
{
    QString exeFolder = ExtractFilePath(locations.ExecutablePath);
    if (exeFolder.isEmpty())
        exeFolder = QDir::currentPath();
    exeFolder = AddBackslash(exeFolder);
    FProgDir = AddBackslash(QDir::cleanPath(exeFolder + QStringLiteral("../share/zelto")));
    FHelpDir = FProgDir + QStringLiteral("Manual/");
    FTemplateDir = FProgDir + QStringLiteral("Template/");
    FExamplesDir = FProgDir + QStringLiteral("Example Models/");

    FUserDir = MapNetworkShare(AddBackslash(locations.DocumentsDir));
    FIniFilename = AddBackslash(locations.ConfigDir) + kSettingsFolder + kSettingsFile;
    FExpDir = FUserDir;
}

const QStringList& TRootContainerImpl::BundleKeys()
{
    static const QStringList keys{QStringLiteral("mdl"), QStringLiteral("meta_exp"), QStringLiteral("custom_exp"),
                                  QStringLiteral("dll"), QStringLiteral("cst"),      QStringLiteral("prv"),
                                  QStringLiteral("ModelHelp")};
    return keys;
}

QString TRootContainerImpl::DefaultName(const QString& zmdFilename, const QString& key)
{
    const qsizetype index = BundleKeys().indexOf(key);
    Q_ASSERT(index >= 0 && "a bundle key");
    return ChangeFileExt(zmdFilename, DefaultExtensions()[index]);
}

QString* TRootContainerImpl::BundleName(int index)
{
    QString* names[] = {&FmdlFilename, &Fmeta_expFilename, &Fcustom_expFilename, &FdllFilename,
                        &FcstFilename, &FprvFilename,      &FModelHelpFilename};
    return names[index];
}

void TRootContainerImpl::ClearBundleNames()
{
    for (int i = 0; i < 7; ++i)
        BundleName(i)->clear();
}

void TRootContainerImpl::FillDefaults()
{
    for (int i = 0; i < 7; ++i)
        if (BundleName(i)->isEmpty())
            *BundleName(i) = DefaultName(FzmdFilename, BundleKeys()[i]);
}

QString TRootContainerImpl::InUserDir(const QString& name) const
{
    return AbsoluteIn(FUserDir.isEmpty() ? QDir::currentPath() : FUserDir, name);
}

void TRootContainerImpl::SetZMDName(const QString& name)
{
    const QString absolute = ExpandFileName(name);
    if (absolute != FzmdFilename)
        FExpHistory.clear();
    FzmdFilename = absolute;
    ClearBundleNames();
    if (!name.isEmpty()) {
        FUserDir = ExtractFilePath(FzmdFilename);
        FillDefaults();
        FExpDir = FUserDir;
    }
}

void TRootContainerImpl::SetExpName(const QString& name)
{
    FexpFilename = ExpandFileName(name);
    if (!name.isEmpty())
        FExpDir = ExtractFilePath(FexpFilename);
}

QString TRootContainerImpl::RelativePath(const QString& fileName) const
{
    return ::RelativePath(fileName, FUserDir);
}

void TRootContainerImpl::AddToModelHistory(const QString& name)
{
    AddToHistory(FModelHistory, name);
}

void TRootContainerImpl::AddToExpHistory(const QString& name)
{
    AddToHistory(FExpHistory, RelativePath(name));
    if (FzmdFilename.isEmpty())
        return;  // a model never saved has no bundle file to keep the history in
    TIniFile ini(FzmdFilename);
    QString error = LoadForUpdate(ini);
    if (error.isEmpty()) {
        const QString bundleFolder = ExtractFilePath(FzmdFilename);
        ini.EraseSection(QStringLiteral("ExperimentHistory"));
        for (int i = 0; i < FExpHistory.size(); ++i)
            ini.WriteString(QStringLiteral("ExperimentHistory"), QStringLiteral("Experiment%1").arg(i + 1),
                            ::RelativePath(InUserDir(FExpHistory[i]), bundleFolder));
        error = ini.Save();
    }
    if (!error.isEmpty())
        ShowWarning(QStringLiteral("Experiment history cannot be updated"));
}

void TRootContainerImpl::SaveModelHistory()
{
    TIniFile ini(FIniFilename);
    QString error = LoadForUpdate(ini);
    if (error.isEmpty()) {
        ini.EraseSection(QStringLiteral("ModelHistory"));
        for (int i = 0; i < FModelHistory.size(); ++i)
            ini.WriteString(QStringLiteral("ModelHistory"), QStringLiteral("Model%1").arg(i + 1), FModelHistory[i]);
        error = ini.Save();
    }
    if (!error.isEmpty())
        ShowWarning(QStringLiteral("Could not save Zelto's settings"));
}

QString TRootContainerImpl::LoadModelHistory()
{
    FModelHistory.clear();
    TIniFile ini(FIniFilename);
    static_cast<void>(ini.Load());  // an unreadable settings file reads as an empty history
    const QStringList keys = ini.Keys(QStringLiteral("ModelHistory"));
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        const QString name = ini.ReadString(QStringLiteral("ModelHistory"), keys[i]);
        if (!name.isEmpty() && QFileInfo::exists(name))
            AddToModelHistory(name);
    }
    if (!FModelHistory.isEmpty()) {
        FUserDir = ExtractFilePath(ExpandFileName(FModelHistory.first()));
        FExpDir = FUserDir;
    }
    FExpHistory.clear();
    ClearBundleNames();
    // On a first start the documents folder may not exist yet: it is made, or else the home
    // folder is used; a first start opens on the start dialog, not on a warning.
    if (!QDir().mkpath(FUserDir)) {
        FUserDir = AddBackslash(QDir::homePath());
        FExpDir = FUserDir;
    }
    if (!QDir::setCurrent(FUserDir))
        return QStringLiteral("Cannot change to folder ") + FUserDir;
    return QString();
}

QString TRootContainerImpl::SaveZMD()
{
    FillDefaults();
    const TBundleNames names{FmdlFilename, Fmeta_expFilename, Fcustom_expFilename, FdllFilename,
                             FcstFilename, FprvFilename,      FModelHelpFilename};
    return WriteZMD(FzmdFilename, names, &FExpHistory);
}

QString TRootContainerImpl::WriteZMD(const QString& zmdFilename, const TBundleNames& names,
                                     const QStringList* expHistory)
{
    const QString bundle = ExpandFileName(zmdFilename);
    const auto failed = [&](const QString& reason) {
        return QStringLiteral("Error saving file\r\n") + zmdFilename + QStringLiteral("\r\n") + reason;
    };
    if (bundle.isEmpty())
        return failed(QStringLiteral("No file name"));
    const QString folder = ExtractFilePath(bundle);
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("Cannot create folder ") + folder);

    TIniFile ini(bundle);
    const QString loadError = LoadForUpdate(ini);
    if (!loadError.isEmpty())
        return failed(loadError);

    ini.EraseSection(QStringLiteral("ZELTO"));
    ini.EraseSection(QStringLiteral("ZeltoODE"));
    ini.WriteString(QStringLiteral("ZeltoODE"), QStringLiteral("Version"), kBundleVersion);

    // Names in the bundle file count from the bundle's own folder, so the bundle can be read
    // wherever it lies.
    const QString given[] = {names.mdl, names.meta_exp, names.custom_exp, names.dll,
                             names.cst, names.prv,      names.ModelHelp};
    for (int i = 0; i < 7; ++i) {
        const QString& key = BundleKeys()[i];
        const QString name = InUserDir(given[i]);
        if (!name.isEmpty() && name != DefaultName(bundle, key))
            ini.WriteString(QStringLiteral("ModelFiles"), key, ::RelativePath(name, folder));
    }

    ini.EraseSection(QStringLiteral("ExperimentHistory"));
    if (expHistory)
        for (int i = 0; i < expHistory->size(); ++i)
            ini.WriteString(QStringLiteral("ExperimentHistory"), QStringLiteral("Experiment%1").arg(i + 1),
                            ::RelativePath(InUserDir(expHistory->at(i)), folder));

    const QString saveError = ini.Save();
    return saveError.isEmpty() ? QString() : failed(saveError);
}

QString TRootContainerImpl::LoadZMD()
{
    const auto failed = [this](const QString& reason) {
        return QStringLiteral("Error loading file\r\n") + FzmdFilename + QStringLiteral("\r\n") + reason;
    };
    if (const QString problem = ReadableFileProblem(FzmdFilename, kMaxBundleBytes); !problem.isEmpty())
        return failed(problem);
    TIniFile ini(FzmdFilename);
    const TIniFile::TLoadResult result = ini.Load();
    if (result == TIniFile::TLoadResult::Unreadable || result == TIniFile::TLoadResult::NotText)
        return failed(ini.ErrorString());

    QString version = ini.ReadString(QStringLiteral("ZELTO"), QStringLiteral("Version"), QStringLiteral("0.99"));
    version = ini.ReadString(QStringLiteral("ZeltoODE"), QStringLiteral("Version"), version);
    if (QStringLiteral("1.0").compare(version, Qt::CaseSensitive) > 0)
        ShowWarning(QStringLiteral("This model was created with version ") + version + QStringLiteral(" of Zelto."));

    const QString folder = ExtractFilePath(FzmdFilename);
    const QString oldModel = ini.ReadString(QStringLiteral("ZELTO"), QStringLiteral("MODEL"));
    if (!oldModel.isEmpty())
        FmdlFilename = AbsoluteIn(folder, oldModel);
    for (int i = 0; i < 7; ++i) {
        const QString value = ini.ReadString(QStringLiteral("ModelFiles"), BundleKeys()[i]);
        if (!value.isEmpty())
            *BundleName(i) = AbsoluteIn(folder, value);
    }
    // A bundle is read, written and compiled into within its own folder only: a bundle from
    // someone else cannot make the program read a device or write over a file elsewhere.
    for (int i = 0; i < 7; ++i) {
        const QString& name = *BundleName(i);
        if (name.isEmpty())
            continue;
        if (!InsideFolder(name, folder))
            return failed(QStringLiteral("The bundle's %1 file %2 lies outside the bundle's folder; a bundle's files "
                                         "must lie in its own folder")
                              .arg(BundleKeys()[i], QDir::toNativeSeparators(name)));
        if (const QString problem = ReadableFileProblem(name, kMaxBundleMemberBytes); !problem.isEmpty())
            return failed(problem);
    }

    // Keep the entries whose file still exists (as a regular file), in file order, as written
    // (relative), each name once (without regard to case).
    FExpHistory.clear();
    QSet<QString> seen;
    for (const auto& [key, value] : ini.Entries(QStringLiteral("ExperimentHistory"))) {
        Q_UNUSED(key)
        if (value.isEmpty() || seen.contains(value.toCaseFolded()))
            continue;
        const QFileInfo file(AbsoluteIn(folder, value));
        if (!file.isFile())
            continue;
        seen.insert(value.toCaseFolded());
        FExpHistory.append(value);
    }
    return QString();
}

QString FileInBundleFolder(const QString& file, const QString& zmdFilename)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    const QString folder = ExtractFilePath(ExpandFileName(zmdFilename));
    if (InsideFolder(file, folder))
        return file;
    const QString copy = folder + QFileInfo(file).fileName();
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink())
        return QFileInfo(copy).canonicalFilePath() == QFileInfo(file).canonicalFilePath() ? copy : QString();
    // The new bundle is about to be written into that folder.
    return QDir().mkpath(folder) && QFile::copy(file, copy) ? copy : QString();
}

TRootContainer& RootContainer()
{
    static std::unique_ptr<TRootContainer> container;
    if (!container)
        container = std::make_unique<TRootContainerImpl>();
    return *container;
}
