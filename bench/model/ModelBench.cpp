// A generated model of 10,000 components through the model file, the symbol table and the sort:
// the work behind opening and checking a large model.
#include "model/Model.h"
#include "model/ModelIndex.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Split as 1,000 parameters, 1,000 pseudo constants, 3,000 states, 3,000 auxiliaries, 1,000
// tabulars and 1,000 special states.
constexpr int kComponents = 10000;

// States, auxiliaries, parameters, pseudo constants, tabulars and special states whose formulas
// refer to each other in long chains, so the sort has real depth.
void BuildModel(TModel& model) {
  const int perKind = kComponents / 10;
  for (int i = 0; i < perKind; ++i) {
    auto p = std::make_unique<TParameter>();
    p->Name = QStringLiteral("p%1").arg(i);
    p->DefaultValue = QStringLiteral("0.5");
    p->UnitStr = QStringLiteral("1/d");
    model.AddComponent(std::move(p));
  }
  for (int i = 0; i < perKind; ++i) {
    auto c = std::make_unique<TPseudoConstant>();
    c->Name = QStringLiteral("c%1").arg(i);
    // c(i) = p(i) * 2 + c(i-1); where the predecessor would be c0 (i = 0 and i = 1) the replace
    // makes it "+ 1", so c0 never refers to itself: i = 0 gives "p0 * 2 + 1", i = 5 gives "p5 * 2
    // + c4".
    c->FormulaList.SetFormula(1, QStringLiteral("p%1 * 2 + c%2").arg(i).arg(i > 0 ? i - 1 : 0).replace("+ c0", "+ 1"));
    model.AddComponent(std::move(c));
  }
  for (int i = 0; i < 3 * perKind; ++i) {
    auto x = std::make_unique<TStateVariable>();
    x->Name = QStringLiteral("x%1").arg(i);
    x->InitDefault = QStringLiteral("1");
    // Parameters are reused modulo perKind, e.g. i = 2500 gives "-p500 * x2500 + a2500".
    x->FormulaList.SetFormula(1, QStringLiteral("-p%1 * x%2 + a%2").arg(i % perKind).arg(i));
    model.AddComponent(std::move(x));
  }
  for (int i = 0; i < 3 * perKind; ++i) {
    auto a = std::make_unique<TAuxVariable>();
    a->Name = QStringLiteral("a%1").arg(i);
    a->FormulaList.setConditional(true);
    a->FormulaList.SetCondition(1, QStringLiteral("time > c%1").arg(i % perKind));
    // Each auxiliary depends on the previous one, so the auxiliaries form one chain 3,000 deep; a0
    // is the constant 1 that ends it.
    a->FormulaList.SetFormula(1, i > 0 ? QStringLiteral("a%1 + sin(x%2)").arg(i - 1).arg(i) : QStringLiteral("1"));
    // The second branch is the default taken when the time condition fails.
    a->FormulaList.SetCondition(2, QStringLiteral("<default>"));
    a->FormulaList.SetFormula(2, QStringLiteral("0"));
    model.AddComponent(std::move(a));
  }
  for (int i = 0; i < perKind; ++i) {
    auto t = std::make_unique<TTabular>();
    t->Name = QStringLiteral("t%1").arg(i);
    // The tabulars index on auxiliaries, so they depend on the chain; columns run 1 to 5.
    t->IndexVar = QStringLiteral("a%1").arg(i);
    t->DefaultFile = QStringLiteral("data.csv");
    t->ColumnNumber = 1 + i % 5;
    t->Interpolation = QStringLiteral("Linear");
    model.AddComponent(std::move(t));
  }
  for (int i = 0; i < perKind; ++i) {
    auto s = std::make_unique<TSpecialState>();
    s->Name = QStringLiteral("s%1").arg(i);
    // Each delay special state depends on its tabular with a parameter as delay, adding two more
    // levels to the sort.
    s->SpStKind = spDelay;
    s->DependsOn = QStringLiteral("t%1").arg(i);
    s->Delay = QStringLiteral("p%1").arg(i);
    s->InitialValue = QStringLiteral("0");
    model.AddComponent(std::move(s));
  }
}

// Save, load, fill the symbol table and sort: the whole path.
void BM_SaveLoadFillSort(benchmark::State& state) {
  TModel source;
  BuildModel(source);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.mdl"));
  for (auto _ : state) {
    QString error;
    // Saving is part of each iteration, so the measured path includes writing the file as well as
    // reading it.
    source.SaveModel(file, error);
    TModel loaded;
    loaded.LoadModel(file, error);
    if (!error.isEmpty()) state.SkipWithError("load failed");
    TSymbolTable table;
    loaded.FillSymbolTable(table);
    QStringList cycles;
    // Cycles found by the sort are collected but not checked.
    table.Sort(cycles);
    benchmark::DoNotOptimize(table.NumOut());
  }
}
BENCHMARK(BM_SaveLoadFillSort)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  TModel source;
  BuildModel(source);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.mdl"));
  for (auto _ : state) {
    QString error;
    source.SaveModel(file, error);
  }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  TModel source;
  BuildModel(source);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.mdl"));
  QString error;
  // The file is written once before the loop, so only loading is timed.
  source.SaveModel(file, error);
  for (auto _ : state) {
    TModel loaded;
    loaded.LoadModel(file, error);
    benchmark::DoNotOptimize(loaded.StateVars.Count());
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_FillSymbolTable(benchmark::State& state) {
  TModel model;
  BuildModel(model);
  for (auto _ : state) {
    TSymbolTable table;
    model.FillSymbolTable(table);
    benchmark::DoNotOptimize(table.NumOut());
  }
}
BENCHMARK(BM_FillSymbolTable)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
  TModel model;
  BuildModel(model);
  for (auto _ : state) {
    // Filling before the sort and destroying the table after it are both done with timing paused;
    // the heap table lets reset run while paused instead of at scope end inside the measurement.
    state.PauseTiming();
    auto table = std::make_unique<TSymbolTable>();
    model.FillSymbolTable(*table);
    state.ResumeTiming();
    QStringList cycles;
    table->Sort(cycles);
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
