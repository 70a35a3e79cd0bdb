// The model porter: a model exported and imported again saves to the same model file, in both
// syntaxes with and without default fields; the reading rules of the model document and its
// messages.
#include "SyntaxTestSupport.h"
#include "interchange/ModelPorter.h"
#include "interchange/PortingSyntaxJson.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Builds a component of kind T with a name and unit and hands it to the model. The returned raw
// pointer lets the caller keep configuring it after ownership has moved.
template <typename T>
T* Add(TModel& model, const QString& name, const QString& unit = QString()) {
  auto component = std::make_unique<T>();
  component->Name = name;
  component->UnitStr = unit;
  T* raw = component.get();
  model.AddComponent(std::move(component));
  return raw;
}

// Formula lists are 1-based; this stores a single formula under the default condition at position
// 1.
void SetFormula(TFormulaComponent& component, const QString& formula) {
  component.FormulaList.SetCondition(1, kDefaultCondition);
  component.FormulaList.SetFormula(1, formula);
}

// A model with every kind, array families, index specifications, conditional and index-conditional
// formulas, comments and texts that need escaping.
void FillRichModel(TModel& model) {
  // Quotes and angle brackets here force both syntaxes to escape the model name.
  model.MName = "Lake \"Ecosystem\" <v2>";
  model.MVer = "2.1";
  model.MDate = "2024-05-01";
  // This has the shape that SavedBytes blanks out. MDate has no time in brackets, so the blanking
  // regex leaves it alone.
  model.SaveDate = "2024-05-02 (10:11:12)";
  model.MTimeUnit = "day";
  // The CR LF pair and the tab must survive both syntaxes; the skip test expects this text in JSON
  // with \n and \t.
  model.MDesc = "Nutrients & algae;\r\nsecond line\twith tab";
  // Non-ASCII authors check the UTF-8 handling of the export and the import.
  model.MAuthors = QString::fromUtf8("Zoë Müller");
  model.MReferences = "back\\slash";
  model.setUsesArrays(true);
  model.ArrayFamilies()->Add("layers", new TFamilyInfo("layers", "3"));
  model.ArrayFamilies()->Add("species", new TFamilyInfo("species", "2"));

  auto* algae = Add<TStateVariable>(model, "algae", "g/m3");
  algae->AddIndex("i", "layers", 1, 0);
  algae->AddIndex("j", "species", 0, 2);
  algae->Description = "biomass";
  algae->Minimum = "0";
  algae->InitDefault = "1.5";
  // A conditional list: the pair under "t < 10" comes first and the default condition closes it.
  algae->FormulaList.setConditional(true);
  algae->FormulaList.SetCondition(1, "t < 10");
  algae->FormulaList.SetFormula(1, "growth*algae[i,j]");
  algae->FormulaList.SetCondition(2, kDefaultCondition);
  algae->FormulaList.SetFormula(2, "-loss");
  SetFormula(*Add<TStateVariable>(model, "nutrient", "mg/l"), "-uptake");
  // Two identical comments in one section are imported without complaint, unlike duplicate
  // component names, which ErrorsOfTheModelDocument rejects.
  model.AddComponent(NewComment(tpStateVar, "Rates"));
  model.AddComponent(NewComment(tpStateVar, "Rates"));
  // One heading comment per remaining section, so each section's list starts with a comment.
  for (TComponentType kind : {tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat})
    model.AddComponent(NewComment(kind, "Heading"));

  auto* growth = Add<TAuxVariable>(model, "growth", "1/day");
  SetFormula(*growth, "mu * nutrient / (k + nutrient)");
  growth->Maximum = "10";
  auto* uptake = Add<TAuxVariable>(model, "uptake", "mg/l/day");
  uptake->AddIndex("i", "layers");
  // An index-conditional list whose last condition is "<otherwise>" rather than the
  // default-condition constant.
  uptake->FormulaList.setIndexConditional(true);
  uptake->FormulaList.SetCondition(1, "i = 1");
  uptake->FormulaList.SetFormula(1, "2");
  uptake->FormulaList.SetCondition(2, "<otherwise>");
  uptake->FormulaList.SetFormula(2, "1");
  SetFormula(*Add<TPseudoConstant>(model, "loss"), "0.1 * mu");

  auto* mu = Add<TParameter>(model, "mu", "1/day");
  mu->ConParKind = cpEstimated;
  mu->DefaultValue = "0.8";
  mu->Minimum = "0";
  mu->Maximum = "5";
  mu->MinAccepted = "0.1";
  mu->MaxAccepted = "2";
  // Only mu sets this flag, so k's false value is what the skip test expects to be left out.
  mu->OnlyIntegerValues = true;
  mu->Distribution = "normal";
  auto* k = Add<TParameter>(model, "k");
  k->ConParKind = cpFixed;
  k->DefaultValue = "3";
  k->AddIndex("i", "layers");
  // Only k gets a values list; a parameter imported without formulas has none (see ReadingRules).
  k->ValuesList = std::make_unique<TModelFormulas>();
  k->ValuesList->setIndexConditional(true);
  k->ValuesList->SetCondition(1, "i = 2");
  k->ValuesList->SetFormula(1, "4");

  auto* light = Add<TTabular>(model, "light", "W/m2");
  light->IndexVar = "time";
  light->DefaultFile = "data/light;2024.csv";
  light->ColumnNumber = 3;
  light->Delimiters = "SemiColon";
  // Temperature keeps the default false for this flag, yet the skip test expects
  // "TreatMultipleAsOne" : "false" to be written even when defaults are skipped.
  light->TreatMultipleAsOne = true;
  light->Interpolation = "Linear";
  auto* noFile = Add<TTabular>(model, "temperature");
  noFile->IndexVar = "time";
  // -1 is what the import gives a tabular without ColumnNumber, and the skip test expects it to be
  // left out.
  noFile->ColumnNumber = -1;

  auto* monod = Add<TAuxFunction>(model, "monod");
  // The blank after the comma is dropped: DisplayName later reads "monod(x,half)".
  monod->setArguments("x, half");
  monod->NrArguments = 2;
  SetFormula(*monod, "x / (half + x)");

  auto* delayed = Add<TSpecialState>(model, "lagged");
  // A delay state and, below, a step-condition state, so both kind-specific field sets go through
  // the porter.
  delayed->SpStKind = spDelay;
  delayed->DependsOn = "algae[1,1]";
  delayed->Delay = "2";
  delayed->InitialValue = "0";
  auto* freeze = Add<TSpecialState>(model, "frozen");
  freeze->SpStKind = spStepCondition;
  freeze->Condition = "nutrient > 1";
  freeze->StepValue = "0.5";
  freeze->Offset = "-1";
}

class ModelPorter : public ::testing::Test {
protected:
  // Each test gets its own temporary folder, so file names may repeat between tests.
  QTemporaryDir fDir;
  QString Path(const QString& name) const { return fDir.filePath(name); }

  // The model file's bytes with the save date, which every save sets, blanked.
  QByteArray SavedBytes(TModel& model, const QString& name) {
    // Failures in saving or opening are reported but do not stop the test, so a missing file shows
    // up as a byte difference.
    QString error;
    model.SaveModel(Path(name), error);
    EXPECT_EQ(error, "");
    QFile in(Path(name));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character and back unchanged, so every byte outside the date
    // survives the regex replacement. For example, "2024-05-02 (10:11:12)" becomes "yyyy-mm-dd
    // (hh:nn:ss)".
    QString latin = QString::fromLatin1(in.readAll());
    latin.replace(QRegularExpression(R"(\d{4}-\d\d-\d\d \(\d\d:\d\d:\d\d\))"), "yyyy-mm-dd (hh:nn:ss)");
    return latin.toLatin1();
  }

  // Imports a document given as text; returns the error text.
  QString ImportText(bool xml, const QByteArray& text, TModel& model) {
    // The bytes are written verbatim, overwriting any earlier in.xml or in.json, so a test can
    // feed malformed text to ImportModel.
    const QString file = Path(xml ? "in.xml" : "in.json");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    return ImportModel(file, xml, model);
  }
};

// A lossless porter must reproduce the saved model file byte for byte after export and import, in
// all four combinations of syntax and default inclusion.
TEST_F(ModelPorter, ExportedAndImportedModelSavesToTheSameFile) {
  TModel original;
  FillRichModel(original);
  const QByteArray expected = SavedBytes(original, "original.mdl");
  for (bool xml : {false, true}) {
    for (bool includeDefault : {false, true}) {
      const QString file = Path(QString("model%1.%2").arg(includeDefault).arg(xml ? "xml" : "json"));
      ASSERT_EQ(ExportModel(original, file, xml, includeDefault), "");
      TModel imported;
      ASSERT_EQ(ImportModel(file, xml, imported), "") << xml << includeDefault;
      const QByteArray got = SavedBytes(imported, "imported.mdl");
      // Besides the size check, the loop reports only the first differing byte, with up to 40
      // bytes of context on each side.
      EXPECT_EQ(got.size(), expected.size());
      for (qsizetype i = 0; i < qMin(got.size(), expected.size()); ++i)
        if (got[i] != expected[i]) {
          ADD_FAILURE() << "first difference at " << i << ": " << got.mid(i - 40, 80).toStdString() << " vs " << expected.mid(i - 40, 80).toStdString();
          break;
        }
      EXPECT_TRUE(imported.UnitList.contains("g/m3"));
      // Index 1, because the tpAuxFunc heading comment was added before monod.
      EXPECT_EQ(imported.AuxFuncs.Object(1)->DisplayName(), "monod(x,half)");
    }
  }
}

// A new model holds these empty, and the export writes them so: the import takes them back.
TEST_F(ModelPorter, GeneralTextsThatAModelHoldsEmptyComeBackEmpty) {
  TModel original;
  FillRichModel(original);
  // All five general texts are cleared; the import must not fill in any of them.
  original.MName.clear();
  original.MVer.clear();
  original.MDate.clear();
  original.SaveDate.clear();
  original.MTimeUnit.clear();
  for (bool xml : {false, true}) {
    const QString file = Path(xml ? "empty.xml" : "empty.json");
    ASSERT_EQ(ExportModel(original, file, xml, true), "");
    TModel imported;
    ASSERT_EQ(ImportModel(file, xml, imported), "") << xml;
    for (const QString* text : {&imported.MName, &imported.MVer, &imported.MDate, &imported.SaveDate, &imported.MTimeUnit})
      EXPECT_EQ(*text, "") << xml;
  }
}

// With defaults skipped, empty texts and unforced false flags are dropped, while forced pairs such
// as TreatMultipleAsOne and IndexLwb are always written.
TEST_F(ModelPorter, SkippingDefaultsLeavesOutEmptyTextsAndUnforcedFalse) {
  TModel model;
  FillRichModel(model);
  const QString file = Path("skip.json");
  ASSERT_EQ(ExportModel(model, file, false, false), "");
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(in.readAll());
  // Any pair with an empty quoted value would show up as two adjacent quotes.
  EXPECT_FALSE(text.contains("\"\"")) << "an empty value was written";
  EXPECT_FALSE(text.contains("\"IntegerOnly\" : \"false\""));
  EXPECT_TRUE(text.contains("\"TreatMultipleAsOne\" : \"false\"")) << "always written";
  EXPECT_TRUE(text.contains("\"IndexLwb\" : \"0\"")) << "always written";
  EXPECT_FALSE(text.contains("\"ColumnNumber\" : \"-1\""));
  // JSON writes CR LF as \n and leaves & and ; as they are.
  EXPECT_TRUE(text.contains("\"Nutrients & algae;\\nsecond line\\twith tab\""));
}

// The start of a model document around some components, in JSON.
QByteArray JsonModel(const QByteArray& components, const QByteArray& general = "\"ModelName\" : \"m\"") {
  return "{\"ZeltoModel\" : {\n" + general + ",\n\"ModelComponents\" : [\n" + components + "\n]}}\n";
}

// Names and the model name are trimmed, and DLLDate and ModelMethod are accepted. No index
// specifications means no arrays, and missing fields take the defaults checked below.
TEST_F(ModelPorter, ReadingRules) {
  TModel model;
  ASSERT_EQ(ImportText(false,
                       JsonModel("{\"StateVariable\" : {\"Name\" : \"  x  \", \"Formula\" : \"-x\"}},\n"
                                 "{\"ConstantOrParameter\" : {\"Name\" : \"p\"}},\n"
                                 "{\"Tabular\" : {\"Name\" : \"tab\", \"FileName\" : \"a.csv\"}},\n"
                                 "{\"AuxiliaryVariable\" : {\"Name\" : \"_c\"}},\n"
                                 "{\"AuxiliaryVariable\" : {\"Name\" : \"_c\"}},\n"
                                 "{\"AuxiliaryFunction\" : {\"Name\" : \"f\", \"ArgumentNames\" : \"a,,b\"}},\n"
                                 "{\"SpecialState\" : {\"Name\" : \"s\"}}",
                                 "\"ModelName\" : \" m \", \"ModelAuthors\" : \"me\", \"DLLDate\" : \"x\", "
                                 "\"ModelMethod\" : \"Euler\""),
                       model),
            "");
  EXPECT_EQ(model.MName, "m");
  EXPECT_EQ(model.MAuthors, "me");
  EXPECT_FALSE(model.UsesArrays());
  const TStateVariable& x = *model.StateVars.Object(0);
  EXPECT_EQ(x.Name, "x");
  EXPECT_FALSE(x.FormulaList.Conditional());
  EXPECT_EQ(x.FormulaList.NrOfFormulas(), 1);
  EXPECT_EQ(x.FormulaList.GetCondition(1), "<default>");
  // A lone formula without a Conditional flag lands at position 1 under the "<default>" condition.
  EXPECT_EQ(x.FormulaList.GetFormula(1), "-x");
  EXPECT_EQ(model.Parameters.Object(0)->ConParKind, cpAdjustable);
  EXPECT_EQ(model.Parameters.Object(0)->ValuesList, nullptr);
  EXPECT_EQ(model.Tabulars.Object(0)->ColumnNumber, -1);
  EXPECT_EQ(model.Tabulars.Object(0)->DefaultFile, "a.csv");
  // Two auxiliary variables both named "_c" are imported, whereas the duplicate-name cases in
  // ErrorsOfTheModelDocument fail.
  EXPECT_EQ(model.AuxVars.Count(), 2);
  // An auxiliary variable without a Formula still gets one formula.
  EXPECT_EQ(model.AuxVars.Object(0)->FormulaList.NrOfFormulas(), 1) << "at least one formula";
  // Without ArgumentCount the count reads -1, and the empty name in "a,,b" is dropped, leaving 2
  // arguments.
  EXPECT_EQ(model.AuxFuncs.Object(0)->NrArguments, -1);
  EXPECT_EQ(model.AuxFuncs.Object(0)->ArgumentList.Count(), 2);
  // A special state without Kind becomes spHysteresis.
  EXPECT_EQ(model.SpecStates.Object(0)->SpStKind, spHysteresis);
}

// A document written by another program (Python's json module escapes every character outside
// ASCII by default) reads as the text it stands for: \\u escapes with surrogate pairs, \\r, \\/ and
// control characters; the export of such text reads back the same.
TEST_F(ModelPorter, JsonEscapesOfOtherWritersAreDecoded) {
  TModel model;
  ASSERT_EQ(ImportText(false,
                       JsonModel("{\"StateVariable\" : {\"Name\" : \"x\", \"Unit\" : \"\\u00b0C\", "
                                 "\"Description\" : \"caf\\u00e9\\u00a0\\ud83d\\ude00 a\\/b\\r\\nc\\u0007\\\\u0041\"}}",
                                 "\"ModelName\" : \"Caf\\u00C9 \\ud83d\""),
                       model),
            "");
  const TStateVariable& x = *model.StateVars.Object(0);
  EXPECT_EQ(x.UnitStr, QString::fromUtf8("\u00b0C"));
  EXPECT_EQ(x.Description, QString::fromUtf8("caf\u00e9\u00a0\U0001F600 a/b\r\nc\a\\u0041"));
  // A high surrogate with no low surrogate after it reads as U+FFFD.
  EXPECT_EQ(model.MName, QString::fromUtf8("Caf\u00c9 \ufffd")) << "a lone surrogate is no character";

  const QString escaped = TImportExportSyntaxJson::Escape(QStringLiteral("bell\a tab\t"));
  EXPECT_EQ(escaped, QStringLiteral("bell\\u0007 tab\\t"));
  EXPECT_EQ(TImportExportSyntaxJson::Unescape(escaped), QStringLiteral("bell\a tab\t"));
}

// A formula list with neither flag reads as conditional, and a pair without Condition gets an
// empty condition. IndexConditional alone makes a list index-conditional but not conditional.
TEST_F(ModelPorter, FormulasListWithoutFlagsIsConditional) {
  TModel model;
  ASSERT_EQ(ImportText(true,
                       "<ZeltoModel><ModelName>m</ModelName><ModelComponents>"
                       "<AuxiliaryVariable><Name>a</Name><Formulas>"
                       "<FormulaPair><Condition>t&gt;1</Condition><Formula>1</Formula></FormulaPair>"
                       "<FormulaPair><Formula>2</Formula></FormulaPair>"
                       "</Formulas></AuxiliaryVariable>"
                       "<ConstantOrParameter><Name>p</Name><Kind>Free</Kind><IndexConditional>true</IndexConditional>"
                       "<Formulas><FormulaPair><Condition>i=1</Condition><Formula>3</Formula></FormulaPair></Formulas>"
                       "</ConstantOrParameter>"
                       "</ModelComponents></ZeltoModel>",
                       model),
            "");
  const TModelFormulas& a = model.AuxVars.Object(0)->FormulaList;
  EXPECT_TRUE(a.Conditional());
  EXPECT_EQ(a.NrOfFormulas(), 2);
  EXPECT_EQ(a.GetCondition(1), "t>1");
  EXPECT_EQ(a.GetCondition(2), "");
  EXPECT_EQ(a.GetFormula(2), "2");
  const TParameter& p = *model.Parameters.Object(0);
  EXPECT_EQ(p.ConParKind, cpFree);
  ASSERT_NE(p.ValuesList, nullptr);
  EXPECT_TRUE(p.ValuesList->IndexConditional());
  EXPECT_FALSE(p.ValuesList->Conditional());
  EXPECT_EQ(p.ValuesList->GetFormula(1), "3");
}

// Once either flag is present, a list is conditional only if Conditional says "true"; a missing
// Conditional no longer defaults to true.
TEST_F(ModelPorter, FormulasListAfterFlagsReadAsFalseStaysUnconditional) {
  const struct {
    QList<QPair<QByteArray, QByteArray>> flags;
    bool conditional, indexConditional;
  } cases[] = {
      {{{"Conditional", "false"}}, false, false},
      {{{"IndexConditional", "false"}}, false, false},
      {{{"Conditional", "false"}, {"IndexConditional", "false"}}, false, false},
      {{{"Conditional", "false"}, {"IndexConditional", "true"}}, false, true},
      {{{"Conditional", "true"}, {"IndexConditional", "false"}}, true, false},
  };
  for (const bool xml : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(((xml ? "XML " : "JSON ") + c.flags.first().first + " " + c.flags.first().second).toStdString());
      // The same block for an auxiliary variable's formulas and a parameter's values.
      QByteArray block;
      // In JSON each flag pair ends with ", " so that "Formulas" can follow directly.
      for (const auto& [tag, value] : c.flags)
        block += xml ? "<" + tag + ">" + value + "</" + tag + ">" : "\"" + tag + "\" : \"" + value + "\", ";
      block += xml ? "<Formulas><FormulaPair><Condition>i=1</Condition><Formula>3</Formula></FormulaPair>"
                     "<FormulaPair><Condition>&lt;default&gt;</Condition><Formula>4</Formula></FormulaPair></Formulas>"
                   : "\"Formulas\" : [{\"FormulaPair\" : {\"Condition\" : \"i=1\", \"Formula\" : \"3\"}},"
                     "{\"FormulaPair\" : {\"Condition\" : \"<default>\", \"Formula\" : \"4\"}}]";
      const QByteArray document =
          xml ? "<ZeltoModel><ModelName>m</ModelName><ModelComponents>"
                "<AuxiliaryVariable><Name>a</Name>" + block + "</AuxiliaryVariable>"
                "<ConstantOrParameter><Name>p</Name>" + block + "</ConstantOrParameter>"
                "</ModelComponents></ZeltoModel>"
              : JsonModel("{\"AuxiliaryVariable\" : {\"Name\" : \"a\", " + block + "}},\n"
                          "{\"ConstantOrParameter\" : {\"Name\" : \"p\", " + block + "}}");
      TModel model;
      ASSERT_EQ(ImportText(xml, document, model), "");
      // Both the parameter's values list and the auxiliary variable's formulas must come out the
      // same from the shared block.
      ASSERT_NE(model.Parameters.Object(0)->ValuesList, nullptr);
      for (const TModelFormulas* list : {&model.AuxVars.Object(0)->FormulaList, model.Parameters.Object(0)->ValuesList.get()}) {
        EXPECT_EQ(list->Conditional(), c.conditional);
        EXPECT_EQ(list->IndexConditional(), c.indexConditional);
        EXPECT_EQ(list->NrOfFormulas(), 2);
        EXPECT_EQ(list->GetFormula(2), "4");
      }
    }
  }
}

TEST_F(ModelPorter, ErrorsOfTheModelDocument) {
  struct Case {
    QByteArray Document;
    QString Message;
  };
  const QByteArray sv = "{\"StateVariable\" : {\"Name\" : ";
  const Case cases[] = {
      {"{\"ZeltoExperiment\" : {}}", "Line 1 in json file: wrong tag ZeltoExperiment"},
      {JsonModel("", "\"ZeltoVersion\" : \"  \""), "Line 2 in json file: No empty value allowed for tag ZeltoVersion"},
      {JsonModel("", "\"ModelColour\" : \"red\""), "Line 2 in json file: wrong tag ModelColour"},
      {JsonModel("{\"Variable\" : {\"Name\" : \"x\"}}"), "Line 4 in json file: wrong tag Variable"},
      {JsonModel(sv + "\"x\"}},\n" + sv + "\"X\"}}"), "Line 5 in json file: Duplicate name: X"},
      {JsonModel("{\"AuxiliaryVariable\" : {\"Name\" : \"x\"}},\n{\"Tabular\" : {\"Name\" : \"x\"}}"),
       "Line 5 in json file: Duplicate name: x"},
      {JsonModel("{\"StateVariable\" : {\"Unit\" : \"m\"}}"), "Line 4 in json file: No name for component"},
      {JsonModel(sv + "\"x\", \"Kind\" : \"Fixed\"}}"), "Line 4 in json file: wrong tag Kind"},
      {JsonModel("{\"ConstantOrParameter\" : {\"Name\" : \"p\", \"Kind\" : \"Bogus\"}}"),
       "Line 4 in json file: Unknown kind of parameter: Bogus"},
      {JsonModel("{\"ConstantOrParameter\" : {\"Name\" : \"p\", \"Minimum\" : \"0\"}}"),
       "Line 4 in json file: wrong tag Minimum"},
      {JsonModel("{\"SpecialState\" : {\"Name\" : \"s\", \"Kind\" : \"Bogus\"}}"),
       "Line 4 in json file: Wrong kind of special state: Bogus"},
      {JsonModel("{\"Tabular\" : {\"Name\" : \"t\", \"ColumnNumber\" : \"two\"}}"),
       "Line 4 in json file: Wrong column number: two"},
      {JsonModel("{\"AuxiliaryFunction\" : {\"Name\" : \"f\", \"ArgumentCount\" : \"99999999999\"}}"),
       "Line 4 in json file: Wrong argument count: 99999999999"},
      {JsonModel(sv + "\"x\", \"IndexSpecs\" : [{\"ArrayIndex\" : {\"IndexName\" : \"i\", \"IndexLwb\" : \"a\"}}]}}"),
       "Line 4 in json file: Wrong index lwb :a"},
      {JsonModel(sv + "\"x\", \"IndexSpecs\" : [{\"ArrayIndex\" : {\"IndexName\" : \"i\", \"IndexUpbOffset\" : \"1.5\"}}]}}"),
       "Line 4 in json file: Wrong index upb offset :1.5"},
      {JsonModel(sv + "\"x\", \"IndexSpecs\" : [{\"ArrayIndex\" : {\"IndexName\" : \"i\"}}, "
                      "{\"ArrayIndex\" : {\"IndexName\" : \"I\"}}]}}"),
       "Line 4 in json file: Duplicate name: I"},
      {JsonModel(sv + "\"x\", \"Conditional\" : \"maybe\"}}"), "Line 4 in json file: maybe is not a valid boolean value"},
      {JsonModel(sv + "\"x\", \"Formulas\" : [{\"Pair\" : {}}]}}"), "Line 4 in json file: wrong tag Pair"},
      {JsonModel("{\"StateVariable\" : {\"Name\" : \"x\"}"), "Line 5 in json file: expected }"},
  };
  for (const Case& c : cases) {
    TModel model;
    EXPECT_EQ(ImportText(false, c.Document, model), "Error during import: \r\n" + c.Message) << c.Document.toStdString();
  }
}

// The same index name in two different components is accepted. An index without IndexLwb reads
// with LowerOffset 1.
TEST_F(ModelPorter, IndexNamesMayRepeatAcrossComponents) {
  TModel model;
  const QByteArray index = "\"IndexSpecs\" : [{\"ArrayIndex\" : {\"IndexName\" : \"i\", \"IndexFamily\" : \"f\"}}]";
  ASSERT_EQ(ImportText(false,
                       JsonModel("{\"StateVariable\" : {\"Name\" : \"x\", " + index + "}},\n"
                                 "{\"StateVariable\" : {\"Name\" : \"y\", " + index + "}}"),
                       model),
            "");
  EXPECT_EQ(model.StateVars.Object(1)->LongName(), "y[i]");
  EXPECT_EQ(model.StateVars.Object(1)->ArraySpec->Object(0)->LowerOffset, 1);
}

TEST_F(ModelPorter, FileErrors) {
  TModel model;
  // A missing file is reported with its full path; writing into a folder that does not exist fails
  // at save time.
  EXPECT_EQ(ImportModel(Path("missing.xml"), true, model), "Error during import: \r\nCould not find file " + Path("missing.xml"));
  EXPECT_TRUE(ExportModel(model, Path("no/folder/m.xml"), true, true).startsWith("Error during export: \r\nError saving file\r\n"));
}

// Because n stays below the position of the last closing character, no prefix is a complete
// document. A step of 13 covers many cut positions at a fraction of the cost.
TEST_F(ModelPorter, EveryTruncationOfAnExportFailsCleanly) {
  TModel original;
  FillRichModel(original);
  for (bool xml : {false, true}) {
    const QString file = Path(xml ? "full.xml" : "full.json");
    ASSERT_EQ(ExportModel(original, file, xml, false), "");
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray full = in.readAll();
    const qsizetype end = full.lastIndexOf(xml ? '>' : '}');
    for (qsizetype n = 0; n < end; n += 13) {
      TModel model;
      EXPECT_TRUE(ImportText(xml, full.left(n), model).startsWith("Error during import: \r\nLine ")) << n;
    }
  }
}

}  // namespace
