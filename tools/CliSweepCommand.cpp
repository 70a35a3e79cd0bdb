// zelto-cli sweep: a full-factorial grid of values run on the bundle's experiment; the grid and the
// runs are the study layer's, here are the options, the table and the chart.
#include "CliCommands.h"
#include "CliExperimentSource.h"
#include "CliRunOptions.h"
#include "CliStudySupport.h"

#include "kernel/Kernel.h"
#include "experiment/ExperimentContext.h"
#include "study/Sweep.h"
#include "ui/ChartBuilder.h"
#include "workspace/RootContainer.h"

#include <QDir>
#include <QFile>
#include <qcustomplot.h>

namespace {

// The help of the shared run options is appended through %1.
QString SweepHelp() {
  return QStringLiteral(
    "usage: zelto-cli sweep BUNDLE.zmd --vary NAME=FROM:TO:N [--vary ...] [options]\n\n"
    "Runs the bundle's experiment once for every combination of the varied values (a full-factorial\n"
    "grid). NAME is an initial value of a state variable or a parameter, as with zelto-cli run --set;\n"
    "its N values go from FROM to TO. The model is compiled first only when its library is missing or\n"
    "was built from another version of it. A run that fails is reported and the study goes on.\n"
    "Every run's stored outputs go to standard output as CSV in long format (run, the varied values,\n"
    "time, the outputs, error) unless --csv names a file.\n\n"
    "  --vary NAME=FROM:TO:N    N evenly spaced values from FROM to TO (may be repeated)\n"
    "  --log NAME               space NAME's values geometrically (FROM and TO above zero)\n"
    "  --csv OUT.csv            the runs' outputs as CSV\n"
    "  --plot OUT.png|.svg|.pdf a chart of the chosen outputs, one line per run\n"
    "  --outputs X,Y            the outputs drawn (default: those shown during a run)\n"
    "  --jobs N                 spread the runs over N processes (default 1)\n"
    "  --shard K/N              run only slice K of N of the runs, for zelto-cli gather\n"
    "  --shard-out FILE         where the slice's results go (needed with --shard)\n"
    "%1")
      .arg(RunOptionsHelp());
}

QList<TOptionRule> SweepOptions() {
  // Each rule reads Name, TakesValue, Repeatable, IsPath. --vary and --log may repeat. The
  // file-name options (--csv, --plot, --worker-out, --shard-out) are made absolute while parsing,
  // before the bundle's folder becomes current.
  return QList<TOptionRule>{{QStringLiteral("--vary"), true, true, false},
          {QStringLiteral("--log"), true, true, false},
          {QStringLiteral("--csv"), true, false, true},
          {QStringLiteral("--plot"), true, false, true},
          {QStringLiteral("--outputs"), true, false, false},
          {QStringLiteral("--jobs"), true, false, false},
          {QStringLiteral("--worker-slice"), true, false, false},
          {QStringLiteral("--worker-out"), true, false, true},
          {QStringLiteral("--shard"), true, false, false},
          {QStringLiteral("--shard-out"), true, false, true}} +
         RunOptionRules();
}


// "alpha=1.1, prey=10": the varied values of a run, exact for messages or, in a legend, with at most
// six significant digits (0.225, not the 0.22499999999999998 the grid's arithmetic gives).
QString RunLabel(const std::vector<TSweepAxis>& axes, const std::vector<double>& values, bool legend = false) {
  // values is read at the same indexes as axes, so it needs at least as many entries.
  QStringList parts;
  for (size_t i = 0; i < axes.size(); ++i)
    parts << axes[i].Name + u'=' + (legend ? QString::number(values[i], 'g', 6) : ExactNumber(values[i]));
  return parts.join(QStringLiteral(", "));
}

// Each run gives one series per chosen output: its X is the run's first column and its Y is the
// output's column. For example, a 3×3 grid with 2 outputs gives 18 lines.
QString WriteSweepPlot(const std::vector<TSweepAxis>& axes, const std::vector<TSweepRun>& runs,
                       const QStringList& outputs, const QString& filename) {
  TChartContent chart;
  for (const TSweepRun& run : runs) {
    const TStudyRunResult& result = run.Result;
    // A run with no column names adds nothing to the chart.
    if (result.Names.isEmpty()) continue;
    // Every run that has columns sets the X name and unit again, so the last such run decides
    // them.
    chart.XName = result.Names.first();
    chart.XUnit = result.Units.value(0);
    for (const QString& output : outputs) {
      const qsizetype column = result.Names.indexOf(output);
      // indexOf gives -1 for an output this run lacks and 0 for the X column itself; both are
      // skipped.
      if (column < 1) continue;
      TChartSeries series;
      series.Name = QStringLiteral("%1 (%2)").arg(output, RunLabel(axes, run.Values, true));
      series.Unit = result.Units.value(column);
      for (const std::vector<double>& row : result.Rows) {
        series.X << row[0];
        series.Y << row[size_t(column)];
      }
      chart.Series << series;
    }
  }
  // With the 18 lines of the example above, the legend is left off.
  chart.ShowLegend = chart.Series.size() <= 12;  // beyond that the legend hides the lines
  SplitUnitsOverAxes(chart);
  QCustomPlot plot;
  // The widget is given the same 900×600 size that is passed to SaveChart.
  plot.resize(900, 600);
  BuildChart(plot, chart);
  return SaveChart(plot, filename, 900, 600);
}

QString WriteCsvFile(const QString& filename, const std::vector<TSweepAxis>& axes, const std::vector<TSweepRun>& runs) {
  return WriteFileWhole(filename, [&](QIODevice& file) { return WriteSweepCsv(file, axes, runs); });
}

}  // namespace

const QString kSweep = QStringLiteral("sweep");

// Checks the options before anything is opened; the error text, empty when all is well.
QString ReadSweepOptions(const TCommandLine& line, std::vector<TSweepAxis>& axes) {
  // Axes are kept in --vary order, and a name is rejected the second time it appears. --log is
  // applied only after every axis is read. axes may be partly filled when an error is returned.
  if (!line.Has(QStringLiteral("--vary"))) return QStringLiteral("nothing to vary (give --vary NAME=FROM:TO:N)");
  for (const QString& text : line.Values(QStringLiteral("--vary"))) {
    TSweepAxis axis;
    const QString error = ParseSweepAxis(text, axis);
    if (!error.isEmpty()) return error;
    for (const TSweepAxis& other : axes)
      if (other.Name == axis.Name) return QStringLiteral("--vary %1 is given twice").arg(axis.Name);
    axes.push_back(axis);
  }
  const QString error = MakeAxesLogarithmic(axes, line.Values(QStringLiteral("--log")));
  if (!error.isEmpty()) return error;
  return CheckOutputFiles(line);
}

// The sweep's table and chart from its runs, and the exit status: what a sweep and the gathering of
// its slices end with.
int WriteSweepResults(const QString& command, const TCommandLine& line, const std::vector<TSweepAxis>& axes,
                      const std::vector<TSweepRun>& runs) {
  // Failed runs are reported and counted first. A bad choice of outputs then ends with the usage
  // code before anything is written. The CSV goes to the --csv file or, without it, to standard
  // output, and the chart is drawn only when the table was written.
  const int failed = ReportFailures(command, runs, [&axes](const TSweepRun& run) { return RunLabel(axes, run.Values); });
  QStringList outputs;
  QString error = ChosenOutputs(line, runs, outputs);
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitUsage;
  }
  if (line.Has(QStringLiteral("--csv"))) {
    error = WriteCsvFile(line.Value(QStringLiteral("--csv")), axes, runs);
  } else {
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !WriteSweepCsv(out, axes, runs))
      error = QStringLiteral("Standard output cannot be written");
  }
  if (error.isEmpty() && line.Has(QStringLiteral("--plot")))
    error = WriteSweepPlot(axes, runs, outputs, line.Value(QStringLiteral("--plot")));
  // Without --csv the status message carries an empty file name; the last argument tells
  // StudyExitStatus whether a file was given.
  return StudyExitStatus(command, error, failed, runs.size(),
                         QStringLiteral("Wrote %1 runs to %2").arg(runs.size()).arg(line.Value(QStringLiteral("--csv"))),
                         line.Has(QStringLiteral("--csv")));
}

// Every option is checked before the bundle is opened and its library built, so a typing mistake
// costs no compile. Once the experiment is chosen and the sweep passes its Check, the work takes
// one of three roads: a worker slice, a shard for gather, or the whole study. Only the whole study
// writes the table and chart.
int SweepCommand(const QStringList& words) {
  TCommandLine line;
  if (!line.Parse(words, SweepOptions(), 1) || line.HelpAsked()) return HelpOrUsage(line, kSweep, SweepHelp());
  std::vector<TSweepAxis> axes;
  QString error = ReadSweepOptions(line, axes);
  if (error.isEmpty()) error = CheckRunOptionValues(line);
  if (!error.isEmpty()) {
    PrintError(kSweep, error);
    return kExitUsage;
  }
  const QString startFolder = QDir::currentPath();  // opening the bundle moves into its folder
  const std::unique_ptr<TKernel> kernel = KernelWithLibrary(kSweep, line.Positional().first());
  // Opening failures were already printed, so only the plain failure code is returned.
  if (!kernel) return kExitFailure;
  TExperimentSource source;
  error = ChooseExperiment(*kernel, line, source);
  if (!error.isEmpty()) {
    PrintError(kSweep, error);
    return kExitUsage;
  }

  TSweep sweep(*kernel, RootContainer().dllFilename(), axes, StudyPrefs(), StudyExperimentSetup(line, source));
  error = sweep.Check();
  if (!error.isEmpty()) {
    PrintError(kSweep, error);
    return kExitUsage;
  }
  SayExperiment(line, source);

  // The closure holds sweep by reference and is used only inside this function, while sweep still
  // exists.
  const TRunOne runOne = [&sweep](int i, const TStudyProgress& progress) { return sweep.Run(i, progress); };
  if (line.Has(QStringLiteral("--worker-slice"))) return RunWorkerSlice(line, kSweep, sweep.RunCount(), runOne);
  if (line.Has(QStringLiteral("--shard")))
    return RunShard(line, kSweep, sweep.RunCount(), {WithRunOptions(sweep.Fingerprint(), line), kernel->ExpContext()->ModelChecksum()}, runOne);
  std::vector<TSweepRun> runs;
  // The original words and the folder from before opening are handed over. An error here is a
  // failure of the work, not of the command line.
  error = RunStudy(kSweep, words, startFolder, line, sweep.RunCount(), runOne, runs);
  if (!error.isEmpty()) {
    PrintError(kSweep, error);
    return kExitFailure;
  }
  return WriteSweepResults(kSweep, line, axes, runs);
}
