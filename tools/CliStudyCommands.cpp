// zelto-cli sweep, montecarlo, gather and sensitivity: parameter studies on the command line. The grid, the runs and the table are
// the study layer's; here are the options, the progress bar and the chart.
#include "CliCommands.h"
#include "CliSupport.h"

#include "experiment/ExperimentContext.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "study/MonteCarlo.h"
#include "study/Sampling.h"
#include "study/Sensitivity.h"
#include "study/StudyRunFile.h"
#include "study/Sweep.h"
#include "ui/ChartBuilder.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"
#include "util/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcustomplot.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Writes filename whole through the program's one file writer, with write filling it; the error
// text, empty on success. A full disk leaves the previous file as it was.
template <class TWrite>
QString WriteFileWhole(const QString& filename, TWrite write) {
  // The content only replaces the file on Commit, so when write returns false Commit is skipped
  // and the file's own error text is reported.
  TWholeFile file(filename);
  if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("Could not write %1: %2").arg(filename, file.ErrorText());
  const bool written = write(file);
  const QString error = written ? file.Commit() : file.ErrorText();
  // Success needs both the write and the commit to succeed; either failure gives the same "Could
  // not write" form with the file's name.
  if (written && error.isEmpty()) return QString();
  return QStringLiteral("Could not write %1: %2").arg(filename, error);
}


// The sweep command's name, used in its messages and passed to the workers it starts.
const QString kSweep = QStringLiteral("sweep");

const QString kSweepHelp = QStringLiteral(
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
    "  --shard-out FILE         where the slice's results go (needed with --shard)\n");

// --worker-slice and --worker-out are missing from the help: RunStudy adds them to the processes
// of this program that it starts.
QList<TOptionRule> SweepOptions() {
  return {{QStringLiteral("--vary"), true, true, false},
          {QStringLiteral("--log"), true, true, false},
          {QStringLiteral("--csv"), true, false, true},
          {QStringLiteral("--plot"), true, false, true},
          {QStringLiteral("--outputs"), true, false, false},
          {QStringLiteral("--jobs"), true, false, false},
          {QStringLiteral("--worker-slice"), true, false, false},
          {QStringLiteral("--worker-out"), true, false, true},
          {QStringLiteral("--shard"), true, false, false},
          {QStringLiteral("--shard-out"), true, false, true}};
}

// --shard K/N as (K, N); false when the text is not that with K within 1..N.
bool ReadShard(const QString& text, int& shard, int& shards) {
  // A missing part becomes an empty string, which toInt rejects, so "3" alone fails. "2/4" gives
  // (2, 4); "0/4" and "5/4" fail the range check.
  const QStringList parts = text.trimmed().split(u'/');
  bool shardOk = false, shardsOk = false;
  shard = parts.value(0).trimmed().toInt(&shardOk);
  shards = parts.value(1).trimmed().toInt(&shardsOk);
  return parts.size() == 2 && shardOk && shardsOk && shards >= 1 && shard >= 1 && shard <= shards;
}

// --jobs, --shard and the files to be written: nothing is created for a name that fails.
QString CheckOutputFiles(const TCommandLine& line) {
  // A shard needs its output file and must not write the full table or chart, or start workers of
  // its own.
  if (line.Has(QStringLiteral("--shard"))) {
    int shard = 0, shards = 0;
    if (!ReadShard(line.Value(QStringLiteral("--shard")), shard, shards))
      return QStringLiteral("--shard must be K/N with K from 1 to N, not '%1'").arg(line.Value(QStringLiteral("--shard")));
    if (!line.Has(QStringLiteral("--shard-out"))) return QStringLiteral("--shard needs --shard-out FILE for the slice's results");
    for (const char* name : {"--csv", "--plot", "--jobs"})
      if (line.Has(QString::fromLatin1(name)))
        return QStringLiteral("%1 does not go with --shard: a shard writes only its slice, zelto-cli gather the rest")
            .arg(QString::fromLatin1(name));
  } else if (line.Has(QStringLiteral("--shard-out"))) {
    return QStringLiteral("--shard-out goes with --shard K/N");
  }
  // --jobs is checked here even though RunStudy parses it again later without checking it.
  if (line.Has(QStringLiteral("--jobs"))) {
    bool ok = false;
    const int jobs = line.Value(QStringLiteral("--jobs")).trimmed().toInt(&ok);
    if (!ok || jobs < 1)
      return QStringLiteral("--jobs must be a whole number of at least 1, not '%1'").arg(line.Value(QStringLiteral("--jobs")));
  }
  // Each output file is checked through OutputFileProblem, which names the option in its message,
  // before anything is opened.
  for (const char* name : {"--csv", "--plot", "--shard-out"}) {
    const QString option = QString::fromLatin1(name);
    if (!line.Has(option)) continue;
    const QString error = OutputFileProblem(line.Value(option), option);
    if (!error.isEmpty()) return error;
  }
  if (line.Has(QStringLiteral("--plot")) && !IsChartFileName(line.Value(QStringLiteral("--plot"))))
    return QStringLiteral("--plot: %1 is not a .png, .svg or .pdf file").arg(line.Value(QStringLiteral("--plot")));
  return QString();
}

// Checks the options before anything is opened; the error text, empty when all is well.
QString ReadSweepOptions(const TCommandLine& line, std::vector<TSweepAxis>& axes) {
  // At least one --vary is needed.
  if (!line.Has(QStringLiteral("--vary"))) return QStringLiteral("nothing to vary (give --vary NAME=FROM:TO:N)");
  for (const QString& text : line.Values(QStringLiteral("--vary"))) {
    TSweepAxis axis;
    const QString error = ParseSweepAxis(text, axis);
    if (!error.isEmpty()) return error;
    // Names are compared after parsing, so "a=1:2:3" and "a=0:1:5" clash even though their ranges
    // differ.
    for (const TSweepAxis& other : axes)
      if (other.Name == axis.Name) return QStringLiteral("--vary %1 is given twice").arg(axis.Name);
    axes.push_back(axis);
  }
  // --log is applied only once every axis is known, so it may name an axis given before or after
  // it.
  const QString error = MakeAxesLogarithmic(axes, line.Values(QStringLiteral("--log")));
  if (!error.isEmpty()) return error;
  // The output files are checked last, so any error in the study options is reported first.
  return CheckOutputFiles(line);
}

// "alpha=1.1, prey=10": the varied values of a run.
QString RunLabel(const std::vector<TSweepAxis>& axes, const std::vector<double>& values) {
  // values is read in axis order and must hold at least axes.size() entries. Axes alpha and prey
  // with values 1.1 and 10 give "alpha=1.1, prey=10".
  QStringList parts;
  for (size_t i = 0; i < axes.size(); ++i) parts << axes[i].Name + u'=' + ExactNumber(values[i]);
  return parts.join(QStringLiteral(", "));
}

// A bar over the whole study on standard error, when it is a terminal.
class TStudyProgressBar {
public:
  // The bar draws only when standard error is a terminal; otherwise Show returns at once, FOpen
  // stays false and End prints nothing.
  TStudyProgressBar(int runs) : FRuns(runs), FShown(isatty(STDERR_FILENO) == 1) {}
  // Ends a line left open, so output printed after the bar is gone does not run on after it.
  ~TStudyProgressBar() { End(); }
  void Show(int run, int percent) {
    if (!FShown) return;
    // Spreads each run's percentage over its share of the whole study. With 4 runs, run index 2 at
    // 50%, the total is (200 + 50) / 4 = 62.
    const int total = std::clamp((run * 100 + std::clamp(percent, 0, 100)) / std::max(FRuns, 1), 0, 100);
    // Skips a redraw when neither the total nor the run has changed, so frequent progress calls
    // cost no output.
    if (total == FLast && run == FLastRun) return;
    FLast = total;
    FLastRun = run;
    // The bar is 40 characters wide: 62% fills 24 of them.
    const int filled = total * 40 / 100;
    // The carriage return redraws over the same line. The trailing spaces wipe any longer text
    // left from before, and the run is printed counting from 1.
    QTextStream(stderr) << "\r[" << QString(filled, u'#') << QString(40 - filled, u' ') << "] "
                        << QString::number(total).rightJustified(3) << "%  run " << run + 1 << " of " << FRuns << "   ";
    // Marks a drawn line that still needs its newline from End.
    FOpen = true;
  }
  void End() {
    if (FOpen) QTextStream(stderr) << "\n";
    FOpen = false;
  }

private:
  // The divisor in Show, guarded by std::max so that 0 runs does not divide by zero.
  int FRuns;
  bool FShown;
  bool FOpen = false;
  // FLast and FLastRun start at -1, so the first call to Show always draws.
  int FLast = -1;
  int FLastRun = -1;
};

using TRunOne = std::function<TSweepRun(int index, const TStudyProgress& progress)>;

// The words for a worker: the study's own, without what only the study that gathers does.
QStringList WorkerWords(const QStringList& words) {
  // The dropped options are those whose work the gathering parent does itself.
  const QStringList dropped{QStringLiteral("--csv"), QStringLiteral("--plot"), QStringLiteral("--jobs")};
  QStringList kept;
  for (qsizetype i = 0; i < words.size(); ++i) {
    // The name is the part before any '='. "--csv=out.csv" drops only itself, while "--csv
    // out.csv" also drops the following word.
    const QString name = words[i].section(u'=', 0, 0);
    if (!dropped.contains(name)) {
      kept << words[i];
    } else if (!words[i].contains(u'=')) {
      ++i;  // its value
    }
  }
  return kept;
}

// Runs first..end-1 and writes them with their origin to filename.
int RunSliceToFile(const QString& command, int first, int end, const TStudyRunOrigin& origin, const QString& filename,
                   const TRunOne& runOne) {
  // The bar counts only this slice, so run i appears as i - first.
  TStudyProgressBar bar(end - first);
  std::vector<TSweepRun> runs;
  for (int i = first; i < end; ++i)
    runs.push_back(runOne(i, origin.Shard > 0 ? TStudyProgress([&bar, first, i](int percent) { bar.Show(i - first, percent); })
                                              : TStudyProgress()));
  bar.End();
  // All the runs are written once the slice is done, with its first index, so the reader can place
  // them in the full list.
  const QString error =
      WriteFileWhole(filename, [&](QIODevice& file) { return WriteStudyRuns(file, first, runs, origin); });
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitFailure;
  }
  return 0;
}

// A shard's part: slice K of N of the runs written to --shard-out, for zelto-cli gather.
int RunShard(const TCommandLine& line, const QString& command, int count, TStudyRunOrigin origin, const TRunOne& runOne) {
  // Reads the shard again only to fill origin, which is a local copy; CheckOutputFiles has already
  // accepted the text.
  static_cast<void>(ReadShard(line.Value(QStringLiteral("--shard")), origin.Shard, origin.Shards));  // checked before
  // [first, end) is a half-open range of zero-based run indices.
  const auto [first, end] = ShardRuns(count, origin.Shard, origin.Shards);
  const int exitCode = RunSliceToFile(command, first, end, origin, line.Value(QStringLiteral("--shard-out")), runOne);
  if (exitCode == 0)
    PrintStatus(QStringLiteral("Wrote runs %1 to %2 of %3 (slice %4 of %5) to %6")
                    .arg(first + 1).arg(end).arg(count).arg(origin.Shard).arg(origin.Shards)
                    .arg(line.Value(QStringLiteral("--shard-out"))));
  return exitCode;
}

// A worker's part: the runs of --worker-slice FIRST:END written to --worker-out.
int RunWorkerSlice(const TCommandLine& line, const QString& command, int count, const TRunOne& runOne) {
  // FIRST:END is half-open and zero-based. With count 10, "0:5" is accepted, while "5:3" and
  // "0:11" are refused.
  const QStringList bounds = line.Value(QStringLiteral("--worker-slice")).split(u':');
  bool firstOk = false, endOk = false;
  const int first = bounds.value(0).toInt(&firstOk);
  const int end = bounds.value(1).toInt(&endOk);
  if (bounds.size() != 2 || !firstOk || !endOk || first < 0 || end > count || first > end ||
      !line.Has(QStringLiteral("--worker-out"))) {
    PrintError(command, QStringLiteral("a worker needs --worker-slice FIRST:END within the runs and --worker-out"));
    return kExitUsage;
  }
  // A worker writes a default origin; the parent checks only the first index and the count.
  return RunSliceToFile(command, first, end, {}, line.Value(QStringLiteral("--worker-out")), runOne);
}

// Every run of the study in order, here or spread over --jobs processes of this program started on
// slices of the runs (the library is up to date by now, so none of them compiles). Returns the
// error text, empty when every run was made (failed runs included).
QString RunStudy(const QString& command, const QStringList& words, const QString& startFolder, const TCommandLine& line,
                 int count, const TRunOne& runOne, std::vector<TSweepRun>& runs) {
  // An absent --jobs means 1.
  const int jobs = line.Has(QStringLiteral("--jobs")) ? line.Value(QStringLiteral("--jobs")).trimmed().toInt() : 1;
  TStudyProgressBar bar(count);
  // With one job or at most one run, everything runs in this process and the bar follows each run.
  if (jobs <= 1 || count <= 1) {
    for (int i = 0; i < count; ++i) runs.push_back(runOne(i, [&bar, i](int percent) { bar.Show(i, percent); }));
    return QString();
  }
  // The folder and the workers' files are removed when folder goes out of scope, after every
  // worker has been read.
  QTemporaryDir folder;
  if (!folder.isValid()) return QStringLiteral("Could not make a folder for the workers' results");
  // Each slice is a half-open range of run indices, used both as the worker's --worker-slice and
  // to check what it returns.
  const std::vector<std::pair<int, int>> slices = RunSlices(count, jobs);
  std::vector<std::unique_ptr<QProcess>> workers;
  for (size_t k = 0; k < slices.size(); ++k) {
    // Every worker starts before any is waited for, so the workers run at the same time.
    auto& worker = workers.emplace_back(std::make_unique<QProcess>());
    // The bundle and file names on the line are relative to where the command started; the parent
    // has since moved into the bundle's folder.
    worker->setWorkingDirectory(startFolder);
    // Standard error is kept apart so it can be quoted when a worker fails.
    worker->setProcessChannelMode(QProcess::SeparateChannels);
    // Each worker runs the same command on the filtered words, plus its slice and a result file
    // named after its index k.
    worker->start(QCoreApplication::applicationFilePath(),
                  QStringList{command} + WorkerWords(words) +
                      QStringList{QStringLiteral("--worker-slice"),
                                  QStringLiteral("%1:%2").arg(slices[k].first).arg(slices[k].second),
                                  QStringLiteral("--worker-out"), folder.filePath(QString::number(k))});
  }
  // The list is sized in advance so each slice can be moved into place; slices that fail leave
  // default runs.
  runs.resize(size_t(count));
  QString error;
  int done = 0;
  for (size_t k = 0; k < workers.size(); ++k) {
    QProcess& worker = *workers[k];
    // Workers are waited for in start order, with no time limit.
    worker.waitForFinished(-1);
    QFile file(folder.filePath(QString::number(k)));
    std::vector<TSweepRun> part;
    int first = -1;
    // A slice is accepted only if the worker exited normally with code 0 and its file reads back
    // starting at the slice's first run with the slice's exact number of runs.
    const bool read = worker.exitStatus() == QProcess::NormalExit && worker.exitCode() == 0 &&
                      file.open(QIODevice::ReadOnly) && ReadStudyRuns(file, first, part) &&
                      first == slices[k].first && int(part.size()) == slices[k].second - slices[k].first;
    if (!read) {
      // Only the first failure's text is kept; the loop goes on so every worker is still waited
      // for.
      if (error.isEmpty())
        error = QStringLiteral("a worker process for runs %1 to %2 failed: %3")
                    .arg(slices[k].first + 1)
                    .arg(slices[k].second)
                    .arg(OneLine(QString::fromLocal8Bit(worker.readAllStandardError())).trimmed());
      continue;
    }
    // part is moved into runs at the offset of its first index.
    for (size_t i = 0; i < part.size(); ++i) runs[size_t(first) + i] = std::move(part[i]);
    done += int(part.size());
    // Draws the bar as completed runs. With 10 runs and 4 done, the call is Show(3, 100), which
    // gives (300 + 100) / 10 = 40%.
    bar.Show(done - 1, 100);
  }
  return error;
}

// The failed runs on standard error, each with its values; their number.
int ReportFailures(const QString& command, const std::vector<TSweepRun>& runs,
                   const std::function<QString(const TSweepRun&)>& label) {
  // A run counts as failed when its Error text is not empty; runs are numbered from 1 in the
  // messages.
  int failed = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].Result.Error.isEmpty()) continue;
    ++failed;
    PrintError(command, QStringLiteral("run %1 (%2): %3").arg(i + 1).arg(label(runs[i]), runs[i].Result.Error));
  }
  return failed;
}

// The chart's outputs: those asked for, or those shown during the first run that stored any.
QString ChosenOutputs(const TCommandLine& line, const std::vector<TSweepRun>& runs, QStringList& outputs) {
  // When no run stored anything, outputs stays empty and there is no error.
  const auto stored = std::find_if(runs.begin(), runs.end(), [](const TSweepRun& r) { return !r.Result.Names.isEmpty(); });
  if (stored == runs.end()) return QString();
  if (!line.Has(QStringLiteral("--outputs"))) {
    outputs = stored->Result.Shown;
    return QString();
  }
  for (const QString& name : line.Value(QStringLiteral("--outputs")).split(u',', Qt::SkipEmptyParts)) {
    // Names.mid(1) leaves out the first column, the one used as the x axis, so --outputs cannot
    // name it.
    if (!stored->Result.Names.mid(1).contains(name.trimmed()))
      return QStringLiteral("--outputs: the runs store no output named %1").arg(name.trimmed());
    outputs << name.trimmed();
  }
  return QString();
}

QString WriteSweepPlot(const std::vector<TSweepAxis>& axes, const std::vector<TSweepRun>& runs,
                       const QStringList& outputs, const QString& filename) {
  // Makes one series per run and chosen output; the x axis takes its name and unit from the last
  // run that stored any output.
  TChartContent chart;
  for (const TSweepRun& run : runs) {
    const TStudyRunResult& result = run.Result;
    if (result.Names.isEmpty()) continue;
    chart.XName = result.Names.first();
    chart.XUnit = result.Units.value(0);
    for (const QString& output : outputs) {
      const qsizetype column = result.Names.indexOf(output);
      // indexOf returns -1 when a run lacks the output, and column 0 is the x column itself, so
      // both are skipped.
      if (column < 1) continue;
      TChartSeries series;
      series.Name = QStringLiteral("%1 (%2)").arg(output, RunLabel(axes, run.Values));
      series.Unit = result.Units.value(column);
      for (const std::vector<double>& row : result.Rows) {
        series.X << row[0];
        series.Y << row[size_t(column)];
      }
      chart.Series << series;
    }
  }
  chart.ShowLegend = chart.Series.size() <= 12;  // beyond that the legend hides the lines
  SplitUnitsOverAxes(chart);
  QCustomPlot plot;
  plot.resize(900, 600);
  BuildChart(plot, chart);
  return SaveChart(plot, filename, 900, 600);
}

QString WriteCsvFile(const QString& filename, const std::vector<TSweepAxis>& axes, const std::vector<TSweepRun>& runs) {
  return WriteFileWhole(filename, [&](QIODevice& file) { return WriteSweepCsv(file, axes, runs); });
}

// The bundle open with its library up to date, or null after printing why not.
std::unique_ptr<TKernel> KernelWithLibrary(const QString& command, const QString& bundle) {
  // Models that use arrays are refused. CompilableModel is called only to print the reason.
  std::unique_ptr<TKernel> kernel = KernelWithBundle(command, bundle);
  if (!kernel) return nullptr;
  if (kernel->Model()->UsesArrays()) {
    CompilableModel(*kernel, command);  // says why
    return nullptr;
  }
  const bool quick = QuickCompileWanted(false);  // as the preferences say
  // Compiles only when the library is out of date, and only when the model is compilable; the &&
  // chain stops at the first failure.
  if (!LibraryUpToDate(RootContainer().dllFilename(), kernel->ExpContext()->ModelChecksum(), quick) &&
      (!CompilableModel(*kernel, command) || !CompileBundle(*kernel, command, quick)))
    return nullptr;
  return kernel;
}


const QString kMonteCarlo = QStringLiteral("montecarlo");

const QString kMonteCarloHelp = QStringLiteral(
    "usage: zelto-cli montecarlo BUNDLE.zmd --runs N [options]\n\n"
    "Runs the bundle's experiment N times with values drawn at random: for every estimated constant\n"
    "whose distribution in the model is one of the forms below, and for every --sample (which wins\n"
    "over the model's). The draws come from a fixed generator, so the same seed gives the same runs\n"
    "on every machine. The summary of the outputs over the runs (per output and time: count, mean,\n"
    "standard deviation and the 5, 25, 50, 75 and 95 percentiles) goes to standard output as CSV\n"
    "unless --csv names a file. A run that fails is reported and left out of the summary.\n\n"
    "  --runs N                 the number of runs (at least 1)\n"
    "  --seed S                 the generator's seed, a whole number (default 20261213)\n"
    "  --sample NAME=DIST       draw NAME from normal(mean,sd), lognormal(mu,sigma) (of the\n"
    "                           logarithm), uniform(a,b) or triangular(a,mode,b) (may be repeated)\n"
    "  --lhs                    Latin hypercube sampling: each value has one draw in each of N\n"
    "                           equally likely strata\n"
    "  --csv OUT.csv            the summary as CSV\n"
    "  --plot OUT.png|.svg|.pdf the median and the 5-95 percentile band of the shown outputs\n"
    "  --jobs N                 spread the runs over N processes (default 1)\n"
    "  --shard K/N              run only slice K of N of the runs, for zelto-cli gather\n"
    "  --shard-out FILE         where the slice's results go (needed with --shard)\n");

QList<TOptionRule> MonteCarloOptions() {
  // The options of a Monte Carlo study; --lhs is the only one that takes no value.
  return {{QStringLiteral("--runs"), true, false, false},   {QStringLiteral("--seed"), true, false, false},
          {QStringLiteral("--sample"), true, true, false},  {QStringLiteral("--lhs"), false, false, false},
          {QStringLiteral("--csv"), true, false, true},     {QStringLiteral("--plot"), true, false, true},
          {QStringLiteral("--jobs"), true, false, false},   {QStringLiteral("--worker-slice"), true, false, false},
          {QStringLiteral("--worker-out"), true, false, true},  {QStringLiteral("--shard"), true, false, false},
          {QStringLiteral("--shard-out"), true, false, true}};
}

QString ReadMonteCarloOptions(const TCommandLine& line, int& runs, uint64_t& seed, std::vector<TSampledValue>& given) {
  bool ok = false;
  // The value is parsed before the presence check, but a missing --runs is reported first because
  // that check comes before ok is used.
  runs = line.Value(QStringLiteral("--runs")).trimmed().toInt(&ok);
  if (!line.Has(QStringLiteral("--runs"))) return QStringLiteral("--runs N is needed");
  if (!ok || runs < 1)
    return QStringLiteral("--runs must be a whole number of at least 1, not '%1'").arg(line.Value(QStringLiteral("--runs")));
  seed = kDefaultSeed;
  if (line.Has(QStringLiteral("--seed"))) {
    // toULongLong rejects negative and non-numeric text.
    seed = line.Value(QStringLiteral("--seed")).trimmed().toULongLong(&ok);
    if (!ok) return QStringLiteral("--seed must be a whole number of at least 0, not '%1'").arg(line.Value(QStringLiteral("--seed")));
  }
  for (const QString& text : line.Values(QStringLiteral("--sample"))) {
    const qsizetype equals = text.indexOf(u'=');
    // indexOf gives -1 when there is no '=' and 0 when the name is empty; both are refused.
    if (equals <= 0) return QStringLiteral("--sample needs NAME=DISTRIBUTION, not '%1'").arg(text);
    TSampledValue value{text.left(equals).trimmed(), {}};
    const QString error = ParseDistribution(text.mid(equals + 1), value.Distribution);
    if (!error.isEmpty()) return QStringLiteral("--sample %1: %2").arg(value.Name, error);
    for (const TSampledValue& other : given)
      if (other.Name == value.Name) return QStringLiteral("--sample %1 is given twice").arg(value.Name);
    given.push_back(value);
  }
  return CheckOutputFiles(line);
}

// Per shown output: the median as a line and the band from the 5th to the 95th percentile.
QString WriteBandPlot(const std::vector<TSummaryRow>& rows, const QStringList& outputs, const QString& timeName,
                      const QString& timeUnit, const QString& filename) {
  // Adds three series per output, in the order median, low, high, and only for outputs that have
  // rows.
  TChartContent chart;
  chart.XName = timeName;
  chart.XUnit = timeUnit;
  for (const QString& output : outputs) {
    TChartSeries median, low, high;
    median.Name = output + QStringLiteral(" (median)");
    low.Name = output + QStringLiteral(" (5-95%)");
    high.Name = output + QStringLiteral(" (95%)");
    for (const TSummaryRow& row : rows) {
      if (row.Output != output) continue;
      median.Unit = low.Unit = high.Unit = row.Unit;
      median.X << row.Time;
      low.X << row.Time;
      high.X << row.Time;
      median.Y << row.Summary.P50;
      low.Y << row.Summary.P5;
      high.Y << row.Summary.P95;
    }
    if (!median.X.isEmpty()) chart.Series << median << low << high;
  }
  SplitUnitsOverAxes(chart);
  QCustomPlot plot;
  plot.resize(900, 600);
  BuildChart(plot, chart);
  // The percentile lines of an output bound a band in its median's colour.
  for (int i = 0; i + 2 < plot.graphCount(); i += 3) {
    QColor colour = plot.graph(i)->pen().color();
    colour.setAlpha(60);
    for (int edge : {i + 1, i + 2}) plot.graph(edge)->setPen(QPen(colour));
    plot.graph(i + 1)->setBrush(colour);
    plot.graph(i + 1)->setChannelFillGraph(plot.graph(i + 2));
    plot.graph(i + 2)->removeFromLegend();
  }
  return SaveChart(plot, filename, 900, 600);
}

// A study's end: the error of writing its results, else the runs that failed, else the written
// file's status line (when a file was written).
int StudyExitStatus(const QString& command, const QString& error, int failed, size_t runs, const QString& status,
                    bool wroteFile) {
  // The order of checks is: a write error, then failed runs, then the status line of a written
  // file. A failed run makes the exit status non-zero even when every file was written.
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitFailure;
  }
  if (failed > 0) {
    PrintError(command, QStringLiteral("%1 of %2 runs failed").arg(failed).arg(runs));
    return kExitFailure;
  }
  if (wroteFile) PrintStatus(status);
  return 0;
}

// The sweep's table and chart from its runs, and the exit status: what a sweep and the gathering of
// its slices end with.
int WriteSweepResults(const QString& command, const TCommandLine& line, const std::vector<TSweepAxis>& axes,
                      const std::vector<TSweepRun>& runs) {
  // Failures are reported before the outputs are checked, so they are printed even when the
  // command then stops with a usage error.
  const int failed = ReportFailures(command, runs, [&axes](const TSweepRun& run) { return RunLabel(axes, run.Values); });
  QStringList outputs;
  QString error = ChosenOutputs(line, runs, outputs);
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitUsage;
  }
  // Without --csv, the table goes to standard output.
  if (line.Has(QStringLiteral("--csv"))) {
    error = WriteCsvFile(line.Value(QStringLiteral("--csv")), axes, runs);
  } else {
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !WriteSweepCsv(out, axes, runs))
      error = QStringLiteral("Standard output cannot be written");
  }
  // The chart is drawn only when the table was written.
  if (error.isEmpty() && line.Has(QStringLiteral("--plot")))
    error = WriteSweepPlot(axes, runs, outputs, line.Value(QStringLiteral("--plot")));
  return StudyExitStatus(command, error, failed, runs.size(),
                         QStringLiteral("Wrote %1 runs to %2").arg(runs.size()).arg(line.Value(QStringLiteral("--csv"))),
                         line.Has(QStringLiteral("--csv")));
}

// The Monte Carlo summary and chart from its runs, and the exit status.
int WriteMonteCarloResults(const QString& command, const TCommandLine& line, const std::vector<TSampledValue>& sampled,
                           const std::vector<TSweepRun>& runs) {
  // run.Values is read in the same order as sampled, so index k names the k-th drawn value.
  const int failed = ReportFailures(command, runs, [&sampled](const TSweepRun& run) {
    QStringList drawn;
    for (size_t k = 0; k < sampled.size(); ++k) drawn << sampled[k].Name + u'=' + ExactNumber(run.Values[k]);
    return drawn.join(QStringLiteral(", "));
  });
  QString error;
  const std::vector<TSummaryRow> summary = SummariseRuns(runs);
  if (line.Has(QStringLiteral("--csv"))) {
    error = WriteFileWhole(line.Value(QStringLiteral("--csv")),
                           [&](QIODevice& file) { return WriteSummaryCsv(file, summary); });
  } else {
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !WriteSummaryCsv(out, summary))
      error = QStringLiteral("Standard output cannot be written");
  }
  // The chart takes its outputs and time axis from the first run that stored any output; with no
  // such run, no chart is drawn and there is no error.
  const auto stored = std::find_if(runs.begin(), runs.end(), [](const TSweepRun& r) { return !r.Result.Names.isEmpty(); });
  if (error.isEmpty() && line.Has(QStringLiteral("--plot")) && stored != runs.end())
    error = WriteBandPlot(summary, stored->Result.Shown, stored->Result.Names.first(), stored->Result.Units.value(0),
                          line.Value(QStringLiteral("--plot")));
  return StudyExitStatus(command, error, failed, runs.size(),
                         QStringLiteral("Wrote the summary of %1 runs to %2").arg(runs.size()).arg(line.Value(QStringLiteral("--csv"))),
                         line.Has(QStringLiteral("--csv")));
}

// Only these two settings come from the preferences; the rest stay at TSimulationPrefs's defaults.
TSimulationPrefs StudyPrefs() {
  TSimulationPrefs prefs;
  prefs.DomainCheck = Preferences().DomainCheck();
  prefs.UnloadDLLSaveMode = Preferences().UnloadDLLSaveMode();
  return prefs;
}

const QString kGather = QStringLiteral("gather");

const QString kGatherHelp = QStringLiteral(
    "usage: zelto-cli gather BUNDLE.zmd --study sweep|montecarlo [study options] SLICE_FILES...\n\n"
    "Merges the slices that sweep or montecarlo --shard K/N wrote with --shard-out into the table and\n"
    "chart that one run of the study gives. The study options (--vary and --log, or --runs, --seed,\n"
    "--sample and --lhs) must be those of the shards; --csv, --plot and --outputs are as for the study.\n"
    "Refused: a missing or repeated slice, and a slice of another study or another version of the model.\n");

// Gather has no --jobs or --shard because it runs nothing; --outputs is refused later for Monte
// Carlo.
QList<TOptionRule> GatherOptions() {
  return {{QStringLiteral("--study"), true, false, false},  {QStringLiteral("--vary"), true, true, false},
          {QStringLiteral("--log"), true, true, false},     {QStringLiteral("--outputs"), true, false, false},
          {QStringLiteral("--runs"), true, false, false},   {QStringLiteral("--seed"), true, false, false},
          {QStringLiteral("--sample"), true, true, false},  {QStringLiteral("--lhs"), false, false, false},
          {QStringLiteral("--csv"), true, false, true},     {QStringLiteral("--plot"), true, false, true}};
}

const QString kSensitivity = QStringLiteral("sensitivity");

const QString kSensitivityHelp = QStringLiteral(
    "usage: zelto-cli sensitivity BUNDLE.zmd --params A,B,... [options]\n\n"
    "The normalised local sensitivity S = (dy/y)/(dp/p) of each output y to each named value p over\n"
    "time, by central differences: two runs per value with p(1 - 1e-4) and p(1 + 1e-4) (a step of\n"
    "1e-12 for a value of 0, whose S is left empty, as is S where y is 0). The values are those a study\n"
    "may set: initial values, parameters and estimated constants. The ranking of |S| at the end time\n"
    "goes to standard output.\n\n"
    "  --params A,B,...         the values varied\n"
    "  --outputs X,Y            the outputs (default: those shown during a run)\n"
    "  --csv OUT.csv            S in long format: time, output, parameter, sensitivity\n"
    "  --plot OUT.png|.svg|.pdf S over time, one line per output and value\n");

// These are the only rules this command accepts.
QList<TOptionRule> SensitivityOptions() {
  return {{QStringLiteral("--params"), true, false, false},
          {QStringLiteral("--outputs"), true, false, false},
          {QStringLiteral("--csv"), true, false, true},
          {QStringLiteral("--plot"), true, false, true}};
}

// Builds one series per (output, parameter) pair, created when the pair first appears; rows of
// different pairs may be mixed in any order.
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

// Options are checked before the bundle is opened. A worker or a shard returns after its slice;
// otherwise the whole study runs and its results are written.
int SweepCommand(const QStringList& words) {
  TCommandLine line;
  if (!line.Parse(words, SweepOptions(), 1) || line.HelpAsked()) return HelpOrUsage(line, kSweep, kSweepHelp);
  std::vector<TSweepAxis> axes;
  QString error = ReadSweepOptions(line, axes);
  if (!error.isEmpty()) {
    PrintError(kSweep, error);
    return kExitUsage;
  }
  const QString startFolder = QDir::currentPath();  // opening the bundle moves into its folder
  const std::unique_ptr<TKernel> kernel = KernelWithLibrary(kSweep, line.Positional().first());
  if (!kernel) return kExitFailure;

  // The sweep runs against the library that KernelWithLibrary has just brought up to date.
  TSweep sweep(*kernel, RootContainer().dllFilename(), axes, StudyPrefs());
  // Errors the sweep finds in its set-up, such as a name the model lacks, are treated as usage
  // errors.
  error = sweep.Check();
  if (!error.isEmpty()) {
    PrintError(kSweep, error);
    return kExitUsage;
  }

  // Captures sweep by reference; that is valid only because every use of runOne ends inside this
  // function.
  const TRunOne runOne = [&sweep](int i, const TStudyProgress& progress) { return sweep.Run(i, progress); };
  // A worker is checked for before a shard. RunStudy never starts workers with --shard, because
  // --jobs and --shard are refused together.
  if (line.Has(QStringLiteral("--worker-slice"))) return RunWorkerSlice(line, kSweep, sweep.RunCount(), runOne);
  if (line.Has(QStringLiteral("--shard")))
    return RunShard(line, kSweep, sweep.RunCount(), {sweep.Fingerprint(), kernel->ExpContext()->ModelChecksum()}, runOne);
  std::vector<TSweepRun> runs;
  error = RunStudy(kSweep, words, startFolder, line, sweep.RunCount(), runOne, runs);
  if (!error.isEmpty()) {
    PrintError(kSweep, error);
    return kExitFailure;
  }
  return WriteSweepResults(kSweep, line, axes, runs);
}

int MonteCarloCommand(const QStringList& words) {
  TCommandLine line;
  if (!line.Parse(words, MonteCarloOptions(), 1) || line.HelpAsked()) return HelpOrUsage(line, kMonteCarlo, kMonteCarloHelp);
  int runCount = 0;
  uint64_t seed = 0;
  std::vector<TSampledValue> given;
  QString error = ReadMonteCarloOptions(line, runCount, seed, given);
  if (!error.isEmpty()) {
    PrintError(kMonteCarlo, error);
    return kExitUsage;
  }
  const QString startFolder = QDir::currentPath();  // opening the bundle moves into its folder
  const std::unique_ptr<TKernel> kernel = KernelWithLibrary(kMonteCarlo, line.Positional().first());
  if (!kernel) return kExitFailure;

  QStringList notes;
  std::vector<TSampledValue> sampled = SampledValues(*kernel->Model(), given, notes);
  // Workers stay silent, so the warnings appear once, from the process that started them.
  if (!line.Has(QStringLiteral("--worker-slice")))
    for (const QString& note : notes) PrintStatus(QStringLiteral("warning: ") + note);
  if (sampled.empty()) {
    PrintError(kMonteCarlo, QStringLiteral("nothing to draw: the model gives no distribution (give --sample NAME=...)"));
    return kExitUsage;
  }
  // sampled is moved into the study; later code reads it back through study.Sampled().
  TMonteCarlo study(*kernel, RootContainer().dllFilename(), std::move(sampled), runCount, seed,
                    line.Has(QStringLiteral("--lhs")), StudyPrefs());
  error = study.Check();
  if (!error.isEmpty()) {
    PrintError(kMonteCarlo, error);
    return kExitUsage;
  }

  const TRunOne runOne = [&study](int i, const TStudyProgress& progress) { return study.Run(i, progress); };
  if (line.Has(QStringLiteral("--worker-slice"))) return RunWorkerSlice(line, kMonteCarlo, study.RunCount(), runOne);
  if (line.Has(QStringLiteral("--shard")))
    return RunShard(line, kMonteCarlo, study.RunCount(), {study.Fingerprint(), kernel->ExpContext()->ModelChecksum()},
                    runOne);
  std::vector<TSweepRun> runs;
  error = RunStudy(kMonteCarlo, words, startFolder, line, study.RunCount(), runOne, runs);
  if (!error.isEmpty()) {
    PrintError(kMonteCarlo, error);
    return kExitFailure;
  }
  return WriteMonteCarloResults(kMonteCarlo, line, study.Sampled(), runs);
}

int GatherCommand(const QStringList& words) {
  TCommandLine line;
  // The first positional word is the bundle and the rest are the slice files.
  if (!line.Parse(words, GatherOptions(), 1, true) || line.HelpAsked()) return HelpOrUsage(line, kGather, kGatherHelp);
  const QString study = line.Value(QStringLiteral("--study"));
  const bool sweep = study == kSweep;
  if (!sweep && study != kMonteCarlo) {
    PrintError(kGather, QStringLiteral("--study must be sweep or montecarlo, not '%1'").arg(study));
    return kExitUsage;
  }
  // Options that belong to the other kind of study are refused.
  const QStringList foreign = sweep ? QStringList{"--runs", "--seed", "--sample", "--lhs"}
                                    : QStringList{"--vary", "--log", "--outputs"};
  for (const QString& option : foreign)
    if (line.Has(option)) {
      PrintError(kGather, QStringLiteral("%1 is not an option of a %2 study").arg(option, study));
      return kExitUsage;
    }
  std::vector<TSweepAxis> axes;
  int runCount = 0;
  uint64_t seed = 0;
  std::vector<TSampledValue> given;
  // Both readers finish with CheckOutputFiles, which checks --csv and --plot.
  QString error = sweep ? ReadSweepOptions(line, axes) : ReadMonteCarloOptions(line, runCount, seed, given);
  if (error.isEmpty() && line.Positional().size() < 2) error = QStringLiteral("no slice files given");
  if (!error.isEmpty()) {
    PrintError(kGather, error);
    return kExitUsage;
  }
  // Nothing runs here, so the library is not needed: the model's checksum tells its version.
  const std::unique_ptr<TKernel> kernel = KernelWithBundle(kGather, line.Positional().first());
  if (!kernel) return kExitFailure;
  // The fingerprint is filled in below; every slice must carry the same origin.
  TStudyRunOrigin origin{QString(), kernel->ExpContext()->ModelChecksum()};
  std::unique_ptr<TSweep> sweepStudy;
  std::unique_ptr<TMonteCarlo> monteCarlo;
  if (sweep) {
    // The study is given no library because it only supplies its fingerprint and run count;
    // nothing runs.
    sweepStudy = std::make_unique<TSweep>(*kernel, QString(), axes, StudyPrefs());
    origin.Fingerprint = sweepStudy->Fingerprint();
    // A Monte Carlo study keeps runCount from --runs.
    runCount = sweepStudy->RunCount();
  } else {
    QStringList notes;
    // The notes are discarded here, since the shards have already shown them.
    monteCarlo = std::make_unique<TMonteCarlo>(*kernel, QString(), SampledValues(*kernel->Model(), given, notes), runCount,
                                               seed, line.Has(QStringLiteral("--lhs")), StudyPrefs());
    origin.Fingerprint = monteCarlo->Fingerprint();
  }
  std::vector<TSweepRun> runs;
  // The slice files are the positional words after the bundle.
  error = GatherShards(line.Positional().mid(1), origin, runCount, runs);
  if (!error.isEmpty()) {
    PrintError(kGather, error);
    return kExitUsage;
  }
  return sweep ? WriteSweepResults(kGather, line, axes, runs)
               : WriteMonteCarloResults(kGather, line, monteCarlo->Sampled(), runs);
}

// Parses and checks the options, opens the bundle with its library, computes, writes the files,
// then prints the ranking at the end time.
int SensitivityCommand(const QStringList& words) {
  TCommandLine line;
  if (!line.Parse(words, SensitivityOptions(), 1) || line.HelpAsked())
    return HelpOrUsage(line, kSensitivity, kSensitivityHelp);
  QStringList parameters, outputs;
  for (const QString& name : line.Value(QStringLiteral("--params")).split(u',', Qt::SkipEmptyParts))
    parameters << name.trimmed();
  for (const QString& name : line.Value(QStringLiteral("--outputs")).split(u',', Qt::SkipEmptyParts))
    outputs << name.trimmed();
  QString error = parameters.isEmpty() ? QStringLiteral("nothing to vary (give --params A,B,...)") : CheckOutputFiles(line);
  // Repeated names are rejected instead of being silently merged.
  if (error.isEmpty() && parameters.removeDuplicates() > 0) error = QStringLiteral("--params names a value twice");
  if (!error.isEmpty()) {
    PrintError(kSensitivity, error);
    return kExitUsage;
  }
  const std::unique_ptr<TKernel> kernel = KernelWithLibrary(kSensitivity, line.Positional().first());
  if (!kernel) return kExitFailure;
  TStudyProgressBar bar(1);
  std::vector<TSensitivityRow> rows;
  error = ComputeSensitivities(*kernel, RootContainer().dllFilename(), parameters, outputs, StudyPrefs(),
                               [&bar](int percent) { bar.Show(0, percent); }, rows);
  bar.End();
  if (!error.isEmpty()) {
    PrintError(kSensitivity, error);
    // Errors that start with an option name are usage errors; any other error means a run failed.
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
