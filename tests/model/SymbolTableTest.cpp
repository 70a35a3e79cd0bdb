// Name lookup, dependency sort and hashing on hand-built tables.
#include "model/HashMaker.h"
#include "model/ModelIndex.h"

#include <gtest/gtest.h>

namespace {

// Builds an entry of the given kind with its dependent names and code index. The tests give the
// time names code index 0.
TSymTabEntry* Entry(TComponentTypeExtended kind, const QString& name, QStringList dependents, int codeIndex = 1) {
  auto* entry = new TSymTabEntry(name, kind);
  entry->Dependents = std::move(dependents);
  entry->CodeIndex = codeIndex;
  return entry;
}

// Lists the component names in the table's current order, which Sort rearranges.
QStringList Order(const TSymbolTable& table) {
  QStringList names;
  for (int i = 0; i < table.ComponentCount(); ++i) names << table.Components().Name(i);
  return names;
}

}  // namespace

// LookUp checks the locals set by SetLocals before the global components, without regard to case.
// An argument reports its TransName, so "x" becomes arg1. A function reports its arity. A family
// resolves as an index. An unknown name gives lookupNone in full mode and lookupBlank otherwise.
TEST(ModelInfo, LookUpResolvesLocalsFirstAndReportsKindAndArity) {
  TModelInfo info;
  auto* x = new TCompInfo("x", "X_T", tpAuxVar, 2);
  info.AddComponent("x", x);
  info.AddComponent("f", new TCompInfo("f", "f", tpAuxFunc, 3));
  info.AddComponent("fam", new TFamilyInfo("fam", "4"));
  TNamedList<TArgumentVariable> arguments;
  arguments.Add("X", new TArgumentVariable("X", 1));
  info.SetLocals(&arguments);

  struct Case {
    const char* name;
    bool full;
    const char* nameOut;
    TLookUpType type;
    int numArgs;
  } cases[] = {
      {"x", true, "arg1", lookupVar, 0},  // the argument shadows the global x
      {"F", true, "f", lookupFunc, 3},
      {"fam", false, "fam", lookupIndex, 0},
      {"nothing", true, "nothing", lookupNone, 0},
      {"nothing", false, "nothing", lookupBlank, 0},
  };
  for (const auto& c : cases) {
    QString out;
    TLookUpType type;
    int numArgs = -1, numFlags = -1;
    info.LookUp(c.name, c.full, out, type, numArgs, numFlags);
    EXPECT_EQ(out, c.nameOut) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(numArgs, c.numArgs) << c.name;
    EXPECT_EQ(numFlags, 0);
  }
  // Without locals, x resolves to its own TransName X_T and the argument count of 2 given to its
  // constructor.
  info.ClearLocals();
  QString out;
  TLookUpType type;
  int numArgs, numFlags;
  info.LookUp("x", true, out, type, numArgs, numFlags);
  EXPECT_EQ(out, "X_T");
  EXPECT_EQ(numArgs, 2);
  EXPECT_EQ(info.FindCompInfo("X"), x);
}

// ReplaceComponent ignores an absent name. It matches the old name without regard to case, renames
// the entry and swaps in the new info. An empty new name with null removes the entry.
TEST(ModelInfo, ReplaceComponentRenamesSwapsOrRemoves) {
  TModelInfo info;
  info.AddComponent("a", new TCompInfo("a", "a", tpAuxVar, 0));
  TCompInfo unused;
  info.ReplaceComponent("missing", "b", &unused);  // absent: nothing happens
  EXPECT_EQ(info.ComponentCount(), 1);
  auto* replacement = new TCompInfo("b", "b", tpAuxVar, 0);
  info.ReplaceComponent("A", "b", replacement);
  EXPECT_EQ(info.FindCompInfo("b"), replacement);
  EXPECT_EQ(info.FindCompInfo("a"), nullptr);
  info.ReplaceComponent("b", "", nullptr);
  EXPECT_EQ(info.ComponentCount(), 0);
}

// With 101 names IndexOf still returns the first match without regard to case. Deleting index 5
// shifts the later "N5" from 100 to 99. Renaming updates the lookup, so the old name is no longer
// found.
TEST(NamedList, FirstMatchWinsWithoutRegardToCaseInLargeLists) {
  TNamedList<TCompInfo> list;
  for (int i = 0; i < 100; ++i) list.Add(QString("n%1").arg(i), new TCompInfo);
  list.Add("N5", new TCompInfo);
  EXPECT_EQ(list.IndexOf("N5"), 5);
  list.Delete(5);
  EXPECT_EQ(list.IndexOf("n5"), 99);
  list.Rename(0, "zz");
  EXPECT_EQ(list.IndexOf("ZZ"), 0);
  EXPECT_EQ(list.IndexOf("n0"), -1);
}

// FindCompInfo returns the local argument, while FindSymbol skips it and returns the table's own
// entry.
TEST(SymbolTable, FindSymbolLooksPastLocalsThatAreNoEntries) {
  TSymbolTable table;
  table.AddEntry("u", Entry(tpAuxVar, "u", {}));
  TNamedList<TArgumentVariable> arguments;
  arguments.Add("u", new TArgumentVariable("u", 1));
  table.SetLocals(&arguments);
  EXPECT_EQ(table.FindCompInfo("u")->CompType, tpArgument);
  EXPECT_EQ(table.FindSymbol("u")->CompType, tpAuxVar);
}

// The cycle is reported as the path a:b:a, and both entries on it are marked time dependent.
TEST(SymbolTable, CycleIsReportedAndBothEntriesBecomeTimeDependent) {
  TSymbolTable table;
  table.AddEntry("a", Entry(tpAuxVar, "a", {"b"}));
  table.AddEntry("b", Entry(tpAuxVar, "b", {"a"}, 2));
  QStringList errors;
  table.Sort(errors);
  EXPECT_EQ(errors, QStringList{"a:b:a"});
  EXPECT_TRUE(table.FindSymbol("a")->TimeDependent);
  EXPECT_TRUE(table.FindSymbol("b")->TimeDependent);
}

// The reported path starts at the name that repeats. c depends on "A", matched without regard to
// case, giving "A:b:c:A", and its dependence on itself gives "c:c". The order still puts each
// dependency before its user.
TEST(SymbolTable, LongerCycleNamesThePathFromTheRepeatedName) {
  TSymbolTable table;
  table.AddEntry("s", Entry(tpAuxVar, "s", {"a"}));
  table.AddEntry("a", Entry(tpAuxVar, "a", {"b"}));
  table.AddEntry("b", Entry(tpAuxVar, "b", {"c"}));
  table.AddEntry("c", Entry(tpAuxVar, "c", {"A", "c"}));
  QStringList errors;
  table.Sort(errors);
  EXPECT_EQ(errors, (QStringList{"A:b:c:A", "c:c"}));
  EXPECT_EQ(Order(table), (QStringList{"c", "b", "a", "s"}));
}

// The expected order keeps built-ins, time and the state variable x ahead of the other entries.
// time dependence flows from time through uses to viaTime. The unknown name adds no error, and
// repeating p changes nothing. endtime has no dependents and stays not time dependent.
TEST(SymbolTable, SortOrdersDependenciesFirstAndPropagatesTimeDependence) {
  TSymbolTable table;
  table.AddEntry("sin", Entry(tpIntFunc, "sin", {}));
  table.AddEntry("time", Entry(tpStateVar, "time", {}, 0));
  table.AddEntry("endtime", Entry(tpAuxVar, "endtime", {}, 0));
  table.AddEntry("viaTime", Entry(tpAuxVar, "viaTime", {"uses"}));
  table.AddEntry("uses", Entry(tpAuxVar, "uses", {"sin", "time", "unknownName"}, 2));
  table.AddEntry("constOnly", Entry(tpAuxVar, "constOnly", {"p", "p"}, 3));
  table.AddEntry("p", Entry(tpConPar, "p", {}));
  table.AddEntry("x", Entry(tpStateVar, "x", {"viaTime"}));
  QStringList errors;
  table.Sort(errors);
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(Order(table), (QStringList{"sin", "time", "x", "endtime", "uses", "viaTime", "p", "constOnly"}));
  EXPECT_TRUE(table.FindSymbol("viaTime")->TimeDependent);
  EXPECT_TRUE(table.FindSymbol("uses")->TimeDependent);
  EXPECT_FALSE(table.FindSymbol("constOnly")->TimeDependent);
  EXPECT_FALSE(table.FindSymbol("endtime")->TimeDependent);
  EXPECT_FALSE(table.FindSymbol("p")->TimeDependent);
  EXPECT_FALSE(table.FindSymbol("sin")->TimeDependent);
}

// The chain is 50000 entries long, and the last entry depends on an undefined name. Sorting it
// must complete, with the deepest entry v49999 placed first.
TEST(SymbolTable, DeepChainSortsWithoutExhaustingTheStack) {
  TSymbolTable table;
  const int n = 50000;
  for (int i = 0; i < n; ++i)
    table.AddEntry(QString("v%1").arg(i), Entry(tpAuxVar, QString("v%1").arg(i), {QString("v%1").arg(i + 1)}, i + 1));
  QStringList errors;
  table.Sort(errors);
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(table.Components().Name(0), QString("v%1").arg(n - 1));
}

// The hash multiplies by 31 and adds each UTF-16 code unit. For "abc": 97, then 97*31+98 = 3105,
// then 3105*31+99 = 96354.
TEST(Hasher, HashesUtf16CodeUnitsWithWrapAround) {
  THasher hasher;
  hasher.Process("abc");
  EXPECT_EQ(hasher.HashValue(), 96354);
  hasher.Restart();
  hasher.Process(QString(40, QChar(0xFFFF)));  // wraps many times without an overflow fault
  uint32_t expected = 0;
  // The unsigned arithmetic wraps modulo 2^32, and the expected value is read back as a signed
  // 32-bit number.
  for (int i = 0; i < 40; ++i) expected = expected * 31u + 0xFFFFu;
  EXPECT_EQ(hasher.HashValue(), int32_t(expected));
}
