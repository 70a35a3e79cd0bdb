// zelto-cli never gives a silent wrong answer: the experiment a command starts from is the bundle's
// stored one (and it says so), an experiment of another model is refused, values outside an
// adjustable parameter's accepted range are refused wherever they are set, a run that would store
// nothing or more than the memory holds is refused before it starts, a file that cannot be written
// is never followed by a success line, and a fit that did not converge ends with exit status 1.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one. That is why the tests check absence with QFileInfo::exists rather than with this
// function.
QByteArray ReadAll(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only if the file opens and every byte is written; a short write counts as failure.
// Opening WriteOnly truncates any existing file, which is how the tests put "an older result" in
// place before a run is expected to leave it untouched.
bool WriteText(const QString& name, const QByteArray& text) {
  QFile file(name);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The predator-prey example (which lists its stored experiment, RK4fixed with step 0.01 over 50
// years) and an adjustable logistic model (r accepted from 0.01 to 2, no stored experiment), each
// compiled once per test process.
class ZeltoCliTrust : public ::testing::Test {
protected:
  // The bundles are built in a fixed order: the predator-prey copy is compiled, then the
  // adjustable JSON is written and imported into logistic.zmd, and only then is that bundle
  // compiled. A failed ASSERT returns from this setup early, so every test after it sees a
  // half-built Home.
  static void SetUpTestSuite() {
    // The XXXXXX in the template is replaced with unique characters, so concurrent test processes
    // each get their own Home under the build directory. Compiling therefore never touches the
    // shipped example tree.
    Home = std::make_unique<QTemporaryDir>(BuildDir() + QStringLiteral("/tests/tools/trust-XXXXXX"));
    ASSERT_TRUE(Home->isValid());
    const QString from = ShippedExamples() + QStringLiteral("PredatorPrey/");
    // Only regular files are copied, not subdirectories. The result of QFile::copy is not checked;
    // a missing file shows up later as a failed compile.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files))
      QFile::copy(entry.absoluteFilePath(), Home->filePath(entry.fileName()));
    TCliResult compiled = RunCli({QStringLiteral("compile"), PredatorPrey()});
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
    ASSERT_TRUE(WriteText(Home->filePath(QStringLiteral("adjustable.json")), AdjustableLogisticJson().toUtf8()));
    compiled = RunCli({QStringLiteral("import"), Home->filePath(QStringLiteral("adjustable.json")),
                       QStringLiteral("--bundle"), Logistic()});
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
    compiled = RunCli({QStringLiteral("compile"), Logistic()});
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
  }
  // Destroying the QTemporaryDir removes the directory and the compiled bundles with it, since
  // auto-removal is on by default.
  static void TearDownTestSuite() { Home.reset(); }
  // Scratch is a per-test member, so each test starts with a fresh empty directory. The existence
  // checks and the file listing in the tests depend on that.
  void SetUp() override { ASSERT_TRUE(Scratch.isValid()); }

  static QString PredatorPrey() { return Home->filePath(QStringLiteral("PredatorPrey.zmd")); }
  static QString Logistic() { return Home->filePath(QStringLiteral("logistic.zmd")); }
  // Tests reuse names such as o.csv freely, because each test resolves them inside its own
  // Scratch.
  QString Out(const char* name) const { return Scratch.filePath(QString::fromLatin1(name)); }

  // The static inline member lets the whole suite share one Home across tests.
  static inline std::unique_ptr<QTemporaryDir> Home;
  QTemporaryDir Scratch;
};

}  // namespace

TEST_F(ZeltoCliTrust, RunStartsFromTheStoredExperimentAndSaysWhich) {
  const TCliResult plain = RunCli({QStringLiteral("run"), PredatorPrey(), QStringLiteral("--csv"), Out("plain.csv")});
  ASSERT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
  EXPECT_TRUE(plain.Err.contains(QStringLiteral("experiment: PredatorPrey.exp\n"))) << plain.Err.toStdString();
  const TCliResult given = RunCli({QStringLiteral("run"), PredatorPrey(), QStringLiteral("--experiment"),
                                   Home->filePath(QStringLiteral("PredatorPrey.exp")), QStringLiteral("--csv"),
                                   Out("given.csv")});
  ASSERT_EQ(given.ExitCode, 0) << given.Err.toStdString();
  // A byte-for-byte match shows that a plain run used exactly the stored experiment, not defaults
  // that happen to print the same name.
  EXPECT_EQ(ReadAll(Out("plain.csv")), ReadAll(Out("given.csv")));
  // 50 years at 0.1 gives 500 intervals and 501 time points; the header line makes 502.
  EXPECT_EQ(ReadAll(Out("plain.csv")).count('\n'), 502);  // names and an output every 0.1 years for 50 years

  // A bundle that lists no experiment runs the model's defaults, and says what they are.
  const TCliResult defaults = RunCli({QStringLiteral("run"), Logistic(), QStringLiteral("--csv"), Out("defaults.csv")});
  ASSERT_EQ(defaults.ExitCode, 0) << defaults.Err.toStdString();
  // The message is matched verbatim, so any rewording in the CLI breaks this check.
  EXPECT_TRUE(defaults.Err.contains(QStringLiteral(
      "no stored experiment: the model's defaults, Euler with step 1 from 0 to 10; --audit checks the accuracy")))
      << defaults.Err.toStdString();
}

TEST_F(ZeltoCliTrust, AnExperimentOfAnotherModelIsRefusedUnlessForced) {
  const QString foreign = Home->filePath(QStringLiteral("PredatorPrey.exp"));
  const TCliResult refused = RunCli({QStringLiteral("run"), Logistic(), QStringLiteral("--experiment"), foreign,
                                     QStringLiteral("--csv"), Out("o.csv")});
  // Refusals of run, sweep and sensitivity exit with status 2, while the import refusal below
  // exits with 1. The message must name both models and point to --force.
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_TRUE(refused.Err.contains(QStringLiteral("[Predator-prey]"))) << refused.Err.toStdString();
  EXPECT_TRUE(refused.Err.contains(QStringLiteral("[Logistic growth]"))) << refused.Err.toStdString();
  EXPECT_TRUE(refused.Err.contains(QStringLiteral("--force"))) << refused.Err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Out("o.csv")));

  // Each study needs its own required option, sweep --vary and sensitivity --params, so only the
  // model check is left to refuse. No --csv is given, so only the status and the message are
  // checked.
  for (const char* study : {"sweep", "sensitivity"}) {
    const QStringList options = QString::fromLatin1(study) == QLatin1String("sweep")
                                    ? QStringList{QStringLiteral("--vary"), QStringLiteral("r=0.5:1:2")}
                                    : QStringList{QStringLiteral("--params"), QStringLiteral("r")};
    const TCliResult result =
        RunCli(QStringList{QString::fromLatin1(study), Logistic(), QStringLiteral("--experiment"), foreign} + options);
    EXPECT_EQ(result.ExitCode, 2) << study;
    EXPECT_TRUE(result.Err.contains(QStringLiteral("[Predator-prey]"))) << study << result.Err.toStdString();
  }

  // Reuses o.csv, which the refused run above never created. With --force the run succeeds but
  // warns, listing the foreign experiment's parameter names in that exact comma-separated order.
  const TCliResult forced = RunCli({QStringLiteral("run"), Logistic(), QStringLiteral("--experiment"), foreign,
                                    QStringLiteral("--force"), QStringLiteral("--csv"), Out("o.csv")});
  EXPECT_EQ(forced.ExitCode, 0) << forced.Err.toStdString();
  EXPECT_TRUE(forced.Err.contains(QStringLiteral("warning:"))) << forced.Err.toStdString();
  EXPECT_TRUE(forced.Err.contains(QStringLiteral("alpha, beta, conversion, mortality"))) << forced.Err.toStdString();

  // Importing another model's experiment document into a bundle: refused, nothing written.
  const TCliResult imported =
      RunCli({QStringLiteral("import"), ShippedExamples() + QStringLiteral("PredatorPrey/PredatorPrey-experiment.json"),
              QStringLiteral("--bundle"), Logistic(), QStringLiteral("--experiment"), Out("pp.exp")});
  // An import into a bundle exits with 1 on refusal, prints no "Imported" line and does not create
  // the experiment file.
  EXPECT_EQ(imported.ExitCode, 1);
  EXPECT_TRUE(imported.Err.contains(QStringLiteral("[Predator-prey]"))) << imported.Err.toStdString();
  EXPECT_FALSE(imported.Out.contains(QStringLiteral("Imported")));
  EXPECT_FALSE(QFileInfo::exists(Out("pp.exp")));
}

TEST_F(ZeltoCliTrust, ValuesOutsideTheAcceptedRangeAreRefusedWhereverTheyAreSet) {
  // One message covers both ends of r's range [0.01, 2], whether the value comes from --set or
  // --vary.
  const QString message = QStringLiteral("Value for r must be within range [0.01, 2]");
  // Each case's Words are built from string literals converted implicitly to QString. ExitCode is
  // kept per case even though all three expect 2.
  const struct {
    QStringList Words;
    int ExitCode;
  } cases[] = {
      {{"run", Logistic(), "--set", "r=9", "--csv", Out("o.csv")}, 2},
      {{"run", Logistic(), "--set", "r=0", "--csv", Out("o.csv")}, 2},
      {{"sweep", Logistic(), "--vary", "r=0.5:3:3", "--csv", Out("o.csv")}, 2},
  };
  // r=9 is above 2 and r=0 is below 0.01. The sweep's values reach 3, past 2, so it is refused
  // before any run starts.
  for (const auto& c : cases) {
    const TCliResult result = RunCli(c.Words);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Words.join(u' ').toStdString();
    EXPECT_TRUE(result.Err.contains(message)) << result.Err.toStdString();
    EXPECT_FALSE(result.Err.contains(QStringLiteral("Wrote"))) << result.Err.toStdString();
    // Every case shares o.csv; because none may create it, checking after each case still catches
    // the first one that does.
    EXPECT_FALSE(QFileInfo::exists(Out("o.csv")));
  }
}

TEST_F(ZeltoCliTrust, MonteCarloDrawsOutsideTheAcceptedRangeAreDrawnAgainWithinIt) {
  // normal(1.9, 0.2): about 31 % of the draws fall above 2.
  const TCliResult result = RunCli({QStringLiteral("montecarlo"), Logistic(), QStringLiteral("--runs"),
                                    QStringLiteral("40"), QStringLiteral("--seed"), QStringLiteral("3"),
                                    QStringLiteral("--sample"), QStringLiteral("r=normal(1.9,0.2)"),
                                    QStringLiteral("--csv"), Out("mc.csv")});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  // The range in the note is escaped for the regex; the captured group is the count of redrawn
  // values.
  const QRegularExpression note(QStringLiteral("note: (\\d+) of 40 draws of r fell outside its range \\[0.01, 2\\]"));
  const QRegularExpressionMatch match = note.match(result.Err);
  ASSERT_TRUE(match.hasMatch()) << result.Err.toStdString();
  // 2 is half a standard deviation above 1.9, so about 0.31 × 40 ≈ 12 draws are expected. The
  // fixed seed 3 makes the count repeatable, and the bounds 3 and 25 leave wide room around 12.
  // The lower limit 0.01 lies over nine deviations below the mean, so practically no draws fall
  // below it.
  EXPECT_GT(match.captured(1).toInt(), 3);
  EXPECT_LT(match.captured(1).toInt(), 25);
  // Every run finished: none was refused for its value.
  EXPECT_TRUE(ReadAll(Out("mc.csv")).contains("N,10,40,"));

  // uniform(3,4) lies entirely above 2, so redrawing could never land inside the range. The run is
  // refused with status 2 and no CSV, whatever the draws, which is why no seed is given.
  const TCliResult outside = RunCli({QStringLiteral("montecarlo"), Logistic(), QStringLiteral("--runs"),
                                     QStringLiteral("5"), QStringLiteral("--sample"),
                                     QStringLiteral("r=uniform(3,4)"), QStringLiteral("--csv"), Out("none.csv")});
  EXPECT_EQ(outside.ExitCode, 2);
  EXPECT_TRUE(outside.Err.contains(QStringLiteral("--sample r: its distribution lies outside its range [0.01, 2]")))
      << outside.Err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Out("none.csv")));
}

TEST_F(ZeltoCliTrust, ARunThatWouldStoreNothingOrTooMuchIsRefusedBeforeItStarts) {
  // Seeds o.csv so the test can show that a refused run leaves an earlier result byte-for-byte as
  // it was.
  ASSERT_TRUE(WriteText(Out("o.csv"), "an older result\n"));
  const TCliResult empty = RunCli({QStringLiteral("run"), Logistic(), QStringLiteral("--step"), QStringLiteral("1e9"),
                                   QStringLiteral("--csv"), Out("o.csv"), QStringLiteral("--plot"), Out("o.png"),
                                   QStringLiteral("--save-experiment"), Out("o.exp")});
  // The default span is 0 to 10, so a step of 1e9 can never fit. The run is refused with status 1
  // before any of the three requested outputs (CSV, plot, saved experiment) is created or touched.
  EXPECT_EQ(empty.ExitCode, 1);
  EXPECT_TRUE(empty.Err.contains(QStringLiteral("the step 1e9 is longer than the run from 0 to 10"))) << empty.Err.toStdString();
  EXPECT_FALSE(empty.Err.contains(QStringLiteral("Wrote")));
  EXPECT_EQ(ReadAll(Out("o.csv")), QByteArray("an older result\n"));
  EXPECT_FALSE(QFileInfo::exists(Out("o.png")));
  EXPECT_FALSE(QFileInfo::exists(Out("o.exp")));

  // A billion rows would not fit: refused at once with the size and the ways out, not grown into.
  const TCliResult huge = RunCli({QStringLiteral("run"), Logistic(), QStringLiteral("--end"), QStringLiteral("1e10"),
                                  QStringLiteral("--csv"), Out("o.csv")});
  EXPECT_EQ(huge.ExitCode, 1);
  // With the default step 1, an end of 1e10 means about 1e10 steps. The exact row count in the
  // message is pinned, and the hint must name both --output-step and --store.
  EXPECT_TRUE(huge.Err.contains(QStringLiteral("The run would store 10000000002 rows"))) << huge.Err.toStdString();
  EXPECT_TRUE(huge.Err.contains(QStringLiteral("--output-step"))) << huge.Err.toStdString();
  EXPECT_TRUE(huge.Err.contains(QStringLiteral("--store"))) << huge.Err.toStdString();
  // o.csv still holds the text written before the first refusal, so neither refused run touched
  // it.
  EXPECT_EQ(ReadAll(Out("o.csv")), QByteArray("an older result\n"));

  // The same in a study: every run refused, and said so.
  const TCliResult sweep = RunCli({QStringLiteral("sweep"), Logistic(), QStringLiteral("--vary"),
                                   QStringLiteral("r=0.5:1:2"), QStringLiteral("--step"), QStringLiteral("1e9"),
                                   QStringLiteral("--csv"), Out("s.csv")});
  // A study refuses with the same status 1 and the same step message, and no success line appears
  // for any of its runs.
  EXPECT_EQ(sweep.ExitCode, 1);
  EXPECT_TRUE(sweep.Err.contains(QStringLiteral("the step 1e9 is longer than the run from 0 to 10"))) << sweep.Err.toStdString();
  EXPECT_FALSE(sweep.Err.contains(QStringLiteral("Wrote"))) << sweep.Err.toStdString();
}

TEST_F(ZeltoCliTrust, AFileThatCannotBeWrittenIsNeverFollowedByASuccessLine) {
  // A file size limit (30 KB: the model source that decides whether the library is current fits,
  // the 90 KB of results do not) makes the result's write fail, as a full disk does. The model is
  // compiled first, without the limit.
  const TCliResult compiled = RunCli({QStringLiteral("compile"), PredatorPrey()});
  ASSERT_EQ(compiled.ExitCode, 0) << compiled.Err.toStdString();
  ASSERT_TRUE(WriteText(Out("o.csv"), "an older result\n"));
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), BuildDir() + QStringLiteral("/tests/tools/cache"));
  shell.setProcessEnvironment(environment);
  // Under sh -c, the argument after the script becomes $0 and the rest become $@, so exec replaces
  // the shell with zelto-cli under the limits and the exit status is the CLI's own. Ignoring
  // SIGXFSZ, which exec keeps, makes a write past the limit fail with an error instead of killing
  // the process. ulimit -f counts 512-byte blocks in POSIX sh, so 60 blocks give the 30 KB.
  shell.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 60; exec \"$0\" \"$@\""),
               BuildDir() + QStringLiteral("/bin/zelto-cli"), QStringLiteral("run"), PredatorPrey(),
               QStringLiteral("--csv"), Out("o.csv")});
  // waitForFinished returns false after 120 seconds, so a hung CLI fails the test instead of
  // blocking it.
  ASSERT_TRUE(shell.waitForFinished(120000));
  const QString err = QString::fromUtf8(shell.readAllStandardError());
  EXPECT_EQ(shell.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("Error saving file"))) << err.toStdString();
  EXPECT_FALSE(err.contains(QStringLiteral("Wrote"))) << err.toStdString();
  // The older content survives the failed write.
  EXPECT_EQ(ReadAll(Out("o.csv")), QByteArray("an older result\n"));
  // Scratch must hold only o.csv: no partial file under another name is left behind.
  EXPECT_EQ(QDir(Scratch.path()).entryList(QDir::Files), QStringList{QStringLiteral("o.csv")});  // no temporary left
}

TEST_F(ZeltoCliTrust, AFitThatDoesNotConvergeEndsWithItsReasonAndWritesNothing) {
  const QString data = Out("n.csv");
  // Six observations of N at even times from 0 to 10.
  ASSERT_TRUE(WriteText(data, "time,N\n0,10\n2,25.6\n4,61.3\n6,139\n8,277\n10,473\n"));
  const TCliResult stopped = RunCli({QStringLiteral("fit"), Logistic(), QStringLiteral("--estimate"),
                                     QStringLiteral("r,K"), QStringLiteral("--data"), data, QStringLiteral("--method"),
                                     QStringLiteral("RK4fixed"), QStringLiteral("--step"), QStringLiteral("0.01"),
                                     QStringLiteral("--max-evals"), QStringLiteral("8"), QStringLiteral("--csv"),
                                     Out("e.csv")});
  // Eight evaluations are far too few for two parameters, so the fit stops unconverged. It exits
  // with 1, gives the reason and creates no e.csv.
  EXPECT_EQ(stopped.ExitCode, 1) << stopped.Err.toStdString();
  EXPECT_TRUE(stopped.Err.contains(QStringLiteral("the fit did not converge: stopped at the largest number of evaluations")))
      << stopped.Err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Out("e.csv")));

  // The data grow with r near 0.5; bounds that end at 0.3 hold it there.
  const TCliResult bound = RunCli({QStringLiteral("fit"), Logistic(), QStringLiteral("--estimate"),
                                   QStringLiteral("r,K"), QStringLiteral("--data"), data, QStringLiteral("--bounds"),
                                   QStringLiteral("r=0.05:0.3"), QStringLiteral("--method"), QStringLiteral("RK4fixed"),
                                   QStringLiteral("--step"), QStringLiteral("0.01"), QStringLiteral("--csv"), Out("e.csv")});
  ASSERT_EQ(bound.ExitCode, 0) << bound.Err.toStdString();
  // With r held at the bound 0.3, the fit still succeeds. It reports that r sits at its upper
  // bound with no standard error, both on stdout and in the CSV.
  EXPECT_TRUE(bound.Out.contains(QStringLiteral("at its upper bound: no standard error"))) << bound.Out.toStdString();
  EXPECT_TRUE(ReadAll(Out("e.csv")).contains("at its upper bound: no standard error"));
}
