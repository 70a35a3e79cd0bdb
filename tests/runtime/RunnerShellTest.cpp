// The exported boundary of a model library: information queries, the calling order of one run,
// the failure protocol and wrong array sizes.
#include "QuentaLibrary.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using quenta::StatusEndTime;
using quenta::StatusOutputMoment;

// Logistic model numbering: N 1, end time 2, growth 3, (tabulars) 4, start time 5, r 6, K 7,
// step size 8.
constexpr int N = 1, Growth = 3, R = 6, K = 7;

// Closed-form logistic solution K / (1 + (K/N0 - 1) e^(-rt)). The defaults equal the model's own
// values checked below. For example, at t = 0 it gives 100 / (1 + 9) = 10.
double LogisticSolution(double t, double r = 0.5, double k = 100, double n0 = 10)
{
  return k / (1 + (k / n0 - 1) * std::exp(-r * t));
}

bool IsNoDefaultNaN(double value)
{
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Compares the exact bit pattern rather than using std::isnan, so a NaN with any other bits does
  // not count as the no-default value.
  return bits == 0xFFF8000000000000;
}

TEST(RunnerShell, InformationQueriesDescribeTheModel)
{
  QuentaLibrary lib("quenta_Logistic");
  EXPECT_EQ(lib.RInfoVerifyChecksum(1953), 1);
  // Only the exact value is accepted; one more gives 0.
  EXPECT_EQ(lib.RInfoVerifyChecksum(1954), 0);
  EXPECT_EQ(lib.RInfoNumTab(), 0);
  EXPECT_EQ(lib.RInfoNumPar(), 2);
  EXPECT_EQ(lib.RInfoNumStVar(), 1);
  EXPECT_EQ(lib.RInfoNumOut(), 8);
  // Code index = offset + position. Parameters at offset 5 give R = 6 and K = 7, and the state at
  // offset 0 gives N = 1. The tabular offset is 4 even with no tabulars, and output slot 4 exists.
  EXPECT_EQ(lib.RInfoOffsetTab(), 4);
  EXPECT_EQ(lib.RInfoOffsetPar(), 5);
  EXPECT_EQ(lib.RInfoOffsetStVar(), 0);

  EXPECT_EQ(lib.RInfoMinDefined(R), 1);
  EXPECT_EQ(lib.RInfoMinValue(R), 0.0);
  EXPECT_EQ(lib.RInfoMaxDefined(R), 1);
  EXPECT_EQ(lib.RInfoMaxValue(R), 10.0);
  EXPECT_EQ(lib.RInfoMinValue(K), 1e-3);
  EXPECT_EQ(lib.RInfoDefaultFixed(N), 1);
  EXPECT_EQ(lib.RInfoDefaultValue(N), 10.0);
  EXPECT_EQ(lib.RInfoDefaultValue(K), 100.0);
  // Numbers without a bound or default, including 0, negative numbers and numbers past the end.
  for (int v : {Growth, 0, -1, 9, 1000}) {
    SCOPED_TRACE(v);
    // For Growth, the max queries are asked of K instead, since K has a minimum (1e-3) but no
    // maximum; the other queries stay on Growth.
    EXPECT_EQ(lib.RInfoMaxDefined(v == Growth ? K : v), 0);
    EXPECT_EQ(lib.RInfoMinValue(v), -std::numeric_limits<double>::max());
    EXPECT_EQ(lib.RInfoMaxValue(v == Growth ? K : v), std::numeric_limits<double>::max());
    EXPECT_EQ(lib.RInfoDefaultFixed(v), 0);
    EXPECT_TRUE(IsNoDefaultNaN(lib.RInfoDefaultValue(v)));
  }
}

TEST(RunnerShell, LogisticRunFollowsTheSolutionToTheEnd)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(2, 0, 0.01, 0.01, 0.01, 1e-3, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 10, 3, 1, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk) << lib.RunnerGetErrorMessage();

  std::vector<double> start = lib.Outputs();
  EXPECT_EQ(start[0], 0.0);       // time
  EXPECT_EQ(start[N], 10.0);      // initial state from the model
  EXPECT_EQ(start[2], 10.0);      // end time
  // Growth is r N (1 - N/K) = 0.5 * 10 * (1 - 10/100) = 4.5.
  EXPECT_DOUBLE_EQ(start[Growth], 0.5 * 10 * (1 - 0.1));
  EXPECT_EQ(start[4], 0.0);       // tabular block slot 0
  EXPECT_EQ(start[5], 0.0);       // start time
  EXPECT_EQ(start[R], 0.5);
  EXPECT_EQ(start[K], 100.0);
  EXPECT_EQ(start[8], 0.01);      // step size

  for (int moment = 1; moment <= 10; ++moment) {
    double t = 0;
    const int32_t status = lib.Interval(&t);
    // Interval 1 over 0..10 gives ten moments: the first nine report an output moment and the
    // tenth the end time.
    EXPECT_EQ(status, moment < 10 ? StatusOutputMoment : StatusEndTime) << moment;
    EXPECT_NEAR(t, moment, 1e-9);
    EXPECT_NEAR(lib.Value(N), LogisticSolution(t), 1e-8);
  }
  lib.RunnerCleanup();
}

TEST(RunnerShell, GivenValuesReplaceTheModelDefaults)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(2, 0, 0.01, 0.01, 0.01, 1e-3, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 2, 3, 2, 1), QuentaOk);
  // Parameter position 1 is code index 6 (R) and state position 1 is N; K is not given, so it
  // keeps its default of 100.
  ASSERT_EQ(lib.SetInitialState({.params = {{1, 1.0}}, .states = {{1, 50.0}}}), QuentaOk);  // rows by code index
  EXPECT_EQ(lib.Value(N), 50.0);
  EXPECT_EQ(lib.Value(R), 1.0);
  EXPECT_EQ(lib.Value(K), 100.0);
  EXPECT_EQ(lib.Interval(), StatusEndTime);
  EXPECT_NEAR(lib.Value(N), LogisticSolution(2, 1.0, 100, 50), 1e-8);
}

TEST(RunnerShell, OutputValueLooksUpEveryBlockAndNaNOutside)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(1, 0, 0.5, 0.5, 0.5, 1e-3, 1e-10), QuentaOk);
  // Starting at 3 shows that Value(0) and the start-time output take the start time. Value(9) is
  // one past NumOut, so it gives NaN, as does -1.
  ASSERT_EQ(lib.RunnerSetTimeControl(3, 7, 2, 1, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  EXPECT_EQ(lib.Value(0), 3.0);  // time
  EXPECT_EQ(lib.Value(2), 7.0);  // OffsetAv: end time
  EXPECT_EQ(lib.Value(5), 3.0);  // OffsetCP: start time
  EXPECT_EQ(lib.Value(8), 0.5);  // OffsetSp: step size
  EXPECT_TRUE(std::isnan(lib.Value(9)));
  EXPECT_TRUE(std::isnan(lib.Value(-1)));
}

TEST(RunnerShell, UnknownDriverNumbersGiveEuler)
{
  // Euler with step 1 from N = 10: N(1) = 10 + 1 * 0.5 * 10 * 0.9.
  for (int driver : {0, 1, 6, -1}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Logistic");
    ASSERT_EQ(lib.RunnerSetup(driver, 0, 1, 1, 1, 1e-3, 1e-10), QuentaOk);
    ASSERT_EQ(lib.RunnerSetTimeControl(0, 1, 2, 1, 1), QuentaOk);
    ASSERT_EQ(lib.SetInitialState(), QuentaOk);
    EXPECT_EQ(lib.Interval(), StatusEndTime);
    EXPECT_DOUBLE_EQ(lib.Value(N), 14.5);
  }
}

// A call made on a library just set up, expected to return QuentaFailed with exactly this message.
struct FailureCase {
  const char* what;
  std::function<int32_t(QuentaLibrary&)> call;
  const char* message;
};

// Each case: a set-up run, then one failing call; afterwards the library has no driver.
TEST(RunnerShell, WrongCallsFailWithTheirMessageAndReleaseTheRun)
{
  // Sizes follow Logistic: parameter rows 3 (2 + 1), state rows 2 (1 + 1), outputs 9. Each "wrong"
  // vector is one off. The last case pairs times near 1e20 with the step of 1 from RunnerSetup;
  // there, adjacent doubles are further apart than 1.
  std::vector<double> row3(3), row2(2), outputs8(8), outputs10(10), points(4, 1.0);
  std::vector<uint8_t> mask3(3), mask2(2), mask1(1);
  const std::vector<FailureCase> cases = {
      {"parameter row one short",
       [&](QuentaLibrary& l) {
         return l.RunnerSetInitialState(row2.data(), 2, mask3.data(), 3, row2.data(), 2, mask2.data(), 2);
       },
       "Wrong size for parameters input"},
      {"parameter mask one long",
       [&](QuentaLibrary& l) {
         std::vector<uint8_t> mask4(4);
         return l.RunnerSetInitialState(row3.data(), 3, mask4.data(), 4, row2.data(), 2, mask2.data(), 2);
       },
       "Wrong size for parameters input"},
      {"state row missing",
       [&](QuentaLibrary& l) {
         // The size is right but the row is null; this is still reported as a size error.
         return l.RunnerSetInitialState(row3.data(), 3, mask3.data(), 3, nullptr, 2, mask2.data(), 2);
       },
       "Wrong size for initial states input"},
      {"state mask one short",
       [&](QuentaLibrary& l) {
         return l.RunnerSetInitialState(row3.data(), 3, mask3.data(), 3, row2.data(), 2, mask1.data(), 1);
       },
       "Wrong size for initial states input"},
      {"outputs of NumOut elements", [&](QuentaLibrary& l) { return l.RunnerGetOutputs(outputs8.data(), 8); },
       "Wrong size for outputs"},
      {"outputs too long", [&](QuentaLibrary& l) { return l.RunnerGetOutputs(outputs10.data(), 10); },
       "Wrong size for outputs"},
      {"tabular 0 in a model without tabulars",
       [&](QuentaLibrary& l) { return l.RunnerFillTabular(0, 2, points.data(), 4, points.data(), 4); },
       "Invalid index for tabular"},
      {"tabular 1 in a model without tabulars",
       [&](QuentaLibrary& l) { return l.RunnerFillTabular(1, 2, points.data(), 4, points.data(), 4); },
       "Invalid index for tabular"},
      {"start after end with a huge step",
       [&](QuentaLibrary& l) { return l.RunnerSetTimeControl(1e20, 2e20, 2, 1, 1); },
       "Time step might become insignificant"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    QuentaLibrary lib("quenta_Logistic");
    ASSERT_EQ(lib.RunnerSetup(1, 0, 1, 1, 1, 1e-3, 1e-10), QuentaOk);
    // Every case starts from a new library, so one case's failure cannot leak into the next.
    ASSERT_EQ(c.call(lib), QuentaFailed);
    EXPECT_STREQ(lib.RunnerGetErrorMessage(), c.message);
    // The size checks run before any model code: the error position is that of a fresh library.
    EXPECT_EQ(lib.RunnerGetErrorGroup(), 0);
    EXPECT_EQ(lib.RunnerGetErrorVarNumber(), 0);
    double t = 0;
    // Status starts at 7 so that the library's reset to 0 can be seen. A failed DoOutputInterval
    // shows the failing call also freed the driver.
    int32_t status = 7;
    EXPECT_EQ(lib.RunnerDoOutputInterval(&t, &status), QuentaFailed);
    EXPECT_EQ(status, 0);
  }
}

TEST(RunnerShell, RunControlWithoutADriverFailsAndNeverCrashes)
{
  QuentaLibrary lib("quenta_Logistic");
  std::vector<double> outputs(9), row(3);
  std::vector<uint8_t> mask(3);
  double t = 0, v = 0;
  int32_t status = 0;
  // Before any RunnerSetup, every call that needs a driver returns QuentaFailed and sets a
  // message.
  EXPECT_EQ(lib.RunnerDoOutputInterval(&t, &status), QuentaFailed);
  EXPECT_STRNE(lib.RunnerGetErrorMessage(), "");
  EXPECT_EQ(lib.RunnerSetTimeControl(0, 1, 1, 1, 1), QuentaFailed);
  EXPECT_EQ(lib.RunnerGetOutputs(outputs.data(), 9), QuentaFailed);
  EXPECT_EQ(lib.RunnerGetOutputValue(1, &v), QuentaFailed);
  EXPECT_EQ(lib.RunnerCancelSimulation(), QuentaFailed);
  EXPECT_EQ(lib.RunnerFillTabular(1, 1, row.data(), 3, row.data(), 3), QuentaFailed);
  EXPECT_EQ(lib.RunnerSetInitialState(row.data(), 3, mask.data(), 3, row.data(), 2, mask.data(), 2), QuentaFailed);
  // A second cleanup with nothing to release must be harmless, and null out-pointers must not be
  // written.
  lib.RunnerCleanup();
  lib.RunnerCleanup();
  EXPECT_EQ(lib.RunnerDoOutputInterval(&t, &status), QuentaFailed);
  EXPECT_EQ(lib.RunnerDoOutputInterval(nullptr, nullptr), QuentaFailed);
}

TEST(RunnerShell, SetupFailuresOfTheDriverConstructors)
{
  struct Case {
    int driver;
    double iniStep, minStep, maxStep, relErr, absErr;
    const char* message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {1, 0, 1, 1, 1e-3, 1e-10, "Step size must be positive"},
      {2, -1, 1, 1, 1e-3, 1e-10, "Step size must be positive"},
      {2, nan, 1, 1, 1e-3, 1e-10, "Step size must be positive"},
      {3, 0.1, 0.01, 0, 1e-3, 1e-10, "Max step size must be positive"},
      {4, 0.1, 0, 1, 1e-3, 1e-10, "Min step size must be positive"},
      {4, 0, 0.01, 1, 1e-3, 1e-10, "Initial step size must be positive"},
      {3, 0.1, 0.01, 1, 0, 1e-10, "Max relative error must be positive"},
      {4, 0.1, 0.01, 1, 1e-3, nan, "Max absolute error must be positive"},
  };
  // One library serves every case. This works only because each failed setup leaves no driver,
  // which RunnerCancelSimulation failing confirms.
  QuentaLibrary lib("quenta_Logistic");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(lib.RunnerSetup(c.driver, 3, c.iniStep, c.minStep, c.maxStep, c.relErr, c.absErr), QuentaFailed);
    EXPECT_STREQ(lib.RunnerGetErrorMessage(), c.message);
    EXPECT_EQ(lib.RunnerCancelSimulation(), QuentaFailed);  // no driver is left behind
  }
}

// The library shares the caller's floating-point flags; a flag the caller left raised is not a fault
// of the model.
TEST(RunnerShell, FlagsRaisedByTheCallerAreNotBlamedOnTheModel)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(2, 0, 0.1, 0.1, 0.1, 1e-3, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 1, 3, 0.5, 1), QuentaOk);
  // Flags are raised just before each call. The calls still succeed, so a flag raised before the
  // library is entered is not reported as a model fault. The flags are cleared at the end so later
  // tests start clean.
  std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk) << lib.RunnerGetErrorMessage();
  std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
  // End time 1 with output interval 0.5 makes the first interval stop at a moment, not at the end.
  EXPECT_EQ(lib.Interval(), StatusOutputMoment);
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(RunnerShell, ARunCanFollowAFailure)
{
  QuentaLibrary lib("quenta_Logistic");
  std::vector<double> outputs(3);
  ASSERT_EQ(lib.RunnerSetup(2, 0, 0.1, 0.1, 0.1, 1e-3, 1e-10), QuentaOk);
  // The failed call frees the driver, so a new RunnerSetup is needed before the run.
  ASSERT_EQ(lib.RunnerGetOutputs(outputs.data(), 3), QuentaFailed);
  ASSERT_EQ(lib.RunnerSetup(2, 0, 0.1, 0.1, 0.1, 1e-3, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 1, 2, 1, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  EXPECT_EQ(lib.Interval(), StatusEndTime);
  // A successful run does not clear the last message.
  EXPECT_STREQ(lib.RunnerGetErrorMessage(), "Wrong size for outputs");  // kept until the next failure
}

}  // namespace
