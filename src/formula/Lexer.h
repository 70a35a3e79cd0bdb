// Formula lexer. Splits a formula text into tokens for the parser, which drives it token by
// token through the abstract base; the model also uses it on its own to list the names a formula
// mentions (AppendIdentifiers), which is why it lives in a small library below the model.
//
// Numbers are handed on in a normalized form: ".5" becomes "0.5", "5." becomes "5.0" and an
// exponent without digits gets "0", so every number text is valid in the target languages.
#pragma once

#include <QString>
#include <QStringList>

class TReporter;

// Token kinds in their fixed order; the parser compares ordinals to decide operator binding.
// The three nonterm values are never produced by the lexer: they name the grammar's
// nonterminals (A arithmetic expression, C condition, L list) in the parser's state table.
enum TToken : int {
  tokenEnd,
  tokenInt,
  tokenReal,
  tokenId,
  tokenLPar,
  tokenLBrc,
  tokenRPar,
  tokenRBrc,
  tokenSign,
  tokenExp,
  tokenMul,
  tokenAdd,
  tokenCmp,
  tokenEq,
  tokenNot,
  tokenAnd,
  tokenOr,
  tokenSep,
  nontermA,
  nontermC,
  nontermL,
  tokenErr,
};
inline constexpr int TokenCount = tokenErr + 1;

// The interface the parser drives. Lexical errors go to the reporter given at creation, which
// also receives the position of every token as it is read.
class TAbstractLexer {
public:
  explicit TAbstractLexer(TReporter* errors) : fReporter(errors) {}
  virtual ~TAbstractLexer() = default;
  TAbstractLexer(const TAbstractLexer&) = delete;
  TAbstractLexer& operator=(const TAbstractLexer&) = delete;

  // Stores the text and restarts scanning at its first character.
  virtual void SetFormula(const QString& text);
  // Yields the next token and its text; past the end of the text always tokenEnd with "".
  virtual void GetToken(TToken& token, QString& text) = 0;

  TReporter* Reporter() const { return fReporter; }

protected:
  QString fFormula;
  int fIndex = 0;  // 0-based index of the current character
  TReporter* fReporter;
};

// The lexer of the formula language. Characters above 255 belong to no character set and come
// out as tokenErr.
class TLexer : public TAbstractLexer {
public:
  explicit TLexer(TReporter* errors) : TAbstractLexer(errors) {}
  void GetToken(TToken& token, QString& text) override;

private:
  void ScanNumber(TToken& token, QString& text);
  void ScanSymbol(TToken& token, QString& text);
  QChar BuffChar() const { return fIndex < fFormula.size() ? fFormula[fIndex] : QChar(u'\0'); }
  bool AtEnd() const { return fIndex >= fFormula.size(); }
};

// Appends the text of every identifier token of the formula, in order of occurrence, duplicates
// included (function, index, argument and time names too). Nothing is parsed, so a formula with
// syntax errors still yields its identifiers.
void AppendIdentifiers(const QString& formula, QStringList& names);
// The same with a given lexer, for callers that own one.
void AppendIdentifiers(TAbstractLexer& lexer, const QString& formula, QStringList& names);
