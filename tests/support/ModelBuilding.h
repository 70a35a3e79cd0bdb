// Models built in code for the tests: a component of any kind added by name, and the common kinds
// with their formula or value.
#pragma once

#include "model/Model.h"

#include <QString>

#include <memory>

template <class T>
T* AddComponent(TModel& model, const QString& name) {
  auto component = std::make_unique<T>();
  component->Name = name;
  T* raw = component.get();
  model.AddComponent(std::move(component));
  return raw;
}

TStateVariable* AddState(TModel& model, const QString& name, const QString& rate, const QString& initial = "1");
TAuxVariable* AddAux(TModel& model, const QString& name, const QString& formula);
TPseudoConstant* AddPseudo(TModel& model, const QString& name, const QString& formula);
TParameter* AddParameter(TModel& model, const QString& name, const QString& value, int kind = cpFixed);
TAuxFunction* AddFunction(TModel& model, const QString& name, const QString& arguments, const QString& formula);
