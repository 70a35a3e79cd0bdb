// Shared helpers of the formula tests.
#include "FormulaFixture.h"

#include "formula/Transform.h"
#include "model/InternalFunctions.h"
#include "model/ModelInfo.h"

// Builds the symbol table that Parse falls back on. Each name gets a kind and a count of arguments
// or indices. The parser tests depend on these counts: arr takes 1 index, m2 takes 2, g takes 2
// arguments, and the variables take 0.
std::unique_ptr<TModelInfo> MakeSymbols() {
  auto symbols = std::make_unique<TModelInfo>();
  // The second string is the translation, which can differ from the name. For indices and the
  // family it holds their value, and the full parse computes with that value.
  auto add = [&](const QString& name, const QString& trans, TComponentTypeExtended type, int args) {
    symbols->AddComponent(name, new TCompInfo(name, trans, type, args));
  };
  for (const TBuiltInFunction& f : BuiltInFunctions())
    add(QString::fromUtf8(f.Name), QString::fromUtf8(f.Name), tpIntFunc, f.NrOfArguments);
  add(QStringLiteral("time"), QStringLiteral("time"), tpStateVar, 0);
  for (const char* name : {"a", "b", "c", "d", "e", "k", "x", "y", "z"})
    add(QString::fromLatin1(name), QString::fromLatin1(name), tpAuxVar, 0);
  add(QStringLiteral("p"), QStringLiteral("p"), tpConPar, 0);
  add(QStringLiteral("arr"), QStringLiteral("arr"), tpAuxVar, 1);
  add(QStringLiteral("m2"), QStringLiteral("m2"), tpStateVar, 2);
  // The index values are used in ParserTest: arr[i-3] becomes arr_m1 because 2 - 3 = -1, and
  // m2[i+1, j] becomes m2_3_3.
  add(QStringLiteral("i"), QStringLiteral("2"), tpIndex, 0);
  add(QStringLiteral("j"), QStringLiteral("3"), tpIndex, 0);
  add(QStringLiteral("fam"), QStringLiteral("5"), tpFamily, 0);
  add(QStringLiteral("g"), QStringLiteral("g"), tpAuxFunc, 2);
  return symbols;
}

ParseOutcome Parse(TTransLang language, TTransLevel level, const QString& text,
                   const ParseOptions& options) {
  // Built once on the first call and shared by every later Parse without symbols, so anything a
  // test adds to it carries over into the tests that run after it.
  static const std::unique_ptr<TModelInfo> defaultSymbols = MakeSymbols();
  TTransformSystem system;
  system.setCheckCompat(options.checkCompat);
  system.SetTranslationTable(language);
  TModelInfo* symbols = options.symbols ? options.symbols : defaultSymbols.get();
  ParseOutcome outcome;
  // Results come back through the out-parameters count, position and message; count stays 0 when
  // the text is accepted.
  system.SyntaxCheckExpr(text, level, symbols, options.fully, options.errorLimit, outcome.count,
                         outcome.position, outcome.message);
  // Read from the same language's transformer after the check; the error tests expect it to be
  // empty whenever an error was reported.
  outcome.translation = system.Transformer(language).Parser().Translation();
  return outcome;
}
