/*
 * Checks the values of the component, index-specification and general-data dialogs before they are
 * stored, and proposes names for copies of components. ValidateComponent runs a chain of steps:
 * identity, array families, the formula or value grid, the kind's own fields and the numeric
 * bounds. Each step returns an empty TRuleProblem when it finds nothing, and the chain stops at
 * the first step that reports a problem. TFieldChecker parses formula texts through the formula
 * service, using a symbol table filled from the model with the candidate's index variables or
 * arguments as locals.
 */
#include "check/ComponentRules.h"

#include "check/CheckNumbers.h"
#include "formula/Transform.h"
#include "model/Model.h"
#include "model/ModelIndex.h"
#include "util/Utilities.h"

#include <cmath>
#include <functional>

namespace {

// Builds a problem the user may accept; CheckIdentity is the only place that turns MustBeSolved
// on.
TRuleProblem Problem(const QString& message, TDialogField field, int row = 0, int column = 0) {
  return {message, false, field, row, column};
}

// The syntax checks of one component dialog: the model's names, the candidate's local names.
class TFieldChecker {
public:
  // The table is filled from the whole model first. The locals then add the names visible only
  // inside this component: the argument list of an auxiliary function, or the index variables of
  // ArraySpec, which is null for a component without arrays.
  TFieldChecker(const TModel& model, const TModelComponent& candidate) {
    model.FillSymbolTable(fSymbols);
    if (candidate.Kind() == tpAuxFunc)
      fSymbols.SetLocals(&static_cast<const TAuxFunction&>(candidate).ArgumentList);
    else
      fSymbols.SetLocals(candidate.ArraySpec.get());
  }
  // The locals set in the constructor belong to the candidate, so they are cleared before the
  // checker is gone.
  ~TFieldChecker() { fSymbols.ClearLocals(); }

  // The first error message of the text at the level, empty when it parses.
  QString FirstError(const QString& text, TTransLevel level) {
    // count and position are outputs of SyntaxCheckExpr. position is not used here, and the
    // message is passed on only when the parse counted an error.
    int count = 0;
    int position = 0;
    QString message;
    TransformSystem().SyntaxCheckExpr(text, level, &fSymbols, false, 1, count, position, message);
    return count > 0 ? message : QString();
  }

  // A problem with the prefix when the text does not parse; empty texts are not reported.
  TRuleProblem Check(const QString& text, TTransLevel level, const QString& prefix, TDialogField field,
                     int row = 0, int column = 0) {
    // An empty field passes here. Required fields go through CheckRequired, and an empty cell of a
    // formula grid is left to the full model check.
    if (text.trimmed().isEmpty()) return {};
    const QString error = FirstError(text, level);
    return error.isEmpty() ? TRuleProblem{} : Problem(prefix + error, field, row, column);
  }
  // The same for a field that must be filled: an empty one gives prefix + "missing".
  TRuleProblem CheckRequired(const QString& text, TTransLevel level, const QString& prefix, TDialogField field) {
    if (text.trimmed().isEmpty()) return Problem(prefix + QStringLiteral("missing"), field);
    return Check(text, level, prefix, field);
  }

private:
  TSymbolTable fSymbols;
};

TRuleProblem CheckIdentity(const TModel& model, const TModelComponent& candidate, const QString& oldIdentity) {
  TRuleProblem problem;
  const QString& name = candidate.Name;
  if (name.isEmpty())
    problem = Problem(QStringLiteral("Identity blank"), TDialogField::Identity);
  else if (name.compare(oldIdentity, Qt::CaseInsensitive) != 0) {
    if (!IsValidIdentity(name))
      problem = Problem(QStringLiteral("Identity contains illegal character"), TDialogField::Identity);
    else if (model.ExistsInModel(name))
      problem = Problem(QStringLiteral("Identity already exists in model"), TDialogField::Identity);
  }
  // Identity problems block the dialog, so MustBeSolved is on exactly when a problem was found.
  problem.MustBeSolved = !problem.IsOk();
  return problem;
}

// Each index variable's family must be one of the model's array families. A model without a family
// list fails on the first index, while a component without ArraySpec, or with an empty one,
// passes.
TRuleProblem CheckFamilies(const TModel& model, const TModelComponent& candidate) {
  if (!candidate.ArraySpec) return {};
  const TNamedList<TFamilyInfo>* families = model.ArrayFamilies();
  for (int i = 0; i < candidate.ArraySpec->Count(); ++i) {
    const QString& family = candidate.ArraySpec->Object(i)->FamilyName;
    if (!families || !families->Contains(family))
      return Problem(QStringLiteral("Wrong array family name: ") + family, TDialogField::ArrayButton);
  }
  return {};
}

// An unconditional list keeps its single formula in row 1. In conditional rows the formula is grid
// column 1 and the condition column 0. Each row's formula is parsed before its condition, the
// first failing cell is returned, and default conditions are not parsed.
TRuleProblem CheckFormulaRows(TFieldChecker& checker, const TModelFormulas& list) {
  if (!list.Conditional() && !list.IndexConditional())
    return checker.Check(list.GetFormula(1), lvlFormula, QStringLiteral("Formula: "), TDialogField::Formula);
  // Lists conditional on indices parse their conditions at the index-condition level; other
  // conditional lists use the plain condition level.
  const TTransLevel conditionLevel = list.IndexConditional() ? lvlIndexCondition : lvlCondition;
  for (int row = 1; row <= list.NrOfFormulas(); ++row) {
    const QString number = QString::number(row);
    TRuleProblem problem =
        checker.Check(list.GetFormula(row), lvlFormula, QStringLiteral("Formula ") + number + QLatin1Char(':'),
                      TDialogField::Formula, row, 1);
    if (!problem.IsOk()) return problem;
    if (IsDefaultCondition(list.GetCondition(row))) continue;
    problem = checker.Check(list.GetCondition(row), conditionLevel, QStringLiteral("Condition ") + number + QLatin1Char(':'),
                            TDialogField::Formula, row, 0);
    if (!problem.IsOk()) return problem;
  }
  return {};
}

// Conditional values of a constant or parameter use the same grid layout as formulas. Values are
// parsed at lvlValue and conditions always at lvlIndexCondition. Without a values list there is
// nothing to check.
TRuleProblem CheckValueRows(TFieldChecker& checker, const TParameter& parameter) {
  if (!parameter.ValuesList) return {};
  const TModelFormulas& list = *parameter.ValuesList;
  for (int row = 1; row <= list.NrOfFormulas(); ++row) {
    const QString number = QString::number(row);
    TRuleProblem problem = checker.Check(list.GetFormula(row), lvlValue,
                                         QStringLiteral("Conditional value ") + number + QStringLiteral(": "),
                                         TDialogField::ConditionalValue, row, 1);
    if (!problem.IsOk()) return problem;
    if (IsDefaultCondition(list.GetCondition(row))) continue;
    problem = checker.Check(list.GetCondition(row), lvlIndexCondition, QStringLiteral("Condition ") + number + QLatin1Char(':'),
                            TDialogField::ConditionalValue, row, 0);
    if (!problem.IsOk()) return problem;
  }
  return {};
}

TRuleProblem CheckSpecialFields(TFieldChecker& checker, const TSpecialState& state) {
  const int kind = state.SpStKind;
  // Special-state kinds whose enum value lies from spHysteresis to spMaximum, except the step
  // condition, must name the component they follow.
  const bool usesDependsOn = kind >= spHysteresis && kind <= spMaximum && kind != spStepCondition;
  // The steps follow the order of the dialog's fields and the first problem ends the check, so the
  // focus goes to the topmost faulty field.
  const QList<std::function<TRuleProblem()>> steps{
      [&] {
        return usesDependsOn ? checker.CheckRequired(state.DependsOn, lvlNameOnly, QStringLiteral("Depends on: "),
                                                     TDialogField::DependsOn)
                             : TRuleProblem{};
      },
      [&] {
        return kind == spDelay
                   ? checker.CheckRequired(state.Delay, lvlValue, QStringLiteral("Delay: "), TDialogField::Delay)
                   : TRuleProblem{};
      },
      [&] {
        // Hysteresis and delay take an optional initial value. A step condition needs both an
        // initial and a step value, and the step value is tested only once the initial value is
        // fine.
        if (kind == spHysteresis || kind == spDelay)
          return checker.Check(state.InitialValue, lvlValue, QStringLiteral("Initial Value: "), TDialogField::InitialValue);
        if (kind != spStepCondition) return TRuleProblem{};
        TRuleProblem problem = checker.CheckRequired(state.InitialValue, lvlValue, QStringLiteral("Initial Value: "),
                                                     TDialogField::InitialValue);
        if (problem.IsOk())
          problem = checker.CheckRequired(state.StepValue, lvlValue, QStringLiteral("Step Value: "), TDialogField::StepValue);
        return problem;
      },
      [&] {
        return kind == spFreeze || kind == spStepCondition
                   ? checker.CheckRequired(state.Condition, lvlInequality, QStringLiteral("Condition: "),
                                           TDialogField::Condition)
                   : TRuleProblem{};
      },
      [&] {
        return kind == spHysteresis
                   ? checker.CheckRequired(state.Offset, lvlValue, QStringLiteral("Offset: "), TDialogField::Offset)
                   : TRuleProblem{};
      },
  };
  for (const auto& step : steps) {
    TRuleProblem problem = step();
    if (!problem.IsOk()) return problem;
  }
  return {};
}

// The kind's required field: a state variable's default initial value, a constant's or parameter's
// value, or a tabular's index variable. Special states have their own set of fields, and other
// kinds have none.
TRuleProblem CheckKindFields(TFieldChecker& checker, const TModelComponent& candidate) {
  switch (candidate.Kind()) {
    case tpStateVar:
      return checker.CheckRequired(static_cast<const TStateVariable&>(candidate).InitDefault, lvlValue,
                                   QStringLiteral("Default initial value: "), TDialogField::DefaultInitialValue);
    case tpConPar: {
      const auto& parameter = static_cast<const TParameter&>(candidate);
      TRuleProblem problem = checker.CheckRequired(parameter.DefaultValue, lvlValue, QStringLiteral("(Default) Value: "),
                                                   TDialogField::Value);
      // The integer rule applies only to free parameters with OnlyIntegerValues and a plain
      // numeric value. For example, "2.5" has floor 2, which differs, so it is reported, while "3"
      // passes. A value that is an expression is not tested.
      if (problem.IsOk() && parameter.ConParKind == cpFree && parameter.OnlyIntegerValues &&
          IsNumeric(parameter.DefaultValue)) {
        const double value = NumberOf(parameter.DefaultValue, 0);
        if (value != std::floor(value))
          problem = Problem(QStringLiteral("Default value should be integer"), TDialogField::Value);
      }
      return problem;
    }
    case tpTabular:
      return checker.CheckRequired(static_cast<const TTabular&>(candidate).IndexVar, lvlNameOnly,
                                   QStringLiteral("IndexVar: "), TDialogField::IndexVar);
    case tpSpecStat: return CheckSpecialFields(checker, static_cast<const TSpecialState&>(candidate));
    default: return {};
  }
}

// A value tested against the accepted bounds, with its message and field.
struct TBoundedValue {
  QString Text;
  const char* Message;
  TDialogField Field;
};

TRuleProblem CheckBounds(const TModelComponent& candidate) {
  const auto* parameter = candidate.Kind() == tpConPar ? static_cast<const TParameter*>(&candidate) : nullptr;
  // cpKind is -1 for anything that is not a constant or parameter, so every other kind goes on to
  // the bound tests.
  const int cpKind = parameter ? parameter->ConParKind : -1;
  if (cpKind == cpFixed || cpKind == cpEstimated) {
    // No bounds apply: the value can only be tested against the range of numbers.
    return {};
  }
  const QString& minText = candidate.Minimum;
  const QString& maxText = candidate.Maximum;
  // Only adjustable parameters have accepted bounds; for every other kind both texts are empty.
  const QString minAccepted = cpKind == cpAdjustable ? parameter->MinAccepted : QString();
  const QString maxAccepted = cpKind == cpAdjustable ? parameter->MaxAccepted : QString();
  // A bound is either left empty or a plain number, so a name or expression in a bound field is
  // refused.
  auto givenNonNumber = [](const QString& text) { return !text.trimmed().isEmpty() && !IsNumeric(text); };
  if (givenNonNumber(minText)) return Problem(QStringLiteral("Minimum domain value incorrect"), TDialogField::Minimum);
  if (givenNonNumber(maxText)) return Problem(QStringLiteral("Maximum domain value incorrect"), TDialogField::Maximum);
  if (givenNonNumber(minAccepted))
    return Problem(QStringLiteral("Minimum accepted value incorrect"), TDialogField::MinAccepted);
  if (givenNonNumber(maxAccepted))
    return Problem(QStringLiteral("Maximum accepted value incorrect"), TDialogField::MaxAccepted);

  // Empty domain bounds are given kLowest and kHighest as fallbacks, and empty accepted bounds the
  // domain bounds. With only Minimum "0" and Maximum "10" given, amin is 0 and amax is 10, and the
  // range tests below pass.
  const double dmin = NumberOf(minText, kLowest);
  const double dmax = NumberOf(maxText, kHighest);
  const double amin = NumberOf(minAccepted, dmin);
  const double amax = NumberOf(maxAccepted, dmax);
  if (dmin > dmax) return Problem(QStringLiteral("Inconsistent values: minimum larger than maximum"), TDialogField::Minimum);
  if (amin < dmin || amin > dmax)
    return Problem(QStringLiteral("Inconsistent values: acc.min. outside bounds"), TDialogField::MinAccepted);
  if (amax < dmin || amax > dmax)
    return Problem(QStringLiteral("Inconsistent values: acc.max. outside bounds"), TDialogField::MaxAccepted);
  if (amin > amax)
    return Problem(QStringLiteral("Inconsistent values: acc.min. larger than acc.max."), TDialogField::MinAccepted);

  // These are the values a dialog enters that must lie within the accepted range. For a free
  // parameter or any non-adjustable kind, amin and amax equal the domain bounds, so the same
  // comparison tests the domain.
  QList<TBoundedValue> values;
  switch (candidate.Kind()) {
    case tpStateVar:
      values.append({static_cast<const TStateVariable&>(candidate).InitDefault,
                     "Inconsistent values: initial value outside bounds", TDialogField::DefaultInitialValue});
      break;
    case tpConPar:
      if (cpKind == cpAdjustable)
        values.append({parameter->DefaultValue, "Inconsistent values: default value outside acc. bounds", TDialogField::Value});
      else if (cpKind == cpFree)
        values.append({parameter->DefaultValue, "Inconsistent values: default value outside bounds", TDialogField::Value});
      break;
    case tpSpecStat: {
      const auto& state = static_cast<const TSpecialState&>(candidate);
      if (state.SpStKind == spHysteresis || state.SpStKind == spDelay || state.SpStKind == spStepCondition)
        values.append({state.InitialValue, "Inconsistent values: initial value outside bounds", TDialogField::InitialValue});
      if (state.SpStKind == spStepCondition)
        values.append({state.StepValue, "Inconsistent values: step value outside bounds", TDialogField::StepValue});
      break;
    }
    default: break;
  }
  for (const TBoundedValue& value : values) {
    // Only plain numbers are compared, and a value given as an expression is skipped. For example,
    // with amin 0, amax 10 and default "12", the default is reported at its field.
    if (!IsNumeric(value.Text)) continue;
    const double number = NumberOf(value.Text, 0);
    if (number < amin || number > amax) return Problem(QString::fromLatin1(value.Message), value.Field);
  }
  return {};
}

// The decimal digit text plus one ("099" -> "100", "9" -> "10").
QString Increment(QString digits) {
  // The loop walks from the last digit, turning each 9 into 0 until a digit can be raised by one.
  // When every digit was 9, a 1 is put in front. The text must hold only ASCII digits, which
  // CopyName guarantees.
  int i = int(digits.size()) - 1;
  while (i >= 0 && digits[i] == u'9') digits[i--] = u'0';
  if (i < 0)
    digits.prepend(u'1');
  else
    digits[i] = QChar(digits[i].unicode() + 1);
  return digits;
}

// Surrounding spaces are removed before the integer test.
bool IsWholeNumber(const QString& text) { return IsValidInteger(text.trimmed()); }

}  // namespace

bool IsValidIdentity(const QString& name) { return IsIdentifier(name); }

QString ProblemBoxText(const TRuleProblem& problem) {
  return problem.Message + QLatin1Char('\n') +
         (problem.MustBeSolved ? QStringLiteral("Correct it first") : QStringLiteral("Do you want to correct it?"));
}

QString AverageDeprecatedWarning() { return QStringLiteral("\"Average\" deprecated; see help for alternative"); }

TRuleProblem ValidateComponent(const TModel& model, const TModelComponent& candidate, const QString& oldIdentity) {
  TRuleProblem problem = CheckIdentity(model, candidate, oldIdentity);
  if (problem.IsOk()) problem = CheckFamilies(model, candidate);
  if (!problem.IsOk()) return problem;

  TFieldChecker checker(model, candidate);
  switch (candidate.Kind()) {
    case tpStateVar:
    case tpAuxVar:
    case tpPseudo:
    case tpAuxFunc: problem = CheckFormulaRows(checker, static_cast<const TFormulaComponent&>(candidate).FormulaList); break;
    case tpConPar: problem = CheckValueRows(checker, static_cast<const TParameter&>(candidate)); break;
    default: break;
  }
  if (problem.IsOk()) problem = CheckKindFields(checker, candidate);
  if (problem.IsOk()) problem = CheckBounds(candidate);
  return problem;
}

// Only trailing ASCII digits (code below 128) count, so other digits stay in the stem. "Rate09"
// gives stem "Rate", width 2 and "Rate10", then "Rate11" while that exists. "Rate99" becomes
// "Rate100", because rightJustified does not cut. "Rate" has width 0 and value "1", which is
// raised to "2", giving "Rate2".
QString CopyName(const TModel& model, const QString& name) {
  int digitsStart = int(name.size());
  while (digitsStart > 0 && name[digitsStart - 1].isDigit() && name[digitsStart - 1].unicode() < 128) --digitsStart;
  const QString stem = name.left(digitsStart);
  const int width = int(name.size()) - digitsStart;
  QString value = width > 0 ? name.mid(digitsStart) : QStringLiteral("1");
  QString candidate;
  do {
    value = Increment(value);
    candidate = stem + value.rightJustified(width, u'0');
  } while (model.ExistsInModel(candidate));
  return candidate;
}

// Grid columns are 0 Index, 1 Lwb, 2 Family and 3 Upb, and the row numbers in messages are
// 1-based. Rows with all four cells empty are skipped, and they add no index name.
TRuleProblem ValidateIndexRows(const QList<TIndexRow>& rows) {
  QStringList earlierNames;
  for (int i = 0; i < rows.size(); ++i) {
    const QString index = rows[i].Index.trimmed();
    const QString lower = rows[i].Lower.trimmed();
    const QString family = rows[i].Family.trimmed();
    const QString upper = rows[i].Upper.trimmed();
    if (index.isEmpty() && lower.isEmpty() && family.isEmpty() && upper.isEmpty()) continue;
    const int row = i + 1;
    const QString number = QString::number(row);
    // Every test runs; the last one that fails gives the message.
    TRuleProblem problem;
    auto fail = [&](const QString& message, int column) { problem = Problem(message, TDialogField::Grid, row, column); };
    if (upper.isEmpty())
      fail(QStringLiteral("No upper bound specified on row ") + number, 3);
    else if (!IsWholeNumber(upper))
      fail(QStringLiteral("Invalid upper bound specified on row ") + number, 3);
    if (lower.isEmpty())
      fail(QStringLiteral("No lower bound specified on row ") + number, 1);
    else if (!IsWholeNumber(lower))
      fail(QStringLiteral("Invalid lower bound specified on row ") + number, 1);
    if (family.isEmpty())
      fail(QStringLiteral("No family specified on row ") + number, 2);
    else if (!IsValidIdentity(family))
      fail(QStringLiteral("Invalid family name on row ") + number, 2);
    if (index.isEmpty())
      fail(QStringLiteral("No index name specified on row ") + number, 0);
    else if (!IsValidIdentity(index))
      fail(QStringLiteral("Invalid index name on row ") + number, 0);
    else if (earlierNames.contains(index, Qt::CaseSensitive))
      fail(QStringLiteral("Duplicate definition of index name ") + index, 0);
    if (!problem.IsOk()) return problem;
    earlierNames.append(index);
  }
  return {};
}

// The objects are allocated here and handed to the caller. Rows without an index name are skipped,
// and bounds that do not read as integers become 0 through ToIntegerDef's default.
QList<TIndexVariable*> IndexVariablesOfRows(const QList<TIndexRow>& rows) {
  QList<TIndexVariable*> indices;
  for (const TIndexRow& row : rows) {
    const QString name = row.Index.trimmed();
    if (name.isEmpty()) continue;
    auto* index = new TIndexVariable(name);
    index->FamilyName = row.Family.trimmed();
    index->LowerOffset = ToIntegerDef(row.Lower.trimmed(), 0);
    index->UpperOffset = ToIntegerDef(row.Upper.trimmed(), 0);
    indices.append(index);
  }
  return indices;
}

// The fields are tested in a fixed order: name, version, time unit, then the family rows top to
// bottom. The first problem is returned, and rows with both name and size empty are skipped.
TRuleProblem ValidateGeneralData(const TGeneralData& data) {
  if (data.Name.trimmed().isEmpty()) return Problem(QStringLiteral("Please enter a name"), TDialogField::Name);
  if (data.Version.trimmed().isEmpty()) return Problem(QStringLiteral("Please enter a version"), TDialogField::Version);
  if (data.TimeUnit.trimmed().isEmpty()) return Problem(QStringLiteral("Please enter a time unit"), TDialogField::TimeUnit);
  QStringList earlierNames;
  for (int i = 0; i < data.Families.size(); ++i) {
    const QString name = data.Families[i].Name.trimmed();
    const QString size = data.Families[i].Size.trimmed();
    if (name.isEmpty() && size.isEmpty()) continue;
    const int row = i + 1;
    auto fail = [&](const char* message, int column) {
      return Problem(QString::fromLatin1(message), TDialogField::Grid, row, column);
    };
    if (name.isEmpty()) return fail("No family name specified", 0);
    if (size.isEmpty()) return fail("No family size specified", 1);
    if (!IsValidIdentity(name)) return fail("Invalid family name", 0);
    if (earlierNames.contains(name, Qt::CaseSensitive)) return fail("Duplicate familyname", 0);
    // A size ReadFamilySize cannot read gets the whole-number message, and a zero or negative size
    // gets the positive message.
    const std::optional<int> value = ReadFamilySize(size);
    if (!value) return fail("Family size must be a positive whole number", 1);
    if (*value <= 0) return fail("Family size must be positive", 1);
    earlierNames.append(name);
  }
  return {};
}

void ApplyGeneralData(TModel& model, const TGeneralData& data) {
  // Name, version and time unit are trimmed, while description, authors and references are taken
  // as typed. An existing date is kept.
  model.MName = data.Name.trimmed();
  model.MVer = data.Version.trimmed();
  model.MTimeUnit = data.TimeUnit.trimmed();
  model.AddUnit(model.MTimeUnit);
  model.MDesc = data.Description;
  model.MAuthors = data.Authors;
  model.MReferences = data.References;
  if (model.MDate.isEmpty()) model.MDate = TimeStamp();
  QList<TFamilyRow> families;
  for (const TFamilyRow& row : data.Families)
    if (!row.Name.trimmed().isEmpty()) families.append({row.Name.trimmed(), row.Size.trimmed()});
  // Arrays are switched on whenever a family row has a name, and this never switches them off. The
  // model's family list, when it has one, is emptied and rebuilt, so families deleted in the
  // dialog disappear.
  if (!families.isEmpty()) model.setUsesArrays(true);
  if (TNamedList<TFamilyInfo>* list = model.ArrayFamilies()) {
    list->Clear();
    for (const TFamilyRow& row : families) list->Add(row.Name, new TFamilyInfo(row.Name, row.Size));
  }
  model.setChanged(true);
}
