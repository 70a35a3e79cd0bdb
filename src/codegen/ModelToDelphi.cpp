// Delphi text of every emitter operation.
#include "codegen/ModelToDelphi.h"

namespace {
// Decimal text of an index or a count, used for array subscripts and names such as Part3 or
// auxFunction12.
QString N(int value) { return QString::number(value); }
}  // namespace

// Only the comparison characters pair up in Delphi. When XMultilineExpr would break between two of
// them, it steps back one, so "<=", ">=" and "<>" stay on one line.
bool TModelToDelphi::IsOperatorCharacter(QChar c) const {
  return c == u'<' || c == u'=' || c == u'>';
}

// Opens procedure PartN. The lines written until XPartStop form its body, which is closed by
// "end;" and a blank line.
void TModelToDelphi::XPartStart(int n) {
  Line("procedure Part" + N(n) + ";");
  Line("begin");
}

void TModelToDelphi::XPartStop() {
  Line("end;");
  Line();
}

// Writes Part1 to PartCount, one call per line in ascending order; a count of 0 writes nothing.
void TModelToDelphi::XCallParts(int count) {
  for (int i = 1; i <= count; ++i) Line("  Part" + N(i) + ";");
}

// Writes an if/else-if chain. Each condition with its formula becomes "if … then begin target := …
// end else", and the default formula fills the final begin/end block. With no conditions, only the
// default block is written. With one condition c it reads: if, c, then begin, target :=, f;, end,
// else, begin, target :=, default;, end;.
void TModelToDelphi::XExpressionCode(const QString& target, const QStringList& conditions,
                                     const QStringList& formulas, const QString& defaultFormula) {
  // Conditions and formulas are paired by index, so formulas must hold at least as many entries as
  // conditions.
  for (qsizetype i = 0; i < conditions.size(); ++i) {
    Line("  if");
    // No tail is needed because "then begin" follows on its own line.
    XMultilineExpr("    ", QString(), conditions[i]);
    Line("  then begin");
    Line("    " + target + " :=");
    // The ";" tail ends up on the formula's last line and counts toward the 80-character width.
    XMultilineExpr("      ", ";", formulas[i]);
    Line("  end");
    // "end" carries no semicolon because Delphi allows none before "else".
    Line("  else");
  }
  Line("  begin");
  Line("    " + target + " :=");
  XMultilineExpr("      ", ";", defaultFormula);
  Line("  end;");
}

void TModelToDelphi::XMetaInfo(const QString& name, int index, const QString& group) {
  Line();
  Line("  // " + name);
  // CurrentGroup is assigned only when a group is given; otherwise the generated code keeps
  // whatever group was set before.
  if (!group.isEmpty()) Line("  CurrentGroup := " + group + ";");
  Line("  CurrentComp := " + N(index) + ";");
}

// Parameters go one per line, the first opened by "(" and the rest by ";". For count 2: "function
// auxFunction5", "( arg1 : Double", "; arg2 : Double", ") : Double;". For count 0 the last line is
// " : Double;", with no parentheses.
void TModelToDelphi::XFunctionHeader(int k, int count) {
  Line();
  Line("function auxFunction" + N(k));
  for (int i = 1; i <= count; ++i) Line(QString(i == 1 ? "(" : ";") + " arg" + N(i) + " : Double");
  Line(QString(count == 0 ? " " : ")") + " : Double;");
}

// The same header followed by "forward;" declares the function before any use, ahead of its
// definition from XFunctionDefPre.
void TModelToDelphi::XForwardFunction(int k, int count) {
  XFunctionHeader(k, count);
  Line("forward;");
  Line();
}

// XFunctionDefPost writes the matching "end;".
void TModelToDelphi::XFunctionDefPre(int k, int count) {
  XFunctionHeader(k, count);
  Line("begin");
}

void TModelToDelphi::XFunctionDefPost() {
  Line("end;");
  Line();
}

void TModelToDelphi::XTabularCheck(int k, const QString& method) {
  Line("  tabulars[" + N(k) + "]." + method + ";");
}

// The constant's formula always goes into parCon[k]. The generated code raises when the caller's
// mask marks k and the given value differs, so a fixed constant cannot be overridden.
void TModelToDelphi::XConstant(int k, const QString& value) {
  Line("  parCon[" + N(k) + "] := " + value + ";");
  Line("  if (mask[" + N(k) + "] <> 0)");
  Line("  and (params[" + N(k) + "] <> parCon[" + N(k) + "])");
  Line("  then raise Exception.Create('Cannot change fixed constant');");
}

// A nonzero mask entry takes the caller's value from params; otherwise the formula supplies it.
void TModelToDelphi::XParameter(int k, const QString& value) {
  Line("  if mask[" + N(k) + "] <> 0");
  Line("  then parCon[" + N(k) + "] := params[" + N(k) + "]");
  Line("  else parCon[" + N(k) + "] := " + value + ";");
}

void TModelToDelphi::XCheckPositive(const QString& value, const QString& context) {
  Line("  CheckPositive(" + value + ", " + context + ");");
}

// Initial state values follow the same rule, with initVals in place of params.
void TModelToDelphi::XStateVar(int k, const QString& value) {
  Line("  if mask[" + N(k) + "] <> 0");
  Line("  then stVar[" + N(k) + "] := initVals[" + N(k) + "]");
  Line("  else stVar[" + N(k) + "] := " + value + ";");
}

void TModelToDelphi::XTabVar(int k, const QString& x, const QString& method) {
  Line("  tabVar[" + N(k) + "] := tabulars[" + N(k) + "]." + method + "(" + x + ");");
}

// Leaves the "else begin" block open. The special-state update lines that follow go inside it, and
// XSpStEnd closes it. The extra slot is cleared only when extra > 0, so slot 0 is never cleared
// here.
void TModelToDelphi::XSpStInit(int k, int extra, const QString& init) {
  Line("  if phase = phaseInitializing then");
  Line("  begin");
  Line("    spVar[" + N(k) + "] := " + init + ";");
  if (extra > 0) Line("    spVar[" + N(extra) + "] := 0;");
  Line("  end");
  Line("  else");
  Line("  begin");
}

// Like XSpStInit, but also initialises delay line n from stVar[0], the initial value, the delay
// and spVar[0].
void TModelToDelphi::XSpStInitDelay(int k, int n, const QString& delay, const QString& init) {
  Line("  if phase = phaseInitializing then");
  Line("  begin");
  Line("    spVar[" + N(k) + "] := " + init + ";");
  Line("    delays[" + N(n) + "].Init(stVar[0], " + init + ", " + delay + ", spVar[0]);");
  Line("  end");
  Line("  else");
  Line("  begin");
}

// Entries are added only in the normal and event phases, while the lookup runs in every
// non-initialising phase.
void TModelToDelphi::XSpStDelay(int k, int n, const QString& x) {
  Line("    if (phase = phaseNormal) or (phase = phaseEvent) then");
  Line("    begin");
  Line("      delays[" + N(n) + "].AddEntry(stVar[0], " + x + ");");
  Line("    end;");
  Line("    spVar[" + N(k) + "] := delays[" + N(n) + "].Lookup(stVar[0]);");
}

// spVar follows x only when spIn leaves the band x ± offset. For example, with offset 1 and x 5,
// spIn 3 gives 4 and spIn 5.5 stays 5.5. The offset is parenthesised so that a sum such as a+b is
// subtracted whole.
void TModelToDelphi::XSpStHysteresis(int k, const QString& offset, const QString& x) {
  const QString sp = "spVar[" + N(k) + "]", in = "spIn[" + N(k) + "]";
  Line("    if " + in + " < " + x + " - (" + offset + ")");
  Line("    then begin");
  Line("      " + sp + " := " + x + " - (" + offset + ");");
  Line("    end");
  Line("    else");
  Line("    if " + in + " > " + x + " + (" + offset + ")");
  Line("    then begin");
  Line("      " + sp + " := " + x + " + (" + offset + ");");
  Line("    end");
  Line("    else " + sp + " := " + in + ";");
}

// spIn[extra] acts as a flag. While it is 0, spVar[k] tracks x; once the condition sets it to 1,
// the flag is copied forward and spVar[k] keeps its previous value from then on.
void TModelToDelphi::XSpStFreeze(int k, int extra, const QString& condition, const QString& x) {
  Line("    if spIn[" + N(extra) + "] = 0");
  Line("    then spVar[" + N(k) + "] := " + x);
  Line("    else spVar[" + N(k) + "] := spIn[" + N(k) + "];");
  Line("    if");
  // The condition gets no tail because "then" follows on its own line.
  XMultilineExpr("      ", QString(), condition);
  Line("    then spVar[" + N(extra) + "] := 1");
  Line("    else spVar[" + N(extra) + "] := spIn[" + N(extra) + "];");
}

// spVar[k] takes the step only where the condition holds; otherwise it keeps its previous value.
void TModelToDelphi::XSpStStepCondition(int k, const QString& condition, const QString& step) {
  Line("    if");
  XMultilineExpr("      ", QString(), condition);
  Line("    then spVar[" + N(k) + "] := " + step);
  Line("    else spVar[" + N(k) + "] := spIn[" + N(k) + "];");
}

// The equality test guards the division by stVar[0] - parCon[0]. For example, spIn 2, x 4, spIn[0]
// 1 and a difference of 4 give 2 + 2·1/4 = 2.5.
void TModelToDelphi::XSpStAverage(int k, const QString& x) {
  const QString sp = "spVar[" + N(k) + "]", in = "spIn[" + N(k) + "]";
  Line("    if stVar[0] = parCon[0] then");
  Line("    begin");
  Line("      " + sp + " := " + in + ";");
  Line("    end");
  Line("    else");
  Line("    begin");
  Line("      " + sp + " := " + in);
  Line("          + (" + x + " - " + in + ")");
  Line("          * spIn[0] / (stVar[0] - parCon[0]);");
  Line("    end;");
}

// Keeps the smaller of x and the previous value; XSpStMaximum below keeps the larger.
void TModelToDelphi::XSpStMinimum(int k, const QString& x) {
  Line("    if " + x + " < spIn[" + N(k) + "]");
  Line("    then spVar[" + N(k) + "] := " + x);
  Line("    else spVar[" + N(k) + "] := spIn[" + N(k) + "];");
}

void TModelToDelphi::XSpStMaximum(int k, const QString& x) {
  Line("    if " + x + " > spIn[" + N(k) + "]");
  Line("    then spVar[" + N(k) + "] := " + x);
  Line("    else spVar[" + N(k) + "] := spIn[" + N(k) + "];");
}

// Closes the "else begin" block opened by XSpStInit or XSpStInitDelay.
void TModelToDelphi::XSpStEnd() { Line("  end;"); }

void TModelToDelphi::XResult(const QString& n) { Line("  Result := " + n + ";"); }

// One branch of a Delphi case statement, assigning Result; XCaseTrue passes True as the value.
void TModelToDelphi::XCaseString(int i, const QString& value) {
  Line("    " + N(i) + " : Result := " + value + ";");
}

void TModelToDelphi::XCaseTrue(int i) { XCaseString(i, QStringLiteral("True")); }
