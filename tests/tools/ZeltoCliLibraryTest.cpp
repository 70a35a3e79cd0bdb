// zelto-cli and the model library as a received bundle meets it: the bundle's files stay in its
// folder, a library that came with the bundle never runs, a library is reused only for exactly
// what it was built from, runs of one fresh bundle at once take turns at the compile, and a
// signal during a compile leaves neither a compiler nor a file behind.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace {

// The cache folder the other zelto-cli tests use: its run-time archive is built already.
QString SharedCache() { return BuildDir() + QStringLiteral("/tests/tools/cache"); }

QProcessEnvironment WithCache(const QString& cache) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
  return environment;
}

TCliResult RunWithCache(const QStringList& arguments, const QString& cache) {
  QProcess process;
  process.setProcessEnvironment(WithCache(cache));
  process.start(BuildDir() + QStringLiteral("/bin/zelto-cli"), arguments);
  process.waitForFinished(180000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray Bytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
  file.write(bytes);
}

// The files of a folder with their bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System)) files.insert(name, Bytes(folder + name));
  return files;
}

// The processes whose current folder lies under folder.
QStringList ProcessesIn(const QString& folder) {
  QStringList found;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    if (pid.toInt() <= 0) continue;
    const QString cwd = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
    if (cwd.startsWith(folder)) found << pid + u' ' + QString::fromUtf8(Bytes(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
  }
  return found;
}

const QStringList kRun = {QStringLiteral("--end"), QStringLiteral("5"), QStringLiteral("--method"),
                          QStringLiteral("RK4fixed"), QStringLiteral("--step"), QStringLiteral("0.01")};

class ZeltoCliLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FScratch.isValid());
    FFolder = FScratch.path() + QStringLiteral("/Logistic/");
    QDir().mkpath(FFolder);
    const QString shipped = ShippedExamples() + QStringLiteral("Logistic/");
    for (const QString& name : QDir(shipped).entryList(QDir::Files)) {
      if (name.endsWith(QLatin1String(".so"))) continue;
      ASSERT_TRUE(QFile::copy(shipped + name, FFolder + name));
    }
  }
  QString Bundle() const { return FFolder + QStringLiteral("Logistic.zmd"); }
  QString Scratch(const QString& name) const { return FScratch.path() + u'/' + name; }

  QTemporaryDir FScratch;
  QString FFolder;
};

TEST_F(ZeltoCliLibrary, ABundleNamingAFileOutsideItsFolderIsRefusedAndNothingIsWritten) {
  Put(Scratch(QStringLiteral("victim.txt")), "keep me");
  const QByteArray bundle = Bytes(Bundle());
  struct Case {
    const char* Line;
    const char* Command;
  };
  for (const Case& c : {Case{"dll=../victim.txt", "run"}, Case{"dll=../lib.so", "run"}, Case{"mdl=/dev/zero", "check"}}) {
    Put(Bundle(), bundle + "\n[ModelFiles]\n" + c.Line + "\n");
    const TCliResult result = RunCli({QString::fromLatin1(c.Command), Bundle()});
    EXPECT_EQ(result.ExitCode, 1) << c.Line;
    EXPECT_TRUE(result.Err.contains(QStringLiteral("lies outside the bundle's folder"))) << result.Err.toStdString();
    EXPECT_EQ(result.Err.count(u'\n'), 1) << result.Err.toStdString();
  }
  EXPECT_EQ(Bytes(Scratch(QStringLiteral("victim.txt"))), "keep me");
  EXPECT_FALSE(QFile::exists(Scratch(QStringLiteral("lib.so"))));
}

// A bundle's library is native code from whoever sent it: it is compiled again from the model
// before anything runs, so its constructor never runs. The compiled library is then used as it is;
// on another machine (another record of built libraries) the bundle is compiled there and runs.
TEST_F(ZeltoCliLibrary, AReceivedLibraryNeverRunsAndTheBundleRunsAfterACompileHere) {
  const QString marker = Scratch(QStringLiteral("constructor-ran"));
  Put(Scratch(QStringLiteral("hostile.cpp")),
      QStringLiteral("#include <cstdio>\n__attribute__((constructor)) static void Mark() {\n"
                     "  if (std::FILE* f = std::fopen(\"%1\", \"w\")) std::fclose(f);\n}\n"
                     "extern \"C\" int RInfoVerifyChecksum(int) { return 1; }\n")
          .arg(marker)
          .toUtf8());
  QProcess gcc;
  gcc.start(QStringLiteral("g++"), {QStringLiteral("-shared"), QStringLiteral("-fPIC"), QStringLiteral("-o"),
                                    FFolder + QStringLiteral("Logistic.so"), Scratch(QStringLiteral("hostile.cpp"))});
  ASSERT_TRUE(gcc.waitForFinished(60000));
  ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();

  for (const QStringList& arguments : {QStringList{QStringLiteral("list"), Bundle()}, QStringList{QStringLiteral("run"), Bundle()} + kRun}) {
    const TCliResult result = RunCli(arguments);
    ASSERT_EQ(result.ExitCode, 0) << arguments.first().toStdString() << ": " << result.Err.toStdString();
    EXPECT_FALSE(QFile::exists(marker)) << arguments.first().toStdString();
  }
  const TCliResult again = RunCli(QStringList{QStringLiteral("run"), Bundle()} + kRun);
  ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  EXPECT_FALSE(again.Err.contains(QStringLiteral("Compiling"))) << again.Err.toStdString();

  // Another machine: a record of its own (the run-time archive shared only to save the time).
  const QString elsewhere = Scratch(QStringLiteral("other-cache"));
  QDir().mkpath(elsewhere + QStringLiteral("/Zelto"));
  ASSERT_TRUE(QFile::link(SharedCache() + QStringLiteral("/Zelto/QuentaRuntime"),
                          elsewhere + QStringLiteral("/Zelto/QuentaRuntime")));
  const TCliResult there = RunWithCache(QStringList{QStringLiteral("run"), Bundle()} + kRun, elsewhere);
  ASSERT_EQ(there.ExitCode, 0) << there.Err.toStdString();
  EXPECT_TRUE(there.Err.contains(QStringLiteral("Compiling"))) << there.Err.toStdString();
  EXPECT_EQ(there.Out, again.Out);
  EXPECT_FALSE(QFile::exists(marker));
}

// The model checksum adds the bounds and the initial value of a state as one text, so a maximum
// of 1 with an initial value of 0 has the checksum of no maximum with an initial value of 10. The
// second model runs on a library of its own: the first one's (with N at most 1) would stop it.
TEST_F(ZeltoCliLibrary, TwoModelsWithEqualChecksumsEachRunTheirOwnLibrary) {
  QString json = QString::fromUtf8(Bytes(ShippedExamples() + QStringLiteral("Logistic/Logistic.json")));
  const QString original = QStringLiteral("\"Maximum\" : \"\",\n      \"DefaultInitialValue\" : \"10\"");
  ASSERT_TRUE(json.contains(original));
  QString bounded = json;
  bounded.replace(original, QStringLiteral("\"Maximum\" : \"1\",\n      \"DefaultInitialValue\" : \"0\""));
  Put(Scratch(QStringLiteral("bounded.json")), bounded.toUtf8());
  Put(Scratch(QStringLiteral("free.json")), json.toUtf8());
  const QString bundle = Scratch(QStringLiteral("m/M.zmd"));
  QDir().mkpath(Scratch(QStringLiteral("m")));

  ASSERT_EQ(RunCli({QStringLiteral("import"), Scratch(QStringLiteral("bounded.json")), QStringLiteral("--bundle"), bundle}).ExitCode, 0);
  const TCliResult first = RunCli(QStringList{QStringLiteral("run"), bundle} + kRun);
  ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
  EXPECT_TRUE(first.Err.contains(QStringLiteral("Compiling")));

  ASSERT_EQ(RunCli({QStringLiteral("import"), Scratch(QStringLiteral("free.json")), QStringLiteral("--bundle"), bundle}).ExitCode, 0);
  const TCliResult second = RunCli(QStringList{QStringLiteral("run"), bundle} + kRun);
  ASSERT_EQ(second.ExitCode, 0) << second.Err.toStdString();
  EXPECT_TRUE(second.Err.contains(QStringLiteral("Compiling"))) << second.Err.toStdString();
  const QStringList rows = second.Out.split(QStringLiteral("\n"), Qt::SkipEmptyParts);
  ASSERT_GT(rows.size(), 2);
  EXPECT_GT(rows.last().split(u',').value(1).toDouble(), 100.0) << "the logistic curve, not a bound of 1";
}

// Two runs of one fresh bundle at once: one compiles while the other waits, then both run on the
// same library with the same results; the bundle's folder gains its library and nothing else.
TEST_F(ZeltoCliLibrary, TwoRunsOfOneFreshBundleAtOnceBothSucceed) {
  const QMap<QString, QByteArray> before = Snapshot(FFolder);
  QProcess runs[2];
  for (QProcess& run : runs) {
    run.setProcessEnvironment(WithCache(SharedCache()));
    run.start(BuildDir() + QStringLiteral("/bin/zelto-cli"), QStringList{QStringLiteral("run"), Bundle()} + kRun);
  }
  QString outputs[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(runs[i].waitForFinished(180000));
    EXPECT_EQ(runs[i].exitCode(), 0) << runs[i].readAllStandardError().toStdString();
    outputs[i] = QString::fromUtf8(runs[i].readAllStandardOutput());
  }
  EXPECT_FALSE(outputs[0].isEmpty());
  EXPECT_EQ(outputs[0], outputs[1]);
  QMap<QString, QByteArray> after = Snapshot(FFolder);
  EXPECT_TRUE(after.contains(QStringLiteral("Logistic.so")));
  after.remove(QStringLiteral("Logistic.so"));
  EXPECT_EQ(after.keys(), before.keys());
  EXPECT_EQ(after, before);
}

// INT, TERM and HUP during a compile end the compiler's whole process group and remove the
// compile's private folder; the program then ends by the signal, and the bundle's folder is as it
// was. A cache of the test's own makes the compile long enough to be caught (the run-time part is
// compiled first).
TEST_F(ZeltoCliLibrary, ASignalDuringACompileLeavesNoCompilerAndNoFile) {
  const QMap<QString, QByteArray> before = Snapshot(FFolder);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const QString cache = Scratch(QStringLiteral("cache-%1").arg(signal));
    const QString compiles = cache + QStringLiteral("/Zelto/Compiles/");
    QProcess compile;
    compile.setProcessEnvironment(WithCache(cache));
    compile.start(BuildDir() + QStringLiteral("/bin/zelto-cli"), {QStringLiteral("compile"), Bundle()});
    ASSERT_TRUE(compile.waitForStarted());
    bool compiling = false;
    for (int waited = 0; waited < 60000 && !compiling; waited += 20) {
      compiling = ProcessesIn(compiles).join(u' ').contains(QStringLiteral("cc1plus"));
      if (!compiling) QThread::msleep(20);
    }
    ASSERT_TRUE(compiling) << "no compiler was seen";
    ::kill(pid_t(compile.processId()), signal);
    ASSERT_TRUE(compile.waitForFinished(20000));
    EXPECT_EQ(compile.exitStatus(), QProcess::CrashExit) << compile.readAllStandardError().toStdString();
    EXPECT_TRUE(ProcessesIn(cache).isEmpty()) << ProcessesIn(cache).join(u',').toStdString();
    EXPECT_TRUE(QDir(compiles).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << QDir(compiles).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',').toStdString();
    EXPECT_TRUE(QDir(cache + QStringLiteral("/Zelto/Locks")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Snapshot(FFolder), before);
  }
}

}  // namespace
