// How long code generation and the compilation of a generated model take: the generator alone on
// chains of 1,000 and 10,000 equations, and the whole compiler driver with g++ and the shipped
// template (CPU time of the compiler) on a chain of 10 states (19 components: the edit-compile-run
// loop) and of 5,000 states, at the default flags and quick.
#include "codegen/CompilerControl.h"
#include "codegen/ModelMaker.h"
#include "codegen/ModelToJava.h"
#include "model/Model.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>

namespace {

// A chain of n states: each relaxes towards its predecessor with a rate from an auxiliary.
std::unique_ptr<TModel> Chain(int n) {
  auto model = std::make_unique<TModel>();
  model->MName = "Chain";
  auto k = std::make_unique<TParameter>();
  k->Name = "k";
  k->DefaultValue = "0.5";
  model->AddComponent(std::move(k));
  for (int i = 1; i <= n; ++i) {
    const QString x = "x" + QString::number(i), a = "a" + QString::number(i);
    auto state = std::make_unique<TStateVariable>();
    state->Name = x;
    state->InitDefault = i == 1 ? "1" : "0";
    state->FormulaList.SetFormula(1, i == 1 ? "-k*x1" : a + " - k*" + x);
    model->AddComponent(std::move(state));
    if (i > 1) {
      auto aux = std::make_unique<TAuxVariable>();
      aux->Name = a;
      aux->FormulaList.SetFormula(1, "k*x" + QString::number(i - 1) + "*(1 + 0.1*sin(time))");
      model->AddComponent(std::move(aux));
    }
  }
  return model;
}

void BM_Generate(benchmark::State& state) {
  auto model = Chain(int(state.range(0)));
  const QStringList templateLines = {"// %InitParams Parts",      "// %InitStates Parts",
                                     "// %CalculateAuxVars Parts", "// %CalculateDerivs Parts",
                                     "// %CalculateDerivs Calls",  "// %MinValue"};
  for (auto _ : state) {
    TModelToJava java;
    TModelMaker maker(*model, java, {1, 100, true});
    QString error;
    benchmark::DoNotOptimize(maker.GenerateLines(templateLines, error));
    if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Generate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// CPU seconds of the finished child processes (the compiler) so far.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Compiles the model with the shipped template; the CPU time of the compiler, or -1 on failure.
double CompileCpuSeconds(const TModel& model, int blockSize, bool quick) {
  QTemporaryDir folder;
  TCompileSettings settings;
  settings.CompilerDirectory = "/usr/";
  settings.TemplateDirectory = ZELTO_TEMPLATE_DIR;
  settings.ModelDirectory = folder.path() + "/";
  settings.DLLFilename = "chain.so";
  settings.BlockSize = blockSize;
  settings.Quick = quick;
  TCompilerController controller(model, settings);
  QString error;
  const double before = ChildrenCpuSeconds();
  controller.Init(nullptr, error);
  if (error.isEmpty()) controller.DoCompile(error);
  if (!error.isEmpty() || !QFile::exists(folder.filePath("chain.so"))) return -1;
  return ChildrenCpuSeconds() - before;
}

// The time is the compiler's CPU time (the machine is shared: wall time says little). The
// run-time archive is built by a first compile outside the measurement, as it is once per
// template, compiler and flags; per_state is CPU seconds per state variable of the chain.
void BM_CompileChain(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool quick = state.range(2) != 0;
  auto model = Chain(n);
  if (CompileCpuSeconds(*Chain(2), 100, quick) < 0) state.SkipWithError("compilation failed");
  double cpu = 0;
  for (auto _ : state) {
    const double seconds = CompileCpuSeconds(*model, int(state.range(1)), quick);
    if (seconds < 0) state.SkipWithError("compilation failed");
    state.SetIterationTime(seconds);
    cpu += seconds;
  }
  state.counters["per_state"] = cpu / double(state.iterations()) / n;
}
// Block size 0 still makes one part: the C++ template keeps its parts outside the sections.
// A model of about 20 components is the edit-compile-run loop; 5,000 states a large model, at
// the default flags and quick.
BENCHMARK(BM_CompileChain)
    ->Args({10, 100, 0})
    ->Args({5000, 100, 0})
    ->Args({5000, 100, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
