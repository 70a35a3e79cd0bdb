// zelto-cli sweep, montecarlo, gather and sensitivity end to end: the grid's runs against single runs of zelto-cli run
// --set, the logarithmic axis, a failing run that does not end the study, draws for an estimated
// constant from the model's distribution, reproducible seeds, the same results over worker
// processes and over shards gathered afterwards, and bad options and strange slices refused before
// any file is written; sensitivities against the analytic ones of the logistic solution.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// A CSV file as read back: the names line and the rows of fields.
struct TCsv {
  QStringList Names;
  std::vector<QStringList> Rows;
  // Returns -1 when the name is not among the headers, as QStringList::indexOf does.
  int Column(const QString& name) const { return int(Names.indexOf(name)); }
};

// Splits on LF or CRLF and drops empty lines. The first remaining line gives the names with every
// double quote stripped. The other lines are split on each comma with no quote handling. Empty
// text yields a TCsv with no names and no rows.
TCsv ParseCsv(const QString& text) {
  TCsv csv;
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
  if (lines.isEmpty()) return csv;
  for (QString name : lines.takeFirst().split(u',')) csv.Names << name.remove(u'"');
  for (const QString& line : lines) csv.Rows.push_back(line.split(u','));
  return csv;
}

TCsv ReadCsvFile(const QString& name) {
  QFile file(name);
  // A file that cannot be opened gives an empty TCsv rather than an error, so the callers' size
  // and content checks are what catch a missing output.
  return file.open(QIODevice::ReadOnly) ? ParseCsv(QString::fromUtf8(file.readAll())) : TCsv{};
}

class ZeltoCliSweep : public ::testing::Test {
protected:
  // The predator-prey example copied and compiled once per test process: ctest runs the tests in
  // parallel processes, and a compile replaces the library another process may be running.
  static void SetUpTestSuite() {
    // QTemporaryDir replaces XXXXXX with a unique suffix, so each test process gets its own folder
    // under the build tree.
    Home = std::make_unique<QTemporaryDir>(BuildDir() + QStringLiteral("/tests/tools/sweep-XXXXXX"));
    ASSERT_TRUE(Home->isValid());
    Folder = Home->path() + u'/';
    const QString from = ShippedExamples() + QStringLiteral("PredatorPrey/");
    // Only plain files of the shipped example are copied, not subfolders.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files))
      QFile::copy(entry.absoluteFilePath(), Folder + entry.fileName());
    // The bundle is compiled once for the whole suite, so the sweeps in the tests start from a
    // compiled model.
    const TCliResult compiled = RunCli({QStringLiteral("compile"), Bundle()});
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
  }
  // Resetting Home deletes the copied example and its compiled files after the suite's last test.
  static void TearDownTestSuite() { Home.reset(); }
  // Scratch is a member, so each test gets its own fresh temporary folder for outputs.
  void SetUp() override { ASSERT_TRUE(Scratch.isValid()); }

  static QString Bundle() { return Folder + QStringLiteral("PredatorPrey.zmd"); }
  // Out names a file in this test's scratch folder, so no two tests share an output.
  QString Out(const char* name) const { return Scratch.filePath(QString::fromLatin1(name)); }

  // These static members are shared by every test in the suite. They are set in SetUpTestSuite and
  // cleared in TearDownTestSuite.
  static inline std::unique_ptr<QTemporaryDir> Home;
  static inline QString Folder;
  QTemporaryDir Scratch;
};

TEST_F(ZeltoCliSweep, ATwoByThreeGridRunsSixTimesAsSingleRunsWould) {
  // Each axis is given as name=start:end:count with both ends included, for example prey=5:20:3
  // gives 5, 12.5 and 20. Both the "--vary value" and the "--vary=value" spellings are accepted.
  const TCliResult sweep = RunCli({QStringLiteral("sweep"), Bundle(), QStringLiteral("--vary"),
                                   QStringLiteral("alpha=1:1.2:2"), QStringLiteral("--vary=prey=5:20:3"),
                                   QStringLiteral("--csv"), Out("sweep.csv"), QStringLiteral("--plot"),
                                   Out("sweep.svg"), QStringLiteral("--outputs"), QStringLiteral("prey,predators")});
  ASSERT_EQ(sweep.ExitCode, 0) << sweep.Err.toStdString();
  // The suite setup already compiled the bundle, so the sweep must not compile it again.
  EXPECT_FALSE(sweep.Err.contains(QStringLiteral("Compiling"))) << sweep.Err.toStdString();
  const TCsv csv = ReadCsvFile(Out("sweep.csv"));
  // The header is run, one "(set)" column per axis, time, then the outputs, and finally error. Two
  // outputs make at least six names.
  ASSERT_GE(csv.Names.size(), 6);
  EXPECT_EQ(csv.Names.mid(0, 4), (QStringList{"run", "alpha (set)", "prey (set)", "time"}));
  EXPECT_EQ(csv.Names.last(), QStringLiteral("error"));

  // The runs by number, with their varied values and their rows (the columns after "run" and the axes).
  std::map<int, std::pair<QStringList, std::vector<QStringList>>> runs;
  for (const QStringList& row : csv.Rows) {
    // Rows are grouped by run number. Each row of a run rewrites the same two axis values and adds
    // its output columns.
    auto& run = runs[row[0].toInt()];
    run.first = row.mid(1, 2);
    // mid(3, size - 4) drops run, both axis columns and the trailing error column. With 7 columns
    // it keeps columns 3 to 5: time, prey and predators.
    run.second.push_back(row.mid(3, row.size() - 4));
    // The error field is empty in each row, since no run of this grid fails.
    EXPECT_EQ(row.last(), QString());
  }
  // Runs are numbered with the first axis outer and the second inner: run 1 is alpha 1 with prey
  // 5, and run 4 is alpha 1.2 with prey 5.
  const std::vector<QStringList> grid{{"1", "5"}, {"1", "12.5"}, {"1", "20"}, {"1.2", "5"}, {"1.2", "12.5"}, {"1.2", "20"}};
  ASSERT_EQ(runs.size(), grid.size());
  for (size_t i = 0; i < grid.size(); ++i) {
    const auto& [values, rows] = runs[int(i) + 1];
    EXPECT_EQ(values, grid[i]) << i;
    const TCliResult single =
        RunCli({QStringLiteral("run"), Bundle(), QStringLiteral("--set"), QStringLiteral("alpha=") + grid[i][0],
                QStringLiteral("--set"), QStringLiteral("prey=") + grid[i][1]});
    ASSERT_EQ(single.ExitCode, 0) << single.Err.toStdString();
    const TCsv expected = ParseCsv(single.Out);
    // A single run prints the columns from time up to the one before error, in the same order as
    // the sweep.
    EXPECT_EQ(expected.Names, csv.Names.mid(3, csv.Names.size() - 4));
    ASSERT_EQ(expected.Rows.size(), rows.size()) << i;
    for (size_t r = 0; r < rows.size(); ++r)
      for (qsizetype c = 0; c < rows[r].size(); ++c) {
        // run writes 15 significant digits, the sweep every digit
        const double want = expected.Rows[r][c].toDouble();
        // The tolerance is relative, with a floor of 1 on the scale. For want = 250 it allows
        // 2.5e-12; for want = 0.3 it allows 1e-14.
        EXPECT_NEAR(rows[r][c].toDouble(), want, 1e-14 * std::max(1.0, std::abs(want))) << "run " << i + 1 << " row " << r;
      }
  }
  QFile chart(Out("sweep.svg"));
  ASSERT_TRUE(chart.open(QIODevice::ReadOnly));
  const QByteArray svg = chart.readAll();
  // The chart labels each output curve with its run's axis values; here that is the last run of
  // the grid.
  EXPECT_TRUE(svg.contains("predators (alpha=1.2, prey=20)"));
}

TEST_F(ZeltoCliSweep, LogSpacesAnAxisGeometrically) {
  // With --log beta the three values are spaced by a constant ratio of 10, giving 0.001, 0.01 and
  // 0.1, instead of the linear 0.001, 0.0505 and 0.1.
  const TCliResult sweep = RunCli({QStringLiteral("sweep"), Bundle(), QStringLiteral("--vary"),
                                   QStringLiteral("beta=0.001:0.1:3"), QStringLiteral("--log"), QStringLiteral("beta")});
  ASSERT_EQ(sweep.ExitCode, 0) << sweep.Err.toStdString();
  std::map<int, double> values;
  // Without --csv the table goes to stdout. Column 1 holds the only axis, beta (set).
  for (const QStringList& row : ParseCsv(sweep.Out).Rows) values[row[0].toInt()] = row[1].toDouble();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_DOUBLE_EQ(values[1], 0.001);
  // The two ends are given exactly, but the middle value is computed, so it is allowed a small
  // error.
  EXPECT_NEAR(values[2], 0.01, 1e-15);
  EXPECT_DOUBLE_EQ(values[3], 0.1);
}

TEST_F(ZeltoCliSweep, BadAxesAreRefusedInOneLineWithoutWritingFiles) {
  // The cases are, in order: an unknown name, a count of zero, a non-numeric start, a missing
  // count, a non-numeric count, a logarithmic axis starting at 0, --log naming an axis that is not
  // varied, one name varied twice, and no --vary at all.
  const std::vector<QStringList> cases{
      {"--vary", "nobody=1:2:2"},           {"--vary", "alpha=1:2:0"},     {"--vary", "alpha=one:2:2"},
      {"--vary", "alpha=1:2"},              {"--vary", "alpha=1:2:x"},     {"--vary", "alpha=0:1:3", "--log", "alpha"},
      {"--vary", "alpha=1:2:2", "--log", "beta"}, {"--vary", "alpha=1:2:2", "--vary", "alpha=3:4:2"},
      {"--csv", "x.csv"}};
  for (const QStringList& options : cases) {
    const TCliResult result = RunCli(QStringList{QStringLiteral("sweep"), Bundle(), QStringLiteral("--csv"),
                                                 Out("bad.csv"), QStringLiteral("--plot"), Out("bad.png")} +
                                     (options.first() == QLatin1String("--csv") ? QStringList() : options));
    EXPECT_EQ(result.ExitCode, 2) << options.join(u' ').toStdString() << result.Err.toStdString();
    // Exactly one newline on stderr means the refusal is a single line.
    EXPECT_EQ(result.Err.count(u'\n'), 1) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.startsWith(QStringLiteral("zelto-cli sweep: "))) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.isEmpty());
    // Both output files are named on every command line, yet neither may exist: the refusal comes
    // before anything is written.
    EXPECT_FALSE(QFileInfo::exists(Out("bad.csv")));
    EXPECT_FALSE(QFileInfo::exists(Out("bad.png")));
  }
}

TEST_F(ZeltoCliSweep, AFailingRunIsRecordedAndTheStudyGoesOn) {
  // growth divides by a difference that becomes zero when N reaches 20, so only a start below 20 fails.
  QFile json(Out("fault.json"));
  ASSERT_TRUE(json.open(QIODevice::WriteOnly));
  json.write(R"json({"ZeltoModel" : {
  "ModelName" : "Faulty", "ZeltoVersion" : "1.3.4", "ModelVersion" : "1", "ModelDate" : "today", "TimeUnit" : "d",
  "ModelComponents" : [
    {"StateVariable" : {"Name" : "N", "DefaultInitialValue" : "10", "Formula" : "1"}},
    {"AuxiliaryVariable" : {"Name" : "growth", "Formula" : "1/(20 - round(N))"}}
  ]}})json");
  json.close();
  ASSERT_EQ(RunCli({QStringLiteral("import"), Out("fault.json"), QStringLiteral("--bundle"), Out("fault.zmd")}).ExitCode, 0);
  // N=19:25:3 gives the starts 19, 22 and 25. Only run 1 starts below 20, so it is the one
  // expected to fail.
  const TCliResult result = RunCli({QStringLiteral("sweep"), Out("fault.zmd"), QStringLiteral("--vary"),
                                    QStringLiteral("N=19:25:3"), QStringLiteral("--csv"), Out("fault.csv")});
  // Exit code 1 reports failed runs. The table is still written, as the rows read back below show.
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_TRUE(result.Err.contains(QStringLiteral("run 1 (N=19): Floating point division by zero in computation of growth")))
      << result.Err.toStdString();
  EXPECT_TRUE(result.Err.contains(QStringLiteral("1 of 3 runs failed"))) << result.Err.toStdString();
  const TCsv csv = ReadCsvFile(Out("fault.csv"));
  std::map<int, int> failedRows, goodRows;
  // Rows whose last field, error, is filled in are counted per run as failed; rows with an empty
  // last field count as good.
  for (const QStringList& row : csv.Rows) (row.last().isEmpty() ? goodRows : failedRows)[row[0].toInt()]++;
  EXPECT_EQ(failedRows.size(), 1u);
  EXPECT_GT(failedRows[1], 0);  // the rows up to the fault, each with the message
  EXPECT_GT(goodRows[2], 1);
  EXPECT_GT(goodRows[3], 1);

  // Spread over worker processes the study gives the same table and the same report.
  const TCliResult spread = RunCli({QStringLiteral("sweep"), Out("fault.zmd"), QStringLiteral("--vary"),
                                    QStringLiteral("N=19:25:3"), QStringLiteral("--csv"), Out("spread.csv"),
                                    QStringLiteral("--jobs"), QStringLiteral("2")});
  // The same failure gives the same exit code when the runs are spread over two worker processes.
  EXPECT_EQ(spread.ExitCode, 1);
  // After the line that names the experiment the study starts from.
  EXPECT_TRUE(spread.Err.contains(QStringLiteral("accuracy\nzelto-cli sweep: run 1 (N=19): Floating point division by zero")))
      << spread.Err.toStdString();
  // The summary count must be the very last line on stderr, even with workers.
  EXPECT_TRUE(spread.Err.endsWith(QStringLiteral("\nzelto-cli sweep: 1 of 3 runs failed\n"))) << spread.Err.toStdString();
  QFile one(Out("fault.csv")), two(Out("spread.csv"));
  ASSERT_TRUE(one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly));
  // The table from two workers must match the single-process table byte for byte, so rows come
  // back in run order.
  EXPECT_EQ(two.readAll(), one.readAll());
}

TEST_F(ZeltoCliSweep, ShardsGatheredGiveTheSingleRunTableByteForByte) {
  // This is the same 2 by 3 grid as the first sweep test, six runs in all.
  const QStringList vary{QStringLiteral("--vary"), QStringLiteral("alpha=1:1.2:2"), QStringLiteral("--vary"),
                         QStringLiteral("prey=5:20:3")};
  const TCliResult single = RunCli(QStringList{QStringLiteral("sweep"), Bundle()} + vary +
                                   QStringList{QStringLiteral("--csv"), Out("single.csv")});
  ASSERT_EQ(single.ExitCode, 0) << single.Err.toStdString();
  QStringList parts;
  // Each K/3 shard writes only its .run file, and nothing to stdout.
  for (int k = 1; k <= 3; ++k) {
    parts << Out("part-") + QString::number(k) + QStringLiteral(".run");
    const TCliResult shard = RunCli(QStringList{QStringLiteral("sweep"), Bundle()} + vary +
                                    QStringList{QStringLiteral("--shard"), QStringLiteral("%1/3").arg(k),
                                                QStringLiteral("--shard-out"), parts.last()});
    ASSERT_EQ(shard.ExitCode, 0) << shard.Err.toStdString();
    EXPECT_TRUE(shard.Out.isEmpty());
  }
  // gather repeats the study's options so it can check that every slice belongs to the same study.
  // The shard files come last on its command line.
  auto gather = [&](const QStringList& options, const QStringList& files) {
    return RunCli(QStringList{QStringLiteral("gather"), Bundle(), QStringLiteral("--study"), QStringLiteral("sweep")} +
                  options + QStringList{QStringLiteral("--csv"), Out("gathered.csv")} + files);
  };
  const TCliResult gathered = gather(vary + QStringList{QStringLiteral("--plot"), Out("gathered.svg")},
                                     {parts[2], parts[0], parts[1]});
  ASSERT_EQ(gathered.ExitCode, 0) << gathered.Err.toStdString();
  QFile one(Out("single.csv")), all(Out("gathered.csv"));
  ASSERT_TRUE(one.open(QIODevice::ReadOnly) && all.open(QIODevice::ReadOnly));
  EXPECT_EQ(all.readAll(), one.readAll());
  EXPECT_TRUE(QFileInfo(Out("gathered.svg")).size() > 0);
  // The file is removed so that the refusals below can show that gather writes no table when it
  // refuses.
  ASSERT_TRUE(QFile::remove(Out("gathered.csv")));

  // A slice of a sweep over other values is foreign to this one.
  const TCliResult other = RunCli({QStringLiteral("sweep"), Bundle(), QStringLiteral("--vary"), QStringLiteral("alpha=1:1.3:2"),
                                   QStringLiteral("--vary"), QStringLiteral("prey=5:20:3"), QStringLiteral("--shard"),
                                   QStringLiteral("2/3"), QStringLiteral("--shard-out"), Out("other.run")});
  ASSERT_EQ(other.ExitCode, 0) << other.Err.toStdString();
  const struct {
    QStringList Files;
    const char* Error;
  } refused[] = {{{parts[0], parts[2]}, "zelto-cli gather: slice 2 of 3 is missing\n"},
                 {{parts[0], Out("other.run"), parts[2]},
                  "zelto-cli gather: other.run is a slice of another study (its options differ from these)\n"}};
  for (const auto& c : refused) {
    const TCliResult result = gather(vary, c.Files);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Err, QString::fromLatin1(c.Error));
    EXPECT_FALSE(QFileInfo::exists(Out("gathered.csv")));
  }

  // K outside 1..N, and a shard without its file or with the gatherer's outputs, before anything runs.
  const std::vector<QStringList> badShards{{"--shard", "0/3", "--shard-out", "x.run"},
                                           {"--shard", "4/3", "--shard-out", "x.run"},
                                           {"--shard", "1-3", "--shard-out", "x.run"},
                                           {"--shard", "1/3"},
                                           {"--shard-out", "x.run"},
                                           {"--shard", "1/3", "--shard-out", "x.run", "--csv", "x.csv"}};
  for (QStringList options : badShards) {
    // The bare x.run and x.csv become paths in the scratch folder, so the existence checks below
    // look where a write would have happened. The "1-3" case uses the wrong separator.
    options.replaceInStrings(QStringLiteral("x."), Scratch.filePath(QStringLiteral("x.")));
    const TCliResult result = RunCli(QStringList{QStringLiteral("sweep"), Bundle()} + vary + options);
    EXPECT_EQ(result.ExitCode, 2) << options.join(u' ').toStdString();
    EXPECT_EQ(result.Err.count(u'\n'), 1) << result.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Out("x.run")));
    EXPECT_FALSE(QFileInfo::exists(Out("x.csv")));
  }
}

// The logistic example with r an estimated constant whose distribution the model gives.
class ZeltoCliMonteCarlo : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Scratch.isValid());
    QFile shipped(ShippedExamples() + QStringLiteral("Logistic/Logistic.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QString json = QString::fromUtf8(shipped.readAll());
    // The search for "Fixed" and for the empty distribution starts at r's entry, so the first ones
    // after it are changed. The lengths 7 and 19 are the lengths of the quoted strings being
    // replaced.
    const qsizetype r = json.indexOf(QStringLiteral("\"Name\" : \"r\""));
    ASSERT_GT(r, 0);
    json.replace(json.indexOf(QStringLiteral("\"Fixed\""), r), 7, QStringLiteral("\"Estimated\""));
    json.replace(json.indexOf(QStringLiteral("\"Distribution\" : \"\""), r), 19,
                 QStringLiteral("\"Distribution\" : \"normal(0.5, 0.05)\""));
    QFile file(Out("est.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json.toUtf8());
    file.close();
    // The edited model is imported into a bundle in this test's scratch folder, so each test gets
    // its own copy.
    ASSERT_EQ(RunCli({QStringLiteral("import"), Out("est.json"), QStringLiteral("--bundle"), Bundle()}).ExitCode, 0);
  }
  QString Out(const char* name) const { return Scratch.filePath(QString::fromLatin1(name)); }
  QString Bundle() const { return Out("est.zmd"); }
  TCliResult MonteCarlo(const QStringList& options) const {
    return RunCli(QStringList{QStringLiteral("montecarlo"), Bundle()} + options);
  }

  QTemporaryDir Scratch;
};

// The summary rows of an output by time.
std::map<double, QStringList> SummaryOf(const TCsv& csv, const QString& output) {
  // Rows are keyed by the time in column 1 and kept only for the named output in column 0. A
  // repeated time keeps the last row.
  std::map<double, QStringList> rows;
  for (const QStringList& row : csv.Rows)
    if (row[0] == output) rows[row[1].toDouble()] = row;
  return rows;
}

TEST_F(ZeltoCliMonteCarlo, DrawsTheEstimatedConstantReproduciblyFromItsSeed) {
  const QStringList options{QStringLiteral("--runs"), QStringLiteral("40"), QStringLiteral("--seed"), QStringLiteral("9")};
  const TCliResult first = MonteCarlo(options + QStringList{QStringLiteral("--plot"), Out("band.svg")});
  ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
  const TCliResult again = MonteCarlo(options);
  // The same seed must give identical stdout, both in one process and spread over three workers.
  // Seed 10 must give different output.
  EXPECT_EQ(again.Out, first.Out);
  const TCliResult spread = MonteCarlo(options + QStringList{QStringLiteral("--jobs"), QStringLiteral("3")});
  EXPECT_EQ(spread.ExitCode, 0) << spread.Err.toStdString();
  EXPECT_EQ(spread.Out, first.Out);
  const TCliResult other = MonteCarlo({QStringLiteral("--runs"), QStringLiteral("40"), QStringLiteral("--seed"), QStringLiteral("10")});
  EXPECT_NE(other.Out, first.Out);

  const TCsv csv = ParseCsv(first.Out);
  // The summary columns are the output name, the time, the run count, the mean, the standard
  // deviation and five percentiles.
  EXPECT_EQ(csv.Names, (QStringList{"output", "time", "count", "mean", "sd", "p5", "p25", "p50", "p75", "p95"}));
  const std::map<double, QStringList> n = SummaryOf(csv, QStringLiteral("N"));
  ASSERT_GT(n.size(), 2u);
  EXPECT_EQ(n.begin()->second.mid(2), (QStringList{"40", "10", "0", "10", "10", "10", "10", "10"}));  // the start is not drawn
  const QStringList& last = n.rbegin()->second;
  // Column 4 is the standard deviation at the last time.
  EXPECT_GT(last[4].toDouble(), 0.0);  // r varies, so N does
  // Columns 5 to 9 are p5 to p95, and each must be no larger than the next.
  for (int column = 5; column < 9; ++column) EXPECT_LE(last[column].toDouble(), last[column + 1].toDouble());
  QFile chart(Out("band.svg"));
  ASSERT_TRUE(chart.open(QIODevice::ReadOnly));
  // The band chart names its centre line as the median of N.
  EXPECT_TRUE(chart.readAll().contains("N (median)"));
}

TEST_F(ZeltoCliMonteCarlo, SampleDrawsAnySettableValueWithLatinHypercube) {
  // Ten Latin hypercube draws from uniform(5,15): one in each unit from 5 to 15, so their mean is near 10.
  const TCliResult result = MonteCarlo({QStringLiteral("--runs"), QStringLiteral("10"), QStringLiteral("--lhs"),
                                        QStringLiteral("--sample"), QStringLiteral("N=uniform(5,15)"),
                                        QStringLiteral("--sample"), QStringLiteral("r=normal(0.5,0)"),
                                        QStringLiteral("--csv"), Out("mc.csv")});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  const std::map<double, QStringList> n = SummaryOf(ReadCsvFile(Out("mc.csv")), QStringLiteral("N"));
  ASSERT_FALSE(n.empty());
  const QStringList& start = n.begin()->second;
  // Column 2 is the count, which equals the 10 runs. Columns 5 and 9 are p5 and p95, which must
  // stay inside the range from 5 to 15.
  EXPECT_EQ(start[2], QStringLiteral("10"));
  EXPECT_NEAR(start[3].toDouble(), 10.0, 0.5);
  EXPECT_GT(start[5].toDouble(), 5.0);
  EXPECT_LT(start[9].toDouble(), 15.0);
}

// N0 drawn from uniform(a, b) with r and K fixed: N(t) = K N0 / (alpha N0 + beta), alpha = 1 - e^(-rt),
// beta = K e^(-rt), whose mean over N0 is K/alpha - K beta ln((alpha b + beta)/(alpha a + beta)) / (alpha^2 (b - a)).
// The means at all times share the same draws, so they err together: two standard errors (about 95%)
// hold for this seed, one would not.
TEST_F(ZeltoCliMonteCarlo, TheMeanMeetsTheAnalyticExpectationWithinTwoStandardErrors) {
  const TCliResult result = MonteCarlo({QStringLiteral("--runs"), QStringLiteral("400"), QStringLiteral("--seed"),
                                        QStringLiteral("5"), QStringLiteral("--sample"), QStringLiteral("N=uniform(5,15)"),
                                        QStringLiteral("--sample"), QStringLiteral("r=normal(0.5,0)"),
                                        QStringLiteral("--method"), QStringLiteral("RK4fixed"), QStringLiteral("--step"),
                                        QStringLiteral("0.01"), QStringLiteral("--output-control"), QStringLiteral("time"),
                                        QStringLiteral("--output-step"), QStringLiteral("1")});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  const std::map<double, QStringList> n = SummaryOf(ParseCsv(result.Out), QStringLiteral("N"));
  ASSERT_EQ(n.size(), 11u);  // the output step of the command line, not the bundle's
  const double K = 1000, r = 0.5, a = 5, b = 15;
  for (const auto& [t, row] : n) {
    // At t = 0 alpha is 0, and the expected value would divide by zero.
    if (t == 0) continue;
    const double alpha = 1 - std::exp(-r * t), beta = K * std::exp(-r * t);
    const double expected = K / alpha - K * beta * std::log((alpha * b + beta) / (alpha * a + beta)) / (alpha * alpha * (b - a));
    // The standard error is sd / sqrt(count); for example, an sd of 2 over 400 runs gives 0.1.
    const double standardError = row[4].toDouble() / std::sqrt(row[2].toDouble());
    EXPECT_GT(standardError, 0);
    EXPECT_LE(std::abs(row[3].toDouble() - expected), 2 * standardError) << "t=" << t << " " << row.join(u',').toStdString();
  }
}

TEST_F(ZeltoCliMonteCarlo, ShardsGatheredGiveTheSingleRunSummaryByteForByte) {
  const QStringList study{QStringLiteral("--runs"), QStringLiteral("10"), QStringLiteral("--seed"), QStringLiteral("9"),
                          QStringLiteral("--lhs")};
  const TCliResult single = MonteCarlo(study + QStringList{QStringLiteral("--csv"), Out("single.csv")});
  ASSERT_EQ(single.ExitCode, 0) << single.Err.toStdString();
  QStringList parts;
  for (int k = 1; k <= 3; ++k) {
    parts << Out("part-") + QString::number(k) + QStringLiteral(".run");
    const TCliResult shard = MonteCarlo(study + QStringList{QStringLiteral("--shard"), QStringLiteral("%1/3").arg(k),
                                                            QStringLiteral("--shard-out"), parts.last()});
    ASSERT_EQ(shard.ExitCode, 0) << shard.Err.toStdString();
  }
  const TCliResult gathered = RunCli(QStringList{QStringLiteral("gather"), Bundle(), QStringLiteral("--study"),
                                                 QStringLiteral("montecarlo")} +
                                     study + QStringList{QStringLiteral("--csv"), Out("gathered.csv"), parts[1], parts[2], parts[0]});
  ASSERT_EQ(gathered.ExitCode, 0) << gathered.Err.toStdString();
  QFile one(Out("single.csv")), all(Out("gathered.csv"));
  ASSERT_TRUE(one.open(QIODevice::ReadOnly) && all.open(QIODevice::ReadOnly));
  const QByteArray expected = one.readAll();
  EXPECT_FALSE(expected.isEmpty());
  // The file must not be empty, otherwise two empty outputs would compare equal.
  EXPECT_EQ(all.readAll(), expected);

  // Another seed draws other values: its slice is foreign to this study.
  const TCliResult other = MonteCarlo({QStringLiteral("--runs"), QStringLiteral("10"), QStringLiteral("--seed"),
                                       QStringLiteral("10"), QStringLiteral("--lhs"), QStringLiteral("--shard"),
                                       QStringLiteral("2/3"), QStringLiteral("--shard-out"), Out("other.run")});
  ASSERT_EQ(other.ExitCode, 0) << other.Err.toStdString();
  // The same draws run with another method are foreign too.
  const TCliResult method = MonteCarlo(study + QStringList{QStringLiteral("--method"), QStringLiteral("RK4fixed"),
                                                           QStringLiteral("--shard"), QStringLiteral("2/3"),
                                                           QStringLiteral("--shard-out"), Out("method.run")});
  ASSERT_EQ(method.ExitCode, 0) << method.Err.toStdString();
  for (const char* name : {"other.run", "method.run"}) {
    const TCliResult refused = RunCli(QStringList{QStringLiteral("gather"), Bundle(), QStringLiteral("--study"),
                                                  QStringLiteral("montecarlo")} +
                                      study + QStringList{parts[0], Out(name), parts[2]});
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("%1 is a slice of another study").arg(QLatin1String(name))))
        << refused.Err.toStdString();
  }
}

TEST_F(ZeltoCliMonteCarlo, BadOptionsAreRefusedInOneLineWithoutWritingFiles) {
  // The cases are, in order: no --runs, zero runs, a non-numeric count, a negative seed, zero
  // jobs, an unknown distribution, a sample without a distribution, a negative standard deviation,
  // an unknown name, a sample of K, and N sampled twice.
  const std::vector<QStringList> cases{{},
                                       {"--runs", "0"},
                                       {"--runs", "ten"},
                                       {"--runs", "5", "--seed", "-1"},
                                       {"--runs", "5", "--jobs", "0"},
                                       {"--runs", "5", "--sample", "N=gamma(1,2)"},
                                       {"--runs", "5", "--sample", "N"},
                                       {"--runs", "5", "--sample", "N=normal(1,-2)"},
                                       {"--runs", "5", "--sample", "nobody=normal(1,1)"},
                                       {"--runs", "5", "--sample", "K=normal(1000,10)"},
                                       {"--runs", "5", "--sample", "N=normal(1,1)", "--sample", "N=uniform(1,2)"}};
  for (const QStringList& options : cases) {
    const TCliResult result =
        MonteCarlo(options + QStringList{QStringLiteral("--csv"), Out("bad.csv"), QStringLiteral("--plot"), Out("bad.png")});
    EXPECT_EQ(result.ExitCode, 2) << options.join(u' ').toStdString() << result.Err.toStdString();
    // The command's prefix appears exactly once, so only one error is reported.
    EXPECT_EQ(result.Err.count(QStringLiteral("zelto-cli montecarlo: ")), 1) << result.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Out("bad.csv")));
    EXPECT_FALSE(QFileInfo::exists(Out("bad.png")));
  }
}

}  // namespace

// Sensitivities of the logistic solution N(t) = K/(1 + (K/N0 - 1) e^(-rt)), run with RK4 at a small
// step so that the numerical solution is the analytic one to far below the tolerance.
class ZeltoCliSensitivity : public ZeltoCliMonteCarlo {
protected:
  void SetUp() override {
    ZeltoCliMonteCarlo::SetUp();
    QFile custom(Out("est.custom_exp"));
    ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
    // The file sits next to the bundle as est.custom_exp. Its RunOptions set RK4fixed with a
    // maximum step of 0.01 for these runs.
    custom.write("[RunOptions]\nIntegrationMethod=RK4fixed\nMaxStep=0.01\n");
  }
};

TEST_F(ZeltoCliSensitivity, MatchesTheAnalyticDerivativesOfTheLogisticSolution) {
  const TCliResult result = RunCli({QStringLiteral("sensitivity"), Bundle(), QStringLiteral("--params"),
                                    QStringLiteral("N,r"), QStringLiteral("--csv"), Out("s.csv"),
                                    QStringLiteral("--plot"), Out("s.png")});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  const QStringList ranking = result.Out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(ranking.size(), 3) << result.Out.toStdString();
  // Parameters are ranked by size: S(N, r) reaches 2.000, above S(N, N), which stays below 1.
  // ranking[0] is not checked.
  EXPECT_TRUE(ranking[1].startsWith(QStringLiteral("  S(N, r) = 2.000"))) << result.Out.toStdString();
  EXPECT_TRUE(ranking[2].startsWith(QStringLiteral("  S(N, N) = 0."))) << result.Out.toStdString();
  EXPECT_GT(QFileInfo(Out("s.png")).size(), 0);

  const TCsv csv = ReadCsvFile(Out("s.csv"));
  EXPECT_EQ(csv.Names, (QStringList{"time", "output", "parameter", "sensitivity"}));
  // a = 1000/10 - 1 = 99.
  const double K = 1000, N0 = 10, r = 0.5, a = K / N0 - 1;
  int checked = 0;
  for (const QStringList& row : csv.Rows) {
    const double t = row[0].toDouble(), decay = std::exp(-r * t);
    ASSERT_EQ(row[1], QStringLiteral("N"));
    // Both formulas are relative sensitivities. At t = 0 the r term is 0 and the N0 term is 100 /
    // (1 + 99) = 1. At t = 10, decay is about 0.00674 and a*decay about 0.667, so the r term is
    // about 5 * 0.667 / 1.667 = 2.0 and the N0 term about 0.40, matching the ranking above.
    const double exact = row[2] == QLatin1String("r") ? r * t * a * decay / (1 + a * decay)  // (dN/dr) r/N
                                                      : K / N0 * decay / (1 + a * decay);    // (dN/dN0) N0/N
    // The 1e-9 floor covers the r term, which is exactly 0 at t = 0 where a purely relative bound
    // would be zero.
    EXPECT_NEAR(row[3].toDouble(), exact, 1e-4 * std::abs(exact) + 1e-9) << row.join(u',').toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 2 * 1001);  // every step from 0 to 10, two values each
}

TEST_F(ZeltoCliSensitivity, ValuesThatCannotBeVariedAreRefusedInOneLine) {
  // The bundle is compiled before the loop, so every refusal below is made on a compiled model.
  ASSERT_EQ(RunCli({QStringLiteral("compile"), Bundle()}).ExitCode, 0);
  // The cases are K, which cannot be varied, an unknown name, a repeated name and an empty list.
  for (const char* params : {"K", "nobody", "r,r", ""}) {
    const TCliResult result =
        RunCli({QStringLiteral("sensitivity"), Bundle(), QStringLiteral("--params"), QString::fromLatin1(params)});
    EXPECT_EQ(result.ExitCode, 2) << params << result.Err.toStdString();
    EXPECT_EQ(result.Err.count(u'\n'), 1) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.isEmpty());
  }
}

// At the default error bounds of a variable-step method the difference quotient would measure the
// error control; the runs take bounds far below the perturbation instead, and say so.
TEST_F(ZeltoCliSensitivity, AVariableStepRunsWithBoundsFarBelowThePerturbation) {
  const TCliResult result = RunCli({QStringLiteral("sensitivity"), Bundle(), QStringLiteral("--params"),
                                    QStringLiteral("r"), QStringLiteral("--method"), QStringLiteral("BDF"),
                                    QStringLiteral("--output-control"), QStringLiteral("sync"),
                                    QStringLiteral("--output-step"), QStringLiteral("0.5"), QStringLiteral("--csv"),
                                    Out("s.csv")});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  // The note on stderr states the error bounds that replace the method's defaults.
  EXPECT_TRUE(result.Err.contains(QStringLiteral("note: the runs use the relative error bound 1e-08 and the absolute 1e-12")))
      << result.Err.toStdString();
  const TCsv csv = ReadCsvFile(Out("s.csv"));
  const double K = 1000, N0 = 10, r = 0.5, a = K / N0 - 1;
  ASSERT_FALSE(csv.Rows.empty());
  for (const QStringList& row : csv.Rows) {
    const double t = row[0].toDouble(), decay = std::exp(-r * t);
    const double exact = r * t * a * decay / (1 + a * decay);
    // The BDF runs are allowed ten times the relative error of the RK4 check above, plus an
    // absolute 1e-6.
    EXPECT_NEAR(row[3].toDouble(), exact, 1e-3 * std::abs(exact) + 1e-6) << row.join(u',').toStdString();
  }
}
