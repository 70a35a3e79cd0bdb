// Symbol records and the name lookup service of the formula language. TCompInfo is whatever a
// formula can name besides a component (array families, index specifications, function arguments)
// and the base of the symbol-table entries. TModelInfo resolves names: a caller's local names
// first (arguments of an auxiliary function, indices of an array component), then the global ones.
#pragma once

#include "model/ModelTypes.h"
#include "model/NamedList.h"

#include <QString>

#include <cstddef>
#include <optional>

class TCompInfo {
public:
  TCompInfo() = default;
  TCompInfo(const QString& identity, const QString& transName, TComponentTypeExtended compType, int numArgs)
      : Identity(identity), TransName(transName), CompType(compType), NumArgs(numArgs) {}
  virtual ~TCompInfo() = default;

  QString Identity;   // the name as written in formulas
  QString TransName;  // the name's translation (meaning depends on the kind)
  TComponentTypeExtended CompType = tpNone;
  int NumArgs = 0;  // number of arguments or indices
};

// An array family: Identity is the family name, TransName its size as decimal text.
class TFamilyInfo : public TCompInfo {
public:
  TFamilyInfo() { CompType = tpFamily; }
  TFamilyInfo(const QString& name, const QString& sizeText) : TCompInfo(name, sizeText, tpFamily, 0) {}

  int UpperBound = 0;  // declared only; the size is carried in TransName
};

// The size a family's size text stands for: decimal digits only, with blanks around them allowed.
// No sign, prefix, point or exponent ("+3", "$3", "0x3", "3.0", "1e1" are no sizes, even where a
// number reader would take them), and nothing above the largest int. None for any other text.
// The one reader of family sizes, so that the check, the dialog rules and the expansion agree.
std::optional<int> ReadFamilySize(const QString& sizeText);

// One index specification of an array component: the index runs from LowerOffset to the family's
// size plus UpperOffset.
class TIndexVariable : public TCompInfo {
public:
  TIndexVariable() { CompType = tpIndex; }
  explicit TIndexVariable(const QString& name) : TCompInfo(name, name, tpIndex, 0) {}

  // "i : 0 .. fam+2": index name, lower bound, family name and the signed upper offset when not 0.
  QString DisplayText() const;

  QString FamilyName;
  int LowerOffset = 0;
  int UpperOffset = 0;
};

// An argument of an auxiliary function; TransName is "arg" + its 1-based position.
class TArgumentVariable : public TCompInfo {
public:
  TArgumentVariable() { CompType = tpArgument; }
  TArgumentVariable(const QString& name, int position)
      : TCompInfo(name, QStringLiteral("arg") + QString::number(position), tpArgument, 0) {}

  QString UnitStr;  // left empty
};

// What LookUp found: nothing (blank when not a full lookup), a variable, a function or an index.
enum TLookUpType : int { lookupBlank = 0, lookupVar = 1, lookupFunc = 2, lookupIndex = 3, lookupNone = 4 };

class TModelInfo {
public:
  TModelInfo() = default;
  virtual ~TModelInfo() = default;
  TModelInfo(const TModelInfo&) = delete;
  TModelInfo& operator=(const TModelInfo&) = delete;

  void Clear() { fComponents.Clear(); }
  // Appends a global name; the table takes ownership of data.
  void AddComponent(const QString& name, TCompInfo* data) { fComponents.Add(name, data); }
  // Finds oldName among the global names (nothing happens when absent). With a non-empty newName and
  // data: holds data (freeing the previous object when data differs) under newName. Otherwise removes
  // the entry and frees its object.
  void ReplaceComponent(const QString& oldName, const QString& newName, TCompInfo* data);

  // Replaces the local names by a copy of comps (the objects stay the caller's); none empties them.
  template <class U>
  void SetLocals(const TNamedList<U>* comps) {
    fLocals.Clear();
    if (!comps) return;
    for (int i = 0; i < comps->Count(); ++i) fLocals.Add(comps->Name(i), static_cast<TCompInfo*>(comps->Object(i)));
  }
  void SetLocals(std::nullptr_t) { fLocals.Clear(); }
  void ClearLocals() { fLocals.Clear(); }

  // The local name, else the global name, else nullptr.
  TCompInfo* FindCompInfo(const QString& name) const;

  // Name resolution for the parser. NameOut is the name itself, or its TransName when found with
  // fullLookUp. FoundType: variables (the seven component kinds and arguments) lookupVar, auxiliary
  // and built-in functions lookupFunc, indices and families lookupIndex; when not found lookupNone
  // with fullLookUp, else lookupBlank. NumArgs: indices of a variable, arguments of a function.
  // NumFlags is always 0.
  void LookUp(const QString& nameIn, bool fullLookUp, QString& nameOut, TLookUpType& foundType, int& numArgs,
              int& numFlags) const;

  int ComponentCount() const { return fComponents.Count(); }
  TCompInfo* Component(int i) const { return fComponents.Object(i); }
  const TNamedList<TCompInfo>& Components() const { return fComponents; }
  const TNamedList<TCompInfo>& Locals() const { return fLocals; }

protected:
  TNamedList<TCompInfo> fComponents{true};
  TNamedList<TCompInfo> fLocals{false};
};
