// Per-kind records, summaries, dependencies and renaming of the component classes.
#include "model/ModelComponents.h"

#include "formula/Lexer.h"
#include "model/Errors.h"
#include "model/Storage.h"

#include <iterator>

namespace {

// The summary shown for a comment parameter, tabular or special state: a line of 21 underscores.
const QString kCommentSummary(21, QLatin1Char('_'));

// NewComment pads comment names and fields with runs of underscores made here, and CommentText
// strips them off again.
QString Underscores(int count) { return QString(count, QLatin1Char('_')); }

// The kinds of the component groups, in group order.
constexpr TComponentType kGroupKinds[] = {tpStateVar, tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat};
// kGroupKinds needs one entry for each group number in the range, or the two functions below stop
// mirroring each other. This check makes a mismatch fail at compile time.
static_assert(std::size(kGroupKinds) == kLastComponentGroup - kFirstComponentGroup + 1);

}  // namespace

// Gives a kind's group number from its position in kGroupKinds, so tpStateVar gets
// kFirstComponentGroup and tpSpecStat gets kLastComponentGroup. Any kind not listed gives 0.
int ModelFileGroup(TComponentTypeExtended kind) {
  for (size_t i = 0; i < std::size(kGroupKinds); ++i)
    if (kGroupKinds[i] == kind) return kFirstComponentGroup + int(i);
  return 0;
}

// Does the reverse of ModelFileGroup. The range check comes before the index, so a group number
// outside the component groups gives tpNone and never reads past the array.
TComponentType KindOfModelFileGroup(int group) {
  if (group < kFirstComponentGroup || group > kLastComponentGroup) return tpNone;
  return kGroupKinds[group - kFirstComponentGroup];
}

// ---- TModelComponent ----

TModelComponent::TModelComponent(const TModelComponent& other)
    : Name(other.Name),
      UnitStr(other.UnitStr),
      Description(other.Description),
      Minimum(other.Minimum),
      Maximum(other.Maximum) {
  // Deep copy of the index specification: each index variable is cloned. A source without
  // ArraySpec leaves the copy's ArraySpec null rather than an empty list.
  if (!other.ArraySpec) return;
  ArraySpec = std::make_unique<TNamedList<TIndexVariable>>();
  for (int i = 0; i < other.ArraySpec->Count(); ++i)
    ArraySpec->Add(other.ArraySpec->Name(i), new TIndexVariable(*other.ArraySpec->Object(i)));
}

// Appends the index identities in brackets. For example, Name "x" with indices i and j gives
// "x[i,j]". With a missing or empty ArraySpec the result is just the name.
QString TModelComponent::LongName() const {
  if (!ArraySpec || ArraySpec->IsEmpty()) return Name;
  QStringList indices;
  for (int i = 0; i < ArraySpec->Count(); ++i) indices << ArraySpec->Object(i)->Identity;
  return Name + QLatin1Char('[') + indices.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Creates ArraySpec on first use. The new index is returned so the caller can fill in more of it,
// as LoadFromStream does through records 64 to 66.
TIndexVariable* TModelComponent::AddIndex(const QString& indexName, const QString& familyName, int lowerOffset,
                                          int upperOffset) {
  if (!ArraySpec) ArraySpec = std::make_unique<TNamedList<TIndexVariable>>();
  auto* index = new TIndexVariable(indexName);
  index->FamilyName = familyName;
  index->LowerOffset = lowerOffset;
  index->UpperOffset = upperOffset;
  ArraySpec->Add(indexName, index);
  return index;
}

// Writes the start item, name, unit and description. Then, for each index, records 63 to 66 in
// that order. LoadFromStream depends on 63 coming first, because 64 to 66 fill in the last index
// added. Minimum and Maximum are not written here; each kind writes them under its own element
// numbers.
void TModelComponent::SaveToStream(TStorageWriter& stream, int groupNr) const {
  const auto group = uint16_t(groupNr);
  stream.WriteInteger(group, kComponentStartItem, true, 1);
  stream.WriteString(group, 1, false, Name);
  stream.WriteString(group, 4, false, UnitStr);
  stream.WriteString(group, 5, false, Description);
  if (!ArraySpec) return;
  for (int i = 0; i < ArraySpec->Count(); ++i) {
    const TIndexVariable* index = ArraySpec->Object(i);
    stream.WriteString(group, 63, false, index->Identity);
    stream.WriteString(group, 64, true, index->FamilyName);
    stream.WriteInteger(group, 65, false, index->LowerOffset);
    stream.WriteInteger(group, 66, false, index->UpperOffset);
  }
}

// Writes the end item only when groupNr is this component's own group, so a save under any other
// group number leaves it out. Every concrete SaveToStream calls this as its last step.
void TModelComponent::WriteEnd(TStorageWriter& stream, int groupNr) const {
  if (groupNr == ModelFileGroup(Kind())) stream.WriteInteger(uint16_t(groupNr), kComponentEndItem, true, 1);
}

// Returns true when the record was consumed. False lets a derived class try its own element
// numbers and tells the final caller the record is unknown. Start and end items carry nothing and
// are skipped by length.
bool TModelComponent::LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) {
  switch (elementNr) {
    case kComponentStartItem:
    case kComponentEndItem: stream.Skip(valueLength); return true;
    case 1: Name = stream.ReadString(valueLength); return true;
    case 4: UnitStr = stream.ReadString(valueLength); return true;
    case 5: Description = stream.ReadString(valueLength); return true;
    case 63: AddIndex(stream.ReadString(valueLength), QString()); return true;
    case 64:
    case 65:
    case 66: {
      // Records 64 to 66 belong to the index most recently added by record 63. With no index yet
      // they are refused.
      if (!ArraySpec || ArraySpec->IsEmpty()) return false;
      TIndexVariable* index = ArraySpec->Object(ArraySpec->Count() - 1);
      if (elementNr == 64) index->FamilyName = stream.ReadString(valueLength);
      else if (elementNr == 65) index->LowerOffset = stream.ReadInteger(valueLength);
      else index->UpperOffset = stream.ReadInteger(valueLength);
      return true;
    }
    default: return false;
  }
}

// ---- TFormulaComponent ----

QString TFormulaComponent::SummaryString() const {
  // The first formula, stripped of control and non-ASCII characters. A conditional formula is
  // prefixed with its first condition in braces. A condition over 9 characters keeps 7 plus "..":
  // "time>startX" (11) becomes "{time>st..} ", and a 9-character condition stays whole.
  QString summary = RemoveControlAndNonAscii(FormulaList.GetFormula(1));
  if (FormulaList.Conditional() || FormulaList.IndexConditional()) {
    QString condition = FormulaList.GetCondition(1);
    if (condition.size() > 9) condition = condition.left(7) + QStringLiteral("..");
    summary = QLatin1Char('{') + condition + QStringLiteral("} ") + summary;
  }
  return summary;
}

// Order is base fields, then Minimum and Maximum as 6 and 7, then the formula records. The derived
// kinds add their own fields and the end item after this.
void TFormulaComponent::SaveToStream(TStorageWriter& stream, int groupNr) const {
  TModelComponent::SaveToStream(stream, groupNr);
  stream.WriteString(uint16_t(groupNr), 6, false, Minimum);
  stream.WriteString(uint16_t(groupNr), 7, false, Maximum);
  FormulaList.SaveToStream(stream, groupNr);
}

// Tries the base records first, then 6 and 7, and hands every other number to FormulaList, whose
// answer becomes the result.
bool TFormulaComponent::LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) {
  if (TModelComponent::LoadFromStream(stream, elementNr, valueLength)) return true;
  switch (elementNr) {
    case 6: Minimum = stream.ReadString(valueLength); return true;
    case 7: Maximum = stream.ReadString(valueLength); return true;
    default: return FormulaList.LoadFromStream(stream, elementNr, valueLength);
  }
}

// A comment component reports no dependencies.
QStringList TFormulaComponent::GetDependents() const {
  QStringList names;
  if (!IsComment()) FormulaList.AddDependents(names);
  return names;
}

void TFormulaComponent::ChangeFormulas(const QString& oldID, const QString& newID) {
  if (!IsComment()) FormulaList.ChangeFormulas(oldID, newID);
}

// ---- TStateVariable, TAuxVariable, TPseudoConstant ----

void TStateVariable::SaveToStream(TStorageWriter& stream, int groupNr) const {
  TFormulaComponent::SaveToStream(stream, groupNr);
  // The initial default goes after the formulas as element 12, before the end item.
  stream.WriteString(uint16_t(groupNr), 12, false, InitDefault);
  WriteEnd(stream, groupNr);
}

bool TStateVariable::LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) {
  if (TFormulaComponent::LoadFromStream(stream, elementNr, valueLength)) return true;
  // Reached only when the whole TFormulaComponent chain, FormulaList included, has refused the
  // record.
  if (elementNr != 12) return false;
  InitDefault = stream.ReadString(valueLength);
  return true;
}

QStringList TStateVariable::GetDependents() const {
  QStringList names = TFormulaComponent::GetDependents();
  // Identifiers in the initial default count as dependencies too, appended after those of the
  // formulas.
  if (!IsComment()) AppendIdentifiers(InitDefault, names);
  return names;
}

void TStateVariable::ChangeFormulas(const QString& oldID, const QString& newID) {
  if (IsComment()) return;
  TFormulaComponent::ChangeFormulas(oldID, newID);
  // The rename reaches the initial default as well as the formulas. Comment state variables are
  // left untouched.
  InitDefault = ReplaceIdentifier(InitDefault, oldID, newID);
}

void TAuxVariable::SaveToStream(TStorageWriter& stream, int groupNr) const {
  // Auxiliary variables add no fields of their own beyond the formula component's.
  TFormulaComponent::SaveToStream(stream, groupNr);
  WriteEnd(stream, groupNr);
}

void TPseudoConstant::SaveToStream(TStorageWriter& stream, int groupNr) const {
  // Pseudo-constants add no fields of their own beyond the formula component's.
  TFormulaComponent::SaveToStream(stream, groupNr);
  WriteEnd(stream, groupNr);
}

// ---- TParameter ----

TParameter::TParameter(const TParameter& other)
    : TModelComponent(other),
      ConParKind(other.ConParKind),
      DefaultValue(other.DefaultValue),
      MinAccepted(other.MinAccepted),
      MaxAccepted(other.MaxAccepted),
      OnlyIntegerValues(other.OnlyIntegerValues),
      Distribution(other.Distribution) {
  // The values list is deep-copied when present. Otherwise it stays null, and SummaryString,
  // SaveToStream, GetDependents and ChangeFormulas use that to skip it.
  if (other.ValuesList) ValuesList = std::make_unique<TModelFormulas>(*other.ValuesList);
}

QString TParameter::SummaryString() const {
  if (ConParKind == cpComment) return kCommentSummary;
  // For example, a DefaultValue "0.5" gives "0.5 (kind)", where the kind is the text for
  // ConParKind or its number. A parameter with a values list is further prefixed with
  // kDefaultCondition in braces.
  QString summary = DefaultValue + QStringLiteral(" (") + KindTextOrNumber(CPKindToText, ConParKind) + QLatin1Char(')');
  if (ValuesList) summary = QLatin1Char('{') + kDefaultCondition + QStringLiteral("} ") + summary;
  return summary;
}

void TParameter::SaveToStream(TStorageWriter& stream, int groupNr) const {
  // Parameters store Minimum and Maximum as 15 and 16, not the 6 and 7 the other kinds use. The
  // values-list records come last, before the end item.
  TModelComponent::SaveToStream(stream, groupNr);
  const auto group = uint16_t(groupNr);
  stream.WriteInteger(group, 13, true, ConParKind);
  stream.WriteString(group, 14, false, DefaultValue);
  stream.WriteString(group, 15, false, Minimum);
  stream.WriteString(group, 16, false, Maximum);
  stream.WriteString(group, 17, false, MinAccepted);
  stream.WriteString(group, 18, false, MaxAccepted);
  stream.WriteBoolean(group, 19, false, OnlyIntegerValues);
  stream.WriteString(group, 20, false, Distribution);
  if (ValuesList) ValuesList->SaveToStream(stream, groupNr);
  WriteEnd(stream, groupNr);
}

bool TParameter::LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) {
  if (TModelComponent::LoadFromStream(stream, elementNr, valueLength)) return true;
  switch (elementNr) {
    case 13: {
      const int32_t kind = stream.ReadInteger(valueLength);
      // ConParKind must fit 0..255. A stored 300, for instance, stops the load with an EZeltoError
      // naming the parameter. Name is known by then in files written by SaveToStream, which writes
      // record 1 first.
      if (kind < 0 || kind > 255)
        throw EZeltoError(
            QStringLiteral("Range check error: ConParKind %1 of \"%2\" is outside 0..255").arg(kind).arg(Name));
      ConParKind = kind;
      return true;
    }
    case 14: DefaultValue = stream.ReadString(valueLength); return true;
    case 15: Minimum = stream.ReadString(valueLength); return true;
    case 16: Maximum = stream.ReadString(valueLength); return true;
    case 17: MinAccepted = stream.ReadString(valueLength); return true;
    case 18: MaxAccepted = stream.ReadString(valueLength); return true;
    case 19: OnlyIntegerValues = stream.ReadBoolean(valueLength); return true;
    case 20: Distribution = stream.ReadString(valueLength); return true;
    case 8:
    case 10:
    case 11:
    case 60:
      // The first values-list record (8, 10, 11 or 60) creates ValuesList. So a loaded parameter
      // has one exactly when its file held such records.
      if (!ValuesList) ValuesList = std::make_unique<TModelFormulas>();
      return ValuesList->LoadFromStream(stream, elementNr, valueLength);
    default: return false;
  }
}

QStringList TParameter::GetDependents() const {
  QStringList names;
  // The default value's identifiers are skipped for a comment parameter. A values list, when
  // present, adds its dependencies either way.
  if (!IsComment()) AppendIdentifiers(DefaultValue, names);
  if (ValuesList) ValuesList->AddDependents(names);
  return names;
}

void TParameter::ChangeFormulas(const QString& oldID, const QString& newID) {
  // Renames in the default value unless the parameter is a comment. A values list is renamed
  // whenever one exists.
  if (!IsComment()) DefaultValue = ReplaceIdentifier(DefaultValue, oldID, newID);
  if (ValuesList) ValuesList->ChangeFormulas(oldID, newID);
}

// ---- TTabular ----

QString TTabular::SummaryString() const {
  if (IsComment()) return kCommentSummary;
  // For example: "Index: time   File: data.txt (Column 2)   Delimiters: ;   Interpolation:
  // linear". " (multiple)" follows the delimiters when TreatMultipleAsOne is set.
  return QStringLiteral("Index: ") + IndexVar + QStringLiteral("   File: ") + DefaultFile +
         QStringLiteral(" (Column ") + QString::number(ColumnNumber) + QStringLiteral(")   Delimiters: ") + Delimiters +
         (TreatMultipleAsOne ? QStringLiteral(" (multiple)") : QString()) + QStringLiteral("   Interpolation: ") +
         Interpolation;
}

void TTabular::SaveToStream(TStorageWriter& stream, int groupNr) const {
  TModelComponent::SaveToStream(stream, groupNr);
  const auto group = uint16_t(groupNr);
  stream.WriteString(group, 6, false, Minimum);
  stream.WriteString(group, 7, false, Maximum);
  stream.WriteString(group, 21, false, DefaultFile);
  stream.WriteString(group, 22, false, IndexVar);
  stream.WriteInteger(group, 23, true, ColumnNumber);
  stream.WriteString(group, 24, false, Delimiters);
  stream.WriteString(group, 25, false, Interpolation);
  // Tabulars store Minimum and Maximum as 6 and 7, then the file, index, column, delimiter and
  // interpolation settings, with the multiple-delimiter flag as 41.
  stream.WriteBoolean(group, 41, true, TreatMultipleAsOne);
  WriteEnd(stream, groupNr);
}

bool TTabular::LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) {
  if (TModelComponent::LoadFromStream(stream, elementNr, valueLength)) return true;
  switch (elementNr) {
    case 6: Minimum = stream.ReadString(valueLength); return true;
    case 7: Maximum = stream.ReadString(valueLength); return true;
    case 21: DefaultFile = stream.ReadString(valueLength); return true;
    case 22: IndexVar = stream.ReadString(valueLength); return true;
    case 23: ColumnNumber = stream.ReadInteger(valueLength); return true;
    case 24: Delimiters = stream.ReadString(valueLength); return true;
    case 25: Interpolation = stream.ReadString(valueLength); return true;
    case 41: TreatMultipleAsOne = stream.ReadBoolean(valueLength); return true;
    default: return false;
  }
}

QStringList TTabular::GetDependents() const {
  QStringList names;
  // Only the index variable names model identifiers. The file name and the other settings are not
  // dependencies.
  if (!IsComment()) AppendIdentifiers(IndexVar, names);
  return names;
}

void TTabular::ChangeFormulas(const QString& oldID, const QString& newID) {
  // Only the index variable can refer to another identifier, so it is the only field renamed.
  if (!IsComment()) IndexVar = ReplaceIdentifier(IndexVar, oldID, newID);
}

// ---- TAuxFunction ----

TAuxFunction::TAuxFunction(const TAuxFunction& other) : TFormulaComponent(other), NrArguments(other.NrArguments) {
  // The argument list is rebuilt from the copied text, so the copy gets its own argument objects.
  setArguments(other.FArguments);
}

QString TAuxFunction::DisplayName() const {
  // For example, "f" with arguments x and y shows as "f(x,y)". Without arguments just the name is
  // shown.
  if (ArgumentList.IsEmpty()) return Name;
  QStringList names;
  for (int i = 0; i < ArgumentList.Count(); ++i) names << ArgumentList.Object(i)->Identity;
  return Name + QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Keeps the raw text and rebuilds ArgumentList from it. Pieces are split at commas, empty pieces
// dropped and the rest trimmed, so "x, y" gives x at position 1 and y at position 2. NrArguments
// is not changed here.
void TAuxFunction::setArguments(const QString& value) {
  FArguments = value;
  ArgumentList.Clear();
  int position = 0;
  for (const QString& piece : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString name = piece.trimmed();
    ArgumentList.Add(name, new TArgumentVariable(name, ++position));
  }
}

void TAuxFunction::SaveToStream(TStorageWriter& stream, int groupNr) const {
  TFormulaComponent::SaveToStream(stream, groupNr);
  // The argument count (27) and the argument text (28) are saved separately. Loading 28 goes
  // through setArguments, so the argument objects are rebuilt.
  stream.WriteInteger(uint16_t(groupNr), 27, true, NrArguments);
  stream.WriteString(uint16_t(groupNr), 28, false, FArguments);
  WriteEnd(stream, groupNr);
}

bool TAuxFunction::LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) {
  if (TFormulaComponent::LoadFromStream(stream, elementNr, valueLength)) return true;
  switch (elementNr) {
    case 27: NrArguments = stream.ReadInteger(valueLength); return true;
    case 28: setArguments(stream.ReadString(valueLength)); return true;
    default: return false;
  }
}

QStringList TAuxFunction::GetDependents() const {
  QStringList names = TFormulaComponent::GetDependents();
  // Arguments are local to the function, so they are removed from its dependencies. A formula
  // "a*x" with argument x depends on a alone.
  names.removeIf([this](const QString& name) { return ArgumentList.Contains(name); });
  return names;
}

// ---- TSpecialState ----

QString TSpecialState::SummaryString() const {
  // Each kind's summary shows only the fields that kind uses; a kind not handled here gives an
  // empty string.
  const QString kind = KindTextOrNumber(SpKindToText, SpStKind);
  switch (SpStKind) {
    case spHysteresis:
      return kind + QStringLiteral("  Depends On: ") + DependsOn + QStringLiteral("  Initial Value: ") + InitialValue +
             QStringLiteral("  Offset: ") + Offset;
    case spDelay:
      return kind + QStringLiteral("  Depends On: ") + DependsOn + QStringLiteral("  Delay: ") + Delay +
             QStringLiteral("  Initial Value: ") + InitialValue;
    case spFreeze:
      return kind + QStringLiteral("  Depends On: ") + DependsOn + QStringLiteral("  Condition: ") + Condition;
    case spStepCondition:
      return kind + QStringLiteral("  Initial Value: ") + InitialValue + QStringLiteral("  Step Value: ") + StepValue +
             QStringLiteral("  Condition: ") + Condition;
    case spAverage:
    case spMinimum:
    case spMaximum: return kind + QStringLiteral("  Depends On: ") + DependsOn;
    case spComment: return kCommentSummary;
    default: return QString();
  }
}

void TSpecialState::SaveToStream(TStorageWriter& stream, int groupNr) const {
  TModelComponent::SaveToStream(stream, groupNr);
  const auto group = uint16_t(groupNr);
  // The kind is saved as its text, not its number. Every field is written whatever the kind.
  stream.WriteString(group, 100, true, SpKindToText(SpStKind));
  stream.WriteString(group, 6, false, Minimum);
  stream.WriteString(group, 7, false, Maximum);
  stream.WriteString(group, 44, false, DependsOn);
  stream.WriteString(group, 45, false, Delay);
  stream.WriteString(group, 46, false, StepValue);
  stream.WriteString(group, 47, false, Offset);
  stream.WriteString(group, 12, false, InitialValue);
  stream.WriteString(group, 11, false, Condition);
  WriteEnd(stream, groupNr);
}

bool TSpecialState::LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) {
  if (TModelComponent::LoadFromStream(stream, elementNr, valueLength)) return true;
  switch (elementNr) {
    case 6: Minimum = stream.ReadString(valueLength); return true;
    case 7: Maximum = stream.ReadString(valueLength); return true;
    case 11: Condition = stream.ReadString(valueLength); return true;
    case 12: InitialValue = stream.ReadString(valueLength); return true;
    case 44: DependsOn = stream.ReadString(valueLength); return true;
    case 45: Delay = stream.ReadString(valueLength); return true;
    case 46: StepValue = stream.ReadString(valueLength); return true;
    case 47: Offset = stream.ReadString(valueLength); return true;
    case 100: {
      const QString text = stream.ReadString(valueLength);
      try {
        // TextToSpKind raises EZeltoError for text it does not accept. The fallback then matches
        // the text without regard to case against each kind from spHysteresis to spMaximum. A text
        // that still matches nothing makes the component a comment.
        SpStKind = TextToSpKind(text);
      } catch (const EZeltoError&) {
        SpStKind = spComment;  // older files wrote kind texts in other cases
        for (int kind = spHysteresis; kind <= spMaximum; ++kind)
          if (SpKindToText(kind).compare(text, Qt::CaseInsensitive) == 0) {
            SpStKind = kind;
            break;
          }
      }
      return true;
    }
    default: return false;
  }
}

QStringList TSpecialState::GetDependents() const {
  QStringList names;
  if (IsComment()) return names;
  auto add = [&names](const QString& text) { AppendIdentifiers(text, names); };
  // The fields read here per kind are the same ones SummaryString shows for that kind.
  switch (SpStKind) {
    case spHysteresis: add(DependsOn); add(InitialValue); add(Offset); break;
    case spDelay: add(DependsOn); add(Delay); add(InitialValue); break;
    case spFreeze: add(DependsOn); add(Condition); break;
    case spStepCondition: add(InitialValue); add(StepValue); add(Condition); break;
    case spAverage:
    case spMinimum:
    case spMaximum: add(DependsOn); break;
    default: break;
  }
  return names;
}

void TSpecialState::ChangeFormulas(const QString& oldID, const QString& newID) {
  if (IsComment()) return;
  // The rename covers all six text fields whatever the kind, so fields unused by the current kind
  // are renamed too.
  for (QString* text : {&DependsOn, &Condition, &Offset, &InitialValue, &StepValue, &Delay})
    *text = ReplaceIdentifier(*text, oldID, newID);
}

// ---- construction helpers ----

std::unique_ptr<TModelComponent> NewComponent(TComponentType kind) {
  // Returns nullptr for any kind outside the seven component groups, so callers must check the
  // result.
  switch (kind) {
    case tpStateVar: return std::make_unique<TStateVariable>();
    case tpAuxVar: return std::make_unique<TAuxVariable>();
    case tpPseudo: return std::make_unique<TPseudoConstant>();
    case tpConPar: return std::make_unique<TParameter>();
    case tpTabular: return std::make_unique<TTabular>();
    case tpAuxFunc: return std::make_unique<TAuxFunction>();
    case tpSpecStat: return std::make_unique<TSpecialState>();
    default: return nullptr;
  }
}

std::unique_ptr<TModelComponent> NewComment(TComponentType kind, const QString& text) {
  std::unique_ptr<TModelComponent> comment = NewComponent(kind);
  if (!comment) return nullptr;
  // For example, the text "Inputs" gives the name "_______Inputs______________" (7, 6 and 14
  // characters). Fields filled with underscores make the comment show as a separator line.
  comment->Name = Underscores(7) + text + Underscores(14);
  comment->UnitStr = Underscores(14);
  // Tried before the other casts: state and auxiliary variables, pseudo-constants and auxiliary
  // functions all derive from TFormulaComponent, so all of them take this branch.
  if (auto* formulas = dynamic_cast<TFormulaComponent*>(comment.get())) {
    formulas->FormulaList.SetFormula(1, Underscores(35));
    formulas->FormulaList.SetCondition(1, Underscores(7));
  } else if (auto* parameter = dynamic_cast<TParameter*>(comment.get())) {
    parameter->ConParKind = cpComment;
    parameter->DefaultValue = Underscores(28);
  } else if (auto* tabular = dynamic_cast<TTabular*>(comment.get())) {
    tabular->IndexVar = Underscores(14);
    tabular->DefaultFile = Underscores(28);
    tabular->ColumnNumber = 0;
  } else if (auto* special = dynamic_cast<TSpecialState*>(comment.get())) {
    special->SpStKind = spComment;
    special->Condition = Underscores(7);
    special->DependsOn = Underscores(35);
  }
  return comment;
}

// Strips leading and trailing underscores, so NewComment's name "_______Inputs______________"
// gives "Inputs" again. Underscores inside the text stay; a name of only underscores gives an
// empty string; a text that itself began or ended with underscores loses them.
QString CommentText(const QString& name) {
  qsizetype start = 0, end = name.size();
  while (start < end && name[start] == u'_') ++start;
  while (end > start && name[end - 1] == u'_') --end;
  return name.mid(start, end - start);
}
