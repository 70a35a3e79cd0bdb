// Throughput of the formula service on typical model formulas (10 to 40 tokens): the syntax check
// of the model check and the Java translation of the code generator, both with full name lookup.
#include "formula/Transform.h"
#include "model/InternalFunctions.h"
#include "model/ModelInfo.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// level tells the transform system whether text is parsed as a formula or as a condition.
struct Formula {
  TTransLevel level;
  const char* text;
};

// Ten formulas of 10 to 40 tokens; the conditions use &, |, !, a chained comparison (0 <
// Temperature <= 40) and = as a test.
const Formula Formulas[] = {
    {lvlFormula, "r * Prey * (1 - Prey / K) - a * Prey * Predator"},
    {lvlFormula, "b * a * Prey * Predator - m * Predator"},
    {lvlFormula, "-k1 * A + k2 * B ^ 2 / (1 + exp(-T / Tref))"},
    {lvlFormula, "max2(0, min2(Vmax * S / (Km + S), Flow * 1.5E-3))"},
    {lvlFormula, "sqrt(x ^ 2 + y ^ 2) * cos(atan2(y, x) + omega * time)"},
    {lvlFormula, "limit(Inflow - Outflow * Level / LevelMax, 0, Capacity) + .5"},
    {lvlCondition, "Level > LevelMax & time >= 10 | Prey <= 0.001"},
    {lvlCondition, "0 < Temperature <= 40 & !(Flow = 0)"},
    {lvlFormula, "(Prey + Predator) / 2 - abs(Prey - Predator) * 0.25"},
    {lvlFormula, "pi * r ^ 2 * h / 3 + ln(1 + S) - log10(K)"},
};

// Every built-in function is entered as tpIntFunc with its argument count, then each name used in
// Formulas as an auxiliary; a name left out here makes its formula fail and skips the benchmark.
std::unique_ptr<TModelInfo> MakeSymbols() {
  auto symbols = std::make_unique<TModelInfo>();
  for (const TBuiltInFunction& f : BuiltInFunctions())
    symbols->AddComponent(QString::fromUtf8(f.Name),
                          new TCompInfo(QString::fromUtf8(f.Name), QString::fromUtf8(f.Name), tpIntFunc, f.NrOfArguments));
  for (const char* name : {"time", "r", "Prey", "K", "a", "Predator", "b", "m", "k1", "A", "k2", "B", "T", "Tref",
                           "Vmax", "S", "Km", "Flow", "x", "y", "omega", "Inflow", "Outflow", "Level", "LevelMax",
                           "Capacity", "Temperature", "h"}) {
    const QString n = QString::fromLatin1(name);
    // The second name is the translation text, e.g. "Prey" becomes "v[Prey]".
    symbols->AddComponent(n, new TCompInfo(n, QStringLiteral("v[") + n + u']', tpAuxVar, 0));
  }
  return symbols;
}

// The symbol table, the translation table and the QString texts are built once before the timed
// loop, so only the check or translation is measured.
void Run(benchmark::State& state, TTransLang language, bool translate) {
  const auto symbols = MakeSymbols();
  TTransformSystem system;
  system.SetTranslationTable(language);
  QString texts[std::size(Formulas)];
  for (size_t i = 0; i < std::size(Formulas); ++i) texts[i] = QString::fromLatin1(Formulas[i].text);
  // These outputs are reused by every call; a non-zero count after any formula is taken as a parse
  // failure.
  int count = 0, position = 0, flags = 0;
  QString message, translation;
  for (auto _ : state) {
    for (size_t i = 0; i < std::size(Formulas); ++i) {
      if (translate) {
        system.TranslateExpr(texts[i], Formulas[i].level, symbols.get(), flags, translation, count, position, message);
        // Keeps the translation from being optimised away, as nothing else reads it.
        benchmark::DoNotOptimize(translation);
      } else {
        system.SyntaxCheckExpr(texts[i], Formulas[i].level, symbols.get(), true, 1, count, position, message);
      }
      if (count != 0) state.SkipWithError("formula did not parse");
    }
  }
  // Ten formulas per iteration, so items per second reads as formulas per second.
  state.SetItemsProcessed(state.iterations() * std::size(Formulas));
}

// lngCheck with only the syntax check; lngJava with the full translation.
void BM_SyntaxCheck(benchmark::State& state) { Run(state, lngCheck, false); }
void BM_TranslateJava(benchmark::State& state) { Run(state, lngJava, true); }

}  // namespace

BENCHMARK(BM_SyntaxCheck);
BENCHMARK(BM_TranslateJava);

BENCHMARK_MAIN();
