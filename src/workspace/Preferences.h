// The preferences: the user's settings, kept in the settings file that the root container names.
// The kernel reads them at start and writes them at the end; the preferences dialog, the
// stop-run dialog, the main window (its geometry) and the installing of a customised model
// change them through the setters below. Settings without a key in the file live only while the
// program runs.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TPreferences {
public:
    virtual ~TPreferences() = default;

    // The version written into the settings file; files older than "1.0" are refused.
    static QString Version() { return QStringLiteral("1.3.4"); }
    // The compiler of the shipped template (C++ through the C-syntax emitter) and its main folder;
    // the compiler is found in its "bin/" folder.
    static constexpr int DefaultCompilerType = 1;
    static QString DefaultCompilerDir() { return QStringLiteral("/usr/"); }

    bool SpeedButtons() const { return FSpeedButtons; }
    bool GiveSaveMessage() const { return FGiveSaveMessage; }
    bool AskSaveAbort() const { return FAskSaveAbort; }
    bool DomainCheck() const { return FDomainCheck; }
    bool UnloadDLLSaveMode() const { return FUnloadDLLSaveMode; }
    const QString& InstallDirectory() const { return FInstallDirectory; }
    // 0 Delphi syntax, 1 C syntax.
    int CompilerType() const { return FCompilerType; }
    // The default template folder, for "Restore default template".
    const QString& DefaultDir() const { return FDefaultDir; }
    const QString& CompilerDir() const { return FCompilerDir; }
    const QString& TemplateDir() const { return FTemplateDir; }
    bool CleanupFiles() const { return FCleanupFiles; }
    bool SortFormulas() const { return FSortFormulas; }
    bool CheckCompat() const { return FCheckCompat; }
    bool InclDebugCode() const { return FInclDebugCode; }
    bool InclConditionCode() const { return FInclConditionCode; }
    int CodeBlockSize() const { return FCodeBlockSize; }
    // Models compile at the template's lower optimisation level: much faster for large models,
    // somewhat slower runs.
    bool QuickCompile() const { return FQuickCompile; }
    bool ShowRowUnits() const { return FShowRowUnits; }
    // 0 never, 1 only when comparing, 2 always.
    int ShowRowSources() const { return FShowRowSources; }
    const QString& FormatLowerBound() const { return FFormatLowerBound; }
    const QString& FormatUpperBound() const { return FFormatUpperBound; }
    const QString& FormatDefault() const { return FFormatDefault; }
    const QString& FormatSmall() const { return FFormatSmall; }
    const QString& FormatLarge() const { return FFormatLarge; }
    bool InclRowNames() const { return FInclRowNames; }
    bool InclRowUnits() const { return FInclRowUnits; }
    bool InclRowSources() const { return FInclRowSources; }
    bool ShowPathSources() const { return FShowPathSources; }
    bool FormatScientific() const { return FFormatScientific; }
    int FormatNumDigits() const { return FFormatNumDigits; }
    int PositionX() const { return FPositionX; }
    int PositionY() const { return FPositionY; }
    int SizeW() const { return FSizeW; }
    int SizeH() const { return FSizeH; }
    int WindowState() const { return FWindowState; }

    // Reads the settings file; dfltTemplate is the default of both compiler folders' keys and
    // becomes DefaultDir. A missing, unreadable or corrupt file gives the defaults and is left as
    // it is. Returns "Internal error: wrong settings file version" for a file older than "1.0"
    // (nothing is read then), else empty.
    [[nodiscard]] virtual QString LoadIni(const QString& iniFilename, const QString& dfltTemplate) = 0;
    // The settings the last LoadIni refused because their values lie outside what makes sense
    // (each a sentence naming the key, the value and the default used instead); each was also
    // shown as a warning.
    const QStringList& RefusedSettings() const { return FRefusedSettings; }
    // Writes every setting that has a key, keeping the rest of the file. Returns the error text,
    // empty on success (the program goes on either way).
    [[nodiscard]] virtual QString SaveIni(const QString& iniFilename) = 0;
    virtual void SetGeneralPrefs(bool speedButtons, bool giveSaveMessage, bool askSaveAbort, bool domainCheck) = 0;
    virtual void SetCompilerTypeAndDirs(int compilerType, const QString& compilerDir, const QString& templateDir) = 0;
    virtual void SetCompilerPrefs(bool cleanupFiles, bool sortFormulas, bool inclDebugCode, bool inclConditionCode) = 0;
    virtual void SetCompatCheck(bool checkCompat) = 0;
    virtual void SetQuickCompile(bool quickCompile) = 0;
    virtual void SetAskSaveAbort(bool askSaveAbort) = 0;
    virtual void SetTableGraphPrefs(bool showRowUnits, int showRowSources, const QString& formatLowerBound,
                                    const QString& formatUpperBound, const QString& formatDefault,
                                    const QString& formatSmall, const QString& formatLarge) = 0;
    virtual void SetRawDataPrefs(bool inclRowNames, bool inclRowUnits, bool inclRowSources, bool showPathSources,
                                 bool formatScientific, int formatNumDigits) = 0;
    virtual void SetScreenRestore(int positionX, int positionY, int sizeW, int sizeH, int windowState) = 0;
    virtual void SetInstallDirectory(const QString& installDirectory) = 0;

protected:
    QStringList FRefusedSettings;
    bool FSpeedButtons = true;
    bool FGiveSaveMessage = true;
    bool FAskSaveAbort = true;
    bool FDomainCheck = false;
    bool FUnloadDLLSaveMode = true;
    QString FInstallDirectory;
    int FCompilerType = DefaultCompilerType;
    QString FDefaultDir;
    QString FCompilerDir;
    QString FTemplateDir;
    bool FCleanupFiles = true;
    bool FSortFormulas = true;
    bool FCheckCompat = false;
    bool FInclDebugCode = false;
    bool FInclConditionCode = false;
    int FCodeBlockSize = 100;
    bool FQuickCompile = false;
    bool FShowRowUnits = true;
    int FShowRowSources = 1;
    QString FFormatLowerBound = QStringLiteral("0.001");
    QString FFormatUpperBound = QStringLiteral("10000.0");
    QString FFormatDefault = QStringLiteral("0.######");
    QString FFormatSmall = QStringLiteral("0.####E+0");
    QString FFormatLarge = QStringLiteral("0.####E+0");
    bool FInclRowNames = true;
    bool FInclRowUnits = false;
    bool FInclRowSources = false;
    bool FShowPathSources = true;
    bool FFormatScientific = true;
    int FFormatNumDigits = 15;
    int FPositionX = -1;
    int FPositionY = -1;
    int FSizeW = 640;
    int FSizeH = 480;
    int FWindowState = 0;
};

class TPreferencesImpl : public TPreferences {
public:
    [[nodiscard]] QString LoadIni(const QString& iniFilename, const QString& dfltTemplate) override;
    [[nodiscard]] QString SaveIni(const QString& iniFilename) override;
    void SetGeneralPrefs(bool speedButtons, bool giveSaveMessage, bool askSaveAbort, bool domainCheck) override;
    void SetCompilerTypeAndDirs(int compilerType, const QString& compilerDir, const QString& templateDir) override;
    void SetCompilerPrefs(bool cleanupFiles, bool sortFormulas, bool inclDebugCode, bool inclConditionCode) override;
    void SetQuickCompile(bool quickCompile) override;
    void SetCompatCheck(bool checkCompat) override;
    void SetAskSaveAbort(bool askSaveAbort) override;
    void SetTableGraphPrefs(bool showRowUnits, int showRowSources, const QString& formatLowerBound,
                            const QString& formatUpperBound, const QString& formatDefault, const QString& formatSmall,
                            const QString& formatLarge) override;
    void SetRawDataPrefs(bool inclRowNames, bool inclRowUnits, bool inclRowSources, bool showPathSources,
                         bool formatScientific, int formatNumDigits) override;
    void SetScreenRestore(int positionX, int positionY, int sizeW, int sizeH, int windowState) override;
    void SetInstallDirectory(const QString& installDirectory) override;

private:
    struct TKey;
    // The settings that have a key in the file, in the order of reading and writing.
    static const std::vector<TKey>& Keys();
};

// The one preferences object of the program, created on first use with the values at creation.
TPreferences& Preferences();
