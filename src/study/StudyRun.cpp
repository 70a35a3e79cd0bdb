/*
 * Runs one experiment to its end time with nobody to answer it, then copies out the table the run
 * stored. TStudyFeedback takes the place of the interactive feedback: it answers every question
 * with no or abort, records the first error and passes progress percentages to the study's
 * callback. RunExperimentToEnd drives a TSimulationRun by calling its timer in a loop. Once that
 * run is out of scope, it reads the headings and stored values from the experiment into a
 * TStudyRunResult.
 */
#include "study/StudyRun.h"

#include "experiment/Experiment.h"
#include "host/ExperimentExport.h"

namespace {

// Keeps the first error of the run; a step-size question ends the run, since nobody is there to
// decide whether its results are worth keeping.
class TStudyFeedback : public TSimulationFeedback {
public:
  explicit TStudyFeedback(const TStudyProgress& progress) : FProgress(progress) {}
  void ShowError(const QString& message) override {
    if (Error.isEmpty()) Error = message;
  }
  void ShowWarning(const QString&) override {}
  // Any confirmation is declined.
  bool Confirm(const QString&) override { return false; }
  // A step-size question is recorded as the run's error (unless an earlier error exists), and the
  // run is aborted.
  TStepAnswer AskStepSize(const QString& question) override {
    if (Error.isEmpty()) Error = question;
    return TStepAnswer::Abort;
  }
  TStopAnswer AskStop(const QString&, const QString&, const QString&) override { return TStopAnswer::AbortRun; }
  void SendCommand(int) override {}
  void StateChanged() override {}
  void RowStored(double, const std::vector<double>&) override {}
  void Progress(int percent, const QString&) override {
    if (FProgress) FProgress(percent);
  }

  QString Error;

private:
  // A reference to the caller's function; the feedback lives only inside RunExperimentToEnd,
  // within the progress argument's lifetime.
  const TStudyProgress& FProgress;
};

}  // namespace

TStudyRunResult RunExperimentToEnd(TExperiment& experiment, const QString& library, const TSimulationPrefs& prefs,
                                   const TStudyProgress& progress) {
  TStudyRunResult result;
  TStudyFeedback feedback(progress);
  {
    TSimulationRun run(experiment, feedback, prefs);
    if (!run.Init(library)) {
      result.Error = feedback.Error.isEmpty() ? QStringLiteral("the model library could not be loaded") : feedback.Error;
      return result;
    }
    // The interval text's result is ignored.
    static_cast<void>(run.SetAutoIntervalText(QStringLiteral("1000")));  // a fixed text that is always valid
    run.StartStop();
    while (run.TimerWanted()) run.TimerEvent();
    result.Shown = run.ShownVariables();
    // A run that ended early without reporting anything gets this message, so Error is empty only
    // for a finished run.
    if (run.SimState() != TSimulator::kFinished && feedback.Error.isEmpty())
      feedback.Error = QStringLiteral("the run stopped before its end time");
  }
  result.Error = feedback.Error;
  // Without stored data the result keeps its error and shown outputs but has no names, units or
  // rows.
  if (!experiment.ExperimentData) return result;
  const TRawDataHeadings headings = ExperimentDataHeadings(experiment);
  result.Names = headings.Names;
  result.Units = headings.Units;
  const int rows = experiment.ExperimentData->Rows();
  // The column count comes from the headings, so every row has one value per name.
  const int columns = int(result.Names.size());
  result.Rows.reserve(size_t(rows));
  for (int row = 0; row < rows; ++row) {
    std::vector<double>& values = result.Rows.emplace_back();
    for (int column = 0; column < columns; ++column) values.push_back(StoredExperimentValue(experiment, row, column));
  }
  return result;
}
