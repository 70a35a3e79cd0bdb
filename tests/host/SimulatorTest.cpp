// The simulator and its run control against a model library compiled once with g++ and the
// shipped template: a logistic-growth run checked against its closed form, pause, resume and
// stop, a division by zero during the run, a library of another model, tabular data files and
// the run settings.
#include "ModelBuilding.h"
#include "host/SimulationRun.h"
#include "host/Simulator.h"

#include "codegen/CompilerControl.h"
#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"
#include "model/Model.h"
#include "workspace/BuiltLibraries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kTemplate = QStringLiteral(ZELTO_TEMPLATE_DIR);
const QString kModelsDir = QStringLiteral(SIMULATOR_MODELS_DIR);

// N grows logistically (r = 0.5, K = 1000, N(0) = 10); y has the rate 1/(stop - time), which
// divides by zero when the run reaches time = stop; input follows the tabular "tab".
std::unique_ptr<TModel> GrowthModel() {
  auto model = std::make_unique<TModel>();
  model->MName = QStringLiteral("Growth");
  model->MTimeUnit = QStringLiteral("d");
  auto* n = AddComponent<TStateVariable>(*model, "N");
  n->FormulaList.SetFormula(1, "r*N*(1 - N/K)");
  n->InitDefault = "10";
  auto* y = AddComponent<TStateVariable>(*model, "y");
  y->FormulaList.SetFormula(1, "1/(stop - time)");
  y->InitDefault = "0";
  AddComponent<TAuxVariable>(*model, "input")->FormulaList.SetFormula(1, "tab");
  const auto parameter = [&](const char* name, const char* value, int kind) {
    auto* p = AddComponent<TParameter>(*model, name);
    p->DefaultValue = value;
    p->ConParKind = kind;
  };
  parameter("r", "0.5", cpAdjustable);
  parameter("K", "1000", cpFixed);
  parameter("stop", "1000", cpAdjustable);
  auto* tab = AddComponent<TTabular>(*model, "tab");
  tab->IndexVar = "time";
  tab->Interpolation = "Linear";
  tab->DefaultFile = "tab.csv";
  tab->ColumnNumber = 2;
  tab->Delimiters = "Comma";
  return model;
}

// Compiles the model once into the build folder; compiled again only when the model or the
// template changed. Returns the library file, or empty with the error.
QString CompiledLibrary(const TModel& model, QString& error) {
  const QString folder = kModelsDir + "growth/";
  QDir().mkpath(kModelsDir);
  QLockFile lock(kModelsDir + "lock");  // test processes run side by side
  lock.setStaleLockTime(0);
  lock.lock();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArray::number(model.Checksum()));
  for (const QString& name : QDir(kTemplate).entryList(QDir::Files, QDir::Name)) {
    QFile file(kTemplate + name);
    if (file.open(QIODevice::ReadOnly)) hash.addData(name.toUtf8() + file.readAll());
  }
  const QByteArray stamp = hash.result().toHex();
  QFile stampFile(folder + "stamp");
  // A library compiled under another cache folder is not in this one's record of built libraries.
  if (QFile::exists(folder + "model.so") && BuiltHere(folder + "model.so") && stampFile.open(QIODevice::ReadOnly) &&
      stampFile.readAll() == stamp)
    return folder + "model.so";
  stampFile.close();
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  TCompileSettings settings;
  settings.CompilerDirectory = "/usr/";
  settings.TemplateDirectory = kTemplate;
  settings.ModelDirectory = folder;
  settings.DLLFilename = "model.so";
  TCompilerController controller(model, settings);
  TCompileFeedback feedback;
  controller.Init(&feedback, error);
  if (error.isEmpty()) controller.DoCompile(error);
  if (!error.isEmpty()) return {};
  if (stampFile.open(QIODevice::WriteOnly)) stampFile.write(stamp);
  return folder + "model.so";
}

// Records what the window would show and answers its questions as told.
class RecordingFeedback : public TSimulationFeedback {
 public:
  void ShowError(const QString& message) override {
    errors << message;
    if (duringError) duringError();  // what the window's timer may do while a message box is open
  }
  void ShowWarning(const QString& message) override { warnings << message; }
  bool Confirm(const QString& question) override {
    questions << question;
    return confirmAnswer;
  }
  TStepAnswer AskStepSize(const QString& question) override {
    questions << question;
    return stepAnswer;
  }
  TStopAnswer AskStop(const QString& start, const QString& current, const QString& end) override {
    stopDialogs << start + " " + current + " " + end;
    return stopAnswer;
  }
  void SendCommand(int code) override { commands << code; }
  void StateChanged() override { ++stateChanges; }
  void RowStored(double time, const std::vector<double>& shownValues) override {
    times << time;
    shownCounts << int(shownValues.size());
  }
  void Progress(int percent, const QString& currentTimeText) override {
    progress = percent;
    currentTime = currentTimeText;
  }

  QStringList errors, warnings, questions, stopDialogs;
  QList<int> commands, shownCounts;
  QList<double> times;
  int stateChanges = 0;
  int progress = -1;
  QString currentTime;
  bool confirmAnswer = false;
  TStepAnswer stepAnswer = TStepAnswer::Retry;
  TStopAnswer stopAnswer = TStopAnswer::AbortRun;
  std::function<void()> duringError;
};

class SimulatorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    model = GrowthModel().release();
    library = new QString(CompiledLibrary(*model, *compileError));
    context = new TExperimentContext;
    context->Init(*model);
  }
  static void TearDownTestSuite() {
    delete context;
    delete library;
    delete model;
  }

  void SetUp() override {
    ASSERT_TRUE(compileError->isEmpty()) << compileError->toStdString();
    ASSERT_TRUE(folder.isValid());
    tabFile = folder.filePath("tab.csv");
    QFile file(tabFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("time,value\n0,1\n100,101\n");
    file.close();
    experiment.Init(*context);
    experiment.ExpTabulars.Find("tab")->Filename = "  " + tabFile + " ";  // blanks are trimmed
    // Fixed-step RK4, 0 .. 10, a row at every whole day.
    experiment.MMethod = "RK4fixed";
    experiment.MTypeOfTimeStep = 1;
    experiment.MMaxTimeStep = "0.05";
    experiment.MStartTime = "0";
    experiment.MTimeSetting = 1;
    experiment.MEndTime = "10";
    experiment.OutputInterval = "1";
    experiment.OutputSteps = "1";
    experiment.OutputControlNr = 3;
    run = std::make_unique<TSimulationRun>(experiment, feedback, TSimulationPrefs{});
  }

  // Timer events until the run no longer wants the timer; returns how many were needed.
  int RunToEnd() {
    int events = 0;
    while (run->TimerWanted() && events < 10000) {
      run->TimerEvent();
      ++events;
    }
    return events;
  }
  const TExperimentData& Data() const { return *experiment.ExperimentData; }
  double Stored(int row, const char* name) {
    experiment.ExperimentData->ReadData(row);
    return experiment.ExperimentData->StoredValue(name);
  }

  static TModel* model;
  static QString* library;
  static QString* compileError;
  static TExperimentContext* context;
  QTemporaryDir folder;
  QString tabFile;
  TExperiment experiment;
  RecordingFeedback feedback;
  std::unique_ptr<TSimulationRun> run;
};
TModel* SimulatorTest::model = nullptr;
QString* SimulatorTest::library = nullptr;
QString* SimulatorTest::compileError = new QString;
TExperimentContext* SimulatorTest::context = nullptr;

double Logistic(double r, double t) { return 1000.0 / (1.0 + (1000.0 / 10.0 - 1.0) * std::exp(-r * t)); }

TEST_F(SimulatorTest, LogisticRunReachesItsEndWithRowsOfTheClosedForm) {
  experiment.ExpParameters.Find("r")->Value = "0.3";  // a value the experiment gives
  ASSERT_TRUE(run->Init(*library)) << feedback.errors.join("|").toStdString();
  run->StartStop();
  EXPECT_EQ(run->FormState(), TSimulationRun::kRunning);
  EXPECT_EQ(Data().Rows(), 1);  // the start state
  RunToEnd();
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_EQ(run->SimState(), TSimulator::kFinished);
  ASSERT_EQ(Data().Rows(), 11);
  for (int row = 0; row <= 10; ++row) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(Stored(row, "time"), row, 1e-9);
    EXPECT_NEAR(Stored(row, "N"), Logistic(0.3, row), 1e-6 * Logistic(0.3, row));
    EXPECT_NEAR(Stored(row, "input"), 1.0 + row, 1e-12);  // the tabular file reached the library
  }
  EXPECT_EQ(feedback.times.size(), 11);
  EXPECT_EQ(feedback.progress, 100);
  EXPECT_EQ(feedback.currentTime, "Current time : 10");
  EXPECT_TRUE(feedback.errors.isEmpty()) << feedback.errors.join("|").toStdString();
  EXPECT_EQ(feedback.commands.first(), TSimulationRun::kCmdCommitEdits);
  EXPECT_EQ(feedback.commands.last(), TSimulationRun::kCmdReread);
  // The finished question was answered No: the rows are kept, marked unchanged.
  EXPECT_EQ(feedback.questions,
            QStringList{"Simulation has finished, save experiment definition and simulation data?"});
  EXPECT_FALSE(Data().Changed);

  // The inputs passed: r from the experiment, the rest from the model's defaults.
  const TSimulator& simulator = *run->Simulator();
  const int rIndex = experiment.ExpParameters.Find("r")->ParamIndex;
  EXPECT_EQ(simulator.ParameterValues()[size_t(rIndex)], 0.3);
  EXPECT_EQ(simulator.ParameterMask()[size_t(rIndex)], 1);

  // A second start re-creates the run in the same library; answering Yes asks for a save.
  feedback.confirmAnswer = true;
  run->StartStop();
  RunToEnd();
  EXPECT_EQ(Data().Rows(), 11);
  EXPECT_EQ(feedback.commands.last(), TSimulationRun::kCmdSave);
}

TEST_F(SimulatorTest, PauseResumeAndStopWithCancelThenAbort) {
  ASSERT_TRUE(run->Init(*library));
  run->StartStop();
  run->TimerEvent();
  EXPECT_EQ(Data().Rows(), 2);

  run->PauseResume();  // pause
  EXPECT_EQ(run->FormState(), TSimulationRun::kPaused);
  EXPECT_FALSE(run->TimerWanted());
  EXPECT_EQ(feedback.commands.last(), TSimulationRun::kCmdReread);
  run->TimerEvent();  // a late timer event does nothing
  EXPECT_EQ(Data().Rows(), 2);

  run->PauseResume();  // resume
  EXPECT_EQ(run->FormState(), TSimulationRun::kRunning);
  run->TimerEvent();
  EXPECT_EQ(Data().Rows(), 3);

  // Stop, answered Cancel: the run pauses.
  feedback.stopAnswer = TSimulationFeedback::TStopAnswer::Cancel;
  run->StartStop();
  EXPECT_EQ(feedback.stopDialogs, QStringList{"0 2 10"});
  EXPECT_EQ(run->FormState(), TSimulationRun::kPaused);
  EXPECT_FALSE(run->CloseQuery());  // the dialog again, cancelled again: the window stays
  EXPECT_EQ(Data().Rows(), 3);

  // Stop, answered Abort run: idle, the rows so far kept and still marked changed.
  feedback.stopAnswer = TSimulationFeedback::TStopAnswer::AbortRun;
  run->StartStop();
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_FALSE(run->TimerWanted());
  EXPECT_EQ(Data().Rows(), 3);
  EXPECT_TRUE(Data().Changed);
  EXPECT_TRUE(run->CloseQuery());
}

TEST_F(SimulatorTest, DivisionByZeroDuringTheRunEndsItWithTheLibraryMessageAndKeepsTheRows) {
  experiment.ExpParameters.Find("stop")->Value = "3";
  experiment.MMethod = "Euler";
  experiment.MMaxTimeStep = "0.5";
  ASSERT_TRUE(run->Init(*library));
  run->StartStop();
  RunToEnd();
  EXPECT_EQ(feedback.errors, QStringList{"Floating point division by zero\n\r\n\rin derivative of y\n\r\n\r"
                                         "Simulation cannot be continued"});
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_EQ(run->SimState(), TSimulator::kNoRun);
  const int rows = Data().Rows();
  EXPECT_GE(rows, 3);
  for (int row = 0; row < rows; ++row) EXPECT_DOUBLE_EQ(Stored(row, "time"), row);
  EXPECT_LE(Stored(rows - 1, "time"), 3.0);
  EXPECT_EQ(feedback.times.size(), rows);
  EXPECT_EQ(feedback.questions,
            QStringList{"Simulation stopped, save experiment definition and simulation data?"});
}

// A row holds time and at most 7000 outputs: a wider experiment ends at its first row with one
// message, even when the window's timer runs while the message is shown.
TEST_F(SimulatorTest, MoreOutputsThanARowHoldsEndTheRunWithOneMessage) {
  for (int i = 0; i < kMaxColumns; ++i) {
    auto* output = new TExpOutput;
    output->Name = QStringLiteral("extra%1").arg(i);
    output->ShowGraphOrTable = true;
    experiment.ExpOutput.Add(output->Name, output);
  }
  ASSERT_TRUE(run->Init(*library));
  feedback.duringError = [this] { run->TimerEvent(); };
  run->StartStop();
  RunToEnd();
  ASSERT_EQ(feedback.errors.size(), 1) << feedback.errors.join(" | ").toStdString();
  EXPECT_TRUE(feedback.errors.first().startsWith("Range error: a row holds time and at most 7000 outputs"))
      << feedback.errors.first().toStdString();
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_EQ(Data().Rows(), 0);
}

TEST_F(SimulatorTest, LibraryOfAnotherModelIsRefused) {
  // The hand-written logistic model of the run-time library's tests is another model (recorded as
  // built here, so that it is loaded at all).
  const QString other = QStringLiteral(QUENTA_TEST_MODEL_DIR) + "quenta_Logistic.so";
  ASSERT_EQ(RecordBuiltLibrary(FileSha256(other), QByteArray("test")), QString());
  EXPECT_FALSE(run->Init(other));
  EXPECT_EQ(feedback.errors,
            QStringList{"Checksum of DLL does not match model checksum\r\nPlease recompile the model first"});
  run->StartStop();  // nothing to start
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
}

// A library this installation did not compile (one that came with a bundle) is never loaded.
TEST_F(SimulatorTest, ALibraryNotBuiltHereIsNeverLoaded) {
  QTemporaryDir folder;
  const QString copy = folder.filePath("received.so");
  ASSERT_TRUE(QFile::copy(*library, copy));
  {
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("x");  // other bytes than any library built here
  }
  EXPECT_FALSE(run->Init(copy));
  ASSERT_EQ(feedback.errors.size(), 1);
  EXPECT_TRUE(feedback.errors.first().contains("was not compiled by this installation")) << feedback.errors.first().toStdString();
}

TEST_F(SimulatorTest, MissingTabularFileEndsTheStartWithItsMessage) {
  experiment.ExpTabulars.Find("tab")->Filename = folder.filePath("nowhere.csv");
  ASSERT_TRUE(run->Init(*library));
  run->StartStop();
  ASSERT_EQ(feedback.errors.size(), 1);
  EXPECT_TRUE(feedback.errors.first().contains("nowhere.csv")) << feedback.errors.first().toStdString();
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_FALSE(run->TimerWanted());
  EXPECT_EQ(Data().Rows(), 0);
}

TEST_F(SimulatorTest, RunEndingWithinHalfTheMinimumStepNeverStartsAndSaysWhy) {
  experiment.MEndTime = "0.02";  // step 0.05
  ASSERT_TRUE(run->Init(*library));
  run->StartStop();
  EXPECT_EQ(run->SimState(), TSimulator::kFinished);
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_FALSE(run->TimerWanted());
  EXPECT_EQ(Data().Rows(), 0);
  EXPECT_EQ(feedback.errors, QStringList{"Nothing to run: the step 0.05 is longer than the run from 0 to 0.02"});
}

// Rows that would not fit in the memory a run may fill: refused before the start when their number
// is known, and stopped at the limit when a variable step makes it unknown.
TEST_F(SimulatorTest, RowsBeyondTheMemoryAtHandAreRefusedOrStopped) {
  TSimulationPrefs prefs;
  prefs.MaxStoredBytes = 100;
  prefs.FewerRowsHint = "fewer, please";
  run = std::make_unique<TSimulationRun>(experiment, feedback, prefs);
  ASSERT_TRUE(run->Init(*library));
  run->StartStop();
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_EQ(Data().Rows(), 0);
  ASSERT_EQ(feedback.errors.size(), 1);
  EXPECT_TRUE(feedback.errors[0].startsWith("The run would store 12 rows of ")) << feedback.errors[0].toStdString();
  EXPECT_TRUE(feedback.errors[0].endsWith("(fewer, please)")) << feedback.errors[0].toStdString();

  feedback.errors.clear();
  experiment.MMethod = "RKqs";
  experiment.MTypeOfTimeStep = 2;
  experiment.MMinTimeStep = "1e-6";
  experiment.MMaxTimeStep = "0.01";
  experiment.MIniTimeStep = "0.01";
  experiment.OutputControlNr = 1;  // a row every step: how many is not known beforehand
  const int rowBytes = int(experiment.StoredNames().size()) * 8;
  prefs.MaxStoredBytes = 5 * rowBytes;
  run = std::make_unique<TSimulationRun>(experiment, feedback, prefs);
  ASSERT_TRUE(run->Init(*library));
  run->StartStop();
  RunToEnd();
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_EQ(Data().Rows(), 5);
  ASSERT_EQ(feedback.errors.size(), 1);
  EXPECT_TRUE(feedback.errors[0].startsWith("The run stopped at time ")) << feedback.errors[0].toStdString();
}

TEST_F(SimulatorTest, SettingThatIsNotANumberIsWarnedAboutAndGetsItsDefault) {
  // Output by steps (20 steps of 0.05), so the experiment check lets the interval text pass.
  experiment.OutputControlNr = 1;
  experiment.OutputSteps = "20";
  experiment.OutputInterval = "abc";
  const QString warning = "Output interval not entered correctly, set to 1";
  ASSERT_TRUE(run->Init(*library));
  EXPECT_EQ(feedback.warnings, QStringList{warning});
  run->StartStop();  // the settings are read again at every start
  EXPECT_EQ(feedback.warnings, QStringList({warning, warning}));
  RunToEnd();
  EXPECT_TRUE(feedback.errors.isEmpty()) << feedback.errors.join("|").toStdString();
  EXPECT_EQ(Data().Rows(), 11);
}

// The experiment check accepts an output interval of 0 with output by steps; the run ignores it.
TEST_F(SimulatorTest, OutputByStepsRunsWithAnOutputIntervalOfZero) {
  experiment.OutputControlNr = 1;
  experiment.OutputSteps = "20";
  experiment.OutputInterval = "0";
  ASSERT_TRUE(run->Init(*library)) << feedback.errors.join("|").toStdString();
  run->StartStop();
  RunToEnd();
  EXPECT_TRUE(feedback.errors.isEmpty()) << feedback.errors.join("|").toStdString();
  EXPECT_EQ(run->SimState(), TSimulator::kFinished);
  EXPECT_EQ(Data().Rows(), 11);
}

// A time control that the library refuses is reported once, with its own message.
TEST_F(SimulatorTest, ARefusedTimeControlIsNotBlamedOnTheTabulars) {
  experiment.MEndTime = "1e20";  // steps of 0.05 vanish next to it
  ASSERT_TRUE(run->Init(*library)) << feedback.errors.join("|").toStdString();
  run->StartStop();
  ASSERT_EQ(feedback.errors.size(), 1) << feedback.errors.join("|").toStdString();
  EXPECT_TRUE(feedback.errors.first().contains("Time step might become insignificant"))
      << feedback.errors.first().toStdString();
  EXPECT_EQ(Data().Rows(), 0);
}

TEST_F(SimulatorTest, OneTimerEventRunsUpToTheSpeedOptionsOutputSteps) {
  ASSERT_TRUE(run->Init(*library));
  EXPECT_EQ(run->SetAutoIntervalText("5000"), "1000");
  EXPECT_EQ(run->SetAutoIntervalText("x"), "1000");
  EXPECT_EQ(run->SetAutoIntervalText("3"), "3");
  EXPECT_EQ(run->SetTimerIntervalText("-5"), "0");
  EXPECT_EQ(run->SetTimerIntervalText("12345"), "9999");
  run->StartStop();
  run->TimerEvent();
  EXPECT_EQ(Data().Rows(), 4);
  EXPECT_EQ(RunToEnd(), 3);  // 3 + 3 + 1 intervals: the last event ends early
  EXPECT_EQ(Data().Rows(), 11);
}

TEST_F(SimulatorTest, ExperimentProblemIsShownAndNothingStarts) {
  experiment.MEndTime = "-1";  // before the start
  ASSERT_TRUE(run->Init(*library));
  run->StartStop();
  ASSERT_EQ(feedback.errors.size(), 1);
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_EQ(Data().Rows(), 0);
}

TEST_F(SimulatorTest, StepSizeWarningIsAskedUntilIgnoredOrEndsTheRunOnAbort) {
  // Error control that the smallest step cannot meet.
  experiment.MTypeOfTimeStep = 2;
  experiment.MMethod = "RKqs";
  experiment.MIniStepType = 1;
  experiment.MMinTimeStep = "0.5";
  experiment.MMaxTimeStep = "1";
  experiment.MIniTimeStep = "1";
  experiment.MMaxErrRel = "1E-14";
  experiment.MMaxErrAbs = "1E-14";
  const QString question =
      "Smaller step size required for error control\r\nAbort to stop\r\nRetry for continuing once\r\nIgnore to go on";
  ASSERT_TRUE(run->Init(*library));

  feedback.stepAnswer = TSimulationFeedback::TStepAnswer::Retry;
  run->StartStop();
  run->TimerEvent();
  run->TimerEvent();
  EXPECT_EQ(feedback.questions, QStringList({question, question}));  // Retry goes on once each time
  EXPECT_EQ(run->FormState(), TSimulationRun::kRunning);

  feedback.stepAnswer = TSimulationFeedback::TStepAnswer::Ignore;
  feedback.questions.clear();
  const int rowsBefore = Data().Rows();
  for (int event = 0; event < 5; ++event) run->TimerEvent();
  EXPECT_EQ(feedback.questions, QStringList{question});  // asked once, then ignored
  EXPECT_TRUE(run->TimerWanted());
  EXPECT_EQ(Data().Rows(), rowsBefore + 5);  // every code-3 moment is a stored row

  feedback.stepAnswer = TSimulationFeedback::TStepAnswer::Abort;
  feedback.questions.clear();
  run->StartStop();  // stop (Abort run)
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  run->StartStop();  // a new start asks again
  run->TimerEvent();
  EXPECT_EQ(feedback.questions.first(), question);
  EXPECT_EQ(run->FormState(), TSimulationRun::kIdle);
  EXPECT_EQ(Data().Rows(), 2);
}

TEST(SimulatorErrorReport, WordsTheFailureByGroupAndComponent) {
  QStringList shown;
  TMyErrorReporter reporter({"time", "N"}, [&](const QString& text) { shown << text; });
  const struct {
    int group;
    const char* prefix;
  } cases[] = {{1, "in initialization of "}, {4, "in initialization of "}, {2, "in computation of "},
               {3, "in computation of "},     {7, "in computation of "},     {5, "in definition of "},
               {100, "in derivative of "},    {6, "in context of "}};
  for (const auto& c : cases)
    EXPECT_EQ(reporter.ReportText("boom", c.group, 1),
              QString("boom\n\r\n\r") + c.prefix + "N\n\r\n\rSimulation cannot be continued");
  for (int outside : {-1, 2})
    EXPECT_EQ(reporter.ReportText("boom", 1, outside),
              "Zelto internal error\n\r\n\rboom\n\r\n\rPlease start Zelto again before starting another simulation");
  reporter.ReportError("boom", 100, 1);
  EXPECT_EQ(shown, QStringList{"boom\n\r\n\rin derivative of N\n\r\n\rSimulation cannot be continued"});
}

TEST(SimulatorDriver, NamesAreExact) {
  EXPECT_EQ(TSimulator::DriverNumber("Euler"), 1);
  EXPECT_EQ(TSimulator::DriverNumber("RK4fixed"), 2);
  EXPECT_EQ(TSimulator::DriverNumber("RKqc"), 3);
  EXPECT_EQ(TSimulator::DriverNumber("RKqs"), 4);
  EXPECT_EQ(TSimulator::DriverNumber("euler"), 0);
}

}  // namespace
