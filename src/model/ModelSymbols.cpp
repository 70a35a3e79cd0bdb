// The symbol table and the checksum of a model: FillSymbolTable and Checksum of TModel.
#include "model/Model.h"

#include "model/HashMaker.h"
#include "model/ModelIndex.h"

namespace {

// Builds the entries for the built-in names time, endtime, starttime and deltatime. ListIndex -1
// places them outside every component list, and CodeIndex 0 keeps them apart from the numbered
// components.
TSymTabEntry* TimeEntry(const QString& name, TComponentTypeExtended kind) {
  auto* entry = new TSymTabEntry(name, kind);
  entry->Dependents = QStringList();
  entry->ListIndex = -1;
  entry->CodeIndex = 0;
  return entry;
}

// Adds one entry per non-comment component of a list; codeIndex runs on across calls that share it.
template <class List>
void AddComponents(TSymbolTable& symTab, const List& list, TComponentTypeExtended kind, int& codeIndex) {
  // Comments add no entry and use no code. The pre-increment makes the first entry 1. Example: [a,
  // comment, b] gives a 1 and b 2, and a later list that shares the counter continues from 3.
  for (int i = 0; i < list.Count(); ++i) {
    const TModelComponent* component = list.Object(i);
    if (component->IsComment()) continue;
    auto* entry = new TSymTabEntry(component->Name, kind);
    entry->ListIndex = i;
    entry->CodeIndex = ++codeIndex;
    entry->Dependents = component->GetDependents();
    entry->NumArgs = component->IndexCount();
    // For an auxiliary function, the number of its arguments replaces the index count.
    if (kind == tpAuxFunc) entry->NumArgs = static_cast<const TAuxFunction*>(component)->NrArguments;
    symTab.AddEntry(component->Name, entry);
  }
}

// Booleans enter the hash as the texts "True" or "False".
QString Bool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The two flags are hashed first. When either flag is set, every condition and formula pair from 1
// to NrOfFormulas is hashed in order. Otherwise only formula 1 is hashed, so the other formulas do
// not affect the checksum.
void ProcessFormulas(THasher& hasher, const TModelFormulas& formulas) {
  hasher.Process(Bool(formulas.Conditional()));
  hasher.Process(Bool(formulas.IndexConditional()));
  if (formulas.Conditional() || formulas.IndexConditional()) {
    for (int i = 1; i <= formulas.NrOfFormulas(); ++i) {
      hasher.Process(formulas.GetCondition(i));
      hasher.Process(formulas.GetFormula(i));
    }
  } else {
    hasher.Process(formulas.GetFormula(1));
  }
}

}  // namespace

// Internal functions get codes 1..n by list position, and families get 1..m. Each built-in time
// name goes in just before the kind it is typed as. Each kind has its own code counter.
void TModel::FillSymbolTable(TSymbolTable& symTab) const {
  for (int i = 0; i < InternalFuncs.Count(); ++i) {
    const TInternalFunction* function = InternalFuncs.Object(i);
    auto* entry = new TSymTabEntry(function->Name, tpIntFunc);
    entry->ListIndex = i;
    entry->CodeIndex = i + 1;
    entry->NumArgs = function->NrOfArguments;
    entry->Dependents = QStringList();
    symTab.AddEntry(function->Name, entry);
  }
  if (fArrayFamilies) {
    for (int j = 0; j < fArrayFamilies->Count(); ++j) {
      const TFamilyInfo* family = fArrayFamilies->Object(j);
      auto* entry = new TSymTabEntry(family->Identity, tpFamily);
      entry->TransName = family->TransName;
      entry->ListIndex = j;
      entry->CodeIndex = j + 1;
      entry->Dependents = QStringList();
      symTab.AddEntry(family->Identity, entry);
    }
  }
  // Parameters and pseudo constants share parameterCode. Example: three parameters take 1..3, and
  // two pseudo constants then take 4 and 5.
  int stateCode = 0, auxCode = 0, parameterCode = 0, tabularCode = 0, specialCode = 0, functionCode = 0;
  symTab.AddEntry(QStringLiteral("time"), TimeEntry(QStringLiteral("time"), tpStateVar));
  AddComponents(symTab, StateVars, tpStateVar, stateCode);
  symTab.AddEntry(QStringLiteral("endtime"), TimeEntry(QStringLiteral("endtime"), tpAuxVar));
  AddComponents(symTab, AuxVars, tpAuxVar, auxCode);
  symTab.AddEntry(QStringLiteral("starttime"), TimeEntry(QStringLiteral("starttime"), tpConPar));
  AddComponents(symTab, Parameters, tpConPar, parameterCode);
  AddComponents(symTab, PseudoConstants, tpPseudo, parameterCode);  // numbered after the parameters
  AddComponents(symTab, Tabulars, tpTabular, tabularCode);
  symTab.AddEntry(QStringLiteral("deltatime"), TimeEntry(QStringLiteral("deltatime"), tpSpecStat));
  AddComponents(symTab, SpecStates, tpSpecStat, specialCode);
  AddComponents(symTab, AuxFuncs, tpAuxFunc, functionCode);
  // The checksum is set only after every entry has been added. SetVarIndexValues is then the last
  // call.
  symTab.setChecksum(Checksum());
  symTab.SetVarIndexValues();
}

// Components are hashed kind by kind in a fixed order. Each one starts with its kind tag and is
// hashed field by field, and comments are skipped. Reordering components or kinds therefore
// changes the value.
int32_t TModel::Checksum() const {
  THasher hasher;
  auto minMax = [&hasher](const TModelComponent* c) {
    hasher.Process(c->Minimum);
    hasher.Process(c->Maximum);
  };
  for (int i = 0; i < StateVars.Count(); ++i) {
    const TStateVariable* c = StateVars.Object(i);
    if (c->IsComment()) continue;
    hasher.Process(QStringLiteral("St"));
    hasher.Process(c->Name);
    minMax(c);
    hasher.Process(c->InitDefault);
    ProcessFormulas(hasher, c->FormulaList);
  }
  auto formulaKind = [&](const auto& list, const QString& tag) {
    for (int i = 0; i < list.Count(); ++i) {
      const TFormulaComponent* c = list.Object(i);
      if (c->IsComment()) continue;
      hasher.Process(tag);
      hasher.Process(c->Name);
      minMax(c);
      ProcessFormulas(hasher, c->FormulaList);
    }
  };
  formulaKind(AuxVars, QStringLiteral("Av"));
  formulaKind(PseudoConstants, QStringLiteral("Ps"));
  for (int i = 0; i < Parameters.Count(); ++i) {
    const TParameter* c = Parameters.Object(i);
    if (c->IsComment()) continue;
    hasher.Process(QStringLiteral("CP"));
    // The kind is hashed as text, or as a number when it has no text, so an unknown kind does not
    // throw here.
    hasher.Process(KindTextOrNumber(CPKindToText, c->ConParKind));
    hasher.Process(c->Name);
    minMax(c);
    // Only the fields that belong to this parameter kind are hashed. The default value is hashed
    // for every kind.
    switch (c->ConParKind) {
      case cpEstimated: hasher.Process(c->Distribution); break;
      case cpAdjustable:
        hasher.Process(c->MinAccepted);
        hasher.Process(c->MaxAccepted);
        break;
      case cpFree: hasher.Process(Bool(c->OnlyIntegerValues)); break;
      default: break;
    }
    hasher.Process(c->DefaultValue);
  }
  for (int i = 0; i < Tabulars.Count(); ++i) {
    const TTabular* c = Tabulars.Object(i);
    if (c->IsComment()) continue;
    hasher.Process(QStringLiteral("T"));
    hasher.Process(c->Name);
    minMax(c);
    hasher.Process(c->IndexVar);
    hasher.Process(c->Interpolation);
  }
  for (int i = 0; i < AuxFuncs.Count(); ++i) {
    const TAuxFunction* c = AuxFuncs.Object(i);
    if (c->IsComment()) continue;
    // Auxiliary functions have no minimum or maximum in the hash, only their arguments and
    // formulas.
    hasher.Process(QStringLiteral("Af"));
    hasher.Process(c->Name);
    hasher.Process(c->Arguments());
    ProcessFormulas(hasher, c->FormulaList);
  }
  for (int i = 0; i < SpecStates.Count(); ++i) {
    const TSpecialState* c = SpecStates.Object(i);
    if (c->IsComment()) continue;
    hasher.Process(QStringLiteral("Sp"));
    hasher.Process(KindTextOrNumber(SpKindToText, c->SpStKind));
    hasher.Process(c->Name);
    minMax(c);
    // These six texts are hashed in this order for every special state, whatever its kind.
    for (const QString* text : {&c->DependsOn, &c->Delay, &c->InitialValue, &c->Condition, &c->StepValue, &c->Offset})
      hasher.Process(*text);
  }
  return hasher.HashValue();
}
