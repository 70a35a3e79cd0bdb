// Normalised local sensitivities S = (dy/y)/(dp/p) of the stored outputs to parameters over time,
// by central differences: for each parameter p two runs with p(1 +- 1e-4) besides the base run.
// The relative step keeps the difference well above the rounding of y for any scale of p, while
// the truncation error of the central difference (of order 1e-8 relative) stays far below it.
#pragma once

#include "study/StudyRun.h"

#include <QIODevice>

class TKernel;

struct TSensitivityRow {
  double Time = 0;
  QString Output;
  QString Parameter;
  double Value = 0;  // NaN where y or p is zero
};

inline constexpr double kSensitivityStep = 1e-4;
// The largest relative error bound of the variable-step runs: far below the perturbation.
inline constexpr double kSensitivityErrorBound = 1e-8;

// Runs the base and the perturbed experiments and fills rows (per time, output and parameter in
// the given orders). outputs empty: those shown during the base run. A variable-step method runs
// with its error bounds tightened to kSensitivityErrorBound (and a tenth of a thousandth of it
// absolute), and note (when given) says so. Returns the error text, empty on success.
[[nodiscard]] QString ComputeSensitivities(TKernel& kernel, const QString& library, const QStringList& parameters,
                                           QStringList& outputs, const TSimulationPrefs& prefs,
                                           const TStudyProgress& progress, std::vector<TSensitivityRow>& rows,
                                           const TExperimentSetup& setup = {}, QString* note = nullptr);

// The rows at the last time, largest |S| first (NaN last).
std::vector<TSensitivityRow> RankAtEnd(const std::vector<TSensitivityRow>& rows);

// "time,output,parameter,sensitivity" and one line per row. False when the device cannot be written.
bool WriteSensitivityCsv(QIODevice& device, const std::vector<TSensitivityRow>& rows);
