// Customised models: filling from a model, categories, and the customisation file with its edge
// cases (files written by hand or by older models).
#include "access/CustomModel.h"

#include "AccessTestSupport.h"
#include "model/ModelTypes.h"
#include "util/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using access_test::Add;

// x (state), _c (comment state), y (state), a (aux), k (fixed), q (adjustable), f (free),
// p (pseudo), tab (tabular), s (special state).
void FillModel(TModel& model) {
  // The model order fixes the output numbers: "_c" sits between "x" and "y", so it takes number 2
  // and pushes "y" to 3, though the numbering test expects it never to appear among the outputs.
  Add<TStateVariable>(model, QStringLiteral("x"));
  Add<TStateVariable>(model, QStringLiteral("_c"));
  Add<TStateVariable>(model, QStringLiteral("y"));
  Add<TAuxVariable>(model, QStringLiteral("a"));
  // The three parameters differ only in ConParKind. The numbering test expects "k" (cpFixed) to
  // hold number 7 yet stay out of the outputs, while "q" and "f" are listed at 8 and 9.
  for (auto [name, kind] : {std::pair{"k", cpFixed}, {"q", cpAdjustable}, {"f", cpFree}}) {
    auto parameter = std::make_unique<TParameter>();
    parameter->Name = QString::fromLatin1(name);
    parameter->ConParKind = kind;
    model.AddComponent(std::move(parameter));
  }
  Add<TPseudoConstant>(model, QStringLiteral("p"));
  Add<TTabular>(model, QStringLiteral("tab"));
  Add<TSpecialState>(model, QStringLiteral("s"));
  // The description has a CRLF break and the maximum is a formula, not a number. Init is expected
  // to keep only "First line", read the minimum as 0.0, and put 1.7e308 in place of the maximum.
  model.StateVars.Find(QStringLiteral("x"))->Description = QStringLiteral("First line\r\nsecond line");
  model.StateVars.Find(QStringLiteral("x"))->Minimum = QStringLiteral("0");
  model.StateVars.Find(QStringLiteral("x"))->Maximum = QStringLiteral("k*2");
  // MName gives DefModelName "Demo", and MTimeUnit becomes the unit of the "time" output.
  model.MName = QStringLiteral("Demo");
  model.MTimeUnit = QStringLiteral("d");
}

// Each test gets a new temporary folder, a model filled by the local FillModel, and a TCustomModel
// already initialised from that model. Tests therefore start from the default category and the
// default run methods.
class CustomModel : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FillModel(FModel);
    FCustom.Init(FModel);
  }
  // Every test uses the same Demo.cst inside the temporary folder. The file exists only after Save
  // or WriteText, which the missing-file test relies on.
  QString File() const { return FTemp.filePath(QStringLiteral("Demo.cst")); }
  // Writes hand-made UTF-8 text exactly as given. A failing ASSERT here returns only from this
  // helper, not from the test.
  void WriteText(const QString& text) {
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  QTemporaryDir FTemp;
  TModel FModel;
  TCustomModel FCustom;
};

TEST_F(CustomModel, InitNumbersTheOutputsAlongTheModelsLists) {
  // Running numbers: states by position (the comment counts), one skipped, auxiliaries, one
  // skipped, every parameter, pseudo constants, tabulars, one skipped, special states.
  const std::vector<std::pair<const char*, int>> expected{{"time", 0}, {"x", 1},  {"y", 3},   {"a", 5},
                                                          {"q", 8},    {"f", 9},  {"p", 10},  {"tab", 11},
                                                          {"s", 13}};
  // There are nine outputs although the numbers reach 13. Numbers 2 and 7 ("_c" and "k") are held
  // but not listed, and 4, 6 and 12 are skipped. Example: a=5, skip 6, k=7, q=8, f=9, p=10,
  // tab=11, skip 12, s=13.
  ASSERT_EQ(FCustom.AllVariables.Count(), int(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(FCustom.AllVariables.Name(int(i)), QString::fromLatin1(expected[i].first));
    EXPECT_EQ(FCustom.AllVariables.Object(int(i))->ModelIndex, expected[i].second) << expected[i].first;
  }
  const TOutputComponent* x = FCustom.AllVariables.Find(QStringLiteral("x"));
  EXPECT_EQ(x->Description, QStringLiteral("First line"));
  EXPECT_EQ(x->MinValue, 0.0);
  EXPECT_EQ(x->MaxValue, 1.7e308);  // not a number
  EXPECT_EQ(FCustom.AllVariables.Find(QStringLiteral("q"))->GroupIndex, int(tcConPar));
  EXPECT_EQ(FCustom.AllVariables.Find(QStringLiteral("time"))->UnitStr, QStringLiteral("d"));
  // A fresh customisation has one category, "All", listing every output. The four drivers are
  // offered in this order, and the first is the default.
  ASSERT_EQ(FCustom.CategoryCount(), 1);
  EXPECT_EQ(FCustom.Category(0)->Name, QStringLiteral("All"));
  EXPECT_EQ(FCustom.Category(0)->ComponentList.size(), int(expected.size()));
  EXPECT_EQ(FCustom.RunMethods, (QStringList{"Euler", "RK4fixed", "RKqs", "RKqc"}));
  EXPECT_EQ(FCustom.DefaultRunMethod, QStringLiteral("Euler"));
  EXPECT_EQ(FCustom.DefModelName, QStringLiteral("Demo"));
}

TEST_F(CustomModel, CategoriesAreReplacedByNameAndAllStaysFirst) {
  // AddCategory drops names the model lacks, so "gone" disappears from the list.
  FCustom.AddCategory(QStringLiteral("Growth"), QStringLiteral("#.##"), {"x", "a", "gone"}, false);
  EXPECT_EQ(FCustom.FindCategory(QStringLiteral("Growth"))->ComponentList, (QStringList{"x", "a"}));
  EXPECT_EQ(FCustom.FindCategory(QStringLiteral("growth")), nullptr);  // exact name
  // FindCategory matches names exactly, yet adding "GROWTH" replaces "Growth": the count stays 2
  // and the new name takes index 1.
  FCustom.AddCategory(QStringLiteral("GROWTH"), QStringLiteral("#"), {"y"}, true);
  ASSERT_EQ(FCustom.CategoryCount(), 2);
  EXPECT_EQ(FCustom.CategoryIndex(QStringLiteral("GROWTH")), 1);
  // Categorized ignores "All". "x" was in "Growth", which "GROWTH" replaced, so now "x" is only in
  // "All".
  EXPECT_TRUE(FCustom.Categorized(QStringLiteral("y")));
  EXPECT_FALSE(FCustom.Categorized(QStringLiteral("x")));  // only in "All"
  // Even after "All" is deleted and added back under another case, it returns at index 0.
  FCustom.DeleteCategory(0);
  FCustom.AddCategory(QStringLiteral("all"), QString(), {}, true);
  EXPECT_EQ(FCustom.Category(0)->Name, QStringLiteral("all"));
}

TEST_F(CustomModel, SavedCustomisationReadsBackWithItsRights) {
  FCustom.CustomName = QStringLiteral("Class 2b");
  FCustom.TargetGroup = QStringLiteral("Students");
  FCustom.DefEndTime = QStringLiteral("50");
  FCustom.RunMethods = QStringList{"RK4fixed", "RKqs"};
  FCustom.DefaultRunMethod = QStringLiteral("RKqs");
  FCustom.DefaultVariables = QStringList{"x", "y"};
  FCustom.CategoryAllAvailable = false;
  FCustom.AllVariables.Find(QStringLiteral("x"))->ExpName = QStringLiteral("Biomass");
  FCustom.AddCategory(QStringLiteral("Growth"), QStringLiteral("#.##"), {"x", "a"}, false);
  // The privileges are saved with the customisation and must read back; DataPresent and model
  // protection 0x3 are checked below.
  FCustom.Privileges().setModelProtection(0x3);
  ASSERT_EQ(FCustom.Save(File()), QString());

  TIniFile ini(File());
  ASSERT_EQ(ini.Load(), TIniFile::TLoadResult::Ok);
  EXPECT_EQ(ini.Sections(), (QStringList{"ZELTO", "CUSTOM", "RUN_OPTIONS", "DRIVERS", "MODEL", "CATEGORY_ALL",
                                         "CATEGORIES", "CATEGORY : All", "CATEGORY : Growth"}));
  // Among its fields, the value for "x" holds the export name, "<default category>", the minimum
  // 0, the maximum written as 1.7E308, and only the first description line.
  EXPECT_EQ(ini.ReadString("CATEGORY_ALL", "x"), QStringLiteral("1, 1, , Biomass, <default category>, 0, 1.7E308, First line"));
  // A category value is its notation followed by AvailableForInput written as False.
  EXPECT_EQ(ini.ReadString("CATEGORIES", "Growth"), QStringLiteral("#.##, False"));
  EXPECT_EQ(ini.ReadString("MODEL", "ALL_AVAILABLE"), QStringLiteral("False"));

  // A second object, initialised from the same model, must read back every setting made above.
  TCustomModel read;
  read.Init(FModel);
  QString error;
  ASSERT_TRUE(read.Load(File(), error));
  EXPECT_EQ(error, QString());
  EXPECT_EQ(read.CustomName, QStringLiteral("Class 2b"));
  EXPECT_EQ(read.TargetGroup, QStringLiteral("Students"));
  EXPECT_EQ(read.DefEndTime, QStringLiteral("50"));
  EXPECT_EQ(read.RunMethods, (QStringList{"RK4fixed", "RKqs"}));
  EXPECT_EQ(read.DefaultRunMethod, QStringLiteral("RKqs"));
  EXPECT_EQ(read.DefaultVariables, (QStringList{"x", "y"}));
  EXPECT_FALSE(read.CategoryAllAvailable);
  EXPECT_EQ(read.AllVariables.Find(QStringLiteral("x"))->ExpName, QStringLiteral("Biomass"));
  ASSERT_NE(read.FindCategory(QStringLiteral("Growth")), nullptr);
  EXPECT_EQ(read.FindCategory(QStringLiteral("Growth"))->ComponentList, (QStringList{"x", "a"}));
  EXPECT_FALSE(read.FindCategory(QStringLiteral("Growth"))->AvailableForInput);
  EXPECT_TRUE(read.Privileges().DataPresent());
  EXPECT_EQ(read.Privileges().ModelProtection(), 0x3u);
}

// Texts with commas and quotes (a unit "kg, dry", a notation "#,##0") are quoted where the reader
// splits, and read back as they were.
TEST_F(CustomModel, FieldsWithCommasAndQuotesReadBack) {
  TOutputComponent* x = FCustom.AllVariables.Find(QStringLiteral("x"));
  x->UnitStr = QStringLiteral("kg, dry");
  x->ExpName = QStringLiteral("Bio \"mass\", total");
  x->Notation = QStringLiteral("#,##0.0");
  // The notation keeps its leading and trailing spaces, and the test expects them back unchanged.
  FCustom.AddCategory(QStringLiteral("Growth"), QStringLiteral(" #,## "), {"x"}, false);
  ASSERT_EQ(FCustom.Save(File()), QString());

  TCustomModel read;
  read.Init(FModel);
  QString error;
  ASSERT_TRUE(read.Load(File(), error));
  EXPECT_EQ(read.AllVariables.Find(QStringLiteral("x"))->ExpName, QStringLiteral("Bio \"mass\", total"));
  EXPECT_EQ(read.AllVariables.Find(QStringLiteral("x"))->Notation, QStringLiteral("#,##0.0"));
  ASSERT_NE(read.FindCategory(QStringLiteral("Growth")), nullptr);
  EXPECT_EQ(read.FindCategory(QStringLiteral("Growth"))->Notation, QStringLiteral(" #,## "));
  EXPECT_FALSE(read.FindCategory(QStringLiteral("Growth"))->AvailableForInput);
}

TEST_F(CustomModel, NoDefaultVariablesWritesNoKeysAndReadsEmpty) {
  FCustom.DefaultVariables.clear();
  ASSERT_EQ(FCustom.Save(File()), QString());
  TIniFile ini(File());
  ASSERT_EQ(ini.Load(), TIniFile::TLoadResult::Ok);
  // With no default variables, no key of RUN_OPTIONS may start with DEFAULT_VAR.
  for (const QString& key : ini.Keys(QStringLiteral("RUN_OPTIONS")))
    EXPECT_FALSE(key.startsWith(QStringLiteral("DEFAULT_VAR"))) << key.toStdString();
  TCustomModel read;
  read.Init(FModel);
  // Pre-filled so that the test shows Load empties the list instead of keeping the old entry.
  read.DefaultVariables = QStringList{"x"};
  QString error;
  ASSERT_TRUE(read.Load(File(), error));
  EXPECT_TRUE(read.DefaultVariables.isEmpty());
}

TEST_F(CustomModel, HandWrittenFilesKeepWhatTheyDoNotSay) {
  // No DRIVERS section: all four drivers stay offered. A CATEGORY_ALL entry of a component the
  // model no longer has is ignored; a category keeps only the components the model has.
  WriteText(QStringLiteral("[CUSTOM]\nCustomName=Old\n"
                           "[CATEGORY_ALL]\nvanished=9, 1, , Ghost, #\nx=1, 1, , Biomass, #.#\n"
                           "[CATEGORIES]\nGrowth=#, True\n"
                           "[CATEGORY : Growth]\nx=\nvanished=\n"));
  QString error;
  ASSERT_TRUE(FCustom.Load(File(), error));
  EXPECT_EQ(FCustom.RunMethods, (QStringList{"Euler", "RK4fixed", "RKqs", "RKqc"}));
  EXPECT_EQ(FCustom.AllVariables.Find(QStringLiteral("vanished")), nullptr);
  EXPECT_EQ(FCustom.AllVariables.Find(QStringLiteral("x"))->ExpName, QStringLiteral("Biomass"));
  EXPECT_EQ(FCustom.AllVariables.Find(QStringLiteral("x"))->Notation, QStringLiteral("#.#"));
  EXPECT_EQ(FCustom.FindCategory(QStringLiteral("Growth"))->ComponentList, (QStringList{"x"}));
  // The file has no MODEL section, and the model notation is then expected to read as "<default
  // model>".
  EXPECT_EQ(FCustom.DefModelNotation, QStringLiteral("<default model>"));

  // A black box has no list of components to check against: the category keeps every name.
  TModel blackBox;
  // The black box is an otherwise empty model, yet its category keeps both names in file order,
  // "vanished" included.
  blackBox.SetBlackBox(true);
  TCustomModel custom;
  custom.Init(blackBox);
  ASSERT_TRUE(custom.Load(File(), error));
  EXPECT_EQ(custom.FindCategory(QStringLiteral("Growth"))->ComponentList, (QStringList{"x", "vanished"}));
}

TEST_F(CustomModel, DriversSectionReplacesTheOfferedMethods) {
  // "Other" is ignored, and RKqc appears once although two keys name it. The first offered method
  // becomes the default.
  WriteText(QStringLiteral("[DRIVERS]\nDriver1=RKqc\ndriverX=RKqc\nDRIVER2=Euler\nOther=RKqs\n"));
  QString error;
  ASSERT_TRUE(FCustom.Load(File(), error));
  EXPECT_EQ(FCustom.RunMethods, (QStringList{"RKqc", "Euler"}));
  EXPECT_EQ(FCustom.DefaultRunMethod, QStringLiteral("RKqc"));
}

TEST_F(CustomModel, MissingOrBrokenFilesReadAsFalse) {
  QString error;
  // A missing file returns false with an empty error and leaves no privileges data.
  EXPECT_FALSE(FCustom.Load(File(), error));
  EXPECT_EQ(error, QString());  // missing: silent
  EXPECT_FALSE(FCustom.Privileges().DataPresent());

  // ALL_AVAILABLE=perhaps is not a boolean, so Load fails with the error text. Values read before
  // the failure, such as CustomName "Half", are not rolled back.
  WriteText(QStringLiteral("[CUSTOM]\nCustomName=Half\n[MODEL]\nALL_AVAILABLE=perhaps\n"));
  EXPECT_FALSE(FCustom.Load(File(), error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error loading file\r\n"))) << error.toStdString();
  EXPECT_EQ(FCustom.CustomName, QStringLiteral("Half"));  // what was read stays
}

TEST_F(CustomModel, SaveIntoAMissingFolderFails) {
  const QString file = FTemp.filePath(QStringLiteral("no/such/folder/Demo.cst"));
  // Save does not create folders; it returns the error text followed by the file path.
  EXPECT_TRUE(FCustom.Save(file).startsWith(QStringLiteral("Error saving file\r\n") + file));
}

TEST(CustomRights, TogglingARightMovesAlongTheLadder) {
  struct TCase { TRightsMask before; int bit; TRightsMask after; };
  const TCase cases[] = {
      {0x00, 3, 0x0F},      // on: every lower right comes on
      {0x3F, 2, 0x03},      // off: every higher right goes off
      {0x05, 1, 0x07},      // a gap below is filled
      {0xFFFF, 0, 0xFFC0},  // bits above the six stay
      {0x01, 6, 0x01},      // not one of the six
  };
  // Rights are six bits, 0 to 5, ordered as a ladder. Example: 0xFFFF with bit 0 turned off clears
  // bits 0 to 5, giving 0xFFFF minus 0x3F = 0xFFC0.
  for (const TCase& c : cases) EXPECT_EQ(ToggledRight(c.before, c.bit), c.after) << c.before << " bit " << c.bit;
}

}  // namespace
