// The experiment file: the records written, the round trip with stored outputs, laying a file over
// a changed model, and damaged or missing files, which give a message and change nothing.
#include "experiment/Experiment.h"

#include "ExperimentFixture.h"
#include "model/Errors.h"
#include "model/Storage.h"

#include <QBuffer>
#include <QDir>

#include <cmath>
#include <random>

namespace {

// One stored record: group and item numbers from its header, and its raw value bytes.
struct TRecord {
  uint16_t group;
  uint16_t item;
  QByteArray value;
};

// Reads headers until ReadHeader fails, taking each header's length in value bytes, so a whole
// file becomes its list of records.
std::vector<TRecord> Records(const QByteArray& bytes) {
  TStorageReader reader(bytes);
  std::vector<TRecord> records;
  uint16_t group, item;
  uint32_t length;
  while (reader.ReadHeader(group, item, length)) records.push_back({group, item, reader.ReadBytes(length)});
  return records;
}

// A length other than -1 lets the header claim more or fewer bytes than the value supplied, which
// builds damaged files.
QByteArray Record(uint16_t group, uint16_t item, const QByteArray& value, int length = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  TStorageWriter(&buffer).WriteHeader(group, item, uint32_t(length < 0 ? value.size() : length));
  return bytes + value;
}

// A text value is one length byte and then the bytes, so "x2" becomes 02 'x' '2'.
QByteArray Text(const QByteArray& text) { return char(text.size()) + text; }

// A little-endian 32-bit integer: 1 gives 01 00 00 00, and 10 gives 0A 00 00 00.
QByteArray Integer(int32_t value) {
  QByteArray bytes(4, 0);
  for (int i = 0; i < 4; ++i) bytes[i] = char((uint32_t(value) >> (8 * i)) & 0xFF);
  return bytes;
}

// One variable's record group.
QByteArray Group(uint16_t group, const QByteArray& items) {
  // Begin and end records each carry the integer 1, as the writer's own groups do.
  return Record(group, kExpItemBegin, Integer(1)) + items + Record(group, kExpItemEnd, Integer(1));
}

// Writes the whole experiment to memory, so tests compare bytes without files.
QByteArray Saved(const TExperiment& e) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  e.SaveToStream(buffer);
  return bytes;
}

class ExperimentFileTest : public ExperimentFixture {
protected:
  // A fresh experiment with the bytes loaded as a file; message receives the load's message.
  std::unique_ptr<TExperiment> Loaded(const QByteArray& bytes, QString& message) {
    WriteFile(Path("e.exp"), bytes);
    auto e = NewExperiment();
    e->LoadExperiment(Path("e.exp"), message);
    return e;
  }
  std::unique_ptr<TExperiment> Loaded(const QByteArray& bytes) {
    QString message;
    auto e = Loaded(bytes, message);
    EXPECT_EQ(message, "");
    return e;
  }

  // An experiment with every kind of setting changed and 10 stored rows of time and x1.
  std::unique_ptr<TExperiment> Filled() {
    auto e = NewExperiment();
    e->Description = "Two doses";
    e->Goal = "Peak below 3";
    e->Remarks = "Line one\r\nline two";
    Variable(*e);
    e->MIniStepType = 3;
    e->MIniTimeStep = "0.05";
    e->MTimeSetting = 1;
    e->MEndTime = "24";
    e->OutputControlNr = 4;
    e->OutputInterval = "0.5";
    // Index 1 is x2 by position, so the line stays right if a test renames x2 first.
    e->ExpStateVars[1]->Value = "2.5";  // x2, whatever its display name
    e->ExpParameters.Find("k")->Value = "0.7";
    TExpTabular& dose = *e->ExpTabulars.Find("dose");
    dose.Filename = "week 2.csv";
    dose.ColumnNumber = 4;
    dose.Delimiters = "Tab";
    dose.TreatMultipleAsOne = false;
    e->ExpOutput.Find("x6")->ShowSimulation = false;
    e->ExpOutput.Find("half")->ShowGraphOrTable = false;
    e->DefineColumns({"time", "x1"});
    // Ten rows of time i*0.5 and x1 1/(i+1): 0, 1 at i=0 up to 4.5, 0.1 at i=9.
    for (int i = 0; i < 10; ++i) e->ExperimentData->WriteData(RowOf({i * 0.5, 1.0 / (i + 1)}));
    return e;
  }

  // Variable-step settings: type 2 with RKqs and its step bounds.
  static void Variable(TExperiment& e) {
    e.MTypeOfTimeStep = 2;
    e.MMethod = "RKqs";
    e.MMinTimeStep = "0.01";
    e.MMaxTimeStep = "1";
  }
};

// ---- Writing and reading back ----

TEST_F(ExperimentFileTest, ExperimentWithStoredOutputsRoundTripsToIdenticalBytes) {
  auto original = Filled();
  QString message = "stale";
  // Changed is set first, so the later check shows that a successful save clears it.
  original->Changed = true;
  original->SaveExperiment(Path("a.exp"), message);
  EXPECT_EQ(message, "");
  EXPECT_FALSE(original->DataOrDefChanged());

  auto e = NewExperiment();
  // A successful load clears Changed too.
  e->Changed = true;
  e->LoadExperiment(Path("a.exp"), message);
  EXPECT_EQ(message, "");
  EXPECT_FALSE(e->Changed);
  EXPECT_EQ(e->Remarks, "Line one\r\nline two");
  EXPECT_EQ(e->MTypeOfTimeStep, 2);
  EXPECT_EQ(e->MIniStepType, 3);
  EXPECT_EQ(e->MIniTimeStep, "0.05");
  EXPECT_EQ(e->MMethod, "RKqs");
  EXPECT_EQ(e->MTimeSetting, 1);
  EXPECT_EQ(e->MEndTime, "24");
  EXPECT_EQ(e->OutputControlNr, 4);
  EXPECT_EQ(e->OutputInterval, "0.5");
  EXPECT_EQ(e->ExpStateVars.Find("x2")->Value, "2.5");
  // x3 was never edited, so its value comes back empty instead of as the model default.
  EXPECT_TRUE(e->ExpStateVars.Find("x3")->Value.isEmpty());
  EXPECT_EQ(e->ExpParameters.Find("k")->Value, "0.7");
  const TExpTabular& dose = *e->ExpTabulars.Find("dose");
  EXPECT_EQ(dose.Filename, "week 2.csv");
  EXPECT_EQ(dose.ColumnNumber, 4);
  EXPECT_EQ(dose.Delimiters, "Tab");
  EXPECT_FALSE(dose.TreatMultipleAsOne);
  EXPECT_FALSE(e->ExpOutput.Find("x6")->ShowSimulation);
  EXPECT_FALSE(e->ExpOutput.Find("half")->ShowGraphOrTable);
  EXPECT_TRUE(e->ExpOutput.Find("x7")->ShowGraphOrTable);

  const TExperimentData& data = *e->ExperimentData;
  EXPECT_EQ(data.ColNames, QStringList({"time", "x1"}));
  ASSERT_EQ(data.Rows(), 10);
  EXPECT_EQ(data.Data, original->ExperimentData->Data);
  EXPECT_EQ(e->VariableIndexes, original->VariableIndexes);

  e->SaveExperiment(Path("b.exp"), message);
  EXPECT_EQ(message, "");
  // Saving the loaded experiment gives the first file byte for byte.
  EXPECT_EQ(ReadFile(Path("b.exp")), ReadFile(Path("a.exp")));
}

TEST_F(ExperimentFileTest, RecordsAreWrittenInFileOrder) {
  auto e = Filled();
  const std::vector<TRecord> records = Records(Saved(*e));
  std::vector<std::pair<int, int>> keys;
  // Only the general and data records and each group's begin record are kept, so the order check
  // skips the items inside the groups.
  for (const TRecord& r : records)
    if (r.group == kExpGroupGeneral || r.group == kExpGroupData || r.item == kExpItemBegin)
      keys.emplace_back(r.group, r.item);
  // After the general items come one begin record each for the state variable x2, the parameter k
  // and the tabular dose, and then one output group per output.
  std::vector<std::pair<int, int>> expected{{9, 130}, {9, 1}, {9, 2}, {9, 31}, {9, 5}, {9, 104}, {9, 105}, {9, 106},
                                            {9, 39}, {9, 116}, {9, 117}, {9, 107}, {9, 108}, {9, 109}, {9, 110},
                                            {2, 0}, {5, 0}, {6, 0}};
  for (int i = 0; i < e->ExpOutput.Count(); ++i) expected.emplace_back(10, 0);
  for (auto key : std::vector<std::pair<int, int>>{
           {9, 36}, {9, 111}, {9, 115}, {9, 112}, {9, 37}, {9, 38}, {9, 113}, {11, 123}, {11, 123}, {11, 120},
           {11, 120}, {11, 122}})
    expected.push_back(key);
  EXPECT_EQ(keys, expected);

  // The stored outputs: column names, the counts 2 and 10, and 10 rows of two doubles.
  const auto count = [&](int n) { return records[records.size() - 3 + n].value; };
  EXPECT_EQ(records[records.size() - 5].value, Text("time"));
  EXPECT_EQ(count(0), Integer(2));
  EXPECT_EQ(count(1), Integer(10));
  EXPECT_EQ(records.back().value.size(), 160);
  // A state variable group holds its component name and value, framed by items 0 and 65000.
  const auto sv = std::find_if(records.begin(), records.end(), [](const TRecord& r) { return r.group == 2; });
  EXPECT_EQ(sv[1].item, 1);
  EXPECT_EQ(sv[1].value, Text("x2"));
  EXPECT_EQ(sv[2].value, Text("2.5"));
  EXPECT_EQ(sv[3].item, kExpItemEnd);
  EXPECT_EQ(sv[3].value, Integer(1));
}

TEST_F(ExperimentFileTest, UnchangedValuesWriteNoStateOrParameterGroups) {
  auto e = NewExperiment();
  const std::vector<TRecord> records = Records(Saved(*e));
  // With nothing edited, groups 2 and 5 are absent, while the tabular group 6 is still written.
  for (const TRecord& r : records) EXPECT_TRUE(r.group != 2 && r.group != 5) << r.group;
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const TRecord& r) { return r.group == 6; }));
  // Without columns the stored outputs are the two counts and an empty row record.
  EXPECT_EQ(records.back().item, 122);
  EXPECT_TRUE(records.back().value.isEmpty());

  auto back = Loaded(Saved(*e));
  for (int i = 0; i < back->ExpStateVars.Count(); ++i) EXPECT_TRUE(back->ExpStateVars[i]->Value.isEmpty());
  EXPECT_TRUE(back->ExpParameters.Find("k")->Value.isEmpty());
  EXPECT_EQ(Saved(*back), Saved(*e));
}

// ---- Laying a file over a changed model ----

TEST_F(ExperimentFileTest, VariablesAreMatchedByComponentName) {
  // The display name is set before Filled, so the saved file carries component name x2 apart from
  // its display name.
  context->FindComponent("x2")->DisplayName = "Second";
  auto e = Filled();
  e->ExpStateVars.Find("x1")->Value = "11";
  const QByteArray file = Saved(*e);

  // The display name changed, x1 is no longer a state variable and k became Fixed.
  RebuildContext();
  context->FindComponent("x2")->DisplayName = "Zweite";
  // Renaming the first state variable to x3 leaves no state variable x1 for the saved value "11".
  context->StateVar(0)->Name = "x3";  // the context's first state variable now stands for x3
  context->FindParameter("k")->Kind = cpFixed;
  auto loaded = Loaded(file);
  // The value 2.5 reaches x2 by its component name even though its display name is now "Zweite".
  EXPECT_EQ(loaded->ExpStateVars.Find("Zweite")->Value, "2.5");
  EXPECT_TRUE(loaded->ExpStateVars.Find("x3")->Value.isEmpty());
  // Once k is fixed, the experiment has no parameters, so the stored value for k has nowhere to
  // go.
  EXPECT_EQ(loaded->ExpParameters.Count(), 0);
  // The values dropped are named, for whoever uses the file anyway.
  EXPECT_EQ(loaded->Unmatched, (QStringList{"x1", "k"}));
  EXPECT_TRUE(loaded->UnmatchedText().endsWith("none named x1, k (dropped)")) << loaded->UnmatchedText().toStdString();
}

TEST_F(ExperimentFileTest, ReaderTakesKnownItemsAndSkipsTheRest) {
  // The records include known items, an unknown item and group, a value outside any group, a group
  // for a vanished component, a group without a name, and a group with an unknown item among known
  // ones.
  const QByteArray file =
      Record(9, 107, Text("0.5")) + Record(9, 999, Text("future")) + Record(77, 1, Text("future group")) +
      Record(2, 14, Text("9")) +  // a value outside any variable group
      Group(2, Record(2, 1, Text("gone")) + Record(2, 14, Text("5"))) +  // no longer in the model
      Group(2, Record(2, 14, Text("6"))) +  // without a component name
      Group(2, Record(2, 1, Text("x4")) + Record(2, 99, Text("?")) + Record(2, 14, Text("4.5"))) +
      Group(6, Record(6, 1, Text("dose")) + Record(6, 25, Text("old")) + Record(6, 23, Integer(5))) +
      Group(10, Record(10, 1, Text("x7")) + Record(10, 103, Integer(3)) + Record(10, 102, Integer(1))) +
      Group(10, Record(10, 1, Text("x1")) + Record(10, 101, Integer(0)));
  auto e = Loaded(file);
  EXPECT_EQ(e->MMaxTimeStep, "0.5");
  // A file without an initial-step type used the geometric mean of the steps before it.
  EXPECT_EQ(e->MIniStepType, 2);
  EXPECT_EQ(e->MIniTimeStep, context->DefMaxStep());
  EXPECT_EQ(e->ExpStateVars.Find("x4")->Value, "4.5");
  for (const char* name : {"x1", "x2", "x3", "x5"}) EXPECT_TRUE(e->ExpStateVars.Find(name)->Value.isEmpty());
  const TExpTabular& dose = *e->ExpTabulars.Find("dose");
  // Only item 23, the column, lands. Fields the group lacks become empty or false instead of
  // keeping the earlier values.
  EXPECT_EQ(dose.ColumnNumber, 5);
  EXPECT_TRUE(dose.Filename.isEmpty());  // the file's group replaces the tabular's settings
  EXPECT_FALSE(dose.TreatMultipleAsOne);
  // Shown during the run means stored as well; a group without the flags clears them.
  EXPECT_TRUE(e->ExpOutput.Find("x7")->ShowSimulation);
  EXPECT_TRUE(e->ExpOutput.Find("x7")->ShowGraphOrTable);
  EXPECT_FALSE(e->ExpOutput.Find("x1")->ShowGraphOrTable);
  EXPECT_FALSE(e->ExpOutput.Find("x1")->ShowSimulation);
}

// ---- Damaged and missing files ----

TEST_F(ExperimentFileTest, DamagedFilesGiveAMessageAndChangeNothing) {
  const QByteArray valid = Saved(*Filled());
  struct TCase {
    const char* what;
    QByteArray bytes;
    QString message;  // after the file name
  };
  // A header is 8 bytes. In the second case, 8 header bytes and 3 value bytes make an 11-byte file
  // whose value would need 100 bytes from offset 8. In the first, the 3 stray bytes cannot hold a
  // header at offset valid.size().
  const std::vector<TCase> cases{
      {"truncated header", valid + QByteArray("\x09\x00\x05", 3),
       QStringLiteral("Stream read error: a record header at offset %1 goes past the end of the file (%2 bytes)")
           .arg(valid.size())
           .arg(valid.size() + 3)},
      {"length past the end", Record(9, 5, "abc", 100),
       "Stream read error: a value of 100 bytes at offset 8 goes past the end of the file (11 bytes)"},
      {"truncated record", valid.left(45), ""},  // message checked by its start below
  };
  for (const TCase& c : cases) {
    auto e = Filled();
    const QByteArray before = Saved(*e);
    WriteFile(Path("bad.exp"), c.bytes);
    QString message;
    // Changed is set so that a failed load can be seen to leave it set.
    e->Changed = true;
    e->LoadExperiment(Path("bad.exp"), message);
    const QString prefix = "Error loading file\r\n" + Path("bad.exp") + "\r\n";
    if (c.message.isEmpty()) EXPECT_TRUE(message.startsWith(prefix + "Stream read error: ")) << c.what;
    else EXPECT_EQ(message, prefix + c.message) << c.what;
    // The experiment saves to the same bytes and keeps its 10 rows, so a failed load replaces
    // nothing.
    EXPECT_EQ(Saved(*e), before) << c.what;
    EXPECT_EQ(e->ExperimentData->Rows(), 10) << c.what;
    EXPECT_TRUE(e->Changed) << c.what;
  }
}

TEST_F(ExperimentFileTest, StoredRowsOfTheWrongSizeKeepTheWholeRowsRead) {
  const QByteArray columns = Record(11, 123, Text("time")) + Record(11, 123, Text("x1"));
  const QByteArray rows = QByteArray(100, '\x01');
  struct TCase {
    const char* what;
    QByteArray bytes;
    int rows;
  };
  // A row of 2 columns is 16 bytes. From 100 bytes, 6 whole rows come when 160 are claimed, and 1
  // from 20 bytes. No columns means no rows. With 32 bytes, the conflicting counts 9, 99 and 1 are
  // overridden and 2 rows are kept.
  std::vector<TCase> cases{
      {"empty file", QByteArray(), 0},
      {"rows end early", columns + Record(11, 122, rows, 160), 6},
      {"length not a multiple of the row size", columns + Record(11, 122, rows.left(20)) + Record(9, 5, Text("d")), 1},
      {"rows without columns", Record(11, 122, rows) + Record(9, 5, Text("d")), 0},
      {"counts that disagree", columns + Record(11, 120, Integer(9)) + Record(11, 120, Integer(99)) +
                                   Record(11, 121, Integer(1)) + Record(11, 122, rows.left(32)),
       2},
  };
  // More columns than a row holds: a run stopped at its start can leave such a file behind.
  QByteArray manyColumns;
  for (int i = 0; i <= kMaxColumns; ++i) manyColumns += Record(11, 123, Text(i == kMaxColumns ? "last" : "c"));
  // Two rows sized for kMaxColumns+1 columns. The bytes F0 3F end the little-endian double 1.0 in
  // the extra column of the first row.
  QByteArray wideRows((kMaxColumns + 1) * 8 * 2, 0);
  wideRows[kMaxColumns * 8 + 7] = char(0x3f);
  wideRows[kMaxColumns * 8 + 6] = char(0xf0);  // 1.0 in the last column of the first row
  // Rows are cut at kMaxColumns doubles, so these bytes hold 2 whole rows and the extra column is
  // not part of row 0.
  cases.push_back({"more columns than a row holds", manyColumns + Record(11, 122, wideRows), 2});
  for (const TCase& c : cases) {
    QString message;
    auto e = Loaded(c.bytes, message);
    EXPECT_EQ(message, "") << c.what;
    EXPECT_EQ(e->ExperimentData->Rows(), c.rows) << c.what;
    EXPECT_EQ(e->ExperimentData->Data.size(), c.rows * e->ExperimentData->ColSize) << c.what;
  }
  QString message;
  auto wide = Loaded(manyColumns + Record(11, 122, wideRows), message);
  wide->ExperimentData->ReadData(0);
  EXPECT_EQ(wide->ExperimentData->Row[kMaxColumns - 1], 0.0);
  // "last" is the column past kMaxColumns, so it has no stored value and reads as NaN.
  EXPECT_TRUE(std::isnan(wide->ExperimentData->StoredValue("last")));  // beyond the row
  EXPECT_EQ(ReadFile(Path("e.exp")).size(), manyColumns.size() + 8 + wideRows.size());
}

TEST_F(ExperimentFileTest, RandomAndCorruptedBytesNeverCrash) {
  const QByteArray valid = Saved(*Filled());
  // A fixed seed makes each run use the same 300 inputs.
  std::mt19937 random(20240725);
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes;
    // Even rounds load random bytes up to 299 long; odd rounds load the valid file with four bytes
    // overwritten.
    if (round % 2 == 0) {
      bytes.resize(qsizetype(random() % 300));
      for (char& b : bytes) b = char(random());
    } else {
      bytes = valid;
      for (int flips = 0; flips < 4; ++flips) bytes[qsizetype(random() % bytes.size())] = char(random());
    }
    QString message;
    auto e = Loaded(bytes, message);
    if (!message.isEmpty()) {
      EXPECT_TRUE(message.startsWith("Error loading file\r\n")) << message.toStdString();
    }
    // Whatever the bytes, the columns never exceed kMaxColumns and the data holds exactly rows ×
    // ColSize values.
    EXPECT_LE(e->ExperimentData->Cols, kMaxColumns);
    EXPECT_EQ(e->ExperimentData->Data.size(), qsizetype(e->ExperimentData->Rows()) * e->ExperimentData->ColSize);
  }
}

TEST_F(ExperimentFileTest, MissingFileIsReported) {
  auto e = NewExperiment();
  QString message;
  e->LoadExperiment(Path("none.exp"), message);
  // Unlike the context loader, the experiment puts "Error loading file" and the path before "Could
  // not find file".
  EXPECT_EQ(message, "Error loading file\r\n" + Path("none.exp") + "\r\nCould not find file " + Path("none.exp"));
  e->LoadExperiment(dir.path(), message);  // a folder is no file
  EXPECT_TRUE(message.endsWith("Could not find file " + dir.path()));
}

TEST_F(ExperimentFileTest, FailedSaveLeavesThePreviousFileIntact) {
  auto e = Filled();
  QString message;
  e->SaveExperiment(Path("old.exp"), message);
  ASSERT_EQ(message, "");
  const QByteArray before = ReadFile(Path("old.exp"));

  e->Description = "changed";
  e->Changed = true;
  // The parent path is a regular file, so the target cannot be created.
  const QString target = Path("old.exp") + "/new.exp";  // the parent is a regular file
  e->SaveExperiment(target, message);
  EXPECT_TRUE(message.startsWith("Error saving file\r\n" + target + "\r\n")) << message.toStdString();
  EXPECT_GT(message.size(), ("Error saving file\r\n" + target + "\r\n").size());
  // A failed save keeps Changed set and leaves old.exp as it was.
  EXPECT_TRUE(e->Changed);
  EXPECT_EQ(ReadFile(Path("old.exp")), before);

  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  // A stream opened read-only makes SaveToStream throw EZeltoError, not return quietly.
  EXPECT_THROW(e->SaveToStream(readOnly), EZeltoError);
}

}  // namespace
