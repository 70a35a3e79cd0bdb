// Delay histories under an adaptive driver. DelayHistoryWithRejections drives a delay history
// directly as RKqs records it, with a rejected trial (recorded, then replaced) before every third
// accepted step: the time per step and the pairs kept must not grow with the run. SpecialsRKqs
// runs the special-states test model (a delay among its special states) with RKqs to growing end
// times: the time per unit of model time must stay the same.
#include "host/CallDLL.h"
#include "runtime/DLLconst.h"
#include "RunTimeTypes.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kRKqs = quenta::driverRKqs, kManualInitialStep = 3, kSynchronize = quenta::outputSynchronize;

class PrintingReporter : public TModelErrorReporter {
 public:
  void ReportError(const QString& message, int32_t group, int32_t varNumber) override {
    std::fprintf(stderr, "model error (group %d, variable %d): %s\n", group, varNumber, qPrintable(message));
  }
};

// Runs the special-states model with RKqs from 0 to endTime, an output moment every 0.5 (as the
// special-states tests run it); false when the library failed.
bool RunSpecials(TModelWrapper& wrapper, double endTime) {
  wrapper.Setup(kRKqs, kManualInitialStep, 0.01, 1e-6, 0.01, 1e-8, 1e-10);
  wrapper.SetTimeControl(0, endTime, kSynchronize, 0.5, 1);
  wrapper.FillTabular(1, 2, {0, 100}, {0, 200});
  wrapper.FillTabular(2, 3, {0, 1, 2}, {1, 2, 3});
  std::vector<double> params(wrapper.InfoNumPar() + 1), states(wrapper.InfoNumStVar() + 1);
  std::vector<uint8_t> paramMask(params.size()), stateMask(states.size());
  wrapper.SetInitialState(params, paramMask, states, stateMask);
  double time = 0;
  int32_t status = quenta::StatusOutputMoment;
  while (status == quenta::StatusOutputMoment && wrapper.Initialised()) wrapper.DoOutputInterval(time, status);
  return wrapper.Initialised() && status == quenta::StatusEndTime;
}

void SpecialsRKqs(benchmark::State& state) {
  PrintingReporter reporter;
  TModelWrapper wrapper(QStringLiteral(BENCH_SPECIALS_LIBRARY), false, &reporter);
  if (!wrapper.Connected()) {
    state.SkipWithError(qPrintable(wrapper.LoadMessage()));
    return;
  }
  const double endTime = double(state.range(0));
  for (auto _ : state)
    if (!RunSpecials(wrapper, endTime)) {
      state.SkipWithError("the run failed");
      return;
    }
  // Seconds of CPU per 100 units of model time: the same for every end time when the work is linear.
  state.counters["per_100_time"] =
      benchmark::Counter(endTime / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A delay of 1.5 recorded every 0.01, with a rejected trial (a larger step, recorded and then
// replaced) before every third accepted step.
void DelayHistoryWithRejections(benchmark::State& state) {
  const int steps = int(state.range(0));
  const double h = 0.01, delay = 1.5;
  int32_t most = 0;
  for (auto _ : state) {
    quenta::TDelaySupport history;
    history.Init(0, 0, delay, 4 * h);
    double t = 0, sum = 0;
    for (int i = 1; i <= steps; ++i) {
      if (i % 3 == 0) history.AddEntry(t + 4 * h, 999);
      t = i * h;
      history.AddEntry(t, std::sin(t));
      sum += history.Lookup(t);
      most = std::max(most, history.NumberOfEntries());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["most_pairs"] = most;
  state.counters["per_step"] = benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(SpecialsRKqs)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(DelayHistoryWithRejections)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
