// The switching functions of a model, in C syntax.
#include "codegen/SwitchFunctions.h"

#include <QRegularExpression>

// Duplicates are found by exact difference text, so a < b and a > b share one entry while b > a
// adds another. A time is recorded only when one side is time alone and the other a run constant.
// For example, stVar[0] against parCon[3]*2 records "parCon[3]*2".
void TSwitchFunctions::Add(const QString& left, const QString& op, const QString& right, const QString& sourceText) {
  const QString difference = QStringLiteral("(%1) - (%2)").arg(left, right);
  for (const TSwitch& known : FSwitches)
    if (known.Difference == difference) return;
  QString time;
  if (IsTime(left) && IsRunConstant(right))
    time = right;
  else if (IsTime(right) && IsRunConstant(left))
    time = left;
  Q_UNUSED(op);  // every comparison flips where its difference changes sign
  FSwitches.append({difference, time, sourceText.simplified()});
}

void TSwitchFunctions::Clear() { FSwitches.clear(); }

// The body of SwitchCount returns the number collected so far.
QStringList TSwitchFunctions::CountLines() const { return {QStringLiteral("  return %1;").arg(Count())}; }

QStringList TSwitchFunctions::FunctionLines() const {
  QStringList lines;
  // g is written 1-based: the first switch collected becomes g[1].
  for (int k = 0; k < Count(); ++k)
    lines.append(QStringLiteral("  g[%1] = %2;").arg(k + 1).arg(FSwitches[k].Difference));
  return lines;
}

QStringList TSwitchFunctions::TimeLines() const {
  QStringList lines;
  // Only switches with a known time get a case. Each case keeps its switch's position, so the
  // numbers can have gaps.
  for (int k = 0; k < Count(); ++k)
    if (!FSwitches[k].Time.isEmpty())
      lines.append(QStringLiteral("  case %1: return %2;").arg(k + 1).arg(FSwitches[k].Time));
  return lines;
}

QStringList TSwitchFunctions::TextLines() const {
  QStringList lines;
  for (int k = 0; k < Count(); ++k)
    lines.append(QStringLiteral("  case %1: return %2;").arg(k + 1).arg(CString(FSwitches[k].Text)));
  return lines;
}

// Works on the UTF-8 bytes, so one non-ASCII character yields several escapes. Each escape has
// three octal digits, so a following digit never joins it; for example, "?" becomes \077.
QString TSwitchFunctions::CString(const QString& text) {
  QString literal = QStringLiteral("\"");
  for (const char byte : text.toUtf8()) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '"' || c == '\\')
      literal += QStringLiteral("\\") + QLatin1Char(char(c));
    else if (c >= 0x20 && c < 0x7F && c != '?')  // '?' escaped too: no trigraph can form
      literal += QLatin1Char(char(c));
    else
      literal += QStringLiteral("\\%1").arg(int(c), 3, 8, QLatin1Char('0'));
  }
  return literal + QLatin1Char('"');
}

bool TSwitchFunctions::IsTime(const QString& operand) {
  // Matches stVar[0] wrapped in any number of parentheses on either side, after trimming.
  static const QRegularExpression time(QStringLiteral(R"(^\(*stVar\[0\]\)*$)"));
  return time.match(operand.trimmed()).hasMatch();
}

// Removes parameters and the words divide and pow, then accepts only digits, exponent letters,
// operators, commas, parentheses and spaces. For example, "pow(parCon[2], 2)" leaves "(, 2)" and
// passes, while "stVar[1]+1" fails. A blank operand is refused.
bool TSwitchFunctions::IsRunConstant(const QString& operand) {
  static const QRegularExpression parameter(QStringLiteral(R"(parCon\[\d+\])"));
  static const QRegularExpression arithmetic(QStringLiteral(R"(^[0-9.eE+\-*/(), ]*$)"));
  QString rest = operand;
  rest.remove(parameter);
  rest.remove(QStringLiteral("divide"));
  rest.remove(QStringLiteral("pow"));
  return !operand.trimmed().isEmpty() && arithmetic.match(rest).hasMatch();
}
