// Least-squares estimation of chosen values from measured data. NLopt's BOBYQA (bounded, without
// derivatives, so a run's step-size control does not feed noise into gradients) minimises the
// weighted sum of squared residuals over all data sets, each run on its own experiment; the
// standard errors come from the Jacobian of the residuals at the optimum by finite differences,
// sqrt(diag(s^2 (J^T J)^-1)) with s^2 = SSR / (residuals - estimates).
#pragma once

#include "study/MeasuredData.h"
#include "study/StudyRun.h"

#include <QHash>
#include <QIODevice>

class TKernel;
class TModel;

struct TFitParameter {
  QString Name;
  double Lower = 0;
  double Upper = 0;
};

struct TFitDataSet {
  QString Source;               // the data or experiment file, for messages, tables and the plot
  bool FromExperiment = false;  // Source is an experiment file whose settings its runs take
  QStringList Names;            // the data set's own values, laid over its experiment
  std::vector<double> Values;
  std::vector<TMeasuredSeries> Series;
};

struct TFitEstimate {
  QString Name;
  double Value = 0;
  double StandardError = 0;  // NaN when the Jacobian cannot give it, or at a bound
  double Lower = 0;
  double Upper = 0;
  // -1 at its lower bound, 1 at its upper, 0 within: an estimate the bound holds has no standard
  // error (the curvature there says nothing about its uncertainty).
  int AtBound = 0;
  // "at its lower bound: no standard error", or empty within the bounds.
  QString BoundText() const;
};

struct TFitResidual {
  int DataSet = 0;  // index into the data sets
  QString Output;
  double Time = 0;
  double Measured = 0;
  double Model = 0;  // the run's output, linear between its output times
  double Weight = 1;
  double Residual() const { return Weight * (Measured - Model); }
};

// A run's output at the estimates, for the overlay plot.
struct TFitCurve {
  int DataSet = 0;
  QString Output;
  QString Unit;
  std::vector<double> Times;
  std::vector<double> Values;
};

struct TFitResult {
  std::vector<TFitEstimate> Estimates;
  std::vector<TFitResidual> Residuals;
  std::vector<TFitCurve> Curves;
  QString TimeName;
  QString TimeUnit;
  double SumOfSquares = 0;
  int Evaluations = 0;
  int FailedRuns = 0;     // runs inside the fit that failed (their evaluations were penalised)
  QString FirstFailure;   // the message of the first of them
  QString Stop;           // why the optimiser stopped
  bool Converged = false;  // false when it stopped at a limit (evaluations, time, rounding)
  QString Note;           // why standard errors are missing, empty when they are all there
};

// Evaluations so far and the smallest sum of squares among them.
using TFitProgress = std::function<void(int evaluations, double best)>;

// The accepted bounds of name in the model: an adjustable parameter's accepted minimum and
// maximum, else its (or a state variable's) domain; +-infinity where none is given.
void ModelBounds(const TModel& model, const QString& name, double& lower, double& upper);

class TFit {
public:
  TFit(TKernel& kernel, QString library, std::vector<TFitParameter> parameters, std::vector<TFitDataSet> dataSets,
       QHash<QString, double> weights, TSimulationPrefs prefs, TExperimentSetup setup, int maxEvaluations,
       TExperimentSetup base = {});

  // Runs every data set once at the start values: every estimated name settable, finite bounds
  // around its start, every weighted output measured, every measured output stored by the run
  // within its times. The error text,
  // empty when the fit can start.
  [[nodiscard]] QString Check();

  // Fits and fills result. The error text, empty when estimates were found.
  [[nodiscard]] QString Run(const TFitProgress& progress, TFitResult& result);

  const std::vector<TFitParameter>& Parameters() const { return FParameters; }
  const std::vector<TFitDataSet>& DataSets() const { return FDataSets; }

private:
  // One evaluation: every data set run with values for the estimates. Returns the error text of the
  // first failing run, empty on success; residuals and (when not null) curves and the time's
  // heading are filled.
  [[nodiscard]] QString Evaluate(const std::vector<double>& values, std::vector<TFitResidual>& residuals,
                                 std::vector<TFitCurve>* curves, TFitResult* headings = nullptr);
  [[nodiscard]] QString PrepareExperiment(const TFitDataSet& set, const std::vector<double>& values);
  // NLopt's objective over values scaled to [0, 1] within the bounds.
  static double Objective(unsigned n, const double* scaled, double* gradient, void* self);
  void StandardErrors(const std::vector<double>& values, double sumOfSquares, size_t residualCount, TFitResult& result);

  TKernel& FKernel;
  QString FLibrary;
  std::vector<TFitParameter> FParameters;
  std::vector<TFitDataSet> FDataSets;
  QHash<QString, double> FWeights;
  TSimulationPrefs FPrefs;
  TExperimentSetup FSetup;
  int FMaxEvaluations;
  TExperimentSetup FBase;  // the experiment a data set without one of its own starts from
  std::vector<double> FStart;
  // The optimisation's state, for the objective.
  int FEvaluations = 0;
  int FFailedRuns = 0;
  QString FFirstFailure;
  double FBest = 0;
  const TFitProgress* FProgress = nullptr;
};

// "name,estimate,standard error,lower,upper,note" and one line per estimate; the note says when a
// bound holds the estimate.
bool WriteEstimatesCsv(QIODevice& device, const std::vector<TFitEstimate>& estimates);
// "data set,output,time,measured,model,weight,residual" and one line per measured point.
bool WriteResidualsCsv(QIODevice& device, const std::vector<TFitDataSet>& dataSets,
                       const std::vector<TFitResidual>& residuals);
