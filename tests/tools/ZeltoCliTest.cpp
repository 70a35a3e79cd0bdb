// zelto-cli end to end, as a user drives it from a terminal: every shipped example checked,
// compiled by g++ with the real template, run with each integration method and compared with
// values the model's mathematics gives; the interchange round trip; faults in model code; and
// every kind of bad input with its message and exit status.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <vector>

namespace {

// Makes the target folder and any missing parents, then copies only the regular files at the top
// level of the source; subfolders are not followed. QFile::copy does not overwrite a file that is
// already there, and a failed copy is ignored, so a second copy into the same folder keeps the
// older files.
void CopyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files))
    QFile::copy(entry.absoluteFilePath(), to + u'/' + entry.fileName());
}

// A stored run as read back from the CSV: the columns by name.
struct TTable {
  // Header names in column order, with the double quotes removed.
  QStringList Names;
  // One vector per data line; a row can be shorter or longer than Names if the line has fewer or
  // more fields.
  std::vector<std::vector<double>> Rows;
  // An unknown name gives -1, which At turns into a huge size_t index, so the lookup throws
  // std::out_of_range instead of reading a wrong column.
  int Column(const QString& name) const { return int(Names.indexOf(name)); }
  // Both indexes go through .at, so a missing row or column throws, and googletest reports the
  // uncaught exception as a test failure.
  double At(int row, const QString& name) const { return Rows.at(size_t(row)).at(size_t(Column(name))); }
  // On a table with no rows this asks for row -1 and throws, which is why callers assert that Rows
  // is not empty before they call it.
  double Last(const QString& name) const { return At(int(Rows.size()) - 1, name); }
};

// Takes the first non-empty line as the column names and each later non-empty line as one row of
// numbers.
TTable ReadCsv(const QString& text) {
  TTable table;
  // Raw-data exports end their lines with CR LF, the studies' tables with LF.
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
  // Empty text, or text that is only line breaks, gives a table with no names and no rows.
  if (lines.isEmpty()) return table;
  // The loop variable is a copy, so remove() strips quotes from that copy before it is appended.
  for (QString name : lines.first().split(u',')) table.Names << name.remove(u'"');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    std::vector<double> row;
    for (const QString& field : lines[i].split(u',')) row.push_back(field.isEmpty() ? NAN : field.toDouble());
    table.Rows.push_back(row);
  }
  return table;
}

// A file that is missing or cannot be opened gives an empty table, so tests see no rows and fail
// on their own emptiness checks instead of crashing.
TTable ReadCsvFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? ReadCsv(QString::fromUtf8(file.readAll())) : TTable{};
}

// The runnable example bundles: folder and bundle name.
const std::vector<std::pair<QString, QString>> kExamples = {{"Logistic", "Logistic"},
                                                            {"PredatorPrey", "PredatorPrey"},
                                                            {"RiverDelay", "RiverDelay"},
                                                            {"Thermostat", "Thermostat"},
                                                            {"Patches", "PatchesExpanded"}};

// The shipped examples copied and compiled once for all test processes (ctest runs each test in a
// process of its own, in parallel), in a folder whose name a shell would misread. A lock keeps the
// processes from copying or compiling at the same time; a fresh copy is made whenever the shipped
// examples changed.
class ZeltoCli : public ::testing::Test {
protected:
  // Runs once in each test process, before the first test of the suite, and leaves Examples
  // pointing at a copy that is compiled and up to date.
  static void SetUpTestSuite() {
    const QString home = BuildDir() + QStringLiteral("/tests/tools/");
    // Every shared bundle path lies under this folder, so each compile and run of an example is
    // handed a path that holds a quote, spaces and a dollar sign.
    Examples = home + QStringLiteral("it's a $HOME folder/");
    QDir().mkpath(home);
    QLockFile lock(home + QStringLiteral("examples.lock"));
    // A stale time of 0 keeps a lock from being treated as stale by its age, so a process that
    // compiles for a long time does not have its lock taken over; lock() then blocks until the
    // holder lets go.
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.lock());
    // The stamp lists each file name with its modification time in milliseconds, so adding,
    // removing, renaming or touching any shipped file changes it.
    QString stamp;
    for (const QString& name : QDir(ShippedExamples()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QFileInfo& file : QDir(ShippedExamples() + name).entryInfoList(QDir::Files))
        stamp += file.fileName() + QString::number(file.lastModified().toMSecsSinceEpoch()) + u'\n';
    // A missing or unreadable stamp counts as not current, which is what forces the first copy and
    // compile.
    QFile stampFile(Examples + QStringLiteral("stamp"));
    const bool current = stampFile.open(QIODevice::ReadOnly) && QString::fromUtf8(stampFile.readAll()) == stamp;
    // Closed here so that the same QFile can be reopened for writing at the end.
    stampFile.close();
    if (!current) {
      // The old copy goes away together with its stamp; if a compile then fails, no stamp is
      // written and the next process starts over from a clean folder.
      QDir(Examples).removeRecursively();
      // Copies every example folder, including ones outside kExamples, but only the kExamples
      // bundles are compiled here.
      for (const QString& name : QDir(ShippedExamples()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        CopyFolder(ShippedExamples() + name, Examples + name);
      for (const auto& [folder, name] : kExamples) {
        // A failed compile ends the setup through ASSERT, and the lock is released when it goes
        // out of scope.
        const TCliResult compiled = RunCli({QStringLiteral("compile"), Bundle(folder, name)});
        ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
      }
      // Written last, after every compile has succeeded, so a current stamp always means a
      // complete set of libraries.
      ASSERT_TRUE(stampFile.open(QIODevice::WriteOnly));
      stampFile.write(stamp.toUtf8());
    }
  }
  // Static so that SetUpTestSuite can use it; for example Bundle("Patches", "PatchesExpanded")
  // gives Examples + "Patches/PatchesExpanded.zmd".
  static QString Bundle(const QString& folder, const QString& name) { return Examples + folder + u'/' + name + QStringLiteral(".zmd"); }
  // Paths inside the test's own temporary folder, which is removed when the fixture is destroyed.
  QString Scratch(const QString& name) const { return FScratch.path() + u'/' + name; }
  // A bundle name.zmd in the scratch folder, imported from the model text json; empty when the
  // text could not be written or imported.
  QString ImportedBundle(const QString& name, const char* json) const {
    // The JSON text is kept beside the bundle it is imported into.
    QFile file(Scratch(name + QStringLiteral(".json")));
    // write(const char*) writes up to the terminating NUL, so the text must be NUL-terminated.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) < 0) return QString();
    file.close();
    const QString bundle = Scratch(name + QStringLiteral(".zmd"));
    const TCliResult imported = RunCli({QStringLiteral("import"), file.fileName(), QStringLiteral("--bundle"), bundle});
    // The import's error output is dropped, so callers only learn that the import failed through
    // the empty path.
    return imported.ExitCode == 0 ? bundle : QString();
  }

  // Shared by all tests in the process and set once in SetUpTestSuite; it ends in a slash, which
  // Bundle and the tests rely on when they append folder names.
  static QString Examples;
  // A fresh folder for each test, because googletest builds a new fixture object for every test.
  QTemporaryDir FScratch;
};
QString ZeltoCli::Examples;

// How close each method comes with the settings the tests give it.
struct TMethodCase {
  // The name passed to --method.
  const char* Method;
  // Appended after the fixed run arguments.
  QStringList Options;
  double Tolerance;  // relative
};
// The order matters: other tests take kMethods[0] as Euler and kMethods[1] as RK4fixed. Euler has
// the smallest step and the loosest tolerance, and the error-controlled methods get tight error
// bounds.
const TMethodCase kMethods[] = {
    {"Euler", {"--step", "0.0005"}, 5e-3},
    {"RK4fixed", {"--step", "0.01"}, 1e-7},
    {"RKqs", {"--rel-error", "1e-9", "--abs-error", "1e-12", "--max-step", "0.5", "--min-step", "1e-9"}, 1e-6},
    {"RKqc", {"--rel-error", "1e-9", "--abs-error", "1e-12", "--max-step", "0.5", "--min-step", "1e-9"}, 1e-6},
    {"BDF", {"--rel-error", "1e-10", "--abs-error", "1e-12", "--max-step", "0.5", "--min-step", "1e-9"}, 1e-6},
};

// Runs an example's stored experiment with one method and reads the CSV.
TTable RunExample(const QString& bundle, const TMethodCase& method, const QString& csv, QString* errors = nullptr) {
  // The experiment sits beside the bundle under the same base name, for example
  // .../Patches/PatchesExpanded.zmd gives .../Patches/PatchesExpanded.exp; completeBaseName drops
  // only the last suffix.
  const QString experiment = QFileInfo(bundle).path() + u'/' + QFileInfo(bundle).completeBaseName() + QStringLiteral(".exp");
  QStringList arguments = {QStringLiteral("run"), bundle, QStringLiteral("--experiment"), experiment,
                           QStringLiteral("--method"), QString::fromLatin1(method.Method), QStringLiteral("--csv"), csv};
  arguments << method.Options;
  const TCliResult result = RunCli(arguments);
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value; a
  // failed run is recorded and whatever file is at csv is still read.
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  if (errors) *errors = result.Err;
  return ReadCsvFile(csv);
}

// The closed-form logistic curve. Worked: t = 20, n0 = 10, r = 0.5, k = 1000 gives 1000 / (1 + 99
// e^-10), which is about 995.53.
double LogisticAt(double t, double n0, double r, double k) { return k / (1.0 + (k / n0 - 1.0) * std::exp(-r * t)); }

}  // namespace

// Each example is copied into the scratch folder first, so that compiling here leaves the shared,
// stamped copy alone.
TEST_F(ZeltoCli, EveryExampleChecksAndCompiles) {
  for (const auto& [folder, name] : kExamples) {
    SCOPED_TRACE(name.toStdString());
    const QString copy = Scratch(folder);
    CopyFolder(ShippedExamples() + folder, copy);
    const QString bundle = copy + u'/' + name + QStringLiteral(".zmd");
    const TCliResult check = RunCli({QStringLiteral("check"), bundle});
    EXPECT_EQ(check.ExitCode, 0) << check.Err.toStdString();
    EXPECT_TRUE(check.Out.contains(QStringLiteral("has no errors")));
    const TCliResult compile = RunCli({QStringLiteral("compile"), bundle});
    ASSERT_EQ(compile.ExitCode, 0) << compile.Err.toStdString();
    // Either spelling of the compiler's success message is accepted.
    EXPECT_TRUE(compile.Err.contains(QStringLiteral("succesfully compiled")) ||
                compile.Err.contains(QStringLiteral("successfully compiled")))
        << compile.Err.toStdString();
    // The compiled library is written next to the bundle, under the bundle's name.
    EXPECT_TRUE(QFileInfo::exists(copy + u'/' + name + QStringLiteral(".so")));
  }
  // The array model itself checks, and says how to run it.
  EXPECT_EQ(RunCli({QStringLiteral("check"), Bundle("Patches", "Patches")}).ExitCode, 0);
  const TCliResult run = RunCli({QStringLiteral("run"), Bundle("Patches", "Patches")});
  // Exit status 1 together with a message that mentions expand.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("expand"))) << run.Err.toStdString();
}

TEST_F(ZeltoCli, LogisticAndPatchesFollowTheLogisticCurveWithEachMethod) {
  for (const TMethodCase& method : kMethods) {
    SCOPED_TRACE(method.Method);
    const TTable logistic = RunExample(Bundle("Logistic", "Logistic"), method, Scratch("logistic.csv"));
    ASSERT_FALSE(logistic.Rows.empty());
    EXPECT_NEAR(logistic.Last("time"), 20.0, 1e-9);
    // About 995.53; with Euler's relative tolerance of 5e-3 the end value may be off by about 5.
    const double exact = LogisticAt(20.0, 10, 0.5, 1000);
    EXPECT_NEAR(logistic.Last("N"), exact, exact * method.Tolerance);

    // The expanded Patches model: three logistic elements with capacity 100 and different rates,
    // compared at t = 30.
    const TTable patches = RunExample(Bundle("Patches", "PatchesExpanded"), method, Scratch("patches.csv"));
    ASSERT_FALSE(patches.Rows.empty());
    double total = 0;
    for (const auto& [element, rate] : std::vector<std::pair<QString, double>>{{"N_1", 0.2}, {"N_2", 0.5}, {"N_3", 1.0}}) {
      // For N_1, at rate 0.2: 100 / (1 + 9 e^-6), which is about 97.8.
      const double expected = LogisticAt(30.0, 10, rate, 100);
      EXPECT_NEAR(patches.Last(element), expected, expected * method.Tolerance) << element.toStdString();
      total += patches.Last(element);
    }
    // The total is checked against the sum of the element values that were stored, to 1e-12, not
    // against the exact curve, so this checks the model's own sum.
    EXPECT_NEAR(patches.Last("total"), total, total * 1e-12);
  }
}

TEST_F(ZeltoCli, PredatorPreyKeepsItsInvariantWithEachMethod) {
  // Lotka-Volterra: H = c b x - m ln x + b y - a ln y stays what it was at the start.
  const double a = 1.1, b = 0.04, c = 0.25, m = 0.4;
  // x is the prey and y the predators, in the order the CSV columns are passed to it.
  const auto invariant = [&](double x, double y) { return c * b * x - m * std::log(x) + b * y - a * std::log(y); };
  for (const TMethodCase& method : kMethods) {
    SCOPED_TRACE(method.Method);
    const TTable table = RunExample(Bundle("PredatorPrey", "PredatorPrey"), method, Scratch("pp.csv"));
    ASSERT_EQ(table.Rows.size(), 501u);  // an output every 0.1 years for 50 years
    const double start = invariant(table.At(0, "prey"), table.At(0, "predators"));
    const double end = invariant(table.Last("prey"), table.Last("predators"));
    // A method is allowed ten times its own relative tolerance here, because the drift in H builds
    // up over the whole 50 years.
    EXPECT_NEAR(end, start, std::abs(start) * method.Tolerance * 10);
    // A tolerance of 0 makes this an exact check of the stored initial prey count.
    EXPECT_NEAR(table.At(0, "prey"), 10.0, 0);
  }
}

TEST_F(ZeltoCli, RiverDelaysItsOutflowAndFollowsItsMeasuredInflow) {
  for (const TMethodCase& method : kMethods) {
    SCOPED_TRACE(method.Method);
    const TTable table = RunExample(Bundle("RiverDelay", "RiverDelay"), method, Scratch("river.csv"));
    ASSERT_EQ(table.Rows.size(), 97u);  // every half hour for two days
    for (size_t r = 0; r < table.Rows.size(); ++r) {
      // Column 0 is time, the first column of every stored run.
      const double t = table.Rows[r][0];
      // inflow.csv: 0.2 until 6 h, up to 1.5 at 12 h, down to 0.8 at 18 h.
      if (t >= 12 && t <= 18) {
        // The inflow is interpolated in a straight line between the measured points; for example,
        // at t = 15 it is 1.5 - 0.7 * 3 / 6 = 1.15.
        EXPECT_NEAR(table.At(int(r), "inflow"), 1.5 - 0.7 * (t - 12) / 6, 1e-12) << t;
      }
      if (t >= 6.5) {
        // Twelve rows back is six hours at one row per half hour: what reaches the town is the
        // outflow of six hours before.
        EXPECT_NEAR(table.At(int(r), "atTown"), table.At(int(r) - 12, "outflow"), 1e-6) << t;
      }
      if (t < 6) {
        // An exact zero: before six hours nothing has arrived at the town yet.
        EXPECT_EQ(table.At(int(r), "atTown"), 0.0) << t;
      }
    }
  }
}

// The stiff examples run their stored experiments, which choose BDF, to the values of a
// high-accuracy reference (SciPy's Radau at a relative tolerance of 1e-12).
TEST_F(ZeltoCli, TheStiffExamplesReachTheReferenceWithTheirStoredExperiments) {
  // One stiff example: the bundle name, the reference values of outputs in the last row, and a
  // relative tolerance.
  struct TStiffCase {
    const char* Name;
    std::vector<std::pair<const char*, double>> EndValues;
    double Tolerance;  // relative
  };
  // Robertson's B is about 2e-8, so at 1e-6 relative its allowed error is about 2e-14 in absolute
  // terms.
  const TStiffCase cases[] = {
      {"Robertson", {{"A", 0.004938274520979786}, {"B", 1.9849940879543587e-08}, {"C", 0.9950617056290815}}, 1e-6},
      {"VanDerPol", {{"x", 1.8797976343071077}, {"v", -0.0007419356119928885}}, 1e-5},
  };
  for (const TStiffCase& example : cases) {
    SCOPED_TRACE(example.Name);
    const QString name = QString::fromLatin1(example.Name);
    const QString bundle = Bundle(name, name), csv = Scratch(name + QStringLiteral(".csv"));
    // No --method is given, so the method, step and error bounds all come from the stored
    // experiment.
    const TCliResult result = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--experiment"),
                                      Examples + name + u'/' + name + QStringLiteral(".exp"), QStringLiteral("--csv"), csv});
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    const TTable table = ReadCsvFile(csv);
    ASSERT_FALSE(table.Rows.empty());
    // Only the last row is compared with the reference.
    const int last = int(table.Rows.size()) - 1;
    for (const auto& [output, expected] : example.EndValues)
      EXPECT_NEAR(table.At(last, output), expected, example.Tolerance * std::abs(expected)) << output;
  }
}

// Without --experiment every example runs the experiment its bundle lists, with the same results
// as when it is named, and says which it ran.
TEST_F(ZeltoCli, EveryExampleRunsItsStoredExperimentWhenNoneIsGiven) {
  // kExamples plus the two stiff examples, which the suite setup copies but does not compile.
  std::vector<std::pair<QString, QString>> examples = kExamples;
  examples.insert(examples.end(), {{"Robertson", "Robertson"}, {"VanDerPol", "VanDerPol"}});
  for (const auto& [folder, name] : examples) {
    SCOPED_TRACE(name.toStdString());
    const QString stored = name + QStringLiteral(".exp");
    const TCliResult plain = RunCli({QStringLiteral("run"), Bundle(folder, name), QStringLiteral("--csv"), Scratch("plain.csv")});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
    // Only the file name of the stored experiment is printed, on a line of its own.
    EXPECT_TRUE(plain.Err.contains(QStringLiteral("experiment: ") + stored + u'\n')) << plain.Err.toStdString();
    const TCliResult named = RunCli({QStringLiteral("run"), Bundle(folder, name), QStringLiteral("--experiment"),
                                     Examples + folder + u'/' + stored, QStringLiteral("--csv"), Scratch("named.csv")});
    ASSERT_EQ(named.ExitCode, 0) << named.Err.toStdString();
    QFile a(Scratch("plain.csv")), b(Scratch("named.csv"));
    // Both files must open before either one is read.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray rows = a.readAll();
    // More than ten lines, so that two empty or nearly empty files cannot pass by matching each
    // other.
    EXPECT_GT(rows.count('\n'), 10);
    // The two CSV files must match byte for byte.
    EXPECT_EQ(rows, b.readAll());
  }
}

// The fit the README shows on the shipped counts (made from alpha = 1, beta = 0.05 with 5 % noise).
TEST_F(ZeltoCli, TheShippedPredatorPreyCountsGiveBackTheirRates) {
  const QString estimates = Scratch(QStringLiteral("estimates.csv"));
  const TCliResult result = RunCli(
      {QStringLiteral("fit"), Bundle("PredatorPrey", "PredatorPrey"), QStringLiteral("--estimate"), QStringLiteral("alpha,beta"),
       QStringLiteral("--data"), Examples + QStringLiteral("PredatorPrey/counts.csv"), QStringLiteral("--bounds"),
       QStringLiteral("alpha=0.5:2"), QStringLiteral("--bounds"), QStringLiteral("beta=0.01:0.1"), QStringLiteral("--method"),
       QStringLiteral("RK4fixed"), QStringLiteral("--step"), QStringLiteral("0.01"), QStringLiteral("--end"), QStringLiteral("20"),
       QStringLiteral("--output-control"), QStringLiteral("sync"), QStringLiteral("--output-step"), QStringLiteral("0.1"),
       QStringLiteral("--csv"), estimates});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  QFile file(estimates);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lines are split on LF only, and empty lines are skipped.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();  // names, alpha, beta
  // section(',', 1, 1) takes the second field of the line, which holds the estimate; alpha must
  // fall within 2 % of 1.
  EXPECT_NEAR(lines[1].section(u',', 1, 1).toDouble(), 1.0, 0.02) << lines[1].toStdString();
  // Beta must fall within 0.002 of 0.05, that is within 4 %.
  EXPECT_NEAR(lines[2].section(u',', 1, 1).toDouble(), 0.05, 0.002) << lines[2].toStdString();
}

TEST_F(ZeltoCli, ThermostatSpecialStatesDoWhatTheirKindsSay) {
  // Only the two fixed-step methods, Euler and RK4fixed.
  for (const TMethodCase& method : {kMethods[0], kMethods[1]}) {
    SCOPED_TRACE(method.Method);
    const TTable table = RunExample(Bundle("Thermostat", "Thermostat"), method, Scratch("thermostat.csv"));
    // 97 rows: from 0 to 24 hours at one row per quarter hour, both ends included.
    ASSERT_EQ(table.Rows.size(), 97u);
    const int noon = 48;  // an output every quarter hour
    ASSERT_NEAR(table.At(noon, "time"), 12.0, 1e-9);
    // The starting values make the first row set both low and high.
    double low = 1e9, high = -1e9, previousSteps = 0;
    for (int r = 0; r < int(table.Rows.size()); ++r) {
      const double t = table.At(r, "time"), T = table.At(r, "T");
      low = std::min(low, T);
      high = std::max(high, T);
      // Hysteresis: the reading never lags the temperature by more than the backlash.
      EXPECT_LE(std::abs(table.At(r, "sensed") - T), 0.5 + 1e-9) << t;
      // Freeze: the temperature until noon, then one kept value (taken at the first integration
      // step at or after noon, which the accumulated time may put just after this output).
      if (r > noon) {
        // The rows after noon are compared with the row just after noon, not with row 48 itself.
        EXPECT_EQ(table.At(r, "atNoon"), table.At(noon + 1, "atNoon")) << t;
      } else if (r < noon) {
        // Before noon the frozen output must equal the temperature exactly.
        EXPECT_EQ(table.At(r, "atNoon"), T) << t;
      }
      // Step condition: a count of steps, never going down.
      const double steps = table.At(r, "stepsAbove");
      // A whole number, as a count should be.
      EXPECT_EQ(steps, std::floor(steps)) << t;
      EXPECT_GE(steps, previousSteps) << t;
      previousSteps = steps;
      // Average: within the range of the values so far.
      EXPECT_GE(table.At(r, "meanT"), low - 1e-9) << t;
      EXPECT_LE(table.At(r, "meanT"), high + 1e-9) << t;
      // The conditional heater: on exactly while the reading is below the set point.
      EXPECT_EQ(table.At(r, "heating"), table.At(r, "sensed") < 20 ? 4.0 : 0.0) << t;
    }
    // The step condition fired at least once during the day.
    EXPECT_GT(previousSteps, 0);
    // The room went above the set point at some stored moment.
    EXPECT_GT(high, 20.0);
  }
}

TEST_F(ZeltoCli, ExportedAndImportedModelsAndExperimentsGiveIdenticalResults) {
  const TMethodCase& rk4 = kMethods[1];
  // Only PredatorPrey goes through XML; the others go through JSON.
  for (const auto& [folder, name, xml] : std::vector<std::tuple<QString, QString, bool>>{
           {"Logistic", "Logistic", false},
           {"PredatorPrey", "PredatorPrey", true},
           {"RiverDelay", "RiverDelay", false},
           {"Thermostat", "Thermostat", false},
           {"Patches", "PatchesExpanded", false}}) {
    SCOPED_TRACE(name.toStdString());
    const QString format = xml ? QStringLiteral("--xml") : QStringLiteral("--json");
    const QString ext = xml ? QStringLiteral(".xml") : QStringLiteral(".json");
    const QString copy = Scratch(name);
    QDir().mkpath(copy);
    // Copied so that a model that reads inflow.csv finds it beside the imported bundle.
    if (QFileInfo::exists(Examples + folder + QStringLiteral("/inflow.csv")))
      QFile::copy(Examples + folder + QStringLiteral("/inflow.csv"), copy + QStringLiteral("/inflow.csv"));
    const QString bundle = Bundle(folder, name);
    const QString experiment = Examples + folder + u'/' + name + QStringLiteral(".exp");

    // The model and its experiment are exported separately, into the same format.
    ASSERT_EQ(RunCli({QStringLiteral("export"), bundle, format, copy + QStringLiteral("/model") + ext}).ExitCode, 0);
    ASSERT_EQ(RunCli({QStringLiteral("export"), bundle, QStringLiteral("--experiment"), experiment, format,
                      copy + QStringLiteral("/experiment") + ext})
                  .ExitCode,
              0);
    // Naming the new bundle copy.zmd makes RunExample look for copy.exp, which is where the
    // experiment is imported below.
    const QString copyBundle = copy + QStringLiteral("/copy.zmd");
    TCliResult imported = RunCli({QStringLiteral("import"), copy + QStringLiteral("/model") + ext,
                                  QStringLiteral("--bundle"), copyBundle});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err.toStdString();
    imported = RunCli({QStringLiteral("import"), copy + QStringLiteral("/experiment") + ext, QStringLiteral("--bundle"),
                       copyBundle, QStringLiteral("--experiment"), copy + QStringLiteral("/copy.exp")});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err.toStdString();

    // Both runs use RK4fixed with the same step, so any difference comes from the round trip.
    const TTable original = RunExample(bundle, rk4, Scratch("original.csv"));
    const TTable again = RunExample(copyBundle, rk4, Scratch("again.csv"));
    ASSERT_FALSE(original.Rows.empty());
    EXPECT_EQ(again.Names, original.Names);
    // Exact equality of the numbers read back, not a tolerance.
    EXPECT_EQ(again.Rows, original.Rows);
  }
}

// A model never given a date or time unit comes back from each format, and so does an experiment
// of it (which takes the date of the saved model; the porter test has one with an empty date).
TEST_F(ZeltoCli, EmptyModelDateSurvivesExportAndImport) {
  // Returns the path even if writing failed; the file closes when the lambda returns, so it is
  // complete before any import reads it.
  const auto write = [this](const char* name, const QByteArray& text) {
    QFile file(Scratch(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
  };
  // A model with neither a ModelDate nor a TimeUnit.
  const QString model = write("dateless.json", R"json({"ZeltoModel" : {
  "ModelName" : "Dateless", "ZeltoVersion" : "1.3.4",
  "ModelComponents" : [{"StateVariable" : {"Name" : "N", "DefaultInitialValue" : "1", "Formula" : "N"}}]}})json");
  // An experiment whose ModelDate is only spaces.
  const QString experiment = write("dateless-exp.json", R"json({"ZeltoExperiment" : {
  "ZeltoVersion" : "1.3.4", "ModelName" : "Dateless", "ModelVersion" : "1.0", "ModelDate" : "  "}})json");
  const QString bundle = Scratch("dateless.zmd");
  TCliResult result = RunCli({QStringLiteral("import"), model, QStringLiteral("--bundle"), bundle});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  result = RunCli({QStringLiteral("import"), experiment, QStringLiteral("--bundle"), bundle, QStringLiteral("--experiment"),
                   Scratch("dateless.exp")});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  for (const QString& format : {QStringLiteral("json"), QStringLiteral("xml")}) {
    SCOPED_TRACE(format.toStdString());
    const QString exportedModel = Scratch("model.") + format, exportedExperiment = Scratch("experiment.") + format;
    // "--" + format gives --json or --xml.
    ASSERT_EQ(RunCli({QStringLiteral("export"), bundle, "--" + format, exportedModel}).ExitCode, 0);
    ASSERT_EQ(RunCli({QStringLiteral("export"), bundle, QStringLiteral("--experiment"), Scratch("dateless.exp"),
                      "--" + format, exportedExperiment})
                  .ExitCode,
              0);
    QFile written(exportedModel);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // The exact form an empty date takes in each format.
    ASSERT_TRUE(text.contains(format == QLatin1String("xml") ? "<ModelDate></ModelDate>" : "\"ModelDate\" : \"\""))
        << "the empty date is written: " << text.toStdString();
    // A separate bundle for each format, so the XML pass does not import into what the JSON pass
    // built.
    const QString again = Scratch("again-") + format + QStringLiteral(".zmd");
    result = RunCli({QStringLiteral("import"), exportedModel, QStringLiteral("--bundle"), again});
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    result = RunCli({QStringLiteral("import"), exportedExperiment, QStringLiteral("--bundle"), again,
                     QStringLiteral("--experiment"), Scratch("again-") + format + QStringLiteral(".exp")});
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  }
}

TEST_F(ZeltoCli, RunsWithoutTheCompilerWhenTheLibraryIsCurrentAndSetsValues) {
  // The shared bundle, compiled during setup, so with a current stamp the run must not compile
  // again.
  const QString bundle = Bundle("Logistic", "Logistic");
  const TCliResult first = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--end"), QStringLiteral("2"),
                                   QStringLiteral("--set"), QStringLiteral("N=500"), QStringLiteral("--method"),
                                   QStringLiteral("RK4fixed"), QStringLiteral("--step"), QStringLiteral("0.01"),
                                   QStringLiteral("--output-control"), QStringLiteral("sync"),
                                   QStringLiteral("--output-step"), QStringLiteral("0.5")});
  ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
  EXPECT_FALSE(first.Err.contains(QStringLiteral("Compiling"))) << first.Err.toStdString();
  // Without --csv the outputs come on standard output: a names line and five rows (0, 0.5 .. 2).
  const TTable table = ReadCsv(first.Out);
  ASSERT_EQ(table.Rows.size(), 5u) << first.Out.toStdString();
  EXPECT_EQ(table.Names.mid(0, 3), (QStringList{"time", "N", "growth"}));
  // --set N=500 replaces the initial value, so the first row holds it exactly.
  EXPECT_EQ(table.At(0, "N"), 500.0);
  // LogisticAt(2, 500, 0.5, 1000) = 1000 / (1 + e^-1), which is about 731.06.
  EXPECT_NEAR(table.Last("N"), LogisticAt(2.0, 500, 0.5, 1000), 1e-6);
}

// A quick library is another library: a run asking for the other kind compiles again, one asking
// for the same kind does not, and the results agree. --quick leaves the preferences as they are.
TEST_F(ZeltoCli, QuickCompilesRunAndAreNeverTakenForNormalOnes) {
  // A private copy, so the quick and normal libraries built here do not change the shared one that
  // other tests expect to be current.
  CopyFolder(Examples + QStringLiteral("Logistic"), Scratch(QStringLiteral("Logistic")));
  const QString bundle = Scratch(QStringLiteral("Logistic/Logistic.zmd"));
  const QStringList options = {QStringLiteral("--end"), QStringLiteral("3"), QStringLiteral("--method"),
                               QStringLiteral("RK4fixed"), QStringLiteral("--step"), QStringLiteral("0.01")};
  const TCliResult compiled = RunCli({QStringLiteral("compile"), bundle, QStringLiteral("--quick")});
  ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
  EXPECT_TRUE(compiled.Err.contains(QStringLiteral("(quick)"))) << compiled.Err.toStdString();

  struct TStep {
    bool Quick;
    bool Compiles;
  };
  // Quick after a quick compile: no compile. Normal: compiles. Normal again: none. Quick again:
  // compiles, so the quick library from the start is not reused once a normal one has been built.
  const TStep steps[] = {{true, false}, {false, true}, {false, false}, {true, true}};
  QString firstOut;
  for (const TStep& step : steps) {
    QStringList arguments = QStringList{QStringLiteral("run"), bundle} + options;
    if (step.Quick) arguments << QStringLiteral("--quick");
    const TCliResult run = RunCli(arguments);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err.contains(QStringLiteral("Compiling")), step.Compiles)
        << "quick " << step.Quick << "\n" << run.Err.toStdString();
    const TTable table = ReadCsv(run.Out);
    ASSERT_FALSE(table.Rows.empty());
    // 1e-6 relative to the capacity of 1000 gives an absolute tolerance of 1e-3.
    EXPECT_NEAR(table.Last("N"), LogisticAt(3.0, 10, 0.5, 1000), 1e-6 * 1000);
    // The first run's output is the reference, and all four must match it as text.
    if (firstOut.isEmpty()) firstOut = run.Out;
    EXPECT_EQ(run.Out, firstOut) << "a quick library computes the same numbers";
  }
}

TEST_F(ZeltoCli, ChartsAreWrittenAsPngSvgAndPdf) {
  const QString bundle = Bundle("PredatorPrey", "PredatorPrey");
  const QString experiment = Examples + QStringLiteral("PredatorPrey/PredatorPrey.exp");
  for (const char* ext : {"png", "svg", "pdf"}) {
    const QString chart = Scratch(QStringLiteral("chart.") + QLatin1String(ext));
    const TCliResult result = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--experiment"), experiment,
                                      QStringLiteral("--csv"), Scratch("pp.csv"), QStringLiteral("--plot"), chart});
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    QFile file(chart);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ext;
    const QByteArray bytes = file.readAll();
    if (QLatin1String(ext) == QLatin1String("png")) {
      // The first bytes of the PNG file signature.
      EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    }
    if (QLatin1String(ext) == QLatin1String("pdf")) {
      EXPECT_TRUE(bytes.startsWith("%PDF"));
    }
    if (QLatin1String(ext) == QLatin1String("svg")) {
      EXPECT_TRUE(bytes.contains("<svg"));
      // The axis and series labels carry their units in brackets and appear as text in the SVG.
      EXPECT_TRUE(bytes.contains("time [year]"));
      EXPECT_TRUE(bytes.contains("prey [animals]"));
      EXPECT_TRUE(bytes.contains("predators [animals]"));
    }
  }
}

TEST_F(ZeltoCli, SavedExperimentKeepsTheResultsForTheDesktopProgram) {
  const QString bundle = Bundle("Logistic", "Logistic");
  const QString saved = Scratch("saved.exp");
  const TCliResult run = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--csv"), Scratch("a.csv"),
                                 QStringLiteral("--save-experiment"), saved, QStringLiteral("--end"), QStringLiteral("3")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // Running the saved experiment again gives the same rows.
  const TCliResult again = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--experiment"), saved});
  ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  // Only the rows are compared, not the header.
  EXPECT_EQ(ReadCsv(again.Out).Rows, ReadCsvFile(Scratch("a.csv")).Rows);
}

TEST_F(ZeltoCli, StepSizeWarningIsShownOnceAndTheRunGoesOn) {
  // A minimum step of 0.2 against a relative error of 1e-12 makes RKqs want steps smaller than it
  // may take.
  const TCliResult result =
      RunCli({QStringLiteral("run"), Bundle("PredatorPrey", "PredatorPrey"), QStringLiteral("--method"),
              QStringLiteral("RKqs"), QStringLiteral("--min-step"), QStringLiteral("0.2"), QStringLiteral("--max-step"),
              QStringLiteral("1"), QStringLiteral("--rel-error"), QStringLiteral("1e-12"), QStringLiteral("--end"),
              QStringLiteral("20"), QStringLiteral("--output-step"), QStringLiteral("1"), QStringLiteral("--output-control"),
              QStringLiteral("sync")});
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  // Exactly once, however many steps hit the limit.
  EXPECT_EQ(result.Err.count(QStringLiteral("Smaller step size required")), 1) << result.Err.toStdString();
  // Each warning moment is stored as a row of its own; the run reaches its end.
  EXPECT_NEAR(ReadCsv(result.Out).Rows.back().at(0), 20.0, 1e-9);
}

// The audit runs once more, finer: a coarse Euler run of the oscillating predator-prey model is
// flagged, a converged RK4 run passes, and the outputs written are those of the run as set.
TEST_F(ZeltoCli, TheAuditFlagsACoarseRunAndPassesAConvergedOne) {
  const QString bundle = Bundle("PredatorPrey", "PredatorPrey");
  const QStringList common = {QStringLiteral("run"), bundle, QStringLiteral("--end"), QStringLiteral("20"),
                              QStringLiteral("--output-control"), QStringLiteral("sync"), QStringLiteral("--output-step"),
                              QStringLiteral("1"), QStringLiteral("--audit")};
  const TCliResult coarse = RunCli(common + QStringList{QStringLiteral("--method"), QStringLiteral("Euler"),
                                                        QStringLiteral("--step"), QStringLiteral("0.1")});
  // A disagreement in the audit gives exit status 1.
  EXPECT_EQ(coarse.ExitCode, 1) << coarse.Err.toStdString();
  EXPECT_TRUE(coarse.Err.contains(QStringLiteral("audit: outputs that do not agree to 1e-06: "))) << coarse.Err.toStdString();
  EXPECT_TRUE(coarse.Err.contains(QStringLiteral(": does not agree"))) << coarse.Err.toStdString();
  // 21 rows: times 0 to 20 at an output step of 1.
  EXPECT_EQ(ReadCsv(coarse.Out).Rows.size(), 21u) << "the run as set is written, not the finer one";

  const TCliResult converged = RunCli(common + QStringList{QStringLiteral("--method"), QStringLiteral("RK4fixed"),
                                                           QStringLiteral("--step"), QStringLiteral("0.001")});
  EXPECT_EQ(converged.ExitCode, 0) << converged.Err.toStdString();
  EXPECT_TRUE(converged.Err.contains(QStringLiteral("audit: all outputs agree to 1e-06"))) << converged.Err.toStdString();
  EXPECT_FALSE(converged.Err.contains(QStringLiteral("does not agree"))) << converged.Err.toStdString();

  const TCliResult adaptive = RunCli(common + QStringList{QStringLiteral("--method"), QStringLiteral("RKqs"),
                                                          QStringLiteral("--rel-error"), QStringLiteral("1e-4")});
  // With RKqs at --rel-error 1e-4 the audit reports a tolerance of 0.01, not the 1e-06 of the
  // fixed-step runs; the exit status is not checked here.
  EXPECT_TRUE(adaptive.Err.contains(QStringLiteral("agree to 0.01"))) << adaptive.Err.toStdString();
}

TEST_F(ZeltoCli, AFaultInModelCodeNamesTheComponent) {
  // growth divides by a difference that becomes zero when N reaches 20.
  const QString bundle = ImportedBundle(QStringLiteral("fault"), R"json({"ZeltoModel" : {
  "ModelName" : "Faulty", "ZeltoVersion" : "1.3.4", "ModelVersion" : "1", "ModelDate" : "today", "TimeUnit" : "d",
  "ModelComponents" : [
    {"StateVariable" : {"Name" : "N", "DefaultInitialValue" : "10", "Formula" : "1"}},
    {"AuxiliaryVariable" : {"Name" : "growth", "Formula" : "1/(20 - round(N))"}}
  ]}})json");
  // An empty path means the model text could not be written or imported.
  ASSERT_FALSE(bundle.isEmpty());
  const TCliResult result = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--end"),
                                    QStringLiteral("30"), QStringLiteral("--csv"), Scratch("fault.csv")});
  // A fault in model code gives exit status 1.
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_TRUE(result.Err.contains(QStringLiteral("Floating point division by zero in computation of growth")))
      << result.Err.toStdString();
  // The rows up to the fault are kept.
  const TTable table = ReadCsvFile(Scratch("fault.csv"));
  ASSERT_FALSE(table.Rows.empty());
  // N = 10 + t, so round(N) first reaches 20 at t = 9.5; the stored rows therefore end well before
  // 11.
  EXPECT_LT(table.Last("time"), 11.0);
}

// A pseudo constant is computed once, before the run, from the parameters.
TEST_F(ZeltoCli, AFaultInAPseudoConstantNamesItBeforeTheRun) {
  // p defaults to 0, so rate = 1/p divides by zero as soon as it is computed.
  const QString bundle = ImportedBundle(QStringLiteral("initial"), R"json({"ZeltoModel" : {
  "ModelName" : "Faulty start", "ZeltoVersion" : "1.3.4", "ModelVersion" : "1", "ModelDate" : "today", "TimeUnit" : "d",
  "ModelComponents" : [
    {"ConstantOrParameter" : {"Name" : "p", "Kind" : "Adjustable", "DefaultValue" : "0"}},
    {"PseudoConstant" : {"Name" : "rate", "Formula" : "1/p"}},
    {"StateVariable" : {"Name" : "N", "DefaultInitialValue" : "1", "Formula" : "rate"}}
  ]}})json");
  ASSERT_FALSE(bundle.isEmpty());
  const TCliResult result = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--csv"),
                                    Scratch("initial.csv")});
  // The run fails with status 1 before any step is taken.
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_TRUE(result.Err.contains(QStringLiteral("Floating point division by zero in initialization of rate")))
      << result.Err.toStdString();
  // The same model runs once the divisor is not zero.
  const TCliResult fixed = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--set"),
                                   QStringLiteral("p=2"), QStringLiteral("--end"), QStringLiteral("1"),
                                   QStringLiteral("--csv"), Scratch("initial.csv")});
  EXPECT_EQ(fixed.ExitCode, 0) << fixed.Err.toStdString();
  // With p = 2, rate is 0.5 and N' = 0.5, so N(1) = 1 + 0.5 = 1.5.
  EXPECT_NEAR(ReadCsvFile(Scratch("initial.csv")).Last("N"), 1.5, 1e-9);
}

// A row holds time and at most 7000 outputs: a wider experiment is refused before its run, with
// the way out, and --store chooses what a run stores (and draws).
TEST_F(ZeltoCli, StoreChoosesTheOutputsOfAModelTooWideToStoreWhole) {
  // One state, x, plus constants p1 to p7000 whose values equal their numbers: 7001 outputs in
  // all.
  QByteArray json = R"json({"ZeltoModel" : {
  "ModelName" : "Wide", "ZeltoVersion" : "1.3.4", "ModelVersion" : "1", "ModelDate" : "today", "TimeUnit" : "s",
  "ModelComponents" : [{"StateVariable" : {"Name" : "x", "DefaultInitialValue" : "1", "Formula" : "-x"}})json";
  for (int i = 1; i <= 7000; ++i)
    json += QStringLiteral(R"(, {"ConstantOrParameter" : {"Name" : "p%1", "Kind" : "Fixed", "DefaultValue" : "%1"}})")
                .arg(i)
                .toUtf8();
  json += "]}}";
  // constData() ends in a NUL, as ImportedBundle needs.
  const QString bundle = ImportedBundle(QStringLiteral("wide"), json.constData());
  ASSERT_FALSE(bundle.isEmpty());
  const QString csv = Scratch(QStringLiteral("wide.csv"));
  const TCliResult whole = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--end"), QStringLiteral("1"),
                                   QStringLiteral("--csv"), csv});
  // Refused with status 2, before any run.
  EXPECT_EQ(whole.ExitCode, 2);
  EXPECT_TRUE(whole.Err.contains(QStringLiteral("the experiment stores 7001 outputs, more than the 7000 a row holds "
                                                "with time: choose the outputs to store with --store")))
      << whole.Err.toStdString();
  // The refusal comes before the CSV is opened, so no file is left behind.
  EXPECT_FALSE(QFile::exists(csv));

  const TCliResult unknown = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--store"),
                                     QStringLiteral("x,p7001"), QStringLiteral("--csv"), csv});
  // A name that does not exist under --store is also refused with status 2.
  EXPECT_EQ(unknown.ExitCode, 2);
  EXPECT_TRUE(unknown.Err.contains(QStringLiteral("--store: the model has no output named p7001")))
      << unknown.Err.toStdString();

  // " X , p7000": surrounding spaces and a capital X are still accepted, and the CSV header uses
  // the model's own name, x.
  const TCliResult chosen = RunCli({QStringLiteral("run"), bundle, QStringLiteral("--end"), QStringLiteral("1"),
                                    QStringLiteral("--store"), QStringLiteral(" X , p7000"), QStringLiteral("--csv"),
                                    csv, QStringLiteral("--plot"), Scratch(QStringLiteral("wide.png"))});
  ASSERT_EQ(chosen.ExitCode, 0) << chosen.Err.toStdString();
  const TTable table = ReadCsvFile(csv);
  EXPECT_EQ(table.Names, (QStringList{"time", "x", "p7000"}));
  // The constant p7000 keeps its value, 7000, in the last row.
  EXPECT_EQ(table.Last("p7000"), 7000.0);
  EXPECT_TRUE(QFile::exists(Scratch(QStringLiteral("wide.png"))));

  // The studies take the same choice, and refuse the whole width the same way.
  const TCliResult sweepWhole = RunCli({QStringLiteral("sweep"), bundle, QStringLiteral("--vary"),
                                        QStringLiteral("x=1:2:2"), QStringLiteral("--end"), QStringLiteral("1")});
  EXPECT_NE(sweepWhole.ExitCode, 0);
  EXPECT_TRUE(sweepWhole.Err.contains(QStringLiteral("choose the outputs to store with --store")))
      << sweepWhole.Err.toStdString();
  const TCliResult sweep = RunCli({QStringLiteral("sweep"), bundle, QStringLiteral("--vary"), QStringLiteral("x=1:2:2"),
                                   QStringLiteral("--end"), QStringLiteral("1"), QStringLiteral("--store"),
                                   QStringLiteral("p3"), QStringLiteral("--csv"), csv});
  ASSERT_EQ(sweep.ExitCode, 0) << sweep.Err.toStdString();
  const TTable runs = ReadCsvFile(csv);
  // The sweep's CSV names the run, the varied value, time, the stored output and an error column.
  EXPECT_EQ(runs.Names, (QStringList{"run", "x (set)", "time", "p3", "error"}));
  EXPECT_EQ(runs.Rows.size(), 4u);
}

TEST_F(ZeltoCli, HelpAndVersion) {
  const TCliResult version = RunCli({QStringLiteral("--version")});
  EXPECT_EQ(version.ExitCode, 0);
  // The exact version line, with its trailing newline.
  EXPECT_EQ(version.Out, QStringLiteral("zelto-cli 1.3.4\n"));
  const TCliResult help = RunCli({QStringLiteral("--help")});
  EXPECT_EQ(help.ExitCode, 0);
  // Each command must appear in the general help and must have its own help that starts with its
  // usage line.
  for (const char* command : {"check", "compile", "run", "export", "import", "expand"}) {
    EXPECT_TRUE(help.Out.contains(QLatin1String(command))) << command;
    const TCliResult commandHelp = RunCli({QString::fromLatin1(command), QStringLiteral("--help")});
    EXPECT_EQ(commandHelp.ExitCode, 0) << command;
    EXPECT_TRUE(commandHelp.Out.startsWith(QStringLiteral("usage: zelto-cli ") + QLatin1String(command))) << command;
  }
}

TEST_F(ZeltoCli, EveryBadInputGivesOneClearLineAndCreatesNothing) {
  const QString bundle = Bundle("Logistic", "Logistic");
  // All cases run with this folder as the working directory, so relative names such as notes.txt
  // and missing/out.csv resolve inside it.
  const QString here = FScratch.path();
  QFile text(here + QStringLiteral("/notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a model\n");
  text.close();
  // An experiment whose two state variables, N and n, differ only in case; the import is expected
  // to report n as a duplicate name.
  QFile duplicate(here + QStringLiteral("/duplicate.json"));
  ASSERT_TRUE(duplicate.open(QIODevice::WriteOnly));
  duplicate.write(R"json({"ZeltoExperiment" : {"ZeltoVersion" : "1.3.4", "ModelName" : "Logistic growth",
  "ModelVersion" : "1.0", "ModelDate" : "x", "IntegrationType" : "Fixed", "IntegrationMethod" : "Euler",
  "TimeSetting" : "During", "OutputControl" : "Synchronize output",
  "StateVariables" : [{"StateVariable" : {"Name" : "N", "CurrentValue" : "1"}},
                      {"StateVariable" : {"Name" : "n", "CurrentValue" : "2"}}]}})json");
  duplicate.close();
  struct TCase {
    QStringList Arguments;
    int ExitCode;
    const char* Message;
  };
  // Each case gives its arguments, its exit status and a piece of text the error output must
  // contain: 2 for bad arguments, 1 for files that are missing or wrong.
  const TCase cases[] = {
      {{}, 2, "usage: zelto-cli COMMAND"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"run"}, 2, "the model bundle or file to work on is missing"},
      {{"run", bundle, "--colour", "red"}, 2, "unknown option '--colour'"},
      {{"run", bundle, "--end"}, 2, "--end needs a value"},
      {{"run", bundle, "--end", "soon"}, 2, "--end: 'soon' is not a number"},
      {{"run", bundle, "--start", "5", "--end", "1"}, 2, "the end time (1) is not after the start time (5)"},
      {{"run", bundle, "--step", "0"}, 2, "--step must be greater than 0, not 0"},
      {{"run", bundle, "--output-steps", "2.5"}, 2, "--output-steps must be a whole number"},
      {{"run", bundle, "--method", "RK45"}, 2, "unknown method 'RK45'"},
      {{"run", bundle, "--output-control", "often"}, 2, "unknown kind 'often'"},
      {{"run", bundle, "--set", "r=2"}, 2, "r is a fixed constant of the model and cannot be changed"},
      {{"run", bundle, "--set", "nosuch=2"}, 2, "the model has no component named nosuch"},
      {{"run", bundle, "--set", "growth=2"}, 2, "growth is neither a state variable nor a parameter"},
      {{"run", bundle, "--set", "N=lots"}, 2, "--set N: 'lots' is not a number"},
      {{"run", bundle, "--set", "N"}, 2, "--set needs NAME=VALUE"},
      {{"run", bundle, "--csv", "missing/out.csv"}, 2, "--csv: the folder"},
      {{"run", bundle, "--plot", "chart.gif"}, 2, "is not a .png, .svg or .pdf file"},
      {{"run", bundle, "--experiment", "none.exp"}, 2, "Could not find file"},
      {{"run", "none.zmd"}, 1, "Could not find file"},
      {{"run", here}, 1, "is a folder, not a file"},
      {{"run", "notes.txt"}, 1, "notes.txt is not a model bundle (.zmd)"},
      {{"check", "none.zmd"}, 1, "Could not find file"},
      {{"compile", "notes.txt"}, 1, "is not a model bundle (.zmd)"},
      {{"export", bundle}, 2, "give one of --json OUT.json and --xml OUT.xml"},
      {{"export", bundle, "--json", "missing/model.json"}, 2, "the folder"},
      {{"import", "notes.txt", "--bundle", "new.zmd"}, 2, "is not an interchange document"},
      {{"import", "model.json", "--bundle", "new.zmd"}, 2, "Could not find file"},
      {{"import", "duplicate.json", "--bundle", bundle, "--experiment", "dup.exp"}, 1, "Duplicate name: n"},
      {{"expand", bundle, "--bundle", "expanded.zmd"}, 1, "the model has no arrays to expand"},
      {{"expand", bundle}, 2, "--bundle EXPANDED.zmd is missing"},
  };
  // Taken after notes.txt and duplicate.json are written, so only files that the commands create
  // would change the listing.
  const QStringList before = QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const TCase& c : cases) {
    const QString command = c.Arguments.join(u' ');
    const TCliResult result = RunCli(c.Arguments, here);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << command.toStdString() << "\n" << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains(QString::fromUtf8(c.Message))) << command.toStdString() << "\n" << result.Err.toStdString();
    // No version notice may appear with any of these errors.
    EXPECT_FALSE(result.Err.contains(QStringLiteral("created with version"))) << command.toStdString();
    // Argument errors must produce a single line; the empty command line and the unknown command
    // are left out of this line count.
    if (c.ExitCode == 2 && !c.Arguments.isEmpty() && c.Arguments.first() != QLatin1String("frobnicate")) {
      EXPECT_LE(result.Err.trimmed().count(u'\n'), 0) << command.toStdString() << "\n" << result.Err.toStdString();
    }
  }
  // No command, whether it failed on its arguments or on its files, may leave anything behind in
  // the working folder.
  EXPECT_EQ(QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}
