// The main window: the program's entry and the one place where user commands are sequenced. It
// owns the kernel, hosts every other window as a child in a multiple-document area, decides which
// commands are available, and runs the flows that tie the steps together (save before compile,
// check before compile, ask before closing a changed model). It holds no model logic: each step
// calls the kernel or opens the window that does the work.
#pragma once

#include <QMainWindow>
#include <QMessageBox>

#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QLabel;
class QToolBar;
class TDesktopExpansionSave;
class TKernel;
class TfrmCheckSyntax;
class TfrmDefineExp;
class TfrmDefineMod;
class TfrmOutputView;
class TfrmSimulation;
class QToolBar;

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // Child windows are found by their tag; at most one exists per tag.
    enum TChildTag { tagModelDefinition = 100, tagCheck = 101 };
    static constexpr int kHistoryEntries = 9;

    // The commands of the menus, for enabling by state and for tests.
    struct TActions {
        QAction* NewModel = nullptr;
        QAction* OpenModel = nullptr;
        QAction* SaveModel = nullptr;
        QAction* SaveModelAs = nullptr;
        QAction* CloseModel = nullptr;
        QAction* Exit = nullptr;
        QAction* Undo = nullptr;
        QAction* Redo = nullptr;
        QAction* CheckModel = nullptr;
        QAction* CompileModel = nullptr;
        QAction* Help = nullptr;
        QAction* ModelHelp = nullptr;
        QAction* HistMod[kHistoryEntries] = {};
        QAction* Password = nullptr;
        QAction* Customize = nullptr;
        QAction* ImportModel = nullptr;
        QAction* ExportModel = nullptr;
        QAction* ModelListing = nullptr;
        QAction* ModelSearch = nullptr;
        QAction* ModelPrint = nullptr;
        QAction* ExpListing = nullptr;
        QAction* ExpPrint = nullptr;
        QAction* ExpInputSearch = nullptr;
        QAction* ExpOutputSearch = nullptr;
        QAction* ImportExperiment = nullptr;
        QAction* ExportExperiment = nullptr;
        QAction* Preferences = nullptr;
        QAction* CopyExamples = nullptr;
        QAction* EditData = nullptr;
        QAction* StartScreen = nullptr;
    };

    // Asks a question with the given buttons and returns the one chosen; replaceable for tests.
    using TQuestion = std::function<QMessageBox::StandardButton(const QString& text, QMessageBox::StandardButtons)>;
    // Asks for a file name to open (save false) or to save under; empty when cancelled.
    using TFileChooser = std::function<QString(bool save, const QString& suggestion)>;

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    TKernel& Kern() const { return *FKern; }
    QMdiArea* MdiArea() const { return FMdiArea; }
    const TActions& Actions() const { return FActions; }
    void SetQuestion(TQuestion question) { FQuestion = std::move(question); }
    void SetFileChooser(TFileChooser chooser) { FFileChooser = std::move(chooser); }
    // How the check window saves an expanded model (its save dialog can be replaced for tests).
    TDesktopExpansionSave& ExpansionSave() const { return *FExpansionSave; }

    // The command line without the program name: a bundle to open, and "--customize" as the last
    // argument. True when a bundle was opened.
    bool ProcessCommandLine(QStringList arguments);
    bool Customizable() const { return FCustomizable; }

    // The child window with the tag, or none.
    QMdiSubWindow* FindChild(int tag) const;
    TfrmDefineMod* ModelWindow() const;
    TfrmCheckSyntax* CheckWindow() const;

    // Title, command availability and history menu by the current state.
    void UpdateCommands();
    // The start of the program: the command line, and the start dialog when it opened no bundle.
    // False when the user chose to leave the program.
    bool StartUp(const QStringList& arguments);
    QToolBar* SpeedButtons() const { return FSpeedButtons; }

public slots:
    // The flows; each returns whether it succeeded.
    bool NewModel();
    bool OpenModel(const QString& fileName = QString());
    bool SaveModel();
    bool SaveModelAs();
    bool CloseModel();
    bool CheckModel();
    bool CompileModel();
    // The model's access commands (MainWindowAccess.cpp).
    bool Password();
    bool Customize();
    bool ImportModel();
    bool ExportModel();
    bool ImportExperiment();
    bool ExportExperiment();
    // The shell's commands (MainWindowShell.cpp).
    bool EditPreferences();
    void CopyExamples();
    void EditData();
    // The start dialog; false when the user chose to leave the program.
    bool ShowStart();

    // ---- Experiments, runs, graphs and tables (MainWindowExperiment.cpp) ----
public:
    // Tags of the experiment's child windows; graphs and tables may be many.
    enum TExpChildTag { tagExpDefinition = 1, tagGraph = 2, tagTable = 3, tagSimulation = 4 };
    struct TExpActions {
        QAction* NewExperiment = nullptr;
        QAction* OpenExperiment = nullptr;
        QAction* SaveExperiment = nullptr;
        QAction* SaveExperimentAs = nullptr;
        QAction* CloseExperiment = nullptr;
        QAction* DefineExperiment = nullptr;
        QAction* HistExp[kHistoryEntries] = {};
        QAction* Run = nullptr;
        QAction* Audit = nullptr;
        QAction* AddGraph = nullptr;
        QAction* AddTable = nullptr;
        QAction* DefineOutput = nullptr;
        QAction* CompareExperiment = nullptr;
        QAction* CompareData = nullptr;
        QAction* SaveOutput = nullptr;
        QAction* PrintOutput = nullptr;
        QAction* ExportRawData = nullptr;
    };
    const TExpActions& ExpActions() const { return FExpActions; }
    // Asks for an experiment file to open (save false) or to save under; empty when cancelled.
    void SetExpFileChooser(TFileChooser chooser) { FExpFileChooser = std::move(chooser); }
    TfrmDefineExp* ExperimentWindow() const;
    TfrmSimulation* SimulationWindow() const;
    QList<TfrmOutputView*> OutputWindows() const;
    // The active graph or table window, or none.
    TfrmOutputView* ActiveOutputWindow() const;

public slots:
    bool NewExperiment();
    bool OpenExperiment(const QString& fileName = QString());
    bool SaveExperiment();
    bool SaveExperimentAs();
    bool CloseExperiment();
    bool RunSimulation();
    // Runs the experiment as set and finer, and tells whether its outputs depend on the integration
    // settings (MainWindowAudit.cpp).
    bool AuditAccuracy();
    bool AddGraph();
    bool AddTable();

private:
    QMenu* CreateExperimentMenu();
    void CreateSimulationMenu();
    void UpdateExperimentCommands();
    // A child window's request (command codes 21 to 72).
    void ExperimentCommand(int code);
    // Tells the experiment's windows: 21 commit edits, 32 freeze, 41 re-read.
    void Broadcast(int code);
    bool EnsureCompiled();
    bool ValidateExperiment(const QString& question);
    void OpenExperimentWindow();
    bool AddOutputWindow(bool graph);
    void CloseExperimentWindows();
    // Opens the experiment file again after a compile, on the new library.
    void ReopenExperiment(const QString& fileName);

    TExpActions FExpActions;
    TFileChooser FExpFileChooser;
    QToolBar* FExpToolBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    // Listings and searches of the model and the experiment (MainWindowReports.cpp).
    void CreateReportCommands(QMenu* modelMenu, QMenu* experimentMenu);
    void UpdateReportCommands();
    void ShowListing(bool ofExperiment);
    // The print dialog over the model's or the experiment's listing.
    void PrintModel();
    void PrintExperiment();
    void ShowSearch(int mode);
    void ShowInDefinitionWindow(const QString& section, const QString& name);
    void CreateAccessCommands(QMenu* fileMenu, QMenu* modelMenu);
    void CreateExperimentExchangeCommands(QMenu* experimentMenu);
    // Tools menu, the further window commands, help by the active window, speed buttons, status bar.
    void CreateShellCommands(QMenu* windowMenu, QMenu* helpMenu);
    void UpdateShellCommands();
    void ShowSpeedButtons(bool show);
    void ShowHelpOfActiveWindow();
    void UpdateAccessCommands();
    // The model's views show the model again (after its rights changed).
    void RefreshModelViews();
    void RestoreGeometry();
    void SaveGeometry();
    void ShowError(const QString& message);
    QMdiSubWindow* AddChild(QWidget* window, int tag);
    void OpenModelWindow();
    void CloseModelWindows();
    bool ModelIsEditable() const;
    bool ModelHasUnsavedChanges() const;

    std::unique_ptr<TKernel> FKern;
    QMdiArea* FMdiArea;
    TActions FActions;
    TQuestion FQuestion;
    TFileChooser FFileChooser;
    std::unique_ptr<TDesktopExpansionSave> FExpansionSave;
    bool FCustomizable = false;
    QToolBar* FSpeedButtons = nullptr;
    QLabel* FStatusText = nullptr;
};
