// Tabulars, delays and the special states of a compiled model, run through the exports.
#include "QuentaLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Specials model: x' = cos(time) (x = sin(time)), y' = input, v = steps; input: linear tabular of
// time; steps: step tabular of the parameter k. Special states of x: hyst (offset 0.5), delayed
// (delay d = 1, initial 0), frozen (from time >= 5), switched (level 0.5 once x > 0.9), avg, low, high.
constexpr int X = 1, Y = 2, V = 4, Input = 6, Steps = 7, StepSize = 13;
constexpr int Hyst = 14, Delayed = 15, Frozen = 16, Switched = 17, Avg = 18, Low = 19, High = 20;
constexpr int NumOut = 20;

// Sets up a run of the Specials model with input(t) = 2t and steps(k) = 1, 2, 3 at k = 0, 1, 2.
void StartSpecials(QuentaLibrary& lib, int driver, double step, double start, double end, double outStep,
                   const QuentaLibrary::Inputs& inputs = {})
{
  ASSERT_EQ(lib.RunnerSetup(driver, 3, step, 1e-6, step, 1e-8, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(start, end, Synchronize, outStep, 1), QuentaOk);
  const std::vector<double> inputIndex{0, 100}, inputValues{0, 200}, stepIndex{0, 1, 2}, stepValues{1, 2, 3};
  ASSERT_EQ(lib.RunnerFillTabular(1, 2, inputIndex.data(), 2, inputValues.data(), 2), QuentaOk);
  ASSERT_EQ(lib.RunnerFillTabular(2, 3, stepIndex.data(), 3, stepValues.data(), 3), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(inputs), QuentaOk) << lib.RunnerGetErrorMessage();
}

// Runs to the given time (an output moment) and returns the outputs there.
std::vector<double> OutputsAt(QuentaLibrary& lib, double time)
{
  double t = lib.Value(0);
  while (t < time - 1e-9) lib.Interval(&t);
  EXPECT_NEAR(t, time, 1e-9);
  return lib.Outputs();
}

TEST(SpecialStates, EveryKindFollowsItsRule)
{
  QuentaLibrary lib("quenta_Specials");
  StartSpecials(lib, RK4, 0.01, 0, 8, 0.5);
  const std::vector<double> start = lib.Outputs();
  ASSERT_EQ(start.size(), size_t(NumOut + 1));
  EXPECT_EQ(start[StepSize], 0.01);
  for (int sp : {Hyst, Delayed, Frozen, Switched, Avg, Low, High}) EXPECT_EQ(start[sp], 0.0) << sp;

  struct Check {
    double time;
    int var;
    double expected, tolerance;
  };
  const Check checks[] = {
      {0.5, Delayed, 0, 1e-12},                  // before one delay: the initial value
      {1.0, Switched, 0, 0},                     // x = sin(1) < 0.9
      {1.5, Hyst, std::sin(1.5) - 0.5, 1e-6},    // pulled up by x
      {1.5, Delayed, std::sin(0.5), 1e-6},
      {1.5, Switched, 0.5, 0},                   // x passed 0.9 at 1.12
      {2.0, High, 1, 1e-6},                      // the maximum of sin, at pi/2
      {2.0, Low, 0, 0},
      {2.5, Hyst, 0.5, 1e-6},                    // held: x fell less than twice the offset
      {3.0, Avg, (1 - std::cos(3.0)) / 3, 0.01}, // the time average of sin
      {3.5, Switched, 0.5, 0},                   // stays switched
      {4.5, Hyst, std::sin(4.5) + 0.5, 1e-6},    // pushed down by x
      {4.5, Low, std::sin(4.5), 1e-6},           // still falling towards -1
      {5.0, Delayed, std::sin(4.0), 1e-6},
      {6.0, Low, -1, 1e-5},                      // the minimum of sin on the grid of steps
      {6.0, Hyst, -0.5, 1e-5},                   // held again
      {8.0, Frozen, std::sin(5.0), 0.011},       // x when time first reached 5
      {8.0, High, 1, 1e-6},
  };
  for (const Check& c : checks) {
    const std::vector<double> out = OutputsAt(lib, c.time);
    EXPECT_NEAR(out[c.var], c.expected, c.tolerance) << "variable " << c.var << " at " << c.time;
    EXPECT_NEAR(out[X], std::sin(c.time), 1e-8);
  }
}

TEST(SpecialStates, TabularsAreLookedUpAtTheirIndex)
{
  QuentaLibrary lib("quenta_Specials");
  StartSpecials(lib, RK4, 0.1, 0, 3, 1);
  std::vector<double> out = lib.Outputs();
  EXPECT_EQ(out[Input], 0.0);
  EXPECT_EQ(out[Steps], 2.0);  // k = 1.5
  EXPECT_EQ(out[V], 2.0);
  out = OutputsAt(lib, 3);
  EXPECT_NEAR(out[Input], 6, 1e-12);
  EXPECT_NEAR(out[Y], 9, 1e-9);  // y' = 2t

  QuentaLibrary other("quenta_Specials");
  StartSpecials(other, RK4, 0.1, 0, 3, 1, {.params = {{3, -5.0}}});  // k before the first index
  EXPECT_EQ(other.Value(Steps), 1.0);
  EXPECT_EQ(other.Value(V), 1.0);
}

// BDF holds the special states during the solver's evaluations and advances them with each accepted
// step: with the same largest step it follows the fixed-step run.
TEST(SpecialStates, BdfFollowsTheRulesLikeTheFixedStepRun)
{
  QuentaLibrary bdf("quenta_Specials"), rk4("quenta_Specials");
  StartSpecials(bdf, BDF, 0.01, 0, 8, 0.5);
  StartSpecials(rk4, RK4, 0.01, 0, 8, 0.5);
  for (double t = 0.5; t <= 8; t += 0.5) {
    const std::vector<double> expected = OutputsAt(rk4, t), out = OutputsAt(bdf, t);
    for (int var : {X, Y, Input, Steps, Hyst, Delayed, Switched, Avg, Low, High})
      EXPECT_NEAR(out[var], expected[var], 1e-4) << "variable " << var << " at " << t;
    EXPECT_NEAR(out[Frozen], expected[Frozen], 0.011) << t;  // frozen at the first step past 5
  }
}

// Rejected trials record their last evaluation in the delay; the delayed value must not suffer.
TEST(SpecialStates, DelaysStayAccurateWithVariableSteps)
{
  for (int driver : {RKqc, RKqs, BDF}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Specials");
    StartSpecials(lib, driver, 0.5, 0, 20, 0.5);
    for (double t = 1.5; t <= 20; t += 1.5)
      EXPECT_NEAR(OutputsAt(lib, t)[Delayed], std::sin(t - 1), 1e-4) << t;
  }
}

// At the start time the average takes the start value without dividing by a zero time span.
TEST(SpecialStates, AStartAtAnotherTimeStartsTheAverageThere)
{
  QuentaLibrary lib("quenta_Specials");
  StartSpecials(lib, RK4, 0.01, 2, 4, 1, {.states = {{1, std::sin(2.0)}}});
  EXPECT_EQ(lib.Value(Avg), std::sin(2.0));
  const std::vector<double> out = OutputsAt(lib, 4);
  EXPECT_NEAR(out[X], std::sin(4.0), 1e-8);
  EXPECT_NEAR(out[Avg], (std::cos(2.0) - std::cos(4.0)) / 2, 0.01);
}

TEST(SpecialStates, ErrorsOfTabularsAndDelaysNameTheirComponent)
{
  struct Case {
    const char* what;
    int fill;  // 0: no tabular filled, 1: only the first, 2: both; 3: the first with a single point
    double step;
    QuentaLibrary::Inputs inputs;
    const char* message;
    int32_t group, varNumber;
  };
  const Case cases[] = {
      {"no tabular filled", 0, 0.1, {}, "Tabular data not filled", 5, Input},
      {"the step tabular not filled", 1, 0.1, {}, "Tabular data not filled", 5, Steps},
      {"one point for a linear tabular", 3, 0.1, {}, "Not enough data for tabular (linear)", 5, Input},
      {"a delay of 0", 2, 0.1, {.params = {{1, 0.0}}}, "Delay must be positive", 4, Delayed},
      {"a negative offset", 2, 0.1, {.params = {{2, -1.0}}}, "Offset must be positive", 4, Hyst},
      {"a step larger than the delay", 2, 0.1, {.params = {{1, 0.05}}}, "Step size (max) too large for Delay", 2,
       Delayed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuentaLibrary lib("quenta_Specials");
    ASSERT_EQ(lib.RunnerSetup(RK4, 0, c.step, c.step, c.step, 1e-3, 1e-10), QuentaOk);
    const std::vector<double> two{0, 1}, three{0, 1, 2};
    if (c.fill >= 1) {
      ASSERT_EQ(lib.RunnerFillTabular(1, c.fill == 3 ? 1 : 2, two.data(), 2, two.data(), 2), QuentaOk);
    }
    if (c.fill == 2) {
      ASSERT_EQ(lib.RunnerFillTabular(2, 3, three.data(), 3, three.data(), 3), QuentaOk);
    }
    ASSERT_EQ(lib.SetInitialState(c.inputs), QuentaFailed);
    EXPECT_STREQ(lib.RunnerGetErrorMessage(), c.message);
    EXPECT_EQ(lib.RunnerGetErrorGroup(), c.group);
    EXPECT_EQ(lib.RunnerGetErrorVarNumber(), c.varNumber);
  }
}

TEST(SpecialStates, FillTabularChecksItsIndexAndSizes)
{
  const std::vector<double> points{0, 1, 2};
  struct Case {
    int tab, numEntries, indexLength, valueLength;
    const char* message;
  };
  const Case cases[] = {
      {0, 3, 3, 3, "Invalid index for tabular"},  {3, 3, 3, 3, "Invalid index for tabular"},
      {1, 4, 3, 3, "Wrong size for tabular input"}, {1, 3, 3, 2, "Wrong size for tabular input"},
      {1, -1, 3, 3, "Wrong size for tabular input"}, {2, 2, 3, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    QuentaLibrary lib("quenta_Specials");
    ASSERT_EQ(lib.RunnerSetup(RK4, 0, 0.1, 0.1, 0.1, 1e-3, 1e-10), QuentaOk);
    const int32_t result =
        lib.RunnerFillTabular(c.tab, c.numEntries, points.data(), c.indexLength, points.data(), c.valueLength);
    EXPECT_EQ(result, *c.message ? QuentaFailed : QuentaOk);
    if (*c.message) {
      EXPECT_STREQ(lib.RunnerGetErrorMessage(), c.message);
    }
  }
}

}  // namespace
