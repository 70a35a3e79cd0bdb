// The accuracy audit: an experiment run twice, as set and once more with half the step (fixed-step
// methods) or a hundredth of the error bounds (error-controlled methods), and each output's largest
// difference between the two runs against the accuracy the run asked for. A user sees whether the
// answer depends on the integration settings before trusting it.
#pragma once

#include "host/SimulationRun.h"

#include <QString>
#include <QStringList>

#include <vector>

class TExperiment;
class TExperimentData;

struct TAuditOutput {
  QString Name;
  double LargestDifference = 0;  // over the run, the finer run interpolated at the run's times
  double AtTime = 0;             // where it is largest
  double Scale = 0;              // the largest magnitude of the output in the finer run
  bool Agrees = true;
};

struct TAuditReport {
  double Tolerance = 0;  // relative to each output's scale
  std::vector<TAuditOutput> Outputs;
  bool AllAgree() const;
  // "all outputs agree to 1e-06", or the outputs that do not, with their largest differences.
  QString Verdict() const;
  // One line per output: name, largest difference, time, scale, and whether it agrees.
  QStringList Lines() const;
};

// The accuracy an audit holds the experiment to: its relative error bound for the
// error-controlled methods, 1e-6 for the fixed-step ones (which ask for none).
double AuditTolerance(const TExperiment& experiment);

// The settings of the finer run: half the step and twice the output steps (so that outputs by
// steps fall at the same times) for the fixed-step methods, a hundredth of the error bounds and
// the minimum step for the error-controlled ones.
void RefineForAudit(TExperiment& experiment);

// Compares every stored output but time of run with the finer run, interpolating the finer run
// linearly at the run's times.
[[nodiscard]] TAuditReport CompareRuns(const TExperimentData& run, const TExperimentData& finer, double tolerance);

// Runs the experiment as set and then finer, through the run control with the given feedback,
// and leaves the experiment with its settings and the first run's stored outputs. Returns an
// empty text and fills report, or the reason neither run could be compared (the feedback has
// shown the run's own errors).
[[nodiscard]] QString RunAccuracyAudit(TExperiment& experiment, const QString& library, TSimulationFeedback& feedback,
                                       const TSimulationPrefs& prefs, TAuditReport& report);
