// Translation tables, the sentinel lookup and the index arithmetic.
#include "FormulaFixture.h"
#include "formula/Translator.h"

#include "formula/FormulaErrors.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

// Real entries run from 1 to 34. FindEntry returns 0 for a token it does not know, which lands on
// the sentinel.
TEST(Translator, BaseTableHas34EntriesBehindTheSentinel) {
  TTranslator t;
  EXPECT_EQ(TTranslator::TranslationTableLength, 34);
  EXPECT_EQ(t.Entry(1).TokenRep, QStringLiteral("+"));
  EXPECT_FALSE(t.Entry(1).Binary);
  EXPECT_EQ(t.Entry(5).Opcode, OpcAdd);
  EXPECT_EQ(t.Entry(24).Opcode, OpcXor);
  EXPECT_EQ(t.Entry(34).TokenRep, QStringLiteral("A-"));
  // The same token can appear twice with different arity: "-" is entry 6 as binary and entry 2 as
  // unary, so FindEntry needs the binary flag to choose between them.
  EXPECT_EQ(t.FindEntry(QStringLiteral("-"), true), 6);
  EXPECT_EQ(t.FindEntry(QStringLiteral("-"), false), 2);
  EXPECT_EQ(t.FindEntry(QStringLiteral("unknown"), true), 0);
  EXPECT_EQ(t.FindEntry(QStringLiteral("+"), false), 1);
}

TEST(Translator, UnknownKeyFallsBackToTheSentinel) {
  TJavaTranslator t;
  // A key that is not found uses the sentinel's rule. That rule passes a unary operand through
  // unchanged and joins binary operands with one space, giving "a b".
  EXPECT_EQ(t.TranslateUnary(QStringLiteral("??"), QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(t.TranslateBinary(QStringLiteral("a"), QStringLiteral("??"), QStringLiteral("b")),
            QStringLiteral("a b"));
  // Keys are case-sensitive and the arity must match.
  EXPECT_EQ(t.TranslateUnary(QStringLiteral("fn"), QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(t.TranslateUnary(QStringLiteral("*"), QStringLiteral("x")), QStringLiteral("x"));
}

// There is one row per table entry, in table order, holding the expected text of each translator:
// base, dependency, check, Delphi and Java. The column order must match the translators array
// below.
TEST(Translator, EveryLanguageWritesEveryKey) {
  struct Case {
    const char* key;
    bool binary;
    const char* plain;
    const char* depend;
    const char* check;
    const char* delphi;
    const char* java;
  };
  // Operands are x (and y for binary keys).
  const Case cases[] = {
      {"+", false, "+x", "x", "pos{x}", "+x", "+x"},
      {"-", false, "-x", "x", "neg{x}", "-x", "-x"},
      {"S+", false, "+x", "x", "psg{x}", "+x", "+x"},
      {"S-", false, "-x", "x", "nsg{x}", "-x", "-x"},
      {"+", true, "x+y", "x y", "add{x,y}", "x+y", "x+y"},
      {"-", true, "x-y", "x y", "sub{x,y}", "x-y", "x-y"},
      {"*", true, "x*y", "x y", "mul{x,y}", "x*y", "x*y"},
      {"/", true, "x/y", "x y", "div{x,y}", "x/y", "divide(x,y)"},
      {"^", true, "x^y", "x y", "pwr{x,y}", "power(x,y)", "pow(x,y)"},
      {"**", true, "x**y", "x y", "pwr{x,y}", "power(x,y)", "pow(x,y)"},
      {">", true, "x>y", "x y", "gt{x,y}", "(x>y)", "(x>y)"},
      {"<", true, "x<y", "x y", "lt{x,y}", "(x<y)", "(x<y)"},
      {">=", true, "x>=y", "x y", "ge{x,y}", "(x>=y)", "(x>=y)"},
      {"<=", true, "x<=y", "x y", "le{x,y}", "(x<=y)", "(x<=y)"},
      {"=", true, "x=y", "x y", "eq{x,y}", "(x=y)", "(x==y)"},
      {"==", true, "x==y", "x y", "eq{x,y}", "(x=y)", "(x==y)"},
      {"<>", true, "x<>y", "x y", "ne{x,y}", "(x<>y)", "(x!=y)"},
      {"/=", true, "x/=y", "x y", "ne{x,y}", "(x<>y)", "(x!=y)"},
      {"!=", true, "x!=y", "x y", "ne{x,y}", "(x<>y)", "(x!=y)"},
      {"~", false, "~x", "x", "not{x}", "not(x)", "!(x)"},
      {"!", false, "!x", "x", "not{x}", "not(x)", "!(x)"},
      {"&", true, "x&y", "x y", "and{x,y}", "x and y", "x&&y"},
      {"|", true, "x|y", "x y", "or{x,y}", "x or y", "x||y"},
      {"#", true, "x#y", "x y", "xor{x,y}", "(x)<>(y)", "(x)!=(y)"},
      {"(", false, "(x)", "x", "par{x}", "(x)", "(x)"},
      {"[", false, "[x]", "x", "[x]", "[x]", "[x]"},
      {",", true, "x,y", "x y", "x,y", "x,y", "x,y"},
      {"A,", true, "x,y", "x y", "x,y", "x,y", "x,y"},
      {"Fl", false, "x", "x", "x", "x", "x"},
      {"()", false, "x()", "x", "fun{x}", "x", "x()"},
      {"F0", false, "x", "x", "fun{x}", "x", "x()"},
      {"Fn", true, "x(y)", "x y", "fun{x,y}", "x(y)", "x(y)"},
      {"An", true, "x[y]", "x y", "x[y]", "x[y]", "x[y]"},
      {"A-", false, "-x", "x", "-x", "-x", "-x"},
  };
  // Index i of this array is paired with column i of expected. Adding a translator means adding a
  // Case field and an array element in the same position.
  std::unique_ptr<TTranslator> translators[] = {
      std::make_unique<TTranslator>(), std::make_unique<TDependTranslator>(),
      std::make_unique<TCheckTranslator>(), std::make_unique<TDelphiTranslator>(),
      std::make_unique<TJavaTranslator>()};
  const QString x = QStringLiteral("x"), y = QStringLiteral("y");
  for (const Case& c : cases) {
    const char* expected[] = {c.plain, c.depend, c.check, c.delphi, c.java};
    for (int i = 0; i < 5; ++i) {
      const QString key = QString::fromLatin1(c.key);
      // Binary rows place x and y around the key, and unary rows pass only x. The row's binary
      // flag chooses which of the two methods is exercised.
      const QString got = c.binary ? translators[i]->TranslateBinary(x, key, y)
                                   : translators[i]->TranslateUnary(key, x);
      EXPECT_EQ(got, QString::fromLatin1(expected[i])) << "key " << c.key << " translator " << i;
    }
  }
}

// The index translator evaluates integer index expressions to the text of their result instead of
// rewriting them. For example, 2 + 1 gives "3", comparisons and logic give 1 or 0, "!0" is 1 and
// "~5" is 0. Operations it does not evaluate, such as "*" or "F0", give text containing "?", like
// "2?3" and "?4".
TEST(IndexTranslator, ComputesIndexValuesAndFlatElementNames) {
  TIndexTranslator t;
  auto un = [&](const char* key, const char* x) {
    return t.TranslateUnary(QString::fromLatin1(key), QString::fromLatin1(x));
  };
  auto bin = [&](const char* x, const char* key, const char* y) {
    return t.TranslateBinary(QString::fromLatin1(x), QString::fromLatin1(key), QString::fromLatin1(y));
  };
  EXPECT_EQ(un("+", "4"), "4");
  EXPECT_EQ(un("S-", "4"), "-4");
  EXPECT_EQ(un("(", "-7"), "-7");
  EXPECT_EQ(un("!", "0"), "1");
  EXPECT_EQ(un("~", "5"), "0");
  EXPECT_EQ(un("F0", "4"), "?4");
  EXPECT_EQ(un("-", "1.5"), "0");  // not a whole number: 0
  EXPECT_EQ(bin("2", "+", "1"), "3");
  EXPECT_EQ(bin("1", "-", "3"), "-2");
  EXPECT_EQ(bin("3", ">", "1"), "1");
  EXPECT_EQ(bin("1", "==", "2"), "0");
  EXPECT_EQ(bin("1", "/=", "2"), "1");
  EXPECT_EQ(bin("1", "&", "1"), "1");
  EXPECT_EQ(bin("1", "&", "2"), "0");
  EXPECT_EQ(bin("0", "|", "1"), "1");
  EXPECT_EQ(bin("1", "#", "1"), "0");
  EXPECT_EQ(bin("0", "#", "1"), "1");
  // The argument separator "A," joins values with "_" and writes a minus as "m", so 3 and -2 give
  // "3_m2". "An" then appends that to the array name, so x with "3_m2" gives the flat element name
  // "x_3_m2".
  EXPECT_EQ(bin("3", "A,", "-2"), "3_m2");
  EXPECT_EQ(bin("x", "An", "3_m2"), "x_3_m2");
  EXPECT_EQ(bin("2", "*", "3"), "2?3");
}

TEST(IndexTranslator, IntegerOverflowRaises) {
  TIndexTranslator t;
  const QString max = QString::number(INT_MAX), min = QString::number(INT_MIN);
  // Results outside the int range raise EIntOverflow: INT_MAX + 1, INT_MIN - 1 and negating
  // INT_MIN. INT_MAX - 1 stays in range and is returned as text.
  EXPECT_THROW(t.TranslateBinary(max, QStringLiteral("+"), QStringLiteral("1")), EIntOverflow);
  EXPECT_THROW(t.TranslateBinary(min, QStringLiteral("-"), QStringLiteral("1")), EIntOverflow);
  EXPECT_THROW(t.TranslateUnary(QStringLiteral("-"), min), EIntOverflow);
  EXPECT_EQ(t.TranslateBinary(max, QStringLiteral("-"), QStringLiteral("1")), QString::number(INT_MAX - 1));
}
