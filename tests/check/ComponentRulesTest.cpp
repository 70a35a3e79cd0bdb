// The validation rules of the component, index-specification and general-data dialogs, and the
// name proposed for a copy.
#include "CheckFixture.h"

#include "check/ComponentRules.h"
#include "formula/Transform.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the ValidateComponent table. The candidate is built against the fixture model, and
// oldIdentity is its name before editing ("" for a new component). Field and mustBeSolved give the
// expected dialog field and flag. The flag picks the closing line of ProblemBoxText.
struct RuleCase {
  const char* title;
  std::function<std::unique_ptr<TModelComponent>(TModel&)> candidate;  // model: holds "Rate", "k", "fam"
  const char* oldIdentity;
  const char* message;  // "" for no problem
  TDialogField field;
  bool mustBeSolved;
};

// Every helper below starts from a default-constructed component of type T that has only its name
// set.
template <class T>
std::unique_ptr<T> Make(const QString& name) {
  auto c = std::make_unique<T>();
  c->Name = name;
  return c;
}

// Sets formula row 1, the row a non-conditional formula list uses in these tests.
std::unique_ptr<TModelComponent> Aux(const QString& name, const QString& formula) {
  auto a = Make<TAuxVariable>(name);
  a->FormulaList.SetFormula(1, formula);
  return a;
}

// Every special state here is named "s" and depends on time, so a case fills only the fields its
// kind checks. fill is called without an emptiness check, so each case passes a lambda, even an
// empty one.
std::unique_ptr<TModelComponent> Special(int kind, std::function<void(TSpecialState&)> fill) {
  auto s = Make<TSpecialState>("s");
  s->SpStKind = kind;
  s->DependsOn = "time";
  fill(*s);
  return s;
}

// Unlike Special, fill is optional here and is skipped when empty.
std::unique_ptr<TModelComponent> Param(int kind, const QString& value, std::function<void(TParameter&)> fill = {}) {
  auto p = Make<TParameter>("p");
  p->ConParKind = kind;
  p->DefaultValue = value;
  if (fill) fill(*p);
  return p;
}

using F = TDialogField;

// Each case expects only the first problem reported. With oldIdentity "Rate", a rename that
// changes only case passes, while renaming onto "k" fails. "Sin" clashes even though the model
// holds no such component.
const RuleCase kRuleCases[] = {
    {"valid auxiliary", [](TModel&) { return Aux("a", "k*2"); }, "", "", F::None, false},
    {"blank name", [](TModel&) { return Aux("", "1"); }, "", "Identity blank", F::Identity, true},
    {"digit first", [](TModel&) { return Aux("1a", "1"); }, "", "Identity contains illegal character", F::Identity, true},
    {"line break", [](TModel&) { return Aux("a\nb", "1"); }, "", "Identity contains illegal character", F::Identity, true},
    {"rename by case only", [](TModel&) { return Aux("rate", "1"); }, "Rate", "", F::None, false},
    {"rename onto another", [](TModel&) { return Aux("k", "1"); }, "Rate", "Identity already exists in model", F::Identity, true},
    {"new component named like a built-in", [](TModel&) { return Aux("Sin", "1"); }, "",
     "Identity already exists in model", F::Identity, true},
    {"unknown family",
     [](TModel&) {
       // Family "fam" exists in the fixture but "other" does not. The problem points at the array
       // button and need not be solved.
       auto a = Aux("a", "1");
       a->AddIndex("i", "fam");
       a->AddIndex("j", "other");
       return a;
     },
     "", "Wrong array family name: other", F::ArrayButton, false},
    {"single formula syntax", [](TModel&) { return Aux("a", "k*"); }, "", "Formula: Incomplete formula", F::Formula, false},
    {"conditional formula row 2",
     [](TModel&) {
       // Row 1 is valid. Row 2 pairs the default condition with "1 2", two operands without an
       // operator, so the message names formula row 2.
       auto a = Make<TAuxVariable>("a");
       a->FormulaList.setConditional(true);
       a->FormulaList.SetCondition(1, "time > 1");
       a->FormulaList.SetFormula(1, "1");
       a->FormulaList.SetCondition(2, "<default>");
       a->FormulaList.SetFormula(2, "1 2");
       return a;
     },
     "", "Formula 2:Missing operator", F::Formula, false},
    {"conditional condition row 1",
     [](TModel&) {
       // A bare "time" is no comparison, so condition row 1 is reported as incomplete.
       auto a = Make<TAuxVariable>("a");
       a->FormulaList.setConditional(true);
       a->FormulaList.SetCondition(1, "time");
       a->FormulaList.SetFormula(1, "1");
       return a;
     },
     "", "Condition 1:Incomplete condition", F::Formula, false},
    {"empty formula is left to the check", [](TModel&) { return Aux("a", ""); }, "", "", F::None, false},
    {"function arguments are local names",
     [](TModel&) {
       // The argument "sin" is a local name inside the body, so "sin * 2" passes despite the
       // built-in of that name.
       auto f = Make<TAuxFunction>("f");
       f->setArguments("sin");
       f->FormulaList.SetFormula(1, "sin * 2");
       return f;
     },
     "", "", F::None, false},
    {"state without initial value",
     [](TModel&) {
       // No InitDefault is set, so the initial value is reported missing even though the formula
       // is valid.
       auto s = Make<TStateVariable>("s");
       s->FormulaList.SetFormula(1, "1");
       return s;
     },
     "", "Default initial value: missing", F::DefaultInitialValue, false},
    {"state initial value outside bounds",
     [](TModel&) {
       // Initial value 5 exceeds maximum 2, and no minimum is set.
       auto s = Make<TStateVariable>("s");
       s->FormulaList.SetFormula(1, "1");
       s->InitDefault = "5";
       s->Maximum = "2";
       return s;
     },
     "", "Inconsistent values: initial value outside bounds", F::DefaultInitialValue, false},
    {"parameter without value", [](TModel&) { return Param(cpFixed, " "); }, "", "(Default) Value: missing", F::Value, false},
    {"free integer parameter", [](TModel&) { return Param(cpFree, "2.5", [](TParameter& p) { p.OnlyIntegerValues = true; }); },
     "", "Default value should be integer", F::Value, false},
    {"conditional value row 1",
     [](TModel&) {
       // A conditional value list with "1 + 1" under the default condition. Value rows take no
       // formula, so row 1 is reported.
       return Param(cpFixed, "1", [](TParameter& p) {
         p.ValuesList = std::make_unique<TModelFormulas>();
         p.ValuesList->setIndexConditional(true);
         p.ValuesList->SetCondition(1, "<default>");
         p.ValuesList->SetFormula(1, "1 + 1");
       });
     },
     "", "Conditional value 1: No formula allowed here", F::ConditionalValue, false},
    {"fixed constant ignores bounds", [](TModel&) { return Param(cpFixed, "9", [](TParameter& p) { p.Maximum = "x"; }); },
     "", "", F::None, false},
    {"domain minimum not a number", [](TModel&) { return Param(cpFree, "1", [](TParameter& p) { p.Minimum = "k"; }); },
     "", "Minimum domain value incorrect", F::Minimum, false},
    {"accepted maximum not a number",
     [](TModel&) { return Param(cpAdjustable, "1", [](TParameter& p) { p.MaxAccepted = "k"; }); }, "",
     "Maximum accepted value incorrect", F::MaxAccepted, false},
    {"minimum above maximum",
     [](TModel&) {
       // Both bounds are numbers, but 3 > 2, so the problem lands on the minimum field.
       return Param(cpFree, "1", [](TParameter& p) {
         p.Minimum = "3";
         p.Maximum = "2";
       });
     },
     "", "Inconsistent values: minimum larger than maximum", F::Minimum, false},
    {"accepted minimum outside",
     [](TModel&) {
       // Accepted minimum -1 lies below the domain minimum 0.
       return Param(cpAdjustable, "1", [](TParameter& p) {
         p.Minimum = "0";
         p.MinAccepted = "-1";
       });
     },
     "", "Inconsistent values: acc.min. outside bounds", F::MinAccepted, false},
    {"accepted minimum above accepted maximum",
     [](TModel&) {
       // No domain bounds are set. Only the accepted pair, 3 above 2, is inconsistent.
       return Param(cpAdjustable, "1", [](TParameter& p) {
         p.MinAccepted = "3";
         p.MaxAccepted = "2";
       });
     },
     "", "Inconsistent values: acc.min. larger than acc.max.", F::MinAccepted, false},
    {"adjustable default outside accepted",
     [](TModel&) { return Param(cpAdjustable, "5", [](TParameter& p) { p.MaxAccepted = "2"; }); }, "",
     "Inconsistent values: default value outside acc. bounds", F::Value, false},
    {"tabular without index variable", [](TModel&) { return Make<TTabular>("t"); }, "", "IndexVar: missing", F::IndexVar, false},
    {"delay missing", [](TModel&) { return Special(spDelay, [](TSpecialState&) {}); }, "", "Delay: missing", F::Delay, false},
    {"hysteresis without initial value", [](TModel&) { return Special(spHysteresis, [](TSpecialState& s) { s.Offset = "1"; }); },
     "", "", F::None, false},
    {"hysteresis without offset", [](TModel&) { return Special(spHysteresis, [](TSpecialState&) {}); }, "", "Offset: missing",
     F::Offset, false},
    {"depends-on a formula", [](TModel&) { return Special(spMaximum, [](TSpecialState& s) { s.DependsOn = "k+1"; }); }, "",
     "Depends on: No formula allowed here", F::DependsOn, false},
    {"freeze with an equality",
     [](TModel&) { return Special(spFreeze, [](TSpecialState& s) { s.Condition = "time = 1"; }); }, "",
     "Condition: Only proper comparisons allowed here", F::Condition, false},
    {"step condition without step",
     [](TModel&) {
       // Initial value and condition are present, so the first missing field is the step value.
       return Special(spStepCondition, [](TSpecialState& s) {
         s.InitialValue = "0";
         s.Condition = "time > 1";
       });
     },
     "", "Step Value: missing", F::StepValue, false},
    {"step value outside bounds",
     [](TModel&) {
       // Step value 4 exceeds maximum 3 while every other field is filled.
       return Special(spStepCondition, [](TSpecialState& s) {
         s.InitialValue = "0";
         s.StepValue = "4";
         s.Condition = "time > 1";
         s.Maximum = "3";
       });
     },
     "", "Inconsistent values: step value outside bounds", F::StepValue, false},
};

class ComponentRule : public ::testing::TestWithParam<RuleCase> {};

// Each case gets a fresh model holding auxiliary "Rate", parameter "k" and array family "fam" of
// size 3, the names the table refers to. The title is streamed on failure to identify the row.
TEST_P(ComponentRule, FirstProblem) {
  auto model = NewModel();
  AddAux(*model, "Rate", "1");
  AddParameter(*model, "k", "1");
  model->setUsesArrays(true);
  model->ArrayFamilies()->Add("fam", new TFamilyInfo("fam", "3"));
  const RuleCase& c = GetParam();
  const auto candidate = c.candidate(*model);
  const TRuleProblem problem = ValidateComponent(*model, *candidate, c.oldIdentity);
  EXPECT_EQ(problem.Message, QString::fromUtf8(c.message)) << c.title;
  EXPECT_EQ(problem.Field, c.field) << c.title;
  EXPECT_EQ(problem.MustBeSolved, c.mustBeSolved) << c.title;
}

INSTANTIATE_TEST_SUITE_P(Dialog, ComponentRule, ::testing::ValuesIn(kRuleCases));

// Condition row 2 holds the incomplete "time >", so the problem carries row 2 and column 0.
// ProblemBoxText appends a question unless MustBeSolved is set.
TEST(ComponentRules, ProblemTextsAndRowOfAGridProblem) {
  auto model = NewModel();
  auto a = Make<TAuxVariable>("a");
  a->FormulaList.setConditional(true);
  a->FormulaList.SetCondition(2, "time >");
  a->FormulaList.SetFormula(2, "1");
  const TRuleProblem problem = ValidateComponent(*model, *a, "");
  EXPECT_EQ(problem.Row, 2);
  EXPECT_EQ(problem.Column, 0);
  EXPECT_EQ(ProblemBoxText(problem), problem.Message + "\nDo you want to correct it?");
  // The second member sets MustBeSolved, which switches the appended line to a demand.
  EXPECT_EQ(ProblemBoxText({"Identity blank", true}), "Identity blank\nCorrect it first");
  EXPECT_EQ(AverageDeprecatedWarning(), "\"Average\" deprecated; see help for alternative");
}

// The compatibility flag lives on the shared transform system. The test switches it back before
// asserting, so a failing expectation cannot leave it on for later tests.
TEST(ComponentRules, FormulaChecksFollowTheSignRuleSetting) {
  auto model = NewModel();
  const auto a = Aux("a", "-time^2");
  EXPECT_TRUE(ValidateComponent(*model, *a, "").IsOk());
  TransformSystem().setCheckCompat(true);
  const TRuleProblem problem = ValidateComponent(*model, *a, "");
  TransformSystem().setCheckCompat(false);
  EXPECT_EQ(problem.Message, "Formula: Compatibility problem: -x^y means -(x^y) now; has been (-x)^y");
}

// The copy name raises the trailing number, keeping its width where it fits, and skips names
// already taken. "rate" gives "rate2", which exists, so "rate3". "z98" gives "z99", which is
// taken, so "z100". A name without digits starts at 2. Twenty nines become 1 followed by twenty
// zeros, beyond the 64-bit range.
TEST(ComponentRules, CopyNameCountsUpTrailingDigits) {
  auto model = NewModel();
  AddAux(*model, "rate2", "1");
  AddAux(*model, "z99", "1");
  const struct {
    const char* name;
    const char* copy;
  } cases[] = {{"rate", "rate3"}, {"x09", "x10"}, {"k007", "k008"}, {"z98", "z100"}, {"y", "y2"},
               {"n99999999999999999999", "n100000000000000000000"}};
  for (const auto& c : cases) EXPECT_EQ(CopyName(*model, c.name), c.copy) << c.name;
}

// A row holds index name, lower bound, family and upper bound relative to the family. A blank row
// is skipped, and Row is 1-based, with 0 for no problem. Names compare case-sensitively: "I" on
// row 2 passes, and the repeat of "i" is caught on row 3.
TEST(ComponentRules, IndexRows) {
  const struct {
    QList<TIndexRow> rows;
    const char* message;
    int row;
  } cases[] = {
      {{{"i", "0", "fam", "0"}}, "", 0},
      {{{"", "", "", ""}, {"i", "1", "fam", "-1"}}, "", 0},
      {{{"", "0", "fam", ""}}, "No index name specified on row 1", 1},
      {{{"i", "0", "fam", ""}}, "No upper bound specified on row 1", 1},
      {{{"i", "0", "fam", "1.5"}}, "Invalid upper bound specified on row 1", 1},
      {{{"i", "x", "fam", "0"}}, "Invalid lower bound specified on row 1", 1},
      {{{"i", "0", "", "0"}}, "No family specified on row 1", 1},
      {{{"i", "0", "2fam", "0"}}, "Invalid family name on row 1", 1},
      {{{"i j", "0", "fam", "0"}}, "Invalid index name on row 1", 1},
      {{{"i", "0", "fam", "0"}, {"I", "0", "fam", "0"}, {"i", "0", "fam", "0"}}, "Duplicate definition of index name i", 3},
  };
  for (const auto& c : cases) {
    const TRuleProblem problem = ValidateIndexRows(c.rows);
    EXPECT_EQ(problem.Message, QString::fromUtf8(c.message));
    EXPECT_EQ(problem.Row, c.row) << c.message;
  }
  // The blank row yields nothing. The returned index variables are newly allocated and owned by
  // the caller, hence qDeleteAll.
  const QList<TIndexVariable*> indices = IndexVariablesOfRows({{"i", "1", "fam", "-2"}, {"", "", "", ""}});
  ASSERT_EQ(indices.size(), 1);
  EXPECT_EQ(indices[0]->DisplayText(), "i : 1 .. fam-2");
  qDeleteAll(indices);
}

// Families are name and size pairs, and the trailing blank pair is ignored. Each case changes one
// field of a valid copy. A name of spaces counts as blank, "2.5" fails as not whole, and "0" fails
// as not positive.
TEST(ComponentRules, GeneralData) {
  const TGeneralData valid{"M", "1.0", "d", "", "", "", {{"fam", "3"}, {"", ""}}};
  EXPECT_TRUE(ValidateGeneralData(valid).IsOk());
  const struct {
    std::function<void(TGeneralData&)> change;
    const char* message;
  } cases[] = {
      {[](TGeneralData& d) { d.Name = "  "; }, "Please enter a name"},
      {[](TGeneralData& d) { d.Version = ""; }, "Please enter a version"},
      {[](TGeneralData& d) { d.TimeUnit = ""; }, "Please enter a time unit"},
      {[](TGeneralData& d) { d.Families = {{"", "3"}}; }, "No family name specified"},
      {[](TGeneralData& d) { d.Families = {{"fam", ""}}; }, "No family size specified"},
      {[](TGeneralData& d) { d.Families = {{"f m", "2"}}; }, "Invalid family name"},
      {[](TGeneralData& d) { d.Families = {{"fam", "2"}, {"fam", "3"}}; }, "Duplicate familyname"},
      {[](TGeneralData& d) { d.Families = {{"fam", "2.5"}}; }, "Family size must be a positive whole number"},
      {[](TGeneralData& d) { d.Families = {{"fam", "0"}}; }, "Family size must be positive"},
  };
  for (const auto& c : cases) {
    TGeneralData data = valid;
    c.change(data);
    EXPECT_EQ(ValidateGeneralData(data).Message, QString::fromUtf8(c.message));
  }

  // The name is trimmed, the time unit joins the unit list, a date is set and the model is marked
  // changed. With one family given, arrays end up enabled, and the size text "3" is kept as
  // TransName.
  TModel model;
  ApplyGeneralData(model, {" M ", "2", "h", "desc", "me", "refs", {{"fam", "3"}, {"", ""}}});
  EXPECT_EQ(model.MName, "M");
  EXPECT_TRUE(model.UnitList.contains("h"));
  EXPECT_FALSE(model.MDate.isEmpty());
  EXPECT_TRUE(model.Changed());
  ASSERT_TRUE(model.UsesArrays());
  ASSERT_EQ(model.ArrayFamilies()->Count(), 1);
  EXPECT_EQ(model.ArrayFamilies()->Object(0)->TransName, "3");
}

}  // namespace
