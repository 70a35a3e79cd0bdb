// A full-factorial sweep: every combination of the axes' values run on a fresh experiment of the
// bundle's context, the library compiled once beforehand and loaded for each run.
#pragma once

#include "study/StudyRun.h"
#include "study/SweepAxis.h"

#include <QIODevice>

class TKernel;

struct TSweepRun {
  std::vector<double> Values;  // one per axis
  TStudyRunResult Result;
};

class TSweep {
public:
  TSweep(TKernel& kernel, QString library, std::vector<TSweepAxis> axes, TSimulationPrefs prefs,
         TExperimentSetup setup = {});

  // Tries the points on an experiment without running them: every name settable and every value
  // of every axis acceptable to the experiment (accepted range, and the domain when the domain
  // check is on). Returns the error text, empty when the sweep can run.
  [[nodiscard]] QString Check();

  int RunCount() const { return int(FGrid.size()); }
  const std::vector<TSweepAxis>& Axes() const { return FAxes; }
  // StudyFingerprint of the grid: slices of one sweep share it.
  QString Fingerprint() const;

  // Run number index (from 0) of the grid.
  TSweepRun Run(int index, const TStudyProgress& progress);

private:
  [[nodiscard]] QString PrepareExperiment(const std::vector<double>& values);

  TKernel& FKernel;
  QString FLibrary;
  std::vector<TSweepAxis> FAxes;
  TSimulationPrefs FPrefs;
  TExperimentSetup FSetup;
  std::vector<std::vector<double>> FGrid;
};

// A number as the shortest text that reads back to the same double.
QString ExactNumber(double value);
// The column of a study's table that holds the value a run set for name: "beta (set)", apart from
// the stored output of the same name.
QString SetColumnName(const QString& name);
// A CSV field: the text, quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

// The sweep's runs in long format: a names line "run", the axes ("beta (set)"), then the stored
// columns (time first), and "error"; one line per stored row, the error message on each row of a failed run,
// and a single line for a failed run that stored nothing. False when the device cannot be written.
bool WriteSweepCsv(QIODevice& device, const std::vector<TSweepAxis>& axes, const std::vector<TSweepRun>& runs);
