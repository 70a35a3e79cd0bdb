// Failures inside model code: floating-point faults and model errors are reported with their
// message, the error group of the section and the variable number of the component that raised them.
#include "QuentaLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using quenta::StatusEndTime;

// Faults model: x 1, w 2, a 4, b 5, p 8, c 9, g 10, s 11, tfault 12, tlimit 13, q 14. Parameter rows
// by code index: p 1, c 2, g 3, s 4, tfault 5, tlimit 6.
constexpr int P = 1, C = 2, G = 3, S = 4, TFault = 5, TLimit = 6;

struct Failure {
  std::string message;
  int32_t group = 0;
  int32_t varNumber = 0;
  double time = NAN;  // when the failure came in an output interval
};

// Runs the Faults model with the given driver and parameters until the end or a failure.
Failure RunFaults(QuentaLibrary& lib, int driver, double step, double minStep, double maxStep,
                  const QuentaLibrary::Inputs& inputs, double endTime = 4)
{
  EXPECT_EQ(lib.RunnerSetup(driver, 3, step, minStep, maxStep, 1e-6, 1e-10), QuentaOk);
  EXPECT_EQ(lib.RunnerSetTimeControl(0, endTime, Synchronize, 1, 1), QuentaOk);
  Failure failure;
  auto take = [&] {
    failure.message = lib.RunnerGetErrorMessage();
    failure.group = lib.RunnerGetErrorGroup();
    failure.varNumber = lib.RunnerGetErrorVarNumber();
  };
  if (lib.SetInitialState(inputs) != QuentaOk) {
    take();
    return failure;
  }
  for (int i = 0; i < 1000; ++i) {
    double t = 0;
    int32_t status = 0;
    if (lib.RunnerDoOutputInterval(&t, &status) != QuentaOk) {
      take();
      return failure;
    }
    failure.time = t;
    if (status == StatusEndTime) break;
  }
  return failure;
}

TEST(Faults, EachFaultNamesItsSectionAndComponent)
{
  struct Case {
    const char* what;
    int driver;
    double step, minStep, maxStep;
    QuentaLibrary::Inputs inputs;
    const char* message;
    int32_t group, varNumber;
  };
  const Case cases[] = {
      {"division by zero in a rate", RK4, 0.1, 0.1, 0.1, {.params = {{P, 0.0}}}, "Floating point division by zero",
       100, 1},
      {"invalid operation in a pseudo constant", Euler, 0.1, 0.1, 0.1, {.params = {{C, -1.0}}},
       "Invalid floating point operation", 4, 14},
      {"overflow in a rate at a large step", RK4, 10, 10, 10, {.params = {{S, 1.0}}}, "Floating point overflow", 100,
       2},
      {"division by zero in an auxiliary at time 2", Euler, 0.5, 0.5, 0.5, {.params = {{TFault, 2.0}}},
       "Floating point division by zero", 2, 4},
      {"division by zero in an auxiliary in a look-ahead stage", RK4, 0.5, 0.5, 0.5, {.params = {{TFault, 1.75}}},
       "Floating point division by zero", 2, 4},
      {"a fixed constant changed", Euler, 0.1, 0.1, 0.1, {.params = {{G, 10.0}}}, "Cannot change fixed constant", 4, 10},
      {"a fixed constant given its own value", Euler, 0.1, 0.1, 0.1, {.params = {{G, 9.81}}}, "", 0, 0},
      {"the overflow at the minimum step of a variable-step driver", RKqs, 10, 10, 10, {.params = {{S, 1.0}}},
       "Floating point overflow", 100, 2},
      {"the overflow at the minimum step of step doubling", RKqc, 10, 10, 10, {.params = {{S, 1.0}}},
       "Floating point overflow", 100, 2},
      {"division by zero in a rate with BDF", BDF, 0.1, 1e-6, 0.1, {.params = {{P, 0.0}}},
       "Floating point division by zero", 100, 1},
      {"division by zero in an auxiliary at time 2 with BDF", BDF, 0.1, 1e-6, 0.5, {.params = {{TFault, 2.0}}},
       "Floating point division by zero", 2, 4},
      {"invalid operation in a pseudo constant with BDF", BDF, 0.1, 1e-6, 0.1, {.params = {{C, -1.0}}},
       "Invalid floating point operation", 4, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuentaLibrary lib("quenta_Faults");
    const Failure failure = RunFaults(lib, c.driver, c.step, c.minStep, c.maxStep, c.inputs);
    EXPECT_EQ(failure.message, c.message);
    EXPECT_EQ(failure.group, c.group);
    EXPECT_EQ(failure.varNumber, c.varNumber);
  }
}

// A trial that overflows is a rejection: the variable-step drivers halve the step and go on.
TEST(Faults, VariableStepsHalveAwayFromAnOverflow)
{
  for (int driver : {RKqc, RKqs}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Faults");
    const Failure failure = RunFaults(lib, driver, 10, 1e-6, 10, {.params = {{S, 1.0}}});
    EXPECT_EQ(failure.message, "");
    EXPECT_EQ(failure.time, 4.0);
    // w' = -w^9, w(0) = 1: w = (1 + 8t)^(-1/8).
    EXPECT_NEAR(lib.Value(2), std::pow(1 + 8 * 4.0, -1.0 / 8), 1e-5);
  }
}

// Every trial past the time limit fails; the step is halved down to the minimum step, where the
// fault reaches the caller, just before the limit.
TEST(Faults, AFaultThatStepsCannotAvoidReachesTheCallerAtTheMinimumStep)
{
  for (int driver : {RKqc, RKqs, BDF}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Faults");
    const Failure failure = RunFaults(lib, driver, 0.1, 1e-3, 0.5, {.params = {{TLimit, 2.5}}});
    EXPECT_EQ(failure.message, "Invalid floating point operation");
    EXPECT_EQ(failure.group, 2);
    EXPECT_EQ(failure.varNumber, 5);
    EXPECT_NEAR(failure.time, 2.0, 1e-9);  // the last output moment before the failing interval
  }
}

// The flags are tested at the end of an output interval; the interval then runs again from its start
// with every section checked. Here the fault comes at step 16 of an interval of 100 steps.
TEST(Faults, AFaultDeepInsideALongIntervalIsStillLocated)
{
  for (int driver : {Euler, RK4}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Faults");
    ASSERT_EQ(lib.RunnerSetup(driver, 0, 0.125, 0.125, 0.125, 1e-3, 1e-10), QuentaOk);
    ASSERT_EQ(lib.RunnerSetTimeControl(0, 100, 1, 1, 100), QuentaOk);
    ASSERT_EQ(lib.SetInitialState({.params = {{TFault, 2.0}}}), QuentaOk);
    double t = 0;
    int32_t status = 0;
    EXPECT_EQ(lib.RunnerDoOutputInterval(&t, &status), QuentaFailed);
    EXPECT_STREQ(lib.RunnerGetErrorMessage(), "Floating point division by zero");
    EXPECT_EQ(lib.RunnerGetErrorGroup(), 2);
    EXPECT_EQ(lib.RunnerGetErrorVarNumber(), 4);
  }
}

TEST(Faults, AFailureLeavesNoDriverAndTheNextRunWorks)
{
  QuentaLibrary lib("quenta_Faults");
  RunFaults(lib, RK4, 0.1, 0.1, 0.1, {.params = {{P, 0.0}}});
  double t = 0;
  int32_t status = 5;
  EXPECT_EQ(lib.RunnerDoOutputInterval(&t, &status), QuentaFailed);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lib.RunnerDoOutputInterval(&t, &status), QuentaFailed);
  const Failure again = RunFaults(lib, RK4, 0.1, 0.1, 0.1, {});
  EXPECT_EQ(again.message, "");
  EXPECT_NEAR(again.time, 4.0, 1e-9);
  EXPECT_NEAR(lib.Value(1), std::exp(4.0), 1e-3);
}

// A failure before any model code runs reports the error position of the last model code.
TEST(Faults, ASizeFailureReportsThePositionLeftByEarlierModelCode)
{
  QuentaLibrary lib("quenta_Faults");
  RunFaults(lib, Euler, 0.5, 0.5, 0.5, {}, 1);  // the last code was the rate of w: group 100, number 2
  ASSERT_EQ(lib.RunnerSetup(Euler, 0, 0.5, 0.5, 0.5, 1e-3, 1e-10), QuentaOk);
  std::vector<double> row(6);
  std::vector<uint8_t> mask(7);
  ASSERT_EQ(lib.RunnerSetInitialState(row.data(), 6, mask.data(), 7, row.data(), 3, mask.data(), 3), QuentaFailed);
  EXPECT_STREQ(lib.RunnerGetErrorMessage(), "Wrong size for parameters input");
  EXPECT_EQ(lib.RunnerGetErrorGroup(), 100);
  EXPECT_EQ(lib.RunnerGetErrorVarNumber(), 2);
}

}  // namespace
