// Output intervals of the drivers: output moments of the four output-control kinds, shortened
// steps, the end of a run, cancel requests and the time-control check.
#include "QuentaLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using quenta::StatusCancelled;
using quenta::StatusEndTime;
using quenta::StatusMinStepForced;
using quenta::StatusOutputMoment;

constexpr int LogisticStepSize = 8;  // OffsetSp of the logistic model: the step size

struct Moment {
  double time;
  int32_t status;
};

// Runs the logistic model to its end with a fixed-step driver; every output moment with its status.
std::vector<Moment> FixedStepMoments(int driver, double step, double start, double end, int kind, double outStep,
                                     int numSteps, int maxIntervals = 100)
{
  QuentaLibrary lib("quenta_Logistic");
  EXPECT_EQ(lib.RunnerSetup(driver, 0, step, step, step, 1e-3, 1e-10), QuentaOk);
  EXPECT_EQ(lib.RunnerSetTimeControl(start, end, kind, outStep, numSteps), QuentaOk);
  EXPECT_EQ(lib.SetInitialState(), QuentaOk);
  std::vector<Moment> moments;
  for (int i = 0; i < maxIntervals; ++i) {
    Moment m{};
    m.status = lib.Interval(&m.time);
    moments.push_back(m);
    if (m.status != StatusOutputMoment) break;
  }
  return moments;
}

void ExpectMoments(const std::vector<Moment>& got, const std::vector<Moment>& expected)
{
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].time, expected[i].time, 1e-9) << "moment " << i;
    EXPECT_EQ(got[i].status, expected[i].status) << "moment " << i;
  }
}

TEST(OutputControl, MomentsOfTheFourKindsWithFixedSteps)
{
  struct Case {
    const char* what;
    int driver;
    double step, start, end;
    int kind;
    double outStep;
    int numSteps;
    std::vector<Moment> expected;
  };
  const Case cases[] = {
      {"kind 1: every 5 steps of 0.1", Euler, 0.1, 0, 1, ByStepsCount, 0.3, 5, {{0.5, 0}, {1.0, 2}}},
      {"kind 1: the last step may pass the end", RK4, 0.3, 0, 1.1, ByStepsCount, 1, 2, {{0.6, 0}, {1.2, 2}}},
      {"kind 1: within half a step of the end is the end", RK4, 0.3, 0, 1, ByStepsCount, 1, 2, {{0.6, 0}, {0.9, 2}}},
      {"kind 2: first step within half a step of the output time", RK4, 0.125, 0, 1, ByStepsTime, 0.3, 1,
       {{0.25, 0}, {0.625, 0}, {0.875, 0}, {1.0, 2}}},
      {"kind 3: a fixed step is never shortened", RK4, 0.125, 0, 1, Synchronize, 0.3, 1,
       {{0.25, 0}, {0.625, 0}, {0.875, 0}, {1.0, 2}}},
      {"kind 4: the earlier of 3 steps and the output time", Euler, 0.1, 0, 1, StepsPlusSynchronize, 0.42, 3,
       {{0.3, 0}, {0.4, 0}, {0.7, 0}, {0.8, 0}, {1.0, 2}}},
      {"kind 3: output moments from the start time on", Euler, 0.5, 10, 12, Synchronize, 1, 1,
       {{11, 0}, {12, 2}}},
      {"kind 2: the output step beyond the end", Euler, 0.25, 0, 1, ByStepsTime, 5, 1, {{1.0, 2}}},
      {"a run shorter than half a step ends after one step", Euler, 1, 0, 0.2, Synchronize, 1, 1, {{1.0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectMoments(FixedStepMoments(c.driver, c.step, c.start, c.end, c.kind, c.outStep, c.numSteps), c.expected);
  }
}

TEST(OutputControl, AFurtherIntervalAfterTheEndTakesOneMoreStep)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(Euler, 0, 0.5, 0.5, 0.5, 1e-3, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 1, Synchronize, 1, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  double t = 0;
  EXPECT_EQ(lib.Interval(&t), StatusEndTime);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(lib.Interval(&t), StatusEndTime);
  EXPECT_EQ(t, 1.5);
}

// With a variable step larger than the distance to the output time, the step is shortened to land
// on it, and the step size planned before comes back for the next step.
TEST(OutputControl, AShortenedStepGivesBackThePlannedStep)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(RKqs, 1, 1, 1e-6, 1, 1e-2, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 6, StepsPlusSynchronize, 1.5, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  const double expectedTimes[] = {1, 1.5, 2.5, 3, 4, 4.5, 5.5, 6};
  const double expectedSteps[] = {1, 0.5, 1, 0.5, 1, 0.5, 1, 0.5};
  for (int i = 0; i < 8; ++i) {
    double t = 0;
    const int32_t status = lib.Interval(&t);
    EXPECT_EQ(status, i < 7 ? StatusOutputMoment : StatusEndTime) << i;
    EXPECT_NEAR(t, expectedTimes[i], 1e-12) << i;
    EXPECT_NEAR(lib.Value(LogisticStepSize), expectedSteps[i], 1e-12) << i;
  }
}

TEST(OutputControl, VariableStepsLandOnEveryOutputTime)
{
  for (int driver : {RKqc, RKqs, BDF}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Logistic");
    ASSERT_EQ(lib.RunnerSetup(driver, 3, 0.01, 1e-6, 0.7, 1e-6, 1e-10), QuentaOk);
    ASSERT_EQ(lib.RunnerSetTimeControl(0, 3, Synchronize, 0.25, 1), QuentaOk);
    ASSERT_EQ(lib.SetInitialState(), QuentaOk);
    const std::vector<double> times = lib.RunToEnd();
    ASSERT_EQ(times.size(), 12u);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.25 * (i + 1), 1e-12);
  }
}

TEST(OutputControl, ACancelRequestStopsAfterOneStep)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(Euler, 0, 0.1, 0.1, 0.1, 1e-3, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 0.5, Synchronize, 1, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  ASSERT_EQ(lib.RunnerCancelSimulation(), QuentaOk);
  double t = 0;
  // The request stays: every interval takes one step and stops, the last one with the end.
  const Moment expected[] = {{0.1, StatusCancelled}, {0.2, StatusCancelled}, {0.3, StatusCancelled},
                             {0.4, StatusCancelled}, {0.5, StatusEndTime}};
  for (const Moment& m : expected) {
    EXPECT_EQ(lib.Interval(&t), m.status);
    EXPECT_NEAR(t, m.time, 1e-12);
  }
}

TEST(OutputControl, TheMinimumStepMustNotVanishNextToTheRunsTimes)
{
  struct Case {
    double step, start, end;
    int32_t result;
  };
  const Case cases[] = {
      {1, 1e20, 2e20, QuentaFailed}, {1, -2e20, 0, QuentaFailed}, {1e-9, 0, 1e10, QuentaFailed},
      {1e-6, 0, 1e3, QuentaOk},      {1, 1e15, 2e15, QuentaOk},
  };
  for (const Case& c : cases) {
    QuentaLibrary lib("quenta_Logistic");
    ASSERT_EQ(lib.RunnerSetup(Euler, 0, c.step, c.step, c.step, 1e-3, 1e-10), QuentaOk);
    EXPECT_EQ(lib.RunnerSetTimeControl(c.start, c.end, Synchronize, 1, 1), c.result) << c.start;
    if (c.result == QuentaFailed) {
      EXPECT_STREQ(lib.RunnerGetErrorMessage(), "Time step might become insignificant");
    }
  }
}

// Output moments are found by adding the output step; one that cannot move the time would never end.
TEST(OutputControl, TheOutputStepMustMoveTheTime)
{
  struct Case {
    double outStep, end;
    const char* message;
  };
  const Case cases[] = {
      {0, 10, "Output step must be positive"},
      {-1, 10, "Output step must be positive"},
      {NAN, 10, "Output step must be positive"},
      {1e-300, 10, "Output step might become insignificant"},
  };
  for (const Case& c : cases) {
    for (int kind : {ByStepsTime, Synchronize, StepsPlusSynchronize}) {
      QuentaLibrary lib("quenta_Logistic");
      ASSERT_EQ(lib.RunnerSetup(Euler, 0, 0.1, 0.1, 0.1, 1e-3, 1e-10), QuentaOk);
      EXPECT_EQ(lib.RunnerSetTimeControl(0, c.end, kind, c.outStep, 1), QuentaFailed);
      EXPECT_STREQ(lib.RunnerGetErrorMessage(), c.message);
    }
  }
}

// Output by steps has no output moments by time: whatever the output step, the run goes on.
TEST(OutputControl, OutputByStepsIgnoresTheOutputStep)
{
  for (double outStep : {0.0, -1.0, double(NAN), 1e-300}) {
    SCOPED_TRACE(outStep);
    const std::vector<Moment> moments = FixedStepMoments(Euler, 0.1, 0, 1, ByStepsCount, outStep, 5);
    ExpectMoments(moments, {{0.5, StatusOutputMoment}, {1.0, StatusEndTime}});
  }
}

TEST(OutputControl, DefaultTimeControlRunsFromZeroToTenAtEveryStep)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(Euler, 0, 2.5, 2.5, 2.5, 1e-3, 1e-10), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  const std::vector<double> times = lib.RunToEnd();
  EXPECT_EQ(times, (std::vector<double>{2.5, 5, 7.5, 10}));
}

// Step sizes that the variable-step drivers start with and take, seen through the step-size output.
TEST(VariableStep, InitialStepKinds)
{
  struct Case {
    int iniKind;
    double iniStep, expected;
  };
  const Case cases[] = {{1, 0.02, 1}, {2, 0.02, 0.1}, {3, 0.02, 0.02}, {0, 0.02, 1}, {7, 0.02, 1}};
  for (int driver : {RKqc, RKqs})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "driver " << driver << " kind " << c.iniKind);
      QuentaLibrary lib("quenta_Logistic");
      ASSERT_EQ(lib.RunnerSetup(driver, c.iniKind, c.iniStep, 0.01, 1, 0.1, 1e-10), QuentaOk);
      ASSERT_EQ(lib.RunnerSetTimeControl(0, 10, ByStepsCount, 1, 1), QuentaOk);
      ASSERT_EQ(lib.SetInitialState(), QuentaOk);
      EXPECT_EQ(lib.Value(LogisticStepSize), c.expected);  // deltatime at the start: the initial step
      double t = 0;
      EXPECT_EQ(lib.Interval(&t), StatusOutputMoment);
      EXPECT_DOUBLE_EQ(t, c.expected);
    }
}

// A model whose rates are all 0: every trial is exact, so the step grows fivefold up to the maximum.
TEST(VariableStep, AnExactTrialGrowsTheStepFivefoldUpToTheMaximum)
{
  for (int driver : {RKqc, RKqs}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Chain200");
    ASSERT_EQ(lib.RunnerSetup(driver, 3, 0.01, 0.001, 1, 1e-6, 1e-10), QuentaOk);
    ASSERT_EQ(lib.RunnerSetTimeControl(0, 10, ByStepsCount, 1, 1), QuentaOk);
    ASSERT_EQ(lib.SetInitialState({.params = {{1, 0.0}}}), QuentaOk);  // no inflow, all states 0
    const double steps[] = {0.01, 0.05, 0.25, 1, 1};
    double t = 0;
    for (double step : steps) {
      lib.Interval();
      const double now = lib.Value(0);
      EXPECT_NEAR(now - t, step, 1e-12);
      t = now;
    }
  }
}

TEST(VariableStep, AStepThatCannotMeetTheBoundAtTheMinimumIsTakenAndReported)
{
  for (int driver : {RKqc, RKqs}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Logistic");
    ASSERT_EQ(lib.RunnerSetup(driver, 1, 1, 0.5, 1, 1e-14, 1e-20), QuentaOk);
    ASSERT_EQ(lib.RunnerSetTimeControl(0, 2, ByStepsCount, 1, 1), QuentaOk);
    ASSERT_EQ(lib.SetInitialState(), QuentaOk);
    double t = 0;
    EXPECT_EQ(lib.Interval(&t), StatusMinStepForced);
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(lib.Interval(&t), StatusMinStepForced);  // the caller may go on
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(lib.Interval(&t), StatusMinStepForced);
    EXPECT_EQ(lib.Interval(&t), StatusEndTime);  // forced steps still end at the end time
    EXPECT_EQ(t, 2.0);
  }
}

}  // namespace
