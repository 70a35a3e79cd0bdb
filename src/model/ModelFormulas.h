// Conditional formulas: the ordered (condition, formula) pairs of a component, numbered from 1.
// With neither flag set only formula 1 counts; the condition "<default>" marks the fallback pair.
// Also the identifier renaming that ChangeFormulas applies to every formula text.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TStorageReader;
class TStorageWriter;

inline const QString kDefaultCondition = QStringLiteral("<default>");

// True when the condition, trimmed of blanks, is "<default>".
bool IsDefaultCondition(const QString& condition);

// Replaces every whole-word occurrence of oldID (without regard to case; neighbours must not be
// letters, digits or "_") by newID, both trimmed of spaces first, then removes every character below
// 32 and from 127 upward. An empty oldID replaces nothing.
QString ReplaceIdentifier(const QString& text, const QString& oldID, const QString& newID);

// Removes every character below 32 and from 127 upward (line breaks, tabs, non-ASCII).
QString RemoveControlAndNonAscii(const QString& text);

class TModelFormulas {
public:
  bool Conditional() const { return FConditional; }
  void setConditional(bool value) { FConditional = value; }
  bool IndexConditional() const { return FIndexConditional; }
  void setIndexConditional(bool value) { FIndexConditional = value; }
  int NrOfFormulas() const { return FNrOfFormulas; }
  // A smaller number drops the pairs above it; a larger one adds empty pairs.
  void setNrOfFormulas(int count);

  // Pair numbers outside 1..NrOfFormulas read as the empty text; setting pair i first raises
  // NrOfFormulas to i when it is smaller.
  QString GetCondition(int i) const;
  void SetCondition(int i, const QString& condition);
  QString GetFormula(int i) const;
  void SetFormula(int i, const QString& formula);

  // With no pairs, creates pair 1 with condition "<default>" and an empty formula.
  void EnsureOneFormula();
  // Appends the names the formulas use: formula 1 alone without flags; otherwise, for each pair whose
  // condition and formula are both non-empty, the condition (unless "<default>") and the formula.
  void AddDependents(QStringList& dependents) const;
  // Renames the identifier in every condition and formula (ReplaceIdentifier).
  void ChangeFormulas(const QString& oldID, const QString& newID);

  // Items 8 and 60 (only when true), then 10 (formula) and 11 (condition) for every pair with a
  // non-empty formula or condition.
  void SaveToStream(TStorageWriter& stream, int groupNr) const;
  // Consumes items 8, 60, 10 and 11; returns false for any other item.
  [[nodiscard]] bool LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength);

private:
  bool FConditional = false;
  bool FIndexConditional = false;
  int FNrOfFormulas = 0;
  std::vector<QString> FConditions;  // index 0 is pair 1
  std::vector<QString> FFormulas;
};
