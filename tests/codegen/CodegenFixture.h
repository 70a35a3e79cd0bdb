// Models built in code for the code generator and compiler driver tests.
#pragma once

#include "ModelBuilding.h"
#include "model/Model.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

TTabular* AddTabular(TModel& model, const QString& name, const QString& indexVar, const QString& interpolation);
TSpecialState* AddSpecial(TModel& model, const QString& name, int kind, const QString& dependsOn);
// Makes the formulas conditional: pairs of (condition, formula), "<default>" for the fallback.
void SetConditional(TModelFormulas& formulas, const QStringList& pairs);

// dN/dt = r*N*(1 - N/K), N(0) = 10, r = 0.5, K = 1000.
// A chain of states, each fed through an auxiliary (and a function) by the one before, and
// ratio = x1/divisor: large enough to be compiled in parts.
std::unique_ptr<TModel> LargeModel(int states);
std::unique_ptr<TModel> LogisticModel();
// Every component kind: states, auxiliaries, a pseudo constant, constants and parameters, two
// tabulars (indexed by time and by a parameter), an auxiliary function, all seven special states,
// conditional formulas and a formula longer than a line.
std::unique_ptr<TModel> AllKindsModel();
// A tabular, a delay and special states, small enough to check a run by hand, and an auxiliary
// variable that divides by the parameter "divisor" (1 by default).
std::unique_ptr<TModel> SpecialsModel();
// Whole numbers that C++ would read as int or octal: 7/2, 100000*100000, 010 + 1, 2147483647 + 1,
// 99999999999999999999 and 09 as auxiliary variables; 010 as the default initial value of the
// state n, the default value of the parameter p and the maximum of both.
std::unique_ptr<TModel> NumbersModel();

// The text of a file, or of a file in the expected folder.
QString ReadText(const QString& fileName);
QString Expected(const QString& name);
