// Integration speed of a compiled model library against hand-written C++ and Boost.Odeint, run
// side by side in one process on the same equations (Lorenz; a linear chain of 200 states).
// The library is driven through its exports by the program's model wrapper and integrates in
// its own vectors, one output interval for the whole run. All three are compiled with the flags
// of this benchmark variant (BENCH_FLAGS). After the timings a summary prints the per-step times,
// the ratios and how far the results differ.
#include "BenchEquations.h"

#include "host/CallDLL.h"
#include "runtime/DLLconst.h"

#include <benchmark/benchmark.h>
#include <boost/numeric/odeint.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace odeint = boost::numeric::odeint;
using bench::ChainSystem;
using bench::LorenzSystem;

namespace {

constexpr int32_t kRK4Fixed = quenta::driverRK4Fixed, kRKqc = quenta::driverRKqc, kRKqs = quenta::driverRKqs;
constexpr int32_t kStepsPlusSynchronize = 4, kStepsByTime = 2, kOutputBySteps = 1, kManualInitialStep = 3;

// Fixed-step runs: 10^6 steps of Lorenz, 10^5 of the chain (whose step costs ~15 times more).
constexpr double kLorenzStep = 1e-3;
constexpr int32_t kLorenzSteps = 1'000'000;
constexpr double kChainStep = 1e-2;
constexpr int32_t kChainSteps = 100'000;

// Adaptive runs, with the same error bounds for the library and Odeint.
constexpr double kRelErr = 1e-6, kAbsErr = 1e-9;
constexpr double kLorenzEnd = 10, kChainEnd = 50;

class PrintingReporter : public TModelErrorReporter {
 public:
  void ReportError(const QString& message, int32_t group, int32_t varNumber) override {
    std::fprintf(stderr, "model error (group %d, variable %d): %s\n", group, varNumber, qPrintable(message));
    failed = true;
  }
  bool failed = false;
};

// One compiled model library, loaded once for the whole benchmark.
class LibraryModel {
 public:
  explicit LibraryModel(const char* file) : wrapper(QString::fromUtf8(file), false, &reporter) {}
  bool Connected() const { return wrapper.Connected(); }

  // A run with the model's defaults, set up but not started.
  bool Start(int32_t driver, double iniStep, double minStep, double maxStep, double endTime, int32_t outputKind,
             double outStep, int32_t numSteps) {
    wrapper.Setup(driver, kManualInitialStep, iniStep, minStep, maxStep, kRelErr, kAbsErr);
    wrapper.SetTimeControl(0, endTime, outputKind, outStep, numSteps);
    std::vector<double> params(wrapper.InfoNumPar() + 1), states(wrapper.InfoNumStVar() + 1);
    std::vector<uint8_t> paramMask(params.size()), stateMask(states.size());
    wrapper.SetInitialState(params, paramMask, states, stateMask);
    return wrapper.Initialised();
  }

  // Runs to the end in one output interval; false when the library failed.
  bool RunToEnd() {
    double time = 0;
    int32_t status = 0;
    wrapper.DoOutputInterval(time, status);
    return wrapper.Initialised() && status == quenta::StatusEndTime;
  }

  bool RunFixed(double h, int32_t steps) {
    return Start(kRK4Fixed, h, h, h, h * steps, kOutputBySteps, h, steps) && RunToEnd();
  }
  bool RunAdaptive(int32_t driver, double endTime) {
    return Start(driver, 1e-2, 1e-12, 1, endTime, kStepsByTime, endTime, 1) && RunToEnd();
  }
  // A fixed-step run with an output moment after every step, each read with GetOutputs, as the
  // simulator reads a run: the cost of crossing the boundary once per step.
  bool RunFixedOutputEveryStep(double h, int32_t steps) {
    if (!Start(kRK4Fixed, h, h, h, h * steps, kOutputBySteps, h, 1)) return false;
    std::vector<double> outputs(wrapper.InfoNumOut() + 1);
    double time = 0;
    int32_t status = 0;
    while (status == quenta::StatusOutputMoment && wrapper.Initialised()) {
      wrapper.DoOutputInterval(time, status);
      wrapper.GetOutputs(outputs);
    }
    return status == quenta::StatusEndTime;
  }

  // The number of steps an adaptive run takes: one output interval per step.
  int CountAdaptiveSteps(int32_t driver, double endTime) {
    if (!Start(driver, 1e-2, 1e-12, 1, endTime, kStepsPlusSynchronize, endTime, 1)) return -1;
    int steps = 0;
    double time = 0;
    int32_t status = 0;
    while (status == quenta::StatusOutputMoment && wrapper.Initialised()) {
      wrapper.DoOutputInterval(time, status);
      ++steps;
    }
    return steps;
  }

  // The state variables of the last output moment.
  std::vector<double> States() {
    std::vector<double> outputs(wrapper.InfoNumOut() + 1);
    wrapper.GetOutputs(outputs);
    return {outputs.begin() + 1, outputs.begin() + 1 + wrapper.InfoNumStVar()};
  }

 private:
  PrintingReporter reporter;
  TModelWrapper wrapper;
};

LibraryModel& Lorenz() {
  static LibraryModel model(BENCH_LORENZ_LIBRARY);
  return model;
}
LibraryModel& Chain() {
  static LibraryModel model(BENCH_CHAIN_LIBRARY);
  return model;
}

template <class System>
typename System::State RunHandFixed(double h, int32_t steps) {
  System f;
  auto y = System::Initial();
  bench::HandRK4<System> rk4;
  double t = 0;
  for (int32_t i = 0; i < steps; ++i) rk4.Step(f, y, t, h);
  return y;
}

template <class System>
typename System::State RunOdeintFixed(double h, int32_t steps) {
  System f;
  auto y = System::Initial();
  odeint::runge_kutta4<typename System::State> rk4;
  double t = 0;
  for (int32_t i = 0; i < steps; ++i) {
    rk4.do_step(f, y, t, h);
    t += h;
  }
  return y;
}

// Cash-Karp under the library's error test |e| <= max(abs, rel |y|): Odeint's checker with the
// state weighted 1 and the slope not at all. Returns the number of steps.
template <class System>
size_t RunOdeintAdaptive(typename System::State& y, double endTime, double relErr, double absErr) {
  using State = typename System::State;
  using Stepper = odeint::runge_kutta_cash_karp54<State>;
  using Checker = odeint::default_error_checker<double, typename Stepper::algebra_type, typename Stepper::operations_type>;
  odeint::controlled_runge_kutta<Stepper> controlled(Checker(absErr, relErr, 1, 0));
  y = System::Initial();
  return odeint::integrate_adaptive(controlled, System{}, y, 0.0, endTime, 1e-2);
}

// Largest relative difference over the states, measured against max(|a|, |b|, floor).
template <class A, class B>
double MaxRelativeDifference(const A& a, const B& b, double floor = 1e-12) {
  double worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double scale = std::max({std::fabs(a[i]), std::fabs(b[i]), floor});
    worst = std::max(worst, std::fabs(a[i] - b[i]) / scale);
  }
  return worst;
}

void CountSteps(benchmark::State& state, double steps) { state.counters["steps"] = steps; }

// Fixed-step RK4.

void LorenzRK4_Library(benchmark::State& state) {
  for (auto _ : state)
    if (!Lorenz().RunFixed(kLorenzStep, kLorenzSteps)) state.SkipWithError("library run failed");
  CountSteps(state, kLorenzSteps);
}
void LorenzRK4_LibraryOutputEveryStep(benchmark::State& state) {
  for (auto _ : state)
    if (!Lorenz().RunFixedOutputEveryStep(kLorenzStep, kLorenzSteps / 10)) state.SkipWithError("library run failed");
  CountSteps(state, kLorenzSteps / 10);
}
void LorenzRK4_Hand(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RunHandFixed<LorenzSystem>(kLorenzStep, kLorenzSteps));
  CountSteps(state, kLorenzSteps);
}
void LorenzRK4_Odeint(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RunOdeintFixed<LorenzSystem>(kLorenzStep, kLorenzSteps));
  CountSteps(state, kLorenzSteps);
}
void ChainRK4_Library(benchmark::State& state) {
  for (auto _ : state)
    if (!Chain().RunFixed(kChainStep, kChainSteps)) state.SkipWithError("library run failed");
  CountSteps(state, kChainSteps);
}
void ChainRK4_Hand(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RunHandFixed<ChainSystem>(kChainStep, kChainSteps));
  CountSteps(state, kChainSteps);
}
void ChainRK4_Odeint(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RunOdeintFixed<ChainSystem>(kChainStep, kChainSteps));
  CountSteps(state, kChainSteps);
}

// Adaptive: whole runs over the same time span; each takes its own number of steps.

template <int32_t Driver>
void LorenzAdaptive_Library(benchmark::State& state) {
  for (auto _ : state)
    if (!Lorenz().RunAdaptive(Driver, kLorenzEnd)) state.SkipWithError("library run failed");
  CountSteps(state, Lorenz().CountAdaptiveSteps(Driver, kLorenzEnd));
}
void LorenzAdaptive_Odeint(benchmark::State& state) {
  LorenzSystem::State y;
  size_t steps = 0;
  for (auto _ : state) {
    steps = RunOdeintAdaptive<LorenzSystem>(y, kLorenzEnd, kRelErr, kAbsErr);
    benchmark::DoNotOptimize(y);
  }
  CountSteps(state, static_cast<double>(steps));
}
template <int32_t Driver>
void ChainAdaptive_Library(benchmark::State& state) {
  for (auto _ : state)
    if (!Chain().RunAdaptive(Driver, kChainEnd)) state.SkipWithError("library run failed");
  CountSteps(state, Chain().CountAdaptiveSteps(Driver, kChainEnd));
}
void ChainAdaptive_Odeint(benchmark::State& state) {
  ChainSystem::State y;
  size_t steps = 0;
  for (auto _ : state) {
    steps = RunOdeintAdaptive<ChainSystem>(y, kChainEnd, kRelErr, kAbsErr);
    benchmark::DoNotOptimize(y);
  }
  CountSteps(state, static_cast<double>(steps));
}

// Keeps each benchmark's CPU time per iteration (ns) and its step count for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double ns = 0;
    double steps = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      Result& r = results[run.run_name.function_name];
      r.ns = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      auto steps = run.counters.find("steps");
      r.steps = steps == run.counters.end() ? 0 : steps->second.value;
    }
  }
  std::map<std::string, Result> results;
};

void PrintFixedStepSummary(const SummaryReporter& summary, const char* model) {
  auto perStep = [&](const std::string& code) {
    auto it = summary.results.find(std::string(model) + "RK4_" + code);
    return it == summary.results.end() || it->second.steps == 0 ? NAN : it->second.ns / it->second.steps;
  };
  const double library = perStep("Library"), hand = perStep("Hand"), odeint = perStep("Odeint");
  std::printf("%-7s RK4 fixed  ns/step: library %8.1f  hand %8.1f  odeint %8.1f   library/hand %.2f  library/odeint %.2f\n",
              model, library, hand, odeint, library / hand, library / odeint);
  const double everyStep = perStep("LibraryOutputEveryStep");
  if (!std::isnan(everyStep))
    std::printf("%-7s RK4 fixed  ns/step with an output interval and GetOutputs after every step: %.1f\n", model,
                everyStep);
}

void PrintAdaptiveSummary(const SummaryReporter& summary, const char* model) {
  auto find = [&](const std::string& name) {
    auto it = summary.results.find(std::string(model) + "Adaptive_" + name);
    return it == summary.results.end() ? SummaryReporter::Result{NAN, 0} : it->second;
  };
  const auto qs = find("Library<kRKqs>"), qc = find("Library<kRKqc>"), odeint = find("Odeint");
  // The methods take slightly different numbers of steps for the same bounds: the ratios compare
  // the time per step, and RKqc also the time per evaluation of the model: its step takes two half
  // steps and a full one (12 evaluations) and one more after the extrapolation, Cash-Karp's 6.
  const auto perStep = [](const SummaryReporter::Result& r) { return r.ns / r.steps; };
  std::printf("%-7s adaptive   run us (steps): RKqs %8.1f (%5.0f)  RKqc %8.1f (%5.0f)  odeint cash_karp54 %8.1f (%5.0f)"
              "   per step RKqs/odeint %.2f  RKqc/odeint %.2f, per evaluation %.2f\n",
              model, qs.ns / 1e3, qs.steps, qc.ns / 1e3, qc.steps, odeint.ns / 1e3, odeint.steps,
              perStep(qs) / perStep(odeint), perStep(qc) / perStep(odeint), perStep(qc) / 13 / (perStep(odeint) / 6));
}

// Agreement of the results, computed once outside the timings.
void PrintAgreement() {
  // Fixed step: equal to Odeint up to rounding. Lorenz is chaotic, so rounding differences grow
  // over a long run; its agreement is shown over 2,000 steps.
  if (Lorenz().RunFixed(kLorenzStep, 2000))
    std::printf("Lorenz  RK4 fixed, 2,000 steps: max relative difference library vs odeint %.2e\n",
                MaxRelativeDifference(Lorenz().States(), RunOdeintFixed<LorenzSystem>(kLorenzStep, 2000)));
  if (Chain().RunFixed(kChainStep, kChainSteps))
    std::printf("Chain   RK4 fixed, %d steps: max relative difference library vs odeint %.2e, vs hand %.2e\n",
                kChainSteps, MaxRelativeDifference(Chain().States(), RunOdeintFixed<ChainSystem>(kChainStep, kChainSteps)),
                MaxRelativeDifference(Chain().States(), RunHandFixed<ChainSystem>(kChainStep, kChainSteps)));
  // Adaptive: error against a tight reference.
  LorenzSystem::State lorenzRef, lorenzOdeint;
  RunOdeintAdaptive<LorenzSystem>(lorenzRef, kLorenzEnd, 1e-13, 1e-15);
  RunOdeintAdaptive<LorenzSystem>(lorenzOdeint, kLorenzEnd, kRelErr, kAbsErr);
  ChainSystem::State chainRef, chainOdeint;
  RunOdeintAdaptive<ChainSystem>(chainRef, kChainEnd, 1e-13, 1e-15);
  RunOdeintAdaptive<ChainSystem>(chainOdeint, kChainEnd, kRelErr, kAbsErr);
  for (int32_t driver : {kRKqs, kRKqc}) {
    const char* name = driver == kRKqs ? "RKqs" : "RKqc";
    if (Lorenz().RunAdaptive(driver, kLorenzEnd))
      std::printf("Lorenz  %s to t = %g: max relative error %.2e (odeint %.2e)\n", name, kLorenzEnd,
                  MaxRelativeDifference(Lorenz().States(), lorenzRef, 1e-6),
                  MaxRelativeDifference(lorenzOdeint, lorenzRef, 1e-6));
    if (Chain().RunAdaptive(driver, kChainEnd))
      std::printf("Chain   %s to t = %g: max relative error %.2e (odeint %.2e)\n", name, kChainEnd,
                  MaxRelativeDifference(Chain().States(), chainRef, 1e-6),
                  MaxRelativeDifference(chainOdeint, chainRef, 1e-6));
  }
}

}  // namespace

BENCHMARK(LorenzRK4_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(LorenzRK4_LibraryOutputEveryStep)->Unit(benchmark::kMillisecond);
BENCHMARK(LorenzRK4_Hand)->Unit(benchmark::kMillisecond);
BENCHMARK(LorenzRK4_Odeint)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainRK4_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainRK4_Hand)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainRK4_Odeint)->Unit(benchmark::kMillisecond);
BENCHMARK(LorenzAdaptive_Library<kRKqs>)->Unit(benchmark::kMicrosecond);
BENCHMARK(LorenzAdaptive_Library<kRKqc>)->Unit(benchmark::kMicrosecond);
BENCHMARK(LorenzAdaptive_Odeint)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChainAdaptive_Library<kRKqs>)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChainAdaptive_Library<kRKqc>)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChainAdaptive_Odeint)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Lorenz().Connected() || !Chain().Connected()) {
    std::fprintf(stderr, "the benchmark model libraries could not be loaded\n");
    return 1;
  }
  SummaryReporter summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  std::printf("\nSummary (flags: %s)\n", BENCH_FLAGS);
  PrintFixedStepSummary(summary, "Lorenz");
  PrintFixedStepSummary(summary, "Chain");
  PrintAdaptiveSummary(summary, "Lorenz");
  PrintAdaptiveSummary(summary, "Chain");
  PrintAgreement();
  benchmark::Shutdown();
  return 0;
}
