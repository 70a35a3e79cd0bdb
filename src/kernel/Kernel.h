// The kernel: owner of what the user works on (the current model and its experiment context) and
// the one place where they are opened, saved and closed, always in the same order of steps, with
// the file names taken from the root container. It also loads and saves the preferences and the
// model history. The main window owns one kernel and calls it for every model command; windows
// only hold references to the kernel's objects.
//
// The current experiment is independent of the model: it is created from or loaded against the
// experiment context and survives closing the model until its own close. Privileges and
// customised models are handled by layers that plug in here: until they do, a bundle opens with
// every component available and without a customisation.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class TModel;
class TExperiment;
class TExperimentContext;

class TKernel {
public:
    // Reads the privileges of a freshly loaded model from the bundle's privileges file and
    // verifies the empty password. Returns the error text, empty on success.
    using TPrivilegesLoader = std::function<QString(TModel& model, const QString& prvFilename)>;

    // Sets "." as the decimal separator of the whole program and loads the settings (LoadIni).
    // Throws EWorkspaceError with LoadIni's text when the settings cannot be used: the program
    // must not start, and the settings file is left as it is.
    TKernel();
    // Closes the model, the experiment and the context. Does not write the settings file: call SaveIni first.
    ~TKernel();
    TKernel(const TKernel&) = delete;
    TKernel& operator=(const TKernel&) = delete;

    TModel* Model() const { return FModel.get(); }
    // True while the model has no file of its own: new, or its last load or save failed.
    bool ModelAsIfNew() const { return FModelAsIfNew; }
    TExperimentContext* ExpContext() const { return FExpContext.get(); }
    TExperiment* Experiment() const { return FExperiment.get(); }
    // True for a new experiment and after any failed load or save: it has no file of its own.
    bool ExpAsIfNew() const { return FExpAsIfNew; }

    // The preferences and the model history from the settings file. Returns the error text of the
    // preferences (for example "Internal error: wrong settings file version"), empty on success;
    // a model history that cannot be restored only shows a warning.
    [[nodiscard]] QString LoadIni();
    // The preferences and the model history into the settings file. Returns the error text, empty
    // on success.
    [[nodiscard]] QString SaveIni();

    // Opens a bundle. On any error no model stays open.
    void LoadZMD(const QString& filename, QString& errorMessage);
    // Saves the model and the bundle under the root container's current names, then rewrites the
    // experiment context file (not for array models).
    void SaveZMD(QString& errorMessage);

    // A new, empty model (the current one is closed first).
    void CreateModel();
    // Closes the model and its context and forgets the bundle's names; nothing when no model.
    void CloseModel();

    // A fresh context from the model, or for a black box from the bundle's meta_exp file.
    void CreateExpContext(QString& errorMessage);
    // Overlays the bundle's custom_exp file, when there is one, on the context.
    void LoadCustomExpContext(QString& errorMessage);
    void SaveExpContext(QString& errorMessage);
    void CloseExpContext();

    // A new experiment from the context (made first when there is none); an open experiment is
    // reused. errorMessage is empty on success; without a context (no model, or a model with
    // arrays) or with a context that names components it does not hold, it says why and no
    // experiment stays open.
    void CreateExperiment(QString& errorMessage);
    // Opens an experiment file against the context. On an error no experiment stays open and the
    // file does not enter the experiment history.
    void LoadExperiment(const QString& Filename, QString& errorMessage);
    // Saves the experiment under the root container's expFilename and adds it to the history.
    void SaveExperiment(QString& errorMessage);
    void CloseExperiment();
    // True when the experiment holds results of a run.
    bool ExpDataAvailable() const;

    // The hook through which the access layer reads a bundle's privileges; none: every component
    // is available.
    void SetPrivilegesLoader(TPrivilegesLoader loader) { FPrivilegesLoader = std::move(loader); }

private:
    void LoadModelFile(QString& errorMessage);
    void SaveModelFile(QString& errorMessage);

    std::unique_ptr<TModel> FModel;
    bool FModelAsIfNew = true;
    bool FExpAsIfNew = true;
    std::unique_ptr<TExperimentContext> FExpContext;
    std::unique_ptr<TExperiment> FExperiment;
    TPrivilegesLoader FPrivilegesLoader;
};
