// Output selections: axis ranges, columns with comparisons and measured data, the merged data
// table, and the number format texts of tables and tick labels.
#include "host/GraphTableData.h"

#include "experiment/Experiment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An experiment (without a model context) storing time, A, B and X at the given times.
std::unique_ptr<TExperiment> StoredExperiment(std::initializer_list<double> times, double scale = 1) {
  // Column values are A = 10·t·scale, B = −t·scale and X = t². At t = 2 with scale 1 that gives A
  // = 20, B = −2 and X = 4. The time unit d is reported as the time column's unit.
  auto e = std::make_unique<TExperiment>();
  e->ModelTimeUnit = QStringLiteral("d");
  e->ModelName = QStringLiteral("M");
  e->DefineColumns({QStringLiteral("time"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X")});
  for (double t : times) {
    // Each row is an array of kMaxColumns, and columns past X stay 0.
    std::array<double, kMaxColumns> row{};
    row[0] = t;
    row[1] = 10 * t * scale;
    row[2] = -t * scale;
    row[3] = t * t;
    e->ExperimentData->WriteData(row);
  }
  return e;
}

std::vector<QString> ColumnNames(const TSelectedVars& s) {
  std::vector<QString> names;
  for (int c = 0; c < s.NumColumns(); ++c) names.push_back(s.GetColumnName(c));
  return names;
}

// Messages collects every text passed to the three feedback callbacks. The third callback asks a
// question and returns answer, which a test sets to false to refuse.
struct Messages {
  QStringList texts;
  bool answer = true;
  TSelectionFeedback Feedback() {
    return {[this](const QString& t) { texts << t; }, [this](const QString& t) { texts << t; },
            [this](const QString& t) {
              texts << t;
              return answer;
            }};
  }
};

// Worked automatic ranges: no values give -3 to 103, a single 5 gives -0.3 to 10.3, and 0 gives
// ±1.06. Values 2 to 12 give 1.7 to 12.3, a margin of 0.3 on a span of 10, and −4 gives −8.24 to
// 0.24.
TEST(Axis, AutomaticRangeFromTheValuesTaken) {
  struct Case {
    std::vector<double> values;
    double min, max;
  } cases[] = {{{}, -3, 103}, {{5}, -0.3, 10.3}, {{0}, -1.06, 1.06}, {{2, 12, 7}, 1.7, 12.3}, {{-4}, -8.24, 0.24}};
  for (const Case& c : cases) {
    TAxis axis;
    for (double v : c.values) axis.ProcessData(v);
    EXPECT_NEAR(axis.ScaleMinimum(), c.min, 1e-12);
    EXPECT_NEAR(axis.ScaleMaximum(), c.max, 1e-12);
  }
}

TEST(Axis, SetRangeIsKeptByFixedAxesAndRecomputedByAutomaticOnes) {
  TAxis fixed;
  fixed.setTypeOfScale(TAxis::kFixed);
  // Given 10 and 0, the fixed axis ends up at 0 to 10 and ignores later data such as 50.
  fixed.SetScaleMinMax(10, 0);
  fixed.ProcessData(50);
  EXPECT_EQ(fixed.ScaleMinimum(), 0);
  EXPECT_EQ(fixed.ScaleMaximum(), 10);

  TAxis automatic;
  automatic.ProcessData(2);
  automatic.ProcessData(12);
  // An automatic axis keeps the range computed from the data it has seen.
  automatic.SetScaleMinMax(10, 0);
  EXPECT_NEAR(automatic.ScaleMinimum(), 1.7, 1e-12);  // never narrows: the extremes stay
}

// TDataTableImpl(3) has columns 0 to 2, and column 0 returns the row's time. A point at an
// existing time and column replaces the value. GetData takes a time value, not a row number, and
// returns NaN for a cell never set, an unknown time or a column outside the table.
TEST(DataTable, RowsAreTheUnionOfTimesInAscendingOrder) {
  TDataTableImpl table(3);
  table.AddDataPoint(2, 1, 20);
  table.AddDataPoint(0.5, 2, 5);
  table.AddDataPoint(2, 1, 21);  // replaces
  ASSERT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(table.GetTime(0), 0.5);
  EXPECT_EQ(table.GetTime(1), 2);
  EXPECT_EQ(table.GetData(2, 1), 21);
  EXPECT_EQ(table.GetData(2, 0), 2);
  EXPECT_TRUE(std::isnan(table.GetData(2, 2)));
  EXPECT_TRUE(std::isnan(table.GetData(3, 1)));
  EXPECT_TRUE(std::isnan(table.GetData(2, 7)));
}

// Column 0 is always time, and the second constructor argument of TDependentVar puts B on the
// second y axis. The time column's source is "...", while the others show the experiment file's
// base name.
TEST(SelectedVars, ColumnsFollowTheIndependentVariable) {
  auto e = StoredExperiment({0, 1, 2});
  TSelectedVars s(*e, QStringLiteral("/x/shown.exp"));
  s.SetDepVars({TDependentVar(QStringLiteral("A")), TDependentVar(QStringLiteral("B"), true)});
  EXPECT_EQ(ColumnNames(s), (std::vector<QString>{"time", "A", "B"}));
  EXPECT_EQ(s.FirstDependentColumn(), 1);
  EXPECT_EQ(s.GetColumnUnit(0), QStringLiteral("d"));
  EXPECT_EQ(s.GetColumnSource(0), QStringLiteral("..."));
  EXPECT_EQ(s.GetColumnSource(1), QStringLiteral("shown.exp"));
  EXPECT_FALSE(s.GetColumnY2(1));
  EXPECT_TRUE(s.GetColumnY2(2));

  s.setIndepVar(QStringLiteral("X"));
  // The columns are rebuilt only when SetDepVars is called again, here with the same list. X then
  // takes column 1, and dependents read their x values from it. GetDataValue takes a time, so at t
  // = 2 X is 4 and A is 20.
  s.SetDepVars(s.DepVars());
  EXPECT_EQ(ColumnNames(s), (std::vector<QString>{"time", "X", "A", "B"}));
  EXPECT_EQ(s.FirstDependentColumn(), 2);
  EXPECT_EQ(s.GetColumnXIndex(2), 1);
  ASSERT_EQ(s.GetDataRowCount(), 3);
  EXPECT_EQ(s.GetDataValue(2, 1), 4);
  EXPECT_EQ(s.GetDataValue(2, 2), 20);
}

// The compared experiment is saved with scale 2 at times 0 to 3. Each compared column is named
// with "*" and placed right after its original. Rows follow the shown run's times, so at t = 1 A
// is 10, *A is 20, and *B at t = 2 is −4.
TEST(SelectedVars, ComparedExperimentGivesTwinColumns) {
  QTemporaryDir dir;
  auto compared = StoredExperiment({0, 1, 2, 3}, 2);
  QString error;
  compared->SaveExperiment(dir.filePath("other.exp"), error);
  ASSERT_EQ(error, QString());

  auto e = StoredExperiment({0, 1, 2});
  Messages messages;
  TSelectedVars s(*e, QStringLiteral("/x/shown.exp"), messages.Feedback());
  s.SetDepVars({TDependentVar(QStringLiteral("A")), TDependentVar(QStringLiteral("B"))});
  s.AddExperiment(dir.filePath("other.exp"));
  EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
  EXPECT_EQ(ColumnNames(s), (std::vector<QString>{"time", "A", "*A", "B", "*B"}));
  EXPECT_TRUE(s.Comparing());
  ASSERT_EQ(s.GetDataRowCount(), 3);  // time 3 lies beyond the shown experiment
  EXPECT_EQ(s.GetDataValue(1, 1), 10);
  EXPECT_EQ(s.GetDataValue(1, 2), 20);
  EXPECT_EQ(s.GetDataValue(2, 4), -4);

  s.setIndepVar(QStringLiteral("X"));
  s.SetDepVars(s.DepVars());
  // With X as the independent variable the compared run gets its own *X column. *A, column 4,
  // takes its x values from column 2 rather than 1.
  EXPECT_EQ(ColumnNames(s), (std::vector<QString>{"time", "X", "*X", "A", "*A", "B", "*B"}));
  EXPECT_EQ(s.FirstDependentColumn(), 3);
  EXPECT_EQ(s.GetColumnXIndex(4), 2);

  // A copy shares the definitions but loads the comparison itself.
  auto copy = TSelectedVars::CopyFrom(s);
  // LoadData is called before reading, and *A at t = 1 giving 20 confirms the copy read the
  // compared file.
  copy->LoadData();
  EXPECT_EQ(ColumnNames(*copy), ColumnNames(s));
  EXPECT_EQ(copy->GetDataValue(1, 4), 20);
}

// The file shown and the file compared have the same name, yet the run in memory (scale 1) and the
// saved one (scale 2) stay apart. At t = 2, A is 20 and *A is 40, each bound to its own X column.
// The shown run is labelled "current run" and the file name goes to the comparison.
TEST(SelectedVars, ComparingWithItsOwnFileKeepsTheTwoRunsApart) {
  QTemporaryDir dir;
  auto saved = StoredExperiment({0, 1, 2}, 2);
  QString error;
  saved->SaveExperiment(dir.filePath("same.exp"), error);
  auto e = StoredExperiment({0, 1, 2});  // a later run of the experiment saved in same.exp
  TSelectedVars s(*e, dir.filePath("same.exp"));
  s.SetDepVars({TDependentVar(QStringLiteral("A"))});
  s.AddExperiment(dir.filePath("same.exp"));
  s.setIndepVar(QStringLiteral("X"));
  s.SetDepVars(s.DepVars());
  EXPECT_EQ(ColumnNames(s), (std::vector<QString>{"time", "X", "*X", "A", "*A"}));
  EXPECT_EQ(s.GetDataValue(2, 3), 20);
  EXPECT_EQ(s.GetDataValue(2, 4), 40);
  EXPECT_EQ(s.GetColumnXIndex(3), 1);
  EXPECT_EQ(s.GetColumnXIndex(4), 2);
  EXPECT_EQ(s.GetColumnSource(3), QStringLiteral("current run"));
  EXPECT_EQ(s.GetColumnSource(4), QStringLiteral("same.exp"));

  // Saved under another name, the shown run takes that name.
  s.SetExpFilename(dir.filePath("later.exp"));
  EXPECT_EQ(s.GetColumnSource(3), QStringLiteral("later.exp"));
  EXPECT_EQ(s.GetColumnSource(4), QStringLiteral("same.exp"));
  EXPECT_EQ(s.GetDataValue(2, 3), 20) << "the shown run's values stay";
  EXPECT_EQ(s.GetDataValue(2, 4), 40);
}

TEST(SelectedVars, ComparisonsThatCannotBeMadeAreDropped) {
  QTemporaryDir dir;
  auto other = StoredExperiment({0, 1});
  other->ModelName = QStringLiteral("Other");
  QString error;
  other->SaveExperiment(dir.filePath("other.exp"), error);
  auto empty = StoredExperiment({});
  empty->SaveExperiment(dir.filePath("empty.exp"), error);

  auto e = StoredExperiment({0, 1});
  Messages messages;
  messages.answer = false;
  TSelectedVars s(*e, QStringLiteral("/x/shown.exp"), messages.Feedback());
  s.SetDepVars({TDependentVar(QStringLiteral("A"))});
  // Each refused comparison leaves exactly one message and no column. A different model name asks
  // a question that answer = false refuses, a file with no rows is rejected, and a file that
  // cannot be opened reports the load error.
  s.AddExperiment(dir.filePath("other.exp"));
  s.AddExperiment(dir.filePath("empty.exp"));
  s.AddExperiment(dir.filePath("missing.exp"));
  EXPECT_EQ(ColumnNames(s), (std::vector<QString>{"time", "A"}));
  EXPECT_FALSE(s.Comparing());
  ASSERT_EQ(messages.texts.size(), 3);
  EXPECT_EQ(messages.texts[0], QStringLiteral("Model names are different\r\nCompare this experiment?"));
  EXPECT_EQ(messages.texts[1], QStringLiteral("Compared experiment has no output data"));
  EXPECT_TRUE(messages.texts[2].startsWith(QStringLiteral("Error opening compared experiment: Error loading file")));
}

TEST(SelectedVars, MeasuredDataJoinTheTableWithinTheRunPeriod) {
  QTemporaryDir dir;
  QFile file(dir.filePath("data.csv"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file holds a header of names, then a line of units, then data rows. Argument 2 selects
  // obs, which becomes "~obs" with unit kg.
  file.write("t,obs,level\nd,kg,m\n0.5,7,1\n5,8,2\n");
  file.close();

  auto e = StoredExperiment({0, 1, 2});
  Messages messages;
  TSelectedVars s(*e, QStringLiteral("/x/shown.exp"), messages.Feedback());
  s.SetDepVars({TDependentVar(QStringLiteral("A"))});
  s.AddMeasuredData(dir.filePath("data.csv"), 2, QStringLiteral(","), false);
  EXPECT_EQ(ColumnNames(s), (std::vector<QString>{"time", "A", "~obs"}));
  EXPECT_TRUE(s.GetColumnMeasured(2));
  EXPECT_EQ(s.GetColumnUnit(2), QStringLiteral("kg"));
  // Time 0.5 joins the rows and gives 4 rows in all (0, 0.5, 1, 2). Time 5 lies past the run's end
  // at 2 and is left out. At 0.5, A has no value (NaN) and obs is 7.
  ASSERT_EQ(s.GetDataRowCount(), 4);
  EXPECT_EQ(s.GetDataTime(1), 0.5);
  EXPECT_TRUE(std::isnan(s.GetDataValue(0.5, 1)));
  EXPECT_EQ(s.GetDataValue(0.5, 2), 7);

  s.AddMeasuredData(dir.filePath("data.csv"), 2, QStringLiteral(","), false);
  // Adding the same series a second time is refused with one message.
  EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Duplicate data series ignored")});
  s.setIndepVar(QStringLiteral("X"));
  s.SetDepVars(s.DepVars());
  EXPECT_EQ(s.GetColumnXIndex(3), -1);  // measured data are drawn against time only
}

TEST(NumberFormat, FormatTexts) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {{"0.####E+0", 1500, "1.5E+3"},   {"0.######", 0.5, "0.5"},     {"0.0000", 2, "2.0000"},
               {"0.####E+0", 0.00012, "1.2E-4"}, {"0.####E-00", 1500, "1.5E03"}, {"0.######", -3.25, "-3.25"},
               {"00.#", 3.14159, "03.1"},        {"0.####E+0", 9.99999, "1E+1"},  {"0.######", 1234567, "1234567"}};
  // Worked cases: "0" digits are always written and "#" digits only when non-zero. "E+" writes the
  // exponent with its sign, while "E-00" writes only a minus sign and pads to two digits, giving
  // 1.5E03. 9.99999 with four decimals rounds to 10, which is written 1E+1.
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.text)) << c.format;
  const QString deflt = QStringLiteral("0.######"), sci = QStringLiteral("0.####E+0");
  // NaN is shown as "--" and zero as plain "0". A value of 20000, above the 10000 limit, uses the
  // scientific format, giving "2E+4".
  EXPECT_EQ(FormatCell(std::nan(""), 0.001, 10000, sci, deflt, sci), QStringLiteral("--"));
  EXPECT_EQ(FormatCell(0, 0.001, 10000, sci, deflt, sci), QStringLiteral("0"));
  EXPECT_EQ(FormatCell(20000, 0.001, 10000, sci, deflt, sci), QStringLiteral("2E+4"));
}

}  // namespace
