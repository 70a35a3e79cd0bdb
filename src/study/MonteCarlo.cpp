/*
 * Runs a Monte Carlo study over chosen values. The constructor draws every run's values once from
 * the seed, so Check, Fingerprint and each Run all use the same numbers. Each uniform draw is
 * mapped through its distribution's inverse, cut to the model's bounds for that name. A run sets
 * its draw on the experiment, checks the values and runs to the end. The finished runs are then
 * pooled per output and time into summary rows, which can be written as CSV.
 */
#include "study/MonteCarlo.h"

#include "experiment/Experiment.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "model/ModelComponents.h"
#include "model/ModelTypes.h"
#include "study/ExperimentAssignment.h"
#include "study/Fit.h"
#include "study/Sampling.h"
#include "study/StudyRunFile.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

std::vector<TSampledValue> SampledValues(const TModel& model, const std::vector<TSampledValue>& given, QStringList& notes) {
  // The given values come first, and an estimated parameter is added only when no given value has
  // its name and its distribution parses without error.
  std::vector<TSampledValue> sampled = given;
  for (int i = 0; i < model.Parameters.Count(); ++i) {
    const TParameter& parameter = *model.Parameters[i];
    if (parameter.ConParKind != cpEstimated) continue;
    const bool named = std::any_of(given.begin(), given.end(),
                                   [&parameter](const TSampledValue& v) { return v.Name == parameter.Name; });
    if (named) continue;
    TSampledValue value{parameter.Name, {}};
    if (ParseDistribution(parameter.Distribution, value.Distribution).isEmpty())
      sampled.push_back(value);
    else
      notes << QStringLiteral("%1 is estimated but its distribution '%2' cannot be drawn from; it keeps its expected "
                              "value (give --sample %1=...)")
                   .arg(parameter.Name, parameter.Distribution);
  }
  return sampled;
}

TMonteCarlo::TMonteCarlo(TKernel& kernel, QString library, std::vector<TSampledValue> sampled, int runs, uint64_t seed,
                         bool latinHypercube, TSimulationPrefs prefs, TExperimentSetup setup)
    : FKernel(kernel), FLibrary(std::move(library)), FSampled(std::move(sampled)), FPrefs(prefs), FSetup(std::move(setup)) {
  FDraws = UniformDraws(runs, int(FSampled.size()), seed, latinHypercube);
  for (size_t i = 0; i < FSampled.size(); ++i) {
    const TDistribution& distribution = FSampled[i].Distribution;
    double lower = -std::numeric_limits<double>::infinity(), upper = std::numeric_limits<double>::infinity();
    if (kernel.Model()) ModelBounds(*kernel.Model(), FSampled[i].Name, lower, upper);
    // below is the distribution's mass under the lower bound and within is the mass between the
    // bounds. For a standard normal bounded to [0, inf), below = 0.5 and within = 0.5, so u = 0.3
    // maps to Quantile(0.65).
    const double below = std::isfinite(lower) ? Cdf(distribution, lower) : 0.0;
    const double within = (std::isfinite(upper) ? Cdf(distribution, upper) : 1.0) - below;
    // The negated test also catches a NaN mass. Only the first such message is kept, and Check
    // returns it before any experiment is touched.
    if (!(within > 0)) {
      if (FBoundsError.isEmpty())
        FBoundsError = QStringLiteral("--sample %1: its distribution lies outside its range [%2, %3]")
                           .arg(FSampled[i].Name, ExactNumber(lower), ExactNumber(upper));
      continue;
    }
    TRedrawn redrawn{FSampled[i].Name, lower, upper, 0};
    for (std::vector<double>& draw : FDraws) {
      const double u = draw[i];
      // A within of 1 or more means the bounds cut nothing away, so the plain inverse is used.
      if (within >= 1) {
        draw[i] = Quantile(distribution, u);
        continue;
      }
      // Every draw is remapped, but only those whose untruncated value would have fallen outside
      // the bounds are counted. The clamp holds back a quantile that rounding pushes just past a
      // bound.
      if (u < below || u > below + within) ++redrawn.Count;
      draw[i] = std::clamp(Quantile(distribution, below + u * within), lower, upper);
    }
    if (redrawn.Count > 0) FRedrawn.push_back(redrawn);
  }
}

QString TMonteCarlo::PrepareExperiment(const std::vector<double>& values) {
  QStringList names;
  // The names are listed in the same order as each draw's columns.
  for (const TSampledValue& value : FSampled) names << value.Name;
  return PrepareStudyExperiment(FKernel, names, values, AssignStudyValue, QStringLiteral("--sample"), FSetup);
}

QString TMonteCarlo::Fingerprint() const {
  QStringList names;
  for (const TSampledValue& value : FSampled) names << value.Name;
  return StudyFingerprint(QStringLiteral("montecarlo"), names, FDraws);
}

QString TMonteCarlo::Check() {
  if (!FBoundsError.isEmpty()) return FBoundsError;
  if (FDraws.empty()) return QString();
  return PrepareExperiment(FDraws.front());
}

TSweepRun TMonteCarlo::Run(int index, const TStudyProgress& progress) {
  TSweepRun run;
  run.Values = Draw(index);
  run.Result.Error = PrepareExperiment(run.Values);
  // Each step runs only if the one before it succeeded. A successful check is replaced by the full
  // run's result, error included.
  if (run.Result.Error.isEmpty()) run.Result.Error = FKernel.Experiment()->CheckExperimentValues(FPrefs.DomainCheck);
  if (run.Result.Error.isEmpty()) run.Result = RunExperimentToEnd(*FKernel.Experiment(), FLibrary, FPrefs, progress);
  return run;
}

std::vector<TSummaryRow> SummariseRuns(const std::vector<TSweepRun>& runs) {
  // The first run that stored outputs fixes the column layout; a run with other names is left out
  // of every column.
  const auto stored = std::find_if(runs.begin(), runs.end(), [](const TSweepRun& r) { return !r.Result.Names.isEmpty(); });
  if (stored == runs.end()) return {};
  const QStringList& names = stored->Result.Names;
  std::vector<TSummaryRow> rows;
  for (qsizetype column = 1; column < names.size(); ++column) {
    std::map<double, std::vector<double>> byTime;
    for (const TSweepRun& run : runs) {
      if (run.Result.Names != names || !run.Result.Error.isEmpty()) continue;  // a cut-short run would bias late times
      // Column 0 of each row is the time. The map keys on exact doubles, so only identical times
      // pool together, in ascending order.
      for (const std::vector<double>& row : run.Result.Rows) byTime[row[0]].push_back(row[size_t(column)]);
    }
    for (auto& [time, values] : byTime)
      rows.push_back({names[column], stored->Result.Units.value(column), time, Summarise(std::move(values))});
  }
  return rows;
}

bool WriteSummaryCsv(QIODevice& device, const std::vector<TSummaryRow>& rows) {
  QTextStream out(&device);
  out << "output,time,count,mean,sd,p5,p25,p50,p75,p95\n";
  for (const TSummaryRow& row : rows) {
    const TSummary& s = row.Summary;
    out << row.Output << ',' << ExactNumber(row.Time) << ',' << s.Count;
    for (double value : {s.Mean, s.StandardDeviation, s.P5, s.P25, s.P50, s.P75, s.P95}) out << ',' << ExactNumber(value);
    out << "\n";
  }
  out.flush();
  // The status is read after the flush, so a failed write of the buffered text shows up as false.
  return out.status() == QTextStream::Ok;
}
