// zelto-cli sweep end to end: the grid's runs against single runs of zelto-cli run --set, the
// logarithmic axis, a failing run that does not end the study, and bad axes refused before any
// file is written.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <vector>

namespace {

// A CSV file as read back: the names line and the rows of fields.
struct TCsv {
  QStringList Names;
  std::vector<QStringList> Rows;
  int Column(const QString& name) const { return int(Names.indexOf(name)); }
};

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
  return file.open(QIODevice::ReadOnly) ? ParseCsv(QString::fromUtf8(file.readAll())) : TCsv{};
}

class ZeltoCliSweep : public ::testing::Test {
protected:
  // The predator-prey example copied and compiled once for all test processes.
  static void SetUpTestSuite() {
    Folder = BuildDir() + QStringLiteral("/tests/tools/sweep/");
    QDir().mkpath(Folder);
    QLockFile lock(Folder + QStringLiteral("sweep.lock"));
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.lock());
    const QString from = ShippedExamples() + QStringLiteral("PredatorPrey/");
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files))
      if (!QFileInfo::exists(Folder + entry.fileName())) QFile::copy(entry.absoluteFilePath(), Folder + entry.fileName());
    const TCliResult compiled = RunCli({QStringLiteral("compile"), Bundle()});
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
  }
  void SetUp() override { ASSERT_TRUE(Scratch.isValid()); }

  static QString Bundle() { return Folder + QStringLiteral("PredatorPrey.zmd"); }
  QString Out(const char* name) const { return Scratch.filePath(QString::fromLatin1(name)); }

  static inline QString Folder;
  QTemporaryDir Scratch;
};

TEST_F(ZeltoCliSweep, ATwoByThreeGridRunsSixTimesAsSingleRunsWould) {
  const TCliResult sweep = RunCli({QStringLiteral("sweep"), Bundle(), QStringLiteral("--vary"),
                                   QStringLiteral("alpha=1:1.2:2"), QStringLiteral("--vary=prey=5:20:3"),
                                   QStringLiteral("--csv"), Out("sweep.csv"), QStringLiteral("--plot"),
                                   Out("sweep.svg"), QStringLiteral("--outputs"), QStringLiteral("prey,predators")});
  ASSERT_EQ(sweep.ExitCode, 0) << sweep.Err.toStdString();
  EXPECT_FALSE(sweep.Err.contains(QStringLiteral("Compiling"))) << sweep.Err.toStdString();
  const TCsv csv = ReadCsvFile(Out("sweep.csv"));
  ASSERT_GE(csv.Names.size(), 6);
  EXPECT_EQ(csv.Names.mid(0, 4), (QStringList{"run", "alpha", "prey", "time"}));
  EXPECT_EQ(csv.Names.last(), QStringLiteral("error"));

  // The runs by number, with their varied values and their rows (the columns after "run" and the axes).
  std::map<int, std::pair<QStringList, std::vector<QStringList>>> runs;
  for (const QStringList& row : csv.Rows) {
    auto& run = runs[row[0].toInt()];
    run.first = row.mid(1, 2);
    run.second.push_back(row.mid(3, row.size() - 4));
    EXPECT_EQ(row.last(), QString());
  }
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
    EXPECT_EQ(expected.Names, csv.Names.mid(3, csv.Names.size() - 4));
    ASSERT_EQ(expected.Rows.size(), rows.size()) << i;
    for (size_t r = 0; r < rows.size(); ++r)
      for (qsizetype c = 0; c < rows[r].size(); ++c) {
        // run writes 15 significant digits, the sweep every digit
        const double want = expected.Rows[r][c].toDouble();
        EXPECT_NEAR(rows[r][c].toDouble(), want, 1e-14 * std::max(1.0, std::abs(want))) << "run " << i + 1 << " row " << r;
      }
  }
  QFile chart(Out("sweep.svg"));
  ASSERT_TRUE(chart.open(QIODevice::ReadOnly));
  const QByteArray svg = chart.readAll();
  EXPECT_TRUE(svg.contains("predators (alpha=1.2, prey=20)"));
}

TEST_F(ZeltoCliSweep, LogSpacesAnAxisGeometrically) {
  const TCliResult sweep = RunCli({QStringLiteral("sweep"), Bundle(), QStringLiteral("--vary"),
                                   QStringLiteral("beta=0.001:0.1:3"), QStringLiteral("--log"), QStringLiteral("beta")});
  ASSERT_EQ(sweep.ExitCode, 0) << sweep.Err.toStdString();
  std::map<int, double> values;
  for (const QStringList& row : ParseCsv(sweep.Out).Rows) values[row[0].toInt()] = row[1].toDouble();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_DOUBLE_EQ(values[1], 0.001);
  EXPECT_NEAR(values[2], 0.01, 1e-15);
  EXPECT_DOUBLE_EQ(values[3], 0.1);
}

TEST_F(ZeltoCliSweep, BadAxesAreRefusedInOneLineWithoutWritingFiles) {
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
    EXPECT_EQ(result.Err.count(u'\n'), 1) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.startsWith(QStringLiteral("zelto-cli sweep: "))) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.isEmpty());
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
  const TCliResult result = RunCli({QStringLiteral("sweep"), Out("fault.zmd"), QStringLiteral("--vary"),
                                    QStringLiteral("N=19:25:3"), QStringLiteral("--csv"), Out("fault.csv")});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_TRUE(result.Err.contains(QStringLiteral("run 1 (N=19): Floating point division by zero in computation of growth")))
      << result.Err.toStdString();
  EXPECT_TRUE(result.Err.contains(QStringLiteral("1 of 3 runs failed"))) << result.Err.toStdString();
  const TCsv csv = ReadCsvFile(Out("fault.csv"));
  std::map<int, int> failedRows, goodRows;
  for (const QStringList& row : csv.Rows) (row.last().isEmpty() ? goodRows : failedRows)[row[0].toInt()]++;
  EXPECT_EQ(failedRows.size(), 1u);
  EXPECT_GT(failedRows[1], 0);  // the rows up to the fault, each with the message
  EXPECT_GT(goodRows[2], 1);
  EXPECT_GT(goodRows[3], 1);
}

}  // namespace
