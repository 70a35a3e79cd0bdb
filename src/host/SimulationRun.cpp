// Run control of a simulation window: settings, start, output steps, pause, resume and stop.
#include "host/SimulationRun.h"

#include "experiment/Experiment.h"
#include "util/Utilities.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace {
const QString kChecksumMessage =
    QStringLiteral("Checksum of DLL does not match model checksum\r\nPlease recompile the model first");
const QString kStepSizeQuestion = QStringLiteral(
    "Smaller step size required for error control\r\nAbort to stop\r\nRetry for continuing once\r\nIgnore to go on");
const QString kFinishedQuestion =
    QStringLiteral("Simulation has finished, save experiment definition and simulation data?");
const QString kStoppedQuestion =
    QStringLiteral("Simulation stopped, save experiment definition and simulation data?");

// The memory the system could give this process now (MemAvailable), or -1 when it does not say.
qint64 MemoryAtHand() {
  // Only a system with /proc/meminfo gives a figure. Elsewhere this returns -1, and StartStop then
  // sets no storage limit.
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : meminfo.readAll().split('\n')) {
    if (!line.startsWith("MemAvailable:")) continue;
    bool ok = false;
    // For "MemAvailable:   8000000 kB", the part after the 13-character label is trimmed, and its
    // first token 8000000 becomes 8192000000 bytes.
    const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
    return ok ? kilobytes * 1024 : -1;
  }
  return -1;
}

QString SizeText(double bytes) {
  // Gives three significant digits in the largest unit reached: 1234567 gives "1.23 MB", and 500
  // gives "0.5 kB".
  if (bytes >= 1e9) return QStringLiteral("%1 GB").arg(bytes / 1e9, 0, 'g', 3);
  if (bytes >= 1e6) return QStringLiteral("%1 MB").arg(bytes / 1e6, 0, 'g', 3);
  return QStringLiteral("%1 kB").arg(bytes / 1e3, 0, 'g', 3);
}

// The integer a speed option text gives, else the old value, within the bounds.
int ClampedInteger(const QString& text, int old, int low, int high) {
  // Text that is not an integer keeps the old value, which is still clamped.
  // ClampedInteger("5000", 1, 1, 1000) gives 1000, and "abc" gives 1.
  const int value = IsValidInteger(text) ? ToIntegerDef(text, old) : old;
  return std::clamp(value, low, high);
}
}  // namespace

TSimulationRun::TSimulationRun(TExperiment& experiment, TSimulationFeedback& feedback, TSimulationPrefs prefs)
    : FExperiment(experiment), FFeedback(feedback), FPrefs(prefs) {}

TSimulationRun::~TSimulationRun() = default;

bool TSimulationRun::Init(const QString& dllFilename) {
  // The simulator sends its own failures, including model error reports, to the feedback's
  // ShowError.
  FSimulator = std::make_unique<TSimulator>(dllFilename, FExperiment.ModelChecksum, FExperiment.VariableNames,
                                            FPrefs.UnloadDLLSaveMode,
                                            [this](const QString& text) { FFeedback.ShowError(text); });
  if (!FSimulator->Ready()) return false;  // the wrapper has shown why
  if (!FSimulator->ChecksumOK()) {
    FFeedback.ShowError(kChecksumMessage);
    return false;
  }
  // Settings are applied at load, so their warnings show then. StartStop applies them again before
  // each run.
  ApplySettings();
  FShownVariables.clear();
  FExperiment.FillSimulationVarNames(FShownVariables);
  return true;
}

double TSimulationRun::SettingValue(const QString& text, const QString& label, const QString& deflt) {
  // A bad text gives a warning and the default. "abc" as start time shows "Start time not entered
  // correctly, set to 0" and returns 0.
  if (IsValidFloat(text)) return ToFloat(text);
  FFeedback.ShowWarning(label + QStringLiteral(" not entered correctly, set to ") + deflt);
  return ToFloat(deflt);
}

void TSimulationRun::ApplySettings() {
  const TExperiment& e = FExperiment;
  const double start = SettingValue(e.MStartTime, QStringLiteral("Start time"), QStringLiteral("0"));
  // A time setting of 1 reads the end time directly. Any other value adds the duration to the
  // start, so start 5 and duration 10 give end 15.
  const double end = e.MTimeSetting == 1
                         ? SettingValue(e.MEndTime, QStringLiteral("End time"), QStringLiteral("10"))
                         : start + SettingValue(e.MDuration, QStringLiteral("Duration"), QStringLiteral("10"));
  // These error and initial-kind defaults reach the simulator only on the single-step branch,
  // where no error control settings are read.
  double minStep, maxStep, relErr = 1E-3, absErr = 1E-10, iniStep;
  int iniKind = 3;
  // With type 2, five values are read for an error-controlled step. Otherwise one step text serves
  // as minimum, maximum and initial step.
  if (e.MTypeOfTimeStep == 2) {
    minStep = SettingValue(e.MMinTimeStep, QStringLiteral("Minimum integration step"), QStringLiteral("0.001"));
    maxStep = SettingValue(e.MMaxTimeStep, QStringLiteral("Maximum integration step"), QStringLiteral("1"));
    relErr = SettingValue(e.MMaxErrRel, QStringLiteral("Maximum relative error"), QStringLiteral("1E-3"));
    absErr = SettingValue(e.MMaxErrAbs, QStringLiteral("Maximum absolute error"), QStringLiteral("1E-10"));
    iniStep = SettingValue(e.MIniTimeStep, QStringLiteral("Initial integration step"), QStringLiteral("1"));
    iniKind = e.MIniStepType;
  } else {
    minStep = maxStep = iniStep =
        SettingValue(e.MMaxTimeStep, QStringLiteral("Integration step"), QStringLiteral("1"));
  }
  // Output steps that are not an integer go through SettingValue: "2.5" becomes 2, and "abc" warns
  // and becomes 1.
  const double outInterval = SettingValue(e.OutputInterval, QStringLiteral("Output interval"), QStringLiteral("1"));
  // nearbyint rounds ties to even in the default rounding mode.
  const int outSteps =
      IsValidInteger(e.OutputSteps)
          ? ToIntegerDef(e.OutputSteps, 1)
          : int(std::nearbyint(SettingValue(e.OutputSteps, QStringLiteral("Output steps"), QStringLiteral("1"))));
  // Only the method's name is passed on; the simulator turns it into a driver number.
  FSimulator->SetIntegrationMethod(e.MMethod, maxStep, minStep, relErr, absErr, iniKind, iniStep);
  FSimulator->SetTimeControl(start, end, e.OutputControlNr, outInterval, outSteps);
}

void TSimulationRun::StartStop() {
  if (FFormState != kIdle) {
    Stop();
    return;
  }
  // If Init failed there is no simulator, so the button does nothing.
  if (!FSimulator || !FSimulator->Ready()) return;
  // The window commits pending edits before the values are checked.
  FFeedback.SendCommand(kCmdCommitEdits);
  const QString problem = FExperiment.CheckExperimentValues(FPrefs.DomainCheck);
  if (!problem.isEmpty()) {
    FFeedback.ShowError(problem);
    return;
  }
  // Resets per-run state, so an Ignore answered in an earlier run does not silence this run's
  // step-size questions.
  FSimState = TSimulator::kCreated;
  FIgnoringStepsizeWarnings = false;
  ApplySettings();
  FShownVariables.clear();
  FExperiment.FillSimulationVarNames(FShownVariables);
  FExperiment.RestartExperimentData();
  // A zero preference means half of MemAvailable. For example, 8000000 kB gives a limit of
  // 4096000000 bytes. Without a figure there is no limit.
  if (FPrefs.MaxStoredBytes > 0) {
    FStorageLimit = FPrefs.MaxStoredBytes;
  } else {
    const qint64 atHand = MemoryAtHand();
    FStorageLimit = atHand > 0 ? atHand / 2 : std::numeric_limits<qint64>::max();  // room for the copy a growth makes
  }
  // The run is refused before anything is stored. The form state is still idle, so StateChanged
  // only refreshes the buttons.
  if (const QString problem = StorageProblem(); !problem.isEmpty()) {
    FFeedback.ShowError(problem);
    FFeedback.StateChanged();
    return;
  }
  // Must follow ApplySettings and FillSimulationVarNames, because it uses the shown variables and
  // the row count those settings give.
  PrepareRowStorage();
  FFeedback.RunStarting();
  const QString error =
      FSimulator->StartSimulation(FExperiment.ExpStateVars, FExperiment.ExpParameters, FExperiment.ExpTabulars);
  if (!error.isEmpty()) FFeedback.ShowError(error);
  FSimState = FSimulator->SimulationStatus();
  // StartSimulation reports kFinished when half the minimum step plus the start reaches the end.
  // Start 0, end 10 and minimum step 20 give 10 >= 10, so there is nothing to run.
  if (error.isEmpty() && FSimState == TSimulator::kFinished) FFeedback.ShowError(NothingToRunText());
  if (FSimState == TSimulator::kRunning) {
    FFormState = kRunning;
    FFeedback.StateChanged();
    ProcessOutputMoment();  // the start state is the first row
  }
  FFeedback.StateChanged();
}

void TSimulationRun::TimerEvent() {
  if (!TimerWanted()) return;
  int steps = 0;
  do {
    OutputStep();
    ++steps;
  } while (TimerWanted() && steps < FAutoInterval);
  if (FFormState != kIdle) ReportProgress();  // an ended run has reported already
}

void TSimulationRun::OutputStep() {
  // Only a running simulation advances. After Retry or Ignore the state was set to kRunning, so
  // the next step moves on.
  if (FSimState == TSimulator::kRunning) FSimulator->NextOutputInterval();
  ProcessOutputMoment();
}

void TSimulationRun::ProcessOutputMoment() {
  // The library's status replaces the kRunning set after a step-size answer.
  FSimState = FSimulator->SimulationStatus();
  switch (FSimState) {
    // kNoRun means the library could not go on, so the run ends without storing a row.
    case TSimulator::kNoRun:
      FFormState = kIdle;
      break;
    case TSimulator::kRunning:
    // Cancelled and finished moments still store their row, so the last output time is kept.
    case TSimulator::kCancelled:
    case TSimulator::kFinished:
      StoreOutputRow();
      break;
    // The row is stored before the question. Abort ends the run. Retry continues and asks again at
    // the next such moment. Ignore continues and never asks again in this run.
    case TSimulator::kStepTooSmall:
      StoreOutputRow();
      if (FIgnoringStepsizeWarnings) {
        FSimState = TSimulator::kRunning;  // ignored: the run goes on without asking
      } else {
        const auto answer = FFeedback.AskStepSize(kStepSizeQuestion);
        if (answer == TSimulationFeedback::TStepAnswer::Abort) {
          FFormState = kIdle;
        } else {
          FSimState = TSimulator::kRunning;
          FFormState = kRunning;
          if (answer == TSimulationFeedback::TStepAnswer::Ignore) FIgnoringStepsizeWarnings = true;
        }
      }
      break;
    default:
      break;
  }
  // A finished simulation ends the run even though its row was stored like any other.
  if (FSimState == TSimulator::kFinished) FFormState = kIdle;
  // Progress is shown once per slice of rows (TimerEvent), and always at the end of a run.
  if (FFormState == kIdle) {
    ReportProgress();
    RunEnded();
  }
}

void TSimulationRun::ReportProgress() {
  FFeedback.Progress(FSimulator->SimulationProgress(),
                     QStringLiteral("Current time : ") + TimeText(FSimulator->CurrentTime()));
}

void TSimulationRun::PrepareRowStorage() {
  const TExperimentData& data = *FExperiment.ExperimentData;
  // One value per data column; a negative column count gives an empty row.
  FRow.assign(size_t(std::max(data.Cols, 0)), 0.0);
  // Where each column's value comes from among the library's outputs (-1: none), checked once here
  // rather than for every column of every row.
  const std::vector<int>& indexes = FExperiment.VariableIndexes;
  const size_t outputCount = FSimulator->OutputValues().size();
  FRowSources.assign(FRow.size(), -1);
  // Columns beyond VariableIndexes, or with an index past the library's outputs, keep -1 and store
  // 0.0 in every row.
  for (size_t c = 0; c < FRow.size() && c < indexes.size(); ++c)
    if (indexes[c] >= 0 && size_t(indexes[c]) < outputCount) FRowSources[c] = indexes[c];
  // A column the data lacks comes back negative. The stored lambda turns it into NaN for the time
  // and for the shown values.
  FTimeColumn = data.ColumnOf(QStringLiteral("time"));
  FShownColumns.clear();
  for (const QString& name : FShownVariables) FShownColumns.push_back(data.ColumnOf(name));
  FShownValues.assign(FShownColumns.size(), 0.0);
  FExperiment.ExperimentData->ReserveRows(FSimulator->ExpectedOutputRows());
}

QString TSimulationRun::StorageProblem() const {
  const qint64 rows = FSimulator->ExpectedOutputRows();
  // ExpectedOutputRows with output kind 3 or 4, start 0, end 100 and interval 1 gives 100 / 1 + 2
  // = 102 rows. Each row counts ColSize.
  const double bytes = double(rows) * FExperiment.ExperimentData->ColSize;
  // A run whose rows cannot be counted beforehand gives 0 rows and passes this check.
  // StoreOutputRow limits it row by row instead.
  if (rows <= 0 || bytes <= double(FStorageLimit)) return QString();
  return QStringLiteral("The run would store %1 rows of %2 values (%3), more than the memory at hand allows (%4): "
                        "store fewer rows or outputs (%5)")
      .arg(rows).arg(FExperiment.ExperimentData->Cols).arg(SizeText(bytes), SizeText(double(FStorageLimit)),
                                                            FPrefs.FewerRowsHint);
}

QString TSimulationRun::NothingToRunText() const {
  const TExperiment& e = FExperiment;
  // Names the minimum step when the step is error-controlled, since that is the step
  // StartSimulation compares.
  const QString step = e.MTypeOfTimeStep == 2 ? QStringLiteral("minimum step ") + e.MMinTimeStep
                                              : QStringLiteral("step ") + e.MMaxTimeStep;
  return QStringLiteral("Nothing to run: the %1 is longer than the run from %2 to %3")
      .arg(step, QString::number(FSimulator->StartTime(), 'g', 15), QString::number(FSimulator->EndTime(), 'g', 15));
}

void TSimulationRun::StoreOutputRow() {
  TExperimentData& data = *FExperiment.ExperimentData;
  // A row is refused when the stored data plus one more row would pass the limit. The run becomes
  // idle, and ProcessOutputMoment then ends it.
  if (data.Data.size() + data.ColSize > FStorageLimit) {
    // A run whose rows could not be counted beforehand (a variable step) ends before it takes
    // all the memory.
    FFormState = kIdle;
    FFeedback.ShowError(QStringLiteral("The run stopped at time %1: its stored rows fill the memory at hand (%2): "
                                       "store fewer rows or outputs (%3)")
                            .arg(QString::number(FSimulator->CurrentTime(), 'g', 15), SizeText(double(FStorageLimit)),
                                 FPrefs.FewerRowsHint));
    return;
  }
  // Reading outputs[sources[c]] relies on PrepareRowStorage having bounded each source by
  // OutputValues().size().
  FSimulator->GetOutputVars();
  const double* outputs = FSimulator->OutputValues().data();
  const int* sources = FRowSources.data();
  double* row = FRow.data();
  for (size_t c = 0, n = FRow.size(); c < n; ++c) row[c] = sources[c] >= 0 ? outputs[sources[c]] : 0.0;
  try {
    data.AppendRow(FRow.data());
  } catch (const std::exception& e) {
    // More outputs than a row holds: the run cannot be stored, so it ends here, before the message
    // (a message box runs the event loop, and the window's timer must not store the next row).
    FFormState = kIdle;
    FFeedback.ShowError(QString::fromStdString(e.what()));
    return;
  }
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  const auto stored = [this](int column) { return column >= 0 ? FRow[size_t(column)] : kNone; };
  for (size_t i = 0; i < FShownColumns.size(); ++i) FShownValues[i] = stored(FShownColumns[i]);
  FFeedback.RowStored(stored(FTimeColumn), FShownValues);
}

void TSimulationRun::RunEnded() {
  // The main window re-reads before any save question is asked.
  FFeedback.SendCommand(kCmdReread);
  TExperimentData& data = *FExperiment.ExperimentData;
  bool save = false;
  // Questions are asked only for changed data: GiveSaveMessage for a finished run, AskSaveAbort
  // for any other ending. When no save is chosen, Changed is cleared.
  if (data.Changed) {
    if (FSimState == TSimulator::kFinished) {
      if (FPrefs.GiveSaveMessage) save = FFeedback.Confirm(kFinishedQuestion);
    } else if (FPrefs.AskSaveAbort) {
      save = FFeedback.Confirm(kStoppedQuestion);
    }
  }
  if (save)
    FFeedback.SendCommand(kCmdSave);
  else
    data.Changed = false;
  FFeedback.StateChanged();
}

void TSimulationRun::PauseResume() {
  // When idle, the pause button does nothing.
  if (FFormState == kRunning)
    Pause();
  else if (FFormState == kPaused)
    Resume();
}

void TSimulationRun::Pause() {
  FFormState = kPaused;
  FFeedback.StateChanged();
  // The main window re-reads, so the rows stored so far become visible while paused.
  FFeedback.SendCommand(kCmdReread);
}

void TSimulationRun::Resume() {
  FFormState = kRunning;
  FFeedback.StateChanged();
}

void TSimulationRun::Stop() {
  // While the dialog is open, TimerWanted is false. Cancel never resumes: a running run becomes
  // paused through Pause, and a paused run stays paused.
  const int before = FFormState;
  FFormState = kPaused;  // the timer holds while the dialog is open
  FFeedback.StateChanged();
  FFeedback.SendCommand(kCmdReread);
  const auto answer = FFeedback.AskStop(TimeText(FSimulator->StartTime()), TimeText(FSimulator->CurrentTime()),
                                        TimeText(FSimulator->EndTime()));
  if (answer == TSimulationFeedback::TStopAnswer::AbortRun) {
    FFormState = kIdle;
    FFeedback.StateChanged();
  } else if (before == kRunning) {
    Pause();
  }
}

bool TSimulationRun::CloseQuery() {
  // Cancel leaves the run paused, so the window may close only after AbortRun.
  if (FFormState != kIdle) Stop();
  return FFormState == kIdle;
}

QString TSimulationRun::SetAutoIntervalText(const QString& text) {
  // Runs between 1 and 1000 output steps per timer event.
  FAutoInterval = ClampedInteger(text, FAutoInterval, 1, 1000);
  return QString::number(FAutoInterval);
}

QString TSimulationRun::SetTimerIntervalText(const QString& text) {
  // Accepts a timer interval from 0 to 9999.
  FTimerInterval = ClampedInteger(text, FTimerInterval, 0, 9999);
  return QString::number(FTimerInterval);
}

// Rounds to a whole number: 12.6 gives "13".
QString TSimulationRun::TimeText(double time) { return QString::number(time, 'f', 0); }
