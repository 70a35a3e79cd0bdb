/*
 * Adds a component of one of the common kinds to a model by name through AddComponent and then
 * sets its formula, initial value, default value or arguments. Each helper returns a raw pointer
 * to the component whose unique_ptr has been moved into the model, so a test can go on setting it
 * up.
 */
#include "ModelBuilding.h"

TStateVariable* AddState(TModel& model, const QString& name, const QString& rate, const QString& initial) {
  auto* state = AddComponent<TStateVariable>(model, name);
  // The rate is the state's first formula; the initial value is stored as text.
  state->FormulaList.SetFormula(1, rate);
  state->InitDefault = initial;
  return state;
}

TAuxVariable* AddAux(TModel& model, const QString& name, const QString& formula) {
  auto* aux = AddComponent<TAuxVariable>(model, name);
  aux->FormulaList.SetFormula(1, formula);
  return aux;
}

TPseudoConstant* AddPseudo(TModel& model, const QString& name, const QString& formula) {
  auto* pseudo = AddComponent<TPseudoConstant>(model, name);
  pseudo->FormulaList.SetFormula(1, formula);
  return pseudo;
}

TParameter* AddParameter(TModel& model, const QString& name, const QString& value, int kind) {
  auto* parameter = AddComponent<TParameter>(model, name);
  parameter->DefaultValue = value;
  parameter->ConParKind = kind;
  return parameter;
}

TAuxFunction* AddFunction(TModel& model, const QString& name, const QString& arguments, const QString& formula) {
  auto* function = AddComponent<TAuxFunction>(model, name);
  function->setArguments(arguments);
  // setArguments must come first, as NrArguments is taken from the argument list it fills.
  function->NrArguments = function->ArgumentList.Count();
  function->FormulaList.SetFormula(1, formula);
  return function;
}
