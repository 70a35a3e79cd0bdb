// The accuracy audit: two runs of one experiment and their differences.
#include "host/AccuracyAudit.h"

#include "experiment/Experiment.h"
#include "util/Utilities.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFixedStepTolerance = 1e-6;

QString Number(double value) { return QString::number(value, 'g', 3); }

// A number text divided by a factor, or the text as it is when it is not a number (the run
// control then warns about it as it does for any run).
QString Divided(const QString& text, double factor) {
  return IsValidFloat(text) ? QString::number(ToFloat(text) / factor, 'g', 15) : text;
}

bool ErrorControlled(const TExperiment& experiment) { return experiment.MTypeOfTimeStep == 2; }

// The value of column at time t in data, linear between the stored rows around t; row is where the
// search starts and moves on, since the times asked for only grow.
double ValueAt(const TExperimentData& data, int timeColumn, int column, double t, int& row) {
  const int rows = data.Rows();
  const auto value = [&data](int r, int c) { return data.ValueAt(r, c); };
  while (row + 1 < rows && value(row + 1, timeColumn) <= t) ++row;
  if (row + 1 >= rows) return value(rows - 1, column);
  const double t0 = value(row, timeColumn), t1 = value(row + 1, timeColumn);
  if (!(t1 > t0) || t <= t0) return value(row, column);
  const double w = (t - t0) / (t1 - t0);
  return value(row, column) * (1 - w) + value(row + 1, column) * w;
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
  return std::all_of(Outputs.begin(), Outputs.end(), [](const TAuditOutput& o) { return o.Agrees; });
}

QString TAuditReport::Verdict() const {
  if (AllAgree()) return QStringLiteral("all outputs agree to %1").arg(Number(Tolerance));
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
    return ToFloat(experiment.MMaxErrRel);
  return kFixedStepTolerance;
}

void RefineForAudit(TExperiment& experiment) {
  if (ErrorControlled(experiment)) {
    experiment.MMaxErrRel = Divided(experiment.MMaxErrRel, 100);
    experiment.MMaxErrAbs = Divided(experiment.MMaxErrAbs, 100);
    experiment.MMinTimeStep = Divided(experiment.MMinTimeStep, 100);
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
    for (int r = 0; r < run.Rows(); ++r) {
      const double t = run.ValueAt(r, runTime);
      const double difference =
          std::abs(run.ValueAt(r, column) - ValueAt(finer, finerTime, finerColumn, t, finerRow));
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
                         const TSimulationPrefs& prefs, TAuditReport& report) {
  QString error = RunToEnd(experiment, library, feedback, prefs);
  if (!error.isEmpty()) return error;
  const TExperimentData run = *experiment.ExperimentData;
  const double tolerance = AuditTolerance(experiment);

  const QString maxStep = experiment.MMaxTimeStep, minStep = experiment.MMinTimeStep,
                outputSteps = experiment.OutputSteps, relError = experiment.MMaxErrRel,
                absError = experiment.MMaxErrAbs;
  RefineForAudit(experiment);
  error = RunToEnd(experiment, library, feedback, prefs);
  if (error.isEmpty()) report = CompareRuns(run, *experiment.ExperimentData, tolerance);
  experiment.MMaxTimeStep = maxStep;
  experiment.MMinTimeStep = minStep;
  experiment.OutputSteps = outputSteps;
  experiment.MMaxErrRel = relError;
  experiment.MMaxErrAbs = absError;
  *experiment.ExperimentData = run;
  return error.isEmpty() ? QString() : QStringLiteral("The finer run: ") + error;
}
