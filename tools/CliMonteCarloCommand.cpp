// zelto-cli montecarlo: runs with values drawn from distributions and the summary of their outputs;
// the draws and the summary are the study layer's, here are the options, the table and the band chart.
#include "CliCommands.h"
#include "CliExperimentSource.h"
#include "CliRunOptions.h"
#include "CliStudySupport.h"

#include "kernel/Kernel.h"
#include "experiment/ExperimentContext.h"
#include "study/MonteCarlo.h"
#include "study/Sampling.h"
#include "ui/ChartBuilder.h"
#include "workspace/RootContainer.h"

#include <QDir>
#include <QFile>
#include <qcustomplot.h>

namespace {

// %1 is replaced by the help text of the shared run options.
QString MonteCarloHelp() {
  return QStringLiteral(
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
    "  --shard-out FILE         where the slice's results go (needed with --shard)\n"
    "%1")
      .arg(RunOptionsHelp());
}

// --worker-slice and --worker-out are accepted but not listed in the help. MonteCarloCommand hands
// them to RunWorkerSlice.
QList<TOptionRule> MonteCarloOptions() {
  return QList<TOptionRule>{{QStringLiteral("--runs"), true, false, false},   {QStringLiteral("--seed"), true, false, false},
          {QStringLiteral("--sample"), true, true, false},  {QStringLiteral("--lhs"), false, false, false},
          {QStringLiteral("--csv"), true, false, true},     {QStringLiteral("--plot"), true, false, true},
          {QStringLiteral("--jobs"), true, false, false},   {QStringLiteral("--worker-slice"), true, false, false},
          {QStringLiteral("--worker-out"), true, false, true},  {QStringLiteral("--shard"), true, false, false},
          {QStringLiteral("--shard-out"), true, false, true}} +
         RunOptionRules();
}


// Per shown output: the median as a line and the band from the 5th to the 95th percentile.
QString WriteBandPlot(const std::vector<TSummaryRow>& rows, const QStringList& outputs, const QString& timeName,
                      const QString& timeUnit, const QString& filename) {
  TChartContent chart;
  chart.XName = timeName;
  chart.XUnit = timeUnit;
  for (const QString& output : outputs) {
    // Three series per output, always in the order median, 5th percentile, 95th percentile. The
    // band loop below depends on these triples.
    TChartSeries median, low, high;
    median.Name = output + QStringLiteral(" (median)");
    low.Name = output + QStringLiteral(" (5-95%)");
    high.Name = output + QStringLiteral(" (95%)");
    for (const TSummaryRow& row : rows) {
      // Rows of other outputs are skipped, and the unit is taken from the last matching row.
      if (row.Output != output) continue;
      median.Unit = low.Unit = high.Unit = row.Unit;
      median.X << row.Time;
      low.X << row.Time;
      high.X << row.Time;
      median.Y << row.Summary.P50;
      low.Y << row.Summary.P5;
      high.Y << row.Summary.P95;
    }
    // An output without rows adds no series, so the triples stay aligned.
    if (!median.X.isEmpty()) chart.Series << median << low << high;
  }
  SplitUnitsOverAxes(chart);
  QCustomPlot plot;
  plot.resize(900, 600);
  BuildChart(plot, chart);
  // The percentile lines of an output bound a band in its median's colour.
  for (int i = 0; i + 2 < plot.graphCount(); i += 3) {
    QColor colour = plot.graph(i)->pen().color();
    // An alpha of 60 out of 255 makes the band faint beside the median line.
    colour.setAlpha(60);
    for (int edge : {i + 1, i + 2}) plot.graph(edge)->setPen(QPen(colour));
    // The 5% graph is filled up to the 95% graph. The 95% graph is taken out of the legend, so the
    // legend shows the median and "(5-95%)" per output.
    plot.graph(i + 1)->setBrush(colour);
    plot.graph(i + 1)->setChannelFillGraph(plot.graph(i + 2));
    plot.graph(i + 2)->removeFromLegend();
  }
  // The chart is saved at 900 by 600, the size it was laid out at.
  return SaveChart(plot, filename, 900, 600);
}

}  // namespace

// The command's name, also used by gather to recognise --study montecarlo.
const QString kMonteCarlo = QStringLiteral("montecarlo");

// Fills runs, seed and given from the command line and returns the first problem found, or the
// output-file check when there is none.
QString ReadMonteCarloOptions(const TCommandLine& line, int& runs, uint64_t& seed, std::vector<TSampledValue>& given) {
  if (!line.Has(QStringLiteral("--runs"))) return QStringLiteral("--runs N is needed");
  // Fewer than 1 run is refused by the limit passed to WholeNumberProblem.
  const QString runsError = WholeNumberProblem(line, QStringLiteral("--runs"), 1, runs);
  if (!runsError.isEmpty()) return runsError;
  seed = kDefaultSeed;
  if (line.Has(QStringLiteral("--seed"))) {
    bool ok = false;
    // toULongLong refuses a minus sign, so a negative seed is refused; surrounding spaces are
    // trimmed first.
    seed = line.Value(QStringLiteral("--seed")).trimmed().toULongLong(&ok);
    if (!ok) return QStringLiteral("--seed must be a whole number of at least 0, not '%1'").arg(line.Value(QStringLiteral("--seed")));
  }
  for (const QString& text : line.Values(QStringLiteral("--sample"))) {
    const qsizetype equals = text.indexOf(u'=');
    // An index of -1 means there is no '=', and 0 means the name is empty. For "k=normal(1,0.2)"
    // the name is "k" and the rest is the distribution.
    if (equals <= 0) return QStringLiteral("--sample needs NAME=DISTRIBUTION, not '%1'").arg(text);
    TSampledValue value{text.left(equals).trimmed(), {}};
    const QString error = ParseDistribution(text.mid(equals + 1), value.Distribution);
    if (!error.isEmpty()) return QStringLiteral("--sample %1: %2").arg(value.Name, error);
    // The same name given twice is refused. Names are compared exactly, so "K" and "k" are
    // different names.
    for (const TSampledValue& other : given)
      if (other.Name == value.Name) return QStringLiteral("--sample %1 is given twice").arg(value.Name);
    given.push_back(value);
  }
  return CheckOutputFiles(line);
}

// The Monte Carlo summary and chart from its runs, and the exit status.
int WriteMonteCarloResults(const QString& command, const TCommandLine& line, const std::vector<TSampledValue>& sampled,
                           const std::vector<TSweepRun>& runs) {
  // Each failed run is labelled by its drawn values, matched by index: sampled[k] with
  // run.Values[k]. For example, "k=0.5, v=2".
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
    // Without --csv, the summary goes to standard output, which is opened as a device.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !WriteSummaryCsv(out, summary))
      error = QStringLiteral("Standard output cannot be written");
  }
  // Takes the first run that has stored result names. Its first name and unit are used for the
  // time axis.
  const auto stored = std::find_if(runs.begin(), runs.end(), [](const TSweepRun& r) { return !r.Result.Names.isEmpty(); });
  // A plot is made only when the summary was written, --plot is given, and some run has results.
  if (error.isEmpty() && line.Has(QStringLiteral("--plot")) && stored != runs.end())
    error = WriteBandPlot(summary, stored->Result.Shown, stored->Result.Names.first(), stored->Result.Units.value(0),
                          line.Value(QStringLiteral("--plot")));
  // The message names the --csv file, and the last argument says whether a file was written.
  return StudyExitStatus(command, error, failed, runs.size(),
                         QStringLiteral("Wrote the summary of %1 runs to %2").arg(runs.size()).arg(line.Value(QStringLiteral("--csv"))),
                         line.Has(QStringLiteral("--csv")));
}

int MonteCarloCommand(const QStringList& words) {
  TCommandLine line;
  if (!line.Parse(words, MonteCarloOptions(), 1) || line.HelpAsked()) return HelpOrUsage(line, kMonteCarlo, MonteCarloHelp());
  int runCount = 0;
  uint64_t seed = 0;
  std::vector<TSampledValue> given;
  QString error = ReadMonteCarloOptions(line, runCount, seed, given);
  if (error.isEmpty()) error = CheckRunOptionValues(line);
  if (!error.isEmpty()) {
    PrintError(kMonteCarlo, error);
    return kExitUsage;
  }
  // Taken before KernelWithLibrary, which moves into the bundle's folder, so relative paths from
  // the command line keep their meaning for RunStudy.
  const QString startFolder = QDir::currentPath();  // opening the bundle moves into its folder
  const std::unique_ptr<TKernel> kernel = KernelWithLibrary(kMonteCarlo, line.Positional().first());
  if (!kernel) return kExitFailure;
  TExperimentSource source;
  error = ChooseExperiment(*kernel, line, source);
  if (!error.isEmpty()) {
    PrintError(kMonteCarlo, error);
    return kExitUsage;
  }

  QStringList notes;
  std::vector<TSampledValue> sampled = SampledValues(*kernel->Model(), given, notes);
  // A worker does not repeat the warnings, so they are printed only by the process that was
  // started by the user.
  if (!line.Has(QStringLiteral("--worker-slice")))
    for (const QString& note : notes) PrintStatus(QStringLiteral("warning: ") + note);
  // Fails when neither the model nor any --sample gives a value to draw.
  if (sampled.empty()) {
    PrintError(kMonteCarlo, QStringLiteral("nothing to draw: the model gives no distribution (give --sample NAME=...)"));
    return kExitUsage;
  }
  TMonteCarlo study(*kernel, RootContainer().dllFilename(), std::move(sampled), runCount, seed,
                    line.Has(QStringLiteral("--lhs")), StudyPrefs(), StudyExperimentSetup(line, source));
  // The study's own check comes before any run or slice.
  error = study.Check();
  if (!error.isEmpty()) {
    PrintError(kMonteCarlo, error);
    return kExitUsage;
  }
  SayExperiment(line, source);
  // Only the process started by the user prints the note on redrawn values.
  if (!line.Has(QStringLiteral("--worker-slice")))
    for (const TRedrawn& redrawn : study.Redrawn())
      PrintStatus(QStringLiteral("note: %1 of %2 draws of %3 fell outside its range [%4, %5] and were drawn again "
                                 "within it (a truncated distribution)")
                      .arg(redrawn.Count)
                      .arg(study.RunCount())
                      .arg(redrawn.Name, ExactNumber(redrawn.Lower), ExactNumber(redrawn.Upper)));

  // One run of index i. The same function serves a worker slice, a shard and a full run.
  const TRunOne runOne = [&study](int i, const TStudyProgress& progress) { return study.Run(i, progress); };
  // A worker runs its slice and returns; a shard writes its runs with the same origin that gather
  // checks.
  if (line.Has(QStringLiteral("--worker-slice"))) return RunWorkerSlice(line, kMonteCarlo, study.RunCount(), runOne);
  if (line.Has(QStringLiteral("--shard")))
    return RunShard(line, kMonteCarlo, study.RunCount(), {WithRunOptions(study.Fingerprint(), line), kernel->ExpContext()->ModelChecksum()},
                    runOne);
  std::vector<TSweepRun> runs;
  // Runs every run of the study here, or spread over several processes with --jobs. startFolder
  // and words are passed along for that.
  error = RunStudy(kMonteCarlo, words, startFolder, line, study.RunCount(), runOne, runs);
  if (!error.isEmpty()) {
    PrintError(kMonteCarlo, error);
    return kExitFailure;
  }
  return WriteMonteCarloResults(kMonteCarlo, line, study.Sampled(), runs);
}
