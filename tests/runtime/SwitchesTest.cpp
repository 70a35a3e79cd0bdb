// Steps that end at switches: the error-controlled methods against the closed forms of the
// Switches test model (a rate that changes at a known time, a short pulse in time, switches and a
// pulse on a state, a heater switched on its own temperature), and the fixed-step methods
// stepping over them as before.
#include "QuentaLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using quenta::StatusEndTime;
using quenta::StatusOutputMoment;

// Variable numbers of the Switches model's outputs.
constexpr int Decay = 1, Pulse = 2, Temperature = 3, X = 4, Q = 5, R = 6;
// Code index of its set point parameter.
constexpr int SetPoint = 6;
constexpr int ManualInitialStep = 3;

double DecayAt(double t) { return t < 2.5 ? std::exp(-t) : std::exp(-2.5 - 3 * (t - 2.5)); }
double PulseAt(double t) { return std::clamp(t - 5, 0.0, 0.08); }
double HeaterAt(double t) { return 45 - 30 * std::exp(-0.1 * t); }  // below the set point 100
double QAt(double t) { return std::max(t - 3, 0.0); }
double RAt(double t) { return std::clamp(t - 7, 0.0, 0.05); }

// accuracy: the error of the whole run in units of the bounds. BDF's grows beyond what each step
// keeps, as SciPy's BDF does on the same decay (28 times the bound at t = 5, restarted at 2.5).
struct Method {
  const char* name;
  int driver;
  double accuracy;
};
constexpr Method ErrorControlled[] = {{"RKqs", RKqs, 10}, {"RKqc", RKqc, 10}, {"BDF", BDF, 100}};

// Every output moment of a run to 10 against the closed forms; the largest step is the whole
// run, so only the switches can make a step end near them.
TEST(Switches, ErrorControlledMethodsEndTheirStepsAtEverySwitch)
{
  const double relErr = 1e-7, absErr = 1e-12;
  for (const Method& m : ErrorControlled) {
    for (const double outStep : {0.5, 10.0}) {
      SCOPED_TRACE(std::string(m.name) + " output every " + std::to_string(outStep));
      QuentaLibrary lib("quenta_Switches");
      ASSERT_EQ(lib.RunnerSetup(m.driver, ManualInitialStep, 0.1, 1e-6, 10, relErr, absErr), QuentaOk);
      ASSERT_EQ(lib.RunnerSetTimeControl(0, 10, Synchronize, outStep, 1), QuentaOk);
      ASSERT_EQ(lib.SetInitialState(), QuentaOk);
      int32_t status = StatusOutputMoment;
      int rows = 0;
      while (status == StatusOutputMoment && rows < 100) {
        double t = 0;
        status = lib.Interval(&t);
        ++rows;
        SCOPED_TRACE(t);
        EXPECT_NEAR(lib.Value(Decay), DecayAt(t), m.accuracy * (relErr * DecayAt(t) + absErr));
        EXPECT_NEAR(lib.Value(Pulse), PulseAt(t), 1e-9);
        EXPECT_NEAR(lib.Value(Temperature), HeaterAt(t), m.accuracy * (relErr * HeaterAt(t) + absErr));
        EXPECT_NEAR(lib.Value(X), t, 1e-9);
        EXPECT_NEAR(lib.Value(Q), QAt(t), 1e-7);
        EXPECT_NEAR(lib.Value(R), RAt(t), 1e-7);
      }
      EXPECT_EQ(status, StatusEndTime);
      EXPECT_EQ(rows, int(std::lround(10 / outStep))) << "rows follow the output control only";
    }
  }
}

// heat = 4 while T < 20, else 0: at 20 the heater switches itself back at once, which no step
// can follow. The run ends there, saying so, with every stored row in the band.
TEST(Switches, AHeaterSwitchedOnItsOwnStateEndsTheRunWhereItSlides)
{
  const double reaches = 10 * std::log(1.2);  // T = 45 - 30 exp(-t/10) = 20
  for (const Method& m : ErrorControlled) {
    SCOPED_TRACE(m.name);
    QuentaLibrary lib("quenta_Switches");
    ASSERT_EQ(lib.RunnerSetup(m.driver, ManualInitialStep, 0.1, 1e-4, 1, 1e-6, 1e-10), QuentaOk);
    ASSERT_EQ(lib.RunnerSetTimeControl(0, 24, Synchronize, 0.25, 1), QuentaOk);
    ASSERT_EQ(lib.SetInitialState({.params = {{SetPoint, 20}}}), QuentaOk);
    double t = 0;
    int32_t status = StatusOutputMoment;
    int rows = 0;
    while (rows < 200 && lib.RunnerDoOutputInterval(&t, &status) == QuentaOk && status == StatusOutputMoment) {
      ++rows;
      EXPECT_LE(lib.Value(Temperature), 20 + 1e-6) << t;
      EXPECT_NEAR(lib.Value(Temperature), HeaterAt(t), 1e-5 * HeaterAt(t)) << t;
    }
    EXPECT_EQ(rows, 7) << "the rows before the set point is reached";
    const std::string message = lib.RunnerGetErrorMessage();
    const std::string expected = "the condition T < setpoint switches faster than the minimum step from t = ";
    ASSERT_EQ(message.substr(0, expected.size()), expected);
    EXPECT_NEAR(std::stod(message.substr(expected.size())), reaches, 1e-3);
  }
}

// Euler and RK4fixed take the steps the modeller chose and step over switches as always: the
// pulse within one step of 0.2 adds 0.2 (Euler sees it at 5.0) or a weighted part of it.
TEST(Switches, FixedStepMethodsStepOverSwitchesAsTheModellerChose)
{
  for (int driver : {Euler, RK4}) {
    SCOPED_TRACE(driver);
    QuentaLibrary lib("quenta_Switches");
    ASSERT_EQ(lib.RunnerSetup(driver, 1, 0.2, 0.2, 0.2, 1e-3, 1e-10), QuentaOk);
    ASSERT_EQ(lib.RunnerSetTimeControl(0, 6, Synchronize, 6, 1), QuentaOk);
    ASSERT_EQ(lib.SetInitialState(), QuentaOk);
    EXPECT_EQ(lib.Interval(), StatusEndTime);
    EXPECT_GT(std::fabs(lib.Value(Pulse) - 0.08), 1e-3) << lib.Value(Pulse);
  }
}

// A step that the bounds do not allow at the minimum step ends a BDF run with the solver's reason:
// going on with looser bounds gave values no bound held, with a stored row per forced step.
TEST(Switches, BdfEndsARunItCannotStepWithinTheBounds)
{
  QuentaLibrary lib("quenta_Logistic");
  ASSERT_EQ(lib.RunnerSetup(BDF, 1, 1, 0.5, 1, 1e-14, 1e-20), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 2, ByStepsCount, 1, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  double t = 0;
  int32_t status = -1;
  EXPECT_EQ(lib.RunnerDoOutputInterval(&t, &status), QuentaFailed);
  EXPECT_EQ(std::string(lib.RunnerGetErrorMessage()).substr(0, 12), "BDF method: ");
}

}  // namespace
