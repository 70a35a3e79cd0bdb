// The BDF method on two classic stiff problems (the Robertson and Van der Pol example models as
// hand-written model sources): accuracy against high-accuracy reference solutions, and the steps
// BDF needs against the error-controlled Runge-Kutta method for the same bound.
#include "QuentaLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using quenta::StatusEndTime;
using quenta::StatusOutputMoment;

constexpr int ManualInitialStep = 3, MaximumStep = 1;

struct Reference {
  double time;
  double values[3];
};

// Robertson's chemical kinetics, y1' = -0.04 y1 + 1e4 y2 y3, y3' = 3e7 y2^2, y1 + y2 + y3 = 1.
// Reference values from SciPy 1.10 solve_ivp, method Radau, rtol 1e-12, atol 1e-30, analytic
// Jacobian, from (1, 0, 0) at t = 0.
constexpr Reference RobertsonReference[] = {
    {40, {0.7158270687194009, 9.185534764556773e-06, 0.28416374574583697}},
    {4e5, {0.004938274520979786, 1.9849940879543587e-08, 0.9950617056290815}},
};

// Integrates to endTime, the only output moment; the value of each state variable there.
std::vector<double> EndValues(const char* model, int driver, double endTime, double minStep, double maxStep,
                              double relErr, double absErr)
{
  QuentaLibrary lib(model);
  EXPECT_EQ(lib.RunnerSetup(driver, ManualInitialStep, minStep, minStep, maxStep, relErr, absErr), QuentaOk);
  EXPECT_EQ(lib.RunnerSetTimeControl(0, endTime, Synchronize, endTime, 1), QuentaOk);
  EXPECT_EQ(lib.SetInitialState(), QuentaOk);
  double t = 0;
  EXPECT_EQ(lib.Interval(&t), StatusEndTime);
  EXPECT_DOUBLE_EQ(t, endTime);
  std::vector<double> values;
  for (int i = 1; i <= lib.RInfoNumStVar(); ++i) values.push_back(lib.Value(i));
  return values;
}

// The integration steps to endTime: one output interval per step.
long StepsTo(const char* model, int driver, double endTime, double maxStep, double relErr, double absErr)
{
  QuentaLibrary lib(model);
  EXPECT_EQ(lib.RunnerSetup(driver, MaximumStep, maxStep, 1e-12, maxStep, relErr, absErr), QuentaOk);
  EXPECT_EQ(lib.RunnerSetTimeControl(0, endTime, ByStepsCount, 1, 1), QuentaOk);
  EXPECT_EQ(lib.SetInitialState(), QuentaOk);
  for (long steps = 1;; ++steps) {
    double t = 0;
    int32_t status = 0;
    if (lib.RunnerDoOutputInterval(&t, &status) != QuentaOk) {
      ADD_FAILURE() << lib.RunnerGetErrorMessage();
      return 0;
    }
    if (status != StatusOutputMoment) return steps;
  }
}

TEST(StiffProblems, RobertsonMatchesTheReferenceToTheEnd)
{
  for (const Reference& r : RobertsonReference) {
    SCOPED_TRACE(r.time);
    // The smallest minimum step that does not vanish next to the end time.
    const double minStep = std::max(1e-12, r.time * 1e-15);
    const std::vector<double> y = EndValues("quenta_Robertson", BDF, r.time, minStep, r.time, 1e-10, 1e-20);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(y[i], r.values[i], 1e-6 * r.values[i]) << "y" << i + 1;
  }
}

// To t = 4e10 the minimum step cannot be below 4e-5 (it would vanish next to the end time), and
// the first steps of Robertson's problem must be far shorter to meet the bounds: the run refuses,
// saying why, where it used to go on with bounds a hundred times looser and more.
TEST(StiffProblems, RobertsonToFourTimesTenToTheTenRefusesBoundsItCannotMeet)
{
  QuentaLibrary lib("quenta_Robertson");
  ASSERT_EQ(lib.RunnerSetup(BDF, ManualInitialStep, 4e-5, 4e-5, 4e10, 1e-10, 1e-20), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 4e10, Synchronize, 4e10, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  double t = 0;
  int32_t status = 0;
  EXPECT_EQ(lib.RunnerDoOutputInterval(&t, &status), QuentaFailed);
  EXPECT_EQ(std::string(lib.RunnerGetErrorMessage()),
            "BDF method: the error bounds cannot be met with the minimum step: At t = 0 and h = 4e-05, the corrector convergence test failed repeatedly or with |h| = hmin.");
}

// Van der Pol's oscillator, x' = y, y' = mu (1 - x^2) y - x, mu = 1000, from (2, 0): one and two
// periods (about 1614 each) and a little more, on slow branches. Reference as for Robertson (atol 1e-14).
TEST(StiffProblems, VanDerPolMatchesTheReferenceOverTwoPeriods)
{
  const Reference references[] = {{1700, {1.9415028330906476, -0.0007010468284490918}},
                                  {3400, {1.8797976343071077, -0.0007419356119928885}}};
  for (const Reference& r : references) {
    SCOPED_TRACE(r.time);
    const std::vector<double> y = EndValues("quenta_VanDerPol", BDF, r.time, 1e-12, 100, 1e-10, 1e-12);
    EXPECT_NEAR(y[0], r.values[0], 1e-6 * std::fabs(r.values[0]));
    EXPECT_NEAR(y[1], r.values[1], 1e-5 * std::fabs(r.values[1]));
  }
}

// The reason for the method: for the same bound, the explicit error-controlled method shrinks its
// step to its stability limit.
TEST(StiffProblems, BdfNeedsFarFewerStepsThanRKqs)
{
  struct Case {
    const char* model;
    double endTime, maxStep;
  };
  const Case cases[] = {{"quenta_Robertson", 40, 40}, {"quenta_VanDerPol", 3400, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const long bdf = StepsTo(c.model, BDF, c.endTime, c.maxStep, 1e-6, 1e-10);
    const long rkqs = StepsTo(c.model, RKqs, c.endTime, c.maxStep, 1e-6, 1e-10);
    std::printf("%s to t = %g, bounds 1e-6 (rel) and 1e-10 (abs): BDF %ld steps, RKqs %ld steps\n", c.model,
                c.endTime, bdf, rkqs);
    EXPECT_LT(bdf * 50, rkqs);
  }
}

}  // namespace
