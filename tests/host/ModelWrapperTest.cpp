// The model wrapper against stand-in libraries: loading, binding, failure reports, unloading.
#include "host/CallDLL.h"

#include "HostTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Library paths come from build-time macros; the full one exports every name, the no-cancel one
// lacks RunnerCancelSimulation while still having RunnerSetup, and the empty one lacks every name
// in quenta::ExportNames.
const QString kFakeFull = QStringLiteral(FAKE_FULL_LIBRARY);
const QString kFakeNoCancel = QStringLiteral(FAKE_NO_CANCEL_LIBRARY);
const QString kFakeEmpty = QStringLiteral(FAKE_EMPTY_LIBRARY);

// Each test sends the wrapper's error box into boxes and puts the previous handler back
// afterwards, so box messages are recorded rather than shown and the global handler does not carry
// over to later tests.
class ModelWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBox = SetModelErrorBox([this](const QString& text) { boxes << text; });
  }
  void TearDown() override { SetModelErrorBox(previousBox); }

  // Sets up a complete run in the stand-in library.
  void StartRun(TModelWrapper& wrapper) {
    // After these four calls, in this order, the wrapper reports Initialised; every array holds
    // one element more than the library's count, so {0, 1, 2} serves the two parameters the
    // library declares.
    wrapper.Setup(2, 3, 0.1, 0.1, 0.1, 1e-3, 1e-10);
    wrapper.SetTimeControl(0, 3, 1, 1, 1);
    wrapper.FillTabular(1, 2, {0, 1, 2}, {0, 5, 6});
    wrapper.SetInitialState({0, 1, 2}, {0, 1, 1}, {0, 3, 4}, {0, 1, 1});
  }

  QStringList boxes;
  TErrorBoxHandler previousBox;
  RecordingReporter reporter;
};

// Three ways loading fails: a missing path, a file that is no shared library, and a library
// lacking an export; each must leave the wrapper unconnected with status -100, show its load
// message in the box exactly once, release the library and report nothing.
TEST_F(ModelWrapperTest, LoadFailuresLeaveNothingConnectedAndShowOneMessage) {
  QTemporaryDir dir;
  const QString junk = dir.filePath(QStringLiteral("junk.so"));
  {
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a shared library\n");
  }
  // The "nowhere" folder is never created, so this path cannot exist.
  const QString missing = dir.filePath(QStringLiteral("nowhere/model.so"));
  struct Case {
    QString file;
    QString messageStart;
  } cases[] = {
      {missing, QStringLiteral("Could not find file ") + missing},
      {junk, QStringLiteral("DLL file cannot be loaded\r\npossibly due to wasted memory")},
      {kFakeNoCancel, QStringLiteral("DLL file has wrong interface; please compile the model with the new template")},
  };
  // boxes is cleared per case so that each case's single message is checked on its own.
  for (const Case& c : cases) {
    boxes.clear();
    TModelWrapper wrapper(c.file, false, &reporter);
    EXPECT_FALSE(wrapper.Connected()) << c.file.toStdString();
    EXPECT_FALSE(wrapper.Initialised());
    EXPECT_EQ(wrapper.Status(), -100);
    EXPECT_TRUE(wrapper.LoadMessage().startsWith(c.messageStart)) << wrapper.LoadMessage().toStdString();
    EXPECT_EQ(boxes, QStringList{wrapper.LoadMessage()});
    EXPECT_FALSE(IsModuleLoaded(c.file)) << "a library that failed to connect is released";
  }
  EXPECT_TRUE(reporter.reports.isEmpty());
}

TEST_F(ModelWrapperTest, MissingExportIsNamed) {
  TModelWrapper wrapper(kFakeNoCancel, false, &reporter);
  EXPECT_TRUE(wrapper.LoadMessage().endsWith(QStringLiteral("RunnerCancelSimulation")))
      << wrapper.LoadMessage().toStdString();
  EXPECT_FALSE(wrapper.LoadMessage().contains(QStringLiteral("RunnerSetup")));
}

// The message lists every missing export in ExportNames order, joined by ", " after a CRLF;
// reordering the binding changes this exact text.
TEST_F(ModelWrapperTest, AllMissingExportsAreNamedInBindingOrder) {
  TModelWrapper wrapper(kFakeEmpty, false, &reporter);
  EXPECT_FALSE(wrapper.Connected());
  QStringList expected;
  for (const char* name : quenta::ExportNames) expected << QString::fromLatin1(name);
  EXPECT_EQ(wrapper.LoadMessage(),
            QStringLiteral("DLL file has wrong interface; please compile the model with the new template\r\n"
                           "Missing exports: ") + expected.join(QStringLiteral(", ")));
  EXPECT_FALSE(IsModuleLoaded(kFakeEmpty));
}

// The relative path is resolved against the current folder; DLLFilename must then equal the
// build-time path, so kFakeFull has to be absolute and in the same form.
TEST_F(ModelWrapperTest, RelativeFileNameIsMadeAbsolute) {
  const QString relative = QDir::current().relativeFilePath(kFakeFull);
  TModelWrapper wrapper(relative, false, &reporter);
  EXPECT_TRUE(wrapper.Connected());
  EXPECT_EQ(wrapper.DLLFilename(), kFakeFull);
}

// Each Info call passes through to the library's own answers; index 1 has a minimum and a fixed
// default of 0.5, while index 2 has no default and reads as NaN.
TEST_F(ModelWrapperTest, InformationQueriesAreForwarded) {
  TModelWrapper wrapper(kFakeFull, false, &reporter);
  ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
  EXPECT_TRUE(wrapper.LoadMessage().isEmpty());
  EXPECT_TRUE(wrapper.InfoVerifyChecksum(12345));
  EXPECT_FALSE(wrapper.InfoVerifyChecksum(12346));
  EXPECT_EQ(wrapper.InfoNumTab(), 1);
  EXPECT_EQ(wrapper.InfoNumPar(), 2);
  EXPECT_EQ(wrapper.InfoNumStVar(), 2);
  EXPECT_EQ(wrapper.InfoNumOut(), 9);
  EXPECT_EQ(wrapper.InfoOffsetTab(), 4);
  EXPECT_EQ(wrapper.InfoOffsetPar(), 6);
  EXPECT_EQ(wrapper.InfoOffsetStVar(), 0);
  EXPECT_TRUE(wrapper.InfoMinDefined(1));
  EXPECT_FALSE(wrapper.InfoMinDefined(2));
  EXPECT_TRUE(wrapper.InfoMaxDefined(2));
  EXPECT_TRUE(wrapper.InfoDefaultFixed(1));
  EXPECT_EQ(wrapper.InfoMinValue(1), -5.0);
  EXPECT_EQ(wrapper.InfoMaxValue(2), 7.0);
  EXPECT_EQ(wrapper.InfoDefaultValue(1), 0.5);
  EXPECT_TRUE(std::isnan(wrapper.InfoDefaultValue(2)));
  EXPECT_FALSE(wrapper.Initialised()) << "queries set up nothing";
}

// The loop stops at 10 intervals so a library that never reaches StatusEndTime cannot hang the
// test; with time control 0 to 3 it ends after 3, and element 0 of outputs then holds 3.0, the
// time.
TEST_F(ModelWrapperTest, FullRunReachesTheEndWithoutReports) {
  TModelWrapper wrapper(kFakeFull, false, &reporter);
  StartRun(wrapper);
  ASSERT_TRUE(wrapper.Initialised());
  double time = 0;
  int32_t status = -5;
  std::vector<double> outputs(wrapper.InfoNumOut() + 1);
  int intervals = 0;
  while (status != quenta::StatusEndTime && intervals < 10) {
    wrapper.DoOutputInterval(time, status);
    wrapper.GetOutputs(outputs);
    ++intervals;
  }
  EXPECT_EQ(intervals, 3);
  EXPECT_EQ(time, 3.0);
  EXPECT_EQ(outputs[0], 3.0);
  EXPECT_EQ(outputs[9], 90.0);
  EXPECT_EQ(wrapper.GetOutputValue(4), 40.0);
  // Cancelling after a finished run reports nothing and keeps Initialised true; only Cleanup ends
  // the run.
  wrapper.CancelSimulation();
  EXPECT_TRUE(wrapper.Initialised());
  EXPECT_TRUE(reporter.reports.isEmpty());
  EXPECT_EQ(wrapper.Status(), -100);

  wrapper.Cleanup();
  EXPECT_FALSE(wrapper.Initialised()) << "no run is set up after a clean-up";
  EXPECT_TRUE(reporter.reports.isEmpty());
}

// Each failing call is reported exactly once, with the library's message, group and variable.
TEST_F(ModelWrapperTest, FailuresAreReportedOnceWithTheLibrarysValues) {
  // Each case gets a new wrapper and a good Setup, so its one call is the first failure; group and
  // variable come from the library, e.g. a too short tabular reports group 5, variable 5.
  struct Case {
    const char* what;
    std::function<void(TModelWrapper&)> call;
    Report expected;
  } cases[] = {
      {"setup", [](TModelWrapper& w) { w.Setup(99, 0, 1, 1, 1, 0, 0); }, {"Unknown driver", 0, 0}},
      {"argument forwarded", [](TModelWrapper& w) { w.Setup(1, 0, -1, 1, 1, 0, 0); }, {"Step must be positive", 0, 0}},
      {"time control", [](TModelWrapper& w) { w.SetTimeControl(5, 1, 1, 1, 1); }, {"End time before start time", 0, 0}},
      {"tabular index", [](TModelWrapper& w) { w.FillTabular(2, 0, {0}, {0}); }, {"Invalid index for tabular", 0, 0}},
      {"tabular length", [](TModelWrapper& w) { w.FillTabular(1, 3, {0, 1}, {0, 1, 2, 3}); },
       {"Too few tabular entries", 5, 5}},
      {"parameters short",
       [](TModelWrapper& w) { w.SetInitialState({0, 1}, {0, 1, 1}, {0, 3, 4}, {0, 1, 1}); },
       {"Wrong size for parameters input", 0, 0}},
      {"state mask short",
       [](TModelWrapper& w) { w.SetInitialState({0, 1, 2}, {0, 1, 1}, {0, 3, 4}, {0, 1}); },
       {"Wrong size for initial states input", 0, 0}},
      {"model code", [](TModelWrapper& w) { w.SetInitialState({0, 0, 2}, {0, 1, 1}, {0, 3, 4}, {0, 1, 1}); },
       {"Floating point division by zero", 100, 2}},
      {"outputs size", [](TModelWrapper& w) { std::vector<double> v(9); w.GetOutputs(v); },
       {"Wrong size for outputs", 0, 0}},
  };
  // Reports are cleared per case; after the failure Status is -1 and no run is set up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reporter.reports.clear();
    TModelWrapper wrapper(kFakeFull, false, &reporter);
    wrapper.Setup(2, 3, 0.1, 0.1, 0.1, 1e-3, 1e-10);
    c.call(wrapper);
    EXPECT_FALSE(wrapper.Initialised());
    EXPECT_EQ(wrapper.Status(), -1);
    ASSERT_EQ(reporter.reports.size(), 1);
    EXPECT_EQ(reporter.reports[0], c.expected);
    EXPECT_TRUE(boxes.isEmpty()) << "a reporter takes the report instead of the error box";
  }
}

// Once a call fails the run is gone: the interval call leaves time at 7 and status 0, and the two
// later calls bring the reports to three, the last one "No run set up".
TEST_F(ModelWrapperTest, CallsAfterAFailureFailAgainAndGetOutputValueGivesZero) {
  TModelWrapper wrapper(kFakeFull, false, &reporter);
  wrapper.Setup(99, 0, 1, 1, 1, 0, 0);
  ASSERT_EQ(reporter.reports.size(), 1);
  EXPECT_EQ(wrapper.GetOutputValue(4), 0.0);
  double time = 7;
  int32_t status = 9;
  wrapper.DoOutputInterval(time, status);
  EXPECT_EQ(status, 0) << "a failed interval leaves status 0";
  EXPECT_EQ(time, 7.0);
  EXPECT_EQ(reporter.reports.size(), 3);
  EXPECT_EQ(reporter.reports.back(), (Report{"No run set up", 0, 0}));

  // A new Setup starts over.
  StartRun(wrapper);
  EXPECT_TRUE(wrapper.Initialised());
  // The count stays at three, so the run set up anew reports nothing.
  EXPECT_EQ(reporter.reports.size(), 3);
}

// Without a reporter the wrapper words the failure itself, naming the variable number as the
// component, and sends it to the error box.
TEST_F(ModelWrapperTest, WithoutReporterTheFailureGoesToTheErrorBox) {
  TModelWrapper wrapper(kFakeFull, false, nullptr);
  wrapper.Setup(2, 3, 0.1, 0.1, 0.1, 1e-3, 1e-10);
  wrapper.SetInitialState({0, 0, 2}, {0, 1, 1}, {0, 3, 4}, {0, 1, 1});
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Error in model at component 2: Floating point division by zero")});
}

// An unconnected wrapper does nothing: outputs keep their values, queries give 0, false or NaN,
// and nothing is reported.
TEST_F(ModelWrapperTest, UnconnectedWrapperIgnoresCalls) {
  TModelWrapper wrapper(QStringLiteral("/nonexistent/model.so"), false, &reporter);
  ASSERT_FALSE(wrapper.Connected());
  StartRun(wrapper);
  double time = 1;
  int32_t status = 0;
  wrapper.DoOutputInterval(time, status);
  std::vector<double> outputs(3, 1.0);
  wrapper.GetOutputs(outputs);
  wrapper.CancelSimulation();
  wrapper.Cleanup();
  EXPECT_FALSE(wrapper.Initialised());
  EXPECT_EQ(wrapper.GetOutputValue(1), 0.0);
  EXPECT_EQ(wrapper.InfoNumOut(), 0);
  EXPECT_FALSE(wrapper.InfoVerifyChecksum(12345));
  EXPECT_TRUE(std::isnan(wrapper.InfoDefaultValue(1)));
  EXPECT_EQ(outputs, std::vector<double>(3, 1.0));
  EXPECT_TRUE(reporter.reports.isEmpty());
}

// Both plain and forced unloading release the library on destruction, even with a run set up; the
// first assertion also catches a library left loaded by an earlier test.
TEST_F(ModelWrapperTest, DestroyUnloadsTheLibrary) {
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "forced unload" : "plain unload");
    ASSERT_FALSE(IsModuleLoaded(kFakeFull));
    {
      TModelWrapper wrapper(kFakeFull, forced, &reporter);
      ASSERT_TRUE(wrapper.Connected());
      EXPECT_TRUE(IsModuleLoaded(kFakeFull));
      StartRun(wrapper);
    }
    EXPECT_FALSE(IsModuleLoaded(kFakeFull));
    EXPECT_TRUE(reporter.reports.isEmpty());
  }
}

// A forced unload drops references opened outside the wrapper, but destroying the inner forced
// wrapper must leave the library usable by the outer one; only when the outer one goes is it
// unloaded.
TEST_F(ModelWrapperTest, ForcedUnloadReleasesStrayCopiesButNotALiveWrappersLibrary) {
  // Two stray references, as a copy that was never released would leave.
  ASSERT_NE(OpenModule(kFakeFull), nullptr);
  ASSERT_NE(OpenModule(kFakeFull), nullptr);
  {
    TModelWrapper wrapper(kFakeFull, true, &reporter);
    ASSERT_TRUE(wrapper.Connected());
    {
      // A second forced wrapper must not pull the library from under the first.
      TModelWrapper second(kFakeFull, true, &reporter);
      EXPECT_TRUE(second.Connected());
    }
    EXPECT_TRUE(IsModuleLoaded(kFakeFull));
    EXPECT_EQ(wrapper.InfoNumOut(), 9);
  }
  EXPECT_FALSE(IsModuleLoaded(kFakeFull));
}

// ReleaseStrayModuleCopies matches the module name without case and returns 0 when nothing is
// loaded and 1 after one stray open, after which the library is no longer mapped.
TEST_F(ModelWrapperTest, StrayCopiesOfAnUnloadedModuleAreNothingToRelease) {
  EXPECT_EQ(ReleaseStrayModuleCopies(QStringLiteral("FakeFull")), 0);
  ASSERT_NE(OpenModule(kFakeFull), nullptr);
  EXPECT_EQ(ReleaseStrayModuleCopies(QStringLiteral("FAKEFULL")), 1) << "names compare without case";
  EXPECT_FALSE(IsModuleLoaded(kFakeFull));
}

}  // namespace
