/*
 * Computes normalised local sensitivities of a run's stored outputs to chosen parameters by
 * central differences. ComputeSensitivities creates one experiment, applies the caller's setup and
 * TightenErrorControl to it, and reads the base parameter values from it. It then calls RunWith
 * once for the base values and twice per parameter, with the value moved down and then up. Each
 * run gets a fresh experiment through a setup that repeats the tightening, so every run uses the
 * same error bounds. The difference quotients are scaled by p/y into rows ordered by time, output
 * and parameter, which RankAtEnd and WriteSensitivityCsv consume.
 */
#include "study/Sensitivity.h"

#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"
#include "kernel/Kernel.h"
#include "study/ExperimentAssignment.h"
#include "study/Sweep.h"
#include "util/Utilities.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Assigns the values to the named parameters through PrepareStudyExperiment, which also applies
// setup. It then checks them with the domain check chosen in prefs and only then runs to the end
// time. result is written only when both steps pass, and the returned text is empty only when the
// run reached its end.
QString RunWith(TKernel& kernel, const QString& library, const QStringList& names, const std::vector<double>& values,
                const TSimulationPrefs& prefs, const TExperimentSetup& setup, TStudyRunResult& result) {
  QString error = PrepareStudyExperiment(kernel, names, values, AssignStudyValue, QStringLiteral("--params"), setup);
  if (error.isEmpty()) error = kernel.Experiment()->CheckExperimentValues(prefs.DomainCheck);
  if (!error.isEmpty()) return error;
  result = RunExperimentToEnd(*kernel.Experiment(), library, prefs, {});
  return result.Error;
}

// A text's number, or the fallback when it is none.
double NumberOr(const QString& text, double fallback) { return IsValidFloat(text) ? ToFloat(text) : fallback; }

// The error bounds of a variable-step run tightened so that the noise the error control leaves in
// the outputs (about the relative error bound) stays far below the change the perturbation makes
// (kSensitivityStep): otherwise the difference quotient measures the error control, not the model.
// Returns the note saying so, empty when the experiment's bounds were tight enough already.
QString TightenErrorControl(TExperiment& e) {
  // Any other step type returns with the experiment untouched and no note.
  if (e.MTypeOfTimeStep != 2) return QString();  // a fixed step errs alike in both runs: it cancels
  // Bounds whose text is not a number are taken as these values, both for the comparison and for
  // the tightened result.
  const double relative = NumberOr(e.MMaxErrRel, 1e-3);
  const double absolute = NumberOr(e.MMaxErrAbs, 1e-10);
  // Example: a relative bound of 1e-6 is above 1e-8, so both bounds are replaced, the absolute one
  // by at most 1e-12.
  if (relative <= kSensitivityErrorBound && absolute <= kSensitivityErrorBound * 1e-4) return QString();
  // The note is built before the next two lines overwrite the fields, so %3 and %4 show the
  // experiment's original texts.
  const QString note = QStringLiteral("the runs use the relative error bound %1 and the absolute %2 instead of %3 and "
                                      "%4, well below the perturbation %5")
                           .arg(ExactNumber(std::min(relative, kSensitivityErrorBound)),
                                ExactNumber(std::min(absolute, kSensitivityErrorBound * 1e-4)), e.MMaxErrRel,
                                e.MMaxErrAbs, ExactNumber(kSensitivityStep));
  e.MMaxErrRel = ExactNumber(std::min(relative, kSensitivityErrorBound));
  e.MMaxErrAbs = ExactNumber(std::min(absolute, kSensitivityErrorBound * 1e-4));
  // Room for the smaller steps the tighter bounds take.
  const double maxStep = NumberOr(e.MMaxTimeStep, 1);
  // Example: with no numeric maximum step the maximum counts as 1, so a minimum step of 1e-6 is
  // lowered to 1e-9. A smaller minimum is kept.
  if (NumberOr(e.MMinTimeStep, 0) > maxStep * 1e-9) e.MMinTimeStep = ExactNumber(maxStep * 1e-9);
  return note;
}

}  // namespace

QString ComputeSensitivities(TKernel& kernel, const QString& library, const QStringList& parameters,
                             QStringList& outputs, const TSimulationPrefs& prefs, const TStudyProgress& progress,
                             std::vector<TSensitivityRow>& rows, const TExperimentSetup& givenSetup, QString* note) {
  QString error;
  // This first experiment is used to apply the setup once, record the tightening note, and read
  // the base values. The runs themselves use fresh experiments.
  kernel.CreateExperiment(error);
  if (!error.isEmpty()) return error;
  if (givenSetup) error = givenSetup(*kernel.Experiment());
  if (!error.isEmpty()) return error;
  const QString tightened = TightenErrorControl(*kernel.Experiment());
  if (note) *note = tightened;
  // The lambda captures givenSetup by reference and is used only within this call. Its tightening
  // has already been reported through note, so its own note is dropped.
  const TExperimentSetup setup = [&givenSetup](TExperiment& experiment) {
    const QString problem = givenSetup ? givenSetup(experiment) : QString();
    if (problem.isEmpty()) static_cast<void>(TightenErrorControl(experiment));
    return problem;
  };
  std::vector<double> base;
  for (const QString& name : parameters) {
    // emplace_back appends a slot that StudyValueOf fills, so base keeps the order of parameters.
    error = StudyValueOf(kernel, name, base.emplace_back());
    if (!error.isEmpty()) return QStringLiteral("--params %1: %2").arg(name, error);
  }
  // Example: 3 parameters need 7 runs, and the base run reports 100 / 7 = 14 percent.
  const int runs = 1 + 2 * int(parameters.size());
  TStudyRunResult centre;
  error = RunWith(kernel, library, parameters, base, prefs, setup, centre);
  if (!error.isEmpty()) return QStringLiteral("the base run failed: %1").arg(error);
  if (progress) progress(100 / runs);
  // outputs is written back, so the caller sees which outputs were used.
  if (outputs.isEmpty()) outputs = centre.Shown;
  std::vector<qsizetype> columns;
  for (const QString& output : outputs) {
    const qsizetype column = centre.Names.indexOf(output);
    // Column 0 is time, so indexOf's -1 (not found) and 0 are both refused.
    if (column < 1) return QStringLiteral("--outputs: the run stores no output named %1").arg(output);
    columns.push_back(column);
  }
  // slopes[p][row][output]
  std::vector<std::vector<std::vector<double>>> slopes(size_t(parameters.size()));
  for (qsizetype p = 0; p < parameters.size(); ++p) {
    // The step is relative to the value, with a floor for values near zero. Example: p = 2 gives a
    // step of 2e-4, and p = 0 gives 1e-12.
    const double step = kSensitivityStep * std::max(std::abs(base[size_t(p)]), 1e-8);
    TStudyRunResult side[2];
    for (int s = 0; s < 2; ++s) {
      std::vector<double> values = base;
      values[size_t(p)] += s == 0 ? -step : step;
      error = RunWith(kernel, library, parameters, values, prefs, setup, side[s]);
      if (!error.isEmpty())
        return QStringLiteral("the run with %1=%2 failed: %3").arg(parameters[p], ExactNumber(values[size_t(p)]), error);
      // Only the row counts are compared: the slopes pair rows by index, not by time.
      if (side[s].Rows.size() != centre.Rows.size())
        return QStringLiteral("the run with %1=%2 stored other times than the base run")
            .arg(parameters[p], ExactNumber(values[size_t(p)]));
      // Example with 3 parameters: the first perturbed run reports 200 / 7 = 28 percent, and the
      // last (p = 2, s = 1) reports 100 * 7 / 7 = 100.
      if (progress) progress(100 * (2 + 2 * int(p) + s) / runs);
    }
    auto& slope = slopes[size_t(p)];
    for (size_t r = 0; r < centre.Rows.size(); ++r) {
      std::vector<double>& atRow = slope.emplace_back();
      for (qsizetype column : columns)
        atRow.push_back((side[1].Rows[r][size_t(column)] - side[0].Rows[r][size_t(column)]) / (2 * step));
    }
  }
  rows.clear();
  for (size_t r = 0; r < centre.Rows.size(); ++r)
    for (size_t o = 0; o < columns.size(); ++o) {
      const double y = centre.Rows[r][size_t(columns[o])];
      for (qsizetype p = 0; p < parameters.size(); ++p) {
        // The scale is computed even when y is zero, but in that case the next line discards it
        // for NaN. Example: slope 3, p = 2 and y = 4 give S = 1.5.
        const double scale = base[size_t(p)] / y;
        const double value = y == 0 || base[size_t(p)] == 0 ? std::numeric_limits<double>::quiet_NaN()
                                                            : slopes[size_t(p)][r][o] * scale;
        rows.push_back({centre.Rows[r][0], outputs[qsizetype(o)], parameters[p], value});
      }
    }
  return QString();
}

// Takes the time of the final row as the last time, which relies on the rows being ordered by time
// as ComputeSensitivities fills them.
std::vector<TSensitivityRow> RankAtEnd(const std::vector<TSensitivityRow>& rows) {
  if (rows.empty()) return {};
  std::vector<TSensitivityRow> last;
  for (const TSensitivityRow& row : rows)
    if (row.Time == rows.back().Time) last.push_back(row);
  std::stable_sort(last.begin(), last.end(), [](const TSensitivityRow& a, const TSensitivityRow& b) {
    // A number sorts before a NaN, and two NaNs count as equal. The stable sort keeps the original
    // output and parameter order among ties.
    if (std::isnan(a.Value) || std::isnan(b.Value)) return !std::isnan(a.Value) && std::isnan(b.Value);
    return std::abs(a.Value) > std::abs(b.Value);
  });
  return last;
}

bool WriteSensitivityCsv(QIODevice& device, const std::vector<TSensitivityRow>& rows) {
  QTextStream out(&device);
  out << "time,output,parameter,sensitivity\n";
  for (const TSensitivityRow& row : rows)
    out << ExactNumber(row.Time) << ',' << row.Output << ',' << row.Parameter << ',' << ExactNumber(row.Value) << "\n";
  out.flush();
  return out.status() == QTextStream::Ok;
}
