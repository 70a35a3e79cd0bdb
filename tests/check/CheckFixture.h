// Shared helpers of the check tests: a small model built in code and a one-call check.
#pragma once

#include "check/CheckReport.h"
#include "check/ModelCheck.h"
#include "ModelBuilding.h"
#include "model/Model.h"

#include <QString>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const TCheckError& e, std::ostream* out) {
  *out << "{" << int(e.Type) << ", \"" << e.Component.toStdString() << "\", \"" << e.Source.toStdString()
       << "\", \"" << e.Message.toStdString() << "\"}";
}

// A model with name, version and time unit and no components.
std::unique_ptr<TModel> NewModel();

TTabular* AddTabular(TModel& model, const QString& name, const QString& indexVar);
TSpecialState* AddSpecial(TModel& model, const QString& name, int kind);

QList<TCheckError> CheckRows(const TModel& model, TCheckOptions options = {});
