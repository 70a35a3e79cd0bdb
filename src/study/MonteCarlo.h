// A Monte Carlo study: values drawn from distributions (those of the model's estimated constants,
// or given for any settable name), one run per draw on a fresh experiment, and the runs' outputs
// summarised per output and time.
#pragma once

#include "study/Distribution.h"
#include "study/Sweep.h"
#include "study/Summary.h"

#include <cstdint>

class TKernel;
class TModel;

struct TSampledValue {
  QString Name;
  TDistribution Distribution;
};

// The draws of one sampled value that fell outside its bounds and were drawn again within them.
struct TRedrawn {
  QString Name;
  double Lower = 0;
  double Upper = 0;
  int Count = 0;
};

// The values to sample: those given, then the model's estimated constants whose stored
// distribution reads as one of the forms ParseDistribution knows; the given ones win. notes gets
// a line for each estimated constant left at its expected value.
std::vector<TSampledValue> SampledValues(const TModel& model, const std::vector<TSampledValue>& given, QStringList& notes);

class TMonteCarlo {
public:
  TMonteCarlo(TKernel& kernel, QString library, std::vector<TSampledValue> sampled, int runs, uint64_t seed,
              bool latinHypercube, TSimulationPrefs prefs, TExperimentSetup setup = {});

  // Sets the first draw on an experiment without running it, after checking that every
  // distribution leaves room within its value's bounds. Returns the error text, empty when the
  // study can run.
  [[nodiscard]] QString Check();
  // The values some of whose draws fell outside their bounds (the accepted range of an Adjustable
  // parameter, else the domain): those draws are taken again from the distribution truncated to
  // the bounds, by its inverse within them, so a seed still gives the same values.
  const std::vector<TRedrawn>& Redrawn() const { return FRedrawn; }

  int RunCount() const { return int(FDraws.size()); }
  const std::vector<TSampledValue>& Sampled() const { return FSampled; }
  // The drawn values of run index, one per sampled name.
  const std::vector<double>& Draw(int index) const { return FDraws.at(size_t(index)); }
  // StudyFingerprint of the draws: slices of one study share it.
  QString Fingerprint() const;

  TSweepRun Run(int index, const TStudyProgress& progress);

private:
  [[nodiscard]] QString PrepareExperiment(const std::vector<double>& values);

  TKernel& FKernel;
  QString FLibrary;
  std::vector<TSampledValue> FSampled;
  TSimulationPrefs FPrefs;
  TExperimentSetup FSetup;
  std::vector<std::vector<double>> FDraws;
  std::vector<TRedrawn> FRedrawn;
  QString FBoundsError;  // a distribution wholly outside its value's bounds
};

struct TSummaryRow {
  QString Output;
  QString Unit;
  double Time = 0;
  TSummary Summary;
};

// Per output (in column order) and per output time (ascending), the summary over the runs that
// stored that time; failed runs are left out.
std::vector<TSummaryRow> SummariseRuns(const std::vector<TSweepRun>& runs);

// "output,time,count,mean,sd,p5,p25,p50,p75,p95" and one line per summary row. False when the
// device cannot be written.
bool WriteSummaryCsv(QIODevice& device, const std::vector<TSummaryRow>& rows);
