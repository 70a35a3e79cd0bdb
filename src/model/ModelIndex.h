// The symbol table of one task (a check, an expansion, a code generation): one entry per built-in
// function, array family, time name and non-comment component, with its dependencies and its place
// in the model's variable vector. Sort puts the entries in dependency order, marks time dependence
// and reports dependency cycles. TModel::FillSymbolTable fills a table; it does not follow later
// changes of the model.
#pragma once

#include "model/ModelInfo.h"

#include <QStringList>

#include <optional>

class TSymTabEntry : public TCompInfo {
public:
  TSymTabEntry() = default;
  TSymTabEntry(const QString& name, TComponentTypeExtended compType) : TCompInfo(name, name, compType, 0) {}

  std::optional<QStringList> Dependents;  // the names the formulas use; none until filled
  int ListIndex = 0;   // position in the model's list of its kind; -1 for a time name
  int CodeIndex = 0;   // 1-based number within its group; 0 for a time name
  int VarIndex = 0;    // index in the variable vector
  int NumFlags = 0;
  bool Visited = false;
  bool TimeDependent = true;
};

class TSymbolTable : public TModelInfo {
public:
  // Appends an entry (the table owns it); an entry with CodeIndex above 0 is counted in its group.
  void AddEntry(const QString& name, TSymTabEntry* entry);

  // Offsets in the variable vector, computed on first request and kept:
  // time 0, state variables, endtime, auxiliary variables, (unused), tabulars, starttime,
  // constants and parameters, pseudo constants, deltatime, special states.
  int NumOut();
  int OffsetSt();
  int OffsetAv();
  int OffsetCP();
  int OffsetTa();
  int OffsetSp();
  // Gives every counted entry its VarIndex from its group offset and CodeIndex.
  void SetVarIndexValues();

  // The symbol-table entry of that name (local entries first), or nullptr.
  TSymTabEntry* FindSymbol(const QString& name) const;
  // The entry at position i, or nullptr when the object there is not a TSymTabEntry.
  TSymTabEntry* GlobalSym(int i) const;
  int GlobalSymCount() const { return ComponentCount(); }

  // Rearranges the entries into dependency order and sets TimeDependent. Each dependency cycle adds
  // one line "a:b:c:a" to errors; the sort still completes. Unknown names are ignored.
  void Sort(QStringList& errors);

  int Checksum() const { return fChecksum; }
  void setChecksum(int checksum) { fChecksum = checksum; }
  int NumSt() const { return fNumSt; }
  int NumAv() const { return fNumAv; }
  int NumPs() const { return fNumPs; }
  int NumCP() const { return fNumCP; }
  int NumTa() const { return fNumTa; }
  int NumAf() const { return fNumAf; }
  int NumSp() const { return fNumSp; }

private:
  void DefineOffsets();

  int fChecksum = 123456789;
  int fNumSt = 0, fNumAv = 0, fNumPs = 0, fNumCP = 0, fNumTa = 0, fNumAf = 0, fNumSp = 0;
  int fNumOut = 0;
  int fOffsetSt = 0, fOffsetAv = 0, fOffsetCP = 0, fOffsetTa = 0, fOffsetSp = 0;
  bool fOffsetsDefined = false;
};
