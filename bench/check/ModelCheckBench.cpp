// How long the model check takes on a large model: 10,000 components of every kind with formulas
// of the usual shape (rates from parameters and auxiliaries, conditionals, bounds, tabulars,
// special states and functions).
#include "check/ModelCheck.h"
#include "model/Model.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

template <class T>
T* Add(TModel& model, const QString& name) {
  auto component = std::make_unique<T>();
  component->Name = name;
  T* raw = component.get();
  model.AddComponent(std::move(component));
  return raw;
}

// n groups of ten components: 2 parameters, a pseudo constant, 2 states, 3 auxiliaries, a tabular
// and a special state; one auxiliary function for all.
std::unique_ptr<TModel> BigModel(int groups) {
  auto model = std::make_unique<TModel>();
  model->MName = "Big";
  model->MTimeUnit = "d";
  auto* f = Add<TAuxFunction>(*model, "hill");
  f->setArguments("x, k");
  f->NrArguments = 2;
  f->FormulaList.SetFormula(1, "x^2 / (k^2 + x^2)");
  for (int g = 0; g < groups; ++g) {
    const QString n = QString::number(g);
    auto* r = Add<TParameter>(*model, "r" + n);
    r->DefaultValue = "0.5";
    r->ConParKind = cpAdjustable;
    r->Minimum = "0";
    r->Maximum = "10";
    r->MinAccepted = "0.1";
    r->MaxAccepted = "5";
    Add<TParameter>(*model, "K" + n)->DefaultValue = "100";
    Add<TPseudoConstant>(*model, "half" + n)->FormulaList.SetFormula(1, "K" + n + " / 2 + starttime");
    auto* x = Add<TStateVariable>(*model, "x" + n);
    x->InitDefault = "1";
    x->Minimum = "0";
    x->FormulaList.SetFormula(1, "growth" + n + " - loss" + n);
    auto* y = Add<TStateVariable>(*model, "y" + n);
    y->InitDefault = "half" + n;
    y->FormulaList.SetFormula(1, "0.1 * (x" + n + " - y" + n + ") + tab" + n);
    Add<TAuxVariable>(*model, "growth" + n)->FormulaList.SetFormula(1, "r" + n + " * x" + n + " * (1 - x" + n + " / K" + n + ")");
    auto* loss = Add<TAuxVariable>(*model, "loss" + n);
    loss->FormulaList.setConditional(true);
    loss->FormulaList.SetCondition(1, "time > 10 & x" + n + " >= half" + n);
    loss->FormulaList.SetFormula(1, "0.2 * hill(x" + n + ", K" + n + ")");
    loss->FormulaList.SetCondition(2, "<default>");
    loss->FormulaList.SetFormula(2, "0.01 * exp(-time / 50) * sqrt(abs(y" + n + "))");
    Add<TAuxVariable>(*model, "total" + n)->FormulaList.SetFormula(1, "x" + n + " + y" + n + " + peak" + n);
    Add<TTabular>(*model, "tab" + n)->IndexVar = "time";
    auto* peak = Add<TSpecialState>(*model, "peak" + n);
    peak->SpStKind = spMaximum;
    peak->DependsOn = "x" + n;
  }
  return model;
}

void CheckTenThousandComponents(benchmark::State& state) {
  const auto model = BigModel(1000);
  int rows = 0;
  for (auto _ : state) {
    TModelCheck check;
    rows = check.Run(*model);
  }
  state.counters["rows"] = rows;
  state.counters["components"] = 10001;
}
BENCHMARK(CheckTenThousandComponents)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
