// The text emitters of the code generator. TModelMaker decides what to generate and in which
// order; an emitter decides how each piece is written in its target language. TModelToAny is the
// interface; TModelToDelphi (ModelToDelphi.h) and TModelToJava (ModelToJava.h, the C syntax of the
// shipped C++ template) implement it. Every operation appends whole lines to the output that the
// maker attached.
#pragma once

#include <QString>
#include <QStringList>

class TModelToAny {
public:
  virtual ~TModelToAny() = default;

  // The lines written so far go here; the maker attaches its buffer before generating.
  void setOutput(QStringList* lines) { FLines = lines; }

  // The prefix that marks a placeholder line of the template.
  virtual QString GetPragma() const = 0;
  // True when the target's part procedures must live at file scope (outside the section), so a
  // "Parts" placeholder always produces at least one part, even without a block size.
  virtual bool PartsOutsideSection() const { return false; }

  virtual void XPartStart(int n) = 0;
  virtual void XPartStop() = 0;
  virtual void XCallParts(int count) = 0;
  // Writes text as lines of at most 80 characters (indent and tail included), broken between
  // words. Throws EGenerateError when a single word does not fit.
  virtual void XMultilineExpr(const QString& indent, const QString& tail, const QString& text);
  // target := the first formula whose condition holds, else the default formula.
  virtual void XExpressionCode(const QString& target, const QStringList& conditions, const QStringList& formulas,
                               const QString& defaultFormula) = 0;
  // The lines before each component's code: its name as a comment and its output index.
  virtual void XMetaInfo(const QString& name, int index, const QString& group = QString()) = 0;
  virtual void XFunctionHeader(int k, int count) = 0;
  virtual void XForwardFunction(int k, int count) = 0;
  virtual void XFunctionDefPre(int k, int count) = 0;
  virtual void XFunctionDefPost() = 0;
  virtual void XTabularCheck(int k, const QString& method) = 0;
  virtual void XConstant(int k, const QString& value) = 0;
  virtual void XParameter(int k, const QString& value) = 0;
  virtual void XCheckPositive(const QString& value, const QString& context) = 0;
  virtual void XStateVar(int k, const QString& value) = 0;
  virtual void XTabVar(int k, const QString& x, const QString& method) = 0;
  // extra: the extra special-state slot to clear at initialisation; 0 for none.
  virtual void XSpStInit(int k, int extra, const QString& init) = 0;
  virtual void XSpStInitDelay(int k, int n, const QString& delay, const QString& init) = 0;
  virtual void XSpStDelay(int k, int n, const QString& x) = 0;
  virtual void XSpStHysteresis(int k, const QString& offset, const QString& x) = 0;
  virtual void XSpStFreeze(int k, int extra, const QString& condition, const QString& x) = 0;
  virtual void XSpStStepCondition(int k, const QString& condition, const QString& step) = 0;
  virtual void XSpStAverage(int k, const QString& x) = 0;
  virtual void XSpStMinimum(int k, const QString& x) = 0;
  virtual void XSpStMaximum(int k, const QString& x) = 0;
  virtual void XSpStEnd() = 0;
  virtual void XResult(const QString& n) = 0;
  virtual void XCaseString(int i, const QString& value) = 0;
  virtual void XCaseTrue(int i) = 0;

protected:
  void Line(const QString& text = QString());
  // Characters that a line break must not separate: runs of them are words, pairs of operator
  // characters are two-character operators.
  virtual bool IsWordCharacter(QChar c) const;
  virtual bool IsOperatorCharacter(QChar c) const = 0;

private:
  QStringList* FLines = nullptr;
};

// A failure of generation that is not a translation error (an expression that cannot be split).
struct EGenerateError {
  QString Message;
};
