// The compiler driver. Its steps and messages are tested with a fake compiler (a shell script in a
// bin/ folder of a temporary compiler folder); the shipped template is tested end to end with g++,
// compiling each model once for the whole suite and loading the libraries through TModelWrapper.
#include "codegen/CompilerControl.h"

#include "CodegenFixture.h"
#include "host/CallDLL.h"
#include "model/ModelIndex.h"
#include "runtime/DLLconst.h"
#include "util/IniFile.h"
#include "util/Utilities.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

const QString kTemplate = QStringLiteral(ZELTO_TEMPLATE_DIR);

void WriteFile(const QString& fileName, const QByteArray& text, bool executable = false) {
  QDir().mkpath(QFileInfo(fileName).path());
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
  file.write(text);
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

// Copies the shipped template folder so a test can change it.
QString CopyOfTemplate(const QString& folder) {
  QDir().mkpath(folder);
  for (const QString& name : QDir(kTemplate).entryList(QDir::Files))
    QFile::copy(kTemplate + name, folder + "/" + name);
  return folder + "/";
}

class RecordingFeedback : public TCompileFeedback {
public:
  void StatusChanged(const QString& status) override {
    if (status.endsWith(" ."))
      lastProgress = status;
    else
      statuses << status;
  }
  void ShowError(const QString& message) override { errors << message; }
  void OpenLogFile(const QString& fileName) override { logs << fileName; }
  QStringList statuses, errors, logs;
  QString lastProgress;  // the status label while the compiler runs
};

struct CompileResult {
  QString error;
  QString initError;
  RecordingFeedback feedback;
  QString kept;  // the compile's private folder, when CleanUp is off
};

// Compiles the model into folder with the given settings; the library is folder + dll.
void Compile(const TModel& model, TCompileSettings settings, CompileResult& result) {
  TCompilerController controller(model, settings);
  controller.Init(&result.feedback, result.initError);
  if (result.initError.isEmpty()) controller.DoCompile(result.error);
  result.kept = controller.KeptWorkDirectory();
}

// Sets XDG_CACHE_HOME for the life of the object: the compiles' private folders, the record of
// built libraries and the logs then lie where a test can see all of them.
class TCacheFolder {
public:
  explicit TCacheFolder(const QString& folder) : FPrevious(qgetenv("XDG_CACHE_HOME")) {
    qputenv("XDG_CACHE_HOME", folder.toUtf8());
  }
  ~TCacheFolder() { FPrevious.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", FPrevious); }
  TCacheFolder(const TCacheFolder&) = delete;
  TCacheFolder& operator=(const TCacheFolder&) = delete;

private:
  QByteArray FPrevious;
};

TCompileSettings Settings(const QString& modelFolder, const QString& compilerFolder = "/usr/",
                          const QString& templateFolder = kTemplate) {
  TCompileSettings settings;
  settings.CompilerDirectory = compilerFolder;
  settings.TemplateDirectory = templateFolder;
  settings.ModelDirectory = modelFolder;
  settings.DLLFilename = QStringLiteral("model.so");
  return settings;
}

// ---- Steps and messages, with a fake compiler ----

class CompilerDriver : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    modelFolder = root.filePath("model") + "/";
    QDir().mkpath(modelFolder);
    compilerFolder = root.filePath("compiler") + "/";
    templateFolder = root.filePath("template") + "/";
    cache = std::make_unique<TCacheFolder>(root.filePath("cache"));
    // The fake compiler writes its arguments and current folder into the log and leaves the
    // library behind, unless FAKE_FAIL is in its arguments; FAKE_SLOW writes its process group
    // into the compiler folder and sleeps.
    WriteFile(compilerFolder + "bin/fakecc",
              "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\"\n"
              "case \"$*\" in *FAKE_FAIL*) echo 'Gen.cpp:1:1: error: No space left on device' ; exit 1;; esac\n"
              "case \"$*\" in *FAKE_SLOW*) cut -d' ' -f5 /proc/$$/stat > \"$(dirname \"$0\")/../group\"; sleep 30;; esac\n"
              "echo library > out.so\n",
              true);
    WriteFile(templateFolder + "TemplateDefs.txt",
              "[GENERATE]\nSYNTAX=C\nPROJECT=-o out.so Gen.cpp\nCOMMAND=fakecc\nMODELFILE=Gen.cpp\nBATFILE=Build.sh\n"
              "LOGFILE=Build.log\nDESTDLL=out.so\n[COPY]\n1=Fixed.h\n");
    WriteFile(templateFolder + "Fixed.h", "// fixed\n");
    WriteFile(templateFolder + "Gen.cpp", "// %Checksum\n");
    WriteFile(templateFolder + "Build.sh", "echo first\n# REM start compiler\n#rem START COMPILER again\n");
  }
  void SetDefinition(const QString& from, const QString& to) {
    QString text = ReadText(templateFolder + "TemplateDefs.txt");
    text.replace(from, to);
    WriteFile(templateFolder + "TemplateDefs.txt", text.toUtf8());
  }
  TCompileSettings Fake() const { return Settings(modelFolder, compilerFolder, templateFolder); }
  // The private folders of compiles that are left in the cache.
  QStringList WorkFolders() const {
    return QDir(root.filePath("cache/Zelto/Compiles")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  }
  qint64 FakeCompilerGroup() const { return ReadText(compilerFolder + "group").trimmed().toLongLong(); }

  QTemporaryDir root;
  QString modelFolder, compilerFolder, templateFolder;
  std::unique_ptr<TCacheFolder> cache;
};

TEST_F(CompilerDriver, SucceedsWithStatusTextsInOrderAndCleansUp) {
  auto model = LogisticModel();
  CompileResult result;
  Compile(*model, Fake(), result);
  EXPECT_EQ(result.error, QString());
  EXPECT_EQ(result.feedback.statuses,
            QStringList({"sorting ...", "copying files ...", "generating Java code ...", "compiling",
                         "succesfully compiled."}));
  EXPECT_TRUE(result.feedback.errors.isEmpty());
  EXPECT_EQ(ReadText(modelFolder + "model.so"), "library\n");
  EXPECT_EQ(QDir(modelFolder).entryList(QDir::Files), QStringList({"model.so"}));
  EXPECT_TRUE(WorkFolders().isEmpty()) << WorkFolders().join(", ").toStdString();
}

// The compile works in a private folder: files in the model's folder that carry the template's
// names (a user's own Model.cpp, a script, a log) are neither read, changed nor removed.
TEST_F(CompilerDriver, NothingInTheModelFolderButTheLibraryIsTouched) {
  const QStringList names = {"Fixed.h", "Gen.cpp", "Build.sh", "Build.log", "out.so", "Model.cpp", "Compile.sh"};
  for (const QString& name : names) WriteFile(modelFolder + name, "mine: " + name.toUtf8());
  auto model = LogisticModel();
  CompileResult result;
  Compile(*model, Fake(), result);
  ASSERT_EQ(result.error, QString());
  for (const QString& name : names) EXPECT_EQ(ReadText(modelFolder + name), "mine: " + name) << name.toStdString();
  EXPECT_EQ(ReadText(modelFolder + "model.so"), "library\n");
  EXPECT_EQ(QDir(modelFolder).entryList(QDir::Files).size(), names.size() + 1);
}

TEST_F(CompilerDriver, ScriptGetsTheQuotedCommandBeforeEveryMarkerAndRunsInAPrivateFolder) {
  auto model = LogisticModel();
  TCompileSettings settings = Fake();
  settings.CleanUp = false;
  CompileResult result;
  Compile(*model, settings, result);
  ASSERT_EQ(result.error, QString());
  const QString work = result.kept;
  ASSERT_TRUE(work.startsWith(root.filePath("cache/Zelto/Compiles/"))) << work.toStdString();
  const QString command = "'" + compilerFolder + "bin/fakecc' -o out.so Gen.cpp > 'Build.log' 2>&1";
  EXPECT_EQ(ReadText(work + "Build.sh"),
            "echo first\n" + command + "\n\n# REM start compiler\n" + command + "\n\n#rem START COMPILER again\n");
  EXPECT_EQ(ReadText(work + "Build.log"), work.chopped(1) + "\n-o\nout.so\nGen.cpp\n");
  EXPECT_EQ(ReadText(work + "Gen.cpp"), "  return " + QString::number(model->Checksum()) + ";\n");
  EXPECT_EQ(ReadText(work + "Fixed.h"), "// fixed\n");
  EXPECT_EQ(QDir(modelFolder).entryList(QDir::Files), QStringList({"model.so"}));
}

// Names that mean something to a shell reach the compiler as plain names.
TEST_F(CompilerDriver, FolderNamesWithBlanksQuotesAndDollarsAreJustNames) {
  const QString hostile = root.filePath("it's a $HOME `x` \"q\"; touch pwned") + "/";
  QDir().mkpath(hostile + "model");
  QDir().rename(compilerFolder, hostile + "compiler");
  auto model = LogisticModel();
  TCompileSettings settings = Settings(hostile + "model/", hostile + "compiler/", templateFolder);
  settings.CleanUp = false;
  CompileResult result;
  Compile(*model, settings, result);
  ASSERT_EQ(result.initError, QString());
  EXPECT_EQ(result.error, QString());
  EXPECT_TRUE(QFile::exists(hostile + "model/model.so"));
  EXPECT_TRUE(ReadText(result.kept + "Build.log").startsWith(result.kept.chopped(1) + "\n-o\n"))
      << ReadText(result.kept + "Build.log").toStdString();
  EXPECT_FALSE(QFile::exists(hostile + "model/pwned"));
  EXPECT_FALSE(QFile::exists(result.kept + "pwned"));
  EXPECT_FALSE(QFile::exists("pwned"));
}

TEST_F(CompilerDriver, CompilerDirectoryWithOrWithoutBinGivesTheSameBinFolder) {
  EXPECT_EQ(TCompilerController::BinDirectory("/opt/cc/BIN/"), "/opt/cc/bin/");
  EXPECT_EQ(TCompilerController::BinDirectory("/opt/cc/bin"), "/opt/cc/bin/");
  EXPECT_EQ(TCompilerController::BinDirectory("/opt/cc"), "/opt/cc/bin/");
  EXPECT_EQ(TCompilerController::ShellQuote("a'b $c"), "'a'\\''b $c'");
}

TEST_F(CompilerDriver, InitReportsTheFirstMissingFolder) {
  auto model = LogisticModel();
  const QString nowhere = root.filePath("nowhere") + "/";
  struct Case {
    TCompileSettings settings;
    QString message;
  };
  QDir().mkpath(root.filePath("empty"));
  const Case cases[] = {
      {Settings(nowhere, nowhere, nowhere), "Compiler not found [" + nowhere + "bin/]"},
      {Settings(nowhere, compilerFolder, nowhere), "Template directory not found [" + nowhere + "]"},
      {Settings(nowhere, compilerFolder, templateFolder), "Invalid model directory: " + nowhere},
      {Settings(modelFolder, compilerFolder, root.filePath("empty")),
       "Invalid template directory: " + root.filePath("empty") + "/"},
  };
  for (const Case& c : cases) {
    TCompilerController controller(*model, c.settings);
    QString error;
    controller.Init(nullptr, error);
    EXPECT_EQ(error, c.message);
  }
}

TEST_F(CompilerDriver, OrderingErrorsKeepTheOldLibrary) {
  WriteFile(modelFolder + "model.so", "old");
  auto circular = LogisticModel();
  AddAux(*circular, "a", "b");
  AddAux(*circular, "b", "a");
  auto withTabular = LogisticModel();
  AddTabular(*withTabular, "t", "time", "Linear");
  auto withSpecial = LogisticModel();
  AddSpecial(*withSpecial, "m", spMaximum, "N");
  struct Case {
    const TModel* model;
    bool sort;
    QString message;
  };
  for (const Case& c : {Case{circular.get(), true, "circular definition(s) detected"},
                        Case{withTabular.get(), false, "Tabulars require sorting"},
                        Case{withSpecial.get(), false, "Special states require sorting"}}) {
    TCompileSettings settings = Fake();
    settings.SortFormulas = c.sort;
    CompileResult result;
    Compile(*c.model, settings, result);
    EXPECT_EQ(result.error, c.message);
    EXPECT_EQ(result.feedback.statuses.last(), c.message);
    EXPECT_EQ(result.feedback.errors, QStringList({c.message}));
    EXPECT_EQ(ReadText(modelFolder + "model.so"), "old");
  }
}

TEST_F(CompilerDriver, ANetworkSharePathCannotBeCompiledFrom) {
  auto model = LogisticModel();
  CompileResult result;
  Compile(*model, Settings("/" + modelFolder, compilerFolder, templateFolder), result);
  EXPECT_EQ(result.initError, QString());
  EXPECT_EQ(result.error, "Cannot compile from non-drive location");
  EXPECT_EQ(result.feedback.statuses.last(), "cannot compile from non-drive location");
  EXPECT_EQ(result.feedback.errors.size(), 1);
}

TEST_F(CompilerDriver, TemplateProblemsGiveTheirMessages) {
  auto model = LogisticModel();
  struct Case {
    QString from, to, message, status;
  };
  const Case cases[] = {
      {"1=Fixed.h", "1=Missing.h", "Error copying\r\n" + templateFolder + "Missing.h\r\nto\r\n",
       "error copying files from template directory ..."},
      {"MODELFILE=Gen.cpp", "MODELFILE=", "Incomplete template; cannot compile", "error creating model."},
      {"COMMAND=fakecc", "COMMAND=", "Incomplete template; cannot compile", "error creating model."},
      {"BATFILE=Build.sh", "BATFILE=Missing.sh", "Error generating compilation script", "error creating model."},
  };
  for (const Case& c : cases) {
    SetUp();
    SetDefinition(c.from, c.to);
    CompileResult result;
    Compile(*model, Fake(), result);
    EXPECT_TRUE(result.error.startsWith(c.message)) << result.error.toStdString();
    EXPECT_EQ(result.feedback.statuses.last(), c.status);
    EXPECT_EQ(result.feedback.errors.size(), 1);
  }
}

TEST_F(CompilerDriver, AnUnknownCompilerTypeHasNoGenerator) {
  auto model = LogisticModel();
  TCompileSettings settings = Fake();
  settings.CompilerType = 7;
  CompileResult result;
  Compile(*model, settings, result);
  EXPECT_EQ(result.error, "No suitable code generator for target language");
  EXPECT_TRUE(result.feedback.statuses.contains("generating code ..."));
}

// A template of the other language is refused before anything is removed or generated: compiled
// anyway, C++ read as Delphi output would make a library that crashes the program.
TEST_F(CompilerDriver, ATemplateOfAnotherLanguageIsRefusedBeforeGeneration) {
  struct Case {
    int compilerType;
    QString syntaxLine, modelFile, message;
  };
  const QString delphiWanted = "The template is for C/Java syntax but the preferences ask for Delphi syntax";
  const QString cWanted = "The template is for Delphi syntax but the preferences ask for C/Java syntax";
  const Case cases[] = {
      {0, "SYNTAX=C\n", "Gen.cpp", delphiWanted},
      {0, "", "Gen.cpp", delphiWanted},                    // the model source's name tells
      {1, "SYNTAX=Delphi\n", "Gen.cpp", cWanted},         // the stated language wins
      {1, "", "Gen.pas", cWanted},
      {1, "SYNTAX=Fortran\n", "Gen.cpp", "The template does not state its language (SYNTAX=C in TemplateDefs.txt)"},
      {0, "", "Gen.txt", "The template does not state its language (SYNTAX=Delphi in TemplateDefs.txt)"},
  };
  auto model = LogisticModel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.syntaxLine.toStdString() + c.modelFile.toStdString());
    SetUp();
    SetDefinition("SYNTAX=C\n", c.syntaxLine);
    SetDefinition("MODELFILE=Gen.cpp\n", "MODELFILE=" + c.modelFile + "\n");
    WriteFile(modelFolder + "model.so", "old");
    TCompileSettings settings = Fake();
    settings.CompilerType = c.compilerType;
    CompileResult result;
    Compile(*model, settings, result);
    EXPECT_TRUE(result.error.startsWith(c.message)) << result.error.toStdString();
    EXPECT_EQ(result.feedback.errors, QStringList{result.error});
    EXPECT_EQ(result.feedback.statuses.last(), "error creating model.");
    EXPECT_EQ(QDir(modelFolder).entryList(QDir::Files), QStringList{"model.so"});
    EXPECT_EQ(ReadText(modelFolder + "model.so"), "old");
  }
  // A matching template compiles.
  SetUp();
  SetDefinition("SYNTAX=C\n", "SYNTAX=c\n");
  CompileResult result;
  Compile(*model, Fake(), result);
  EXPECT_EQ(result.error, QString());
}

TEST(ShippedTemplate, IsRefusedForDelphiSyntax) {
  QTemporaryDir folder;
  auto model = LogisticModel();
  TCompileSettings settings = Settings(folder.path() + "/");
  settings.CompilerType = 0;
  CompileResult result;
  Compile(*model, settings, result);
  EXPECT_EQ(result.error, "The template is for C/Java syntax but the preferences ask for Delphi syntax: choose "
                          "the compiler type or the template directory that matches");
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(CompilerDriver, AFormulaErrorNamesTheComponent) {
  WriteFile(templateFolder + "Gen.cpp", "// %CalculateAuxVars\n");
  auto model = LogisticModel();
  AddAux(*model, "bad", "1 +");
  CompileResult result;
  Compile(*model, Fake(), result);
  EXPECT_TRUE(result.error.endsWith(" : bad")) << result.error.toStdString();
  EXPECT_EQ(result.feedback.statuses.last(), "error creating model.");
}

// A failed compile keeps the previous library, says the compiler's own cause (here a full disk)
// and opens the log, which is kept in the cache folder; the model's folder is left as it was.
TEST_F(CompilerDriver, AFailedCompilationKeepsThePreviousLibraryAndGivesTheCause) {
  SetDefinition("PROJECT=-o out.so Gen.cpp", "PROJECT=FAKE_FAIL");
  WriteFile(modelFolder + "model.so", "old");
  auto model = LogisticModel();
  CompileResult result;
  Compile(*model, Fake(), result);
  EXPECT_TRUE(result.error.startsWith("Error during compilation\r\n")) << result.error.toStdString();
  EXPECT_TRUE(result.error.contains("No space left on device")) << result.error.toStdString();
  EXPECT_EQ(result.feedback.statuses.last(), "error creating model.");
  const QString log = root.filePath("cache/Zelto/CompileLogs/model.log");
  EXPECT_EQ(result.feedback.logs, QStringList({log}));
  EXPECT_TRUE(ReadText(log).contains("error: No space left on device"));
  EXPECT_EQ(QDir(modelFolder).entryList(QDir::Files), QStringList({"model.so"}));
  EXPECT_EQ(ReadText(modelFolder + "model.so"), "old");
  EXPECT_TRUE(WorkFolders().isEmpty());
}

TEST_F(CompilerDriver, AMissingCompilerKeepsThePreviousLibrary) {
  SetDefinition("COMMAND=fakecc", "COMMAND=no-such-compiler");
  WriteFile(modelFolder + "model.so", "old");
  auto model = LogisticModel();
  CompileResult result;
  Compile(*model, Fake(), result);
  EXPECT_TRUE(result.error.startsWith("Error during compilation")) << result.error.toStdString();
  EXPECT_EQ(ReadText(modelFolder + "model.so"), "old");
}

// Reuse is decided by the build key alone: only a library compiled here from exactly this model,
// template, compiler and flags is current. The 32-bit checksum does not tell two models apart
// whose only difference is a bound moved from Minimum to Maximum.
TEST_F(CompilerDriver, OnlyALibraryBuiltHereFromThisModelIsCurrent) {
  WriteFile(templateFolder + "Gen.cpp", "// %Checksum\nmin\n// %MinValue\nmax\n// %MaxValue\n");
  auto model = LogisticModel();
  const auto current = [&](const TModel& m, TCompileSettings settings = TCompileSettings()) {
    if (settings.DLLFilename.isEmpty()) settings = Fake();
    TCompilerController controller(m, settings);
    QString error;
    controller.Init(nullptr, error);
    return error.isEmpty() && controller.LibraryCurrent();
  };
  EXPECT_FALSE(current(*model));  // no library
  WriteFile(modelFolder + "model.so", "library\n");  // the very bytes the fake compiler makes
  EXPECT_FALSE(current(*model)) << "a library this installation did not build";

  CompileResult result;
  Compile(*model, Fake(), result);
  ASSERT_EQ(result.error, QString());
  EXPECT_TRUE(current(*model));

  auto moved = LogisticModel();
  moved->StateVars.Object(0)->Maximum = "5000";
  auto other = LogisticModel();
  other->StateVars.Object(0)->Minimum = "5000";
  ASSERT_EQ(moved->Checksum(), other->Checksum());
  Compile(*moved, Fake(), result);
  ASSERT_EQ(result.error, QString());
  EXPECT_TRUE(current(*moved));
  EXPECT_FALSE(current(*other)) << "a model with the same checksum";

  TCompileSettings quick = Fake();
  quick.Quick = true;
  EXPECT_FALSE(current(*moved, quick)) << "a quick library is another library";
  WriteFile(templateFolder + "Fixed.h", "// fixed, and changed\n");
  EXPECT_FALSE(current(*moved)) << "a changed template";
}

// Two compiles of one library take turns: the second waits until the first lets go (a wait that
// the feedback cancels ends without compiling).
TEST_F(CompilerDriver, CompilesOfOneLibraryTakeTurns) {
  auto model = LogisticModel();
  TCompilerController first(*model, Fake());
  QString error;
  first.Init(nullptr, error);
  ASSERT_TRUE(first.LockLibrary(error)) << error.toStdString();
  class GivingUp : public RecordingFeedback {
  public:
    bool ProcessPendingEvents() override { return ++calls < 5; }
    int calls = 0;
  } feedback;
  {
    TCompilerController second(*model, Fake());
    second.Init(&feedback, error);
    second.DoCompile(error);
    EXPECT_EQ(error, "Compilation cancelled");
    EXPECT_TRUE(feedback.statuses.contains("waiting for another compile of model.so ..."));
    EXPECT_FALSE(QFile::exists(modelFolder + "model.so"));
  }
  first.DoCompile(error);  // holds the lock already
  EXPECT_EQ(error, QString());
}

// The fake compiler writes its process group before it sleeps; after the stop no process of that
// group may run on (an orphaned compiler would write the library after the failure was shown).
TEST_F(CompilerDriver, ACompilerThatRunsTooLongIsStoppedWithAllItStarted) {
  SetDefinition("PROJECT=-o out.so Gen.cpp", "PROJECT=FAKE_SLOW");
  auto model = LogisticModel();
  TCompileSettings settings = Fake();
  settings.TimeoutSeconds = 1;
  CompileResult result;
  Compile(*model, settings, result);
  EXPECT_EQ(result.error, "Compilation timed out after 1 s");
  EXPECT_EQ(result.feedback.errors, QStringList{"Compilation timed out after 1 s"});
  EXPECT_TRUE(result.feedback.statuses.contains("error during compilation."));
  // " ." every 300 ms for about a second.
  EXPECT_TRUE(result.feedback.lastProgress.startsWith("compiling . . .")) << result.feedback.lastProgress.toStdString();
  const qint64 group = FakeCompilerGroup();
  ASSERT_GT(group, 0);
  EXPECT_FALSE(ProcessGroupRunning(group));
  EXPECT_TRUE(QDir(modelFolder).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(WorkFolders().isEmpty());
}

// The compile window answers false when the user closes it or quits during a compile.
TEST_F(CompilerDriver, ACancelStopsTheCompilerWithoutAnErrorBox) {
  SetDefinition("PROJECT=-o out.so Gen.cpp", "PROJECT=FAKE_SLOW");
  class Cancelling : public RecordingFeedback {
  public:
    bool ProcessPendingEvents() override { return ++calls < 12; }
    int calls = 0;
  };
  auto model = LogisticModel();
  Cancelling feedback;
  TCompilerController controller(*model, Fake());
  QString error;
  controller.Init(&feedback, error);
  ASSERT_EQ(error, QString());
  controller.DoCompile(error);
  EXPECT_EQ(error, "Compilation cancelled");
  EXPECT_TRUE(feedback.errors.isEmpty());
  EXPECT_TRUE(feedback.logs.isEmpty());
  EXPECT_EQ(feedback.statuses.last(), "compilation cancelled.");
  const qint64 group = FakeCompilerGroup();
  ASSERT_GT(group, 0);
  EXPECT_FALSE(ProcessGroupRunning(group));
  EXPECT_TRUE(WorkFolders().isEmpty());
}

// ---- The shipped template ----

// A run-time source added later must reach the compile's folder and the compiler.
TEST(ShippedTemplate, CopiesEveryRunTimeSourceAndCompilesEachOne) {
  TIniFile definitions(kTemplate + "TemplateDefs.txt");
  ASSERT_EQ(definitions.Load(), TIniFile::TLoadResult::Ok);
  QStringList copied;
  for (const QString& key : definitions.Keys("COPY")) copied << definitions.ReadString("COPY", key);
  const QStringList own = {"TemplateDefs.txt", definitions.ReadString("GENERATE", "MODELFILE"),
                           definitions.ReadString("GENERATE", "BATFILE")};
  for (const QString& name : QDir(kTemplate).entryList(QDir::Files)) {
    if (own.contains(name)) continue;
    EXPECT_TRUE(copied.contains(name)) << name.toStdString() << " is not copied";
  }
  const QString unity = ReadText(kTemplate + "QuentaRuntime.cpp");
  for (const QString& name : copied)
    if (name.endsWith(".cpp") && name != "QuentaRuntime.cpp") {
      EXPECT_TRUE(unity.contains("#include \"" + name + "\"")) << name.toStdString() << " is not compiled";
    }
}

// ---- End to end with g++ and the shipped template ----

constexpr int32_t kEuler = 1, kRK4Fixed = 2;
constexpr int32_t kSynchronizeOutput = 3;

class RecordingReporter : public TModelErrorReporter {
public:
  void ReportError(const QString& message, int32_t group, int32_t varNumber) override {
    reports << message;
    groups << group;
    variables << varNumber;
  }
  QStringList reports;
  QList<int32_t> groups, variables;
};

struct RunInputs {
  std::vector<double> params, states;
  std::vector<uint8_t> paramMask, stateMask;
  explicit RunInputs(const TModelWrapper& w)
      : params(w.InfoNumPar() + 1), states(w.InfoNumStVar() + 1), paramMask(params.size()), stateMask(states.size()) {}
};

class CompiledModels : public testing::Test {
protected:
  struct Compiled {
    std::unique_ptr<TModel> model;
    QString library;
    QString error;
  };
  static void SetUpTestSuite() {
    folders = new QTemporaryDir;
    models = new std::map<QString, Compiled>;
    // Test processes that CTest runs side by side take turns at the shared library folder.
    QDir().mkpath(QStringLiteral(CODEGEN_MODELS_DIR));
    QLockFile lock(QStringLiteral(CODEGEN_MODELS_DIR) + "lock");
    lock.setStaleLockTime(0);
    lock.lock();
    // The logistic model lives in a folder whose name means something to a shell.
    Add("logistic", LogisticModel(), "it's a $HOME \"folder\"");
    // Small parts: every section of the specials model is split into several part functions.
    Add("specials", SpecialsModel(), "specials", 4);
    Add("allkinds", AllKindsModel(), "allkinds");
    Add("numbers", NumbersModel(), "numbers");
    Add("large", LargeModel(kLargeStates), "large");
  }
  static constexpr int kLargeStates = 160;
  static void TearDownTestSuite() {
    delete models;
    delete folders;
  }
  // CTest runs every test in a process of its own, so the libraries are kept in the build folder
  // and compiled again only when the model or a template file changed.
  static void Add(const QString& key, std::unique_ptr<TModel> model, const QString& folderName,
                  int blockSize = 100) {
    const QString folder = QStringLiteral(CODEGEN_MODELS_DIR) + folderName + "/";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(model->Checksum()) + " " + QByteArray::number(blockSize));
    for (const QString& name : QDir(kTemplate).entryList(QDir::Files, QDir::Name)) {
      QFile file(kTemplate + name);
      if (file.open(QIODevice::ReadOnly)) hash.addData(name.toUtf8() + file.readAll());
    }
    const QString stamp = QString::fromLatin1(hash.result().toHex());
    QString error;
    if (!QFile::exists(folder + "model.so") || ReadText(folder + "stamp") != stamp) {
      QDir(folder).removeRecursively();
      QDir().mkpath(folder);
      CompileResult result;
      TCompileSettings settings = Settings(folder);
      settings.BlockSize = blockSize;
      Compile(*model, settings, result);
      error = result.initError + result.error;
      if (error.isEmpty()) WriteFile(folder + "stamp", stamp.toLatin1());
    }
    (*models)[key] = {std::move(model), folder + "model.so", error};
  }
  static const Compiled& Get(const QString& key) { return models->at(key); }

  static QTemporaryDir* folders;
  static std::map<QString, Compiled>* models;
  RecordingReporter reporter;
};
QTemporaryDir* CompiledModels::folders = nullptr;
std::map<QString, CompiledModels::Compiled>* CompiledModels::models = nullptr;

TEST_F(CompiledModels, LogisticGrowthFollowsItsClosedForm) {
  const Compiled& logistic = Get("logistic");
  ASSERT_EQ(logistic.error, QString());
  TModelWrapper wrapper(logistic.library, true, &reporter);
  ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
  EXPECT_TRUE(wrapper.InfoVerifyChecksum(logistic.model->Checksum()));
  EXPECT_FALSE(wrapper.InfoVerifyChecksum(logistic.model->Checksum() + 1));
  EXPECT_EQ(wrapper.InfoNumStVar(), 1);
  EXPECT_EQ(wrapper.InfoNumPar(), 2);
  EXPECT_TRUE(wrapper.InfoDefaultFixed(1));
  EXPECT_EQ(wrapper.InfoDefaultValue(1), 10.0);

  wrapper.Setup(kRK4Fixed, 3, 0.01, 0.01, 0.01, 1e-3, 1e-10);
  wrapper.SetTimeControl(0, 10, kSynchronizeOutput, 1, 1);
  RunInputs inputs(wrapper);
  wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
  ASSERT_TRUE(wrapper.Initialised());
  std::vector<double> outputs(wrapper.InfoNumOut() + 1);
  const double r = 0.5, K = 1000, N0 = 10;
  double time = 0;
  int32_t status = quenta::StatusOutputMoment;
  int intervals = 0;
  while (status == quenta::StatusOutputMoment && intervals < 20) {
    wrapper.DoOutputInterval(time, status);
    wrapper.GetOutputs(outputs);
    ++intervals;
    const double exact = K / (1 + (K / N0 - 1) * std::exp(-r * time));
    EXPECT_NEAR(outputs[1], exact, 1e-8 * exact) << "at t = " << time;
  }
  EXPECT_EQ(status, quenta::StatusEndTime);
  EXPECT_EQ(intervals, 10);
  EXPECT_TRUE(reporter.reports.isEmpty());
}

TEST_F(CompiledModels, TabularDelayAndSpecialStatesRunAsDefined) {
  const Compiled& specials = Get("specials");
  ASSERT_EQ(specials.error, QString());
  TModelWrapper wrapper(specials.library, true, &reporter);
  ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
  EXPECT_TRUE(wrapper.InfoVerifyChecksum(specials.model->Checksum()));
  TSymbolTable table;
  specials.model->FillSymbolTable(table);
  auto index = [&table](const char* name) { return table.FindSymbol(name)->VarIndex; };

  wrapper.Setup(kEuler, 3, 0.01, 0.01, 0.01, 1e-3, 1e-10);
  wrapper.SetTimeControl(0, 10, kSynchronizeOutput, 1, 1);
  wrapper.FillTabular(1, 3, {0, 5, 10}, {0, 5, 0});  // a tent with its top 5 at time 5
  RunInputs inputs(wrapper);
  wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
  ASSERT_TRUE(wrapper.Initialised()) << reporter.reports.join("; ").toStdString();
  std::vector<double> outputs(wrapper.InfoNumOut() + 1);
  double time = 0;
  int32_t status = quenta::StatusOutputMoment;
  for (int i = 0; i < 20 && status == quenta::StatusOutputMoment; ++i) {
    wrapper.DoOutputInterval(time, status);
    wrapper.GetOutputs(outputs);
    EXPECT_NEAR(outputs[index("x")], time, 1e-9);
    EXPECT_NEAR(outputs[index("input")], time <= 5 ? time : 10 - time, 1e-9);
    EXPECT_NEAR(outputs[index("high")], std::min(time, 5.0), 1e-9) << "at t = " << time;
    if (time >= 1) {
      EXPECT_NEAR(outputs[index("delayed")], time - 1, 1e-6) << "at t = " << time;
    }
    if (time >= 6) {
      EXPECT_NEAR(outputs[index("frozen")], 5, 0.02) << "at t = " << time;
    }
    if (time <= 4) {
      EXPECT_NEAR(outputs[index("frozen")], time, 1e-9) << "at t = " << time;
    }
  }
  EXPECT_EQ(status, quenta::StatusEndTime);
  EXPECT_TRUE(reporter.reports.isEmpty()) << reporter.reports.join("; ").toStdString();
}

TEST_F(CompiledModels, DivisionByZeroIsReportedWithTheComponent) {
  // The specials model divides by a parameter that the run sets to 0.
  const Compiled& division = Get("specials");
  ASSERT_EQ(division.error, QString());
  TModelWrapper wrapper(division.library, true, &reporter);
  ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
  TSymbolTable table;
  division.model->FillSymbolTable(table);
  wrapper.Setup(kRK4Fixed, 3, 0.1, 0.1, 0.1, 1e-3, 1e-10);
  wrapper.SetTimeControl(0, 1, kSynchronizeOutput, 0.5, 1);
  wrapper.FillTabular(1, 3, {0, 5, 10}, {0, 5, 0});
  RunInputs inputs(wrapper);
  const int divisor = table.FindSymbol("divisor")->CodeIndex;
  inputs.params[divisor] = 0;
  inputs.paramMask[divisor] = 1;
  wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
  double time = 0;
  int32_t status = quenta::StatusOutputMoment;
  for (int i = 0; i < 3 && wrapper.Initialised() && status == quenta::StatusOutputMoment; ++i)
    wrapper.DoOutputInterval(time, status);
  ASSERT_EQ(reporter.reports.size(), 1);
  EXPECT_TRUE(reporter.reports[0].contains("division by zero")) << reporter.reports[0].toStdString();
  EXPECT_EQ(reporter.variables[0], table.FindSymbol("ratio")->VarIndex);
}

// A large model's source is compiled in two parts side by side, the locating forms apart without
// optimisation: the library runs, and a fault is still located at its component.
TEST_F(CompiledModels, ALargeModelCompiledInPartsRunsAndLocatesAFault) {
  TIniFile definitions(kTemplate + "TemplateDefs.txt");
  ASSERT_EQ(definitions.Load(), TIniFile::TLoadResult::Ok);
  const int partsFrom = definitions.ReadString("GENERATE", "PARTSFROM").toInt();
  ASSERT_GT(partsFrom, 0);
  ASSERT_GE(2 * kLargeStates, partsFrom);  // states and auxiliaries
  const Compiled& large = Get("large");
  ASSERT_EQ(large.error, QString());
  TSymbolTable table;
  large.model->FillSymbolTable(table);
  for (const double divisor : {2.0, 0.0}) {
    TModelWrapper wrapper(large.library, true, &reporter);
    ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
    wrapper.Setup(kRK4Fixed, 3, 0.01, 0.01, 0.01, 1e-3, 1e-10);
    wrapper.SetTimeControl(0, 1, kSynchronizeOutput, 1, 1);
    RunInputs inputs(wrapper);
    const int index = table.FindSymbol("divisor")->CodeIndex;
    inputs.params[index] = divisor;
    inputs.paramMask[index] = 1;
    wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
    double time = 0;
    int32_t status = quenta::StatusOutputMoment;
    if (wrapper.Initialised()) wrapper.DoOutputInterval(time, status);  // ratio is computed at the start
    if (divisor != 0) {
      ASSERT_EQ(status, quenta::StatusEndTime);
      std::vector<double> outputs(wrapper.InfoNumOut() + 1);
      wrapper.GetOutputs(outputs);
      // x1 = exp(-k t), x2 = k t exp(-k t) at t = 1.
      EXPECT_NEAR(outputs[table.FindSymbol("x1")->VarIndex], std::exp(-0.5), 1e-8);
      EXPECT_NEAR(outputs[table.FindSymbol("x2")->VarIndex], 0.5 * std::exp(-0.5), 1e-8);
      EXPECT_TRUE(reporter.reports.isEmpty()) << reporter.reports.join("; ").toStdString();
    } else {
      ASSERT_EQ(reporter.reports.size(), 1) << reporter.reports.join("; ").toStdString();
      EXPECT_TRUE(reporter.reports[0].contains("division by zero")) << reporter.reports[0].toStdString();
      EXPECT_EQ(reporter.variables[0], table.FindSymbol("ratio")->VarIndex);
    }
  }
}

// Every kind of generated code compiles against the run-time library, and the tables reach its
// information functions.
TEST_F(CompiledModels, EveryComponentKindCompilesAndReportsItsTables) {
  const Compiled& all = Get("allkinds");
  ASSERT_EQ(all.error, QString());
  TModelWrapper wrapper(all.library, true, &reporter);
  ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
  EXPECT_TRUE(wrapper.InfoVerifyChecksum(all.model->Checksum()));
  TSymbolTable table;
  all.model->FillSymbolTable(table);
  auto index = [&table](const char* name) { return table.FindSymbol(name)->VarIndex; };
  EXPECT_EQ(wrapper.InfoNumStVar(), 2);
  EXPECT_EQ(wrapper.InfoNumTab(), 3);
  EXPECT_EQ(wrapper.InfoNumOut(), table.NumOut());
  EXPECT_TRUE(wrapper.InfoMinDefined(index("x")));
  EXPECT_EQ(wrapper.InfoMinValue(index("x")), 0.0);
  EXPECT_TRUE(wrapper.InfoMaxDefined(index("v")));
  EXPECT_EQ(wrapper.InfoMaxValue(index("v")), 100.0);
  EXPECT_FALSE(wrapper.InfoMaxDefined(index("c")));
  EXPECT_FALSE(wrapper.InfoDefaultFixed(index("y")));
  EXPECT_EQ(wrapper.InfoDefaultValue(index("c")), 3.0);
}

// Every number of a formula is a real number in the library: no integer division, overflow or
// octal reading, in formulas, default values and bounds alike.
TEST_F(CompiledModels, WholeNumbersAreRealNumbers) {
  const Compiled& numbers = Get("numbers");
  ASSERT_EQ(numbers.error, QString());
  TModelWrapper wrapper(numbers.library, true, &reporter);
  ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
  TSymbolTable table;
  numbers.model->FillSymbolTable(table);
  auto index = [&table](const char* name) { return table.FindSymbol(name)->VarIndex; };
  EXPECT_EQ(wrapper.InfoDefaultValue(index("n")), 10.0);
  EXPECT_EQ(wrapper.InfoDefaultValue(index("p")), 10.0);
  EXPECT_EQ(wrapper.InfoMaxValue(index("n")), 10.0);
  EXPECT_EQ(wrapper.InfoMaxValue(index("p")), 10.0);

  wrapper.Setup(kEuler, 3, 0.5, 0.5, 0.5, 1e-3, 1e-10);
  wrapper.SetTimeControl(0, 1, kSynchronizeOutput, 1, 1);
  RunInputs inputs(wrapper);
  wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
  ASSERT_TRUE(wrapper.Initialised()) << reporter.reports.join("; ").toStdString();
  double time = 0;
  int32_t status = quenta::StatusOutputMoment;
  wrapper.DoOutputInterval(time, status);
  std::vector<double> outputs(wrapper.InfoNumOut() + 1);
  wrapper.GetOutputs(outputs);
  EXPECT_EQ(outputs[index("half")], 3.5);
  EXPECT_EQ(outputs[index("product")], 1e10);
  EXPECT_EQ(outputs[index("octal")], 11.0);
  EXPECT_EQ(outputs[index("wide")], 2147483648.0);
  EXPECT_EQ(outputs[index("huge")], 1e20);
  EXPECT_EQ(outputs[index("nine")], 9.0);
  EXPECT_EQ(outputs[index("n")], 10.0);
  EXPECT_EQ(outputs[index("p")], 10.0);
  EXPECT_TRUE(reporter.reports.isEmpty()) << reporter.reports.join("; ").toStdString();
}

// The run-time part is compiled once into an archive in the cache folder, and the model's header
// precompiled next to it; a later compile only compiles the model's source, and the library needs
// neither the archive nor the cache to run.
TEST_F(CompiledModels, TheRunTimeArchiveIsBuiltOnceAndTheLibraryStandsAlone) {
  // A cache folder of this test's own: the test removes it, and other programs use the user's.
  const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
  struct TRestore {
    QByteArray value;
    ~TRestore() { value.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", value); }
  } restore{previousCache};
  qputenv("XDG_CACHE_HOME", folders->filePath("cache").toUtf8());
  auto model = LogisticModel();
  const QString folder = folders->filePath("standalone") + "/";
  QDir().mkpath(folder);
  CompileResult first;
  TCompilerController controller(*model, Settings(folder));
  controller.Init(&first.feedback, first.initError);
  ASSERT_EQ(first.initError, QString());
  controller.DoCompile(first.error);
  ASSERT_EQ(first.error, QString());
  const QString archive = controller.RuntimeArchiveFile();
  EXPECT_TRUE(archive.startsWith(folders->filePath("cache") + "/Zelto/QuentaRuntime/")) << archive.toStdString();
  ASSERT_TRUE(QFileInfo::exists(archive));
  const QDateTime built = QFileInfo(archive).lastModified();
  const QString header = QFileInfo(archive).path() + "/normal/RunTimeModel.h.gch";
  ASSERT_TRUE(QFileInfo::exists(header));
  const QDateTime headerBuilt = QFileInfo(header).lastModified();

  model->MVer = "2";  // an edit: the model compiles again, the run-time part does not
  TCompilerController again(*model, Settings(folder));
  CompileResult second;
  again.Init(&second.feedback, second.initError);
  again.DoCompile(second.error);
  ASSERT_EQ(second.error, QString());
  EXPECT_EQ(again.RuntimeArchiveFile(), archive);
  EXPECT_EQ(QFileInfo(archive).lastModified(), built);
  EXPECT_EQ(QFileInfo(header).lastModified(), headerBuilt);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"model.so"});

  // A damaged precompiled header is passed over: the model compiles from the header's text.
  {
    QFile damaged(header);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a precompiled header");
  }
  model->MVer = "3";
  TCompilerController third(*model, Settings(folder));
  CompileResult afterDamage;
  third.Init(&afterDamage.feedback, afterDamage.initError);
  third.DoCompile(afterDamage.error);
  ASSERT_EQ(afterDamage.error, QString());

  // As on a machine without the cache.
  ASSERT_TRUE(QDir(QFileInfo(archive).path()).removeRecursively());
  TModelWrapper wrapper(folder + "model.so", true, &reporter);
  ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
  EXPECT_TRUE(wrapper.InfoVerifyChecksum(model->Checksum()));
  wrapper.Setup(kRK4Fixed, 3, 0.01, 0.01, 0.01, 1e-3, 1e-10);
  wrapper.SetTimeControl(0, 1, kSynchronizeOutput, 1, 1);
  RunInputs inputs(wrapper);
  wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
  double time = 0;
  int32_t status = 0;
  wrapper.DoOutputInterval(time, status);
  std::vector<double> outputs(wrapper.InfoNumOut() + 1);
  wrapper.GetOutputs(outputs);
  const double exact = 1000 / (1 + (1000.0 / 10 - 1) * std::exp(-0.5));
  EXPECT_NEAR(outputs[1], exact, 1e-8 * exact);
}

// A quick compile adds the template's lower optimisation level for the model's own source only.
TEST_F(CompilerDriver, AQuickCompileAddsTheQuickFlagsToTheModelOnly) {
  SetDefinition("PROJECT=-o out.so Gen.cpp", "FLAGS=-O2 -g0\nQUICKFLAGS=-O1\nPROJECT=-o out.so Gen.cpp");
  auto model = LogisticModel();
  for (bool quick : {false, true}) {
    TCompileSettings settings = Fake();
    settings.Quick = quick;
    settings.CleanUp = false;
    CompileResult result;
    Compile(*model, settings, result);
    ASSERT_EQ(result.error, QString());
    const QString expected = quick ? "-O2\n-g0\n-O1\n-o\n" : "-O2\n-g0\n-o\n";
    EXPECT_TRUE(ReadText(result.kept + "Build.log").contains(expected)) << ReadText(result.kept + "Build.log").toStdString();
  }
}

TEST_F(CompiledModels, ABrokenTemplateFailsAndKeepsThePreviousLibrary) {
  const QString templateFolder = CopyOfTemplate(folders->filePath("broken-template"));
  // Only the model source is compiled, which keeps the failing compiler run short.
  QString defs = ReadText(templateFolder + "TemplateDefs.txt");
  defs.replace(QRegularExpression("PROJECT=.*\n"), "PROJECT=-c Model.cpp -o Quenta.so\n");
  defs.replace(QRegularExpression("RUNTIME=.*\n"), "RUNTIME=\n");
  WriteFile(templateFolder + "TemplateDefs.txt", defs.toUtf8());
  WriteFile(templateFolder + "Model.cpp", ReadText(templateFolder + "Model.cpp").toUtf8() + "this is not C++\n");
  const QString folder = folders->filePath("broken") + "/";
  QDir().mkpath(folder);
  WriteFile(folder + "model.so", "old");
  auto model = LogisticModel();
  CompileResult result;
  Compile(*model, Settings(folder, "/usr/", templateFolder), result);
  EXPECT_TRUE(result.error.startsWith("Error during compilation\r\nModel.cpp:")) << result.error.toStdString();
  EXPECT_EQ(ReadText(folder + "model.so"), "old");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"model.so"}));
  ASSERT_EQ(result.feedback.logs.size(), 1);
  const QString log = result.feedback.logs.first();
  EXPECT_TRUE(log.endsWith("/Zelto/CompileLogs/model.log")) << log.toStdString();
  EXPECT_TRUE(ReadText(log).contains("error")) << ReadText(log).toStdString();
}

}  // namespace
