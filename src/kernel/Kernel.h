// The kernel: owner of what the user works on (the current model and its experiment context) and
// the one place where they are opened, saved and closed, always in the same order of steps, with
// the file names taken from the root container. It also loads and saves the preferences and the
// model history. The main window owns one kernel and calls it for every model command; windows
// only hold references to the kernel's objects.
//
// The current experiment is independent of the model: it is created from or loaded against the
// experiment context and survives closing the model until its own close. Next to the model the
// kernel keeps its access rights (privileges and password), read when a bundle opens, and, while
// the model is being customised, the customisation.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class TModel;
class TModelRights;
class TCustomModel;
class TExperiment;
class TExperimentContext;

class TKernel {
public:
    // Sets "." as the decimal separator of the whole program, makes the formula service follow the
    // sign-rule preference and loads the settings (LoadIni).
    // Throws EWorkspaceError with LoadIni's text when the settings cannot be used: the program
    // must not start, and the settings file is left as it is.
    TKernel();
    // Closes the model, the experiment and the context. Does not write the settings file: call SaveIni first.
    ~TKernel();
    TKernel(const TKernel&) = delete;
    TKernel& operator=(const TKernel&) = delete;

    TModel* Model() const { return FModel.get(); }
    // What the user may see and change in the model; none exactly when there is no model. A new
    // model grants every right; an opened bundle's rights come from its privileges file until the
    // model password is given.
    TModelRights* Rights() const { return FRights.get(); }
    // The customisation while the model is being customised, else none.
    TCustomModel* CustomModel() const { return FCustomModel.get(); }
    // True while the model has no file of its own: new, or its last load or save failed.
    bool ModelAsIfNew() const { return FModelAsIfNew; }
    // An imported model keeps the imported file's name unless it is treated as new.
    void setModelAsIfNew(bool value) { FModelAsIfNew = value; }
    TExperimentContext* ExpContext() const { return FExpContext.get(); }
    TExperiment* Experiment() const { return FExperiment.get(); }
    // True for a new experiment and after any failed load or save: it has no file of its own.
    bool ExpAsIfNew() const { return FExpAsIfNew; }
    // An imported experiment keeps the imported file's name unless it is treated as new.
    void setExpAsIfNew(bool value) { FExpAsIfNew = value; }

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

    // The customisation of the model: made afresh from the model and read from the bundle's
    // customisation file and the privileges file (a missing file leaves the defaults). Nothing
    // without a model. Returns the error text of reading, empty when none.
    [[nodiscard]] QString LoadCustomModel();
    // Writes the customisation file and the privileges file beside it. Returns the error text,
    // empty on success or when there is no customisation.
    [[nodiscard]] QString SaveCustomModel();
    void CloseCustomModel();
    // Reads the model's rights again from the bundle's privileges file (after customising, so the
    // new rights take effect at once) and verifies the empty password. An unreadable file leaves
    // no rights (only the password grants them) and its error text is returned.
    [[nodiscard]] QString ReloadRights();

private:
    void LoadModelFile(QString& errorMessage);
    void SaveModelFile(QString& errorMessage);
    void FreeModel();

    std::unique_ptr<TModel> FModel;
    std::unique_ptr<TModelRights> FRights;  // refers to FModel: freed before it
    std::unique_ptr<TCustomModel> FCustomModel;
    bool FModelAsIfNew = true;
    bool FExpAsIfNew = true;
    std::unique_ptr<TExperimentContext> FExpContext;
    std::unique_ptr<TExperiment> FExperiment;
};
