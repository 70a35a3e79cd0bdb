// The switching functions of a model: one function g per comparison in the conditions and formulas
// of its auxiliary and rate sections (a < b gives a - b), whose sign changes where the comparison
// flips. The error-controlled drivers of the run-time end their steps where one changes sign. A
// comparison of time with a value that does not change during a run (numbers and parameters) is
// a known switch time: the drivers land on it instead of searching for it.
//
// The collector takes the comparisons in C syntax as the translation writes them and gives the
// lines of the four generated functions (see template/Model.cpp).
#pragma once

#include <QString>
#include <QStringList>

class TSwitchFunctions {
public:
  // A comparison met while translating sourceText (the condition or formula as the modeller wrote
  // it, named in messages). The same comparison met again is kept once.
  void Add(const QString& left, const QString& op, const QString& right, const QString& sourceText);
  void Clear();
  int Count() const { return int(FSwitches.size()); }

  QStringList CountLines() const;      // the body of SwitchCount
  QStringList FunctionLines() const;   // the statements of SwitchFunctions: g[k] = ...
  QStringList TimeLines() const;       // the cases of SwitchTime: the known switch times
  QStringList TextLines() const;       // the cases of SwitchText: the source texts

  // The text as a C string literal: only printable ASCII but quote and backslash as they stand,
  // every other byte of its UTF-8 form as an octal escape.
  static QString CString(const QString& text);
  // The time translation written alone, and an operand made of numbers and parameters only.
  static bool IsTime(const QString& operand);
  static bool IsRunConstant(const QString& operand);

private:
  struct TSwitch {
    QString Difference;  // (left) - (right)
    QString Time;        // the known switch time, or empty
    QString Text;
  };
  QList<TSwitch> FSwitches;
};
