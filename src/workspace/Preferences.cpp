// The preferences and their settings file.
#include "Preferences.h"

#include "util/IniFile.h"
#include "util/Utilities.h"

#include <QFileInfo>

#include <limits>
#include <memory>
#include <variant>

namespace {

// LoadIni reads this section and key, and refuses a file whose version compares below "1.0".
const QString kVersionSection = QStringLiteral("ZeltoODE");
const QString kVersionKey = QStringLiteral("Version");

}  // namespace

// One setting with a key: where it is kept, which field it fills and what a missing or
// unusable value reads as. UsesTemplateDefault marks the two compiler folders, whose default is
// the installation's template folder.
struct TPreferencesImpl::TKey {
    QString Section;
    QString Key;
    // A pointer to a member of TPreferences. The alternative held here picks the ini read and
    // write used for the key. The matching type must be held in DefaultWhenReading, or std::get
    // throws bad_variant_access.
    std::variant<bool TPreferences::*, int TPreferences::*, QString TPreferences::*> Field;
    // For a QString key with UsesTemplateDefault, LoadIni ignores this value and uses its
    // dfltTemplate argument instead.
    std::variant<bool, int, QString> DefaultWhenReading;
    bool UsesTemplateDefault = false;
    // The values an integer setting may take; one outside them is refused and the default used.
    int Least = std::numeric_limits<int>::min();
    // The default range admits every int, so only keys given explicit bounds can be refused.
    int Most = std::numeric_limits<int>::max();
};

// This one table drives both LoadIni and SaveIni, so a key added here is both read and written. A
// field with no entry is neither loaded nor saved.
const std::vector<TPreferencesImpl::TKey>& TPreferencesImpl::Keys()
{
    // These names are built on every call, but only the first call uses them, when the static
    // vector is initialised.
    const QString general = QStringLiteral("PrefGeneral");
    const QString compiler = QStringLiteral("PrefCompiler");
    const QString tableGraph = QStringLiteral("PrefTableGraph");
    const QString rawData = QStringLiteral("PrefRawData");
    const QString screen = QStringLiteral("ScreenRestore");
    // Members not given keep their defaults: bool keys leave UsesTemplateDefault false and the
    // range unbounded, while CodeBlockSize sets Least 1 and Most 1000000. Only TemplateDirectory
    // passes true for UsesTemplateDefault; CompilerDirectory reads as DefaultCompilerDir() when
    // missing. The screen keys use -1 for a missing value, with no bounds.
    static const std::vector<TKey> keys{
        {general, QStringLiteral("ShowSpeedButtons"), &TPreferencesImpl::FSpeedButtons, true},
        {general, QStringLiteral("PromptSaveSimEnd"), &TPreferencesImpl::FGiveSaveMessage, true},
        {general, QStringLiteral("PromptSaveSimAbort"), &TPreferencesImpl::FAskSaveAbort, true},
        {general, QStringLiteral("DomainCheck"), &TPreferencesImpl::FDomainCheck, true},
        {compiler, QStringLiteral("CompilerType"), &TPreferencesImpl::FCompilerType, DefaultCompilerType, false, 0, 1},
        {compiler, QStringLiteral("CompilerDirectory"), &TPreferencesImpl::FCompilerDir, DefaultCompilerDir()},
        {compiler, QStringLiteral("TemplateDirectory"), &TPreferencesImpl::FTemplateDir, QString(), true},
        {compiler, QStringLiteral("CodeBlockSize"), &TPreferencesImpl::FCodeBlockSize, 100, false, 1, 1000000},
        {compiler, QStringLiteral("QuickCompile"), &TPreferencesImpl::FQuickCompile, false},
        {tableGraph, QStringLiteral("ShowRowUnits"), &TPreferencesImpl::FShowRowUnits, true},
        {tableGraph, QStringLiteral("ShowRowSources"), &TPreferencesImpl::FShowRowSources, 1, false, 0, 2},
        {tableGraph, QStringLiteral("FormatLowerBound"), &TPreferencesImpl::FFormatLowerBound, QStringLiteral("0.001")},
        {tableGraph, QStringLiteral("FormatUpperBound"), &TPreferencesImpl::FFormatUpperBound, QStringLiteral("10000.0")},
        {tableGraph, QStringLiteral("FormatDefault"), &TPreferencesImpl::FFormatDefault, QStringLiteral("0.######")},
        {tableGraph, QStringLiteral("FormatSmall"), &TPreferencesImpl::FFormatSmall, QStringLiteral("0.####E+0")},
        {tableGraph, QStringLiteral("FormatLarge"), &TPreferencesImpl::FFormatLarge, QStringLiteral("0.####E+0")},
        {rawData, QStringLiteral("InclRowNames"), &TPreferencesImpl::FInclRowNames, true},
        {rawData, QStringLiteral("InclRowUnits"), &TPreferencesImpl::FInclRowUnits, false},
        {rawData, QStringLiteral("InclRowSources"), &TPreferencesImpl::FInclRowSources, false},
        {rawData, QStringLiteral("ShowPathSources"), &TPreferencesImpl::FShowPathSources, true},
        {rawData, QStringLiteral("FormatScientific"), &TPreferencesImpl::FFormatScientific, true},
        // Beyond 17 significant digits a double has nothing more to tell.
        {rawData, QStringLiteral("FormatNumDigits"), &TPreferencesImpl::FFormatNumDigits, 15, false, 1, 17},
        {screen, QStringLiteral("LocationX"), &TPreferencesImpl::FPositionX, -1},
        {screen, QStringLiteral("LocationY"), &TPreferencesImpl::FPositionY, -1},
        {screen, QStringLiteral("SizeX"), &TPreferencesImpl::FSizeW, -1},
        {screen, QStringLiteral("SizeY"), &TPreferencesImpl::FSizeH, -1},
        {screen, QStringLiteral("WindowState"), &TPreferencesImpl::FWindowState, 0},
    };
    return keys;
}

QString TPreferencesImpl::LoadIni(const QString& iniFilename, const QString& dfltTemplate)
{
    TIniFile ini(iniFilename);
    static_cast<void>(ini.Load());  // a missing, unreadable or corrupt file reads as empty: every setting its default
    // A file without a version key reads as the current Version(), so a new or empty file passes
    // the check.
    const QString version = ini.ReadString(kVersionSection, kVersionKey, Version());
    // A plain character comparison, e.g. "0.9" is refused while "1.0" passes. Returning here
    // leaves every field as it was.
    if (version.compare(QStringLiteral("1.0"), Qt::CaseSensitive) < 0)
        return QStringLiteral("Internal error: wrong settings file version");

    // Set only after the version check, so a refused file changes nothing.
    FDefaultDir = dfltTemplate;
    // Cleared on each load, so the warnings name only this file's refused values.
    FRefusedSettings.clear();
    for (const TKey& key : Keys()) {
        if (auto* field = std::get_if<bool TPreferences::*>(&key.Field)) {
            this->*(*field) = ini.ReadBool(key.Section, key.Key, std::get<bool>(key.DefaultWhenReading));
        } else if (auto* field = std::get_if<int TPreferences::*>(&key.Field)) {
            const int deflt = std::get<int>(key.DefaultWhenReading);
            const int value = ini.ReadInteger(key.Section, key.Key, deflt);
            // Example: CodeBlockSize=0 lies below Least 1, so the field gets 100 and one warning
            // is recorded. A value inside the range is kept as read.
            this->*(*field) = value >= key.Least && value <= key.Most ? value : deflt;
            if (value < key.Least || value > key.Most)
                FRefusedSettings << QStringLiteral("Settings file %1: %2=%3 is outside %4 to %5; the default %6 is used")
                                        .arg(iniFilename, key.Key).arg(value).arg(key.Least).arg(key.Most).arg(deflt);
        } else {
            // The template folder passed in replaces the table's default for the key marked
            // UsesTemplateDefault.
            const QString deflt = key.UsesTemplateDefault ? dfltTemplate : std::get<QString>(key.DefaultWhenReading);
            this->*std::get<QString TPreferences::*>(key.Field) = ini.ReadString(key.Section, key.Key, deflt);
        }
    }
    // Shown after every key is read, one warning per refused value, through the handler set with
    // SetWarningHandler (by default the debug log).
    for (const QString& refused : FRefusedSettings) ShowWarning(refused);
    return QString();
}

QString TPreferencesImpl::SaveIni(const QString& iniFilename)
{
    TIniFile ini(iniFilename);
    // A file that exists but cannot be read is not written over: its content would be lost.
    if (ini.Load() == TIniFile::TLoadResult::Unreadable)
        return ini.ErrorString();
    // Writing the current version makes the next LoadIni accept the file.
    ini.WriteString(kVersionSection, kVersionKey, Version());
    for (const TKey& key : Keys()) {
        // Each field is written with the call matching its member type, so ReadBool, ReadInteger
        // and ReadString in LoadIni read back the same kinds.
        if (auto* field = std::get_if<bool TPreferences::*>(&key.Field))
            ini.WriteBool(key.Section, key.Key, this->*(*field));
        else if (auto* field = std::get_if<int TPreferences::*>(&key.Field))
            ini.WriteInteger(key.Section, key.Key, this->*(*field));
        else
            ini.WriteString(key.Section, key.Key, this->*std::get<QString TPreferences::*>(key.Field));
    }
    return ini.Save();
}

void TPreferencesImpl::SetGeneralPrefs(bool speedButtons, bool giveSaveMessage, bool askSaveAbort, bool domainCheck)
{
    // The setters only store values and check no range: SetRawDataPrefs with 20 digits is saved as
    // 20, then refused at the next load and read as 15.
    FSpeedButtons = speedButtons;
    FGiveSaveMessage = giveSaveMessage;
    FAskSaveAbort = askSaveAbort;
    FDomainCheck = domainCheck;
}

void TPreferencesImpl::SetCompilerTypeAndDirs(int compilerType, const QString& compilerDir, const QString& templateDir)
{
    // Stored as given; LoadIni's range for CompilerType is 0 to 1, so any other value is refused
    // when the file is read again.
    FCompilerType = compilerType;
    FCompilerDir = compilerDir;
    FTemplateDir = templateDir;
}

void TPreferencesImpl::SetQuickCompile(bool quickCompile)
{
    FQuickCompile = quickCompile;
}

void TPreferencesImpl::SetCompilerPrefs(bool cleanupFiles, bool sortFormulas, bool inclDebugCode,
                                        bool inclConditionCode)
{
    // None of these four fields has a key in the table, so they are not saved and last only until
    // the program ends.
    FCleanupFiles = cleanupFiles;
    FSortFormulas = sortFormulas;
    FInclDebugCode = inclDebugCode;
    FInclConditionCode = inclConditionCode;
}

void TPreferencesImpl::SetCompatCheck(bool checkCompat)
{
    // FCheckCompat has no key in the table either, so it is not written to the settings file.
    FCheckCompat = checkCompat;
}

void TPreferencesImpl::SetAskSaveAbort(bool askSaveAbort)
{
    FAskSaveAbort = askSaveAbort;
}

void TPreferencesImpl::SetTableGraphPrefs(bool showRowUnits, int showRowSources, const QString& formatLowerBound,
                                          const QString& formatUpperBound, const QString& formatDefault,
                                          const QString& formatSmall, const QString& formatLarge)
{
    FShowRowUnits = showRowUnits;
    FShowRowSources = showRowSources;
    FFormatLowerBound = formatLowerBound;
    FFormatUpperBound = formatUpperBound;
    FFormatDefault = formatDefault;
    FFormatSmall = formatSmall;
    FFormatLarge = formatLarge;
}

void TPreferencesImpl::SetRawDataPrefs(bool inclRowNames, bool inclRowUnits, bool inclRowSources,
                                       bool showPathSources, bool formatScientific, int formatNumDigits)
{
    FInclRowNames = inclRowNames;
    FInclRowUnits = inclRowUnits;
    FInclRowSources = inclRowSources;
    FShowPathSources = showPathSources;
    FFormatScientific = formatScientific;
    FFormatNumDigits = formatNumDigits;
}

void TPreferencesImpl::SetScreenRestore(int positionX, int positionY, int sizeW, int sizeH, int windowState)
{
    FPositionX = positionX;
    FPositionY = positionY;
    FSizeW = sizeW;
    FSizeH = sizeH;
    FWindowState = windowState;
}

void TPreferencesImpl::SetInstallDirectory(const QString& installDirectory)
{
    // Not a table key: the install directory is never read from or written to the settings file.
    FInstallDirectory = installDirectory;
}

TPreferences& Preferences()
{
    static std::unique_ptr<TPreferences> preferences;
    // Created on the first call; every caller afterwards gets this same object.
    if (!preferences)
        preferences = std::make_unique<TPreferencesImpl>();
    return *preferences;
}
