// Search over a model: which fields match, whole words, the order of hits and what they show.
#include "reporting/ModelSearch.h"

#include "access/ModelRights.h"
#include "access/PasswordScramble.h"
#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"
#include "model/Model.h"
#include "model/ModelComponents.h"
#include "model/ModelIndex.h"

#include "TestHome.h"

#include <gtest/gtest.h>

namespace {

// SearchMatches takes the field text, the search text and the whole-words flag, and answers
// whether the field matches.
TEST(SearchMatches, CasesAndWholeWords) {
  struct Case {
    const char *field, *text;
    bool whole, match;
  };
  // Matching ignores A-Z case. With whole words, a letter or underscore next to the hit makes it
  // part of a word, while '-' and '+' do not. So 'a_rate' fails and 'a-rate+1' matches.
  const Case cases[] = {
      {"rate", "RATE", false, true},
      {"Birthrate", "RATE", false, true},
      {"Birthrate", "RATE", true, false},
      {"rate", " RATE ", true, true},  // the search text is trimmed
      {"Birthrate rate", "rate", true, false},  // only the first occurrence is looked at
      {"a_rate", "rate", true, false},
      {"a-rate+1", "rate", true, true},
      {"x", "", false, false},  // the empty text matches nothing
      {"x", "   ", false, false},
      {"\xc3\x89t\xc3\xa9", "\xc3\xa9t\xc3\xa9", false, false},  // only A-Z fold
  };
  for (const Case& c : cases) {
    // The trace names the field and the text of a failing case.
    SCOPED_TRACE(std::string(c.field) + " / " + c.text);
    EXPECT_EQ(SearchMatches(QString::fromUtf8(c.field), QString::fromUtf8(c.text), c.whole), c.match);
  }
}

// The fixture holds the aux variable rate, with 'rate' in its name, description, unit and
// formulas, and the parameter Birthrate, whose name holds it only inside a word.
class ModelSearchTest : public ::testing::Test {
protected:
  ModelSearchTest() {
    model.MName = "Rates";
    auto rate = std::make_unique<TAuxVariable>();
    rate->Name = "rate";
    // The first 'rate' here is inside Birthrate, so a whole-word search misses this description
    // even though a separate 'rate' follows.
    rate->Description = "Birthrate rate";
    // Found only when the Unit option is set.
    rate->UnitStr = "1/rate";
    rate->FormulaList.setConditional(true);
    rate->FormulaList.SetCondition(1, "t > rate0");
    rate->FormulaList.SetFormula(1, "2*rate0");
    rate->FormulaList.SetCondition(2, "<default>");
    rate->FormulaList.SetFormula(2, "rate0");
    model.AddComponent(std::move(rate));
    auto birth = std::make_unique<TParameter>();
    birth->Name = "Birthrate";
    birth->DefaultValue = "0.1";
    // The distribution is reported under the Other option.
    birth->Distribution = "normal rate";
    model.AddComponent(std::move(birth));
  }
  TModel model;
};

TEST_F(ModelSearchTest, FindsInTheFieldsTheOptionsChooseInModelOrder) {
  // Default options cover the model name, names, descriptions, conditions and formulas, but not
  // Unit or Other, so '1/rate' and 'normal rate' give no hit. Hits come in model order, and within
  // rate as name, description, then condition and formula by pair number.
  const QList<TSearchHit> hits = SearchModel(model, "RATE", TSearchOptions{});
  const QList<TSearchHit> expected = {
      {"G", "", "Model name", "Rates"},
      {"Av", "rate", "Name", "rate"},
      {"Av", "rate", "Description", "Birthrate rate"},
      {"Av", "rate", "Condition 1", "t > rate0"},  // the default condition is never a hit
      {"Av", "rate", "Formula 1", "2*rate0"},
      {"Av", "rate", "Formula 2", "rate0"},
      {"CP", "Birthrate", "Name", "Birthrate"},
  };
  EXPECT_EQ(hits, expected);

  TSearchOptions o;
  // With Name off, the model name 'Rates' is no longer a hit either, so that option governs it
  // too.
  o.Name = o.Description = o.Formulas = false;
  o.Unit = o.Other = true;
  EXPECT_EQ(SearchModel(model, "rate", o), (QList<TSearchHit>{{"Av", "rate", "Unit", "1/rate"},
                                                              {"CP", "Birthrate", "Distribution", "normal rate"}}));
}

TEST_F(ModelSearchTest, WholeWordsFindOnlyTheWord) {
  TSearchOptions o;
  o.WholeWordsOnly = true;
  QStringList names;
  // With whole words, 'Rates' and 'rate0' run on into 's' and '0', and each Birthrate occurrence
  // sits inside a word, which leaves only the name rate.
  for (const TSearchHit& h : SearchModel(model, "rate", o)) names << h.Name + "/" + h.Field;
  EXPECT_EQ(names, (QStringList{"rate/Name"}));
}

}  // namespace

namespace {

class ExperimentSearchTest : public ModelSearchTest {
protected:
  // Adds state variable x, which uses Birthrate. Then it builds the context from the model, makes
  // Birthrate adjustable through the context, and only after that initialises the experiment from
  // the context.
  ExperimentSearchTest() {
    auto x = std::make_unique<TStateVariable>();
    x->Name = "x";
    x->InitDefault = "1";
    x->FormulaList.SetFormula(1, "Birthrate*x");
    model.AddComponent(std::move(x));
    context.Init(model);
    context.FindParameter("Birthrate")->Kind = cpAdjustable;  // experiments may set it
    experiment.Init(context);
    experiment.Goal = "find the rate";
  }
  TExperimentContext context;
  TExperiment experiment;
};

TEST_F(ExperimentSearchTest, InputsAndOutputsGiveTheirOwnFields) {
  TSearchOptions o;
  o.Values = true;
  QStringList inputs;
  // With Values set, the inputs give the model name, the goal text and the name of the adjustable
  // Birthrate. The aux variable rate gives no input hit.
  for (const TSearchHit& h : SearchExperimentInputs(experiment, "rate", o)) inputs << h.Type + "/" + h.Name + "/" + h.Field;
  EXPECT_EQ(inputs, (QStringList{"G//Model name", "G//Goal", "CP/Birthrate/Name"}));

  QStringList outputs;
  TSearchOptions out;
  out.Values = out.Other = true;
  // In the output search for x, the state variable's own name comes first.
  for (const TSearchHit& h : SearchExperimentOutputs(experiment, "x", out)) outputs << h.Type + "/" + h.Field;
  ASSERT_FALSE(outputs.isEmpty());
  EXPECT_EQ(outputs.first(), "St/Name");
  // Every hit for 'yes' must lie in the field Graph&Table or During simulation.
  for (const TSearchHit& h : SearchExperimentOutputs(experiment, "yes", out))
    EXPECT_TRUE(h.Field == "Graph&Table" || h.Field == "During simulation") << h.Field.toStdString();
}

}  // namespace

namespace {

TEST_F(ModelSearchTest, RightsHideComponentsAndTheirDetailsFromTheSearch) {
  model.Password = *PasswordScramble().MakeStoredForm("pw");
  TModelRights rights(model);
  auto symbols = std::make_unique<TSymbolTable>();
  model.FillSymbolTable(*symbols);
  rights.Privileges().Init(std::move(symbols));
  ASSERT_EQ(rights.VerifyPassword(QString()), QString());
  TPrivileges& p = rights.Privileges();
  p.setProtectionMode(1);
  p.PrivAuxVars()->setForAllComponents(true);
  // With visibility only, rate's name and description are still found, but its formulas are not.
  p.PrivAuxVars()->SetComponent("rate", 1u << RightVisible);  // its name, not its formulas
  p.PrivParameters()->setForAllComponents(true);
  p.PrivParameters()->SetComponent("Birthrate", 0);  // hidden

  QStringList found;
  // Birthrate, with no rights, gives no hit. The model name still does, with an empty component
  // name.
  for (const TSearchHit& h : SearchModel(model, "rate", TSearchOptions{}, &rights)) found << h.Name + "/" + h.Field;
  EXPECT_EQ(found, (QStringList{"/Model name", "rate/Name", "rate/Description"}));
}

}  // namespace
