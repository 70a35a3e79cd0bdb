#include "CheckFixture.h"

std::unique_ptr<TModel> NewModel() {
  auto model = std::make_unique<TModel>();
  model->MName = "Test";
  model->MVer = "1.0";
  model->MTimeUnit = "d";
  return model;
}

namespace {
template <class T>
T* Add(TModel& model, const QString& name) {
  auto component = std::make_unique<T>();
  component->Name = name;
  T* raw = component.get();
  model.AddComponent(std::move(component));
  return raw;
}
}  // namespace

TStateVariable* AddState(TModel& model, const QString& name, const QString& rate, const QString& initial) {
  auto* state = Add<TStateVariable>(model, name);
  state->FormulaList.SetFormula(1, rate);
  state->InitDefault = initial;
  return state;
}

TAuxVariable* AddAux(TModel& model, const QString& name, const QString& formula) {
  auto* aux = Add<TAuxVariable>(model, name);
  aux->FormulaList.SetFormula(1, formula);
  return aux;
}

TPseudoConstant* AddPseudo(TModel& model, const QString& name, const QString& formula) {
  auto* pseudo = Add<TPseudoConstant>(model, name);
  pseudo->FormulaList.SetFormula(1, formula);
  return pseudo;
}

TParameter* AddParameter(TModel& model, const QString& name, const QString& value, int kind) {
  auto* parameter = Add<TParameter>(model, name);
  parameter->DefaultValue = value;
  parameter->ConParKind = kind;
  return parameter;
}

TTabular* AddTabular(TModel& model, const QString& name, const QString& indexVar) {
  auto* tabular = Add<TTabular>(model, name);
  tabular->IndexVar = indexVar;
  return tabular;
}

TAuxFunction* AddFunction(TModel& model, const QString& name, const QString& arguments, const QString& formula) {
  auto* function = Add<TAuxFunction>(model, name);
  function->setArguments(arguments);
  function->NrArguments = function->ArgumentList.Count();
  function->FormulaList.SetFormula(1, formula);
  return function;
}

TSpecialState* AddSpecial(TModel& model, const QString& name, int kind) {
  auto* state = Add<TSpecialState>(model, name);
  state->SpStKind = kind;
  return state;
}

QList<TCheckError> CheckRows(const TModel& model, TCheckOptions options) {
  TModelCheck check(options);
  check.Run(model);
  return check.Errors();
}
