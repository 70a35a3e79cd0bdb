// How long code generation and the compilation of a generated model take for large models: the
// generator alone on chains of 1,000 and 10,000 equations, and the whole compiler driver with g++
// and the shipped template on a chain of 2,000 equations, split into parts of weight 100 and in
// one part (the block size is the knob that keeps the compile time linear in the model size).
#include "codegen/CompilerControl.h"
#include "codegen/ModelMaker.h"
#include "codegen/ModelToJava.h"
#include "model/Model.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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

void BM_CompileChain(benchmark::State& state) {
  auto model = Chain(int(state.range(0)));
  for (auto _ : state) {
    QTemporaryDir folder;
    TCompileSettings settings;
    settings.CompilerDirectory = "/usr/";
    settings.TemplateDirectory = ZELTO_TEMPLATE_DIR;
    settings.ModelDirectory = folder.path() + "/";
    settings.DLLFilename = "chain.so";
    settings.BlockSize = int(state.range(1));
    TCompilerController controller(*model, settings);
    QString error;
    controller.Init(nullptr, error);
    if (error.isEmpty()) controller.DoCompile(error);
    if (!error.isEmpty() || !QFile::exists(folder.filePath("chain.so"))) state.SkipWithError("compilation failed");
  }
}
// Block size 0 still makes one part: the C++ template keeps its parts outside the sections.
BENCHMARK(BM_CompileChain)->Args({2000, 100})->Args({2000, 0})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
