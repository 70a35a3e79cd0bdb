// The shift-reduce loop of the formula parser.
#include "formula/AbstractParser.h"

#include "formula/Reporter.h"

void TAbstractParser::Parse(const QString& text) {
  // All three stacks are emptied so that a parse left unfinished by an exception or an error
  // leaves nothing behind for this one.
  StateStack.Reset();
  OperatorStack.Reset();
  OperandStack.Reset();
  fStopped = false;
  BeginParse();
  Reporter->Reset();
  Scanner->SetFormula(text);
  State = StartState();
  // tokenEnd sits at the bottom of the operator stack before the first look-ahead token is read.
  OperatorStack.Push(tokenEnd);
  NextToken();
  TAction action;
  // The test comes after the action, so an accept is still reduced before the loop ends.
  do {
    action = Action();
    switch (action) {
      case actError: Error(); break;
      case actShift: Shift(); break;
      case actReduce:
      case actAccept: Reduce(); break;
    }
  } while (action != actAccept && !fStopped && Reporter->ErrorCount() < Reporter->ErrorLimit());
  EndParse();
}

void TAbstractParser::PopToken(TToken& token, QString& text) {
  // Restores the state saved with that token while taking it off.
  State = StateStack.Pop();
  token = OperatorStack.Pop();
  text = OperandStack.Pop();
}
