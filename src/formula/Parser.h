// The formula parser. A table-driven shift-reduce parser that builds no tree: every reduction
// asks the translator for the text of the construct just recognized, so the same parser yields a
// dependency list, a check form, an expanded array form or target-language code depending on the
// translator of its language. The level chosen by the caller decides what the text may be: a plain
// value, a number, a name, an arithmetic formula, a condition, an inequality or a condition on
// array indices.
#pragma once

#include "formula/AbstractParser.h"
#include "formula/ParserTable.h"
#include "formula/Translator.h"

#include <QString>

#include <functional>
#include <memory>

class TModelInfo;
enum TLookUpType : int;

enum TTransLevel : int {
  lvlValue,
  lvlNumberOnly,
  lvlNameOnly,
  lvlFormula,
  lvlCondition,
  lvlInequality,
  lvlIndexCondition,
};

class TParser : public TAbstractParser {
public:
  // Builds the state table (throws std::logic_error "insufficient states in parser" when the rows
  // do not number the states exactly) and the translator of the language.
  TParser(TTransLang language, TAbstractLexer* lexer, TReporter* errors);
  ~TParser() override;

  TTransLevel Level() const { return fLevel; }
  void setLevel(TTransLevel level) { fLevel = level; }
  // Full lookup: names are replaced by their translation, unknown names are errors and index
  // contexts are computed by the index translator.
  bool Fully() const { return fFully; }
  void setFully(bool fully) { fFully = fully; }
  // Where names are looked up; none means that no name is known.
  TModelInfo* Symbols() const { return fSymbols; }
  void setSymbols(TModelInfo* symbols) { fSymbols = symbols; }
  int NumberOfFlags() const { return fNumberOfFlags; }
  void setNumberOfFlags(int flags) { fNumberOfFlags = flags; }
  // Report the pre-1.3 reading of a negated power (-x^y once meant (-x)^y).
  bool CheckCompat() const { return fCheckCompat; }
  void setCheckCompat(bool check) { fCheckCompat = check; }

  // Result of the last parse; empty when it failed.
  const QString& Translation() const { return fTranslation; }
  TTranslator& Translator() { return *fTranslator; }
  // Told of every comparison the translation writes (left operand, operator as typed, right
  // operand, both translated), except those of index expressions, which are computed here. The
  // code generator makes the switching functions of a model from them.
  using TComparisonSink = std::function<void(const QString& left, const QString& op, const QString& right)>;
  void setComparisonSink(TComparisonSink sink) { fComparisonSink = std::move(sink); }
  void ResetWarnings() { fWarnings = 0; }
  int GetWarnings() const { return fWarnings; }

protected:
  void BeginParse() override;
  void EndParse() override;
  int StartState() const override { return static_cast<int>(fLevel) + 1; }
  TAction Action() override;
  void Shift() override;
  void Reduce() override;
  void Error() override;

private:
  // The action for a state and token with the given operator on top of the operator stack;
  // speculative calls (error recovery trying an insertion) report nothing.
  TAction ActionFor(int state, TToken token, TToken top, bool speculative);
  TAction Resolve(int state, TToken token, TToken top, bool follows, bool speculative);
  void Goto(TToken nonterminal);
  // Inserts a token the text lacks, as if it had been shifted, to continue after an error.
  void InsertToken(TToken token, const QString& text);
  bool CanActAfterInserting(TToken inserted);

  void ReduceNumber(int reducing);
  void ReduceName(int reducing);
  void ReduceSignedNumber();
  void ReduceUnary(int reducing, TToken nonterminal);
  void ReduceCall(int reducing);
  void ReduceParenthesized(int reducing);
  void ReduceBinary(int reducing);
  void ReduceComparison(int reducing, bool last);
  void Accept();

  void LookUp(const QString& name, QString& nameOut, TLookUpType& foundType, int& numArgs) const;
  // The translator of a reduction: the index translator in index states of a full parse.
  TTranslator& TranslatorFor(int reducing);
  bool ComputesIndices(int reducing) const;
  void ReportLevelError(int state);

  TStateTable fTable;
  std::unique_ptr<TTranslator> fTranslator;
  std::unique_ptr<TTranslator> fIndexTranslator;
  TTransLang fLanguage;
  TTransLevel fLevel = lvlFormula;
  bool fFully = false;
  TModelInfo* fSymbols = nullptr;
  int fNumberOfFlags = 0;
  int fWarnings = 0;
  bool fCheckCompat = false;
  QString fTranslation;
  TComparisonSink fComparisonSink;
  QString fChainLeft;       // left operand of the comparison reduced just before, in a chain
  int fInsertions = 0;      // recovery insertions at the current token
  int fInsertionToken = -1; // position of the token those insertions were made at
};
