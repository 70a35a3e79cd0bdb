// Formula lexer: character sets, number normalization and the token rules.
#include "formula/Lexer.h"

#include "formula/Reporter.h"

#include <array>
#include <cstdint>

namespace {

// Character sets over the characters 0 to 255, one bit per set.
enum CharSet : std::uint16_t {
  // Each set is one bit, so a character can belong to several sets at once; the nine sets fit in
  // 16 bits.
  Blank = 1 << 0,
  IdHead = 1 << 1,
  IdRest = 1 << 2,
  Number = 1 << 3,
  Frac = 1 << 4,
  Sign = 1 << 5,
  Expon = 1 << 6,
  Special = 1 << 7,
  Allowed = 1 << 8,
};

// Evaluated at compile time, the table marks for each character code from 0 to 255 the sets it
// belongs to.
constexpr std::array<std::uint16_t, 256> BuildCharSets() {
  std::array<std::uint16_t, 256> sets{};
  auto add = [&sets](const char* chars, std::uint16_t set) {
    for (const char* c = chars; *c; ++c) sets[static_cast<unsigned char>(*c)] |= set;
  };
  add("\t\n\r ", Blank);
  for (char c = 'A'; c <= 'Z'; ++c) {
    sets[static_cast<unsigned char>(c)] |= IdHead | IdRest;
    // The lowercase letter at the same offset from 'a' gets the same sets as its uppercase letter.
    sets[static_cast<unsigned char>(c + ('a' - 'A'))] |= IdHead | IdRest;
  }
  for (char c = '0'; c <= '9'; ++c) sets[static_cast<unsigned char>(c)] |= IdRest | Number;
  add("_", IdRest);
  add(".", Frac);
  add("+-", Sign);
  add("Ee", Expon);
  add("!*/<=>", Special);
  // Every character already in some set is also allowed; the symbol characters added next are
  // allowed but belong to no other set.
  for (auto& s : sets) {
    if (s != 0) s |= Allowed;
  }
  add(",][)(#!&~*+-/^<=>|", Allowed);
  return sets;
}

constexpr std::array<std::uint16_t, 256> CharSets = BuildCharSets();

// Codes of 256 and above belong to no set, so they fall through to tokenErr.
bool InSet(QChar c, std::uint16_t set) {
  const char16_t u = c.unicode();
  return u < 256 && (CharSets[u] & set) != 0;
}

}  // namespace

void TAbstractLexer::SetFormula(const QString& text) {
  fFormula = text;
  fIndex = 0;
}

void TLexer::GetToken(TToken& token, QString& text) {
  while (!AtEnd() && InSet(BuffChar(), Blank)) ++fIndex;
  text.clear();
  // The position is 1-based and is set before the end test, so tokenEnd carries the position one
  // past the last character.
  fReporter->setPosition(fIndex + 1);
  if (AtEnd()) {
    token = tokenEnd;
    return;
  }
  const QChar c = BuffChar();
  // A name is a letter followed by letters, digits or "_", so "x_1" is one token; a leading "_" is
  // not a name.
  if (InSet(c, IdHead)) {
    const int start = fIndex;
    ++fIndex;
    while (!AtEnd() && InSet(BuffChar(), IdRest)) ++fIndex;
    token = tokenId;
    text = fFormula.mid(start, fIndex - start);
  } else if (InSet(c, Number) || InSet(c, Frac)) {
    ScanNumber(token, text);
  } else if (InSet(c, Allowed)) {
    ScanSymbol(token, text);
  } else {
    // A character outside the language; a surrogate pair is taken whole so that the message
    // shows the character the user typed.
    const int length = (c.isHighSurrogate() && fIndex + 1 < fFormula.size() &&
                        fFormula[fIndex + 1].isLowSurrogate())
                           ? 2
                           : 1;
    // The offending character is consumed, so the next call moves on.
    token = tokenErr;
    text = fFormula.mid(fIndex, length);
    fIndex += length;
  }
}

// Examples: ".5" gives "0" + "." + "5" = "0.5", "5." gives "5.0", "1e" reports an error and gives
// "1e0", and "1.2.3" stops after "1.2", leaving ".3" for the next token.
void TLexer::ScanNumber(TToken& token, QString& text) {
  auto takeDigits = [this, &text] {
    const int start = fIndex;
    while (!AtEnd() && InSet(BuffChar(), Number)) ++fIndex;
    text += QStringView(fFormula).mid(start, fIndex - start);
    return fIndex > start;
  };
  token = tokenInt;
  // A leading separator makes the token real and prefixes "0".
  const bool startsWithSeparator = InSet(BuffChar(), Frac);
  if (startsWithSeparator) {
    token = tokenReal;
    text = QStringLiteral("0");
  }
  takeDigits();
  if (!AtEnd() && InSet(BuffChar(), Frac)) {
    token = tokenReal;
    text += BuffChar();
    ++fIndex;
    // A lone "." is reported because it has no digit on either side; "5." is accepted quietly.
    if (!takeDigits()) {
      if (startsWithSeparator) fReporter->ReportError(QStringLiteral("Need digits before or after decimal separator"));
      text += u'0';
    }
  }
  if (!AtEnd() && InSet(BuffChar(), Expon)) {
    token = tokenReal;
    text += BuffChar();
    ++fIndex;
    // An optional sign may follow the exponent letter, e.g. "2E+3".
    if (!AtEnd() && InSet(BuffChar(), Sign)) {
      text += BuffChar();
      ++fIndex;
    }
    if (!takeDigits()) {
      fReporter->ReportError(QStringLiteral("Need digits after exponent"));
      text += u'0';
    }
  }
}

void TLexer::ScanSymbol(TToken& token, QString& text) {
  const QChar c = BuffChar();
  ++fIndex;
  // At the end of the text BuffChar yields '\0', which matches no pair, so a last symbol is always
  // scanned as a single character.
  const QChar next = BuffChar();
  auto pair = [&](char16_t first, char16_t second) { return c == first && next == second; };
  TToken pairToken = tokenErr;
  // Two-character operators are tried before single ones: "==", "<>", "!=" and "/=" are equality,
  // ">=" and "<=" comparisons, "**" exponentiation.
  if (pair(u'=', u'=') || pair(u'<', u'>') || pair(u'!', u'=') || pair(u'/', u'='))
    pairToken = tokenEq;
  else if (pair(u'>', u'=') || pair(u'<', u'='))
    pairToken = tokenCmp;
  else if (pair(u'*', u'*'))
    pairToken = tokenExp;
  if (pairToken != tokenErr) {
    // Skips the second character of the pair.
    ++fIndex;
    token = pairToken;
    text = QString(c) + next;
    return;
  }
  text = QString(c);
  switch (c.unicode()) {
    case u'(': token = tokenLPar; break;
    case u'[': token = tokenLBrc; break;
    case u')': token = tokenRPar; break;
    case u']': token = tokenRBrc; break;
    case u'^': token = tokenExp; break;
    case u'*':
    case u'/': token = tokenMul; break;
    case u'+':
    case u'-': token = tokenAdd; break;
    case u'<':
    case u'>': token = tokenCmp; break;
    case u'=': token = tokenEq; break;
    case u'!':
    case u'~': token = tokenNot; break;
    case u'&': token = tokenAnd; break;
    case u'|':
    case u'#': token = tokenOr; break;
    case u',': token = tokenSep; break;
    default: token = tokenErr; break;  // "_" is allowed in names but cannot start a token
  }
}

void AppendIdentifiers(TAbstractLexer& lexer, const QString& formula, QStringList& names) {
  lexer.SetFormula(formula);
  TToken token;
  QString text;
  // Every GetToken call consumes at least one character until the end, so the loop always ends,
  // even on erroneous text.
  for (lexer.GetToken(token, text); token != tokenEnd; lexer.GetToken(token, text)) {
    if (token == tokenId) names.append(text);
  }
}

void AppendIdentifiers(const QString& formula, QStringList& names) {
  // Lexical errors go to this local reporter and are dropped with it when the call returns.
  TReporter reporter;
  TLexer lexer(&reporter);
  AppendIdentifiers(lexer, formula, names);
}
