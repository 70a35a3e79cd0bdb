// The equations of the benchmark models (the Lorenz system and a linear chain of 200 states, as
// in the run-time library's test models), written by hand for a plain C++ integrator and for
// Boost.Odeint, so that the three can be timed on the same problem.
#pragma once

#include <array>
#include <cstddef>

namespace bench {

struct LorenzSystem {
  static constexpr std::size_t N = 3;
  using State = std::array<double, N>;
  double sigma = 10, rho = 28, beta = 2.6666666666666667;
  static State Initial() { return {1, 1, 1}; }
  void operator()(const State& y, State& d, double /*t*/) const {
    d[0] = sigma * (y[1] - y[0]);
    d[1] = y[0] * (rho - y[2]) - y[1];
    d[2] = y[0] * y[1] - beta * y[2];
  }
};

// dy1/dt = inflow - y1; dyi/dt = y(i-1) - yi.
struct ChainSystem {
  static constexpr std::size_t N = 200;
  using State = std::array<double, N>;
  double inflow = 1;
  static State Initial() { return State{}; }
  void operator()(const State& y, State& d, double /*t*/) const {
    d[0] = inflow - y[0];
    for (std::size_t i = 1; i < N; ++i) d[i] = y[i - 1] - y[i];
  }
};

// Classical fourth-order Runge-Kutta written plainly, combining the stages in the same order as
// the run-time library: y + h * (((2 k2 + k1) + 2 k3 + k4) / 6).
template <class System>
class HandRK4 {
 public:
  using State = typename System::State;
  void Step(const System& f, State& y, double& t, double h) {
    f(y, k1, t);
    for (std::size_t i = 0; i < System::N; ++i) ys[i] = y[i] + h / 2 * k1[i];
    f(ys, k2, t + h / 2);
    for (std::size_t i = 0; i < System::N; ++i) ys[i] = y[i] + h / 2 * k2[i];
    f(ys, k3, t + h / 2);
    for (std::size_t i = 0; i < System::N; ++i) ys[i] = y[i] + h * k3[i];
    f(ys, k4, t + h);
    for (std::size_t i = 0; i < System::N; ++i) y[i] = y[i] + h * (((2 * k2[i] + k1[i]) + 2 * k3[i] + k4[i]) / 6);
    t += h;
  }

 private:
  State k1, k2, k3, k4, ys;
};

}  // namespace bench
