// Filling the symbol table from a model: entries, numbering, offsets, time dependence, checksum.
#include "ModelBuilding.h"
#include "model/Model.h"
#include "model/HashMaker.h"
#include "model/ModelIndex.h"

#include <gtest/gtest.h>

TEST(ModelSymbols, EmptyModelHoldsBuiltInsAndTimeNames) {
  TModel model;
  TSymbolTable table;
  model.FillSymbolTable(table);
  EXPECT_EQ(table.GlobalSymCount(), 37);
  EXPECT_EQ(table.FindSymbol("time")->VarIndex, 0);
  EXPECT_EQ(table.FindSymbol("endtime")->VarIndex, 1);
  EXPECT_EQ(table.FindSymbol("starttime")->VarIndex, 3);
  EXPECT_EQ(table.FindSymbol("deltatime")->VarIndex, 4);
  EXPECT_EQ(table.FindSymbol("deltatime")->ListIndex, -1);
  EXPECT_EQ(table.NumOut(), 4);
  const TSymTabEntry* atan2 = table.FindSymbol("atan2");
  EXPECT_EQ(atan2->CompType, tpIntFunc);
  EXPECT_EQ(atan2->CodeIndex, 7);
  EXPECT_EQ(atan2->NumArgs, 2);
  EXPECT_EQ(atan2->VarIndex, 0);
  EXPECT_EQ(table.Checksum(), 0);  // no components: the hash of nothing
}

// FillSymbolTable gives each kind its own list position and code numbering, and gives variables a
// slot in one shared row. The comment heading added first takes no entry, either under its text or
// under its padded name. The comments in the table below lay out the shared slots.
TEST(ModelSymbols, NumberingOffsetsAndListPositions) {
  TModel model;
  model.AddComponent(NewComment(tpConPar, "heading"));
  AddComponent<TParameter>(model, "p1");
  AddComponent<TParameter>(model, "p2");
  AddComponent<TPseudoConstant>(model, "ps");
  AddComponent<TStateVariable>(model, "x")->AddIndex("i", "fam");
  AddComponent<TStateVariable>(model, "y");
  AddComponent<TAuxVariable>(model, "a");
  AddComponent<TTabular>(model, "t");
  AddComponent<TSpecialState>(model, "s");
  auto* f = AddComponent<TAuxFunction>(model, "f");
  f->setArguments("u,v");
  f->NrArguments = 2;
  model.setUsesArrays(true);
  model.ArrayFamilies()->Add("fam", new TFamilyInfo("fam", "5"));

  TSymbolTable table;
  model.FillSymbolTable(table);
  EXPECT_EQ(table.FindSymbol("heading"), nullptr);
  EXPECT_EQ(table.FindSymbol("_______heading______________"), nullptr);
  // Each row gives the expected list position within the entry's own kind, code index, variable
  // slot and argument count. p1 has list position 1 because the comment heading holds
  // Parameters[0]. ps continues the parameters' code numbering at 3. x has one argument from its
  // single index. The function and the family both sit in slot 0.
  struct Case {
    const char* name;
    int listIndex, codeIndex, varIndex, numArgs;
  } cases[] = {
      // time 0, x 1, y 2, endtime 3, a 4, (unused) 5, t 6, starttime 7, p1 8, p2 9, ps 10, deltatime 11, s 12
      {"x", 0, 1, 1, 1},  {"y", 1, 2, 2, 0},    {"a", 0, 1, 4, 0},  {"t", 0, 1, 6, 0},
      {"p1", 1, 1, 8, 0}, {"p2", 2, 2, 9, 0},   {"ps", 0, 3, 10, 0}, {"s", 0, 1, 12, 0},
      {"f", 0, 1, 0, 2},  {"fam", 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const TSymTabEntry* entry = table.FindSymbol(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->ListIndex, c.listIndex) << c.name;
    EXPECT_EQ(entry->CodeIndex, c.codeIndex) << c.name;
    EXPECT_EQ(entry->VarIndex, c.varIndex) << c.name;
    EXPECT_EQ(entry->NumArgs, c.numArgs) << c.name;
  }
  EXPECT_EQ(table.FindSymbol("fam")->TransName, "5");
  // OffsetCP is starttime's slot 7, just before p1 at 8. OffsetSp is deltatime's slot 11, just
  // before s at 12. NumOut equals the highest slot here (12), as it does in the empty model (4).
  EXPECT_EQ(table.OffsetCP(), 7);
  EXPECT_EQ(table.OffsetSp(), 11);
  EXPECT_EQ(table.NumOut(), 12);
  // The counts leave out the comment: NumCP is 2 although Parameters holds three components.
  EXPECT_EQ(table.NumCP(), 2);
  EXPECT_EQ(table.NumPs(), 1);
  EXPECT_EQ(table.NumAf(), 1);
  EXPECT_EQ(table.Checksum(), model.Checksum());
}

// Sort marks an entry time dependent when it reaches the time variable, directly or through other
// entries. fromTime writes TIME in capitals, so the lookup ignores case. indirect inherits the
// mark through fromTime. fromParameters reaches only k and starttime, and starttime is not time
// dependent.
TEST(ModelSymbols, SortMarksTimeDependenceFromTheFormulas) {
  TModel model;
  AddComponent<TParameter>(model, "k")->DefaultValue = "2";
  AddComponent<TAuxVariable>(model, "fromParameters")->FormulaList.SetFormula(1, "k*k + starttime");
  AddComponent<TAuxVariable>(model, "fromTime")->FormulaList.SetFormula(1, "sin(TIME)");
  AddComponent<TAuxVariable>(model, "indirect")->FormulaList.SetFormula(1, "fromTime + 1");
  AddComponent<TStateVariable>(model, "x")->FormulaList.SetFormula(1, "indirect");
  TSymbolTable table;
  model.FillSymbolTable(table);
  QStringList errors;
  table.Sort(errors);
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_FALSE(table.FindSymbol("fromParameters")->TimeDependent);
  EXPECT_TRUE(table.FindSymbol("fromTime")->TimeDependent);
  EXPECT_TRUE(table.FindSymbol("indirect")->TimeDependent);
  EXPECT_FALSE(table.FindSymbol("starttime")->TimeDependent);
  // Positions are read from the table's component list, which Sort rearranges.
  auto position = [&table](const char* name) { return table.Components().IndexOf(name); };
  EXPECT_LT(position("fromTime"), position("indirect"));
  EXPECT_LT(position("x"), position("fromTime"));  // state variables come first
}

// The checksum changes only with what defines the model. Units, descriptions, the tabular file and
// column, the model name and added comments leave it unchanged. A single space inside a formula
// changes it, and so does a parameter's kind.
TEST(ModelSymbols, ChecksumCoversDefinitionsOnly) {
  auto build = [](TModel& model) {
    auto* x = AddComponent<TStateVariable>(model, "x");
    x->FormulaList.SetFormula(1, "-x");
    x->UnitStr = "kg";
    auto* t = AddComponent<TTabular>(model, "t");
    t->IndexVar = "time";
    t->DefaultFile = "a.csv";
    AddComponent<TParameter>(model, "p")->DefaultValue = "1";
  };
  TModel base, cosmetic, spacing, kind;
  build(base);
  build(cosmetic);
  build(spacing);
  build(kind);
  cosmetic.StateVars[0]->UnitStr = "g";
  cosmetic.StateVars[0]->Description = "new text";
  cosmetic.Tabulars[0]->DefaultFile = "b.csv";
  cosmetic.Tabulars[0]->ColumnNumber = 4;
  cosmetic.MName = "other name";
  cosmetic.AddComponent(NewComment(tpAuxVar, "a comment"));
  spacing.StateVars[0]->FormulaList.SetFormula(1, "- x");
  kind.Parameters[0]->ConParKind = cpFree;
  EXPECT_EQ(base.Checksum(), cosmetic.Checksum());
  EXPECT_NE(base.Checksum(), spacing.Checksum());
  EXPECT_NE(base.Checksum(), kind.Checksum());

  // The hash of one auxiliary variable by hand: "Av", name, min, max, "False", "False", formula.
  TModel single;
  AddComponent<TAuxVariable>(single, "a")->FormulaList.SetFormula(1, "1");
  THasher hasher;
  // The strings go to the hasher one after another. Min and max are empty for a fresh auxiliary
  // variable, and the formula comes last.
  for (const char* text : {"Av", "a", "", "", "False", "False", "1"}) hasher.Process(text);
  EXPECT_EQ(single.Checksum(), hasher.HashValue());
}
