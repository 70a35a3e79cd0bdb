/*
 * Estimates model values by weighted least squares against measured series. Check validates the
 * request and stores start values, which Run then reads, so Check must come first. Run hands the
 * estimates, scaled to [0, 1] between their bounds, to a derivative-free NLopt optimiser. Its
 * callback Objective calls Evaluate, which prepares and runs one experiment per data set and
 * compares the stored outputs with the measurements through ValueAt. After a converged fit,
 * StandardErrors derives standard errors from a finite-difference Jacobian and the inverse of J^T
 * J, and the CSV writers save estimates and residuals.
 */
#include "study/Fit.h"

#include "experiment/Experiment.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "study/ExperimentAssignment.h"
#include "study/Sweep.h"
#include "util/Utilities.h"

#include <QTextStream>

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The objective of an evaluation whose run failed: far above any sum of squares a run gives, and
// finite, so the optimiser moves away from it instead of stopping.
constexpr double kFailedRunPenalty = 1e100;
// The relative step of the finite differences for the Jacobian: well above the noise that the
// error control of a variable-step method leaves in the outputs.
constexpr double kJacobianStep = 1e-4;
// How near a bound (in parts of the range) an estimate counts as held by it.
constexpr double kAtBound = 1e-6;

double BoundOf(const QString& text, double otherwise) {
  // Text that is not a valid number, empty text included, falls back to otherwise.
  return IsValidFloat(text.trimmed()) ? ToFloat(text.trimmed()) : otherwise;
}

// The stored output column at time t, linear between the output times around it; NaN outside.
// The summed steps of a fixed-step run may end a hair before the end time, so a point that far
// past the ends takes the end's value.
double ValueAt(const TStudyRunResult& run, size_t column, double t) {
  const auto& rows = run.Rows;
  if (rows.empty()) return kNaN;
  // The slack scales with the larger of the run's span and its end time: for times 0 to 100 it is
  // 1e-7.
  const double slack = 1e-9 * std::max(rows.back()[0] - rows.front()[0], std::abs(rows.back()[0]));
  if (t < rows.front()[0] - slack || t > rows.back()[0] + slack) return kNaN;
  if (t >= rows.back()[0]) return rows.back()[column];
  if (t <= rows.front()[0]) return rows.front()[column];
  // Rows must be in ascending time. lower_bound finds the first row at or after t: with rows at
  // times 0, 1, 2 holding 10, 20, 40, t = 1.5 lands on the row at 2, and the line through 20 and
  // 40 gives 20 + 20 * 0.5 = 30.
  const auto after = std::lower_bound(rows.begin(), rows.end(), t,
                                      [](const std::vector<double>& row, double time) { return row[0] < time; });
  if ((*after)[0] == t || after == rows.begin()) return (*after)[column];
  const auto& b = *after;
  const auto& a = *(after - 1);
  return a[column] + (b[column] - a[column]) * (t - a[0]) / (b[0] - a[0]);
}

// Run stores this text as the stop reason and puts it in its error; any code not listed reads
// "failed".
QString StopReason(nlopt_result code) {
  switch (code) {
    case NLOPT_SUCCESS: return QStringLiteral("converged");
    case NLOPT_STOPVAL_REACHED: return QStringLiteral("the sum of squares reached its target");
    case NLOPT_FTOL_REACHED: return QStringLiteral("converged (the sum of squares no longer changes)");
    case NLOPT_XTOL_REACHED: return QStringLiteral("converged (the estimates no longer change)");
    case NLOPT_MAXEVAL_REACHED: return QStringLiteral("stopped at the largest number of evaluations");
    case NLOPT_MAXTIME_REACHED: return QStringLiteral("stopped at the time limit");
    case NLOPT_ROUNDOFF_LIMITED: return QStringLiteral("stopped by rounding errors");
    case NLOPT_FORCED_STOP: return QStringLiteral("stopped");
    case NLOPT_OUT_OF_MEMORY: return QStringLiteral("out of memory");
    case NLOPT_INVALID_ARGS: return QStringLiteral("invalid arguments");
    default: return QStringLiteral("failed");
  }
}

// The inverse of the symmetric matrix a (n x n, row by row) by Gauss-Jordan elimination with
// partial pivoting; false when it is singular to working precision. (Boost.uBLAS's LU, the library
// at hand for this, does not compile as C++20 in Debian 12's Boost 1.74; a few estimates need no more.)
bool Invert(std::vector<double> a, size_t n, std::vector<double>& inverse) {
  // The inverse starts as the identity and receives every row operation applied to a, so it holds
  // the inverse once a has become the identity. a is taken by value, so the caller's matrix is
  // left unchanged.
  inverse.assign(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) inverse[i * n + i] = 1;
  double largest = 0;
  for (double value : a) largest = std::max(largest, std::abs(value));
  for (size_t c = 0; c < n; ++c) {
    size_t pivot = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::abs(a[r * n + c]) > std::abs(a[pivot * n + c])) pivot = r;
    // A pivot no larger than 1e-14 of the largest entry of the original matrix counts as zero, and
    // an all-zero matrix is always singular.
    if (std::abs(a[pivot * n + c]) <= 1e-14 * largest || largest == 0) return false;
    for (size_t k = 0; k < n; ++k) {
      // Whole rows of both matrices are swapped together, which keeps them in step.
      std::swap(a[c * n + k], a[pivot * n + k]);
      std::swap(inverse[c * n + k], inverse[pivot * n + k]);
    }
    const double d = a[c * n + c];
    for (size_t k = 0; k < n; ++k) {
      a[c * n + k] /= d;
      inverse[c * n + k] /= d;
    }
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r * n + c];
      // A row that is already zero in this column needs no elimination.
      if (f == 0) continue;
      for (size_t k = 0; k < n; ++k) {
        a[r * n + k] -= f * a[c * n + k];
        inverse[r * n + k] -= f * inverse[c * n + k];
      }
    }
  }
  return true;
}

// The value of an estimate from its place in [0, 1] between its bounds, where the optimiser works.
double Unscaled(const TFitParameter& p, double scaled) {
  // The clamp keeps rounding from stepping outside the bounds. With bounds 2 and 10, a scaled 0.25
  // gives 4.
  return std::clamp(p.Lower + scaled * (p.Upper - p.Lower), p.Lower, p.Upper);
}

}  // namespace

// For an Adjustable parameter the accepted range wins, with the plain minimum and maximum as
// fallback. Any other parameter, or else a state variable, gives its minimum and maximum. An
// unknown name or a bound that is not a number stays infinite.
void ModelBounds(const TModel& model, const QString& name, double& lower, double& upper) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  lower = -kInf;
  upper = kInf;
  const TParameter* parameter = model.Parameters.Find(name);
  if (parameter && parameter->ConParKind == cpAdjustable) {
    lower = BoundOf(parameter->MinAccepted, BoundOf(parameter->Minimum, -kInf));
    upper = BoundOf(parameter->MaxAccepted, BoundOf(parameter->Maximum, kInf));
    return;
  }
  const TModelComponent* component = parameter;
  if (!component) component = model.StateVars.Find(name);
  if (!component) return;
  lower = BoundOf(component->Minimum, -kInf);
  upper = BoundOf(component->Maximum, kInf);
}

TFit::TFit(TKernel& kernel, QString library, std::vector<TFitParameter> parameters, std::vector<TFitDataSet> dataSets,
           QHash<QString, double> weights, TSimulationPrefs prefs, TExperimentSetup setup, int maxEvaluations,
           TExperimentSetup base)
    : FKernel(kernel), FLibrary(std::move(library)), FParameters(std::move(parameters)), FDataSets(std::move(dataSets)),
      FWeights(std::move(weights)), FPrefs(prefs), FSetup(std::move(setup)), FMaxEvaluations(maxEvaluations),
      FBase(std::move(base)) {}

QString TFit::PrepareExperiment(const TFitDataSet& set, const std::vector<double>& values) {
  QString error;
  // A data set taken from an experiment starts from that experiment's stored values; the others
  // start from a fresh experiment shaped by FBase.
  if (set.FromExperiment) {
    // Read without making it the experiment the bundle lists first.
    FKernel.CreateExperiment(error);
    if (error.isEmpty()) FKernel.Experiment()->LoadExperiment(set.Source, error);
  } else {
    FKernel.CreateExperiment(error);
    if (error.isEmpty() && FBase) error = FBase(*FKernel.Experiment());
  }
  if (!error.isEmpty()) return error;
  TExperiment& experiment = *FKernel.Experiment();
  // FSetup comes first, then the data set's fixed values, then the estimates, so a later
  // assignment to the same name wins.
  if (FSetup) error = FSetup(experiment);
  if (!error.isEmpty()) return error;
  for (qsizetype i = 0; i < set.Names.size(); ++i) {
    error = AssignStudyValue(experiment, FKernel.ExpContext(), set.Names[i], ExactNumber(set.Values[size_t(i)]));
    if (!error.isEmpty()) return QStringLiteral("--data %1: %2").arg(set.Names[i], error);
  }
  for (size_t i = 0; i < values.size(); ++i) {
    // values[i] belongs to FParameters[i], the order in which Run and Objective build the vector.
    error = AssignStudyValue(experiment, FKernel.ExpContext(), FParameters[i].Name, ExactNumber(values[i]));
    if (!error.isEmpty()) return QStringLiteral("--estimate %1: %2").arg(FParameters[i].Name, error);
  }
  // The experiment's own value check ends the preparation; its text is the error, empty when the
  // values pass.
  return experiment.CheckExperimentValues(FPrefs.DomainCheck);
}

QString TFit::Evaluate(const std::vector<double>& values, std::vector<TFitResidual>& residuals,
                       std::vector<TFitCurve>* curves, TFitResult* headings) {
  residuals.clear();
  if (curves) curves->clear();
  // Each data set gets a freshly prepared experiment and its own run to the end; the first failure
  // ends the whole evaluation with the data set's source in front.
  for (size_t d = 0; d < FDataSets.size(); ++d) {
    const TFitDataSet& set = FDataSets[d];
    QString error = PrepareExperiment(set, values);
    TStudyRunResult run;
    if (error.isEmpty()) run = RunExperimentToEnd(*FKernel.Experiment(), FLibrary, FPrefs, {});
    if (error.isEmpty()) error = run.Error;
    if (!error.isEmpty()) return QStringLiteral("%1: %2").arg(set.Source, error);
    // The time heading comes only from the first run that reaches this point.
    if (headings && headings->TimeName.isEmpty()) {
      headings->TimeName = run.Names.value(0);
      headings->TimeUnit = run.Units.value(0);
    }
    for (const TMeasuredSeries& series : set.Series) {
      qsizetype column = -1;
      // Column 0 holds time, so the search starts at 1, ignores case and keeps the first match.
      for (qsizetype c = 1; c < run.Names.size() && column < 0; ++c)
        if (run.Names[c].compare(series.Output, Qt::CaseInsensitive) == 0) column = c;
      if (column < 0) return QStringLiteral("%1: the run stores no output named %2").arg(set.Source, series.Output);
      // Weights are keyed by the lower-cased output name, and an output without one weighs 1.
      const double weight = FWeights.value(series.Output.toLower(), 1.0);
      for (size_t k = 0; k < series.Times.size(); ++k) {
        const double model = ValueAt(run, size_t(column), series.Times[k]);
        // A measurement outside the run's times fails the whole evaluation instead of being
        // skipped, so every successful evaluation yields one residual per measured point.
        if (std::isnan(model))
          return QStringLiteral("%1: %2 is measured at time %3, outside the run's times %4 to %5")
              .arg(set.Source, series.Output, ExactNumber(series.Times[k]),
                   ExactNumber(run.Rows.empty() ? kNaN : run.Rows.front()[0]),
                   ExactNumber(run.Rows.empty() ? kNaN : run.Rows.back()[0]));
        // Residuals are appended in the order data set, series, time; StandardErrors pairs the
        // residuals of two runs by this position.
        residuals.push_back({int(d), series.Output, series.Times[k], series.Values[k], model, weight});
      }
      if (!curves) continue;
      TFitCurve& curve = curves->emplace_back();
      curve.DataSet = int(d);
      curve.Output = run.Names[column];
      curve.Unit = run.Units.value(column);
      // A curve keeps every stored row of the run, not only the measured times.
      for (const std::vector<double>& row : run.Rows) {
        curve.Times.push_back(row[0]);
        curve.Values.push_back(row[size_t(column)]);
      }
    }
  }
  return QString();
}

QString TFit::Check() {
  // Check must succeed before Run, because it fills FStart, which Run scales into the optimiser's
  // start point.
  if (FParameters.empty()) return QStringLiteral("nothing to estimate (give --estimate A,B,...)");
  if (FDataSets.empty()) return QStringLiteral("no measured data (give --data FILE)");
  QString error;
  FKernel.CreateExperiment(error);
  if (error.isEmpty() && FBase) error = FBase(*FKernel.Experiment());
  if (!error.isEmpty()) return error;
  if (FSetup) error = FSetup(*FKernel.Experiment());
  if (!error.isEmpty()) return error;
  FStart.clear();
  for (const TFitParameter& parameter : FParameters) {
    // Assigning an empty value first adds a Kind 1 context parameter to the experiment, so that
    // StudyValueOf can then read its value as the start.
    error = AssignStudyValue(*FKernel.Experiment(), FKernel.ExpContext(), parameter.Name, QString());
    if (error.isEmpty()) error = StudyValueOf(FKernel, parameter.Name, FStart.emplace_back());
    if (!error.isEmpty()) return QStringLiteral("--estimate %1: %2").arg(parameter.Name, error);
    if (!std::isfinite(parameter.Lower) || !std::isfinite(parameter.Upper))
      return QStringLiteral("--estimate %1: the model gives no accepted bounds for it (give --bounds %1=LOW:HIGH)")
          .arg(parameter.Name);
    if (!(parameter.Lower < parameter.Upper))
      return QStringLiteral("--estimate %1: its bounds %2 to %3 leave nothing to estimate")
          .arg(parameter.Name, ExactNumber(parameter.Lower), ExactNumber(parameter.Upper));
    // A start outside the bounds is moved onto the nearer bound, because the optimiser works only
    // within [0, 1].
    FStart.back() = std::clamp(FStart.back(), parameter.Lower, parameter.Upper);
  }
  size_t points = 0;
  QStringList measured;
  for (const TFitDataSet& set : FDataSets)
    for (const TMeasuredSeries& series : set.Series) {
      points += series.Times.size();
      measured << series.Output.toLower();
    }
  // Every weight must name an output that some data set measures, compared in lower case.
  for (auto weight = FWeights.cbegin(); weight != FWeights.cend(); ++weight)
    if (!measured.contains(weight.key()))
      return QStringLiteral("--weights %1: no data set measures %1").arg(weight.key());
  // More points than estimates keeps residualCount - n in StandardErrors above zero: 5 points for
  // 2 estimates leave 3 degrees of freedom.
  if (points <= FParameters.size())
    return QStringLiteral("%1 measured points cannot give %2 estimates with standard errors")
        .arg(points)
        .arg(FParameters.size());
  std::vector<TFitResidual> residuals;
  // A trial run at the start values catches setup and data errors before the optimiser spends any
  // evaluations.
  error = Evaluate(FStart, residuals, nullptr);
  if (!error.isEmpty()) return QStringLiteral("the run at the start values failed: ") + error;
  return QString();
}

// This is the callback form NLopt expects; the gradient pointer is ignored because both chosen
// algorithms are derivative-free.
double TFit::Objective(unsigned n, const double* scaled, double*, void* self) {
  TFit& fit = *static_cast<TFit*>(self);
  std::vector<double> values(n);
  // The optimiser's coordinates are fractions of each range, mapped back to model values before
  // the run.
  for (unsigned i = 0; i < n; ++i) values[i] = Unscaled(fit.FParameters[i], scaled[i]);
  std::vector<TFitResidual> residuals;
  const QString error = fit.Evaluate(values, residuals, nullptr);
  ++fit.FEvaluations;
  double sum = 0;
  // A failed run still counts as an evaluation; only the first failure text is kept, and the run
  // scores the penalty.
  if (!error.isEmpty()) {
    if (fit.FFirstFailure.isEmpty()) fit.FFirstFailure = error;
    ++fit.FFailedRuns;
    sum = kFailedRunPenalty;
  } else {
    for (const TFitResidual& r : residuals) sum += r.Residual() * r.Residual();
    if (!std::isfinite(sum)) sum = kFailedRunPenalty;
  }
  // FBest is the lowest sum so far, set by the first evaluation, and the progress callback
  // receives it with the count.
  if (fit.FEvaluations == 1 || sum < fit.FBest) fit.FBest = sum;
  if (fit.FProgress && *fit.FProgress) (*fit.FProgress)(fit.FEvaluations, fit.FBest);
  return sum;
}

QString TFitEstimate::BoundText() const {
  if (AtBound < 0) return QStringLiteral("at its lower bound: no standard error");
  if (AtBound > 0) return QStringLiteral("at its upper bound: no standard error");
  return QString();
}

void TFit::StandardErrors(const std::vector<double>& values, double sumOfSquares, size_t residualCount,
                          TFitResult& result) {
  // Every estimate starts without a standard error, so any early return leaves NaN for all of
  // them.
  for (TFitEstimate& estimate : result.Estimates) estimate.StandardError = kNaN;
  // Only the estimates within their bounds are free; one a bound holds is taken as given.
  std::vector<size_t> free;
  // An estimate held by a bound is left out of the Jacobian and keeps NaN, which BoundText
  // explains in the output.
  for (size_t j = 0; j < values.size(); ++j)
    if (result.Estimates[j].AtBound == 0) free.push_back(j);
  const size_t n = free.size();
  if (n == 0) return;
  // J[k][j]: the derivative of residual k by free estimate j.
  std::vector<std::vector<double>> columns(n);
  for (size_t f = 0; f < n; ++f) {
    const size_t j = free[f];
    const TFitParameter& p = FParameters[j];
    // The step is relative to the value but never below a thousandth of the range times
    // kJacobianStep: value 0.5 with range 0 to 10 gives h = 5e-5, and value 0 gives 1e-6.
    const double h = kJacobianStep * std::max(std::abs(values[j]), 1e-3 * (p.Upper - p.Lower));
    std::vector<double> low = values, high = values;
    // Both sides are clipped to the bounds and the difference is divided by the actual spacing, so
    // a step cut short near a bound still gives a slope.
    high[j] = std::min(values[j] + h, p.Upper);
    low[j] = std::max(values[j] - h, p.Lower);
    std::vector<TFitResidual> below, above;
    QString error = Evaluate(low, below, nullptr);
    if (error.isEmpty()) error = Evaluate(high, above, nullptr);
    // Each column must line up with the residuals at the estimates; a different count means the
    // runs measured other points.
    if (error.isEmpty() && (below.size() != residualCount || above.size() != residualCount))
      error = QStringLiteral("the runs around the estimates measured other points");
    if (!error.isEmpty()) {
      result.Note = QStringLiteral("no standard errors: a run near %1 failed: %2").arg(p.Name, error);
      return;
    }
    for (size_t k = 0; k < residualCount; ++k)
      columns[f].push_back((above[k].Residual() - below[k].Residual()) / (high[j] - low[j]));
  }
  // jtj is J^T J, n by n over the free estimates only.
  std::vector<double> jtj(n * n, 0.0);
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b)
      for (size_t k = 0; k < residualCount; ++k) jtj[a * n + b] += columns[a][k] * columns[b][k];
  std::vector<double> inverse;
  if (!Invert(jtj, n, inverse)) {
    result.Note = QStringLiteral("no standard errors: the data do not tell the estimates apart (J^T J is singular)");
    return;
  }
  // s2 is the residual variance per degree of freedom: a sum of 3.6 over 20 residuals and 2 free
  // estimates gives 0.2. The square root of s2 times a diagonal entry of the inverse is that
  // estimate's standard error.
  const double s2 = sumOfSquares / double(residualCount - n);
  for (size_t f = 0; f < n; ++f) result.Estimates[free[f]].StandardError = std::sqrt(s2 * inverse[f * n + f]);
}

QString TFit::Run(const TFitProgress& progress, TFitResult& result) {
  const unsigned n = unsigned(FParameters.size());
  // Counters, the first failure and the result are reset on every call. FProgress points at the
  // caller's callback only while nlopt_optimize runs and is cleared right after.
  result = TFitResult();
  FEvaluations = 0;
  FFailedRuns = 0;
  FFirstFailure.clear();
  FProgress = &progress;
  // BOBYQA needs at least two dimensions; Subplex is bounded and derivative-free for one.
  nlopt_opt opt = nlopt_create(n >= 2 ? NLOPT_LN_BOBYQA : NLOPT_LN_SBPLX, n);
  if (!opt) return QStringLiteral("the optimiser could not be created");
  std::vector<double> lower(n, 0.0), upper(n, 1.0), step(n), scaled(n);
  for (unsigned i = 0; i < n; ++i) {
    const TFitParameter& p = FParameters[i];
    // Start values map to fractions of their ranges: a start of 4 between 2 and 10 gives 0.25.
    scaled[i] = (FStart[i] - p.Lower) / (p.Upper - p.Lower);
    step[i] = 0.1;  // a tenth of the range: big enough to find the slope beyond run noise
  }
  nlopt_set_lower_bounds(opt, lower.data());
  nlopt_set_upper_bounds(opt, upper.data());
  nlopt_set_min_objective(opt, &TFit::Objective, this);
  nlopt_set_initial_step(opt, step.data());
  // Both tolerances apply to the scaled problem: 1e-10 absolute on every scaled estimate and 1e-14
  // relative on the sum, with FMaxEvaluations capping the number of runs.
  nlopt_set_xtol_abs1(opt, 1e-10);
  nlopt_set_ftol_rel(opt, 1e-14);
  nlopt_set_maxeval(opt, FMaxEvaluations);
  double minimum = 0;
  const nlopt_result code = nlopt_optimize(opt, scaled.data(), &minimum);
  nlopt_destroy(opt);
  FProgress = nullptr;
  result.Evaluations = FEvaluations;
  result.FailedRuns = FFailedRuns;
  result.FirstFailure = FFirstFailure;
  result.Stop = StopReason(code);
  // Only these four codes count as converged; a stop at the evaluation or time limit still yields
  // estimates, but without standard errors.
  result.Converged = code == NLOPT_SUCCESS || code == NLOPT_STOPVAL_REACHED || code == NLOPT_FTOL_REACHED ||
                     code == NLOPT_XTOL_REACHED;
  // Negative codes are errors, except that a rounding limit or a forced stop still reports the
  // point reached.
  if (code < 0 && code != NLOPT_ROUNDOFF_LIMITED && code != NLOPT_FORCED_STOP)
    return QStringLiteral("the optimiser failed: %1").arg(result.Stop);

  std::vector<double> values(n);
  for (unsigned i = 0; i < n; ++i) {
    const TFitParameter& p = FParameters[i];
    values[i] = Unscaled(p, scaled[i]);
    TFitEstimate& estimate = result.Estimates.emplace_back(TFitEstimate{p.Name, values[i], kNaN, p.Lower, p.Upper});
    // Within a millionth of the range of a bound counts as on it: the optimiser's steps end there.
    if (scaled[i] <= kAtBound) estimate.AtBound = -1;
    if (scaled[i] >= 1 - kAtBound) estimate.AtBound = 1;
  }
  // A last run at the estimates fills the result's residuals, curves and time heading.
  QString error = Evaluate(values, result.Residuals, &result.Curves, &result);
  if (!error.isEmpty()) return QStringLiteral("the run at the estimates failed: ") + error;
  for (const TFitResidual& r : result.Residuals) result.SumOfSquares += r.Residual() * r.Residual();
  // Standard errors are only computed for a converged fit; otherwise the estimates are returned
  // with a note and no error.
  if (!result.Converged) {
    result.Note = QStringLiteral("no standard errors: the fit did not converge (%1)").arg(result.Stop);
    return QString();
  }
  StandardErrors(values, result.SumOfSquares, result.Residuals.size(), result);
  return QString();
}

bool WriteEstimatesCsv(QIODevice& device, const std::vector<TFitEstimate>& estimates) {
  QTextStream out(&device);
  out << "name,estimate,standard error,lower,upper,note\n";
  for (const TFitEstimate& e : estimates)
    out << CsvField(e.Name) << ',' << ExactNumber(e.Value) << ',' << ExactNumber(e.StandardError) << ','
        << ExactNumber(e.Lower) << ',' << ExactNumber(e.Upper) << ',' << CsvField(e.BoundText()) << "\n";
  out.flush();
  // Flushing first lets the status reflect a failed write to the device.
  return out.status() == QTextStream::Ok;
}

bool WriteResidualsCsv(QIODevice& device, const std::vector<TFitDataSet>& dataSets,
                       const std::vector<TFitResidual>& residuals) {
  QTextStream out(&device);
  out << "data set,output,time,measured,model,weight,residual\n";
  // dataSets.at throws for a residual whose data set index is out of range.
  for (const TFitResidual& r : residuals)
    out << CsvField(dataSets.at(size_t(r.DataSet)).Source) << ',' << CsvField(r.Output) << ',' << ExactNumber(r.Time)
        << ',' << ExactNumber(r.Measured) << ',' << ExactNumber(r.Model) << ',' << ExactNumber(r.Weight) << ','
        << ExactNumber(r.Residual()) << "\n";
  out.flush();
  return out.status() == QTextStream::Ok;
}
