// Tokens, number normalization, lexical errors and identifier extraction.
#include "FormulaFixture.h"
#include "formula/Lexer.h"

#include "formula/Reporter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Three parallel lists with one entry per token, including the final tokenEnd, so an empty or
// blank text still gives one entry.
struct Lexed {
  std::vector<TToken> tokens;
  QStringList texts;
  std::vector<int> positions;
};

// Reads tokens until tokenEnd. After each GetToken it records the reporter's current position,
// which is taken as that token's 1-based start column.
Lexed LexAll(const QString& text, TReporter& reporter) {
  TLexer lexer(&reporter);
  lexer.SetFormula(text);
  Lexed out;
  TToken token;
  QString rep;
  // A do-while loop, so the end token itself is also recorded; the token cases rely on its empty
  // text.
  do {
    lexer.GetToken(token, rep);
    out.tokens.push_back(token);
    out.texts.append(rep);
    out.positions.push_back(reporter.Position());
  } while (token != tokenEnd);
  return out;
}

struct TokenCase {
  const char* text;
  std::vector<TToken> tokens;
  QStringList texts;
};

}  // namespace

TEST(Lexer, SplitsTextIntoTokensWithTheirTexts) {
  // The cases pin down longest match: "***" is "**" then "*", while "=<" is "=" then "<". A
  // leading "_" is an error token before the identifier, and each character that is in no set,
  // even a whole surrogate pair, is one error token.
  const std::vector<TokenCase> cases = {
      {"x1_b", {tokenId, tokenEnd}, {"x1_b", ""}},
      {"and", {tokenId, tokenEnd}, {"and", ""}},
      {"( [ ) ]", {tokenLPar, tokenLBrc, tokenRPar, tokenRBrc, tokenEnd}, {"(", "[", ")", "]", ""}},
      {"^ ** * /", {tokenExp, tokenExp, tokenMul, tokenMul, tokenEnd}, {"^", "**", "*", "/", ""}},
      {"+-", {tokenAdd, tokenAdd, tokenEnd}, {"+", "-", ""}},
      {"< > <= >=", {tokenCmp, tokenCmp, tokenCmp, tokenCmp, tokenEnd}, {"<", ">", "<=", ">=", ""}},
      {"= == <> != /=", {tokenEq, tokenEq, tokenEq, tokenEq, tokenEq, tokenEnd}, {"=", "==", "<>", "!=", "/=", ""}},
      {"! ~ & | # ,", {tokenNot, tokenNot, tokenAnd, tokenOr, tokenOr, tokenSep, tokenEnd}, {"!", "~", "&", "|", "#", ",", ""}},
      {"=<", {tokenEq, tokenCmp, tokenEnd}, {"=", "<", ""}},
      {"***", {tokenExp, tokenMul, tokenEnd}, {"**", "*", ""}},
      {"_a", {tokenErr, tokenId, tokenEnd}, {"_", "a", ""}},
      {"\xc3\xa9", {tokenErr, tokenEnd}, {"\xc3\xa9", ""}},
      {"$", {tokenErr, tokenEnd}, {"$", ""}},
      {"\xe2\x82\xac", {tokenErr, tokenEnd}, {"\xe2\x82\xac", ""}},  // above 255: in no set
      {"\xf0\x9d\x9b\xbc", {tokenErr, tokenEnd}, {"\xf0\x9d\x9b\xbc", ""}},  // a surrogate pair, whole
      {" \t\r\n", {tokenEnd}, {""}},
      {"2x", {tokenInt, tokenId, tokenEnd}, {"2", "x", ""}},
  };
  // A new reporter for each case keeps errors and positions from carrying into the next case.
  for (const TokenCase& c : cases) {
    TReporter reporter;
    const Lexed lexed = LexAll(QString::fromUtf8(c.text), reporter);
    EXPECT_EQ(lexed.tokens, c.tokens) << c.text;
    EXPECT_EQ(lexed.texts, c.texts) << c.text;
  }
}

TEST(Lexer, NormalizesNumbersAndReportsMissingDigits) {
  struct Case {
    const char* text;
    TToken token;
    const char* rep;
    const char* error;
  };
  // Missing digits are filled in with 0 ("." becomes "0.0", "1e" becomes "1e0"). Even with an
  // error the lexer still returns a single tokenReal.
  const Case cases[] = {
      {"12", tokenInt, "12", ""},
      {".5", tokenReal, "0.5", ""},
      {"5.", tokenReal, "5.0", ""},
      {"2.5E-3", tokenReal, "2.5E-3", ""},
      {"1e5", tokenReal, "1e5", ""},
      {"1.e+2", tokenReal, "1.0e+2", ""},
      {".", tokenReal, "0.0", "Need digits before or after decimal separator"},
      {"1e", tokenReal, "1e0", "Need digits after exponent"},
      {"1e+", tokenReal, "1e+0", "Need digits after exponent"},
      {".e", tokenReal, "0.0e0", "Need digits before or after decimal separator"},
  };
  for (const Case& c : cases) {
    TReporter reporter;
    const Lexed lexed = LexAll(QString::fromLatin1(c.text), reporter);
    // Exactly the number and tokenEnd: a malformed number must not split into more tokens.
    ASSERT_EQ(lexed.tokens.size(), 2u) << c.text;
    EXPECT_EQ(lexed.tokens[0], c.token) << c.text;
    EXPECT_EQ(lexed.texts[0], QString::fromLatin1(c.rep)) << c.text;
    EXPECT_EQ(reporter.ErrorMessage(), QString::fromLatin1(c.error)) << c.text;
    // Every number here starts at column 1, so that is where its error is reported.
    if (*c.error) {
      EXPECT_EQ(reporter.ErrorPosition(), 1) << c.text;
    }
  }
}

TEST(Lexer, PositionsAreOneBasedTokenStarts) {
  TReporter reporter;
  const Lexed lexed = LexAll(QStringLiteral("  ab + 3.5 <="), reporter);
  // With "  ab + 3.5 <=": ab starts at 3, + at 6, 3.5 at 8 and <= at 12. The end token reports 14,
  // one past the 13 characters.
  EXPECT_EQ(lexed.positions, (std::vector<int>{3, 6, 8, 12, 14}));
}

TEST(Lexer, NulInsideTheTextIsAnUnexpectedCharacterNotTheEnd) {
  TReporter reporter;
  const Lexed lexed = LexAll(QString(QStringLiteral("a")) + QChar(u'\0') + QStringLiteral("b"), reporter);
  EXPECT_EQ(lexed.tokens, (std::vector<TToken>{tokenId, tokenErr, tokenId, tokenEnd}));
}

TEST(Reporter, KeepsTheFirstErrorAndCountsAll) {
  TReporter reporter;
  // The second error raises the count but leaves the first message and position in place.
  reporter.setPosition(4);
  reporter.ReportError(QStringLiteral("first"));
  reporter.setPosition(9);
  reporter.ReportError(QStringLiteral("second"));
  EXPECT_EQ(reporter.ErrorCount(), 2);
  EXPECT_EQ(reporter.ErrorMessage(), QStringLiteral("first"));
  EXPECT_EQ(reporter.ErrorPosition(), 4);
  // Reset clears the count and the message, while the error limit reads its default of 1.
  reporter.Reset();
  EXPECT_EQ(reporter.ErrorCount(), 0);
  EXPECT_TRUE(reporter.ErrorMessage().isEmpty());
  EXPECT_EQ(reporter.ErrorLimit(), 1);
}

TEST(AppendIdentifiers, ListsEveryIdentifierInOrderWithDuplicates) {
  QStringList names{QStringLiteral("kept")};
  // Appends to the list without clearing it, so "kept" stays first and x is listed twice.
  AppendIdentifiers(QStringLiteral("x + sin(x) + time"), names);
  EXPECT_EQ(names, (QStringList{"kept", "x", "sin", "x", "time"}));
}

TEST(AppendIdentifiers, YieldsNamesOfTextsWithErrorsButNoNumberParts) {
  QStringList names;
  // Lexical errors do not stop extraction: "_q" yields q. Number parts such as the "e" in "1e5" or
  // "3e" yield no name.
  AppendIdentifiers(QStringLiteral("arr[i, j] * (1e5 + _q ** 2.5E-3 $ 3e"), names);
  EXPECT_EQ(names, (QStringList{"arr", "i", "j", "q"}));
}
