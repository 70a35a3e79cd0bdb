// One run of a study: the kernel's experiment run to its end through the same run control as the
// simulation window, with nobody to answer questions. A run that fails (a fault in model code, a
// step size the error control cannot keep) is told by its message, not by ending the study.
#pragma once

#include "host/SimulationRun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TExperiment;

struct TStudyRunResult {
  QString Error;          // empty when the run reached its end time
  QStringList Names;      // the stored columns, time first
  QStringList Units;
  QStringList Shown;      // the outputs shown during the run
  std::vector<std::vector<double>> Rows;
};

// Progress of the run in percent.
using TStudyProgress = std::function<void(int)>;

// What a study lays over each fresh experiment before its values are set: the run options of the
// command line (method, steps, times, stored outputs), the same for every run. Returns the error
// text, empty when the experiment can run.
using TExperimentSetup = std::function<QString(TExperiment&)>;

// Runs the experiment with the compiled library and takes its stored rows.
TStudyRunResult RunExperimentToEnd(TExperiment& experiment, const QString& library, const TSimulationPrefs& prefs,
                                   const TStudyProgress& progress);
