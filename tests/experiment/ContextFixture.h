// A small model with every kind an experiment context holds, and helpers for context files.
#pragma once

#include "model/Model.h"

#include <QFile>
#include <QString>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Seven state variables x1..x7 with a comment between x2 and x3, an auxiliary variable, a fixed
// and an estimated parameter, a pseudo constant, a tabular, an auxiliary function (never in a
// context) and a special state.
inline std::unique_ptr<TModel> MakeContextModel() {
  auto model = std::make_unique<TModel>();
  model->MName = "Decay";
  model->MVer = "2.1";
  model->SaveDate = "2024-05-01 (10:11:12)";
  model->MTimeUnit = "h";
  for (int i = 1; i <= 7; ++i) {
    if (i == 3) model->AddComponent(NewComment(tpStateVar, "more states"));
    auto sv = std::make_unique<TStateVariable>();
    sv->Name = QString("x%1").arg(i);
    sv->InitDefault = QString::number(i);
    sv->UnitStr = "mg";
    sv->FormulaList.SetFormula(1, "-k*x1");
    model->AddComponent(std::move(sv));
  }
  model->StateVars[0]->Description = "Amount in the gut\r\nbefore absorption";
  model->StateVars[0]->Minimum = "0";
  model->StateVars[0]->Maximum = "max(1, 2)";

  auto av = std::make_unique<TAuxVariable>();
  av->Name = "conc";
  av->FormulaList.SetFormula(1, "x1/2");
  model->AddComponent(std::move(av));

  auto k = std::make_unique<TParameter>();
  k->Name = "k";
  k->ConParKind = cpFixed;
  k->DefaultValue = "0.5";
  model->AddComponent(std::move(k));
  auto v = std::make_unique<TParameter>();
  v->Name = "V";
  v->ConParKind = cpEstimated;
  v->DefaultValue = "min(3, 4)";
  model->AddComponent(std::move(v));

  auto ps = std::make_unique<TPseudoConstant>();
  ps->Name = "half";
  ps->FormulaList.SetFormula(1, "k/2");
  model->AddComponent(std::move(ps));

  auto tab = std::make_unique<TTabular>();
  tab->Name = "dose";
  tab->IndexVar = "time";
  tab->DefaultFile = "doses, week 1.csv";
  tab->ColumnNumber = 3;
  tab->Delimiters = "SemiColon";
  tab->TreatMultipleAsOne = true;
  tab->Interpolation = "Linear";
  model->AddComponent(std::move(tab));

  auto af = std::make_unique<TAuxFunction>();
  af->Name = "sq";
  af->setArguments("a");
  af->FormulaList.SetFormula(1, "a*a");
  model->AddComponent(std::move(af));

  auto sp = std::make_unique<TSpecialState>();
  sp->Name = "peak";
  sp->SpStKind = spMaximum;
  sp->DependsOn = "conc";
  model->AddComponent(std::move(sp));
  return model;
}

inline QByteArray ReadFile(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}
