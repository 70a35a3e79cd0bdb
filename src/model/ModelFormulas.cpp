// Conditional formula pairs: access, dependencies, renaming and their records.
#include "model/ModelFormulas.h"

#include "formula/Lexer.h"
#include "model/Storage.h"

namespace {

// Only ASCII letters, digits and "_" count, so a non-ASCII character beside a match does not stop
// the replacement.
bool IsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

// Strips only the space character, not tabs or line breaks. IsDefaultCondition instead uses
// QString::trimmed.
QString TrimSpaces(const QString& text) {
  qsizetype start = 0, end = text.size();
  while (start < end && text[start] == u' ') ++start;
  while (end > start && text[end - 1] == u' ') --end;
  return text.mid(start, end - start);
}

}  // namespace

bool IsDefaultCondition(const QString& condition) { return condition.trimmed() == kDefaultCondition; }

QString RemoveControlAndNonAscii(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text)
    if (c.unicode() >= 32 && c.unicode() < 127) result += c;
  return result;
}

// Matches are found left to right, ignoring case. A match not bounded by word boundaries keeps its
// own spelling. Example: text "a*AB+ab_x", oldID "ab", newID "c". "AB" at 2 lies between "*" and
// "+", so it becomes "c". "ab" at 5 is followed by "_", so it stays. The result is "a*c+ab_x".
QString ReplaceIdentifier(const QString& text, const QString& oldID, const QString& newID) {
  const QString oldName = TrimSpaces(oldID);
  const QString newName = TrimSpaces(newID);
  QString result;
  if (oldName.isEmpty()) {
    result = text;
  } else {
    qsizetype from = 0;
    while (true) {
      const qsizetype at = text.indexOf(oldName, from, Qt::CaseInsensitive);
      if (at < 0) break;
      const qsizetype after = at + oldName.size();
      const bool whole = (at == 0 || !IsWordChar(text[at - 1])) && (after >= text.size() || !IsWordChar(text[after]));
      result += text.mid(from, at - from);
      result += whole ? newName : text.mid(at, oldName.size());
      // The search resumes after the match, so matches never overlap and a newID that contains
      // oldID is not rescanned.
      from = after;
    }
    result += text.mid(from);
  }
  // Applied on every path, so even an empty oldID strips control and non-ASCII characters.
  return RemoveControlAndNonAscii(result);
}

// A negative count becomes 0. Resizing keeps the lower pairs and adds empty ones.
void TModelFormulas::setNrOfFormulas(int count) {
  if (count < 0) count = 0;
  FNrOfFormulas = count;
  FConditions.resize(size_t(count));
  FFormulas.resize(size_t(count));
}

QString TModelFormulas::GetCondition(int i) const {
  return i >= 1 && i <= FNrOfFormulas ? FConditions[size_t(i - 1)] : QString();
}

void TModelFormulas::SetCondition(int i, const QString& condition) {
  if (i < 1) return;
  if (i > FNrOfFormulas) setNrOfFormulas(i);
  FConditions[size_t(i - 1)] = condition;
}

QString TModelFormulas::GetFormula(int i) const {
  return i >= 1 && i <= FNrOfFormulas ? FFormulas[size_t(i - 1)] : QString();
}

void TModelFormulas::SetFormula(int i, const QString& formula) {
  if (i < 1) return;
  if (i > FNrOfFormulas) setNrOfFormulas(i);
  FFormulas[size_t(i - 1)] = formula;
}

void TModelFormulas::EnsureOneFormula() {
  // Only the condition is set; formula 1 stays empty.
  if (FNrOfFormulas == 0) SetCondition(1, kDefaultCondition);
}

void TModelFormulas::AddDependents(QStringList& dependents) const {
  // Without either flag, only formula 1 is read and its condition is ignored, even when more pairs
  // exist.
  if (!FConditional && !FIndexConditional) {
    AppendIdentifiers(GetFormula(1), dependents);
    return;
  }
  for (int i = 0; i < FNrOfFormulas; ++i) {
    const QString& condition = FConditions[size_t(i)];
    const QString& formula = FFormulas[size_t(i)];
    // A pair with only one of its two parts filled adds no names.
    if (condition.isEmpty() || formula.isEmpty()) continue;
    if (!IsDefaultCondition(condition)) AppendIdentifiers(condition, dependents);
    AppendIdentifiers(formula, dependents);
  }
}

void TModelFormulas::ChangeFormulas(const QString& oldID, const QString& newID) {
  for (int i = 0; i < FNrOfFormulas; ++i) {
    FConditions[size_t(i)] = ReplaceIdentifier(FConditions[size_t(i)], oldID, newID);
    FFormulas[size_t(i)] = ReplaceIdentifier(FFormulas[size_t(i)], oldID, newID);
  }
}

void TModelFormulas::SaveToStream(TStorageWriter& stream, int groupNr) const {
  const auto group = uint16_t(groupNr);
  stream.WriteBoolean(group, 8, false, FConditional);
  stream.WriteBoolean(group, 60, false, FIndexConditional);
  for (int i = 0; i < FNrOfFormulas; ++i) {
    // Fully empty pairs are not written, so later pairs are renumbered on reload. For example,
    // pairs ("","") and ("c","x") come back as a single pair 1.
    if (FFormulas[size_t(i)].isEmpty() && FConditions[size_t(i)].isEmpty()) continue;
    stream.WriteString(group, 10, true, FFormulas[size_t(i)]);
    stream.WriteString(group, 11, true, FConditions[size_t(i)]);
  }
}

bool TModelFormulas::LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) {
  switch (elementNr) {
    case 8: FConditional = stream.ReadBoolean(valueLength); return true;
    case 60: FIndexConditional = stream.ReadBoolean(valueLength); return true;
    // Each item 10 opens a new pair at the end.
    case 10: SetFormula(FNrOfFormulas + 1, stream.ReadString(valueLength)); return true;
    case 11: {
      QString condition = stream.ReadString(valueLength);
      // The text "<otherwise>" is read as the default condition.
      if (condition == QLatin1String("<otherwise>")) condition = kDefaultCondition;
      // A condition fills the last pair when that pair's condition is still empty; otherwise it
      // opens a new pair. Because SaveToStream writes 10 before 11, the records 10 "x", 11 "c"
      // come back as pair 1 with condition "c" and formula "x".
      if (FNrOfFormulas == 0 || !FConditions.back().isEmpty()) setNrOfFormulas(FNrOfFormulas + 1);
      FConditions.back() = condition;
      return true;
    }
    default: return false;
  }
}
