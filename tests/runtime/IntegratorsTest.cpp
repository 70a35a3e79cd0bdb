// Accuracy of the integrators: the measured order of convergence of the fixed-step methods, and
// global errors of the variable-step methods that shrink with their error bounds.
#include "QuentaLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Global error at the end of a run of a model with a known solution.
struct Problem {
  const char* model;
  double endTime;
  QuentaLibrary::Inputs inputs;
  std::vector<std::pair<int, double>> exact;  // variable number -> value at the end
};

// dy/dt = -y, y(0) = 1: the first state of the chain without inflow (y2 = t e^-t follows).
Problem Decay()
{
  const double t = 2;
  return {"quenta_Chain200", t, {.params = {{1, 0.0}}, .states = {{1, 1.0}}},
          {{1, std::exp(-t)}, {2, t * std::exp(-t)}}};
}

// x'' = -omega^2 x, x(0) = 1, v(0) = 0 over a few periods.
Problem Oscillator()
{
  const double t = 10, omega = 2;
  return {"quenta_Oscillator", t, {.params = {{1, omega}}},
          {{1, std::cos(omega * t)}, {2, -omega * std::sin(omega * t)}}};
}

double GlobalError(const Problem& problem, int driver, double step, double relErr = 1e-3, double absErr = 1e-10)
{
  QuentaLibrary lib(problem.model);
  EXPECT_EQ(lib.RunnerSetup(driver, 1, step, 1e-9, step, relErr, absErr), QuentaOk);
  EXPECT_EQ(lib.RunnerSetTimeControl(0, problem.endTime, Synchronize, problem.endTime, 1), QuentaOk);
  EXPECT_EQ(lib.SetInitialState(problem.inputs), QuentaOk);
  double t = 0;
  EXPECT_EQ(lib.Interval(&t), quenta::StatusEndTime);
  EXPECT_NEAR(t, problem.endTime, 1e-9);
  double error = 0;
  for (auto [v, exact] : problem.exact) error = std::max(error, std::fabs(lib.Value(v) - exact));
  return error;
}

// log2 of the error ratio when the step is halved, for steps h, h/2, h/4, h/8.
std::vector<double> MeasuredOrders(const Problem& problem, int driver, double h)
{
  std::vector<double> orders;
  double previous = GlobalError(problem, driver, h);
  for (int i = 0; i < 3; ++i) {
    h /= 2;
    const double error = GlobalError(problem, driver, h);
    orders.push_back(std::log2(previous / error));
    previous = error;
  }
  return orders;
}

TEST(Integrators, FixedStepMethodsConvergeWithTheirOrder)
{
  struct Case {
    const char* what;
    Problem problem;
    int driver;
    double h, order;
  };
  const Case cases[] = {
      {"RK4 on decay", Decay(), RK4, 0.1, 4},
      {"RK4 on the oscillator", Oscillator(), RK4, 0.04, 4},
      {"Euler on decay", Decay(), Euler, 0.01, 1},
      {"Euler on the oscillator", Oscillator(), Euler, 0.0005, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (double order : MeasuredOrders(c.problem, c.driver, c.h)) EXPECT_NEAR(order, c.order, 0.1);
  }
}

TEST(Integrators, VariableStepErrorsShrinkWithTheBounds)
{
  for (int driver : {RKqc, RKqs})
    for (const Problem& problem : {Decay(), Oscillator()}) {
      SCOPED_TRACE(testing::Message() << "driver " << driver << " on " << problem.model);
      double previous = INFINITY;
      for (double bound : {1e-3, 1e-5, 1e-7, 1e-9}) {
        const double error = GlobalError(problem, driver, 1, bound, bound);
        EXPECT_LT(error, previous / 10) << bound;      // a tighter bound pays off
        EXPECT_LT(error, 100 * bound) << bound;        // and the error stays near the bound
        previous = error;
      }
    }
}

// RK4 results equal the classical scheme computed here step by step, to rounding.
TEST(Integrators, RK4MatchesTheClassicalSchemeOnLorenz)
{
  QuentaLibrary lib("quenta_Lorenz");
  const double h = 0.001;
  ASSERT_EQ(lib.RunnerSetup(RK4, 0, h, h, h, 1e-3, 1e-10), QuentaOk);
  ASSERT_EQ(lib.RunnerSetTimeControl(0, 1, Synchronize, 1, 1), QuentaOk);
  ASSERT_EQ(lib.SetInitialState(), QuentaOk);
  ASSERT_EQ(lib.Interval(), quenta::StatusEndTime);

  auto f = [](const double* y, double* dy) {
    dy[0] = 10 * (y[1] - y[0]);
    dy[1] = y[0] * (28 - y[2]) - y[1];
    dy[2] = y[0] * y[1] - 2.6666666666666667 * y[2];
  };
  double y[3] = {1, 1, 1}, k1[3], k2[3], k3[3], k4[3], s[3];
  for (int step = 0; step < 1000; ++step) {
    f(y, k1);
    for (int i = 0; i < 3; ++i) s[i] = y[i] + h / 2 * k1[i];
    f(s, k2);
    for (int i = 0; i < 3; ++i) s[i] = y[i] + h / 2 * k2[i];
    f(s, k3);
    for (int i = 0; i < 3; ++i) s[i] = y[i] + h * k3[i];
    f(s, k4);
    for (int i = 0; i < 3; ++i) y[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(lib.Value(i + 1), y[i], 1e-9 * std::fabs(y[i])) << i;
}

}  // namespace
