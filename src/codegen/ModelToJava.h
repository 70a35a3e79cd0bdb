// The C-syntax emitter: model code for Java-like languages, used by the shipped C++ template.
// Part procedures are function templates at file scope (C++ has no local functions); the template
// defines QUENTA_PART_PARAMETERS and QUENTA_PART_ARGUMENTS for the section whose parts follow, and
// places each section's "Parts" placeholder in a namespace of its own.
#pragma once

#include "codegen/ModelToAny.h"

class TModelToJava : public TModelToAny {
public:
  QString GetPragma() const override { return QStringLiteral("// %"); }
  bool PartsOutsideSection() const override { return true; }

  void XPartStart(int n) override;
  void XPartStop() override;
  void XCallParts(int count) override;
  void XExpressionCode(const QString& target, const QStringList& conditions, const QStringList& formulas,
                       const QString& defaultFormula) override;
  void XMetaInfo(const QString& name, int index, const QString& group = QString()) override;
  void XFunctionHeader(int k, int count) override;
  void XForwardFunction(int k, int count) override;
  void XFunctionDefPre(int k, int count) override;
  void XFunctionDefPost() override;
  void XTabularCheck(int k, const QString& method) override;
  void XConstant(int k, const QString& value) override;
  void XParameter(int k, const QString& value) override;
  void XCheckPositive(const QString& value, const QString& context) override;
  void XStateVar(int k, const QString& value) override;
  void XTabVar(int k, const QString& x, const QString& method) override;
  void XSpStInit(int k, int extra, const QString& init) override;
  void XSpStInitDelay(int k, int n, const QString& delay, const QString& init) override;
  void XSpStDelay(int k, int n, const QString& x) override;
  void XSpStHysteresis(int k, const QString& offset, const QString& x) override;
  void XSpStFreeze(int k, int extra, const QString& condition, const QString& x) override;
  void XSpStStepCondition(int k, const QString& condition, const QString& step) override;
  void XSpStAverage(int k, const QString& x) override;
  void XSpStMinimum(int k, const QString& x) override;
  void XSpStMaximum(int k, const QString& x) override;
  void XSpStEnd() override;
  void XResult(const QString& n) override;
  void XCaseString(int i, const QString& value) override;
  void XCaseTrue(int i) override;

protected:
  bool IsOperatorCharacter(QChar c) const override;
};
