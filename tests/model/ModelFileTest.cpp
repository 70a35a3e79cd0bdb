// The model file: exact bytes, round trips, the reading rules and damaged input.
#include "ModelFileTestSupport.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

class ModelFile : public ::testing::Test {
protected:
  // Every file lives in the fixture's temporary folder, so each test starts with an empty folder.
  QString Path(const QString& name) const { return fDir.filePath(name); }

  // Loads bytes through a file into a fresh model; returns the error text.
  QString LoadBytes(TModel& model, const QByteArray& bytes) {
    // Every call writes to the same name, so each call overwrites the previous input. Error texts
    // in the tests therefore quote this path.
    const QString file = Path("input.mdl");
    WriteAll(file, bytes);
    QString error;
    model.LoadModel(file, error);
    return error;
  }

  // A failed save is reported as a non-fatal test failure, and the file read back is whatever is
  // on disk. Tests that need two files at once pass distinct names.
  QByteArray SaveBytes(TModel& model, const QString& name = "out.mdl") {
    QString error;
    model.SaveModel(Path(name), error);
    EXPECT_EQ(error, "");
    return ReadAll(Path(name));
  }

  QTemporaryDir fDir;
};

// A model with every kind and every feature that the file carries.
void FillFullModel(TModel& model) {
  // Each component kind gets a comment component after it. Later checks rely on this order, for
  // example StateVars[1] being a comment.
  model.MName = "Full";
  model.MDate = "2024-01-02";
  model.MTimeUnit = "d";
  model.MDesc = "line one\r\nline two";
  model.MAuthors = "A. Author";
  model.MReferences = "Ref";
  model.Password = "scrambled";
  model.setUsesArrays(true);
  model.ArrayFamilies()->Add("fam", new TFamilyInfo("fam", "3"));
  model.ArrayFamilies()->Add("other", new TFamilyInfo("other", "12"));

  auto state = std::make_unique<TStateVariable>();
  state->Name = "x";
  state->UnitStr = "kg";
  state->Description = "stock";
  state->Minimum = "0";
  state->Maximum = "1e6";
  state->InitDefault = "5";
  state->FormulaList.setConditional(true);
  state->FormulaList.SetCondition(1, "x > 3");
  state->FormulaList.SetFormula(1, "-r*x");
  state->FormulaList.SetCondition(2, "<default>");
  state->FormulaList.SetFormula(2, "r*x");
  // With these offsets the round trip expects the display text "i : 1 .. fam-1" for i and "j : 0
  // .. other+2" for j.
  state->AddIndex("i", "fam", 1, -1);
  state->AddIndex("j", "other", 0, 2);
  model.AddComponent(std::move(state));
  model.AddComponent(NewComment(tpStateVar, "Stocks"));

  auto aux = std::make_unique<TAuxVariable>();
  aux->Name = "a";
  aux->FormulaList.SetFormula(1, "sin(time)");
  model.AddComponent(std::move(aux));
  model.AddComponent(NewComment(tpAuxVar, "Flows"));

  auto pseudo = std::make_unique<TPseudoConstant>();
  pseudo->Name = "ps";
  pseudo->FormulaList.setIndexConditional(true);
  pseudo->FormulaList.SetCondition(1, "i = 1");
  pseudo->FormulaList.SetFormula(1, "2");
  pseudo->FormulaList.SetCondition(2, "<default>");
  pseudo->FormulaList.SetFormula(2, "3");
  pseudo->AddIndex("i", "fam");
  model.AddComponent(std::move(pseudo));

  auto parameter = std::make_unique<TParameter>();
  parameter->Name = "r";
  parameter->ConParKind = cpAdjustable;
  parameter->DefaultValue = "0.1";
  parameter->Minimum = "0";
  parameter->Maximum = "1";
  parameter->MinAccepted = "0.01";
  parameter->MaxAccepted = "0.5";
  parameter->Distribution = "normal";
  parameter->OnlyIntegerValues = true;
  // The values list is optional. It is created here so that its index-conditional pair is written
  // and can be checked after loading.
  parameter->ValuesList = std::make_unique<TModelFormulas>();
  parameter->ValuesList->setIndexConditional(true);
  parameter->ValuesList->SetCondition(1, "i = 2");
  parameter->ValuesList->SetFormula(1, "0.2");
  parameter->AddIndex("i", "fam");
  model.AddComponent(std::move(parameter));
  model.AddComponent(NewComment(tpConPar, "Parameters"));

  auto tabular = std::make_unique<TTabular>();
  tabular->Name = "temp";
  tabular->IndexVar = "time";
  tabular->DefaultFile = "data/temp.csv";
  tabular->ColumnNumber = 3;
  tabular->Delimiters = "SemiColon";
  tabular->TreatMultipleAsOne = true;
  tabular->Interpolation = "Linear";
  tabular->Minimum = "-40";
  model.AddComponent(std::move(tabular));
  model.AddComponent(NewComment(tpTabular, "Inputs"));

  auto function = std::make_unique<TAuxFunction>();
  function->Name = "f";
  function->setArguments("u, v");
  // The argument count is set alongside the argument text. After loading, ArgumentList must hold 2
  // entries.
  function->NrArguments = 2;
  function->FormulaList.SetFormula(1, "u*v + r");
  model.AddComponent(std::move(function));
  model.AddComponent(NewComment(tpAuxFunc, "Functions"));

  auto special = std::make_unique<TSpecialState>();
  special->Name = "lag";
  special->SpStKind = spDelay;
  special->DependsOn = "a";
  special->Delay = "2";
  special->InitialValue = "0";
  special->Minimum = "-1";
  model.AddComponent(std::move(special));
  // A second special state of another kind; after the round trip it is checked as SpecStates[1].
  auto step = std::make_unique<TSpecialState>();
  step->Name = "counter";
  step->SpStKind = spStepCondition;
  step->InitialValue = "0";
  step->StepValue = "1";
  step->Condition = "a > 0.5";
  step->Offset = "0.1";
  model.AddComponent(std::move(step));
  model.AddComponent(NewComment(tpSpecStat, "Specials"));
}

}  // namespace

// Each record is a two-byte group, a two-byte item and a four-byte length, little-endian, followed
// by the value. A string value starts with a one-byte character count, so "x" takes 2 bytes.
TEST_F(ModelFile, StateVariableRecordsMatchTheDocumentedBytes) {
  TModel model;
  auto x = std::make_unique<TStateVariable>();
  x->Name = "x";
  x->UnitStr = "d";
  model.AddComponent(std::move(x));
  const QByteArray bytes = SaveBytes(model);
  const QByteArray expected = QByteArray::fromHex(
      "020000000400000001000000"  // group 2, item 0, length 4, value 1
      "02000100020000000178"      // item 1, "x"
      "02000400020000000164"      // item 4, unit "d"
      "0200E8FD0400000001000000");  // item 65000 closes the component
  EXPECT_TRUE(bytes.endsWith(expected)) << bytes.toHex().toStdString();
  // The bytes before the component must all be group-1 records that end exactly at a record
  // boundary. The loop skips each value by its length and then checks that nothing is left.
  TStorageReader reader(bytes.left(bytes.size() - expected.size()));  // everything before is the header group
  uint16_t group, item;
  uint32_t length;
  while (reader.ReadHeader(group, item, length)) {
    EXPECT_EQ(group, 1);
    reader.Skip(length);
  }
  EXPECT_TRUE(reader.AtEnd());
}

TEST_F(ModelFile, HeaderRecordsFollowTheDocumentedOrderAndForceRules) {
  TModel model;
  model.MName = "M";
  // WithoutSaveDate drops the save-date record, which changes with each save, so the remaining
  // header can be compared byte for byte.
  const QByteArray bytes = WithoutSaveDate(SaveBytes(model));
  const QByteArray expected = QByteArray::fromHex(
      "010001000200000001" "4d"                  // 1 MName
      "0100820006000000053" "12e332e34"          // 130 "1.3.4"
      "010002000400000003" "312e30"              // 2 "1.0"
      "0100300004000000" "01000000");            // 48 Compat13Checked true
  EXPECT_EQ(bytes.toHex(), expected.toHex());
}

TEST_F(ModelFile, FullModelRoundTripsToIdenticalBytes) {
  TModel model;
  FillFullModel(model);
  // The first save also fills the model's unit list, which the loaded model's UnitList must match.
  const QByteArray first = SaveBytes(model, "first.mdl");

  TModel loaded;
  QString error;
  loaded.LoadModel(Path("first.mdl"), error);
  ASSERT_EQ(error, "");
  const QByteArray second = SaveBytes(loaded, "second.mdl");
  // Both saves stamp their own date, so the date is dropped before comparing. Everything else must
  // be identical.
  EXPECT_EQ(WithoutSaveDate(first).toHex(), WithoutSaveDate(second).toHex());

  EXPECT_EQ(loaded.StateVars.Count(), 2);
  EXPECT_EQ(loaded.StateVars[0]->LongName(), "x[i,j]");
  EXPECT_EQ(loaded.StateVars[0]->ArraySpec->Object(0)->DisplayText(), "i : 1 .. fam-1");
  EXPECT_EQ(loaded.StateVars[0]->ArraySpec->Object(1)->DisplayText(), "j : 0 .. other+2");
  EXPECT_EQ(loaded.StateVars[0]->FormulaList.GetFormula(2), "r*x");
  EXPECT_TRUE(loaded.StateVars[1]->IsComment());
  EXPECT_EQ(loaded.Parameters[0]->ValuesList->GetCondition(1), "i = 2");
  EXPECT_EQ(loaded.AuxFuncs[0]->ArgumentList.Count(), 2);
  EXPECT_EQ(loaded.SpecStates[1]->SpStKind, spStepCondition);
  ASSERT_TRUE(loaded.UsesArrays());
  EXPECT_EQ(loaded.ArrayFamilies()->Object(1)->TransName, "12");
  EXPECT_EQ(loaded.MDesc, "line one\r\nline two");
  EXPECT_EQ(loaded.UnitList, (QStringList{"", "d", "kg"}));
  EXPECT_TRUE(loaded.Compat13Checked);
  EXPECT_EQ(loaded.ZeltoVersion, "1.3.4");
  EXPECT_FALSE(loaded.SaveDate.isEmpty());
  EXPECT_EQ(loaded.Checksum(), model.Checksum());
}

// A successful save must clear both change flags, set ChangedSinceCheck, and delete the run-time
// library built from the old model.
TEST_F(ModelFile, SaveClearsChangeFlagsAndRemovesTheStaleLibrary) {
  TModel model;
  model.RunTimeLibraryFile = Path("model.so");
  WriteAll(model.RunTimeLibraryFile, "old library");
  model.setChanged(true);
  model.ChangedSinceSave = true;
  SaveBytes(model);
  EXPECT_FALSE(model.Changed());
  EXPECT_FALSE(model.ChangedSinceSave);
  EXPECT_TRUE(model.ChangedSinceCheck);
  EXPECT_FALSE(QFile::exists(model.RunTimeLibraryFile));
}

TEST_F(ModelFile, FailedSaveReportsTheCauseAndKeepsThePreviousFile) {
  TModel model;
  FillFullModel(model);
  const QByteArray original = SaveBytes(model, "keep.mdl");

  // A save that fails while writing (a special state with a kind no text exists for).
  model.SpecStates[0]->SpStKind = 42;
  QString error;
  model.SaveModel(Path("keep.mdl"), error);
  EXPECT_EQ(error, "Error saving file\r\n" + Path("keep.mdl") + "\r\nUnknown SpKind value: 42");
  EXPECT_EQ(ReadAll(Path("keep.mdl")), original);
  // Only the original file remains: the failed save neither replaced it nor left a partial or
  // temporary file.
  EXPECT_EQ(QDir(fDir.path()).entryList(QDir::Files), (QStringList{"keep.mdl"}));  // no temporary left

  // A save into a folder that cannot exist (its parent is a regular file).
  WriteAll(Path("plain"), "x");
  // The kind is restored so that the only cause of failure is the folder. The model is marked
  // changed so the last check can show the failed save kept the flag.
  model.SpecStates[0]->SpStKind = spDelay;
  model.setChanged(true);
  model.SaveModel(Path("plain/model.mdl"), error);
  EXPECT_TRUE(error.startsWith("Error saving file\r\n" + Path("plain/model.mdl") + "\r\n")) << error.toStdString();
  // The error must name a cause after the fixed prefix, not end at the path.
  EXPECT_GT(error.size(), QString("Error saving file\r\n" + Path("plain/model.mdl") + "\r\n").size());
  EXPECT_TRUE(model.Changed());  // nothing was saved
}

TEST_F(ModelFile, StringEncodingKeepsOneBytePerCharacter) {
  TModel model;
  auto a = std::make_unique<TAuxVariable>();
  a->Name = "a";
  // A 300-character text does not fit in the one-byte character count. Its record length is 301:
  // one count byte plus 300 characters.
  a->Description = QString(300, QLatin1Char('z'));
  // é is a Latin-1 character, so it is stored as one byte without the marker.
  a->UnitStr = QString::fromUtf8("é");
  model.AddComponent(std::move(a));
  const QByteArray bytes = SaveBytes(model);
  const int at = bytes.indexOf(QByteArray::fromHex("030005002d010000"));  // item 5, length 301
  ASSERT_GE(at, 0);
  EXPECT_EQ(quint8(bytes[at + 8]), 44);  // 300 modulo 256
  TModel loaded;
  ASSERT_EQ(LoadBytes(loaded, bytes), "");
  // The count byte holds only 44, yet all 300 characters come back, so the count byte alone cannot
  // give the text length.
  EXPECT_EQ(loaded.AuxVars[0]->Description, QString(300, QLatin1Char('z')));
  EXPECT_EQ(loaded.AuxVars[0]->UnitStr, QString::fromUtf8("é"));
}

// Texts beyond Latin-1 are stored in the marked UTF-8 form and come back unchanged; Latin-1 texts
// keep their one byte per character; a Latin-1 text that begins like the marker is marked too.
TEST_F(ModelFile, EveryTextComesBackUnchanged) {
  struct TCase {
    QString Text;
    QByteArray Stored;
  };
  const QByteArray bom = "\xEF\xBB\xBF";
  const TCase cases[] = {
      {QString::fromUtf8("α = 0.5"), bom + QString::fromUtf8("α = 0.5").toUtf8()},
      {QString::fromUtf8("€"), bom + "\xE2\x82\xAC"},
      {QString::fromUtf8("m⁻²"), bom + QString::fromUtf8("m⁻²").toUtf8()},
      {QString::fromUtf8("µg/m³ ü"), "\xB5g/m\xB3 \xFC"},
      {QString::fromLatin1("\xEF\xBB\xBFx"), bom + QString::fromLatin1("\xEF\xBB\xBFx").toUtf8()},
      {QString::fromLatin1("\xEF\xBB\xBF"), bom + QString::fromLatin1("\xEF\xBB\xBF").toUtf8()},
  };
  // Each text is saved three times, as the header description and as a component's unit and
  // description. All three must read back equal.
  for (const TCase& c : cases) {
    EXPECT_EQ(StoredTextBytes(c.Text), c.Stored) << c.Text.toStdString();
    TModel model;
    model.MDesc = c.Text;
    auto a = std::make_unique<TAuxVariable>();
    a->Name = "a";
    a->UnitStr = c.Text;
    a->Description = c.Text;
    model.AddComponent(std::move(a));
    TModel loaded;
    ASSERT_EQ(LoadBytes(loaded, SaveBytes(model)), "");
    EXPECT_EQ(loaded.MDesc, c.Text);
    EXPECT_EQ(loaded.AuxVars[0]->UnitStr, c.Text);
    EXPECT_EQ(loaded.AuxVars[0]->Description, c.Text);
  }
  // Bytes an older version wrote that merely look like the marker stay Latin-1 when not UTF-8.
  EXPECT_EQ(TextOfStoredBytes("\xEF\xBB\xBF\xFF", 4), QString::fromLatin1("\xEF\xBB\xBF\xFF"));
}

TEST_F(ModelFile, DefaultValuedFieldsFollowTheirWriteRules) {
  TModel model;
  auto p = std::make_unique<TParameter>();
  p->Name = "p";
  model.AddComponent(std::move(p));
  auto t = std::make_unique<TTabular>();
  t->Name = "t";
  model.AddComponent(std::move(t));
  auto s = std::make_unique<TStateVariable>();
  s->Name = "s";
  s->AddIndex("i", "fam");
  s->FormulaList.setConditional(true);
  s->FormulaList.SetFormula(3, "f3");  // pairs 1 and 2 stay empty
  model.AddComponent(std::move(s));
  // Each pattern below is a record header (group, item, length) plus, where given, its four-byte
  // value.
  const QByteArray bytes = SaveBytes(model);
  auto has = [&](const char* hex) { return bytes.contains(QByteArray::fromHex(hex)); };
  EXPECT_TRUE(has("05000d000400000000000000"));  // parameter kind Fixed written as 0
  EXPECT_FALSE(has("050013000400"));             // OnlyIntegerValues false: no item 19
  EXPECT_TRUE(has("060017000400000000000000"));  // tabular column 0
  EXPECT_TRUE(has("060029000400000000000000"));  // TreatMultipleAsOne false, forced
  EXPECT_FALSE(has("020041000400"));             // lower bound 0: no item 65
  EXPECT_FALSE(has("020042000400"));             // offset 0: no item 66

  TModel loaded;
  ASSERT_EQ(LoadBytes(loaded, bytes), "");
  // The written pair keeps no number. The third formula is read back as pair 1, and the file holds
  // no record of the missing pairs.
  const TModelFormulas& formulas = loaded.StateVars[0]->FormulaList;
  EXPECT_EQ(formulas.NrOfFormulas(), 1);  // the empty pairs were not written
  EXPECT_EQ(formulas.GetFormula(1), "f3");
  EXPECT_EQ(loaded.StateVars[0]->ArraySpec->Object(0)->LowerOffset, 0);
  EXPECT_FALSE(loaded.Parameters[0]->OnlyIntegerValues);
  EXPECT_TRUE(loaded.UsesArrays());  // an indexed component makes the model an array model
}

// A written file ends after a whole record with every component closed; a file cut short in a
// record header or inside a component's records must not open with components silently missing.
TEST_F(ModelFile, AFileCutShortBetweenOrInsideRecordsDoesNotOpen) {
  // Start writes item 0 and End writes item 65000 for a group; Str and Int add single records. The
  // whole builder is a valid file with one state variable.
  TRecordBuilder whole;
  whole.Str(1, 33, "h").Start(2).Str(2, 1, "x").Str(2, 10, "1").End(2);
  // Four bytes of a further header: group and item but no length.
  const QByteArray cutInHeader = whole.Bytes() + QByteArray::fromHex("01000100");
  TRecordBuilder cutInComponent;
  cutInComponent.Str(1, 33, "h").Start(2).Str(2, 1, "x").Str(2, 10, "1");
  const struct {
    const char* name;
    QByteArray bytes;
    const char* cause;
  } cases[] = {
      {"header", cutInHeader, "a record header at offset"},
      {"component", cutInComponent.Bytes(), "the file ends inside the records of component \"x\""},
  };
  for (const auto& c : cases) {
    TModel model;
    model.MName = "kept";
    // A failed load must change nothing. The name set before loading stays and no state variable
    // appears, so the load applies all of the file or none of it.
    const QString error = LoadBytes(model, c.bytes);
    EXPECT_TRUE(error.startsWith("Error loading file\r\n")) << c.name;
    EXPECT_TRUE(error.contains(c.cause)) << c.name << ": " << error.toStdString();
    EXPECT_EQ(model.MName, "kept") << c.name;
    EXPECT_EQ(model.StateVars.Count(), 0) << c.name;
  }
  TModel model;
  EXPECT_EQ(LoadBytes(model, whole.Bytes()), "");
  EXPECT_EQ(model.StateVars.Count(), 1);
}

TEST_F(ModelFile, ReaderAppliesTheDocumentedRulesToHandMadeRecords) {
  TRecordBuilder records;
  // The header's time unit "h" fills MTimeUnit and the unit list. A family record with no family
  // set up and an unknown group are both passed over without an error.
  records.Str(1, 33, "h").Str(1, 36, "ignored").Str(1, 62, "no family yet").Str(9, 1, "unknown group");
  // An unclosed component is dropped when the next item 0 opens another.
  records.Start(3).Str(3, 1, "lost").Start(3).Str(3, 1, "kept").Str(3, 999, "unknown item").Str(3, 10, "1").End(3);
  // A component without a name is dropped at its end; an end without a start is skipped.
  records.Start(4).Str(4, 10, "2").End(4).End(4);
  // Conditions: "<otherwise>" becomes "<default>"; a formula block with no pairs gets one.
  records.Start(2).Str(2, 1, "s").Int(2, 8, 1).Str(2, 10, "a").Str(2, 11, "x>1").Str(2, 10, "b")
      .Str(2, 11, "<otherwise>").End(2);
  // A state variable with no formula records; the reader gives it one pair whose condition is
  // "<default>".
  records.Start(2).Str(2, 1, "bare").End(2);
  // Special-state kind texts: exact, then without regard to case, else Comment.
  records.Start(8).Str(8, 1, "f").Str(8, 100, "freeze").End(8);
  records.Start(8).Str(8, 1, "u").Str(8, 100, "Unknown").End(8);
  records.Start(8).Str(8, 1, "h").Str(8, 100, "Step Condition").End(8);
  // Components of different groups may interleave.
  records.Start(5).Str(5, 1, "p").Start(6).Str(6, 1, "t").Int(5, 13, 3).End(6).End(5);

  TModel model;
  ASSERT_EQ(LoadBytes(model, records.Bytes()), "");
  // The file has no version record and no item 48, so the model reads as version 0.99 and not
  // confirmed for the sign rule.
  EXPECT_EQ(model.ZeltoVersion, "0.99");
  EXPECT_FALSE(model.Compat13Checked);
  EXPECT_EQ(model.MTimeUnit, "h");
  EXPECT_EQ(model.UnitList, (QStringList{"", "h"}));
  EXPECT_FALSE(model.UsesArrays());
  ASSERT_EQ(model.AuxVars.Count(), 1);
  EXPECT_EQ(model.AuxVars[0]->Name, "kept");
  // The unnamed group-4 component was dropped at its end, and the stray second end added nothing.
  EXPECT_EQ(model.PseudoConstants.Count(), 0);
  ASSERT_EQ(model.StateVars.Count(), 2);
  EXPECT_EQ(model.StateVars[0]->FormulaList.GetCondition(2), "<default>");
  EXPECT_EQ(model.StateVars[0]->FormulaList.NrOfFormulas(), 2);
  EXPECT_EQ(model.StateVars[1]->FormulaList.NrOfFormulas(), 1);
  EXPECT_EQ(model.StateVars[1]->FormulaList.GetCondition(1), "<default>");
  EXPECT_EQ(model.SpecStates[0]->SpStKind, spFreeze);
  EXPECT_EQ(model.SpecStates[1]->SpStKind, spComment);
  EXPECT_EQ(model.SpecStates[2]->SpStKind, spStepCondition);
  EXPECT_EQ(model.Parameters[0]->ConParKind, cpFree);
  EXPECT_EQ(model.Tabulars[0]->Name, "t");
}

TEST_F(ModelFile, EmptyFileLoadsAsAnOldVersionModelWithoutComponents) {
  TModel model;
  ASSERT_EQ(LoadBytes(model, QByteArray()), "");
  EXPECT_EQ(model.ZeltoVersion, "0.99");
  EXPECT_FALSE(model.Compat13Checked);
  EXPECT_EQ(model.StateVars.Count(), 0);
  // The 33 internal functions are present although the file holds no records.
  EXPECT_EQ(model.InternalFuncs.Count(), 33);
}

TEST_F(ModelFile, DamagedFilesGiveAnErrorAndLeaveTheModelAsItWas) {
  TRecordBuilder valid;
  valid.Start(2).Str(2, 1, "y").End(2);
  const QByteArray good = valid.Bytes();
  // The length field is all ones, far past the end of the file.
  const QByteArray pastEnd = good + QByteArray::fromHex("02000100ffffffff0178");
  // The length says 10 bytes but only 2 follow.
  const QByteArray truncated = good + QByteArray::fromHex("020001000a0000000178");
  TRecordBuilder range;
  // 256 and -1 lie outside the parameter kind's range and must be refused rather than stored.
  range.Start(5).Str(5, 1, "p").Int(5, 13, 256).End(5);
  TRecordBuilder negative;
  negative.Start(5).Str(5, 1, "p").Int(5, 13, -1).End(5);

  struct Case {
    const char* what;
    QByteArray bytes;
    const char* cause;
  } cases[] = {
      {"length past the end", pastEnd, "Stream read error"},
      {"truncated record", truncated, "Stream read error"},
      {"ConParKind 256", range.Bytes(), "Range check error: ConParKind 256"},
      {"ConParKind -1", negative.Bytes(), "Range check error: ConParKind -1"},
  };
  for (const Case& c : cases) {
    // Each case starts from a model with a name and one state variable. The failed load must keep
    // both untouched.
    TModel model;
    model.MName = "before";
    auto x = std::make_unique<TStateVariable>();
    x->Name = "x";
    model.AddComponent(std::move(x));
    const QString error = LoadBytes(model, c.bytes);
    const QString prefix = "Error loading file\r\n" + Path("input.mdl") + "\r\n";
    EXPECT_TRUE(error.startsWith(prefix + c.cause)) << c.what << ": " << error.toStdString();
    EXPECT_EQ(model.MName, "before") << c.what;
    ASSERT_EQ(model.StateVars.Count(), 1) << c.what;
    EXPECT_EQ(model.StateVars[0]->Name, "x") << c.what;
  }

  TModel model;
  QString error;
  model.LoadModel(Path("missing.mdl"), error);
  EXPECT_EQ(error, "Could not find file " + Path("missing.mdl"));
  // A folder with a model file's name exists but cannot be read as a file, so the load must fail
  // with the loading prefix.
  QDir(fDir.path()).mkdir("folder.mdl");
  model.LoadModel(Path("folder.mdl"), error);
  EXPECT_TRUE(error.startsWith("Error loading file\r\n" + Path("folder.mdl") + "\r\n")) << error.toStdString();
}

TEST_F(ModelFile, RandomBytesNeverCrash) {
  TModel model;
  FillFullModel(model);
  const QByteArray valid = SaveBytes(model);
  // The fixed seed makes the 300 rounds the same in each run, so a failing input can be
  // reproduced.
  QRandomGenerator random(12345);
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes;
    if (round % 2 == 0) {
      // Even rounds use 1 to 399 random bytes.
      bytes.resize(random.bounded(1, 400));
      for (auto& b : bytes) b = char(random.bounded(256));
    } else {  // a valid file with a few bytes flipped or cut short
      // Odd rounds use a prefix of a valid file, at least one byte long, with four bytes
      // overwritten at random positions, possibly the same one twice.
      bytes = valid.left(random.bounded(1, int(valid.size())));
      for (int k = 0; k < 4; ++k) bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
    }
    TModel target;
    const QString error = LoadBytes(target, bytes);
    // The test only requires either success or an error with the loading prefix; no other outcome
    // is accepted.
    EXPECT_TRUE(error.isEmpty() || error.startsWith("Error loading file\r\n")) << error.toStdString();
  }
}

// A file with 50,000 distinct units loads with every unit once, in file order; units that differ
// only in case count once.
TEST_F(ModelFile, FiftyThousandUnitsLoadOnceEach) {
  constexpr int kUnits = 50000;
  TModel model;
  for (int i = 0; i < kUnits; ++i) {
    auto p = std::make_unique<TParameter>();
    p->Name = QStringLiteral("p%1").arg(i);
    // Parameter i gets u or U followed by i/2. For example, i = 0 gives u0 and i = 1 gives U0, so
    // the pairs share 25000 units that differ only in case.
    p->UnitStr = i % 2 ? QStringLiteral("U%1").arg(i / 2) : QStringLiteral("u%1").arg(i / 2);
    model.AddComponent(std::move(p));
  }
  auto extra = std::make_unique<TParameter>();
  extra->Name = "last";
  extra->UnitStr = "fresh";
  model.AddComponent(std::move(extra));
  TModel loaded;
  ASSERT_EQ(LoadBytes(loaded, SaveBytes(model)), "");
  ASSERT_EQ(loaded.Parameters.Count(), kUnits + 1);
  // 1 empty entry + 25000 pair units + "fresh" = 25002.
  ASSERT_EQ(loaded.UnitList.size(), 1 + kUnits / 2 + 1);  // the empty entry, the pairs, "fresh"
  EXPECT_EQ(loaded.UnitList[1], "u0");
  // Index 25000 is the last pair's unit. The pairs are 0 to 24999, and the lower-case form is kept
  // because it comes first in the file.
  EXPECT_EQ(loaded.UnitList[kUnits / 2], QStringLiteral("u%1").arg(kUnits / 2 - 1));
  EXPECT_EQ(loaded.UnitList.last(), "fresh");
  // Adding a unit that differs only in case from "fresh" must not grow the list.
  loaded.AddUnit("FRESH");
  EXPECT_EQ(loaded.UnitList.size(), 1 + kUnits / 2 + 1);
}
