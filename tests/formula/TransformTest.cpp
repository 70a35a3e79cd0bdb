// The formula service: language switching, full lookup in translations, dependents and the
// process-wide instance.
#include "FormulaFixture.h"

#include "formula/Transform.h"
#include "model/ModelInfo.h"

#include <gtest/gtest.h>

TEST(TransformSystem, DetermineDependentsAppendsEveryIdentifier) {
  TTransformSystem system;
  // The dependency table is selected here, and DetermineDependents appends to the list it is given
  // rather than replacing it, so "before" stays first. Each occurrence adds an entry, which is why
  // x appears twice, and a function name such as sin counts as a dependent too.
  system.SetTranslationTable(lngJava);  // only the dependency transformer's lexer runs
  QStringList list{QStringLiteral("before")};
  system.DetermineDependents(QStringLiteral("x + sin(x) + time"), list);
  EXPECT_EQ(list, (QStringList{"before", "x", "sin", "x", "time"}));
  list.clear();
  // This formula is malformed, with unbalanced parentheses and a dangling "1e+". The identifiers
  // arr, i, f and y are still collected and the number is not, so the scan does not need a
  // well-formed expression.
  system.DetermineDependents(QStringLiteral("arr[i] * (( 1e+ f(y"), list);
  EXPECT_EQ(list, (QStringList{"arr", "i", "f", "y"}));
}

TEST(TransformSystem, ChecksAndTranslatesWithTheCurrentLanguage) {
  const auto symbols = MakeSymbols();
  TTransformSystem system;
  // A fresh service starts in the dependency language, whose translation keeps only the operands,
  // separated by spaces ("a b c d e").
  EXPECT_EQ(system.CurrLang(), lngDepend);
  // The outputs are preset to -1 so the test can see TranslateExpr write count. flags goes in by
  // reference and must come back as 3.
  int count = -1, position = -1, flags = 3;
  QString message, translation;
  const QString formula = QStringLiteral("a^b/c*(d-e)");

  system.TranslateExpr(formula, lvlFormula, symbols.get(), flags, translation, count, position, message);
  EXPECT_EQ(translation, QStringLiteral("a b c d e"));
  // Switching tables changes what the same call produces. Java turns "/" into divide() and "^"
  // into pow(), while Delphi writes power() and keeps "/".
  system.SetTranslationTable(lngJava);
  system.TranslateExpr(formula, lvlFormula, symbols.get(), flags, translation, count, position, message);
  EXPECT_EQ(translation, QStringLiteral("divide(pow(a,b),c)*(d-e)"));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(flags, 3);
  system.SetTranslationTable(lngDelphi);
  system.TranslateExpr(formula, lvlFormula, symbols.get(), flags, translation, count, position, message);
  EXPECT_EQ(translation, QStringLiteral("power(a,b)/c*(d-e)"));

  // Translations always look names up fully.
  system.TranslateExpr(QStringLiteral("a + q"), lvlFormula, symbols.get(), flags, translation, count,
                       position, message);
  // With q unknown, the translation is left empty and one error is counted. The position, 6, is
  // just past q, the fifth character of "a + q".
  EXPECT_TRUE(translation.isEmpty());
  EXPECT_EQ(count, 1);
  EXPECT_EQ(message, QStringLiteral("Unknown name q"));
  EXPECT_EQ(position, 6);

  system.SetTranslationTable(lngCheck);
  // With the fourth argument false, the syntax check does not look names up, so the unknown q
  // passes with no error, unlike in translation.
  system.SyntaxCheckExpr(QStringLiteral("a + q"), lvlFormula, symbols.get(), false, 1, count, position,
                         message);
  EXPECT_EQ(count, 0);
  // With lookup on and the fifth argument raised from 1 to 10, checking goes on past the first
  // error. The unknown q is reported first, and at least one more error is counted after it.
  system.SyntaxCheckExpr(QStringLiteral("a + q + * r"), lvlFormula, symbols.get(), true, 10, count,
                         position, message);
  EXPECT_EQ(message, QStringLiteral("Unknown name q"));
  EXPECT_GE(count, 2);
}

TEST(TransformSystem, TranslationsUseTheSymbolsTranslatedNames) {
  TModelInfo symbols;
  symbols.AddComponent(QStringLiteral("Speed"), new TCompInfo(QStringLiteral("Speed"), QStringLiteral("v[3]"), tpAuxVar, 0));
  symbols.AddComponent(QStringLiteral("ln"), new TCompInfo(QStringLiteral("ln"), QStringLiteral("log"), tpIntFunc, 1));
  TTransformSystem system;
  system.SetTranslationTable(lngJava);
  int count = 0, position = 0, flags = 0;
  QString message, translation;
  // Lookup ignores case (LN, speed), and each symbol is written under its translated name: Speed
  // becomes v[3] and ln becomes log. The comparison is written in parentheses and the literal 1 as
  // 1.0.
  system.TranslateExpr(QStringLiteral("LN(speed) > 1"), lvlCondition, &symbols, flags, translation, count,
                       position, message);
  EXPECT_EQ(translation, QStringLiteral("(log(v[3])>1.0)"));
}

TEST(TransformSystem, CompatibilitySettingReachesEveryParser) {
  TTransformSystem system;
  system.SetTranslationTable(lngCheck);
  int count = 0, position = 0;
  QString message;
  // "-x^2" passes while the compatibility setting is off. Once setCheckCompat(true) is called, the
  // same text counts one error.
  system.SyntaxCheckExpr(QStringLiteral("-x^2"), lvlFormula, nullptr, false, 1, count, position, message);
  EXPECT_EQ(count, 0);
  system.setCheckCompat(true);
  system.SyntaxCheckExpr(QStringLiteral("-x^2"), lvlFormula, nullptr, false, 1, count, position, message);
  EXPECT_EQ(count, 1);
  // A table created by SetTranslationTable after the setting still applies it, so the setting
  // reaches parsers made later as well.
  system.SetTranslationTable(lngJava);  // created after the setting
  system.SyntaxCheckExpr(QStringLiteral("-x^2"), lvlFormula, nullptr, false, 1, count, position, message);
  EXPECT_EQ(count, 1);
  system.ResetWarnings();
  EXPECT_EQ(system.GetWarnings(), 0);
}

TEST(TransformSystem, EveryParseAsksTheCompatibilitySource) {
  TTransformSystem system;
  bool preference = false;
  // The service calls this callback on every parse instead of keeping a stored flag. Changing the
  // captured preference therefore takes effect with no call on the service, and CheckCompat
  // returns the callback's current value.
  system.SetCompatSource([&preference] { return preference; });
  int count = 0, position = 0, flags = 0;
  QString message, translation;
  system.SetTranslationTable(lngCheck);
  system.SyntaxCheckExpr(QStringLiteral("-x^2"), lvlFormula, nullptr, false, 1, count, position, message);
  EXPECT_EQ(count, 0);
  preference = true;  // the setting changes; nobody tells the service
  EXPECT_TRUE(system.CheckCompat());
  system.SyntaxCheckExpr(QStringLiteral("-x^2"), lvlFormula, nullptr, false, 1, count, position, message);
  EXPECT_EQ(count, 1);
  system.SetTranslationTable(lngDepend);
  // Translation reports the compatibility problem as well, with this message, for "-2^2". When the
  // preference goes back to false, the same call counts no error.
  system.TranslateExpr(QStringLiteral("-2^2"), lvlFormula, nullptr, flags, translation, count, position, message);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(message, QStringLiteral("Compatibility problem: -x^y means -(x^y) now; has been (-x)^y"));
  preference = false;
  system.TranslateExpr(QStringLiteral("-2^2"), lvlFormula, nullptr, flags, translation, count, position, message);
  EXPECT_EQ(count, 0);
}

TEST(TransformSystem, OneProcessWideInstance) {
  // TransformSystem() returns the same object on every call, so its state is shared across the
  // whole process. DetermineDependents works on it as on a local instance.
  EXPECT_EQ(&TransformSystem(), &TransformSystem());
  QStringList list;
  TransformSystem().DetermineDependents(QStringLiteral("a*b"), list);
  EXPECT_EQ(list, (QStringList{"a", "b"}));
}
