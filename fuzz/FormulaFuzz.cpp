// Fuzz target of the formula service: any text at any level, in every language, with and without
// full lookup, with error limits of 1 and of many (so that the recovery runs too). A parse must
// end without a crash, without undefined behaviour and within the parser's bounded stacks, and
// its outcome must be coherent: an accepted text has no error, a rejected one has a message, a
// position inside the text and no translation.
#include "formula/Transform.h"
#include "model/InternalFunctions.h"
#include "model/ModelInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<TModelInfo> MakeSymbols() {
  auto symbols = std::make_unique<TModelInfo>();
  auto add = [&](const char* name, const char* trans, TComponentTypeExtended type, int args) {
    symbols->AddComponent(QString::fromLatin1(name),
                          new TCompInfo(QString::fromLatin1(name), QString::fromLatin1(trans), type, args));
  };
  for (const TBuiltInFunction& f : BuiltInFunctions()) add(f.Name, f.Name, tpIntFunc, f.NrOfArguments);
  add("time", "time", tpStateVar, 0);
  add("x", "x", tpAuxVar, 0);
  add("y", "y", tpConPar, 0);
  add("v", "v", tpAuxVar, 1);
  add("w", "w", tpStateVar, 2);
  add("i", "2", tpIndex, 0);
  add("j", "2147483647", tpIndex, 0);  // reaches the overflow check of the index arithmetic
  add("n", "5", tpFamily, 0);
  add("f", "f", tpAuxFunc, 2);
  return symbols;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<TModelInfo> symbols = MakeSymbols();
  static TTransformSystem system;
  if (size < 1) return 0;
  const uint8_t control = data[0];
  const auto level = static_cast<TTransLevel>(control % 7);
  const auto language = static_cast<TTransLang>((control / 7) % 5);
  const bool fully = (control & 0x40) != 0;
  const int limit = (control & 0x80) ? 1000 : 1;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

  system.SetTranslationTable(language);
  system.setCheckCompat((size & 1) != 0);
  int count = 0, position = 0, flags = 0;
  QString message, translation;
  system.SyntaxCheckExpr(text, level, symbols.get(), fully, limit, count, position, message);
  if (count > 0) {
    Require(!message.isEmpty());
    Require(position >= 1 && position <= text.size() + 1);
    Require(system.Transformer(language).Parser().Translation().isEmpty());
  }
  system.TranslateExpr(text, level, symbols.get(), flags, translation, count, position, message);
  Require(count == 0 || translation.isEmpty());
  QStringList names;
  system.DetermineDependents(text, names);
  return 0;
}
