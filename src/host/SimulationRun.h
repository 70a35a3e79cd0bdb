// The run control of a simulation window without the window: applying the experiment's run
// settings, starting, the output steps of one timer event, pause, resume, stop, storing each
// output row in the experiment's data and the questions when a run ends. The window supplies a
// TSimulationFeedback that shows messages, asks questions, draws rows and runs the timer; this
// class never touches widgets or the event loop.
#pragma once

#include "host/Simulator.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TExperiment;

// The user's preferences a run consults.
struct TSimulationPrefs {
  bool DomainCheck = false;
  bool UnloadDLLSaveMode = true;
  bool GiveSaveMessage = true;
  bool AskSaveAbort = true;
  // The most bytes the stored rows of one run may fill; 0: half the memory at hand when it starts.
  qint64 MaxStoredBytes = 0;
  // How the user makes a run store less, for the message of a run whose rows would not fit.
  QString FewerRowsHint = QStringLiteral("a longer output interval, more integration steps per output or fewer stored outputs");
};

class TSimulationFeedback {
 public:
  enum class TStepAnswer { Abort, Retry, Ignore };
  enum class TStopAnswer { AbortRun, Cancel };
  virtual ~TSimulationFeedback() = default;
  virtual void ShowError(const QString& message) = 0;
  virtual void ShowWarning(const QString& message) = 0;
  // A question with Yes and No; true for Yes.
  [[nodiscard]] virtual bool Confirm(const QString& question) = 0;
  // The step-size warning with Abort, Retry and Ignore.
  virtual TStepAnswer AskStepSize(const QString& question) = 0;
  // The stop dialog with the run's times; it handles its own save question.
  virtual TStopAnswer AskStop(const QString& startTime, const QString& currentTime, const QString& endTime) = 0;
  // A command to the main window: 21 commit edits, 41 re-read, 61 save the experiment.
  virtual void SendCommand(int code) = 0;
  // A run was set up (settings applied, shown outputs chosen) and its first row comes next.
  virtual void RunStarting() {}
  // The run state changed: buttons, and the timer runs exactly when TimerWanted() is true.
  virtual void StateChanged() = 0;
  // A row was stored: values of the shown outputs at that time, and the progress.
  virtual void RowStored(double time, const std::vector<double>& shownValues) = 0;
  virtual void Progress(int percent, const QString& currentTimeText) = 0;
};

class TSimulationRun {
 public:
  enum : int { kIdle = -100, kRunning = 0, kPaused = 1 };
  // Window commands.
  enum : int { kCmdCommitEdits = 21, kCmdReread = 41, kCmdSave = 61 };

  TSimulationRun(TExperiment& experiment, TSimulationFeedback& feedback, TSimulationPrefs prefs);
  ~TSimulationRun();

  // Loads the library and checks that it belongs to the experiment's model. Returns false when the
  // window must close (not loaded, or the checksum message was shown).
  [[nodiscard]] bool Init(const QString& dllFilename);

  // Start while idle; Stop while running or paused (the stop dialog decides).
  void StartStop();
  // Pause while running, resume while paused.
  void PauseResume();
  // One timer event: up to AutoInterval output steps while the run goes on.
  void TimerEvent();
  // Closing the window: runs the stop dialog when not idle; true when the window may close.
  [[nodiscard]] bool CloseQuery();

  // Reads the run settings into the simulator; warns about each text that is not a number.
  void ApplySettings();

  int FormState() const { return FFormState; }
  int SimState() const { return FSimState; }
  bool TimerWanted() const { return FFormState == kRunning && FSimState == TSimulator::kRunning; }
  TSimulator* Simulator() const { return FSimulator.get(); }
  const QStringList& ShownVariables() const { return FShownVariables; }
  int AutoInterval() const { return FAutoInterval; }
  // Speed options: the texts are taken as integers and clamped; returns the text to show.
  [[nodiscard]] QString SetAutoIntervalText(const QString& text);
  int TimerInterval() const { return FTimerInterval; }
  [[nodiscard]] QString SetTimerIntervalText(const QString& text);
  // Times as shown in the window: fixed point without decimals.
  static QString TimeText(double time);

 private:
  void OutputStep();
  void ProcessOutputMoment();
  void StoreOutputRow();
  // Where the stored row's values come from and which columns the live graph shows: found once
  // per run, so storing a row looks nothing up by name.
  void PrepareRowStorage();
  void ReportProgress();
  // The refusal of a run whose rows cannot fit in FStorageLimit, or that would store nothing;
  // empty when it can run.
  [[nodiscard]] QString StorageProblem() const;
  [[nodiscard]] QString NothingToRunText() const;
  void RunEnded();
  void Stop();
  void Pause();
  void Resume();
  double SettingValue(const QString& text, const QString& label, const QString& deflt);

  TExperiment& FExperiment;
  TSimulationFeedback& FFeedback;
  TSimulationPrefs FPrefs;
  std::unique_ptr<TSimulator> FSimulator;
  QStringList FShownVariables;
  std::vector<double> FRow;
  std::vector<int> FRowSources;
  std::vector<int> FShownColumns;
  std::vector<double> FShownValues;
  int FTimeColumn = -1;
  int FFormState = kIdle;
  int FSimState = TSimulator::kCreated;
  int FTimerInterval = 0;
  int FAutoInterval = 1;
  bool FIgnoringStepsizeWarnings = false;
  qint64 FStorageLimit = 0;  // bytes the stored rows may fill in this run
};
