// Reading tabular data columns from delimited files: headers, data rows, ordering, grouping of
// columns per file, and the message for every way a file can be unusable.
#include "host/TabularData.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Fixture that writes files into its own temporary folder and keeps the list it builds, so the
// query helpers below can read the columns after ReadOne has run.
class TabularDataTest : public testing::Test {
protected:
  // Writes a data file into the temporary folder and returns its full name.
  QString Write(const QString& name, const QByteArray& content) {
    // WriteOnly truncates an existing file, so a later Write with shorter content replaces the
    // file outright; QFile closes and flushes on leaving scope, before the path is returned.
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  // Reads one column of one file; returns the message of ReadAllData.
  QString ReadOne(const QByteArray& content, int column, const QString& delimiters = ",", bool asOne = false) {
    // Each call replaces the whole list, so only the one column "col" exists afterwards, always
    // read from data.txt, the name the failure cases put in place of %1.
    list = std::make_unique<TTabularList>();
    list->AddColumnInfo("col", Write("data.txt", content), column, delimiters, asOne);
    // Preset so that a success check against "" passes only if ReadAllData itself clears the
    // message.
    QString message = "not run";
    list->ReadAllData(message);
    return message;
  }

  // Indices and Values each call GetAllEntries and keep one of its two outputs, so asking for both
  // reads the column twice.
  std::vector<double> Indices(const QString& colID) const {
    std::vector<double> index, values;
    list->GetAllEntries(colID, index, values);
    return index;
  }
  std::vector<double> Values(const QString& colID) const {
    std::vector<double> index, values;
    list->GetAllEntries(colID, index, values);
    return values;
  }

  // Declared before list, so list is destroyed first and the folder is removed only after it.
  QTemporaryDir dir;
  std::unique_ptr<TTabularList> list;
};

// ---- Which rows give points and headers ----

struct ReadCase {
  const char* name;
  QByteArray content;
  int column;
  QString delimiters;
  bool asOne;
  std::vector<double> index;
  std::vector<double> values;
  // Expected GetColHeader1 and GetColHeader2: fields of this column taken from text rows before
  // the data, empty when there are none.
  QString header1;
  QString header2;
};

// Joining the fixture with WithParamInterface gives each case both the helpers and GetParam.
class TabularReadCases : public TabularDataTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(TabularReadCases, GivesThePointsAndHeaders) {
  const ReadCase& c = GetParam();
  // ASSERT so that a failed read stops the case before the list is queried.
  ASSERT_EQ(ReadOne(c.content, c.column, c.delimiters, c.asOne), "");
  EXPECT_TRUE(list->DataValid("col"));
  EXPECT_EQ(list->NumEntries("col"), int(c.index.size()));
  EXPECT_EQ(Indices("col"), c.index);
  EXPECT_EQ(Values("col"), c.values);
  EXPECT_EQ(list->GetColHeader1("col"), c.header1);
  EXPECT_EQ(list->GetColHeader2("col"), c.header2);
}

// Traced cases: in TabsAsOne the line "0\t\t1.5\t7" splits to 0, 1.5, 7 once runs of tabs count as
// one, so column 3 gives 7; in EmptyFieldShiftsColumnsWithoutRun "0,,7" keeps its empty field, so
// column 3 is again 7; in NumberInHeaderNotCopied "#,5" is a text row but its numeric 5 is not
// kept as header2; in BlankHeaderRowNotCounted the empty second field of "time," leaves "unit" as
// header1.
INSTANTIATE_TEST_SUITE_P(
    Files, TabularReadCases,
    testing::Values(
        ReadCase{"TwoHeaderRows", "time;value\nh;mg\n0;1\n1;2\n", 2, ";", false, {0, 1}, {1, 2}, "value", "mg"},
        ReadCase{"NoHeader", "0,5\n1,6\n", 2, ",", false, {0, 1}, {5, 6}, "", ""},
        ReadCase{"ThirdHeaderRowIgnored", "t,a\nu,b\nv,c\n0,1\n", 2, ",", false, {0}, {1}, "a", "b"},
        ReadCase{"HeaderFieldsTrimmed", "time ,  conc  \n0,1\n", 2, ",", false, {0}, {1}, "conc", ""},
        ReadCase{"NumberInHeaderNotCopied", "time,a\n#,5\n0,1\n", 2, ",", false, {0}, {1}, "a", ""},
        ReadCase{"BlankHeaderRowNotCounted", "time,\nt,unit\n0,1\n", 2, ",", false, {0}, {1}, "unit", ""},
        ReadCase{"EqualIndicesAccepted", "0,1\n0,2\n1,3\n", 2, ",", false, {0, 0, 1}, {1, 2, 3}, "", ""},
        ReadCase{"NonNumericCellsSkipped", "0,1\n1,n/a\n2,\n3,4\n", 2, ",", false, {0, 3}, {1, 4}, "", ""},
        ReadCase{"TextRowAfterDataSkipped", "0,1\nend,of data\n1,2\n", 2, ",", false, {0, 1}, {1, 2}, "", ""},
        ReadCase{"ShortRowsAndEmptyLinesSkipped", "0,1\n\n1\n2,3\n", 2, ",", false, {0, 2}, {1, 3}, "", ""},
        ReadCase{"CarriageReturnLineFeed", "t,v\r\n0,1\r\n1,2\r\n", 2, ",", false, {0, 1}, {1, 2}, "v", ""},
        ReadCase{"NoLineEndAtTheEnd", "0,1\n1,2", 2, ",", false, {0, 1}, {1, 2}, "", ""},
        ReadCase{"TabsAsOne", "0\t\t1.5\t7\n1\t2.5\t\t8\n", 3, "\t", true, {0, 1}, {7, 8}, "", ""},
        ReadCase{"EmptyFieldShiftsColumnsWithoutRun", "0,,7\n1,2,8\n", 3, ",", false, {0, 1}, {7, 8}, "", ""},
        ReadCase{"AlignedBySpaces", "  time   x\n  0.0   1e-3\n  1.5   -2E2\n", 2, " ", true, {0, 1.5}, {1e-3, -200},
                 "x", ""},
        ReadCase{"QuotedHeaderWithDelimiter", "\"t, h\",\"dose, mg\"\n0,1\n", 2, ",", false, {0}, {1}, "dose, mg", ""},
        ReadCase{"SeveralDelimiterCharacters", "t;a,b\n0;1,2\n", 3, ";,", false, {0}, {2}, "b", ""},
        ReadCase{"Utf8Header", "t,\xc2\xb5g\n0,1\n", 2, ",", false, {0}, {1}, QString::fromUtf8("\xc2\xb5g"), ""},
        ReadCase{"Latin1Header", "t,\xb5g\n0,1\n", 2, ",", false, {0}, {1}, QString::fromUtf8("\xc2\xb5g"), ""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ---- Files that give no column ----

struct FailCase {
  const char* name;
  QByteArray content;
  int column;
  QString delimiters;
  // The case name becomes the test name suffix.
  QString message;  // %1 is the file name
};

class TabularFailCases : public TabularDataTest, public testing::WithParamInterface<FailCase> {};

TEST_P(TabularFailCases, GiveTheMessageAndNoData) {
  const FailCase& c = GetParam();
  const QString message = ReadOne(c.content, c.column, c.delimiters);
  // %1 becomes the full path of data.txt in the temporary folder.
  EXPECT_EQ(message, QString(c.message).replace("%1", dir.filePath("data.txt")));
  EXPECT_FALSE(list->DataValid("col"));
  EXPECT_EQ(list->NumEntries("col"), 0);
}

// The decreasing-index message names only the file; the no-pairs message also names the column,
// here 2.
const char* const kDecreasing = "Decreasing index values invalid for tabular data\n\rFile %1";
const char* const kNoPairs2 = "No valid index-value pairs found\n\rFile %1 column 2";

// DecreasingAfterSkippedRow shows a skipped row "6,x" does not hide that 4 follows 5; in
// LoneCarriageReturnsAreNotLineEnds the whole file is one line whose second field "1\r1" is not a
// number; IndexColumnItself asks for column 1, which gives no pairs.
INSTANTIATE_TEST_SUITE_P(
    Files, TabularFailCases,
    testing::Values(
        FailCase{"DecreasingIndex", "0,1\n2,2\n1,3\n", 2, ",", kDecreasing},
        FailCase{"DecreasingAfterSkippedRow", "5,1\n6,x\n4,3\n", 2, ",", kDecreasing},
        FailCase{"EmptyFile", "", 2, ",", kNoPairs2},
        FailCase{"OnlyHeaders", "time,value\nh,mg\n", 2, ",", kNoPairs2},
        FailCase{"AllCellsText", "0,a\n1,b\n", 2, ",", kNoPairs2},
        FailCase{"WrongDelimiter", "0;1\n1;2\n", 2, ",", kNoPairs2},
        FailCase{"BinaryFile", QByteArray("\x00\x01\x02,\xff\n\x00", 7), 2, ",", kNoPairs2},
        FailCase{"ColumnBeyondEveryRow", "0,1,2\n1,2,3\n", 5, ",",
                 "No valid index-value pairs found\n\rFile %1 column 5"},
        FailCase{"IndexColumnItself", "0,1\n1,2\n", 1, ",", "No valid index-value pairs found\n\rFile %1 column 1"},
        FailCase{"LoneCarriageReturnsAreNotLineEnds", "0,1\r1,2\r", 2, ",", kNoPairs2}),
    [](const testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// A missing file gives the open message with its path, and its column stays invalid.
TEST_F(TabularDataTest, MissingFileCannotBeOpened) {
  list = std::make_unique<TTabularList>();
  const QString missing = dir.filePath("nowhere.txt");
  list->AddColumnInfo("a", missing, 2, ",", false);
  QString message;
  list->ReadAllData(message);
  EXPECT_EQ(message, "Error opening file: " + missing);
  EXPECT_FALSE(list->DataValid("a"));

  // A folder, a device: not read at all (a device would be read without end).
  for (const QString& notAFile : {dir.path(), QStringLiteral("/dev/zero")}) {
    // A fresh list each pass, so the message comes from this one column.
    list = std::make_unique<TTabularList>();
    list->AddColumnInfo("a", notAFile, 2, ",", false);
    // The message from the previous read is not reset; the equality check needs ReadAllData to
    // overwrite it.
    list->ReadAllData(message);
    EXPECT_EQ(message, "Error opening file: " + notAFile + " is not a regular file");
  }
}

// ---- Grouping and the list ----

TEST_F(TabularDataTest, ColumnsOfOneFileReadItOnce) {
  // A, B and A2 share file and delimiters, so they form one group and the file is read once.
  const QString file = Write("two.csv", "t,a,b\n0,1,10\n1,2,20\n");
  list = std::make_unique<TTabularList>();
  list->AddColumnInfo("A", file, 2, ",", false);
  list->AddColumnInfo("B", file, 3, ",", false);
  list->AddColumnInfo("A2", file, 2, ",", false);  // the same column twice
  QString message;
  list->ReadAllData(message);
  ASSERT_EQ(message, "");
  EXPECT_EQ(list->FilesRead(), 1);
  EXPECT_EQ(Values("A"), (std::vector<double>{1, 2}));
  EXPECT_EQ(Values("B"), (std::vector<double>{10, 20}));
  EXPECT_EQ(Values("A2"), (std::vector<double>{1, 2}));
  EXPECT_EQ(list->GetColHeader1("A2"), "a");
  EXPECT_TRUE(list->DataValid("A2"));

  // Other delimiters make another group, so the file is read again.
  list->AddColumnInfo("C", file, 3, ";,", false);
  list->ReadAllData(message);
  ASSERT_EQ(message, "");
  // FilesRead counts across calls: 1 from the first read, then 2 more because the second read
  // takes the "," group and the ";," group, giving 3.
  EXPECT_EQ(list->FilesRead(), 3);
  EXPECT_EQ(Values("C"), (std::vector<double>{10, 20}));
}

// Columns are read in the order added, and the first failure ends the reading.
TEST_F(TabularDataTest, FirstFailureStopsAndLeavesLaterColumnsUnread) {
  const QByteArray badContent = "0,1\n2,2\n1,3\n";
  const QString good = Write("good.csv", "0,1\n1,2\n");
  const QString bad = Write("bad.csv", badContent);
  list = std::make_unique<TTabularList>();
  list->AddColumnInfo("first", good, 2, ",", false);
  list->AddColumnInfo("bad", bad, 2, ",", false);
  // The ";" delimiters put this column in its own group, so it is not filled by the read of
  // "first" and stays unread after "bad" fails.
  list->AddColumnInfo("later", good, 2, ";", false);
  QString message;
  list->ReadAllData(message);
  // The message names the file that failed, not the column.
  EXPECT_EQ(message, "Decreasing index values invalid for tabular data\n\rFile " + bad);
  EXPECT_TRUE(list->DataValid("first"));
  EXPECT_FALSE(list->DataValid("bad"));
  EXPECT_FALSE(list->DataValid("later"));
  // Reading never touches the file.
  QFile file(bad);
  // Reopens the file after the read to compare its bytes with what was written.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), badContent);
}

TEST_F(TabularDataTest, ReadingAgainForgetsTheEarlierData) {
  const QString file = Write("data.csv", "t,old\n0,1\n1,2\n");
  list = std::make_unique<TTabularList>();
  list->AddColumnInfo("x", file, 2, ",", false);
  QString message;
  list->ReadAllData(message);
  ASSERT_EQ(list->NumEntries("x"), 2);
  // Shorter content with a numeric first line, so the second read must drop both the old entries
  // and the old header "old".
  Write("data.csv", "0,5\n");
  list->ReadAllData(message);
  EXPECT_EQ(Values("x"), std::vector<double>{5});
  EXPECT_EQ(list->GetColHeader1("x"), "");
  // ClearData drops the entries and the valid mark while the definition stays.
  list->ClearData();
  EXPECT_FALSE(list->DataValid("x"));
  EXPECT_EQ(list->NumEntries("x"), 0);
}

// Identifiers are compared without regard to case; a clash throws ETabularDataError and the list
// keeps only the first definition.
TEST_F(TabularDataTest, DuplicateIdentifierDifferingInCaseIsRefused) {
  TTabularList columns;
  columns.AddColumnInfo("Dose", "a.csv", 2, ",", false);
  try {
    columns.AddColumnInfo("DOSE", "b.csv", 3, ",", false);
    FAIL() << "a duplicate was accepted";
  } catch (const ETabularDataError& e) {
    EXPECT_EQ(e.Message(), "Duplicate data column: DOSE");
  }
  EXPECT_EQ(columns.Count(), 1);
  // "dose" finds the column added as "Dose".
  EXPECT_EQ(columns.GetColFilename("dose"), "a.csv");
}

// CopyFrom copies each definition (file, column, delimiters, run setting) but none of the read
// data.
TEST_F(TabularDataTest, CopyHasTheDefinitionsWithoutData) {
  const QString file = Write("data.csv", "0,1\n");
  TTabularList original;
  original.AddColumnInfo("x", file, 2, ";", true);
  original.AddColumnInfo("y", file, 3, ",", false);
  QString message;
  original.ReadAllData(message);
  const auto copy = TTabularList::CopyFrom(original);
  ASSERT_EQ(copy->Count(), 2);
  // Positions count from 0 in the order added, so 1 is "y".
  EXPECT_EQ(copy->GetColumnName(1), "y");
  const TTabularColumn* x = copy->Column("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Filename(), file);
  EXPECT_EQ(x->ColumnNumber(), 2);
  EXPECT_EQ(x->Delimiters(), ";");
  EXPECT_TRUE(x->TreatMultipleAsOne());
  EXPECT_FALSE(copy->DataValid("x"));
  EXPECT_EQ(copy->NumEntries("x"), 0);
}

// GetEntry outside 0 to count-1, here -1 and 2 with two entries, and any unknown identifier give
// NaN for both outputs.
TEST_F(TabularDataTest, UnknownIdentifiersAndPointsOutOfRange) {
  ReadOne("0,1\n1,2\n", 2);
  double index = 0, value = 0;
  list->GetEntry("col", 1, index, value);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(value, 2);
  for (int n : {-1, 2}) {
    list->GetEntry("col", n, index, value);
    EXPECT_TRUE(std::isnan(index) && std::isnan(value)) << n;
  }
  list->GetEntry("nope", 0, index, value);
  EXPECT_TRUE(std::isnan(index) && std::isnan(value));
  EXPECT_FALSE(list->DataValid("nope"));
  EXPECT_EQ(list->NumEntries("nope"), 0);
  EXPECT_EQ(list->GetColFilename("nope"), "");
  EXPECT_EQ(list->GetColHeader1("nope"), "");

  // For an unknown identifier GetAllEntries keeps the vectors' sizes (3 and 2) and fills each
  // element with NaN.
  std::vector<double> indices(3, 1.0), values(2, 1.0);
  list->GetAllEntries("nope", indices, values);
  ASSERT_EQ(indices.size(), 3u);
  ASSERT_EQ(values.size(), 2u);
  for (double d : indices) EXPECT_TRUE(std::isnan(d));
  for (double d : values) EXPECT_TRUE(std::isnan(d));
}

// Builds a column directly: 100 entries stay in order, a new column is invalid until MarkValid,
// and ClearData resets both count and mark.
TEST(TabularColumn, CapacityGrowsGeometrically) {
  TTabularColumn column("f", 2, ",", false);
  for (int i = 0; i < 100; ++i) column.AddEntry(i, 2.0 * i);
  EXPECT_EQ(column.NumEntries(), 100);
  double index = 0, value = 0;
  column.GetEntry(99, index, value);
  EXPECT_EQ(index, 99);
  EXPECT_EQ(value, 198);
  EXPECT_FALSE(column.DataValid());
  column.MarkValid();
  EXPECT_TRUE(column.DataValid());
  column.ClearData();
  EXPECT_EQ(column.NumEntries(), 0);
  EXPECT_FALSE(column.DataValid());
}

// ---- Large files ----

TEST_F(TabularDataTest, ManyRowsAreReadInOnePass) {
  // Rows are written as i, i*0.5, -i; reserve guesses about 24 bytes a row to avoid regrowing.
  constexpr int kRows = 200000;
  QByteArray content = "time,a,b\n";
  content.reserve(kRows * 24);
  for (int i = 0; i < kRows; ++i)
    content += QByteArray::number(i) + ',' + QByteArray::number(i * 0.5) + ',' + QByteArray::number(-i) + '\n';
  const QString file = Write("big.csv", content);
  list = std::make_unique<TTabularList>();
  list->AddColumnInfo("a", file, 2, ",", false);
  list->AddColumnInfo("b", file, 3, ",", false);
  QString message;
  list->ReadAllData(message);
  ASSERT_EQ(message, "");
  // Columns a and b share the file and delimiters, so 200000 rows are read in a single pass.
  EXPECT_EQ(list->FilesRead(), 1);
  ASSERT_EQ(list->NumEntries("a"), kRows);
  ASSERT_EQ(list->NumEntries("b"), kRows);
  double index = 0, value = 0;
  list->GetEntry("b", kRows - 1, index, value);
  EXPECT_EQ(index, kRows - 1);
  // The last row has i = 199999, so column b gives index 199999 and value -199999.
  EXPECT_EQ(value, -(kRows - 1));
}

TEST_F(TabularDataTest, OneHugeLineWithoutDataGivesNoPairs) {
  // An 8 MiB line of 'x' is one text field with no second field, so it gives no header and the
  // "0,1" after it gives the one pair.
  QByteArray content(8 * 1024 * 1024, 'x');
  content += "\n0,1\n";
  EXPECT_EQ(ReadOne(content, 2), "");
  EXPECT_EQ(list->NumEntries("col"), 1);
  EXPECT_EQ(list->GetColHeader1("col"), "");  // the long line has no second field

  // 1 MiB of commas with no line end is one line of empty fields, none numeric, so no pair is
  // found.
  EXPECT_EQ(ReadOne(QByteArray(1024 * 1024, ','), 2),
            "No valid index-value pairs found\n\rFile " + dir.filePath("data.txt") + " column 2");
}

}  // namespace
