// Array expansion: the expander, the check window's hook and the saving of an expansion.
#include "check/ArrayExpansion.h"

#include "formula/Transform.h"
#include "model/Model.h"
#include "model/ModelIndex.h"
#include "util/Utilities.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// Switches the formula service to a language and back to the dependency language on every way out.
class TLanguageSwitch {
public:
  // The constructor switches the translation table at once and the destructor at 24 puts lngDepend
  // back. This also happens when an exception leaves BuildExpansion, so the service is already
  // back in the dependency language when Expand's catch runs.
  TLanguageSwitch(TTransformSystem& system, TTransLang language) : fSystem(system) {
    fSystem.SetTranslationTable(language);
  }
  ~TLanguageSwitch() { fSystem.SetTranslationTable(lngDepend); }
  // Copying is deleted so that each switch restores the table exactly once.
  TLanguageSwitch(const TLanguageSwitch&) = delete;
  TLanguageSwitch& operator=(const TLanguageSwitch&) = delete;

private:
  TTransformSystem& fSystem;
};

// A family's size: its size text as a whole number, 1 when it is not one.
int FamilySize(const QString& sizeText) { return ReadFamilySize(sizeText).value_or(1); }

// Sets the offending text off in ExpandText's messages, so that "a+" reads as "a+" inside the
// line.
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

}  // namespace

// A null service falls back to TransformSystem(), so fTransSys is never null after construction.
TModelExpander::TModelExpander(const TModel* model, TTransformSystem* transSys)
    : fOriginalModel(model), fTransSys(transSys ? transSys : &TransformSystem()) {}

TModelExpander::~TModelExpander() = default;

// Every call starts from a clean state, so one expander can run again. CheckSizes runs before
// anything is built, so an unexpandable or too large model gets only the size messages and no
// partial model. fSuccess starts true and only AddMessage clears it. Any message at all, including
// one from a caught exception, therefore makes the call fail.
bool TModelExpander::Expand() {
  if (!fOriginalModel) return false;
  fSuccess = true;
  fMessages.clear();
  fExpandedModel.reset();
  try {
    if (CheckSizes())
      BuildExpansion();
    else
      fSuccess = false;
  } catch (const std::exception& error) {
    AddMessage(QStringLiteral("Could not expand model: ") + ExceptionText(error));
  }
  // Dropped on every way out: a throw inside ExpandComponent can leave the symbol table with
  // locals set and fIndices filled.
  fSymbolTable.reset();
  fIndices.reset();
  // A message written during building leaves a half-made model behind; it is freed here so that
  // TransferExpansion yields nothing.
  if (!fSuccess) fExpandedModel.reset();
  return fSuccess;
}

// Success() turns false because this expander no longer holds the model. After a failure
// fExpandedModel is already null, so the caller receives null.
std::unique_ptr<TModel> TModelExpander::TransferExpansion() {
  fSuccess = false;
  return std::move(fExpandedModel);
}

// This is the one place messages are added, and each one clears fSuccess: a message always means
// failure.
void TModelExpander::AddMessage(const QString& message) {
  fSuccess = false;
  fMessages.append(message);
}

// The upper bound is the family's size plus UpperOffset, computed in 64 bits so that a large
// offset cannot overflow. Example: size 5 with offsets 1 and 0 gives 1..5. UpperOffset -5 gives an
// upper bound of 0 below 1, which is reported as too small. Equal bounds are allowed and give one
// value.
bool TModelExpander::IndexRange(const TModelComponent& component, const TIndexVariable& index,
                                TIndexRange& range) {
  // Without any family list every family name counts as unknown.
  const auto* families = fOriginalModel->ArrayFamilies();
  const TFamilyInfo* family = families ? families->Find(index.FamilyName) : nullptr;
  if (!family) {
    AddMessage(component.LongName() + QStringLiteral(": Unknown name ") + index.FamilyName);
    return false;
  }
  const int64_t upper = int64_t(FamilySize(family->TransName)) + index.UpperOffset;
  if (upper < index.LowerOffset) {
    AddMessage(component.LongName() + QStringLiteral(": Size of family '") + index.FamilyName +
               QStringLiteral("' too small for index ") + index.Identity);
    return false;
  }
  // Needed because TIndexRange holds int bounds.
  if (upper > std::numeric_limits<int>::max()) {
    AddMessage(component.LongName() + QStringLiteral(": Index ") + index.Identity +
               QStringLiteral(" runs past the largest whole number"));
    return false;
  }
  range.Lower = index.LowerOffset;
  range.Upper = int(upper);
  return true;
}

// Comments and components without an array spec count as one element. Otherwise the count is the
// product of the range lengths: indices 1..3 and 0..4 give 3 * 5 = 15. A failed index does not
// stop the loop, so each bad index gets its own message before -1 is returned.
int64_t TModelExpander::ElementCount(const TModelComponent& component) {
  if (component.IsComment() || !component.ArraySpec) return 1;
  int64_t count = 1;
  bool ok = true;
  for (int i = 0; i < component.ArraySpec->Count(); ++i) {
    TIndexRange range;
    if (!IndexRange(component, *component.ArraySpec->Object(i), range)) {
      ok = false;
      continue;
    }
    // Saturate just above the limit: the exact size of a too large array does not matter.
    count = std::min(count * (int64_t(range.Upper) - range.Lower + 1), MaxElements + 1);
  }
  return ok ? count : -1;
}

// The total saturates at MaxElements + 1 just as the counts do. The largest array is kept with a
// strict ">", so among equal sizes the first one found is named. A component that cannot be
// expanded has already reported why; it makes the result false and suppresses the size message.
bool TModelExpander::CheckSizes() {
  int64_t total = 0;
  int64_t largestCount = 0;
  QString largest;
  bool ok = true;
  for (TComponentType kind : {tpStateVar, tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat}) {
    for (int i = 0; i < fOriginalModel->ComponentCount(kind); ++i) {
      const TModelComponent& component = *fOriginalModel->Component(kind, i);
      const int64_t count = ElementCount(component);
      if (count < 0) {
        ok = false;
        continue;
      }
      total = std::min(total + count, MaxElements + 1);
      if (count > largestCount) {
        largestCount = count;
        largest = component.LongName();
      }
    }
  }
  // A saturated count is not exact, so an array above the limit is reported as "with more than
  // 100000 elements" and not with its count.
  if (ok && total > MaxElements) {
    AddMessage(QStringLiteral("The expanded model would have more than ") + QString::number(MaxElements) +
               QStringLiteral(" components; the largest array is ") + largest +
               (largestCount > MaxElements ? QStringLiteral(" with more than ") + QString::number(MaxElements)
                                           : QStringLiteral(" with ") + QString::number(largestCount)) +
               QStringLiteral(" elements"));
    ok = false;
  }
  return ok;
}

// The expansion language stays set for the whole build. The symbol table is filled from the array
// model, so names used in texts resolve while the elements are made.
void TModelExpander::BuildExpansion() {
  TLanguageSwitch language(*fTransSys, lngExpandArr);
  fSymbolTable = std::make_unique<TSymbolTable>();
  fOriginalModel->FillSymbolTable(*fSymbolTable);

  const TModel& original = *fOriginalModel;
  fExpandedModel = std::make_unique<TModel>();
  TModel& expanded = *fExpandedModel;
  expanded.Password = original.Password;
  expanded.MName = original.MName + QStringLiteral(" (expanded)");
  expanded.MVer = original.MVer;
  expanded.MDate = original.MDate;
  expanded.MTimeUnit = original.MTimeUnit;
  expanded.AddUnit(expanded.MTimeUnit);  // the units in use, as loading the saved model finds them
  expanded.MDesc = original.MDesc;
  expanded.MAuthors = original.MAuthors;
  expanded.MReferences = original.MReferences;
  // The expanded model exists only in memory: it is marked changed since save and, with CheckOk
  // false, as not yet checked.
  expanded.setChanged(false);
  expanded.ChangedSinceSave = true;
  expanded.ChangedSinceCheck = false;
  expanded.CheckOk = false;

  // Each component's elements are made one after another, list by list, in this order.
  ExpandList(original.StateVars);
  ExpandList(original.AuxVars);
  ExpandList(original.PseudoConstants);
  ExpandList(original.Parameters);
  ExpandList(original.Tabulars);
  ExpandList(original.AuxFuncs);
  ExpandList(original.SpecStates);
  // Expand resets it again; resetting an empty pointer does nothing.
  fSymbolTable.reset();
}

template <class List>
void TModelExpander::ExpandList(const List& list) {
  for (int i = 0; i < list.Count(); ++i) ExpandComponent(*list.Object(i));
}

// A comment is cloned without its array spec, so it stays one plain entry. Each other component
// gets fresh copies of its index variables. Their TransName carries the current value into the
// symbol table as locals, and the array model itself is never touched.
void TModelExpander::ExpandComponent(const TModelComponent& component) {
  if (component.IsComment()) {
    // A heading in its list: copied as it stands, once.
    std::unique_ptr<TModelComponent> copy = component.Clone();
    copy->ArraySpec.reset();
    fExpandedModel->AddComponent(std::move(copy));
    return;
  }
  fIndices = std::make_unique<TNamedList<TIndexVariable>>(true);
  fRanges.clear();
  for (int i = 0; i < component.IndexCount(); ++i) {
    const TIndexVariable& index = *component.ArraySpec->Object(i);
    TIndexRange range;
    // This return comes before SetLocals, so the symbol table never holds a half-built index list;
    // Expand clears fIndices.
    if (!IndexRange(component, index, range)) return;  // reported; CheckSizes normally catches it
    auto* copy = new TIndexVariable(index.Identity);
    copy->FamilyName = index.FamilyName;
    copy->LowerOffset = index.LowerOffset;
    copy->UpperOffset = index.UpperOffset;
    fIndices->Add(index.Identity, copy);
    fRanges.push_back(range);
  }
  fValues.assign(fRanges.size(), 0);
  // The first element reads the array's own column; NewElement advances the number for each
  // following element.
  if (component.Kind() == tpTabular) fNewTabularColumnNumber = static_cast<const TTabular&>(component).ColumnNumber;

  fSymbolTable->SetLocals(fIndices.get());
  // A component without indices gets exactly one element: FirstIndexCombination sets nothing and
  // returns true, and NextIndexCombination finds no index and returns false.
  for (bool more = FirstIndexCombination(); more; more = NextIndexCombination()) MakeElement(component);
  fSymbolTable->ClearLocals();
  fIndices.reset();
}

// Every index starts at its lower bound. The result is always true because IndexRange accepts only
// ranges with Lower <= Upper, so each range holds at least one value.
bool TModelExpander::FirstIndexCombination() {
  for (size_t i = fRanges.size(); i-- > 0;) {
    fValues[i] = fRanges[i].Lower;
    fIndices->Object(int(i))->TransName = QString::number(fValues[i]);
  }
  return true;
}

// Example with ranges 1..2 and 1..3: (1,1), (1,2), (1,3), (2,1), (2,2), (2,3). At (2,3) both
// indices wrap back to (1,1) and false ends the loop.
bool TModelExpander::NextIndexCombination() {
  for (size_t i = fRanges.size(); i-- > 0;) {
    const bool overflows = fValues[i] >= fRanges[i].Upper;
    fValues[i] = overflows ? fRanges[i].Lower : fValues[i] + 1;
    fIndices->Object(int(i))->TransName = QString::number(fValues[i]);
    if (!overflows) return true;
  }
  return false;  // every index overflowed (or there is none): that was the last element
}

void TModelExpander::MakeElement(const TModelComponent& component) {
  fElementName.clear();  // messages about the name itself say "Element name"
  const bool isArray = component.IndexCount() > 0;
  // An array element's name is its long name translated with the current index values; a plain
  // component keeps its name unchanged.
  fElementName = isArray ? ExpandText(component.LongName(), lvlValue) : component.Name;
  if (isArray && fElementName.isEmpty()) return;  // reported; without a name there is no element
  std::unique_ptr<TModelComponent> element = NewElement(component);
  element->Name = fElementName;
  element->UnitStr = component.UnitStr;
  element->Description = component.Description;
  element->Minimum = component.Minimum;
  element->Maximum = component.Maximum;
  // Each element's unit is registered, so the expanded model lists every unit its elements use.
  fExpandedModel->AddUnit(element->UnitStr);
  fExpandedModel->AddComponent(std::move(element));
}

// Each kind becomes a fresh object with its settings copied and its texts translated at the level
// they need: value level for values, name-only for DependsOn and inequality level for Condition.
std::unique_ptr<TModelComponent> TModelExpander::NewElement(const TModelComponent& component) {
  switch (component.Kind()) {
    case tpStateVar: {
      const auto& source = static_cast<const TStateVariable&>(component);
      auto element = std::make_unique<TStateVariable>();
      element->InitDefault = ExpandText(source.InitDefault, lvlValue);
      ExpandFormulas(source.FormulaList, element->FormulaList, false);
      return element;
    }
    case tpAuxVar: {
      auto element = std::make_unique<TAuxVariable>();
      ExpandFormulas(static_cast<const TAuxVariable&>(component).FormulaList, element->FormulaList, false);
      return element;
    }
    case tpPseudo: {
      auto element = std::make_unique<TPseudoConstant>();
      ExpandFormulas(static_cast<const TPseudoConstant&>(component).FormulaList, element->FormulaList, false);
      return element;
    }
    case tpConPar: {
      const auto& source = static_cast<const TParameter&>(component);
      auto element = std::make_unique<TParameter>();
      element->ConParKind = source.ConParKind;
      element->MinAccepted = source.MinAccepted;
      element->MaxAccepted = source.MaxAccepted;
      element->OnlyIntegerValues = source.OnlyIntegerValues;
      element->Distribution = source.Distribution;
      element->DefaultValue = ExpandText(source.DefaultValue, lvlValue);
      // The values list is expanded in values-list mode, which adds no missing-default message. A
      // non-empty first formula replaces the translated default value, so an index-conditional
      // list can give each element its own default.
      if (source.ValuesList) {
        TModelFormulas values;
        ExpandFormulas(*source.ValuesList, values, true);
        if (!values.GetFormula(1).isEmpty()) element->DefaultValue = values.GetFormula(1);
      }
      return element;
    }
    case tpTabular: {
      const auto& source = static_cast<const TTabular&>(component);
      auto element = std::make_unique<TTabular>();
      element->IndexVar = ExpandText(source.IndexVar, lvlValue);
      element->DefaultFile = source.DefaultFile;
      element->Delimiters = source.Delimiters;
      element->TreatMultipleAsOne = source.TreatMultipleAsOne;
      element->Interpolation = source.Interpolation;
      // Example: an array with ColumnNumber 2 and three elements yields elements reading columns
      // 2, 3 and 4.
      element->ColumnNumber = fNewTabularColumnNumber++;  // successive elements read successive columns
      return element;
    }
    case tpAuxFunc: {
      // Its formulas may only use its arguments and functions: nothing to translate.
      const auto& source = static_cast<const TAuxFunction&>(component);
      auto element = std::make_unique<TAuxFunction>();
      element->NrArguments = source.NrArguments;
      element->setArguments(source.Arguments());
      // Formulas are numbered from 1 and copied word for word. The element is no array, so index
      // conditions are switched off.
      for (int i = 1; i <= source.FormulaList.NrOfFormulas(); ++i) {
        element->FormulaList.SetCondition(i, source.FormulaList.GetCondition(i));
        element->FormulaList.SetFormula(i, source.FormulaList.GetFormula(i));
      }
      element->FormulaList.setConditional(source.FormulaList.Conditional());
      element->FormulaList.setIndexConditional(false);
      return element;
    }
    case tpSpecStat: {
      const auto& source = static_cast<const TSpecialState&>(component);
      auto element = std::make_unique<TSpecialState>();
      element->SpStKind = source.SpStKind;
      element->DependsOn = ExpandText(source.DependsOn, lvlNameOnly);
      element->Delay = ExpandText(source.Delay, lvlValue);
      element->InitialValue = ExpandText(source.InitialValue, lvlValue);
      element->StepValue = ExpandText(source.StepValue, lvlValue);
      element->Offset = ExpandText(source.Offset, lvlValue);
      element->Condition = ExpandText(source.Condition, lvlInequality);
      return element;
    }
    default: break;
  }
  Q_ASSERT(false && "only the seven component kinds are expanded");
  return component.Clone();
}

// With index conditions each condition is translated at index-condition level, and the result "1"
// means it holds. The first holding condition wins wherever the default stands. Example with pairs
// (i=1: a), (default: b), (i=2: c): i = 2 gives c and i = 3 gives b. The element ends up with that
// one formula under the default condition.
void TModelExpander::ExpandFormulas(const TModelFormulas& source, TModelFormulas& target, bool isValuesList) {
  if (source.IndexConditional()) {
    // The element's one formula: that of the first pair whose index condition holds, else the default.
    QString fallback, formula;
    bool hasFallback = false, chosen = false;
    for (int i = 1; i <= source.NrOfFormulas() && !chosen; ++i) {
      const QString condition = source.GetCondition(i);
      if (IsDefaultCondition(condition)) {
        fallback = source.GetFormula(i);
        hasFallback = true;
      } else if (ExpandText(condition, lvlIndexCondition) == QStringLiteral("1")) {
        formula = source.GetFormula(i);
        chosen = true;
      }
    }
    // A values list without a match yields an empty formula; NewElement then keeps the translated
    // default value.
    if (!chosen && !hasFallback && !isValuesList)
      AddMessage(fElementName + QStringLiteral(": No index condition holds and there is no default formula"));
    target.SetCondition(1, kDefaultCondition);
    // With neither a match nor a default this formula is empty: ExpandText returns an empty text
    // without calling the service.
    target.SetFormula(1, ExpandText(chosen ? formula : fallback, lvlFormula));
  } else if (source.Conditional()) {
    target.setConditional(true);
    for (int i = 1; i <= source.NrOfFormulas(); ++i) {
      const QString condition = source.GetCondition(i);
      target.SetCondition(i, IsDefaultCondition(condition) ? kDefaultCondition : ExpandText(condition, lvlCondition));
      target.SetFormula(i, ExpandText(source.GetFormula(i), lvlFormula));
    }
  } else {
    // Without conditions only formula 1 is taken.
    target.SetCondition(1, kDefaultCondition);
    target.SetFormula(1, ExpandText(source.GetFormula(1), lvlFormula));
  }
}

// The translation is returned even when it has errors. Those are recorded through AddMessage, so
// the expansion fails as a whole and the partly translated text is never kept. A message reads
// element name, quoted text and the service's error text, separated by ": ".
QString TModelExpander::ExpandText(const QString& text, TTransLevel level) {
  // Blanks only are no text, as for the check (an optional initial value left blank).
  if (text.trimmed().isEmpty()) return QString();
  int flags = 0, errorCount = 0, errorPosition = 0;
  QString translation, errorMessage;
  fTransSys->TranslateExpr(text, level, fSymbolTable.get(), flags, translation, errorCount, errorPosition,
                           errorMessage);
  if (errorCount > 0) {
    const QString element = fElementName.isEmpty() ? QStringLiteral("Element name") : fElementName;
    AddMessage(element + QStringLiteral(": ") + Quoted(text) + QStringLiteral(": ") + errorMessage);
  }
  return translation;
}

// messages is written only on failure; a success leaves it as it was.
std::unique_ptr<TModel> ExpandModel(const TModel& model, QStringList* messages) {
  TModelExpander expander(&model);
  if (expander.Expand()) return expander.TransferExpansion();
  if (messages) *messages = expander.Messages();
  return nullptr;
}

TCheckSession::TExpandFunction ExpansionHook(QStringList* messages) {
  return [messages](const TModel& model) {
    // Emptied before each run, so that after a success it holds no old reasons.
    if (messages) messages->clear();
    return ExpandModel(model, messages);
  };
}

QString ExpansionFailureHtml(const QStringList& reasons) {
  QList<TCheckError> rows;
  // Each reason is a whole-model row: type tpNone, component " " and source "Expansion".
  for (const QString& reason : reasons) rows.append({tpNone, QStringLiteral(" "), QStringLiteral("Expansion"), reason});
  return CheckTableHtml(rows);
}

TCheckSession::TSaveFunction ExpansionSaveHook(TExpansionSaveEnvironment& environment) {
  // The environment is captured by reference. The result is ignored because SaveExpansion shows
  // its own failures.
  return [&environment](TModel& expandedModel) {
    static_cast<void>(SaveExpansion(expandedModel, environment));  // shows its own failure
  };
}

// The steps run in order: choose the name (cancel gives false), add ".zmd" when the name has no
// extension, derive the model file with ChangeFileExt and ".mdl", ask once about overwriting,
// write the model file, then write the bundle. The history is updated only after both files were
// written.
bool SaveExpansion(TModel& expandedModel, TExpansionSaveEnvironment& environment) {
  QString bundle = environment.ChooseBundleName(QStringLiteral("Save Expanded Model"), QStringLiteral("zmd"),
                                                QStringLiteral("Zelto Model Definition|*.zmd|All files|*.*"),
                                                environment.UserDir());
  if (bundle.isEmpty()) return false;
  if (QFileInfo(bundle).suffix().isEmpty()) bundle += QStringLiteral(".zmd");
  bundle = ExpandFileName(bundle);
  const QString modelFile = ExpandFileName(ChangeFileExt(bundle, QStringLiteral(".mdl")));
  // One question covers both files; answering No returns false before anything is written.
  if ((QFileInfo::exists(bundle) || QFileInfo::exists(modelFile)) &&
      !environment.AskYesNo(QStringLiteral("One or both model files (ZMD and/or MDL) already exist\r\nOverwrite?")))
    return false;

  auto saveError = [&](const QString& cause) {
    return QStringLiteral("Error saving file\r\n") + modelFile + QStringLiteral("\r\n") + cause;
  };
  QString error;
  const QString folder = ExtractFilePath(modelFile);
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) {
    error = saveError(QStringLiteral("Could not create folder ") + folder);
  } else {
    try {
      // An exception is wrapped by saveError into the same three-line form as a failure SaveModel
      // reports itself.
      expandedModel.SaveModel(modelFile, error);  // a reported failure is already in that form
    } catch (const std::exception& raised) {
      error = saveError(ExceptionText(raised));
    }
  }
  if (!error.isEmpty()) {
    environment.ShowError(error);
    return false;
  }

  // The bundle is written for the model file, so it comes only after that file was saved.
  error = environment.WriteBundle(bundle, modelFile);
  if (!error.isEmpty()) {
    environment.ShowError(error);
    return false;
  }
  environment.AddToModelHistory(bundle);
  environment.ShowInformation(QStringLiteral("Expanded model has successfully been saved\r\nOpen it for running the model"));
  return true;
}
