// Symbol-table counting, variable-vector offsets and the dependency sort.
#include "model/ModelIndex.h"

#include <vector>

void TSymbolTable::AddEntry(const QString& name, TSymTabEntry* entry) {
  // Only entries with CodeIndex above 0 are counted, so time names are added but not counted.
  // Built-in functions and array families fall in no group.
  if (entry->CodeIndex > 0) {
    switch (entry->CompType) {
      case tpStateVar: ++fNumSt; break;
      case tpAuxVar: ++fNumAv; break;
      case tpPseudo: ++fNumPs; break;
      case tpConPar: ++fNumCP; break;
      case tpTabular: ++fNumTa; break;
      case tpAuxFunc: ++fNumAf; break;
      case tpSpecStat: ++fNumSp; break;
      default: break;
    }
  }
  AddComponent(name, entry);
}

void TSymbolTable::DefineOffsets() {
  // The offsets are fixed at the first request; entries added afterwards do not move them.
  if (fOffsetsDefined) return;
  fOffsetSt = 0;
  // Each group is followed by one spare slot, and auxiliary functions get none. For example, with
  // 3 states, 2 auxiliaries, 1 tabular, 4 constants, 2 pseudo constants and 1 special state: Av=4,
  // Ta=7, CP=9, Sp=16, NumOut=17.
  fOffsetAv = fNumSt + 1;
  fOffsetTa = fOffsetAv + fNumAv + 1;
  fOffsetCP = fOffsetTa + fNumTa + 1;
  fOffsetSp = fOffsetCP + fNumCP + fNumPs + 1;
  fNumOut = fOffsetSp + fNumSp;
  fOffsetsDefined = true;
}

int TSymbolTable::NumOut() { DefineOffsets(); return fNumOut; }
int TSymbolTable::OffsetSt() { DefineOffsets(); return fOffsetSt; }
int TSymbolTable::OffsetAv() { DefineOffsets(); return fOffsetAv; }
int TSymbolTable::OffsetCP() { DefineOffsets(); return fOffsetCP; }
int TSymbolTable::OffsetTa() { DefineOffsets(); return fOffsetTa; }
int TSymbolTable::OffsetSp() { DefineOffsets(); return fOffsetSp; }

// Pseudo constants are placed from the same offset as constants and parameters. Other kinds keep
// their VarIndex.
void TSymbolTable::SetVarIndexValues() {
  DefineOffsets();
  for (int i = 0; i < GlobalSymCount(); ++i) {
    TSymTabEntry* entry = GlobalSym(i);
    if (!entry) continue;
    switch (entry->CompType) {
      case tpStateVar: entry->VarIndex = fOffsetSt + entry->CodeIndex; break;
      case tpAuxVar: entry->VarIndex = fOffsetAv + entry->CodeIndex; break;
      case tpPseudo:
      case tpConPar: entry->VarIndex = fOffsetCP + entry->CodeIndex; break;
      case tpTabular: entry->VarIndex = fOffsetTa + entry->CodeIndex; break;
      case tpSpecStat: entry->VarIndex = fOffsetSp + entry->CodeIndex; break;
      default: break;
    }
  }
}

TSymTabEntry* TSymbolTable::FindSymbol(const QString& name) const {
  // A local name that is no entry (an argument, an index) does not hide the global entry.
  if (auto* local = dynamic_cast<TSymTabEntry*>(fLocals.Find(name))) return local;
  return dynamic_cast<TSymTabEntry*>(fComponents.Find(name));
}

TSymTabEntry* TSymbolTable::GlobalSym(int i) const { return dynamic_cast<TSymTabEntry*>(Component(i)); }

// Depth-first visit with an explicit stack, so a long dependency chain of a large model cannot
// exhaust the call stack.
void TSymbolTable::Sort(QStringList& errors) {
  const int count = GlobalSymCount();
  std::vector<int> order;
  order.reserve(size_t(count));
  std::vector<char> onPath(size_t(count), 0);

  for (int i = 0; i < count; ++i) {
    TSymTabEntry* entry = GlobalSym(i);
    if (!entry) continue;
    const auto kind = entry->CompType;
    // State variables and built-in functions are placed first, in table order, and are never
    // descended into. As a result, a rate formula that uses other names cannot form a cycle.
    entry->Visited = kind == tpStateVar || kind == tpIntFunc;
    // Pre-visited entries keep what is set here: built-in functions become time-independent, while
    // state variables keep their value. Every other entry gets its value when its visit finishes.
    if (kind != tpStateVar && kind != tpAuxVar && kind != tpTabular && kind != tpSpecStat)
      entry->TimeDependent = false;
    if (entry->Visited) order.push_back(i);
  }

  // Independent turns false once a dependent is time-dependent or closes a cycle.
  struct TFrame {
    int Position;
    int NextDependent;
    bool Independent;
  };
  std::vector<TFrame> path;
  static const QStringList kNoDependents;

  for (int start = 0; start < count; ++start) {
    TSymTabEntry* startEntry = GlobalSym(start);
    if (!startEntry || startEntry->Visited) continue;
    path.push_back({start, 0, true});
    onPath[size_t(start)] = 1;
    while (!path.empty()) {
      TFrame& frame = path.back();
      TSymTabEntry* entry = GlobalSym(frame.Position);
      // An entry without a Dependents list is treated as depending on nothing.
      const QStringList& dependents = entry->Dependents ? *entry->Dependents : kNoDependents;
      // All dependents are done, so the entry is appended after everything it uses. This
      // post-order is what yields dependency order.
      if (frame.NextDependent >= dependents.size()) {
        order.push_back(frame.Position);
        entry->Visited = true;
        entry->TimeDependent = !frame.Independent;
        onPath[size_t(frame.Position)] = 0;
        path.pop_back();
        continue;
      }
      const QString& name = dependents[frame.NextDependent];
      const int target = fComponents.IndexOf(name);
      TSymTabEntry* dependent = target < 0 ? nullptr : GlobalSym(target);
      if (!dependent) {
        ++frame.NextDependent;
      } else if (onPath[size_t(target)]) {
        QString line = name;
        bool afterTarget = false;
        for (const TFrame& step : path) {
          if (afterTarget) line += QLatin1Char(':') + fComponents.Name(step.Position);
          if (step.Position == target) afterTarget = true;
        }
        line += QLatin1Char(':') + name;
        errors.append(line);
        frame.Independent = false;
        ++frame.NextDependent;
      } else if (!dependent->Visited) {
        onPath[size_t(target)] = 1;
        // The next iteration takes path.back() afresh after push_back.
        path.push_back({target, 0, true});  // frame is invalid from here on
      } else {
        // A finished dependent passes its time dependence on to the entry that uses it.
        if (dependent->TimeDependent) frame.Independent = false;
        ++frame.NextDependent;
      }
    }
  }
  // Entries that are not symbol-table entries keep their place after the sorted ones.
  for (int i = 0; i < count; ++i)
    if (!GlobalSym(i)) order.push_back(i);
  // Reorder applies the final order, so positions used as ListIndex-independent table indices
  // change here.
  fComponents.Reorder(order);
}
