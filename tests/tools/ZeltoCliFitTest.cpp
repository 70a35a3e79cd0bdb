// zelto-cli fit end to end on the logistic model N(t) = K/(1 + (K/N0 - 1) e^(-rt)): noisy data from
// known values recovered within their standard errors from two data sets at once, an experiment's
// stored results as data with the experiment's own settings, a run that fails inside the fit, and
// options refused before anything runs. The closed-form sweep of r lives here too, since it needs
// the same adjustable model.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// The closed-form solution of dN/dt = rN(1 - N/K) with N(0) = N0. At t = 0 it gives K/(1 + K/N0 -
// 1) = N0, and for large t the exponential vanishes, so N tends to K.
double Logistic(double t, double r, double K, double N0) { return K / (1 + (K / N0 - 1) * std::exp(-r * t)); }

// Splits on every newline and every comma, with no quoting. Blank lines are dropped. A file that
// cannot be opened gives no rows, so the callers' size assertions fail instead of indexing past
// the end.
std::vector<QStringList> CsvRows(const QString& filename) {
  QFile file(filename);
  std::vector<QStringList> rows;
  if (!file.open(QIODevice::ReadOnly)) return rows;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
    rows.push_back(line.split(u','));
  return rows;
}

// Home and Folder are shared by all tests of the suite and hold the compiled bundles: fit.zmd, and
// guard.zmd once written. Scratch is each test's own folder, so tests reuse output names such as
// est.csv and a.csv without meeting one another's files.
class ZeltoCliFit : public ::testing::Test {
protected:
  // Compiled once per test process (ctest runs the tests in parallel processes).
  static void SetUpTestSuite() {
    // QTemporaryDir replaces the XXXXXX with a unique suffix, so parallel test processes each get
    // their own folder under the build directory.
    Home = std::make_unique<QTemporaryDir>(BuildDir() + QStringLiteral("/tests/tools/fit-XXXXXX"));
    ASSERT_TRUE(Home->isValid());
    Folder = Home->path() + u'/';
    // Importing and compiling once here lets every test run fit.zmd without a compile of its own.
    WriteBundle(AdjustableLogisticJson(), QStringLiteral("fit"));
  }
  // Resetting the pointer removes the folder with every bundle and library in it after the last
  // test.
  static void TearDownTestSuite() { Home.reset(); }
  void SetUp() override { ASSERT_TRUE(Scratch.isValid()); }

  // Imports and compiles a model, run with RK4 at a step small enough that the numerical solution
  // is the closed form far below the noise.
  static void WriteBundle(const QString& json, const QString& name) {
    // An empty text means the shipped model or one of its parameters was not found.
    ASSERT_FALSE(json.isEmpty());
    QFile file(Folder + name + QStringLiteral(".json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json.toUtf8());
    file.close();
    // Turns the interchange document into a bundle named after the JSON file, in the shared
    // folder.
    const TCliResult imported = RunCli({QStringLiteral("import"), file.fileName(), QStringLiteral("--bundle"),
                                        Folder + name + QStringLiteral(".zmd")});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err.toStdString();
    QFile custom(Folder + name + QStringLiteral(".custom_exp"));
    ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
    custom.write("[RunOptions]\nIntegrationMethod=RK4fixed\nMaxStep=0.01\n");
    custom.close();
    const TCliResult compiled = RunCli({QStringLiteral("compile"), Folder + name + QStringLiteral(".zmd")});
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
  }

  static QString Bundle() { return Folder + QStringLiteral("fit.zmd"); }
  // Files in this test's own scratch folder, removed with the fixture.
  QString Out(const char* name) const { return Scratch.filePath(QString::fromLatin1(name)); }

  // N at t = 0, 1, ..., 10 with normal noise of sd 5 from a fixed generator (Box-Muller over
  // mt19937_64, whose sequence the standard fixes).
  void WriteData(const char* name, double r, double K, double N0, uint64_t seed) const {
    std::mt19937_64 generator(seed);
    // Takes the top 53 bits of each 64-bit draw, adds half a step and scales by 2^-53, so values
    // lie strictly between 0 and 1 and log() never sees zero. A draw of 0 gives 0.5 * 2^-53.
    auto uniform = [&generator] { return (double(generator() >> 11) + 0.5) * 0x1.0p-53; };
    QFile file(Out(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("time,N\n");
    for (int t = 0; t <= 10; ++t) {
      // Box-Muller: sqrt(-2 ln u1) cos(2 pi u2) is a standard normal, scaled here to sd 5. Two
      // draws are used per point, so a seed always yields the same 11 values.
      const double noise = 5 * std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
      // 17 significant digits let a double be read back exactly, so the command sees the very
      // values written.
      file.write(QStringLiteral("%1,%2\n").arg(t).arg(Logistic(t, r, K, N0) + noise, 0, 'g', 17).toUtf8());
    }
  }

  // Static inline members give one folder for the whole suite. The unique_ptr lets
  // TearDownTestSuite remove it at a chosen point.
  static inline std::unique_ptr<QTemporaryDir> Home;
  static inline QString Folder;
  QTemporaryDir Scratch;
};

TEST_F(ZeltoCliFit, RecoversRateAndCapacityFromTwoDataSetsWithinTheirStandardErrors) {
  WriteData("a.csv", 0.5, 1000, 10, 1);
  // Different seeds give the two data sets independent noise.
  WriteData("b.csv", 0.5, 1000, 50, 2);  // another start: its own value N=50
  // Text after a comma in --data sets values for that data set's run. a.csv keeps the default
  // start of 10. Weight 0.2 multiplies every residual alike, so it scales the sum of squares by
  // 0.04 without moving its minimum.
  const TCliResult fit = RunCli({QStringLiteral("fit"), Bundle(), QStringLiteral("--estimate"), QStringLiteral("r,K"),
                                 QStringLiteral("--data"), Out("a.csv"), QStringLiteral("--data"),
                                 Out("b.csv") + QStringLiteral(",N=50"), QStringLiteral("--csv"), Out("est.csv"),
                                 QStringLiteral("--residuals"), Out("res.csv"), QStringLiteral("--plot"), Out("fit.svg"),
                                 QStringLiteral("--weights"), QStringLiteral("N=0.2")});  // 1/sd: the same estimates
  ASSERT_EQ(fit.ExitCode, 0) << fit.Err.toStdString();
  // 22 points: the times 0 to 10 give 11 in each of the two files.
  EXPECT_TRUE(fit.Out.startsWith(QStringLiteral("Estimates (22 points, "))) << fit.Out.toStdString();

  const std::vector<QStringList> estimates = CsvRows(Out("est.csv"));
  // The header plus one row per estimated value, r before K, as the later indexing relies on.
  ASSERT_EQ(estimates.size(), 3u);
  EXPECT_EQ(estimates[0], (QStringList{"name", "estimate", "standard error", "lower", "upper", "note"}));
  const std::map<QString, double> truth{{"r", 0.5}, {"K", 1000}};
  for (size_t i = 1; i < estimates.size(); ++i) {
    const QStringList& e = estimates[i];
    const double value = e[1].toDouble(), error = e[2].toDouble();
    EXPECT_GT(error, 0) << e.join(u',').toStdString();
    // Below 2% of the truth, that is under 0.01 for r and under 20 for K.
    EXPECT_LT(error, 0.02 * truth.at(e[0])) << e.join(u',').toStdString();  // the data do pin them down
    EXPECT_LE(std::abs(value - truth.at(e[0])), error) << e.join(u',').toStdString();
    // The printed table must show each name, padding, and the same estimate to 8 significant
    // digits.
    EXPECT_TRUE(fit.Out.contains(QRegularExpression(QStringLiteral("\n  %1 +%2 ").arg(e[0]).arg(value, 0, 'g', 8))))
        << fit.Out.toStdString();
  }
  // With no --bounds, lower and upper are r's accepted limits written by AdjustableLogisticJson,
  // and the note is empty.
  EXPECT_EQ(estimates[1].mid(3), (QStringList{"0.01", "2", ""}));  // the model's accepted bounds, within them

  const std::vector<QStringList> residuals = CsvRows(Out("res.csv"));
  // The header plus the 22 measured points.
  ASSERT_EQ(residuals.size(), 23u);
  EXPECT_EQ(residuals[0], (QStringList{"data set", "output", "time", "measured", "model", "weight", "residual"}));
  const double r = estimates[1][1].toDouble(), K = estimates[2][1].toDouble();
  for (size_t i = 1; i < residuals.size(); ++i) {
    const QStringList& row = residuals[i];
    // The data set column names the file, and that picks the start value: 50 for b.csv, 10 for
    // a.csv.
    const double N0 = row[0].endsWith(QLatin1String("b.csv")) ? 50 : 10;
    // The model column is the RK4 solution, so it must meet the closed form at the fitted r and K
    // within a millionth of K.
    EXPECT_NEAR(row[4].toDouble(), Logistic(row[2].toDouble(), r, K, N0), 1e-6 * K) << row.join(u',').toStdString();
    EXPECT_EQ(row[5], QStringLiteral("0.2"));
    // Residual = weight × (measured − model). For example, measured 105 and model 100 give 0.2 × 5
    // = 1.
    EXPECT_DOUBLE_EQ(row[6].toDouble(), 0.2 * (row[3].toDouble() - row[4].toDouble()));
  }
  QFile chart(Out("fit.svg"));
  ASSERT_TRUE(chart.open(QIODevice::ReadOnly));
  const QByteArray svg = chart.readAll();
  // Chart series are labelled by output, by measured or model, and by data file.
  EXPECT_TRUE(svg.contains("N measured (b.csv)") && svg.contains("N model (a.csv)"));
}

TEST_F(ZeltoCliFit, AnExperimentsStoredResultsAreDataAndItsSettingsItsRuns) {
  // --set fixes r, K and the start N, and --save-experiment stores these settings together with
  // the run's results.
  const TCliResult run = RunCli({QStringLiteral("run"), Bundle(), QStringLiteral("--set"), QStringLiteral("r=0.7"),
                                 QStringLiteral("--set"), QStringLiteral("K=1500"), QStringLiteral("--set"),
                                 QStringLiteral("N=30"), QStringLiteral("--save-experiment"), Out("truth.exp"),
                                 QStringLiteral("--csv"), Out("truth.csv")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // Noise-free data of the experiment's own start N=30: only taking its settings recovers r and K.
  const TCliResult fit = RunCli({QStringLiteral("fit"), Bundle(), QStringLiteral("--estimate"), QStringLiteral("r,K"),
                                 QStringLiteral("--data"), Out("truth.exp"), QStringLiteral("--csv"), Out("est.csv")});
  ASSERT_EQ(fit.ExitCode, 0) << fit.Err.toStdString();
  const std::vector<QStringList> estimates = CsvRows(Out("est.csv"));
  ASSERT_EQ(estimates.size(), 3u);
  // Noise-free data allow tolerances far tighter than the first test's standard errors.
  EXPECT_NEAR(estimates[1][1].toDouble(), 0.7, 1e-5);
  EXPECT_NEAR(estimates[2][1].toDouble(), 1500, 1e-2);
}

TEST_F(ZeltoCliFit, ARunThatFailsInsideTheFitCountsAsAPoorFitAndTheFitGoesOn) {
  // guard has no value for r above 0.9, inside the accepted bounds 0.01 to 10, where the first steps go.
  QString json = AdjustableLogisticJson();
  // Adding 0*guard leaves the growth unchanged but makes every evaluation compute guard, so any r
  // above 0.9 fails the run.
  json.replace(QStringLiteral("\"Formula\" : \"r*N*(1 - N/K)\""), QStringLiteral("\"Formula\" : \"r*N*(1 - N/K) + 0*guard\""));
  // The auxiliary variable is inserted as the first model component.
  json.replace(QStringLiteral("\"ModelComponents\" : ["),
               QStringLiteral("\"ModelComponents\" : [{\"AuxiliaryVariable\" : {\"Name\" : \"guard\", \"Formula\" : "
                              "\"sqrt(0.9 - r)\"}},"));
  // Only r's block has a maximum of 2 (K's is 5000), so only r's upper bound is raised.
  json.replace(QStringLiteral("\"MaxAccepted\" : \"2\""), QStringLiteral("\"MaxAccepted\" : \"10\""));
  // A bundle of its own, so fit.zmd stays unchanged for the other tests.
  WriteBundle(json, QStringLiteral("guard"));
  WriteData("a.csv", 0.5, 800, 10, 3);
  const TCliResult fit = RunCli({QStringLiteral("fit"), Folder + QStringLiteral("guard.zmd"), QStringLiteral("--estimate"),
                                 QStringLiteral("r"), QStringLiteral("--data"), Out("a.csv"), QStringLiteral("--csv"),
                                 Out("est.csv")});
  // Exit code 0: failed evaluations only raise a warning on standard error.
  ASSERT_EQ(fit.ExitCode, 0) << fit.Err.toStdString();
  EXPECT_TRUE(fit.Err.contains(QRegularExpression(QStringLiteral(
      "warning: [1-9][0-9]* of [0-9]+ evaluations failed and counted as a very poor fit; the first: .*a.csv: Invalid "
      "floating point operation in computation of guard"))))
      << fit.Err.toStdString();
  const std::vector<QStringList> estimates = CsvRows(Out("est.csv"));
  // The header and one row, since only r is estimated.
  ASSERT_EQ(estimates.size(), 2u);
  // The true r of 0.5 lies below 0.9, so the fit must still come within two standard errors of it.
  EXPECT_LE(std::abs(estimates[1][1].toDouble() - 0.5), 2 * estimates[1][2].toDouble());
}

TEST_F(ZeltoCliFit, BadOptionsAreRefusedInOneLineBeforeAnythingRuns) {
  WriteData("a.csv", 0.5, 1000, 10, 1);
  QFile other(Out("other.csv"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  // A file whose measured column is M, which the run does not store.
  other.write("time;M\n0;1\n1;2\n");
  other.close();
  QFile late(Out("late.csv"));
  ASSERT_TRUE(late.open(QIODevice::WriteOnly));
  // A measurement at time 20, past the run's end.
  late.write("time,N\n0,10\n5,100\n20,900\n");
  late.close();
  const QString data = Out("a.csv");
  // Each case pairs options with part of the expected one-line error. Every run also asks for
  // x.csv, which must not appear.
  const struct {
    QStringList Options;
    const char* Error;
  } cases[] = {
      {{"--data", data}, "nothing to estimate"},
      {{"--estimate", "r"}, "no measured data"},
      {{"--estimate", "r,r", "--data", data}, "--estimate names a value twice"},
      {{"--estimate", "r", "--data", Out("missing.csv")}, "Could not find file"},
      {{"--estimate", "r", "--data", data + ",N=ten"}, "--data: 'N=ten' is not NAME=NUMBER"},
      {{"--estimate", "r", "--data", Out("other.csv")}, "the run stores no output named M"},
      {{"--estimate", "r", "--data", Out("late.csv")}, "N is measured at time 20, outside the run's times 0 to"},
      {{"--estimate", "r", "--data", data, "--bounds", "r=0:3"}, "--bounds r: 0:3 goes beyond the model's accepted bounds 0.01:2"},
      {{"--estimate", "r", "--data", data, "--bounds", "r=low:3"}, "--bounds needs NAME=LOW:HIGH"},
      {{"--estimate", "r", "--data", data, "--bounds", "K=200:300"}, "--bounds K: K is not estimated"},
      {{"--estimate", "N", "--data", data}, "--estimate N: the model gives no accepted bounds for it (give --bounds N=LOW:HIGH)"},
      {{"--estimate", "nobody", "--data", data, "--bounds", "nobody=1:2"}, "the model has no component named nobody"},
      {{"--estimate", "r", "--data", data, "--weights", "N=-1"}, "--weights needs OUTPUT=W"},
      {{"--estimate", "r", "--data", data, "--weights", "growth=2"}, "--weights growth: no data set measures growth"},
      {{"--estimate", "r", "--data", data, "--max-evals", "0"}, "--max-evals must be a whole number"},
      {{"--estimate", "r", "--data", data, "--method", "Leapfrog"}, "--method: unknown method 'Leapfrog'"},
      {{"--estimate", "r", "--data", data, "--plot", Out("x.gif")}, "is not a .png, .svg or .pdf file"},
  };
  for (const auto& c : cases) {
    const TCliResult result = RunCli(QStringList{QStringLiteral("fit"), Bundle()} + c.Options +
                                     QStringList{QStringLiteral("--csv"), Out("x.csv")});
    // Refused options give exit code 2 and exactly one line on standard error.
    EXPECT_EQ(result.ExitCode, 2) << c.Options.join(u' ').toStdString() << result.Err.toStdString();
    EXPECT_EQ(result.Err.count(u'\n'), 1) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains(QString::fromLatin1(c.Error))) << result.Err.toStdString();
    // x.csv could exist only if the fit had got as far as writing estimates.
    EXPECT_FALSE(QFileInfo::exists(Out("x.csv")));
  }
}

// Each run of a sweep of r against the closed form, the run options of the command line (RK4 at a
// small step) laid over the bundle's Euler at step 1.
TEST_F(ZeltoCliFit, ASweepOfTheGrowthRateMatchesTheClosedFormAtEveryRun) {
  // Four runs of r from 0.2 to 0.8. Output every 0.5 in time gives the 21 rows counted per run
  // below.
  const TCliResult sweep = RunCli({QStringLiteral("sweep"), Bundle(), QStringLiteral("--vary"),
                                   QStringLiteral("r=0.2:0.8:4"),
                                   QStringLiteral("--method"), QStringLiteral("RK4fixed"), QStringLiteral("--step"),
                                   QStringLiteral("0.01"), QStringLiteral("--output-step"), QStringLiteral("0.5"),
                                   QStringLiteral("--output-control"), QStringLiteral("time"), QStringLiteral("--csv"),
                                   Out("sweep.csv")});
  ASSERT_EQ(sweep.ExitCode, 0) << sweep.Err.toStdString();
  const std::vector<QStringList> rows = CsvRows(Out("sweep.csv"));
  ASSERT_FALSE(rows.empty());
  // Only the first four columns are checked. The second holds the value of r that each run set.
  ASSERT_EQ(rows[0].mid(0, 4), (QStringList{"run", "r (set)", "time", "N"}));
  std::map<int, int> rowsOfRun;
  for (size_t i = 1; i < rows.size(); ++i) {
    const QStringList& row = rows[i];
    const double r = row[1].toDouble(), t = row[2].toDouble();
    // K = 800 and N0 = 10 are the bundle's own values, since only r varies. The tolerance 1e-7 ×
    // 800 is 0.00008.
    EXPECT_NEAR(row[3].toDouble(), Logistic(t, r, 800, 10), 1e-7 * 800) << row.join(u',').toStdString();
    // Counts rows per run number, to check both the number of runs and the rows in each.
    ++rowsOfRun[row[0].toInt()];
  }
  ASSERT_EQ(rowsOfRun.size(), 4u);
  for (const auto& [run, count] : rowsOfRun) EXPECT_EQ(count, 21) << run;  // every 0.5 from 0 to 10
}

}  // namespace
