// The model object: construction with the built-in functions, lookups, renaming, units,
// available names and external files. The model file and the symbol table are in ModelFile.cpp
// and ModelSymbols.cpp.
#include "model/Model.h"

#include "model/Errors.h"
#include "model/InternalFunctions.h"

#include <QDir>
#include <QFileInfo>

// The index part is whatever follows the short name in the long name. For "x"/"x[i]" renamed to
// "y"/"y[i]", both parts are "[i]", so only the identity changed and the texts are "x" and "y".
// Both checks ignore case, so a change of case alone returns an empty question. oldText and
// newText are set even then.
QString RenameQuestion(const QString& oldName, const QString& oldLongName, const QString& newName,
                       const QString& newLongName, QString& oldText, QString& newText) {
  const bool nameChanged = oldName.compare(newName, Qt::CaseInsensitive) != 0;
  const bool indexChanged =
      oldLongName.mid(oldName.size()).compare(newLongName.mid(newName.size()), Qt::CaseInsensitive) != 0;
  oldText = indexChanged ? oldLongName : oldName;
  newText = indexChanged ? newLongName : newName;
  QString first;
  if (nameChanged && indexChanged) first = QStringLiteral("Identity and indexing changed,");
  else if (nameChanged) first = QStringLiteral("Identity changed,");
  else if (indexChanged) first = QStringLiteral("Indexing changed,");
  else return QString();
  const QString lineBreak = QStringLiteral("\n\r");
  return first + lineBreak + QStringLiteral("replace \"") + oldText + QStringLiteral("\" by \"") + newText +
         QLatin1Char('"') + lineBreak + QStringLiteral("in all formulas as well?") + lineBreak +
         QStringLiteral("Note: only literal occurrences are replaced.");
}

// Each table row becomes a separately allocated function added to InternalFuncs under its name, in
// table order.
TModel::TModel(QObject* parent) : QObject(parent) {
  for (const TBuiltInFunction& def : BuiltInFunctions()) {
    auto* function = new TInternalFunction;
    function->Name = QString::fromUtf8(def.Name);
    function->Description = QString::fromUtf8(def.Description);
    function->NrOfArguments = def.NrOfArguments;
    function->Arguments = QString::fromUtf8(def.Arguments);
    function->NameInJava = QString::fromUtf8(def.NameInJava);
    function->NameInDelphi = QString::fromUtf8(def.NameInDelphi);
    InternalFuncs.Add(function->Name, function);
  }
}

TModel::~TModel() = default;

// Only setting the flag raises modelChanged; clearing it is silent.
void TModel::setChanged(bool value) {
  fChanged = value;
  if (value) emit modelChanged();
}

// The switch is one-way. Turning arrays on creates an empty family list, setting the current value
// again does nothing, and turning them off throws.
void TModel::setUsesArrays(bool value) {
  if (value == UsesArrays()) return;
  if (!value) throw EZeltoError(QStringLiteral("Cannot set UsesArrays from True to False"));
  fArrayFamilies = std::make_unique<TNamedList<TFamilyInfo>>();
}

// Internal functions and any kind without a list count as zero here.
int TModel::ComponentCount(TComponentType kind) const {
  switch (kind) {
    case tpStateVar: return StateVars.Count();
    case tpAuxVar: return AuxVars.Count();
    case tpPseudo: return PseudoConstants.Count();
    case tpConPar: return Parameters.Count();
    case tpTabular: return Tabulars.Count();
    case tpAuxFunc: return AuxFuncs.Count();
    case tpSpecStat: return SpecStates.Count();
    default: return 0;
  }
}

// Kinds without a list, internal functions among them, give nullptr.
TModelComponent* TModel::Component(TComponentType kind, int i) const {
  switch (kind) {
    case tpStateVar: return StateVars.Object(i);
    case tpAuxVar: return AuxVars.Object(i);
    case tpPseudo: return PseudoConstants.Object(i);
    case tpConPar: return Parameters.Object(i);
    case tpTabular: return Tabulars.Object(i);
    case tpAuxFunc: return AuxFuncs.Object(i);
    case tpSpecStat: return SpecStates.Object(i);
    default: return nullptr;
  }
}

void TModel::AddComponent(std::unique_ptr<TModelComponent> component) {
  Q_ASSERT(component && "a component to add");
  // The name is read before the pointer is added to its list, and ownership leaves the unique_ptr
  // first. The static_cast relies on Kind() matching the object's real class.
  TModelComponent* raw = component.release();
  const QString name = raw->Name;
  switch (raw->Kind()) {
    case tpStateVar: StateVars.Add(name, static_cast<TStateVariable*>(raw)); break;
    case tpAuxVar: AuxVars.Add(name, static_cast<TAuxVariable*>(raw)); break;
    case tpPseudo: PseudoConstants.Add(name, static_cast<TPseudoConstant*>(raw)); break;
    case tpConPar: Parameters.Add(name, static_cast<TParameter*>(raw)); break;
    case tpTabular: Tabulars.Add(name, static_cast<TTabular*>(raw)); break;
    case tpAuxFunc: AuxFuncs.Add(name, static_cast<TAuxFunction*>(raw)); break;
    case tpSpecStat: SpecStates.Add(name, static_cast<TSpecialState*>(raw)); break;
    case tpIntFunc: InternalFuncs.Add(name, static_cast<TInternalFunction*>(raw)); break;
    // An object of a kind without a list is deleted, so it does not leak in release builds where
    // the assert is off.
    default: delete raw; Q_ASSERT(false && "only component kinds have lists");
  }
}

void TModel::FindVariable(const QString& name, int& typeOfVariable, int& index) const {
  auto search = [&](const auto& list, int typeCode) {
    index = list.IndexOf(name);
    if (index < 0) return false;
    typeOfVariable = typeCode;
    return true;
  };
  // The first list holding the name wins, in this order, so a name present as both a parameter and
  // a state variable reports tcConPar. Families are searched only once arrays are on.
  if (search(Parameters, tcConPar) || search(StateVars, tcStateVar) || search(AuxVars, tcAuxVar) ||
      search(PseudoConstants, tcPseudo) || search(Tabulars, tcTabular) || search(AuxFuncs, tcAuxFunc) ||
      search(SpecStates, tcSpecStat) || search(InternalFuncs, tcIntFunc) ||
      (fArrayFamilies && search(*fArrayFamilies, tcFamily)))
    return;
  // The time names are matched only when no component has the name, ignoring case, and they always
  // give index -1. For example, "EndTime" gives tcAuxVar.
  index = -1;
  static const std::pair<const char*, int> kTimeNames[] = {
      {"time", tcStateVar}, {"starttime", tcConPar}, {"endtime", tcAuxVar}, {"deltatime", tcSpecStat}};
  for (const auto& [timeName, typeCode] : kTimeNames)
    if (name.compare(QLatin1String(timeName), Qt::CaseInsensitive) == 0) {
      typeOfVariable = typeCode;
      return;
    }
  typeOfVariable = tcNone;
}

bool TModel::ExistsInModel(const QString& name) const {
  int typeOfVariable = 0, index = 0;
  FindVariable(name, typeOfVariable, index);
  // Built-in time names count as existing too.
  return typeOfVariable != tcNone;
}

void TModel::ChangeFormulas(const QString& oldID, const QString& newID) {
  auto rename = [&](const auto& list) {
    for (int i = 0; i < list.Count(); ++i) list.Object(i)->ChangeFormulas(oldID, newID);
  };
  rename(StateVars);
  rename(AuxVars);
  rename(PseudoConstants);
  rename(Parameters);
  rename(Tabulars);
  int typeOfVariable = 0, index = 0;
  FindVariable(oldID, typeOfVariable, index);
  // Aux function formulas are touched only when oldID is unknown or names an aux or internal
  // function. Renaming a variable leaves them alone.
  if (typeOfVariable == tcNone || typeOfVariable == tcAuxFunc || typeOfVariable == tcIntFunc) rename(AuxFuncs);
  rename(SpecStates);
}

void TModel::AddUnit(const QString& unitStr) {
  if (unitStr.isEmpty() || unitStr.startsWith(QLatin1Char('_'))) return;
  // The case-folded units seen so far answer in constant time; UnitList keeps the order.
  if (fUnitKeys.size() != UnitList.size()) {
    fUnitKeys.clear();
    for (const QString& unit : UnitList) fUnitKeys.insert(unit.toCaseFolded());
  }
  const QString key = unitStr.toCaseFolded();
  // Duplicates are judged ignoring case: after "kg", "KG" is dropped and the first spelling is
  // kept.
  if (fUnitKeys.contains(key)) return;
  fUnitKeys.insert(key);
  UnitList.append(unitStr);
}

QList<TNameRow> TModel::AvailableNames(TComponentTypeSet buttonsOn) const {
  QList<TNameRow> rows;
  auto addList = [&](const auto& list, TComponentTypeExtended kind) {
    if (!KindInSet(buttonsOn, kind)) return;
    const QString abbreviation = KindAbbreviation(kind);
    for (int i = 0; i < list.Count(); ++i) {
      const TModelComponent* component = list.Object(i);
      // Comment entries never appear as names.
      if (!component->IsComment()) rows.append({abbreviation, component->DisplayName()});
    }
  };
  const QString timeMark = QStringLiteral("*");
  // "time" leads the list when state variables are wanted; the other three time names follow the
  // internal functions.
  if (KindInSet(buttonsOn, tpStateVar)) rows.append({timeMark, QStringLiteral("time")});
  addList(StateVars, tpStateVar);
  addList(AuxVars, tpAuxVar);
  addList(PseudoConstants, tpPseudo);
  addList(Parameters, tpConPar);
  addList(Tabulars, tpTabular);
  addList(AuxFuncs, tpAuxFunc);
  addList(SpecStates, tpSpecStat);
  if (KindInSet(buttonsOn, tpIntFunc)) {
    for (int i = 0; i < InternalFuncs.Count(); ++i) {
      const TInternalFunction* function = InternalFuncs.Object(i);
      QString shown = function->Name;
      if (function->NrOfArguments > 0) shown += QLatin1Char('(') + function->Arguments + QLatin1Char(')');
      rows.append({KindAbbreviation(tpIntFunc), shown});
    }
  }
  if (KindInSet(buttonsOn, tpAuxVar)) rows.append({timeMark, QStringLiteral("endtime")});
  if (KindInSet(buttonsOn, tpConPar)) rows.append({timeMark, QStringLiteral("starttime")});
  if (KindInSet(buttonsOn, tpSpecStat)) rows.append({timeMark, QStringLiteral("deltatime")});
  // A single blank row stands in when nothing is selected, so the result is never empty.
  if (rows.isEmpty()) rows.append({QString(), QString()});
  return rows;
}

QStringList TModel::ExtFileList(TComponentTypeSet mode) const {
  QStringList files;
  if (!KindInSet(mode, tpTabular)) return files;
  for (int i = 0; i < Tabulars.Count(); ++i) {
    const TTabular* tabular = Tabulars.Object(i);
    if (tabular->IsComment() || tabular->DefaultFile.isEmpty()) continue;
    // Paths are resolved against the process's current folder, so the result depends on the folder
    // set at the time of the call.
    QString path = QDir::cleanPath(QDir::current().absoluteFilePath(tabular->DefaultFile));
    if (!QFileInfo::exists(path)) path += QStringLiteral("     (does not exist)");
    // Missing files carry the suffix, and duplicates are dropped ignoring case, suffix included.
    if (!files.contains(path, Qt::CaseInsensitive)) files.append(path);
  }
  return files;
}

void TModel::TakeContentsOf(TModel& other) {
  // Only the TModelContents part is exchanged: other receives this model's former contents, while
  // each object's QObject part, parent and connections included, stays where it was.
  std::swap(static_cast<TModelContents&>(*this), static_cast<TModelContents&>(other));
}
