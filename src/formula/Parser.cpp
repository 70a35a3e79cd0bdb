// The formula parser: actions and their resolution, the reductions with their translator keys,
// the name checks, and the error messages with their recovery.
#include "formula/Parser.h"

#include "formula/Reporter.h"
#include "model/ModelInfo.h"

#include <cstdlib>

namespace {

bool IsOperand(TToken t) { return t == tokenInt || t == tokenReal || t == tokenId; }
bool IsOperator(TToken t) { return t >= tokenSign && t <= tokenOr; }
// Eq counts as a comparison as well as Cmp, so either one may follow the other in a chain.
bool IsComparison(TToken t) { return t == tokenCmp || t == tokenEq; }

// These are the reducing states of the index branch of the table, the rows reached through Int 18,
// Id 20 and the other index transitions. In a full parse, their reductions go to the index
// translator (see ComputesIndices).
bool IsIndexState(int state) {
  switch (state) {
    case 47: case 58: case 73: case 75: case 78: case 81: case 84: case 87: case 91: case 99:
      return true;
    default:
      return false;
  }
}

// States inside or after a single value, where nothing else may follow.
bool IsValueState(int state) {
  // StartState is the level plus one, so states 1, 2 and 3 begin lvlValue, lvlNumberOnly and
  // lvlNameOnly. The other listed states are entered only while reading such a value.
  return state == 1 || state == 2 || state == 3 || (state >= 8 && state <= 16) ||
         (state >= 38 && state <= 41) || state == 67 || state == 68;
}

// Recovery insertions allowed at one token before it is skipped instead; this keeps a parse with
// a high error limit from circling between an insertion and the reductions it enables.
constexpr int MaxInsertionsPerToken = 4;

}  // namespace

// BuildStateTable throws std::logic_error on a bad row, so a faulty table stops construction. The
// index translator is created for every language, because any full parse may compute index
// expressions.
TParser::TParser(TTransLang language, TAbstractLexer* lexer, TReporter* errors)
    : TAbstractParser(lexer, errors),
      fTable(BuildStateTable(FormulaStateRows())),
      fIndexTranslator(std::make_unique<TIndexTranslator>()),
      fLanguage(language) {
  // Four languages have their own translator class; any other language gets the base TTranslator,
  // which is given the language.
  switch (language) {
    case lngDepend: fTranslator = std::make_unique<TDependTranslator>(); break;
    case lngCheck: fTranslator = std::make_unique<TCheckTranslator>(); break;
    case lngDelphi: fTranslator = std::make_unique<TDelphiTranslator>(); break;
    case lngJava: fTranslator = std::make_unique<TJavaTranslator>(); break;
    default: fTranslator = std::make_unique<TTranslator>(language); break;
  }
}

TParser::~TParser() = default;

// Clears what one parse leaves behind: the translation, the left operand of a pending chain and
// the count of recovery insertions.
void TParser::BeginParse() {
  fTranslation.clear();
  fChainLeft.clear();
  fInsertions = 0;
  fInsertionToken = -1;
}

void TParser::EndParse() {
  // A parse with any reported error yields an empty Translation(), even when recovery carried it
  // as far as Accept.
  if (Reporter->ErrorCount() > 0) fTranslation.clear();
}

TAbstractParser::TAction TParser::Action() {
  // With an empty operator stack, tokenErr stands for the top; it matches none of the operator
  // tests in Resolve.
  const TToken top = OperatorStack.IsEmpty() ? tokenErr : OperatorStack.Peek();
  return ActionFor(State, Token, top, false);
}

TAbstractParser::TAction TParser::ActionFor(int state, TToken token, TToken top, bool speculative) {
  // State 0 is entered by shifting End and accepts whatever the token.
  if (state == 0) return actAccept;
  // A negative entry that is not NoTransition is a transition the level forbids. It gives actError
  // here, so Error() can report it and then still shift.
  const int entry = fTable.Entry(state, token);
  const bool canShift = entry >= 0;
  const bool shiftState = fTable.ShiftStates[state];
  const bool reduceState = fTable.ReduceStates[state];
  if (shiftState && reduceState) {
    // follows is true for any table entry, forbidden ones included, so Resolve decides by the
    // grammar alone, and the check below turns a chosen shift into a forbidden state into an
    // error.
    const TAction action =
        Resolve(state, token, top, entry != TStateTable::NoTransition, speculative);
    return (action == actShift && !canShift) ? actError : action;
  }
  // A pure reduce state reduces on any token; a wrong token is then met by the state the reduction
  // leads to.
  if (reduceState) return actReduce;
  if (!shiftState) return actError;
  return canShift ? actShift : actError;
}

TAbstractParser::TAction TParser::Resolve(int state, TToken t, TToken top, bool follows,
                                          bool speculative) {
  // Used when precedence leaves nothing to reduce: shift if the table has any entry for the token,
  // otherwise an error.
  const TAction shiftOrError = follows ? actShift : actError;
  switch (state) {
    case 10: case 11: case 19:  // a name that may go on with "[" or "("
      return follows ? actShift : actReduce;
    case 46: case 47:  // sign followed by an expression: only ^ binds tighter than the sign
      if (top == tokenSign && t == tokenExp) {
        // The operand stack holds the text of every shifted token, so just below the operand's
        // text lies the sign's text. The warning is given only for a minus and never during a
        // speculative trial.
        if (!speculative && fCheckCompat && OperandStack.Peek(1) == u"-") {
          // Every %s becomes TokenRep, the power operator as typed.
          Reporter->ReportError(
              QStringLiteral("Compatibility problem: -x%sy means -(x%sy) now; has been (-x)%sy")
                  .replace(QStringLiteral("%s"), TokenRep));
        }
        return actShift;
      }
      // Any other operator after a signed operand ends the sign first, so -a*b is read as (-a)*b.
      if (top == tokenSign) return actReduce;
      return shiftOrError;
    case 56: case 57: case 58:  // "not" binds tighter than & | #
      // For example, not a & b is read as (not a) & b.
      return top == tokenNot ? actReduce : shiftOrError;
    case 74: case 75: case 85: case 86: case 87: {  // binary operator between two operands
      // The top of the operator stack is the operator of this pair; without an operator there is
      // no precedence to compare.
      if (!IsOperator(top)) return shiftOrError;
      // At the end, before a closing bracket or before a separator, the pending operation is
      // complete.
      if (!follows || !IsOperator(t)) return actReduce;
      // A comparison after a comparison is shifted so that the chain stays together.
      if (IsComparison(top) && IsComparison(t)) return actShift;
      // A later token binds more loosely. In a*b+c the top is Mul and Add follows; Add > Mul, so
      // a*b is reduced first. In a+b*c, Mul < Add, so b*c is shifted.
      if (t > top) return actReduce;
      if (t < top) return actShift;
      // With equal operators, a-b+c reduces a-b first, while a^b^c shifts and is read as a^(b^c).
      return (t == tokenExp) ? actShift : actReduce;  // ^ is right-associative
    }
    case 79: case 80: case 81:  // comparison, possibly the start of a chain
      // A comparison after a comparison is shifted to build a chain, and an arithmetic operator
      // with a transition is shifted because it binds tighter; anything else completes the
      // comparison.
      return ((IsComparison(top) && IsComparison(t)) || follows) ? actShift : actReduce;
    default:
      // Without the assertion, release builds answer actError.
      Q_ASSERT(false && "every shift/reduce state has a resolution rule");
      return actError;
  }
}

void TParser::Shift() {
  // An Add token where the table allows a Sign is shifted as a sign, so one token kind serves both
  // as a binary and as a unary operator; in state 4 it leads to state 23.
  if (Token == tokenAdd && fTable.Entry(State, tokenSign) > 0) Token = tokenSign;
  // Operators and brackets push their text too, which is why the reductions take operator texts
  // back through PopToken.
  OperandStack.Push(std::move(TokenRep));  // the next token replaces the text
  if (!IsOperand(Token)) OperatorStack.Push(Token);
  StateStack.Push(State);
  // abs also follows a forbidden (negative) transition, which Error() shifts after reporting it.
  State = std::abs(fTable.Entry(State, Token));
  // NextToken comes last because it replaces Token and TokenRep, both of which are used above.
  NextToken();
}

void TParser::Goto(TToken nonterminal) {
  const int entry = fTable.Entry(State, nonterminal);
  // A reduction from a state with no entry for its nonterminal would leave the stacks
  // inconsistent, so the parse stops.
  if (entry == TStateTable::NoTransition) {
    // Unreachable with this table: every reduction lands in a state that expects its result.
    Q_ASSERT(false && "reduction without a goto");
    Reporter->ReportError(QStringLiteral("Misplaced operand: ") + TokenRep);
    Stop();
    return;
  }
  StateStack.Push(State);
  State = std::abs(entry);
}

void TParser::Reduce() {
  const int reducing = State;
  // The state being reduced identifies the construct. Each handler pops its symbols so that State
  // becomes the state the construct began in, and Goto then moves on from there with the
  // construct's nonterminal.
  switch (reducing) {
    case 0: Accept(); break;
    case 8: case 9: case 17: case 18: ReduceNumber(reducing); break;
    case 10: case 11: case 19: case 20: ReduceName(reducing); break;
    case 40: case 41: ReduceSignedNumber(); break;
    // A sign (states 46, 47) yields an arithmetic value A; "not" (states 56–58) yields a condition
    // C.
    case 46: case 47: ReduceUnary(reducing, nontermA); break;
    case 56: case 57: case 58: ReduceUnary(reducing, nontermC); break;
    case 69: case 90: case 91: ReduceCall(reducing); break;
    case 72: case 73: case 76: case 77: case 78: ReduceParenthesized(reducing); break;
    case 74: case 75: case 85: case 86: case 87: ReduceBinary(reducing); break;
    // States 79–81 hold the last comparison of a possible chain; states 82–84 and 97–99 join an
    // earlier comparison to the chain already reduced.
    case 79: case 80: case 81: ReduceComparison(reducing, true); break;
    case 82: case 83: case 84: case 97: case 98: case 99: ReduceComparison(reducing, false); break;
    default:
      // The list states (67, 68, 70, 71, 95, 96) are never entered: lists are collected when the
      // closing bracket is reduced.
      Q_ASSERT(false && "reduction of an unreachable state");
      Reporter->ReportError(QStringLiteral("Misplaced operand: ") + TokenRep);
      Stop();
      break;
  }
}

void TParser::Accept() {
  TToken token;
  QString text;
  PopToken(token, text);  // the End token
  State = StateStack.Pop();
  // The single operand text left is the whole translation.
  fTranslation = OperandStack.Pop();
  OperatorStack.Pop();  // the End pushed when the parse began
}

// A number in an index expression (state 18) is an index, computed or written as a whole number;
// every other number is a value of the formula language, written as the target reads a real.
void TParser::ReduceNumber(int reducing) {
  State = StateStack.Pop();
  if (reducing != 18) OperandStack.Push(fTranslator->TranslateNumber(OperandStack.Pop()));
  Goto(nontermA);
}

void TParser::LookUp(const QString& name, QString& nameOut, TLookUpType& foundType,
                     int& numArgs) const {
  // With a symbol table the lookup comes from it, and its flag count is dropped.
  if (fSymbols) {
    int numFlags = 0;
    fSymbols->LookUp(name, fFully, nameOut, foundType, numArgs, numFlags);
    return;
  }
  // Without symbols the name stays as written. A full parse calls it unknown (lookupNone);
  // otherwise lookupBlank lets it pass unchecked, with no arguments.
  nameOut = name;
  foundType = fFully ? lookupNone : lookupBlank;
  numArgs = 0;
}

void TParser::ReduceName(int reducing) {
  State = StateStack.Pop();
  const QString name = OperandStack.Pop();
  QString nameOut;
  TLookUpType found;
  int numArgs = 0;
  LookUp(name, nameOut, found, numArgs);
  if (found == lookupVar) {
    // State 20 is a name in an index expression, where only index names may stand. A variable with
    // arguments elsewhere is an array used without its indices.
    if (reducing == 20)
      Reporter->ReportError(QStringLiteral("Variable not allowed here: ") + name);
    else if (numArgs > 0)
      Reporter->ReportError(QStringLiteral("Component ") + name + QStringLiteral(" requires index list"));
  } else if (found == lookupFunc) {
    // A function may stand bare only as a formula operand (state 19), and only if it takes no
    // arguments; it is translated with the key F0.
    if (reducing != 19)
      Reporter->ReportError(QStringLiteral("Function not allowed here: ") + name);
    else if (numArgs > 0)
      Reporter->ReportError(QStringLiteral("Function ") + name + QStringLiteral(" requires arguments"));
  } else if (found == lookupNone) {
    Reporter->ReportError(QStringLiteral("Unknown name ") + name);
  }
  // In a full lookup, an index whose translation starts with '-', such as "-1", is bracketed so it
  // stays one operand next to an operator.
  if (found == lookupIndex && fFully && nameOut.startsWith(u'-')) nameOut = u'(' + nameOut + u')';
  OperandStack.Push(found == lookupFunc ? fTranslator->TranslateUnary(QStringLiteral("F0"), nameOut)
                                        : nameOut);
  Goto(nontermA);
}

// States 40 and 41 are a sign before a number in the value levels. The key is "S" followed by the
// sign as typed, for example "S-".
void TParser::ReduceSignedNumber() {
  State = StateStack.Pop();
  const QString number = fTranslator->TranslateNumber(OperandStack.Pop());
  TToken sign;
  QString signText;
  PopToken(sign, signText);
  OperandStack.Push(fTranslator->TranslateUnary(QStringLiteral("S") + signText, number));
  Goto(nontermA);
}

void TParser::ReduceUnary(int reducing, TToken nonterminal) {
  State = StateStack.Pop();
  const QString operand = OperandStack.Pop();
  TToken op;
  QString opText;
  PopToken(op, opText);
  // The operator text as typed is the key. In a full parse, TranslatorFor switches to the index
  // translator for state 47 or 58.
  OperandStack.Push(TranslatorFor(reducing).TranslateUnary(opText, operand));
  Goto(nonterminal);
}

void TParser::ReduceParenthesized(int reducing) {
  TToken token;
  QString text;
  // The closing bracket is on top, because it was shifted after the inner expression.
  PopToken(token, text);  // ")"
  State = StateStack.Pop();
  const QString inner = OperandStack.Pop();
  PopToken(token, text);  // "("
  OperandStack.Push(TranslatorFor(reducing).TranslateUnary(QStringLiteral("("), inner));
  // States 76–78 enclose a condition and give C; states 72 and 73 enclose an arithmetic value and
  // give A.
  Goto(reducing >= 76 ? nontermC : nontermA);
}

void TParser::ReduceBinary(int reducing) {
  State = StateStack.Pop();
  const QString right = OperandStack.Pop();
  TToken op;
  QString opText;
  PopToken(op, opText);
  State = StateStack.Pop();
  const QString left = OperandStack.Pop();
  // The operator text is the key. States 74 and 75 are arithmetic and give A; states 85–87 join
  // conditions with And or Or and give C.
  OperandStack.Push(TranslatorFor(reducing).TranslateBinary(left, opText, right));
  Goto(reducing >= 85 ? nontermC : nontermA);
}

// A chain a1 op1 a2 op2 a3 is reduced from the right: the last comparison first (last = true),
// then each earlier one joined to the result so far by "&", repeating the shared operand. The
// array expansion keeps the chain as written, unless the index translator computes it: a
// computed chain needs the conjunction to give the right value.
void TParser::ReduceComparison(int reducing, bool last) {
  State = StateStack.Pop();
  const QString right = OperandStack.Pop();
  TToken op;
  QString opText;
  PopToken(op, opText);
  State = StateStack.Pop();
  const QString left = OperandStack.Pop();
  TTranslator& translator = TranslatorFor(reducing);
  // asWritten holds only in lngExpandArr outside computed index expressions. Each comparison is
  // then translated against its right side, the chain text, unchanged.
  const bool asWritten = fLanguage == lngExpandArr && !ComputesIndices(reducing);
  QString result;
  // Only comparisons made by the main translator reach the sink. For a<b<c it receives (b, <, c)
  // first and then (a, <, b).
  if (fComparisonSink && &translator == fTranslator.get())
    fComparisonSink(left, opText, last || asWritten ? right : fChainLeft);
  // Trace of a<b<c: b<c is reduced first with last set, keeping b in fChainLeft. Goto then reaches
  // state 82, whose reduction translates a<b and joins it by & to the text of b<c.
  if (last || asWritten) {
    result = translator.TranslateBinary(left, opText, right);
  } else {
    result = translator.TranslateBinary(translator.TranslateBinary(left, opText, fChainLeft),
                                        QStringLiteral("&"), right);
  }
  // Keeps this left operand for the next reduction to the left; the as-written form repeats no
  // operand, so it clears it.
  fChainLeft = asWritten ? QString() : left;
  OperandStack.Push(result);
  // A state with an L entry expects the rest of a chain: state 59 goes to 82 and state 92 to 97.
  // Elsewhere, the finished chain is a condition C.
  Goto(fTable.Has(State, nontermL) ? nontermL : nontermC);
}

void TParser::ReduceCall(int reducing) {
  // State 69 is a call with empty parentheses, state 90 a call with arguments and state 91 an
  // array with indices.
  const bool isArray = reducing == 91;
  TTranslator& translator = TranslatorFor(reducing);
  TToken token;
  QString text;
  PopToken(token, text);  // ")" or "]"
  int n = 0;
  QString list;
  // Only states 90 and 91 have a last argument just below the closing bracket.
  if (reducing != 69) {
    State = StateStack.Pop();
    list = OperandStack.Pop();
    n = 1;
  }
  // The token below is a separator when more arguments follow, otherwise the opening bracket,
  // which ends the loop.
  PopToken(token, text);
  // The list grows from the right: for f(a,b,c) it is c, then b,c, then a,b,c, with n = 3. Array
  // indices are joined with the key "A,".
  while (token == tokenSep) {
    State = StateStack.Pop();
    const QString argument = OperandStack.Pop();
    ++n;
    list = translator.TranslateBinary(argument, isArray ? QStringLiteral("A,") : QStringLiteral(","), list);
    PopToken(token, text);
  }
  // What remains below the bracket is the name of the call or array.
  State = StateStack.Pop();
  const QString name = OperandStack.Pop();

  QString nameOut;
  TLookUpType found;
  int numArgs = 0;
  LookUp(name, nameOut, found, numArgs);
  auto report = [this](const QString& message) { Reporter->ReportError(message); };
  // numArgs from the lookup is the expected count and n the count written; a blank lookup is not
  // checked.
  switch (found) {
    case lookupVar:
      if (!isArray)
        report(QStringLiteral("Name ") + name + QStringLiteral(" is not a function"));
      else if (numArgs < n)
        report(QStringLiteral("Too many indices to array ") + name);
      else if (numArgs > n)
        report(QStringLiteral("Not enough indices to array ") + name);
      break;
    case lookupFunc:
      if (isArray)
        report(QStringLiteral("Name ") + name + QStringLiteral(" is not an array"));
      else if (numArgs < n)
        report(QStringLiteral("Too many arguments to function ") + name);
      else if (numArgs > n)
        report(QStringLiteral("Not enough arguments to function ") + name);
      break;
    case lookupIndex:
      report(QStringLiteral("Name ") + name +
             (isArray ? QStringLiteral(" is not an array") : QStringLiteral(" is not a function")));
      break;
    case lookupNone: report(QStringLiteral("Unknown name ") + name); break;
    case lookupBlank: break;
  }

  // The keys are An for an array access, Fn for a call with arguments and () for an empty call.
  if (isArray)
    OperandStack.Push(translator.TranslateBinary(nameOut, QStringLiteral("An"), list));
  else if (n > 0)
    OperandStack.Push(translator.TranslateBinary(nameOut, QStringLiteral("Fn"), list));
  else
    OperandStack.Push(translator.TranslateUnary(QStringLiteral("()"), nameOut));
  Goto(nontermA);
}

// Only a full parse computes index expressions; otherwise every state uses the language's
// translator.
bool TParser::ComputesIndices(int reducing) const { return fFully && IsIndexState(reducing); }

TTranslator& TParser::TranslatorFor(int reducing) {
  return ComputesIndices(reducing) ? *fIndexTranslator : *fTranslator;
}

// Called for a transition the table marks negative in this state. State 7 has Real -18 and gets
// the real-number message; state 33 has Eq -60; state 34 has Exp -49 and Mul -49.
void TParser::ReportLevelError(int state) {
  QString message;
  switch (state) {
    case 2: message = QStringLiteral("Only numbers allowed here"); break;
    case 3: message = QStringLiteral("Only components allowed here"); break;
    case 7: case 22: case 24: case 28: case 31: case 38: case 39: case 43: case 49: case 61:
    case 64: case 89: case 94:
      message = QStringLiteral("Real number not allowed in index expression");
      break;
    case 33: case 51: case 80: message = QStringLiteral("Only proper comparisons allowed here"); break;
    case 34: case 45: case 47: case 52: case 66: case 75: case 81:
      message = QStringLiteral("Only addition and subtraction allowed in index expression");
      break;
    // A state without a message here reports nothing, and Error() still shifts the token.
    default: return;
  }
  Reporter->ReportError(message);
}

bool TParser::CanActAfterInserting(TToken inserted) {
  // Simulates the insertion without touching the stacks, then asks for the action on the current
  // token.
  TToken top = OperatorStack.IsEmpty() ? tokenErr : OperatorStack.Peek();
  int next;
  // An inserted operand is a goto on A and pushes no operator, so the top stays the same. An
  // inserted token becomes the new top, with Add read as Sign exactly where Shift would read it
  // so.
  if (inserted == nontermA) {
    next = fTable.Entry(State, nontermA);
  } else {
    if (inserted == tokenAdd && fTable.Entry(State, tokenSign) > 0) inserted = tokenSign;
    next = fTable.Entry(State, inserted);
    top = inserted;
  }
  if (next == TStateTable::NoTransition) return false;
  // The call is speculative, so Resolve gives no compatibility warning for a trial.
  return ActionFor(std::abs(next), Token, top, true) != actError;
}

void TParser::InsertToken(TToken token, const QString& text) {
  // The count restarts whenever insertions move to another token position.
  if (fInsertionToken != Reporter->Position()) {
    fInsertionToken = Reporter->Position();
    fInsertions = 0;
  }
  ++fInsertions;
  if (token == tokenAdd && fTable.Entry(State, tokenSign) > 0) token = tokenSign;
  OperandStack.Push(text);
  // An inserted operand gets the empty text passed in and, like a reduced A, no operator-stack
  // entry.
  if (token != nontermA) OperatorStack.Push(token);
  StateStack.Push(State);
  // The current token is kept, so the parser next acts on it from the new state.
  State = std::abs(fTable.Entry(State, token));
}

void TParser::Error() {
  const int entry = fTable.Entry(State, Token);
  if (entry < 0 && entry != TStateTable::NoTransition) {
    // The token fits the grammar here but the level forbids it: report, then take it.
    ReportLevelError(State);
    Shift();
    return;
  }
  // A character the lexer could not read is reported and skipped.
  if (Token == tokenErr) {
    Reporter->ReportError(QStringLiteral("Unexpected character: ") + TokenRep);
    NextToken();
    return;
  }
  if (Token == tokenEnd) {
    // Levels up to lvlNameOnly read a single value and lvlFormula reads a formula; the later
    // levels read conditions.
    if (fLevel <= lvlNameOnly)
      Reporter->ReportError(QStringLiteral("Incomplete value"));
    else if (fLevel == lvlFormula)
      Reporter->ReportError(QStringLiteral("Incomplete formula"));
    else
      Reporter->ReportError(QStringLiteral("Incomplete condition"));
    Stop();
    return;
  }
  if (IsValueState(State)) {
    Reporter->ReportError(QStringLiteral("No formula allowed here"));
    Stop();  // the rest of the text is not looked at
    return;
  }

  // Insertions stay allowed at a new token position, or until MaxInsertionsPerToken of them have
  // been made at this one.
  const bool mayInsert =
      fInsertionToken != Reporter->Position() || fInsertions < MaxInsertionsPerToken;
  // An insertion is made only if the current token can then be acted on; otherwise the token is
  // reported and skipped below.
  auto tryInsert = [&](TToken inserted, const QString& text, const QString& message) {
    if (!mayInsert || !CanActAfterInserting(inserted)) return false;
    Reporter->ReportError(message);
    InsertToken(inserted, text);
    return true;
  };
  const bool endOrSep = Token == tokenEnd || Token == tokenSep;
  // The token class picks the repair. An operator where an operand is expected gets an empty
  // operand. An operand after an operand gets "+", or "<" in a comparison position. An end or a
  // separator inside an open bracket gets the bracket closed.
  if (IsOperator(Token) && fTable.Has(State, nontermA)) {
    if (tryInsert(nontermA, QString(), QStringLiteral("Missing operand"))) return;
  } else if (IsOperand(Token) && fTable.Has(State, tokenAdd)) {
    if (tryInsert(tokenAdd, QStringLiteral("+"), QStringLiteral("Missing operator"))) return;
  } else if (IsOperand(Token) && fTable.Has(State, tokenCmp)) {
    if (tryInsert(tokenCmp, QStringLiteral("<"), QStringLiteral("Missing operator"))) return;
  } else if (endOrSep && fTable.Has(State, tokenRPar)) {
    if (tryInsert(tokenRPar, QStringLiteral(")"), QStringLiteral("Parenthesis not closed"))) return;
  } else if (endOrSep && fTable.Has(State, tokenRBrc)) {
    if (tryInsert(tokenRBrc, QStringLiteral("]"), QStringLiteral("Array bracket not closed"))) return;
  } else if (Token >= tokenCmp && Token <= tokenOr &&
             (fTable.Has(State, tokenAdd) || fTable.Has(State, tokenSign))) {
    Reporter->ReportError(IsComparison(Token) ? QStringLiteral("Comparison not allowed here")
                                              : QStringLiteral("Logical operator not allowed here"));
    // The token is replaced by "+" rather than skipped, so its operands still parse as a sum, and
    // the next action sees Add in this state.
    Token = tokenAdd;
    TokenRep = QStringLiteral("+");
    return;
  }

  QString message;
  if (Token == tokenLPar || Token == tokenRPar)
    message = QStringLiteral("Misplaced parenthesis: ");
  else if (Token == tokenLBrc || Token == tokenRBrc)
    message = QStringLiteral("Misplaced array bracket: ");
  else if (Token == tokenSep)
    message = QStringLiteral("Misplaced separator: ");
  else if (IsOperator(Token))
    message = QStringLiteral("Misplaced operator: ");
  else if (IsOperand(Token))
    message = QStringLiteral("Misplaced operand: ");
  else
    message = QStringLiteral("Unexpected character: ");
  // Anything not repaired is reported by its kind and skipped.
  Reporter->ReportError(message + TokenRep);
  NextToken();
}
