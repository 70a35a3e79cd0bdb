// The root container: the program's single source of where things are. It knows the
// installation's folders (manual, template, example models), the user's model and experiment
// folders, the settings file, the seven files of the open model bundle and the current
// experiment file, and two histories: recently opened bundles (kept in the settings file) and
// recently used experiments of the open bundle (kept in the bundle file). It reads and writes the
// bundle file (".zmd") and the model history and nothing else; opening the model and the
// experiment is the kernel's work. Folders are full paths ending with "/".
#pragma once

#include <QString>
#include <QStringList>

class TRootContainer {
public:
    virtual ~TRootContainer() = default;

    // The installation folder: the parent of the executable's folder plus "share/zelto/".
    const QString& ProgDir() const { return FProgDir; }
    const QString& HelpDir() const { return FHelpDir; }
    const QString& TemplateDir() const { return FTemplateDir; }
    const QString& ExamplesDir() const { return FExamplesDir; }
    // Folder for models: the folder of the bundle most recently named.
    const QString& UserDir() const { return FUserDir; }
    // Folder for experiments: follows UserDir, then the folder of the experiment file.
    const QString& ExpDir() const { return FExpDir; }
    // The settings file.
    const QString& IniFilename() const { return FIniFilename; }

    const QString& zmdFilename() const { return FzmdFilename; }
    const QString& mdlFilename() const { return FmdlFilename; }
    const QString& meta_expFilename() const { return Fmeta_expFilename; }
    const QString& custom_expFilename() const { return Fcustom_expFilename; }
    const QString& dllFilename() const { return FdllFilename; }
    const QString& cstFilename() const { return FcstFilename; }
    const QString& prvFilename() const { return FprvFilename; }
    const QString& ModelHelpFilename() const { return FModelHelpFilename; }
    const QString& expFilename() const { return FexpFilename; }

    // Recently opened bundles, most recent first, full paths.
    int ModelHistoryCount() const { return static_cast<int>(FModelHistory.size()); }
    QString ModelHistory(int index) const { return FModelHistory.value(index); }
    // Recently used experiments of the open bundle, most recent first, relative to UserDir.
    int ExpHistoryCount() const { return static_cast<int>(FExpHistory.size()); }
    QString ExpHistory(int index) const { return FExpHistory.value(index); }
    const QStringList& ExpHistoryList() const { return FExpHistory; }

    // Makes Name the bundle of the open model: the seven file names take their defaults next to
    // it and UserDir becomes its folder. A different name forgets the experiment history. An
    // empty name empties the bundle names but leaves the folders.
    virtual void SetZMDName(const QString& name) = 0;
    // Makes Name the current experiment file; a non-empty name makes its folder ExpDir.
    virtual void SetExpName(const QString& name) = 0;
    // A file name as written into bundle files: relative to UserDir when possible.
    virtual QString RelativePath(const QString& fileName) const = 0;
    // Adds a bundle to the front of the model history (in memory only).
    virtual void AddToModelHistory(const QString& name) = 0;
    // Adds an experiment to the front of the experiment history and rewrites the history in the
    // bundle file at once (a failure only shows a warning).
    virtual void AddToExpHistory(const QString& name) = 0;
    // Writes the model history into the settings file (a failure only shows a warning).
    virtual void SaveModelHistory() = 0;
    // Reads the model history from the settings file, keeping entries whose file exists, and
    // resets the workspace to it: UserDir becomes the folder of the most recent bundle and the
    // current directory. Returns the error text of changing the directory, empty on success.
    [[nodiscard]] virtual QString LoadModelHistory() = 0;
    // Fills the default names and writes the bundle file. Returns the error text, empty on success.
    [[nodiscard]] virtual QString SaveZMD() = 0;
    // Reads the bundle file into the seven names and the experiment history. Returns the error
    // text, empty on success; the names stay as far as they were read.
    [[nodiscard]] virtual QString LoadZMD() = 0;
    // Writes a bundle file for the given names; expHistory may be null for none. Returns the
    // error text, empty on success.
    struct TBundleNames {
        QString mdl, meta_exp, custom_exp, dll, cst, prv, ModelHelp;
    };
    [[nodiscard]] virtual QString WriteZMD(const QString& zmdFilename, const TBundleNames& names,
                             const QStringList* expHistory) = 0;

protected:
    QString FProgDir, FHelpDir, FTemplateDir, FExamplesDir;
    QString FUserDir, FExpDir, FIniFilename;
    QString FzmdFilename, FmdlFilename, Fmeta_expFilename, Fcustom_expFilename, FdllFilename, FcstFilename,
        FprvFilename, FModelHelpFilename, FexpFilename;
    QStringList FModelHistory, FExpHistory;
};

class TRootContainerImpl : public TRootContainer {
public:
    // Where the container looks: the executable, the user's documents folder and the user's
    // configuration folder. FromPlatform() asks the system.
    struct TLocations {
        QString ExecutablePath;
        QString DocumentsDir;
        QString ConfigDir;
        static TLocations FromPlatform();
    };

    // Throws EWorkspaceError "Cannot convert network share" for a documents folder that cannot
    // be used.
    TRootContainerImpl();
    explicit TRootContainerImpl(const TLocations& locations);

    void SetZMDName(const QString& name) override;
    void SetExpName(const QString& name) override;
    QString RelativePath(const QString& fileName) const override;
    void AddToModelHistory(const QString& name) override;
    void AddToExpHistory(const QString& name) override;
    void SaveModelHistory() override;
    [[nodiscard]] QString LoadModelHistory() override;
    [[nodiscard]] QString SaveZMD() override;
    [[nodiscard]] QString LoadZMD() override;
    [[nodiscard]] QString WriteZMD(const QString& zmdFilename, const TBundleNames& names, const QStringList* expHistory) override;

    // The names of the seven files, in the order in which they are always processed.
    static const QStringList& BundleKeys();
    // The default of a bundle file's key: the bundle path with the key's extension.
    static QString DefaultName(const QString& zmdFilename, const QString& key);

private:
    QString* BundleName(int index);
    void ClearBundleNames();
    void FillDefaults();
    // A name relative to UserDir (as the experiment history keeps them) made absolute.
    QString InUserDir(const QString& name) const;
};

// A file that a new bundle (an expansion, a copy) takes over from the open one: the file itself
// when it lies in the new bundle's folder, else a copy made there under its own name, since a
// bundle names only files in its own folder. Empty when there is no such file, or when another file
// of that name is in the way or the copy fails (the new bundle then goes without it).
QString FileInBundleFolder(const QString& file, const QString& zmdFilename);

// The one root container of the program, created on first use (which may throw EWorkspaceError).
TRootContainer& RootContainer();
