// The model check: rows per problem for each kind, cycles, outcome flags, the formula service's
// language around a check, progress reports.
#include "CheckFixture.h"

#include "formula/Transform.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = QList<TCheckError>;

// A model from NewModel passes the check as it is. Each blank or missing header field then gives
// one row, with kind tpNone and component " ".
TEST(ModelCheck, HeaderFieldsAreRequired) {
  auto model = NewModel();
  EXPECT_TRUE(CheckRows(*model).isEmpty());

  // A name made only of blanks counts as no name.
  model->MName = "  ";
  EXPECT_EQ(CheckRows(*model), Rows({{tpNone, " ", "Model name", "Model has no name"}}));
  model = NewModel();
  model->MVer.clear();
  model->MTimeUnit.clear();
  // The version row comes before the time unit row, and the comparison depends on that order.
  EXPECT_EQ(CheckRows(*model), Rows({{tpNone, " ", "Model version", "Model has no version"},
                                     {tpNone, " ", "Model time unit", "Model has no time unit"}}));
}

// Names clash regardless of case, and so do the time name and built-in function names. The later
// "rate" is reported, but the first "Rate" is not.
TEST(ModelCheck, DuplicateNamesIncludeTimeNamesAndBuiltInFunctions) {
  auto model = NewModel();
  AddAux(*model, "Rate", "1");
  AddAux(*model, "rate", "2");
  AddParameter(*model, "time", "1");
  AddPseudo(*model, "SIN", "1");
  const Rows rows = CheckRows(*model);
  EXPECT_TRUE(rows.contains(TCheckError{tpAuxVar, "rate", " ", "Duplicate name"}));
  EXPECT_TRUE(rows.contains(TCheckError{tpConPar, "time", " ", "Duplicate name"}));
  EXPECT_TRUE(rows.contains(TCheckError{tpPseudo, "SIN", " ", "Duplicate name"}));
  EXPECT_FALSE(rows.contains(TCheckError{tpAuxVar, "Rate", " ", "Duplicate name"}));
}

// One component per case; the rows it gives.
struct KindCase {
  // Printed when a case fails, since the parameter itself gives no readable name.
  const char* title;
  // Adds the components under test to a fresh model from NewModel.
  std::function<void(TModel&)> build;
  // The exact rows in order: EXPECT_EQ compares the whole list, so an extra, missing or reordered
  // row fails.
  Rows expected;
};

class ComponentRows : public ::testing::TestWithParam<KindCase> {};

TEST_P(ComponentRows, GiveExactlyTheseRows) {
  auto model = NewModel();
  GetParam().build(*model);
  EXPECT_EQ(CheckRows(*model), GetParam().expected) << GetParam().title;
}

// Makes the list conditional and stores each (condition, formula) pair at 1-based positions 1, 2,
// 3 in the order given.
void Conditional(TModelFormulas& list, std::initializer_list<std::pair<const char*, const char*>> pairs) {
  list.setConditional(true);
  int i = 0;
  for (const auto& [condition, formula] : pairs) {
    // The increment comes first, so the first pair lands at position 1 and not 0.
    ++i;
    list.SetCondition(i, condition);
    list.SetFormula(i, formula);
  }
}

// Each entry's message names the field in error, or the formula text where the problem lies in a
// formula or condition.
const KindCase kKindCases[] = {
    {"two defaults", [](TModel& m) { Conditional(AddAux(m, "a", "")->FormulaList, {{"<default>", "1"}, {" <default> ", "2"}}); },
     {{tpAuxVar, "a", "Conditions", "Too many default conditions"}}},
    {"no default", [](TModel& m) { Conditional(AddAux(m, "a", "")->FormulaList, {{"time > 1", "1"}}); },
     {{tpAuxVar, "a", "Conditions", "No default condition"}}},
    {"default without formula", [](TModel& m) { Conditional(AddAux(m, "a", "")->FormulaList, {{"<default>", ""}}); },
     {{tpAuxVar, "a", "Default formula", "No formula entered"}, {tpAuxVar, "a", "Conditions", "No default condition"}}},
    {"condition without formula, formula without condition",
     [](TModel& m) { Conditional(AddAux(m, "a", "")->FormulaList, {{"time > 1", ""}, {"", "2"}, {"<default>", "3"}}); },
     {{tpAuxVar, "a", "time > 1", "No corresponding formula entered"},
      {tpAuxVar, "a", "2", "No corresponding condition entered"}}},
    {"values list with a default",
     [](TModel& m) {
       auto* p = AddParameter(m, "p", "1");
       p->ValuesList = std::make_unique<TModelFormulas>();
       // A values list that is index-conditional and holds a default condition is reported as
       // having too many defaults.
       p->ValuesList->setIndexConditional(true);
       p->ValuesList->SetCondition(1, "<default>");
       p->ValuesList->SetFormula(1, "2");
     },
     {{tpConPar, "p", "Conditions", "Too many default conditions"}}},
    {"empty formula", [](TModel& m) { AddAux(m, "a", " "); }, {{tpAuxVar, "a", "Formula", "No formula entered"}}},
    {"unknown name and its syntax error", [](TModel& m) { AddAux(m, "a", "b +"); },
     {{tpAuxVar, "a", "b +", "Unknown name b"}, {tpAuxVar, "a", "b +", "Incomplete formula"}}},
    {"pseudo constant uses time", [](TModel& m) { AddPseudo(m, "p", "time*2"); },
     {{tpPseudo, "p", "time*2", "Name time not allowed in time independent formula"}}},
    {"pseudo constant uses starttime", [](TModel& m) { AddPseudo(m, "p", "starttime*2"); }, {}},
    {"pseudo constant uses a time-dependent tabular",
     [](TModel& m) {
       // A tabular indexed by time is itself time-dependent, so a pseudo constant may not name it.
       AddTabular(m, "tab", "time");
       AddPseudo(m, "p", "tab");
     },
     {{tpPseudo, "p", "tab", "Name tab not allowed in time independent formula"}}},
    {"pseudo constant uses a time-independent tabular",
     [](TModel& m) {
       // Indexed by a parameter, the tabular counts as time-independent and the pseudo constant
       // passes.
       AddParameter(m, "k", "1");
       AddTabular(m, "tab", "k");
       AddPseudo(m, "p", "tab");
     },
     {}},
    {"parameter default names another parameter",
     [](TModel& m) {
       AddParameter(m, "k", "1");
       AddParameter(m, "p", "k");
     },
     {}},
    {"parameter default names a state variable",
     [](TModel& m) {
       // A state variable as a parameter default is refused as time-dependent.
       AddState(m, "s", "0");
       AddParameter(m, "p", "s");
     },
     {{tpConPar, "p", "Default value", "Value must be time independent"}}},
    {"parameter default of two numbers", [](TModel& m) { AddParameter(m, "p", "1 2"); },
     {{tpConPar, "p", "Default value", "No formula allowed here"}}},
    {"parameter default empty", [](TModel& m) { AddParameter(m, "p", ""); },
     {{tpConPar, "p", "Default value", "No value entered"}}},
    {"parameter default unknown", [](TModel& m) { AddParameter(m, "p", "q"); },
     {{tpConPar, "p", "Default value", "Unknown name q"}}},
    {"free integer parameter with a fraction",
     [](TModel& m) {
       // OnlyIntegerValues on a free parameter turns the default 2.5 into an error.
       auto* p = AddParameter(m, "p", "2.5", cpFree);
       p->OnlyIntegerValues = true;
     },
     {{tpConPar, "p", "Default value", "Value must be integer"}}},
    // A number that is not finite as a double would run as infinity: formula, value and bound alike.
    {"infinite number in a formula", [](TModel& m) { AddAux(m, "a", "2 * 1e999"); },
     {{tpAuxVar, "a", "2 * 1e999", "Number too large: 1e999"}}},
    {"infinite number as a default value", [](TModel& m) { AddParameter(m, "p", "-1E+400"); },
     {{tpConPar, "p", "Default value", "Number too large: 1E+400"}}},
    {"infinite number as a bound",
     [](TModel& m) {
       // 1e309 lies above the largest double (about 1.8e308), so the maximum would read as
       // infinity.
       auto* s = AddState(m, "s", "0", "1");
       s->Maximum = "1e309";
     },
     {{tpStateVar, "s", "Max Domain", "Number too large: 1e309"}}},
    {"large and tiny numbers that are finite", [](TModel& m) { AddAux(m, "a", "1.7e308 + 1e-400 + 99999999999999999999"); },
     {}},
    {"minimum above maximum",
     [](TModel& m) {
       auto* a = AddAux(m, "a", "1");
       a->Minimum = "5";
       a->Maximum = "1";
     },
     {{tpAuxVar, "a", "Min/Max Domain", "Minimum larger than maximum"}}},
    {"a name as minimum is never a bound",
     [](TModel& m) {
       AddParameter(m, "k", "1");
       // A name as a minimum is refused as not numeric. The initial value -1e300 draws no bounds
       // row, so no bounds test against k is made.
       auto* s = AddState(m, "s", "0", "-1e300");
       s->Minimum = "k";
       s->Maximum = "0";
     },
     {{tpStateVar, "s", "Min Domain", "Value must be numeric"}}},
    {"state initial value outside the domain",
     [](TModel& m) {
       // The initial value 7 lies above the maximum 5.
       auto* s = AddState(m, "s", "0", "7");
       s->Maximum = "5";
     },
     {{tpStateVar, "s", "Default initial value", "Value outside bounds"}}},
    {"adjustable parameter: accepted range and default",
     [](TModel& m) {
       // The default 9 lies inside Minimum..Maximum 0..10 yet is reported, so the accepted maximum
       // 8 is what places it outside. The accepted minimum -1 falls below the minimum 0.
       auto* p = AddParameter(m, "p", "9", cpAdjustable);
       p->Minimum = "0";
       p->Maximum = "10";
       p->MinAccepted = "-1";
       p->MaxAccepted = "8";
     },
     {{tpConPar, "p", "Min Accepted", "Accepted minimum outside bounds"},
      {tpConPar, "p", "Default value", "Value outside bounds"}}},
    {"adjustable parameter: accepted minimum above accepted maximum",
     [](TModel& m) {
       auto* p = AddParameter(m, "p", "9", cpAdjustable);
       p->MinAccepted = "3";
       p->MaxAccepted = "2";
     },
     {{tpConPar, "p", "Min/Max Accepted", "Accepted minimum larger than accepted maximum"}}},
    {"fixed constant has no bounds",
     [](TModel& m) {
       // A fixed constant's Maximum is ignored, so the default 9 above 1 gives no row.
       auto* p = AddParameter(m, "p", "9", cpFixed);
       p->Maximum = "1";
     },
     {}},
    {"tabular index variable is a number", [](TModel& m) { AddTabular(m, "t", "3"); },
     {{tpTabular, "t", "Index variable", "Number not allowed here"}}},
    {"delay of zero",
     [](TModel& m) {
       // A delay of zero is refused, and the row shows the delay text "0" in place of a field
       // name.
       auto* s = AddSpecial(m, "d", spDelay);
       s->DependsOn = "time";
       s->Delay = "0";
     },
     {{tpSpecStat, "d", "0", "Delay must be positive"}}},
    {"delay named by a parameter",
     [](TModel& m) {
       // A delay given by a name is not checked for sign, even though k's default is -1.
       AddParameter(m, "k", "-1");
       auto* s = AddSpecial(m, "d", spDelay);
       s->DependsOn = "time";
       s->Delay = "k";
     },
     {}},
    {"hysteresis with negative offset and no depends-on",
     [](TModel& m) {
       // Both problems are reported, the missing depends-on first and then the offset.
       auto* s = AddSpecial(m, "h", spHysteresis);
       s->Offset = "-1";
     },
     {{tpSpecStat, "h", "Depends on", "No value entered"}, {tpSpecStat, "h", "-1", "Offset must be positive"}}},
    {"freeze without condition",
     [](TModel& m) {
       auto* s = AddSpecial(m, "f", spFreeze);
       s->DependsOn = "time";
     },
     {{tpSpecStat, "f", "Condition", "No condition entered"}}},
    {"freeze with an equality condition",
     [](TModel& m) {
       // A bare "=" is not accepted as a freeze condition; only proper comparisons are.
       auto* s = AddSpecial(m, "f", spFreeze);
       s->DependsOn = "time";
       s->Condition = "time = 1";
     },
     {{tpSpecStat, "f", "time = 1", "Only proper comparisons allowed here"}}},
    {"step condition with a step outside the domain",
     [](TModel& m) {
       // The step value 3 exceeds the maximum 2.
       auto* s = AddSpecial(m, "sc", spStepCondition);
       s->InitialValue = "0";
       s->StepValue = "3";
       s->Condition = "time > 1";
       s->Maximum = "2";
     },
     {{tpSpecStat, "sc", "Step value", "Value outside bounds"}}},
    {"auxiliary function: duplicate argument, variable used",
     [](TModel& m) {
       AddAux(m, "a", "1");
       // Argument names clash regardless of case (x and X). An auxiliary variable may not be used
       // inside a function body.
       AddFunction(m, "f", "x, X", "x + a");
     },
     {{tpAuxFunc, "f", "Arguments", "Duplicate argument name X"},
      {tpAuxFunc, "f", "x + a", "Name a cannot be used in an auxiliary function"}}},
    {"auxiliary function: arguments, built-in and other functions", [](TModel& m) {
       // A function body may call another auxiliary function and built-in functions.
       AddFunction(m, "g", "u", "u*2");
       AddFunction(m, "f", "x, y", "g(x) + sin(y)");
     },
     {}},
    {"index definitions",
     [](TModel& m) {
       m.setUsesArrays(true);
       m.ArrayFamilies()->Add("fam", new TFamilyInfo("fam", "3"));
       AddParameter(m, "k", "1");
       auto* a = AddAux(m, "a", "i");
       a->AddIndex("i", "fam");
       a->AddIndex("I", "fam");
       a->AddIndex("j", "nofam");
       a->AddIndex("l", "k");
       a->AddIndex("n", "fam", 5, 1);
     },
     {{tpAuxVar, "a", "Index definition: I", "Duplicate index name"},
      {tpAuxVar, "a", "Index definition: j", "Unknown name nofam"},
      {tpAuxVar, "a", "Index definition: l", "Name k cannot be used as family name"},
      {tpAuxVar, "a", "Index definition: n", "Size of family 'fam' too small for index"}}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ComponentRows, ::testing::ValuesIn(kKindCases));

// The cycle a -> b -> a is reported once, on a, with the path as the field text.
TEST(ModelCheck, CyclesAreReportedOnlyInAnOtherwiseCleanModel) {
  auto model = NewModel();
  AddAux(*model, "a", "b + 1");
  AddAux(*model, "b", "a * 2");
  EXPECT_EQ(CheckRows(*model), Rows({{tpAuxVar, "a", "-> b -> a", "Cyclical dependency of components"}}));

  model = NewModel();
  AddAux(*model, "a", "a + 1");
  EXPECT_EQ(CheckRows(*model), Rows({{tpAuxVar, "a", " ", "Component is self-dependent"}}));

  // Any other error suppresses cycle reporting, so after adding "c" only the unknown-name row
  // remains.
  AddAux(*model, "c", "unknown");
  const Rows rows = CheckRows(*model);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].Message, "Unknown name unknown");
}

TEST(ModelCheck, WithoutSortingTabularsAndSpecialStatesAreRefused) {
  auto model = NewModel();
  AddTabular(*model, "t", "time");
  EXPECT_TRUE(CheckRows(*model).isEmpty());
  // With the default options a time-indexed tabular passes. With SortFormulas off, the check
  // refuses any tabular with one general row.
  EXPECT_EQ(CheckRows(*model, {.SortFormulas = false}), Rows({{tpNone, " ", " ", "Tabulars require sorting"}}));
  auto* s = AddSpecial(*model, "m", spMaximum);
  s->DependsOn = "time";
  // Only the last row is compared, because the tabular row still comes before it.
  EXPECT_EQ(CheckRows(*model, {.SortFormulas = false}).last(),
            (TCheckError{tpNone, " ", " ", "Special states require sorting"}));
}

TEST(ModelCheck, CommentsAreSkipped) {
  auto model = NewModel();
  // Comment entries of these kinds produce no rows.
  model->AddComponent(NewComment(tpAuxVar, "heading"));
  model->AddComponent(NewComment(tpConPar, "heading"));
  model->AddComponent(NewComment(tpSpecStat, "heading"));
  EXPECT_TRUE(CheckRows(*model).isEmpty());
}

TEST(ModelCheck, SignRuleCompatibilityFollowsTheFormulaServiceAndTheLanguageIsRestored) {
  auto model = NewModel();
  // "-time^2" is flagged only while the compatibility check is on.
  AddAux(*model, "a", "-time^2");
  TransformSystem().SetTranslationTable(lngJava);
  TransformSystem().setCheckCompat(false);
  EXPECT_TRUE(CheckRows(*model).isEmpty());
  TransformSystem().setCheckCompat(true);
  const Rows rows = CheckRows(*model);
  // Compatibility is switched off before the asserts, so a failing ASSERT cannot leave it on for
  // later tests.
  TransformSystem().setCheckCompat(false);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].Message, "Compatibility problem: -x^y means -(x^y) now; has been (-x)^y");
  // After the check the formula service is in lngDepend, not the Java set before it.
  EXPECT_EQ(TransformSystem().CurrLang(), lngDepend);
}

TEST(ModelCheck, OutcomeFlags) {
  // A plain TModel is used here, since only the flags matter.
  TModel model;
  model.setChanged(true);
  model.Compat13Checked = false;
  // A failed check clears Changed and CheckOk, keeps ChangedSinceSave, and leaves Compat13Checked
  // false.
  RecordCheckOutcome(model, false);
  EXPECT_TRUE(model.ChangedSinceSave);
  EXPECT_FALSE(model.Changed());
  EXPECT_FALSE(model.CheckOk);
  EXPECT_FALSE(model.Compat13Checked);

  model.ChangedSinceCheck = true;
  // A passing check sets CheckOk and Compat13Checked and clears ChangedSinceCheck.
  RecordCheckOutcome(model, true);
  EXPECT_TRUE(model.CheckOk);
  EXPECT_FALSE(model.ChangedSinceCheck);
  EXPECT_TRUE(model.Compat13Checked);
}

TEST(ModelCheck, ReportsProgressAfterEverySymbol) {
  // Records every percentage and counts event-processing calls, so the test can compare both
  // against the symbol count.
  struct Recorder : TCheckFeedback {
    QList<int> progress;
    int events = 0;
    void SetProgress(int percent) override { progress.append(percent); }
    void ProcessPendingEvents() override { ++events; }
  } recorder;
  auto model = NewModel();
  AddAux(*model, "a", "1");
  // Default options are used, with the recorder as feedback.
  TModelCheck check({}, &recorder);
  check.Run(*model);
  const int symbols = check.SymbolTable()->GlobalSymCount();
  // There is one event per global symbol and one progress value per symbol plus a final one. For
  // example, with S symbols there are S+1 values that never decrease: the S per-symbol values stay
  // below 100, and the last is 100.
  EXPECT_EQ(recorder.events, symbols);
  ASSERT_EQ(recorder.progress.size(), symbols + 1);
  EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
  EXPECT_EQ(recorder.progress.last(), 100);
  EXPECT_LT(recorder.progress[symbols - 1], 100);
}

}  // namespace
