// C-syntax text of every emitter operation.
#include "codegen/ModelToJava.h"

namespace {
// Decimal text of an index or a count for subscripts and generated names.
QString N(int value) { return QString::number(value); }
}  // namespace

// Six characters pair up in C syntax, so XMultilineExpr keeps "==", "!=", "<=", ">=", "&&" and
// "||" whole when a break would split them.
bool TModelToJava::IsOperatorCharacter(QChar c) const {
  return c == u'!' || c == u'&' || c == u'<' || c == u'=' || c == u'>' || c == u'|';
}

// Parts are function templates over the type of CurrentComp, like the sections that call them, so
// that a section run that locates a floating-point fault reaches into its parts.
void TModelToJava::XPartStart(int n) {
  // QUENTA_PART_PARAMETERS comes from the template and differs per section, so each part's
  // signature matches the section that calls it.
  Line("template <class TComponent>");
  Line("void Part" + N(n) + "(QUENTA_PART_PARAMETERS)");
  Line("{");
}

// The closing brace is followed by a blank line before the next part.
void TModelToJava::XPartStop() {
  Line("}");
  Line();
}

void TModelToJava::XCallParts(int count) {
  // Each call passes QUENTA_PART_ARGUMENTS, the argument list the template defines for the current
  // section; a count of 0 writes nothing.
  for (int i = 1; i <= count; ++i) Line("  Part" + N(i) + "(QUENTA_PART_ARGUMENTS);");
}

// Writes a braced if/else-if chain ending in an else block for the default formula. With no
// conditions, only the braced default assignment is written.
void TModelToJava::XExpressionCode(const QString& target, const QStringList& conditions,
                                   const QStringList& formulas, const QString& defaultFormula) {
  for (qsizetype i = 0; i < conditions.size(); ++i) {
    Line("  if (");
    // The ")" tail closes "if (" on the condition's last line and counts toward the 80-character
    // width.
    XMultilineExpr("    ", ")", conditions[i]);
    Line("  {");
    Line("    " + target + " =");
    XMultilineExpr("      ", ";", formulas[i]);
    Line("  }");
    // The "else" placed before the next "if (" makes each later condition an else-if; after the
    // last one it introduces the default block.
    Line("  else");
  }
  Line("  {");
  Line("    " + target + " =");
  XMultilineExpr("      ", ";", defaultFormula);
  Line("  }");
}

void TModelToJava::XMetaInfo(const QString& name, int index, const QString& group) {
  Line();
  Line("  // " + name);
  if (!group.isEmpty()) Line("  CurrentGroup = " + group + ";");
  // Index assignment follows the optional group line, as in the Delphi emitter.
  Line("  CurrentComp = " + N(index) + ";");
}

// For count 2 this writes "double auxFunction5", "( double arg1", ", double arg2", ")". For count
// 0 the name is followed by "()".
void TModelToJava::XFunctionHeader(int k, int count) {
  Line();
  Line("double auxFunction" + N(k));
  for (int i = 1; i <= count; ++i) Line(QString(i == 1 ? "(" : ",") + " double arg" + N(i));
  Line(count == 0 ? "()" : ")");
}

void TModelToJava::XForwardFunction(int k, int count) {
  XFunctionHeader(k, count);
  // A lone ";" after the header turns it into a prototype.
  Line(";");
  Line();
}

void TModelToJava::XFunctionDefPre(int k, int count) {
  XFunctionHeader(k, count);
  Line("{");
  // Declares the local that the body assigns; XFunctionDefPost returns it.
  Line("  double result;");
}

void TModelToJava::XFunctionDefPost() {
  Line("  return result;");
  Line("}");
  Line();
}

void TModelToJava::XTabularCheck(int k, const QString& method) {
  // Empty parentheses are written because the C call needs them, where Delphi allows a bare method
  // name.
  Line("  tabulars[" + N(k) + "]." + method + "();");
}

// parCon[k] always receives the formula. reportIllegalChangeOfFixedConstant runs when the mask
// marks k and the supplied value differs.
void TModelToJava::XConstant(int k, const QString& value) {
  Line("  parCon[" + N(k) + "] = " + value + ";");
  Line("  if (mask[" + N(k) + "] != 0 &&");
  Line("      params[" + N(k) + "] != parCon[" + N(k) + "])");
  Line("    reportIllegalChangeOfFixedConstant();");
}

void TModelToJava::XParameter(int k, const QString& value) {
  // The mask entry is tested as a truth value: any nonzero entry takes the caller's value.
  Line("  if (mask[" + N(k) + "])");
  Line("    parCon[" + N(k) + "] = params[" + N(k) + "];");
  Line("  else");
  Line("    parCon[" + N(k) + "] = " + value + ";");
}

void TModelToJava::XCheckPositive(const QString& value, const QString& context) {
  Line("  CheckPositive(" + value + ", " + context + ");");
}

void TModelToJava::XStateVar(int k, const QString& value) {
  Line("  if (mask[" + N(k) + "])");
  Line("    stVar[" + N(k) + "] = initVals[" + N(k) + "];");
  Line("  else");
  Line("    stVar[" + N(k) + "] = " + value + ";");
}

void TModelToJava::XTabVar(int k, const QString& x, const QString& method) {
  Line("  tabVar[" + N(k) + "] = tabulars[" + N(k) + "]." + method + "(" + x + ");");
}

// The opening brace after "else" is left open for the update lines, and XSpStEnd writes the
// closing brace. Slot extra is zeroed only when extra > 0.
void TModelToJava::XSpStInit(int k, int extra, const QString& init) {
  Line("  if (phase == phaseInitializing)");
  Line("  {");
  Line("    spVar[" + N(k) + "] = " + init + ";");
  if (extra > 0) Line("    spVar[" + N(extra) + "] = 0;");
  Line("  }");
  Line("  else");
  Line("  {");
}

// Also initialises delay line n with stVar[0], the initial value, the delay and spVar[0].
void TModelToJava::XSpStInitDelay(int k, int n, const QString& delay, const QString& init) {
  Line("  if (phase == phaseInitializing)");
  Line("  {");
  Line("    spVar[" + N(k) + "] = " + init + ";");
  Line("    delays[" + N(n) + "].Init(stVar[0], " + init + ", " + delay + ", spVar[0]);");
  Line("  }");
  Line("  else");
  Line("  {");
}

void TModelToJava::XSpStDelay(int k, int n, const QString& x) {
  // Entries are added only in the normal and event phases; the lookup below runs in every other
  // non-initialising phase.
  Line("    if (phase == phaseNormal || phase == phaseEvent)");
  Line("    {");
  Line("      delays[" + N(n) + "].AddEntry(stVar[0], " + x + ");");
  Line("    }");
  Line("    spVar[" + N(k) + "] = delays[" + N(n) + "].Lookup(stVar[0]);");
}

// Same band rule as the Delphi emitter: spVar moves to the nearer edge of x ± offset only when
// spIn falls outside it.
void TModelToJava::XSpStHysteresis(int k, const QString& offset, const QString& x) {
  const QString sp = "spVar[" + N(k) + "]", in = "spIn[" + N(k) + "]";
  Line("    if (" + in + " < " + x + " - (" + offset + "))");
  Line("    {");
  Line("      " + sp + " = " + x + " - (" + offset + ");");
  Line("    }");
  Line("    else");
  Line("    if (" + in + " > " + x + " + (" + offset + "))");
  Line("    {");
  Line("      " + sp + " = " + x + " + (" + offset + ");");
  Line("    }");
  Line("    else");
  Line("      " + sp + " = " + in + ";");
}

// spIn[extra] is the hold flag. It is zeroed at initialisation, set to 1 once the condition holds,
// and copied forward afterwards.
void TModelToJava::XSpStFreeze(int k, int extra, const QString& condition, const QString& x) {
  Line("    if (spIn[" + N(extra) + "] == 0)");
  Line("      spVar[" + N(k) + "] = " + x + ";");
  Line("    else");
  Line("      spVar[" + N(k) + "] = spIn[" + N(k) + "];");
  Line("    if (");
  // Indented eight, deeper than the "if (" line, with the closing ")" as tail.
  XMultilineExpr("        ", ")", condition);
  Line("      spVar[" + N(extra) + "] = 1;");
  Line("    else");
  Line("      spVar[" + N(extra) + "] = spIn[" + N(extra) + "];");
}

void TModelToJava::XSpStStepCondition(int k, const QString& condition, const QString& step) {
  Line("    if (");
  XMultilineExpr("        ", ")", condition);
  Line("      spVar[" + N(k) + "] = " + step + ";");
  Line("    else");
  Line("      spVar[" + N(k) + "] = spIn[" + N(k) + "];");
}

void TModelToJava::XSpStAverage(int k, const QString& x) {
  const QString sp = "spVar[" + N(k) + "]", in = "spIn[" + N(k) + "]";
  // When the two are equal the input is kept, which avoids dividing by zero.
  Line("    if (stVar[0] == parCon[0])");
  Line("    {");
  Line("      " + sp + " = " + in + ";");
  Line("    }");
  Line("    else");
  Line("    {");
  Line("      " + sp + " = " + in);
  Line("          + (" + x + " - " + in + ")");
  Line("          * spIn[0] / (stVar[0] - parCon[0]);");
  Line("    }");
}

void TModelToJava::XSpStMinimum(int k, const QString& x) {
  // Keeps the smaller of x and the previous value; XSpStMaximum keeps the larger.
  Line("    if (" + x + " < spIn[" + N(k) + "])");
  Line("      spVar[" + N(k) + "] = " + x + ";");
  Line("    else");
  Line("      spVar[" + N(k) + "] = spIn[" + N(k) + "];");
}

void TModelToJava::XSpStMaximum(int k, const QString& x) {
  Line("    if (" + x + " > spIn[" + N(k) + "])");
  Line("      spVar[" + N(k) + "] = " + x + ";");
  Line("    else");
  Line("      spVar[" + N(k) + "] = spIn[" + N(k) + "];");
}

// Closes the brace block opened by XSpStInit or XSpStInitDelay.
void TModelToJava::XSpStEnd() { Line("  }"); }

// Unlike Delphi's Result assignment, this leaves the function at once.
void TModelToJava::XResult(const QString& n) { Line("  return " + n + ";"); }

void TModelToJava::XCaseString(int i, const QString& value) {
  // Each case returns directly, so no break follows it; XCaseTrue passes lowercase true.
  Line("  case " + N(i) + " : return " + value + ";");
}

void TModelToJava::XCaseTrue(int i) { XCaseString(i, QStringLiteral("true")); }
