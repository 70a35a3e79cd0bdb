// Base of the formula parser: the three stacks, the look-ahead token and the shift-reduce loop.
// The derived parser decides, for the current state and token, whether to shift, reduce or
// report an error, and what each reduction produces.
#pragma once

#include "formula/Lexer.h"
#include "formula/ParserStacks.h"

#include <QString>

class TReporter;

class TAbstractParser {
public:
  // Action codes of one step of the loop.
  enum TAction : int { actError = 0, actShift = 1, actReduce = 2, actAccept = 3 };

  TAbstractParser(TAbstractLexer* lexer, TReporter* errors) : Reporter(errors), Scanner(lexer) {}
  virtual ~TAbstractParser() = default;
  TAbstractParser(const TAbstractParser&) = delete;
  TAbstractParser& operator=(const TAbstractParser&) = delete;

  // Parses the text: empties the stacks, resets the reporter, starts in StartState() and runs
  // actions until the text is accepted, the error limit is reached or a recovery gives up.
  // Throws ETranslationStackError when a stack overflows.
  void Parse(const QString& text);

protected:
  virtual void BeginParse() {}
  virtual void EndParse() {}
  virtual int StartState() const = 0;
  virtual TAction Action() = 0;
  virtual void Shift() = 0;
  virtual void Reduce() = 0;  // also the accepting reduction
  virtual void Error() = 0;

  void NextToken() { Scanner->GetToken(Token, TokenRep); }
  // Pops a shifted operator token: its state, its token and its text.
  void PopToken(TToken& token, QString& text);
  // Ends the parse after this action (a recovery that cannot continue).
  void Stop() { fStopped = true; }

  TReporter* Reporter;
  TAbstractLexer* Scanner;
  TToken Token = tokenEnd;
  QString TokenRep;
  int State = 0;
  TIntegerStack StateStack;
  TTokenStack OperatorStack;
  TStringStack OperandStack;

private:
  bool fStopped = false;
};
