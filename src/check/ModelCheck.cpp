/*
 * Checks a whole model and collects every problem as a row of component type, component name,
 * source text and message, instead of stopping at the first problem. Run resets the rows and the
 * seen names, builds a fresh symbol table, switches the formula service to the check language for
 * the duration and turns an escaping exception into one more row. CheckModel fills that table
 * sorted, collecting dependency chains, and walks an unsorted copy. The walk checks the header,
 * then for each global symbol its name for duplicates, family sizes and, for model components,
 * identity, index definitions, values, bounds and formulas by kind, with the component's index
 * variables or arguments as locals. RecordCheckOutcome stores a result in the model's flags.
 */
#include "check/ModelCheck.h"

#include "check/CheckNumbers.h"
#include "formula/Lexer.h"
#include "formula/Reporter.h"
#include "formula/Transform.h"
#include "model/Errors.h"
#include "model/Model.h"
#include "util/Utilities.h"

#include <cmath>
#include <exception>

namespace {

// A single space fills the component or source cell of rows that have none.
const QString kBlank = QStringLiteral(" ");

// The name replaces %1 in the message.
QString WithName(const char* message, const QString& name) { return QString::fromLatin1(message).arg(name); }

bool IsGiven(const QString& text) { return !text.trimmed().isEmpty(); }

// The first number of the text that is not finite as a double (1e999), empty when none is: the
// generated source would read it as infinity and the run would go on with it.
QString InfiniteNumber(const QString& text) {
  TReporter reporter;
  TLexer lexer(&reporter);
  lexer.SetFormula(text);
  TToken token;
  QString number;
  // GetToken fills both the token kind and its text. A number text is reported when its value is
  // not finite, and the HUGE_VAL default makes a number ToFloatDef cannot read count as not finite
  // as well.
  for (lexer.GetToken(token, number); token != tokenEnd; lexer.GetToken(token, number))
    if ((token == tokenInt || token == tokenReal) && !std::isfinite(ToFloatDef(number, HUGE_VAL))) return number;
  return QString();
}

// Switches the formula service to the check language for the lifetime of the object; the
// destructor switches back, whichever way the check ends. The sign-rule setting is the service's
// own (every parse asks it).
class TCheckLanguage {
public:
  TCheckLanguage() { TransformSystem().SetTranslationTable(lngCheck); }
  ~TCheckLanguage() { TransformSystem().SetTranslationTable(lngDepend); }
  TCheckLanguage(const TCheckLanguage&) = delete;
  TCheckLanguage& operator=(const TCheckLanguage&) = delete;
};

}  // namespace

TModelCheck::TModelCheck(TCheckOptions options, TCheckFeedback* feedback) : fOptions(options), fFeedback(feedback) {}

TModelCheck::~TModelCheck() = default;

// All state is reset, so one TModelCheck can run again; SymbolTable() then shows this run's table.
// The language guard is declared before the try block, so it switches back only after a handler
// has added its row. Locals are cleared afterwards because an exception can leave them pointing at
// a component's lists.
int TModelCheck::Run(const TModel& model) {
  fErrors.clear();
  fNamesSeen.clear();
  fSymbols = std::make_unique<TSymbolTable>();
  const TCheckLanguage language;
  try {
    CheckModel(model);
  } catch (const EZeltoError& error) {
    AddError(tpNone, kBlank, kBlank, error.Message());
  } catch (const std::exception& error) {
    AddError(tpNone, kBlank, kBlank, QString::fromUtf8(error.what()));
  }
  if (fSymbols) fSymbols->ClearLocals();
  return NrErrors();
}

void TModelCheck::AddError(TComponentTypeExtended type, const QString& component, const QString& source,
                           const QString& message) {
  fErrors.append({type, component, source, message});
}

void TModelCheck::CheckModel(const TModel& model) {
  // The sorted table answers every lookup (so that the time dependence of tabulars is known); an
  // unsorted one fixes the order of the walk.
  model.FillSymbolTable(*fSymbols);
  QStringList chains;
  fSymbols->Sort(chains);
  TSymbolTable walk;
  model.FillSymbolTable(walk);

  // The walk reports at most n of n+1 steps, and 100 is set only after the dependencies. With
  // three symbols the progress goes 25, 50, 75, then 100.
  const int maxProgress = walk.GlobalSymCount() + 1;
  CheckHeader(model);
  for (int i = 0; i < walk.GlobalSymCount(); ++i) {
    // Entries the table returns as null are skipped without a row.
    if (const TSymTabEntry* entry = walk.GlobalSym(i)) CheckSymbol(model, *entry);
    if (fFeedback) {
      fFeedback->SetProgress(int(std::lround(100.0 * (i + 1) / maxProgress)));
      fFeedback->ProcessPendingEvents();
    }
  }
  // The chains come from the sort above. They are reported only when every other test passed and
  // the model has no arrays.
  if (NrErrors() == 0 && !model.UsesArrays()) CheckDependencies(chains);
  if (fFeedback) fFeedback->SetProgress(100);
}

void TModelCheck::CheckHeader(const TModel& model) {
  if (model.MName.trimmed().isEmpty()) AddError(tpNone, kBlank, QStringLiteral("Model name"), QStringLiteral("Model has no name"));
  if (model.MVer.trimmed().isEmpty())
    AddError(tpNone, kBlank, QStringLiteral("Model version"), QStringLiteral("Model has no version"));
  if (model.MTimeUnit.trimmed().isEmpty())
    AddError(tpNone, kBlank, QStringLiteral("Model time unit"), QStringLiteral("Model has no time unit"));
}

void TModelCheck::CheckSymbol(const TModel& model, const TSymTabEntry& entry) {
  // Names are compared case-folded, so "Rate" after "rate" is a duplicate. The first occurrence is
  // not reported; each later one is.
  const QString key = entry.Identity.toCaseFolded();
  if (fNamesSeen.contains(key)) AddError(entry.CompType, entry.Identity, kBlank, QStringLiteral("Duplicate name"));
  fNamesSeen.insert(key);

  // Families are not components, yet their size text is tested here.
  if (entry.CompType == tpFamily) CheckFamilySize(entry);
  // Built-in functions, families and the four time names are no model components.
  if (!IsComponentType(entry.CompType) || entry.ListIndex < 0) return;
  const TModelComponent* component = model.Component(entry.CompType, entry.ListIndex);
  if (!component) return;
  CheckComponent(*component, entry.CompType);
}

void TModelCheck::CheckFamilySize(const TSymTabEntry& family) {
  // The general-data dialog refuses these sizes too; a model file or an import may still bring them.
  const std::optional<int> size = ReadFamilySize(family.TransName);
  if (!size)
    AddError(tpFamily, family.Identity, family.TransName, QStringLiteral("Family size must be a positive whole number"));
  else if (*size <= 0)
    AddError(tpFamily, family.Identity, family.TransName, QStringLiteral("Family size must be positive"));
}

void TModelCheck::CheckIdentity(const TModelComponent& component, TComponentTypeExtended type) {
  // A name is no formula: the formula lexer never sees it, yet listings, generated source and the
  // HTML of this table show it. Only names of the formula language's identifiers are accepted.
  if (component.Name.isEmpty())
    AddError(type, component.Name, QStringLiteral("Identity"), QStringLiteral("Identity blank"));
  else if (!IsIdentifier(component.Name))
    AddError(type, component.Name, QStringLiteral("Identity"), QStringLiteral("Identity contains illegal character"));
}

// Auxiliary functions skip index definitions and take their arguments as locals in CheckArguments.
// Every other kind gets its ArraySpec as locals, possibly none. The locals are cleared at the end
// so the next symbol's formulas cannot see them.
void TModelCheck::CheckComponent(const TModelComponent& component, TComponentTypeExtended type) {
  CheckIdentity(component, type);
  const QString& name = component.Name;
  if (type == tpAuxFunc) {
    CheckBounds(component, type, QString(), QString());
    CheckArguments(static_cast<const TAuxFunction&>(component));
    fSymbols->ClearLocals();
    return;
  }

  CheckIndexDefinitions(component, type);
  fSymbols->SetLocals(component.ArraySpec.get());
  switch (type) {
    case tpStateVar: {
      const auto& state = static_cast<const TStateVariable&>(component);
      CheckValue(state.InitDefault, TExpected::FixedValue, QStringLiteral("Default initial value"), name, type);
      CheckBounds(component, type, QString(), QString(), {state.InitDefault, QStringLiteral("Default initial value")});
      CheckFormulaList(state.FormulaList, name, type, true, false);
      break;
    }
    case tpAuxVar:
    case tpPseudo:
      CheckBounds(component, type, QString(), QString());
      CheckFormulaList(static_cast<const TFormulaComponent&>(component).FormulaList, name, type, true, false);
      break;
    case tpConPar: CheckParameter(static_cast<const TParameter&>(component)); break;
    case tpTabular:
      CheckBounds(component, type, QString(), QString());
      CheckValue(static_cast<const TTabular&>(component).IndexVar, TExpected::Name, QStringLiteral("Index variable"),
                 name, type);
      break;
    case tpSpecStat: CheckSpecialState(static_cast<const TSpecialState&>(component)); break;
    default: break;
  }
  fSymbols->ClearLocals();
}

// The value is checked first. The integer rule holds only for free parameters, and fixed and
// estimated parameters get no bound test here. A values list is checked without a required
// default.
void TModelCheck::CheckParameter(const TParameter& parameter) {
  const QString& name = parameter.Name;
  const QString valueLabel = QStringLiteral("Default value");
  CheckValue(parameter.DefaultValue, TExpected::FixedValue, valueLabel, name, tpConPar);
  if (parameter.ConParKind == cpFree && parameter.OnlyIntegerValues && IsNumeric(parameter.DefaultValue)) {
    const double value = NumberOf(parameter.DefaultValue, 0);
    if (value != std::floor(value)) AddError(tpConPar, name, valueLabel, QStringLiteral("Value must be integer"));
  }
  if (parameter.ConParKind == cpAdjustable)
    CheckBounds(parameter, tpConPar, parameter.MinAccepted, parameter.MaxAccepted, {parameter.DefaultValue, valueLabel});
  else if (parameter.ConParKind == cpFree)
    CheckBounds(parameter, tpConPar, QString(), QString(), {parameter.DefaultValue, valueLabel});
  if (parameter.ValuesList) CheckFormulaList(*parameter.ValuesList, name, tpConPar, false, true);
}

void TModelCheck::CheckSpecialState(const TSpecialState& state) {
  const QString& name = state.Name;
  const TComponentTypeExtended type = tpSpecStat;
  const QString dependsOn = QStringLiteral("Depends on");
  const QString initialValue = QStringLiteral("Initial value");
  // An initial value is parsed only when given, but it is always passed to the bound test.
  auto checkInitialAndBounds = [&] {
    if (IsGiven(state.InitialValue)) CheckValue(state.InitialValue, TExpected::FixedValue, initialValue, name, type);
    CheckBounds(state, type, QString(), QString(), {state.InitialValue, initialValue});
  };
  switch (state.SpStKind) {
    case spHysteresis:
      CheckValue(state.DependsOn, TExpected::Name, dependsOn, name, type);
      checkInitialAndBounds();
      CheckValue(state.Offset, TExpected::FixedValue, QStringLiteral("Offset"), name, type);
      CheckPositiveValue(state.Offset, QStringLiteral("Offset must be positive"), name, type);
      break;
    case spDelay:
      CheckValue(state.DependsOn, TExpected::Name, dependsOn, name, type);
      CheckValue(state.Delay, TExpected::FixedValue, QStringLiteral("Delay"), name, type);
      CheckPositiveValue(state.Delay, QStringLiteral("Delay must be positive"), name, type);
      checkInitialAndBounds();
      break;
    case spFreeze:
      CheckValue(state.DependsOn, TExpected::Name, dependsOn, name, type);
      CheckBounds(state, type, QString(), QString());
      CheckCondition(state.Condition, name, type);
      break;
    case spStepCondition:
      // Unlike the other kinds, a step condition's initial value is required: an empty one gets
      // "No value entered".
      CheckValue(state.InitialValue, TExpected::FixedValue, initialValue, name, type);
      CheckValue(state.StepValue, TExpected::FixedValue, QStringLiteral("Step value"), name, type);
      CheckBounds(state, type, QString(), QString(), {state.InitialValue, initialValue},
                  {state.StepValue, QStringLiteral("Step value")});
      CheckCondition(state.Condition, name, type);
      break;
    case spAverage:
    case spMinimum:
    case spMaximum:
      CheckValue(state.DependsOn, TExpected::Name, dependsOn, name, type);
      CheckBounds(state, type, QString(), QString());
      break;
    default: break;  // a comment: its index definitions only
  }
}

void TModelCheck::CheckCondition(const QString& condition, const QString& name, TComponentTypeExtended type) {
  // A condition is required here; a given one is parsed at the inequality level.
  if (!IsGiven(condition))
    AddError(type, name, QStringLiteral("Condition"), QStringLiteral("No condition entered"));
  else
    CheckExpression(condition, lvlInequality, name, type);
}

void TModelCheck::CheckIndexDefinitions(const TModelComponent& component, TComponentTypeExtended type) {
  if (!component.ArraySpec) return;
  const TNamedList<TIndexVariable>& indices = *component.ArraySpec;
  for (int i = 0; i < indices.Count(); ++i) {
    const TIndexVariable* index = indices.Object(i);
    const QString source = QStringLiteral("Index definition: ") + index->Identity;
    // IndexOf finds the first index of that name, so each later duplicate is reported and the
    // first one is not.
    if (indices.IndexOf(index->Identity) < i)
      AddError(type, component.Name, source, QStringLiteral("Duplicate index name"));
    const TCompInfo* family = fSymbols->FindCompInfo(index->FamilyName);
    if (!family) {
      AddError(type, component.Name, source, WithName("Unknown name %1", index->FamilyName));
    } else if (family->CompType != tpFamily) {
      AddError(type, component.Name, source, WithName("Name %1 cannot be used as family name", index->FamilyName));
    } else if (const std::optional<int> size = ReadFamilySize(family->TransName)) {
      // A size that is no size has its own row at the family.
      if (qint64(*size) + index->UpperOffset < index->LowerOffset)
        AddError(type, component.Name, source, WithName("Size of family '%1' too small for index", index->FamilyName));
    }
  }
}

void TModelCheck::CheckArguments(const TAuxFunction& function) {
  const TNamedList<TArgumentVariable>& arguments = function.ArgumentList;
  // Duplicate arguments are found the same way as duplicate indices. The arguments then become the
  // locals for the function's formulas, and CheckComponent clears them afterwards.
  for (int i = 0; i < arguments.Count(); ++i)
    if (arguments.IndexOf(arguments.Name(i)) < i)
      AddError(tpAuxFunc, function.Name, QStringLiteral("Arguments"), WithName("Duplicate argument name %1", arguments.Name(i)));
  fSymbols->SetLocals(&arguments);
  CheckFormulaList(function.FormulaList, function.Name, tpAuxFunc, true, false);
}

// In the unconditional case the single formula is parsed at lvlFormula. Conditional rows count
// default conditions: formula lists (defaultRequired) need exactly one, while a values list allows
// none, so a single default row there is already "Too many". Rows with both cells empty are
// skipped.
void TModelCheck::CheckFormulaList(const TModelFormulas& list, const QString& name, TComponentTypeExtended type,
                                   bool defaultRequired, bool isValuesList) {
  const TTransLevel formulaLevel = isValuesList ? lvlValue : lvlFormula;
  const TTransLevel conditionLevel = list.IndexConditional() ? lvlIndexCondition : lvlCondition;
  if (!list.Conditional() && !list.IndexConditional()) {
    const QString formula = list.GetFormula(1);
    if (!IsGiven(formula))
      AddError(type, name, QStringLiteral("Formula"), QStringLiteral("No formula entered"));
    else
      CheckExpression(formula, lvlFormula, name, type);
    return;
  }

  int defaults = 0;
  for (int i = 1; i <= list.NrOfFormulas(); ++i) {
    const QString condition = list.GetCondition(i);
    const QString formula = list.GetFormula(i);
    const bool hasCondition = IsGiven(condition);
    const bool hasFormula = IsGiven(formula);
    if (hasCondition && hasFormula) {
      CheckExpression(formula, formulaLevel, name, type);
      if (IsDefaultCondition(condition))
        ++defaults;
      else
        CheckExpression(condition, conditionLevel, name, type);
    } else if (hasCondition) {
      // A lone default condition in a list that needs one names the missing default formula; any
      // other lone condition is shown as its source text.
      if (defaultRequired && IsDefaultCondition(condition))
        AddError(type, name, QStringLiteral("Default formula"), QStringLiteral("No formula entered"));
      else
        AddError(type, name, condition, QStringLiteral("No corresponding formula entered"));
    } else if (hasFormula) {
      AddError(type, name, formula, QStringLiteral("No corresponding condition entered"));
    }
  }
  if (defaultRequired && defaults == 0)
    AddError(type, name, QStringLiteral("Conditions"), QStringLiteral("No default condition"));
  if (defaults > (defaultRequired ? 1 : 0))
    AddError(type, name, QStringLiteral("Conditions"), QStringLiteral("Too many default conditions"));
}

// A tabular found in the sorted table carries its TimeDependent flag. A tabular symbol that is not
// a table entry counts as time dependent.
bool TModelCheck::IsTimeDependent(const TCompInfo& symbol) {
  switch (symbol.CompType) {
    case tpStateVar:
    case tpAuxVar:
    case tpSpecStat: return true;  // also "time", "endtime" and "deltatime"
    case tpTabular: {
      const auto* entry = dynamic_cast<const TSymTabEntry*>(&symbol);
      return !entry || entry->TimeDependent;
    }
    default: return false;
  }
}

QStringList TModelCheck::Identifiers(const QString& text) const {
  QStringList names;
  TransformSystem().DetermineDependents(text, names);
  return names;
}

// The infinite-number test runs only when the parser found nothing, and it counts as one error.
int TModelCheck::SyntaxErrors(const QString& text, TTransLevel level, bool fully, QString& message) const {
  int count = 0;
  int position = 0;
  TransformSystem().SyntaxCheckExpr(text, level, fSymbols.get(), fully, 1, count, position, message);
  if (count == 0) {
    const QString infinite = InfiniteNumber(text);
    if (!infinite.isEmpty()) {
      message = QStringLiteral("Number too large: ") + infinite;
      count = 1;
    }
  }
  return count;
}

void TModelCheck::CheckExpression(const QString& text, TTransLevel level, const QString& name,
                                  TComponentTypeExtended type) {
  // Every identifier is looked up before the parse, and each gets its own row. The kind's
  // restrictions apply: pseudo and constant or parameter formulas refuse time-dependent names, and
  // auxiliary functions accept only functions and arguments. The parse is asked to be full only
  // when every name was found.
  bool unknownNames = false;
  for (const QString& identifier : Identifiers(text)) {
    const TCompInfo* symbol = fSymbols->FindCompInfo(identifier);
    if (!symbol) {
      AddError(type, name, text, WithName("Unknown name %1", identifier));
      unknownNames = true;
    } else if (type == tpPseudo) {
      if (IsTimeDependent(*symbol))
        AddError(type, name, text, WithName("Name %1 not allowed in time independent formula", identifier));
    } else if (type == tpConPar) {
      if (IsTimeDependent(*symbol))
        AddError(type, name, text, WithName("Name %1 not allowed in definition of constant or parameter", identifier));
    } else if (type == tpAuxFunc) {
      if (symbol->CompType != tpAuxFunc && symbol->CompType != tpIntFunc && symbol->CompType != tpArgument)
        AddError(type, name, text, WithName("Name %1 cannot be used in an auxiliary function", identifier));
    }
  }
  QString message;
  if (SyntaxErrors(text, level, !unknownNames, message) > 0) AddError(type, name, text, message);
}

void TModelCheck::CheckValue(const QString& text, TExpected expected, const QString& label, const QString& name,
                             TComponentTypeExtended type) {
  // The tests run in order: empty, syntax, a pure number (refused where a name is expected), any
  // name where a number is expected, then the first identifier. Later identifiers only need to be
  // known, and are reported as unknown indices.
  if (!IsGiven(text)) {
    AddError(type, name, label, QStringLiteral("No value entered"));
    return;
  }
  QString message;
  if (SyntaxErrors(text, lvlValue, false, message) > 0) {
    AddError(type, name, label, message);
    return;
  }
  const QStringList identifiers = Identifiers(text);
  if (identifiers.isEmpty()) {
    if (expected == TExpected::Name) AddError(type, name, label, QStringLiteral("Number not allowed here"));
    return;
  }
  if (expected == TExpected::Number) {
    AddError(type, name, label, QStringLiteral("Value must be numeric"));
    return;
  }
  const TCompInfo* first = fSymbols->FindCompInfo(identifiers.first());
  if (!first) {
    AddError(type, name, label, WithName("Unknown name %1", identifiers.first()));
  } else if (expected == TExpected::FixedValue) {
    if (IsTimeDependent(*first)) AddError(type, name, label, QStringLiteral("Value must be time independent"));
  } else if (first->CompType == tpIndex || first->CompType == tpFamily) {
    AddError(type, name, label, QStringLiteral("Array index or family not allowed here"));
  }
  for (int i = 1; i < identifiers.size(); ++i)
    if (!fSymbols->FindCompInfo(identifiers[i])) AddError(type, name, label, WithName("Unknown index %1", identifiers[i]));
}

void TModelCheck::CheckBounds(const TModelComponent& component, TComponentTypeExtended type, const QString& minAccepted,
                              const QString& maxAccepted, const TBoundValue& value1, const TBoundValue& value2) {
  const QString& name = component.Name;
  const struct {
    const QString& text;
    const char* label;
  } given[] = {{minAccepted, "Min Accepted"},
               {maxAccepted, "Max Accepted"},
               {component.Minimum, "Min Domain"},
               {component.Maximum, "Max Domain"}};
  // Each given bound must be a pure number, since TExpected::Number refuses any identifier.
  for (const auto& bound : given)
    if (IsGiven(bound.text)) CheckValue(bound.text, TExpected::Number, QString::fromLatin1(bound.label), name, type);

  const double dmin = NumberOf(component.Minimum, kLowest);
  const double dmax = NumberOf(component.Maximum, kHighest);
  // A domain with minimum above maximum, or accepted bounds the wrong way round, ends the test,
  // because the range tests below would only repeat it.
  if (dmin > dmax) {
    AddError(type, name, QStringLiteral("Min/Max Domain"), QStringLiteral("Minimum larger than maximum"));
    return;
  }
  // Empty accepted bounds fall back to the domain bounds. For example, Minimum 0, Maximum 10 and
  // MinAccepted 2 make a value "1" fall outside.
  const double amin = NumberOf(minAccepted, dmin);
  const double amax = NumberOf(maxAccepted, dmax);
  if (amin > amax) {
    AddError(type, name, QStringLiteral("Min/Max Accepted"), QStringLiteral("Accepted minimum larger than accepted maximum"));
    return;
  }
  if (amin < dmin || amin > dmax)
    AddError(type, name, QStringLiteral("Min Accepted"), QStringLiteral("Accepted minimum outside bounds"));
  if (amax < dmin || amax > dmax)
    AddError(type, name, QStringLiteral("Max Accepted"), QStringLiteral("Accepted maximum outside bounds"));
  // An unused value slot gets amin or amax as its fallback, so it lies within the range.
  const double first = NumberOf(value1.Text, amin);
  if (first < amin || first > amax) AddError(type, name, value1.Label, QStringLiteral("Value outside bounds"));
  const double second = NumberOf(value2.Text, amax);
  if (second < amin || second > amax) AddError(type, name, value2.Label, QStringLiteral("Value outside bounds"));
}

void TModelCheck::CheckPositiveValue(const QString& text, const QString& message, const QString& name,
                                     TComponentTypeExtended type) {
  // Only plain numbers are tested, so names pass. Zero counts as not positive.
  if (IsNumeric(text) && NumberOf(text, 0) <= 0) AddError(type, name, text, message);
}

void TModelCheck::CheckDependencies(const QStringList& chains) {
  if (fOptions.SortFormulas) {
    for (const QString& chain : chains) {
      // Each chain is the head name followed by the names of its cycle, joined by ":", with the
      // rest cut to 255 characters. "A:B:A" is reported at A as "-> B -> A", while "A:A", whose
      // rest equals its head, is a self-dependency.
      const QString head = chain.section(QLatin1Char(':'), 0, 0);
      const QString rest = chain.section(QLatin1Char(':'), 1).left(255);
      const TSymTabEntry* symbol = fSymbols->FindSymbol(head);
      const TComponentTypeExtended type = symbol ? symbol->CompType : tpNone;
      if (head.compare(rest, Qt::CaseInsensitive) != 0)
        AddError(type, head, QStringLiteral("-> ") + QString(rest).replace(QLatin1Char(':'), QStringLiteral(" -> ")),
                 QStringLiteral("Cyclical dependency of components"));
      else
        AddError(type, head, kBlank, QStringLiteral("Component is self-dependent"));
    }
    return;
  }
  // Without sorting, tabulars and special states are refused as a whole, each with one row.
  if (fSymbols->NumTa() > 0) AddError(tpNone, kBlank, kBlank, QStringLiteral("Tabulars require sorting"));
  if (fSymbols->NumSp() > 0) AddError(tpNone, kBlank, kBlank, QStringLiteral("Special states require sorting"));
}

void RecordCheckOutcome(TModel& model, bool ok) {
  // A pending change is moved into ChangedSinceSave before the changed flag is cleared.
  // Compat13Checked is set only on success, and nothing here clears it.
  if (model.Changed()) model.ChangedSinceSave = true;
  model.setChanged(false);
  model.ChangedSinceCheck = false;
  model.CheckOk = ok;
  if (ok) model.Compat13Checked = true;
}
