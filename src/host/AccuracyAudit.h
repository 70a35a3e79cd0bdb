// The accuracy audit: an experiment run twice, as set and once more with half the step (fixed-step
// methods) or a hundredth of the error bounds and a tenth of the largest step (error-controlled
// methods), and each output's largest difference between the two runs, at the moments both runs
// stored, against an accuracy. A user sees whether the answer depends on the integration settings
// before trusting it.
#pragma once

#include "host/SimulationRun.h"

#include <QString>
#include <QStringList>

#include <vector>

class TExperiment;
class TExperimentData;

struct TAuditOutput {
  QString Name;
  double LargestDifference = 0;  // over the moments both runs stored
  double AtTime = 0;             // where it is largest
  double Scale = 0;              // the largest magnitude of the output in the finer run
  bool Agrees = true;
};

struct TAuditReport {
  double Tolerance = 0;  // relative to each output's scale
  int Moments = 0;       // the moments compared: those the two runs both stored
  std::vector<TAuditOutput> Outputs;
  // False when no moment could be compared.
  bool AllAgree() const;
  // "all outputs agree to 1e-06 at 25 moments", or the outputs that do not, with their largest
  // differences, or that the runs have no moment in common.
  QString Verdict() const;
  // One line per output: name, largest difference, time, scale, and whether it agrees.
  QStringList Lines() const;
};

// The accuracy an audit holds the experiment to by default: a hundred times its relative error
// bound for the error-controlled methods (the error of a whole run grows beyond the bound each step
// keeps: a well-set BDF run of Van der Pol's oscillator ends 70 times the bound apart from a finer
// one), 1e-6 for the fixed-step ones (which ask for none).
double AuditTolerance(const TExperiment& experiment);

// The settings of the finer run: half the step and twice the output steps (so that outputs by
// steps fall at the same times) for the fixed-step methods; a hundredth of the error bounds and of
// the minimum step and a tenth of the largest step for the error-controlled ones.
void RefineForAudit(TExperiment& experiment);

// Compares every stored output but time of run with the finer run at the moments both stored (the
// same time up to rounding); no value is interpolated between stored moments.
[[nodiscard]] TAuditReport CompareRuns(const TExperimentData& run, const TExperimentData& finer, double tolerance);

// Why an audit gave no report: the run itself did not finish, or the finer run did not.
enum class TAuditFailure { None, Run, FinerRun };

// Runs the experiment as set and then finer, through the run control with the given feedback,
// and leaves the experiment with its settings and the first run's stored outputs. Returns an
// empty text and fills report, or the reason the runs could not be compared (the feedback has
// shown the run's own errors) with which run failed in failure. A tolerance of 0 is the default
// (AuditTolerance).
[[nodiscard]] QString RunAccuracyAudit(TExperiment& experiment, const QString& library, TSimulationFeedback& feedback,
                                       const TSimulationPrefs& prefs, TAuditReport& report, double tolerance = 0,
                                       TAuditFailure* failure = nullptr);
