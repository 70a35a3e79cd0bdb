/*
 * Builds small test models in code and runs a complete model check on them, returning every
 * collected error; AddTabular and AddSpecial set the one field each of those component kinds
 * needs.
 */
#include "CheckFixture.h"

std::unique_ptr<TModel> NewModel() {
  auto model = std::make_unique<TModel>();
  model->MName = "Test";
  model->MVer = "1.0";
  model->MTimeUnit = "d";
  return model;
}

TTabular* AddTabular(TModel& model, const QString& name, const QString& indexVar) {
  auto* tabular = AddComponent<TTabular>(model, name);
  tabular->IndexVar = indexVar;
  return tabular;
}

TSpecialState* AddSpecial(TModel& model, const QString& name, int kind) {
  auto* state = AddComponent<TSpecialState>(model, name);
  state->SpStKind = kind;
  return state;
}

QList<TCheckError> CheckRows(const TModel& model, TCheckOptions options) {
  TModelCheck check(options);
  check.Run(model);
  return check.Errors();
}
