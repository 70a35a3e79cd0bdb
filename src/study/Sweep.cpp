/*
 * Runs a full-factorial sweep and writes its results. TSweep builds its grid of points once in the
 * constructor. It prepares a fresh experiment for each point through PrepareStudyExperiment with
 * the sweep's setup and checks the values before running. Check tries every axis value before any
 * run, and Run carries out one grid point and returns its values with the result. ExactNumber,
 * CsvField and WriteSweepCsv turn the runs into a long-format CSV table.
 */
#include "study/Sweep.h"

#include "experiment/Experiment.h"
#include "kernel/Kernel.h"
#include "study/ExperimentAssignment.h"
#include "study/StudyRunFile.h"

#include <QTextStream>

#include <charconv>
#include <cmath>

// FGrid is declared after FAxes, so it is initialised from the axes already moved into FAxes.
TSweep::TSweep(TKernel& kernel, QString library, std::vector<TSweepAxis> axes, TSimulationPrefs prefs,
               TExperimentSetup setup)
    : FKernel(kernel), FLibrary(std::move(library)), FAxes(std::move(axes)), FPrefs(prefs), FSetup(std::move(setup)),
      FGrid(FullFactorial(FAxes)) {}

QString TSweep::PrepareExperiment(const std::vector<double>& values) {
  QStringList names;
  for (const TSweepAxis& axis : FAxes) names << axis.Name;
  return PrepareStudyExperiment(FKernel, names, values, AssignExperimentValue, QStringLiteral("--vary"), FSetup);
}

QString TSweep::Fingerprint() const {
  QStringList names;
  for (const TSweepAxis& axis : FAxes) names << axis.Name;
  return StudyFingerprint(QStringLiteral("sweep"), names, FGrid);
}

QString TSweep::Check() {
  // The grid always has at least one point; with no axes it is a single empty one.
  QString error = PrepareExperiment(FGrid.front());
  if (error.isEmpty()) error = FKernel.Experiment()->CheckExperimentValues(FPrefs.DomainCheck);
  if (!error.isEmpty()) return error;
  // Every value of every axis, so that a range that leaves the accepted values is refused before
  // the first run rather than failing run by run.
  for (size_t a = 0; a < FAxes.size(); ++a)
    for (double value : FAxes[a].Values()) {
      // Each axis value is tried with the other axes at their first values, so each value is
      // checked once rather than every combination.
      std::vector<double> point = FGrid.front();
      point[a] = value;
      error = PrepareExperiment(point);
      if (error.isEmpty()) error = FKernel.Experiment()->CheckExperimentValues(FPrefs.DomainCheck);
      if (!error.isEmpty())
        return error.startsWith(QLatin1String("--vary"))
                   ? error
                   : QStringLiteral("--vary %1=%2: %3").arg(FAxes[a].Name, ExactNumber(value), error);
    }
  return QString();
}

TSweepRun TSweep::Run(int index, const TStudyProgress& progress) {
  TSweepRun run;
  // at() throws for an index outside 0..RunCount()-1.
  run.Values = FGrid.at(size_t(index));
  run.Result.Error = PrepareExperiment(run.Values);
  if (run.Result.Error.isEmpty()) run.Result.Error = FKernel.Experiment()->CheckExperimentValues(FPrefs.DomainCheck);
  // The whole result is replaced by the run's own; Values stays as set above.
  if (run.Result.Error.isEmpty()) run.Result = RunExperimentToEnd(*FKernel.Experiment(), FLibrary, FPrefs, progress);
  return run;
}

QString ExactNumber(double value) {
  if (std::isnan(value)) return QString();
  char buffer[32];
  // std::to_chars without a precision writes the shortest text that reads back to the same double,
  // which fits in 32 bytes.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return QString::fromLatin1(buffer, end - buffer);
}

QString SetColumnName(const QString& name) { return name + QStringLiteral(" (set)"); }

QString CsvField(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')) return text;
  QString quoted = text;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

bool WriteSweepCsv(QIODevice& device, const std::vector<TSweepAxis>& axes, const std::vector<TSweepRun>& runs) {
  QStringList columns;
  // The heading takes the columns of the first run that stored any names.
  for (const TSweepRun& run : runs)
    if (!run.Result.Names.isEmpty()) {
      columns = run.Result.Names;
      break;
    }
  QTextStream out(&device);
  QStringList heading{QStringLiteral("run")};
  // The set values are named apart from the stored columns, where the same name may come again.
  for (const TSweepAxis& axis : axes) heading << CsvField(SetColumnName(axis.Name));
  for (const QString& name : columns) heading << CsvField(name);
  heading << QStringLiteral("error");
  out << heading.join(u',') << "\n";
  for (size_t r = 0; r < runs.size(); ++r) {
    const TSweepRun& run = runs[r];
    // Run numbers in the table start at 1.
    QStringList lead{QString::number(r + 1)};
    for (double value : run.Values) lead << ExactNumber(value);
    // simplified() turns line breaks in a message into spaces, so each row stays on one line.
    const QString error = CsvField(run.Result.Error.simplified());
    const bool sameColumns = run.Result.Names == columns;
    // A run with no rows, or with columns other than the heading's, gets one line of empty fields
    // plus its error.
    if (run.Result.Rows.empty() || !sameColumns) {
      QStringList line = lead;
      for (qsizetype i = 0; i < columns.size(); ++i) line << QString();
      line << error;
      out << line.join(u',') << "\n";
      continue;
    }
    for (const std::vector<double>& row : run.Result.Rows) {
      QStringList line = lead;
      for (double value : row) line << ExactNumber(value);
      line << error;
      out << line.join(u',') << "\n";
    }
  }
  out.flush();
  return out.status() == QTextStream::Ok;
}
