// The experiment's state: initialising from a context, output columns and stored rows, the
// variables of the live graph, validation, the model identity check and values from a data file.
#include "experiment/Experiment.h"

#include "ExperimentFixture.h"
#include "model/Errors.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using ExperimentTest = ExperimentFixture;

// Collects the names of a named list in index order, so a test can compare the order in which Init
// filled the list.
template <class T>
QStringList Keys(const TNamedList<T>& list) {
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << list.Name(i);
  return names;
}

// ---- Initialising ----

TEST_F(ExperimentTest, InitTakesIdentityRunOptionsAndVariablesFromTheContext) {
  // The rename checks that the experiment's lists are keyed by display name, while TechName keeps
  // the model's name x2.
  context->FindComponent("x2")->DisplayName = "Second, amount";
  auto e = NewExperiment();
  EXPECT_EQ(e->ZeltoExeVersion, "1.3.4");
  EXPECT_EQ(e->ModelName, "Decay");
  EXPECT_EQ(e->MModelName, "Decay");
  EXPECT_EQ(e->ModelVersion, "2.1");
  EXPECT_EQ(e->MModelDate, "2024-05-01 (10:11:12)");
  EXPECT_EQ(e->ModelTimeUnit, "h");
  EXPECT_EQ(e->ModelChecksum, context->ModelChecksum());
  // Init offers five run methods. It starts with Euler and step type 1, which the listing prints
  // as "Fixed".
  EXPECT_EQ(e->RunMethods.size(), 5);
  EXPECT_EQ(e->MMethod, "Euler");
  EXPECT_EQ(e->MTypeOfTimeStep, 1);
  EXPECT_EQ(e->MIniStepType, 1);
  // Both the initial and the maximum step start from the context's default maximum step.
  EXPECT_EQ(e->MIniTimeStep, context->DefMaxStep());
  EXPECT_EQ(e->MMaxTimeStep, context->DefMaxStep());
  EXPECT_EQ(e->MDuration, context->DefDuration());
  EXPECT_EQ(e->OutputControlNr, context->DefOutputControl());
  // Filling a new experiment from the context does not count as an edit.
  EXPECT_FALSE(e->Changed);

  // The state variables keep the context's order under their display names.
  EXPECT_EQ(Keys(e->ExpStateVars), QStringList({"x1", "Second, amount", "x3", "x4", "x5", "x6", "x7"}));
  const TExpStateVar& x2 = *e->ExpStateVars.Find("Second, amount");
  EXPECT_EQ(x2.TechName, "x2");
  EXPECT_EQ(x2.DefaultValue, "2");
  EXPECT_EQ(x2.StVarIndex, 2);
  // An empty Value means no experiment value is set, so the default value applies.
  EXPECT_TRUE(x2.Value.isEmpty());
  // The bound is kept as the model's expression text and is not evaluated.
  EXPECT_EQ(e->ExpStateVars.Find("x1")->MaxValue, "max(1, 2)");
  EXPECT_EQ(e->ExpStateVars.Find("x1")->UnitStr, "mg");

  // Only Adjustable and Free parameters: k, not the Estimated V.
  EXPECT_EQ(Keys(e->ExpParameters), QStringList({"k"}));
  EXPECT_EQ(e->ExpParameters.Find("k")->DefaultValue, "0.5");
  const TExpTabular& dose = *e->ExpTabulars.Find("dose");
  EXPECT_EQ(dose.Filename, "doses, week 1.csv");
  EXPECT_EQ(dose.ColumnNumber, 3);
  EXPECT_EQ(dose.Delimiters, "SemiColon");
  EXPECT_TRUE(dose.TreatMultipleAsOne);
  EXPECT_EQ(dose.IndexVar, "time");

  // The outputs are time first, then the state variables, then the other components in context
  // order.
  EXPECT_EQ(Keys(e->ExpOutput), QStringList({"time", "x1", "Second, amount", "x3", "x4", "x5", "x6", "x7", "conc", "k",
                                              "V", "half", "dose", "peak"}));
  EXPECT_EQ(e->ExpOutput.Find("peak")->VariableType, 7);
  // x6 is still shown during simulation but x7 is not, even though x7 is stored for the graph or
  // table.
  EXPECT_TRUE(e->ExpOutput.Find("x6")->ShowSimulation);
  EXPECT_FALSE(e->ExpOutput.Find("x7")->ShowSimulation);
  EXPECT_TRUE(e->ExpOutput.Find("x7")->ShowGraphOrTable);

  // VariableNames is indexed by value index: slot 0 is time, and each component's name sits at its
  // CompIndex.
  ASSERT_FALSE(e->VariableNames.empty());
  EXPECT_EQ(e->VariableNames[0], "time");
  for (int i = 0; i < context->ComponentCount(); ++i) {
    const TExpCxtComponent& c = *context->Component(i);
    EXPECT_EQ(e->VariableNames[size_t(c.CompIndex)], c.Name);
  }
  // The fixture's one category gives one output category, "All". The lookup ignores case, and an
  // unknown category gives null.
  EXPECT_EQ(e->CategoriesOutput, QStringList({"All"}));
  ASSERT_NE(e->GetCategoryList("all"), nullptr);
  EXPECT_TRUE(e->GetCategoryList("all")->contains("Second, amount"));
  EXPECT_EQ(e->GetCategoryList("none"), nullptr);
}

TEST_F(ExperimentTest, OutputsNoOutputCategoryOffersAreNeitherStoredNorShown) {
  // Removing x1 from the only category stops it being offered, so Init neither stores it nor shows
  // it. Time is removed too but is stored all the same.
  context->CategoryData(0)->Components.removeAll("x1");
  context->CategoryData(0)->Components.removeAll("time");  // time is always offered
  auto e = NewExperiment();
  EXPECT_FALSE(e->ExpOutput.Find("x1")->ShowSimulation);
  EXPECT_FALSE(e->ExpOutput.Find("x1")->ShowGraphOrTable);
  EXPECT_TRUE(e->ExpOutput.Find("time")->ShowGraphOrTable);
  EXPECT_TRUE(e->ExpOutput.Find("x2")->ShowSimulation);

  // Once the category is no longer offered for outputs, no output category is left. The
  // state-variable categories stay, and outputs lose their stored flag.
  context->CategoryData(0)->AvailableForOutputs = false;
  e = NewExperiment();
  EXPECT_TRUE(e->CategoriesOutput.isEmpty());
  EXPECT_EQ(e->CategoriesStateVars, QStringList({"All"}));
  EXPECT_FALSE(e->ExpOutput.Find("x2")->ShowGraphOrTable);
}

// Each damage names something Init cannot find or an index outside the value range. Init must
// throw EZeltoError before it copies anything into the experiment.
TEST_F(ExperimentTest, InitFailsForAContextThatNamesNoComponent) {
  const std::vector<std::function<void(TExperimentContext&)>> damages{
      [](TExperimentContext& c) { c.CategoryData(0)->Components << "nobody"; },
      [](TExperimentContext& c) { c.StateVar(0)->Name = "X1"; },  // names match exactly
      [](TExperimentContext& c) { c.Tabular(0)->Name = "gone"; },
      [](TExperimentContext& c) { c.Component(3)->CompIndex = -1; },
      [](TExperimentContext& c) { c.Component(3)->CompIndex = c.ComponentCount() + 4; },
  };
  for (size_t i = 0; i < damages.size(); ++i) {
    // Each case starts from a fresh context, so only one damage is present at a time.
    RebuildContext();
    damages[i](*context);
    TExperiment e;
    EXPECT_THROW(e.Init(*context), EZeltoError) << "case " << i;
    EXPECT_TRUE(e.ModelName.isEmpty()) << "case " << i;  // nothing taken from the context
    EXPECT_EQ(e.ExpOutput.Count(), 0) << "case " << i;
  }
}

// A context file with a value index no program writes is a damaged file with a message, found
// before anything is allocated for it.
TEST_F(ExperimentTest, HugeValueIndexInAContextFileIsADamagedFile) {
  QString message;
  context->Save(Path("c.meta_exp"), message);
  ASSERT_EQ(message, "");
  QByteArray text = ReadFile(Path("c.meta_exp"));
  // The entry is built from x1's real index, so the replacement hits exactly x1's entry in the
  // saved file.
  const QByteArray entry = "x1=" + QByteArray::number(context->FindComponent("x1")->CompIndex) + ",";
  ASSERT_TRUE(text.contains(entry));
  text.replace(entry, "x1=2000000000,");
  WriteFile(Path("c.meta_exp"), text);
  TExperimentContext loaded;
  // Loading still reports no problem: the index is only checked when Init uses it.
  loaded.Load(Path("c.meta_exp"), message);
  ASSERT_EQ(message, "");
  TExperiment e;
  try {
    e.Init(loaded);
    ADD_FAILURE() << "Init accepted the index";
  } catch (const EZeltoError& error) {
    EXPECT_EQ(error.Message(), "Experiment context: value index 2000000000 of 'x1' is out of range");
  }
}

// ---- The live graph, columns and stored rows ----

TEST_F(ExperimentTest, LiveGraphTakesTheFirstSixPlottableOutputs) {
  // Changing conc's type keeps it out of the live graph even though it is marked to be shown.
  context->FindComponent("conc")->CompType = 6;  // as an auxiliary function
  auto e = NewExperiment();
  // This marks x6 through peak. After conc is dropped, the first six left are x6, x7, k, V, half
  // and dose, so peak is cut off by the limit of six.
  for (int i = 0; i < e->ExpOutput.Count(); ++i) e->ExpOutput[i]->ShowSimulation = i >= 6;  // x6 onwards
  QStringList names{"stale"};
  // The list is replaced, not appended to, so "stale" disappears.
  e->FillSimulationVarNames(names);
  EXPECT_EQ(names, QStringList({"x6", "x7", "k", "V", "half", "dose"}));
}

// A column is made for each output that is stored or shown live. Here time and conc are stored,
// and x1 is still shown by Init's default. That gives three columns of 8-byte values, so ColSize
// is 24.
TEST_F(ExperimentTest, ColumnsAreTheStoredOrShownOutputsWithTheirValueIndexes) {
  auto e = NewExperiment();
  for (int i = 0; i < e->ExpOutput.Count(); ++i) e->ExpOutput[i]->ShowGraphOrTable = false;
  e->ExpOutput.Find("time")->ShowGraphOrTable = true;
  e->ExpOutput.Find("conc")->ShowGraphOrTable = true;
  for (const char* name : {"x2", "x3", "x4", "x5", "x6"}) e->ExpOutput.Find(name)->ShowSimulation = false;
  e->RestartExperimentData();
  EXPECT_EQ(e->ExperimentData->ColNames, QStringList({"time", "x1", "conc"}));
  EXPECT_EQ(e->ExperimentData->ColSize, 24);
  // Time's column takes value index 0, and the other columns take their components' CompIndex.
  EXPECT_EQ(e->VariableIndexes,
            std::vector<int>({0, context->FindComponent("x1")->CompIndex, context->FindComponent("conc")->CompIndex}));

  // The first column always takes value index 0, whatever output it is named after.
  e->DefineColumns({"conc", "x1"});
  // Although conc is named first, its column gets index 0, the slot of time, and x1 keeps its own
  // index.
  EXPECT_EQ(e->VariableIndexes, std::vector<int>({0, context->FindComponent("x1")->CompIndex}));
}

// Each stored row holds Cols doubles. Two rows of two columns take 2 × 2 × 8 = 32 bytes, even
// though WriteData is given a full kMaxColumns row.
TEST_F(ExperimentTest, StoredRowsAreWrittenReadAndLookedUp) {
  TExperimentData data({"time", "x"});
  EXPECT_FALSE(data.DataAvailable());
  data.WriteData(RowOf({0, 1.5}));
  data.WriteData(RowOf({1, -2.25}));
  EXPECT_TRUE(data.Changed);
  EXPECT_EQ(data.Rows(), 2);
  EXPECT_EQ(data.Data.size(), 32);
  data.ReadData(0);
  EXPECT_EQ(data.StoredValue("x"), 1.5);
  data.ReadData(5);  // no such row: Row stays
  EXPECT_EQ(data.StoredValue("X"), 1.5);
  data.ReadData(1);
  EXPECT_EQ(data.StoredValue("TIME"), 1);
  // Column names are looked up ignoring case ("X", "TIME"), and an unknown name gives NaN.
  EXPECT_TRUE(std::isnan(data.StoredValue("y")));

  // More columns than a row holds: kept from a file, but no row can be written.
  QStringList wide;
  // The names run c0 to c(kMaxColumns), one more than a row can hold.
  for (int i = 0; i <= kMaxColumns; ++i) wide << QString("c%1").arg(i);
  TExperimentData tooWide(wide);
  EXPECT_THROW(tooWide.WriteData(RowOf({1})), EZeltoError);
  EXPECT_FALSE(tooWide.DataAvailable());

  // Data with no columns ignores writes: no rows are stored and it is not marked as changed.
  TExperimentData none;
  none.WriteData(RowOf({1, 2}));
  EXPECT_FALSE(none.DataAvailable());
  EXPECT_FALSE(none.Changed);
  EXPECT_EQ(none.Rows(), 0);
}

// The run's path stores the same bytes as WriteData, however much room was reserved beforehand.
TEST_F(ExperimentTest, RowsAppendedByARunReadBackWhateverTheRoomReserved) {
  for (const qint64 reserved : {qint64(0), qint64(3), qint64(100000), qint64(1) << 40}) {
    TExperimentData data({"time", "x", "y"});
    // The reservation adds no rows, whether it is none or 2^40.
    data.ReserveRows(reserved);
    EXPECT_EQ(data.Rows(), 0);
    for (int i = 0; i < 5000; ++i) {
      // Each row has three columns, matching the names, and holds fractions and very large values.
      const double row[3] = {i * 0.5, -1.0 / (i + 1), i * 1e300};
      data.AppendRow(row);
    }
    ASSERT_EQ(data.Rows(), 5000) << reserved;
    // After the appends, the current row is the last one appended, i = 4999, so x is -1/5000.
    EXPECT_EQ(data.StoredValue("x"), -1.0 / 5000);  // the last row is current
    data.ReadData(4321);
    EXPECT_EQ(data.StoredValue("time"), 4321 * 0.5);
    EXPECT_EQ(data.StoredValue("y"), 4321 * 1e300);

    TExperimentData written({"time", "x", "y"});
    for (int i = 0; i < 5000; ++i) written.WriteData(RowOf({i * 0.5, -1.0 / (i + 1), i * 1e300}));
    // Both paths store the same bytes, so each stores only the Cols values of a row.
    EXPECT_EQ(written.Data, data.Data);
  }
}

TEST_F(ExperimentTest, AnEditDiscardsStoredRowsAndTellsTheMainWindow) {
  auto e = NewExperiment();
  QList<int> told;
  e->Notify = [&told](int code) { told << code; };
  // With no rows stored there is nothing to discard, so Notify is not called even though the
  // experiment becomes changed.
  e->RecordChanged();  // nothing stored: nothing to tell
  EXPECT_TRUE(e->Changed);
  EXPECT_TRUE(told.isEmpty());

  e->Changed = false;
  e->RestartExperimentData();
  e->ExperimentData->WriteData(RowOf({0}));
  // Once a row is stored, DataOrDefChanged reports a change even though Changed was reset.
  EXPECT_TRUE(e->DataOrDefChanged());
  e->RecordChanged();
  // With rows stored, the edit discards them, sends kNotifyExperimentDataDiscarded once and clears
  // the columns.
  EXPECT_EQ(told, QList<int>({kNotifyExperimentDataDiscarded}));
  EXPECT_EQ(e->ExperimentData->Cols, 0);
  EXPECT_FALSE(e->ExperimentData->DataAvailable());
  EXPECT_TRUE(e->Changed);
}

// A new run reuses the last run's memory, but never memory a window still reads.
TEST_F(ExperimentTest, ARunAgainStartsEmptyAndLeavesHeldRowsAlone) {
  auto e = NewExperiment();
  e->RestartExperimentData();
  ASSERT_GT(e->ExperimentData->Cols, 0);
  const auto fill = [&e](double value) {
    std::vector<double> row(size_t(e->ExperimentData->Cols), value);
    for (int i = 0; i < 100; ++i) e->ExperimentData->AppendRow(row.data());
  };
  fill(1.0);
  // The copy shares the stored bytes, as QByteArray copies do. Restarting must leave these bytes
  // as they are.
  const QByteArray held = e->ExperimentData->Data;  // as a table window keeps it
  e->RestartExperimentData();
  EXPECT_EQ(e->ExperimentData->Rows(), 0);
  fill(2.0);
  // The held copy still has 100 rows of ColSize bytes each.
  EXPECT_EQ(held.size(), qsizetype(100) * e->ExperimentData->ColSize);
  double first = 0;
  // The first 8 bytes are the first value of the first row, written by fill(1.0).
  std::memcpy(&first, held.constData(), 8);
  EXPECT_EQ(first, 1.0);

  e->RestartExperimentData();  // nothing holds the rows now: their memory is taken again
  EXPECT_EQ(e->ExperimentData->Rows(), 0);
  EXPECT_FALSE(e->ExperimentData->Changed);
  fill(3.0);
  e->ExperimentData->ReadData(99);
  // The last row read back carries the third fill's value, so the reused memory holds the new
  // run's rows.
  EXPECT_EQ(e->ExperimentData->Row[0], 3.0);
}

// Outputs are looked up by display name ignoring case. An unknown name gives false or an empty
// text.
TEST_F(ExperimentTest, OutputLookUpsByDisplayName) {
  auto e = NewExperiment();
  EXPECT_EQ(e->SimUnit("X1"), "mg");
  EXPECT_EQ(e->SimMinValue("x1"), "0");
  EXPECT_EQ(e->SimMaxValue("x1"), "max(1, 2)");
  // The description keeps the model's CRLF line break.
  EXPECT_EQ(e->SimDescription("x1"), "Amount in the gut\r\nbefore absorption");
  EXPECT_TRUE(e->SimShowGraphTable("x1"));
  EXPECT_FALSE(e->SimShowGraphTable("nobody"));
  EXPECT_TRUE(e->SimUnit("nobody").isEmpty());
}

// ---- Validation ----

struct TCheckCase {
  // Names the case in the failure message. change is applied to a fresh experiment, domainCheck is
  // passed to CheckExperimentValues, and expected is the first message, or empty when nothing is
  // wrong.
  const char* what;
  std::function<void(TExperiment&)> change;
  bool domainCheck;
  QString expected;
};

// Sets a valid variable step: a positive minimum of 0.01 below a maximum of 1, and positive
// errors. Each variable-step case then changes one field from this passing baseline.
void Variable(TExperiment& e) {
  e.MTypeOfTimeStep = 2;
  e.MMinTimeStep = "0.01";
  e.MMaxTimeStep = "1";
  e.MMaxErrRel = "1e-3";
  e.MMaxErrAbs = "1e-6";
}

// CheckExperimentValues returns only the first problem it finds. In the "variable abs wrong before
// min negative" case, the unreadable abs error is reported even though the minimum step is also
// negative.
TEST_F(ExperimentTest, ValidationReportsTheFirstProblem) {
  const std::vector<TCheckCase> cases{
      {"defaults", [](TExperiment&) {}, true, ""},
      {"fixed step missing", [](TExperiment& e) { e.MMaxTimeStep = ""; }, false, "Missing value for Integration step"},
      {"fixed step wrong", [](TExperiment& e) { e.MMaxTimeStep = "1,5"; }, false,
       "Wrong value for Integration step: 1,5"},
      {"fixed step zero", [](TExperiment& e) { e.MMaxTimeStep = "0"; }, false,
       "Value for Integration step must be strictly positive"},
      {"fixed step ignores the variable-step fields",
       [](TExperiment& e) {
         // These fields are invalid for a variable step but are not checked with the default fixed
         // step.
         e.MMinTimeStep = "x";
         e.MMaxErrRel = "";
         e.MMaxErrAbs = "-1";
       },
       false, ""},
      {"variable step", Variable, false, ""},
      {"variable min missing", [](TExperiment& e) { Variable(e); e.MMinTimeStep = ""; }, false,
       "Missing value for Min. integration step"},
      {"variable abs wrong before min negative",
       [](TExperiment& e) { Variable(e); e.MMinTimeStep = "-1"; e.MMaxErrAbs = "a"; }, false,
       "Wrong value for Max. Error (abs.): a"},
      {"manual initial step missing", [](TExperiment& e) { Variable(e); e.MIniStepType = 3; e.MIniTimeStep = ""; },
       false, "Missing value for Manual initial time step"},
      {"initial step ignored unless manual", [](TExperiment& e) { Variable(e); e.MIniTimeStep = ""; }, false, ""},
      {"variable min zero", [](TExperiment& e) { Variable(e); e.MMinTimeStep = "0"; }, false,
       "Value for Min. integration step must be strictly positive"},
      {"variable rel zero", [](TExperiment& e) { Variable(e); e.MMaxErrRel = "0"; }, false,
       "Value for Max. Error (rel,) must be strictly positive"},
      {"variable abs negative", [](TExperiment& e) { Variable(e); e.MMaxErrAbs = "-1e-6"; }, false,
       "Value for Max. Error (abs,) must be strictly positive"},
      {"min equals max", [](TExperiment& e) { Variable(e); e.MMinTimeStep = "0.1"; e.MMaxTimeStep = "0.1"; }, false,
       "Maximum step should be larger than minimum step"},
      {"manual step at the bounds", [](TExperiment& e) { Variable(e); e.MIniStepType = 3; e.MIniTimeStep = "1"; },
       false, ""},
      {"manual step outside", [](TExperiment& e) { Variable(e); e.MIniStepType = 3; e.MIniTimeStep = "0.001"; },
       false, "Manual initial time step must be in range min to max time step"},
      {"start missing", [](TExperiment& e) { e.MStartTime = ""; }, false, "Missing value for Start time"},
      {"duration zero", [](TExperiment& e) { e.MTimeSetting = 0; e.MDuration = "0"; }, false,
       "Value for Duration must be strictly positive"},
      {"end time ignored for a duration", [](TExperiment& e) { e.MTimeSetting = 0; e.MEndTime = "x"; }, false, ""},
      {"end time wrong", [](TExperiment& e) { e.MTimeSetting = 1; e.MEndTime = "1e999"; }, false,
       "Wrong value for End time: 1e999"},
      {"end before start", [](TExperiment& e) { e.MTimeSetting = 1; e.MStartTime = "5"; e.MEndTime = "5"; }, false,
       "End time should be larger than start time"},
      {"steps missing", [](TExperiment& e) { e.OutputControlNr = 4; e.OutputSteps = ""; }, false,
       "Missing value for Output Steps"},
      {"interval zero by time", [](TExperiment& e) { e.OutputControlNr = 2; e.OutputInterval = "0"; }, false,
       "Value for Output Interval must be strictly positive"},
      {"interval ignored by steps", [](TExperiment& e) { e.OutputControlNr = 1; e.OutputInterval = ""; }, false, ""},
      {"state value not a number", [](TExperiment& e) { e.ExpStateVars.Find("x2")->Value = "two"; }, false,
       "Wrong value for x2: two"},
      {"parameter value not a number", [](TExperiment& e) { e.ExpParameters.Find("k")->Value = "1/2"; }, false,
       "Wrong value for k: 1/2"},
      {"out of range without domain check", [](TExperiment& e) { e.ExpStateVars.Find("x1")->Value = "-1"; }, false,
       ""},
      {"below the lower bound", [](TExperiment& e) { e.ExpStateVars.Find("x1")->Value = "-1"; }, true,
       "Value for x1 must be within range [0, max(1, 2)]"},
      {"upper bound not a number", [](TExperiment& e) { e.ExpStateVars.Find("x1")->Value = "1e300"; }, true, ""},
      {"empty lower bound",
       [](TExperiment& e) {
         // k has no lower bound of its own, so the range message shows an empty lower bound.
         TExpParameter& k = *e.ExpParameters.Find("k");
         k.MaxValue = "3";
         k.Value = "5";
       },
       true, "Value for k must be within range [, 3]"},
      // The accepted range of an Adjustable parameter holds with the domain check off too.
      {"above the accepted range",
       [](TExperiment& e) {
         // The parameter is Adjustable, so its accepted range applies even with the domain check
         // off. A value of 9 is outside [0, 5].
         TExpParameter& k = *e.ExpParameters.Find("k");
         k.MinAccepted = "0";
         k.MaxAccepted = "5";
         k.Value = "9";
       },
       false, "Value for k must be within range [0, 5]"},
      {"at the accepted bound",
       [](TExperiment& e) {
         // The accepted bounds are inclusive: 5 passes.
         TExpParameter& k = *e.ExpParameters.Find("k");
         k.MinAccepted = "0";
         k.MaxAccepted = "5";
         k.Value = "5";
       },
       false, ""},
      {"below an accepted lower bound alone",
       [](TExperiment& e) {
         // With only a lower accepted bound, the message shows an empty upper bound.
         TExpParameter& k = *e.ExpParameters.Find("k");
         k.MinAccepted = "0.01";
         k.Value = "0";
       },
       false, "Value for k must be within range [0.01, ]"},
      {"tabular without file", [](TExperiment& e) { e.ExpTabulars.Find("dose")->Filename = "  "; }, false,
       "Tabular dose has no filename"},
      {"tabular column", [](TExperiment& e) { e.ExpTabulars.Find("dose")->ColumnNumber = 1; }, false,
       "Tabular dose refers to invalid column number"},
  };
  for (const TCheckCase& c : cases) {
    auto e = NewExperiment();
    c.change(*e);
    // Each case gets a fresh experiment, so earlier changes do not carry over.
    EXPECT_EQ(e->CheckExperimentValues(c.domainCheck), c.expected) << c.what;
  }
}

TEST_F(ExperimentTest, ModelIdentityCheckNamesTheFirstDifference) {
  struct TCase {
    const char* what;
    std::function<void(TExperiment&)> change;
    QString expected;
  };
  // The check compares name, version and date in that order and reports only the first difference.
  // Blanks around the version are ignored, and the name is compared with case.
  const std::vector<TCase> cases{
      {"same", [](TExperiment&) {}, ""},
      {"version blanks", [](TExperiment& e) { e.ModelVersion = " 2.1 "; }, ""},
      {"name",
       [](TExperiment& e) {
         // The version differs too, but only the name is reported because it is checked first.
         e.ModelName = "decay";
         e.ModelVersion = "9";
       },
       "Model name in experiment [decay] is different from the name of the model [Decay].\r\n"
       "Save the experiment to update it."},
      {"version", [](TExperiment& e) { e.ModelVersion = "2.0"; },
       "Model version in experiment [2.0] is different from version of this model [2.1].\n\r"
       "Save the experiment to update it."},
      {"date", [](TExperiment& e) { e.ModelDate = ""; },
       "Model date in experiment [] is different from the date of this model [2024-05-01 (10:11:12)].\n\r"
       "Save the experiment to update it."},
  };
  for (const TCase& c : cases) {
    auto e = NewExperiment();
    c.change(*e);
    EXPECT_EQ(e->CheckModelInfoValid(), c.expected) << c.what;
  }
  // OtherModelProblem looks only at the model name. CopyModelInfo then takes this model's identity
  // and marks the experiment changed.
  auto e = NewExperiment();
  e->ModelName = "Other";
  EXPECT_EQ(e->OtherModelProblem(), "The experiment is one of the model [Other], not of this model [Decay]");
  e->CopyModelInfo();
  EXPECT_TRUE(e->CheckModelInfoValid().isEmpty());
  EXPECT_TRUE(e->OtherModelProblem().isEmpty());
  EXPECT_TRUE(e->Changed);
  e->ModelVersion = "0.1";  // another version of the same model is no other model
  EXPECT_TRUE(e->OtherModelProblem().isEmpty());
  e->ModelName = "Decay (expanded)";  // nor the plain model an array model was expanded into
  EXPECT_TRUE(e->OtherModelProblem().isEmpty());
}

TEST_F(ExperimentTest, AcceptedRangeComesFromTheModelThroughTheContext) {
  // The accepted range is set on the model parameter, so it must reach the experiment through
  // RebuildContext and the context file.
  TParameter& k = *model->Parameters.Find("k");
  k.ConParKind = cpAdjustable;
  k.MinAccepted = "0";
  k.MaxAccepted = "5";
  RebuildContext();
  EXPECT_EQ(context->FindParameter("k")->MaxAccepted, "5");
  // Through the context file and back, as a bundle without model source reads it.
  QString error;
  context->Save(Path("c.meta_exp"), error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  TExperimentContext read;
  read.Load(Path("c.meta_exp"), error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_TRUE(read.FindParameter("k"));
  EXPECT_EQ(read.FindParameter("k")->MinAccepted, "0");
  EXPECT_EQ(read.FindParameter("k")->MaxAccepted, "5");
  // The experiment gets its range from the context, which was built from the model.
  auto e = NewExperiment();
  EXPECT_EQ(e->ExpParameters.Find("k")->AcceptedRangeProblem("5.5"), "Value for k must be within range [0, 5]");
  EXPECT_TRUE(e->ExpParameters.Find("k")->AcceptedRangeProblem("2").isEmpty());
  EXPECT_TRUE(e->ExpParameters.Find("k")->AcceptedRangeProblem("").isEmpty());  // the default applies
}

// ---- Values from a data file ----

TEST_F(ExperimentTest, ReadCsvCopiesValuesByDisplayNameAndCountsSkippedLines) {
  // Each line of the file is a name, a comma and a value. Names are matched to display names
  // ignoring case. Quotes are removed, a quoted comma stays in the value, and blanks are trimmed.
  // Lines with no match, such as the Estimated V, a header or a line without a comma, are skipped
  // and counted.
  struct TCase {
    QByteArray text;
    QString info;
  };
  const std::vector<TCase> cases{
      {"name,value\nX1, 10\n\"x2\",\"2,5\"\n",
       "Copied initial values of 2 state variables\r\nCleared other initial values and parameter values\r\n"
       "Skipped 1 line (header line?)"},
      {"x1,1\nk,0.25\nV,3\nlonely\n",
       "Copied initial value of 1 state variable\r\nCopied 1 parameter value\r\n"
       "Cleared other initial values and parameter values\r\nSkipped 2 lines"},
      {"", "No data values found; cleared experiment values"},
  };
  for (const TCase& c : cases) {
    auto e = NewExperiment();
    // x7 is not in any of the files, so its clearing shows that every value not read is cleared,
    // even after an empty file.
    e->ExpStateVars.Find("x7")->Value = "70";
    WriteFile(Path("values.csv"), c.text);
    // The preset message checks that ReadCSV empties the error after a successful read.
    QString error = "stale";
    EXPECT_EQ(e->ReadCSV(Path("values.csv"), error), c.info) << c.text.constData();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(e->ExpStateVars.Find("x7")->Value.isEmpty());
    EXPECT_TRUE(e->Changed);
  }
  auto e = NewExperiment();
  WriteFile(Path("v.csv"), "x1, 10\nx2,\"2,5\"\nk , 0.25\n");
  QString error;
  EXPECT_FALSE(e->ReadCSV(Path("v.csv"), error).isEmpty());
  EXPECT_EQ(e->ExpStateVars.Find("x1")->Value, "10");
  EXPECT_EQ(e->ExpStateVars.Find("x2")->Value, "2,5");
  EXPECT_EQ(e->ExpParameters.Find("k")->Value, "0.25");

  // A file that cannot be opened gives the same summary as an empty one, sets an error text and
  // still clears every value, including x1's 10.
  EXPECT_EQ(e->ReadCSV(Path("missing.csv"), error), "No data values found; cleared experiment values");
  EXPECT_TRUE(error.startsWith("Error opening file\r\n" + Path("missing.csv") + "\r\n"));
  EXPECT_TRUE(e->ExpStateVars.Find("x1")->Value.isEmpty());
}

}  // namespace
