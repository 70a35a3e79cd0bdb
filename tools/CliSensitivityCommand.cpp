// zelto-cli sensitivity: normalised local sensitivities of the outputs over time, as CSV, a chart and
// a ranking at the end time; the differences are the study layer's.
#include "CliCommands.h"
#include "CliExperimentSource.h"
#include "CliRunOptions.h"
#include "CliStudySupport.h"

#include "kernel/Kernel.h"
#include "study/Sensitivity.h"
#include "ui/ChartBuilder.h"
#include "workspace/RootContainer.h"

#include <QFile>
#include <qcustomplot.h>

#include <cmath>
#include <map>

namespace {

// The command's name, used as the prefix of every error it prints and to pick its help.
const QString kSensitivity = QStringLiteral("sensitivity");

// The study's own options come first and the shared run options follow, through %1, so the help
// lists them in the same order as SensitivityOptions.
QString SensitivityHelp() {
  return QStringLiteral(
    "usage: zelto-cli sensitivity BUNDLE.zmd --params A,B,... [options]\n\n"
    "The normalised local sensitivity S = (dy/y)/(dp/p) of each output y to each named value p over\n"
    "time, by central differences: two runs per value with p(1 - 1e-4) and p(1 + 1e-4) (a step of\n"
    "1e-12 for a value of 0, whose S is left empty, as is S where y is 0). The values are those a study\n"
    "may set: initial values, parameters and estimated constants. The ranking of |S| at the end time\n"
    "goes to standard output.\n\n"
    "  --params A,B,...         the values varied\n"
    "  --outputs X,Y            the outputs (default: those shown during a run)\n"
    "  --csv OUT.csv            S in long format: time, output, parameter, sensitivity\n"
    "  --plot OUT.png|.svg|.pdf S over time, one line per output and value\n"
    "%1")
      .arg(RunOptionsHelp());
}

// The four sensitivity options come first and RunOptionRules follows, the same order that
// SensitivityHelp prints them in.
QList<TOptionRule> SensitivityOptions() {
  return QList<TOptionRule>{{QStringLiteral("--params"), true, false, false},
          {QStringLiteral("--outputs"), true, false, false},
          {QStringLiteral("--csv"), true, false, true},
          {QStringLiteral("--plot"), true, false, true}} +
         RunOptionRules();
}

// Builds one series per (output, parameter) pair, in the order each pair first appears; seriesOf
// maps the pair to its index in chart.Series. For example, rows for (x,a), (x,b), (x,a) give two
// series, and the third row is appended to the first. The legend is shown only for 12 series or
// fewer.
QString WriteSensitivityPlot(const std::vector<TSensitivityRow>& rows, const QString& filename) {
  TChartContent chart;
  chart.XName = QStringLiteral("time");
  std::map<std::pair<QString, QString>, int> seriesOf;
  for (const TSensitivityRow& row : rows) {
    const auto key = std::make_pair(row.Output, row.Parameter);
    if (!seriesOf.count(key)) {
      seriesOf[key] = int(chart.Series.size());
      TChartSeries series;
      series.Name = QStringLiteral("S(%1, %2)").arg(row.Output, row.Parameter);
      chart.Series << series;
    }
    TChartSeries& series = chart.Series[seriesOf[key]];
    series.X << row.Time;
    series.Y << row.Value;
  }
  chart.ShowLegend = chart.Series.size() <= 12;
  SplitUnitsOverAxes(chart);
  QCustomPlot plot;
  plot.resize(900, 600);
  BuildChart(plot, chart);
  return SaveChart(plot, filename, 900, 600);
}

}  // namespace

// The steps run in this order: parse the line, check everything that needs no bundle, open the
// bundle with its library, choose the experiment, compute, write the files, then print the
// ranking. Option errors exit with kExitUsage; a missing library or a failed run exits with
// kExitFailure.
int SensitivityCommand(const QStringList& words) {
  TCommandLine line;
  if (!line.Parse(words, SensitivityOptions(), 1) || line.HelpAsked())
    return HelpOrUsage(line, kSensitivity, SensitivityHelp());
  QStringList parameters, outputs;
  // Empty pieces are skipped, so "a,,b" gives a and b.
  for (const QString& name : line.Value(QStringLiteral("--params")).split(u',', Qt::SkipEmptyParts))
    parameters << name.trimmed();
  for (const QString& name : line.Value(QStringLiteral("--outputs")).split(u',', Qt::SkipEmptyParts))
    outputs << name.trimmed();
  // The checks are chained so that only the first error found is reported.
  QString error = parameters.isEmpty() ? QStringLiteral("nothing to vary (give --params A,B,...)") : CheckOutputFiles(line);
  if (error.isEmpty()) error = CheckRunOptionValues(line);
  // removeDuplicates strips the repeats and returns how many it removed, so any repeat at all is
  // an error.
  if (error.isEmpty() && parameters.removeDuplicates() > 0) error = QStringLiteral("--params names a value twice");
  if (!error.isEmpty()) {
    PrintError(kSensitivity, error);
    return kExitUsage;
  }
  // The first positional word is the bundle.
  const std::unique_ptr<TKernel> kernel = KernelWithLibrary(kSensitivity, line.Positional().first());
  if (!kernel) return kExitFailure;
  TExperimentSource source;
  error = ChooseExperiment(*kernel, line, source);
  if (!error.isEmpty()) {
    PrintError(kSensitivity, error);
    return kExitUsage;
  }
  // The whole computation counts as a single run, so the bar's percentage is the computation's
  // own.
  TStudyProgressBar bar(1);
  std::vector<TSensitivityRow> rows;
  QString note;
  error = ComputeSensitivities(*kernel, RootContainer().dllFilename(), parameters, outputs, StudyPrefs(),
                               [&bar](int percent) { bar.Show(0, percent); }, rows,
                               StudyExperimentSetup(line, source), &note);
  // The bar's line is ended before anything else is printed, so later messages start on a fresh
  // line.
  bar.End();
  // A run's failure comes after the line naming the experiment; a bad option is one line alone.
  if (error.isEmpty() || !error.startsWith(QLatin1String("--"))) SayExperiment(line, source);
  if (!note.isEmpty()) PrintStatus(QStringLiteral("note: ") + note);
  if (!error.isEmpty()) {
    PrintError(kSensitivity, error);
    // Errors that start with an option name, such as "--outputs", are usage errors; anything else
    // is a failed run.
    return error.startsWith(QLatin1String("--")) ? kExitUsage : kExitFailure;
  }
  if (line.Has(QStringLiteral("--csv"))) {
    error = WriteFileWhole(line.Value(QStringLiteral("--csv")),
                           [&](QIODevice& file) { return WriteSensitivityCsv(file, rows); });
  }
  if (error.isEmpty() && line.Has(QStringLiteral("--plot"))) error = WriteSensitivityPlot(rows, line.Value(QStringLiteral("--plot")));
  if (!error.isEmpty()) {
    PrintError(kSensitivity, error);
    return kExitFailure;
  }
  // The header takes its time from the first ranked row; an S that is NaN prints as "undefined".
  const std::vector<TSensitivityRow> ranking = RankAtEnd(rows);
  QTextStream out(stdout);
  if (!ranking.empty()) out << "Sensitivities at time " << ExactNumber(ranking.front().Time) << ", largest |S| first:\n";
  for (const TSensitivityRow& row : ranking)
    out << "  S(" << row.Output << ", " << row.Parameter << ") = "
        << (std::isnan(row.Value) ? QStringLiteral("undefined") : ExactNumber(row.Value)) << "\n";
  return 0;
}
