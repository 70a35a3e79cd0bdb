// The accuracy audit: two runs of one experiment and their differences.
#include "host/AccuracyAudit.h"

#include "experiment/Experiment.h"
#include "util/Utilities.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFixedStepTolerance = 1e-6;
// The default tolerance of the error-controlled methods in units of their relative error bound.
constexpr double kBoundFactor = 100;

QString Number(double value) { return QString::number(value, 'g', 3); }

// A number text, or 0 when it is not one.
double Number(const QString& text) { return IsValidFloat(text) ? ToFloat(text) : 0.0; }

// A number text divided by a factor, or the text as it is when it is not a number (the run
// control then warns about it as it does for any run).
QString Divided(const QString& text, double factor) {
  return IsValidFloat(text) ? QString::number(ToFloat(text) / factor, 'g', 15) : text;
}

bool ErrorControlled(const TExperiment& experiment) { return experiment.MTypeOfTimeStep == 2; }

// The row of data stored at time t (up to the rounding of repeated additions), or -1; row is where
// the search starts and moves on, since the times asked for only grow.
int RowAt(const TExperimentData& data, int timeColumn, double t, int& row) {
  const double slack = 1e-9 * std::max(1.0, std::abs(t));
  while (row < data.Rows() && data.ValueAt(row, timeColumn) < t - slack) ++row;
  return row < data.Rows() && data.ValueAt(row, timeColumn) <= t + slack ? row : -1;
}

// Runs the experiment to its end through the run control; an error text when it did not finish.
QString RunToEnd(TExperiment& experiment, const QString& library, TSimulationFeedback& feedback,
                 const TSimulationPrefs& prefs) {
  TSimulationRun run(experiment, feedback, prefs);
  if (!run.Init(library)) return QStringLiteral("The model library could not be loaded");
  static_cast<void>(run.SetAutoIntervalText(QStringLiteral("1000")));  // a fixed text that is always valid
  run.StartStop();
  while (run.TimerWanted()) run.TimerEvent();
  if (run.SimState() != TSimulator::kFinished) return QStringLiteral("The run stopped before its end time");
  return QString();
}

}  // namespace

bool TAuditReport::AllAgree() const {
  return Moments > 0 && std::all_of(Outputs.begin(), Outputs.end(), [](const TAuditOutput& o) { return o.Agrees; });
}

QString TAuditReport::Verdict() const {
  if (Moments == 0) return QStringLiteral("the two runs stored no moment in common: nothing to compare");
  if (AllAgree())
    return QStringLiteral("all outputs agree to %1 at %2 %3")
        .arg(Number(Tolerance))
        .arg(Moments)
        .arg(Moments == 1 ? QStringLiteral("moment") : QStringLiteral("moments"));
  QStringList failing;
  for (const TAuditOutput& o : Outputs)
    if (!o.Agrees)
      failing << QStringLiteral("%1 (%2 at t = %3)").arg(o.Name, Number(o.LargestDifference), Number(o.AtTime));
  return QStringLiteral("outputs that do not agree to %1: %2").arg(Number(Tolerance), failing.join(QStringLiteral(", ")));
}

QStringList TAuditReport::Lines() const {
  QStringList lines;
  for (const TAuditOutput& o : Outputs)
    lines << QStringLiteral("%1: largest difference %2 at t = %3 (scale %4): %5")
                 .arg(o.Name, Number(o.LargestDifference), Number(o.AtTime), Number(o.Scale),
                      o.Agrees ? QStringLiteral("agrees") : QStringLiteral("does not agree"));
  return lines;
}

double AuditTolerance(const TExperiment& experiment) {
  if (ErrorControlled(experiment) && IsValidFloat(experiment.MMaxErrRel) && ToFloat(experiment.MMaxErrRel) > 0)
    return kBoundFactor * ToFloat(experiment.MMaxErrRel);
  return kFixedStepTolerance;
}

void RefineForAudit(TExperiment& experiment) {
  if (ErrorControlled(experiment)) {
    experiment.MMaxErrRel = Divided(experiment.MMaxErrRel, 100);
    experiment.MMaxErrAbs = Divided(experiment.MMaxErrAbs, 100);
    experiment.MMinTimeStep = Divided(experiment.MMinTimeStep, 100);
    // Never below what still counts next to the run's times: the finer run would be refused.
    const double latest = std::max(std::abs(Number(experiment.MStartTime)),
                                   std::abs(experiment.MTimeSetting == 0
                                                ? Number(experiment.MStartTime) + Number(experiment.MDuration)
                                                : Number(experiment.MEndTime)));
    const double smallest = 1e-14 * latest;
    if (IsValidFloat(experiment.MMinTimeStep) && ToFloat(experiment.MMinTimeStep) < smallest)
      experiment.MMinTimeStep = QString::number(smallest, 'g', 15);
    experiment.MMaxTimeStep = Divided(experiment.MMaxTimeStep, 10);
    // A manual initial step stays between the new bounds.
    if (IsValidFloat(experiment.MIniTimeStep) && IsValidFloat(experiment.MMinTimeStep) &&
        IsValidFloat(experiment.MMaxTimeStep)) {
      const double initial = std::clamp(ToFloat(experiment.MIniTimeStep), ToFloat(experiment.MMinTimeStep),
                                        std::max(ToFloat(experiment.MMinTimeStep), ToFloat(experiment.MMaxTimeStep)));
      experiment.MIniTimeStep = QString::number(initial, 'g', 15);
    }
    return;
  }
  experiment.MMaxTimeStep = Divided(experiment.MMaxTimeStep, 2);
  if (IsValidInteger(experiment.OutputSteps))
    experiment.OutputSteps = QString::number(2 * ToIntegerDef(experiment.OutputSteps, 1));
}

TAuditReport CompareRuns(const TExperimentData& run, const TExperimentData& finer, double tolerance) {
  TAuditReport report;
  report.Tolerance = tolerance;
  const int runTime = run.ColumnOf(QStringLiteral("time")), finerTime = finer.ColumnOf(QStringLiteral("time"));
  if (runTime < 0 || finerTime < 0 || run.Rows() == 0 || finer.Rows() == 0) return report;
  for (int column = 0; column < run.Cols; ++column) {
    if (column == runTime) continue;
    TAuditOutput output;
    output.Name = run.ColNames[column];
    const int finerColumn = finer.ColumnOf(output.Name);
    if (finerColumn < 0) continue;
    for (int r = 0; r < finer.Rows(); ++r)
      output.Scale = std::max(output.Scale, std::abs(finer.ValueAt(r, finerColumn)));
    int finerRow = 0;
    report.Moments = 0;
    for (int r = 0; r < run.Rows(); ++r) {
      const double t = run.ValueAt(r, runTime);
      const int same = RowAt(finer, finerTime, t, finerRow);
      if (same < 0) continue;
      ++report.Moments;
      const double difference = std::abs(run.ValueAt(r, column) - finer.ValueAt(same, finerColumn));
      // A NaN on either side is a difference no tolerance accepts.
      if (!(difference <= output.LargestDifference)) {
        output.LargestDifference = std::isnan(difference) ? INFINITY : difference;
        output.AtTime = t;
      }
    }
    output.Agrees = output.LargestDifference <= tolerance * output.Scale;
    report.Outputs.push_back(output);
  }
  return report;
}

QString RunAccuracyAudit(TExperiment& experiment, const QString& library, TSimulationFeedback& feedback,
                         const TSimulationPrefs& prefs, TAuditReport& report, double tolerance,
                         TAuditFailure* failure) {
  TAuditFailure ignored;
  TAuditFailure& failed = failure ? *failure : ignored;
  failed = TAuditFailure::None;
  QString error = RunToEnd(experiment, library, feedback, prefs);
  if (!error.isEmpty()) {
    failed = TAuditFailure::Run;
    return error;
  }
  const TExperimentData run = *experiment.ExperimentData;
  if (!(tolerance > 0)) tolerance = AuditTolerance(experiment);

  const QString maxStep = experiment.MMaxTimeStep, minStep = experiment.MMinTimeStep,
                initialStep = experiment.MIniTimeStep, outputSteps = experiment.OutputSteps,
                relError = experiment.MMaxErrRel, absError = experiment.MMaxErrAbs;
  RefineForAudit(experiment);
  error = RunToEnd(experiment, library, feedback, prefs);
  if (error.isEmpty()) report = CompareRuns(run, *experiment.ExperimentData, tolerance);
  experiment.MMaxTimeStep = maxStep;
  experiment.MMinTimeStep = minStep;
  experiment.MIniTimeStep = initialStep;
  experiment.OutputSteps = outputSteps;
  experiment.MMaxErrRel = relError;
  experiment.MMaxErrAbs = absError;
  *experiment.ExperimentData = run;
  if (error.isEmpty()) return QString();
  failed = TAuditFailure::FinerRun;
  return QStringLiteral("The run finished, but the finer run of the audit did not: %1; the audit cannot judge "
                        "the run's accuracy").arg(error.left(1).toLower() + error.mid(1));
}
