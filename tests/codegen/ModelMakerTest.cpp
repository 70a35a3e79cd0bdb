// The code generator: exact text of both emitters against reviewed files, and the rules of
// placeholders, part procedures, tables, special-state slots, line breaking and refusals.
#include "codegen/ModelMaker.h"

#include "CodegenFixture.h"
#include "codegen/ModelToDelphi.h"
#include "codegen/ModelToJava.h"
#include "formula/Transform.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList Lines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QStringList Generate(const TModel& model, int compilerType, int blockSize, const QStringList& templateLines,
                     QString& error) {
  TModelToDelphi delphi;
  TModelToJava java;
  TModelToAny& emitter = compilerType == 0 ? static_cast<TModelToAny&>(delphi) : java;
  TModelMaker maker(model, emitter, {compilerType, blockSize, true});
  return maker.GenerateLines(templateLines, error);
}

QStringList Generate(const TModel& model, int compilerType, int blockSize, const QStringList& templateLines) {
  QString error;
  QStringList lines = Generate(model, compilerType, blockSize, templateLines, error);
  EXPECT_EQ(error, QString());
  return lines;
}

struct TextCase {
  const char* name;
  int compilerType;
  int blockSize;
  const char* templateFile;
  const char* expectedFile;
};

class GeneratedText : public testing::TestWithParam<TextCase> {};

// On a difference the generated text is left in the build folder for review.
TEST_P(GeneratedText, MatchesTheReviewedFile) {
  const TextCase& c = GetParam();
  auto model = AllKindsModel();
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("Model.out"));
  TModelToDelphi delphi;
  TModelToJava java;
  TModelToAny& emitter = c.compilerType == 0 ? static_cast<TModelToAny&>(delphi) : java;
  QString error;
  {
    TModelMaker maker(*model, emitter, {c.compilerType, c.blockSize, true});
    maker.CreateSourceFile(QStringLiteral(CODEGEN_EXPECTED_DIR) + c.templateFile, target, error);
  }
  ASSERT_EQ(error, QString());
  const QString actual = ReadText(target);
  if (actual != Expected(c.expectedFile)) {
    QFile::remove(QString(c.expectedFile) + ".actual");
    QFile::copy(target, QString(c.expectedFile) + ".actual");
  }
  EXPECT_EQ(Lines(actual), Lines(Expected(c.expectedFile)));
}

INSTANTIATE_TEST_SUITE_P(
    BothEmitters, GeneratedText,
    testing::Values(TextCase{"DelphiParts", 0, 12, "template_delphi.txt", "delphi_parts.txt"},
                    TextCase{"DelphiNoParts", 0, 0, "template_delphi.txt", "delphi_noparts.txt"},
                    TextCase{"JavaParts", 1, 12, "template_java.txt", "java_parts.txt"},
                    TextCase{"JavaOnePart", 1, 0, "template_java.txt", "java_onepart.txt"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ModelMaker, PlaceholderKeysAreMatchedAfterTrimmingWithoutRegardToCase) {
  auto model = LogisticModel();
  const QStringList lines = Generate(*model, 0, 0,
                                     {"   {%cHeCkSuM and more", "{%Unknown key", "x := 1; {%Checksum",
                                      "  {% Size St", "{%Size Sp", "{%Size SpEx", "{%Size Out"});
  EXPECT_EQ(lines, QStringList({"  Result := " + QString::number(model->Checksum()) + ";", "x := 1; {%Checksum",
                                "  Result := 0;", "  Result := 0;", "  Result := 8;"}));
}

TEST(ModelMaker, FortyParametersInBlocksOfHundredMakeTwoParts) {
  TModel model;
  for (int i = 1; i <= 40; ++i) AddParameter(model, QStringLiteral("p%1").arg(i), "1", cpAdjustable);
  const QStringList lines = Generate(model, 0, 100, {"{%InitParams Parts", "{%InitParams Calls"});
  const int start2 = int(lines.indexOf("procedure Part2;"));
  ASSERT_GT(start2, 0);
  EXPECT_EQ(lines.mid(0, start2).filter("CurrentComp").size(), 33);
  EXPECT_EQ(lines.mid(start2).filter("CurrentComp").size(), 7);
  EXPECT_EQ(lines.filter("procedure Part").size(), 2);
  EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"  Part1;", "  Part2;"}));
}

TEST(ModelMaker, WithoutBlockSizeDelphiPartsAreInPlaceAndCallsEmpty) {
  auto model = LogisticModel();
  const QStringList lines = Generate(*model, 0, 0, {"{%InitParams Parts", "{%InitParams Calls"});
  EXPECT_TRUE(lines.filter("procedure").isEmpty());
  EXPECT_FALSE(lines.filter("parCon[1]").isEmpty());
  EXPECT_FALSE(lines.last().startsWith("  Part"));
}

TEST(ModelMaker, AComponentHeavierThanTheBlockGetsAPartOfItsOwn) {
  auto model = LogisticModel();
  // Block size 2: each parameter (weight 3) opens a new part; part 1 stays empty.
  const QStringList lines = Generate(*model, 0, 2, {"{%InitParams Parts", "{%InitParams Calls"});
  EXPECT_EQ(lines.mid(0, 4), QStringList({"procedure Part1;", "begin", "end;", ""}));
  EXPECT_EQ(lines.filter(QRegularExpression("^  Part\\d;$")), QStringList({"  Part1;", "  Part2;", "  Part3;"}));
}

TEST(ModelMaker, TwoFreezeStatesUseTheExtraSlotsAfterTheSpecialStates) {
  TModel model;
  AddState(model, "x", "1", "0");
  AddSpecial(model, "a", spAverage, "x");
  AddSpecial(model, "d1", spDelay, "x")->Delay = "1";
  AddSpecial(model, "f1", spFreeze, "x")->Condition = "x > 1";
  AddSpecial(model, "d2", spDelay, "x")->Delay = "2";
  AddSpecial(model, "f2", spFreeze, "x")->Condition = "x > 2";
  const QStringList before = Generate(model, 1, 0, {"// %Size SpEx", "// %Size SpDelay"});
  EXPECT_EQ(before, QStringList({"  return 0;", "  return 0;"}));
  const QStringList lines =
      Generate(model, 1, 0, {"// %CalculateAuxVars", "// %Size SpEx", "// %Size SpDelay", "// %Size Sp"});
  EXPECT_FALSE(lines.filter("spVar[6] = 0;").isEmpty());
  EXPECT_FALSE(lines.filter("spVar[7] = 0;").isEmpty());
  EXPECT_FALSE(lines.filter("delays[1].AddEntry").isEmpty());
  EXPECT_FALSE(lines.filter("delays[2].AddEntry").isEmpty());
  EXPECT_EQ(lines.mid(lines.size() - 3), QStringList({"  return 2;", "  return 2;", "  return 5;"}));
}

TEST(ModelMaker, BoundTablesTakeOnlyPlainNumbers) {
  TModel model;
  auto* zeroMin = AddParameter(model, "a", "1", cpAdjustable);
  zeroMin->Minimum = "0";
  auto* nameMin = AddParameter(model, "b", "a", cpAdjustable);
  nameMin->Minimum = "a";
  nameMin->Maximum = "a*2";
  const QStringList lines = Generate(model, 0, 0, {"{%MinDefined", "{%MinValue", "{%MaxDefined", "{%DefaultFixed"});
  EXPECT_EQ(lines, QStringList({"    4 : Result := True;", "    4 : Result := 0;", "    4 : Result := True;"}));
}

TEST(ModelMaker, LongFormulasBreakBetweenWordsOnly) {
  TModel model;
  AddParameter(model, "alpha", "1", cpAdjustable);
  AddState(model, "x", "alpha+alpha+alpha+alpha+alpha+alpha+alpha+alpha+alpha+alpha+alpha+alpha+alpha+2.5e-3", "0");
  auto* step = AddSpecial(model, "s", spStepCondition, "x");
  step->InitialValue = "0";
  step->StepValue = "1";
  step->Condition = "alpha*alpha*alpha*alpha*alpha*alpha*alpha*alpha*alpha*alpha*x<=alpha*alpha*alpha*alpha";
  for (int type : {0, 1}) {
    const QStringList lines = Generate(model, type, 0, {"{%CalculateAuxVars", "// %CalculateAuxVars", "{%CalculateDerivs", "// %CalculateDerivs"});
    QString joined;
    for (const QString& line : lines) {
      EXPECT_LE(line.size(), 80) << line.toStdString();
      if (line.startsWith("      ")) joined += line.mid(6);
    }
    // Pieces joined again give the translations back: no character lost or added.
    EXPECT_TRUE(joined.contains("parCon[1]+parCon[1]+parCon[1]")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("2.5e-3")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("<=")) << joined.toStdString();
    EXPECT_GT(lines.filter(QRegularExpression("^      [^ ]")).size(), 2);
    for (const QString& line : lines) {
      EXPECT_FALSE(line.endsWith("<") || line.endsWith("parCon") || line.endsWith("2.5e")) << line.toStdString();
    }
  }
}

TEST(ModelMaker, LineBreaksKeepNumbersAndTwoCharacterOperatorsWhole) {
  struct Case {
    QString text;
    int firstLength;
  };
  const QString open79(79, QChar('(')), open78(78, QChar('('));
  for (const Case& c : {Case{open79 + "<=1", 79}, Case{open78 + "12345", 78}, Case{open79 + "!=1", 79},
                        Case{open79 + "&&1", 79}, Case{open79 + "+1", 79}}) {
    for (int type : {0, 1}) {
      TModelToDelphi delphi;
      TModelToJava java;
      TModelToAny& emitter = type == 0 ? static_cast<TModelToAny&>(delphi) : java;
      QStringList lines;
      emitter.setOutput(&lines);
      emitter.XMultilineExpr(QString(), QString(), c.text);
      ASSERT_EQ(lines.size(), 2);
      EXPECT_EQ(lines.join(QString()), c.text);
      // "!=" and "&&" are operators only in C syntax.
      const bool cOnly = c.text.contains('!') || c.text.contains('&');
      EXPECT_EQ(lines[0].size(), type == 0 && cOnly ? 80 : c.firstLength) << c.text.toStdString();
    }
  }
}

TEST(ModelMaker, AWordWiderThanTheLineFailsGeneration) {
  TModel model;
  AddAux(model, "v", QString("1") + QString(90, QChar('0')));
  QString error;
  Generate(model, 1, 0, {"// %CalculateAuxVars"}, error);
  EXPECT_EQ(error, "Error generating model source");
}

TEST(ModelMaker, ATranslationErrorNamesTheComponent) {
  TModel model;
  AddAux(model, "v", "1 + undefinedName");
  QString error;
  const QStringList lines = Generate(model, 1, 0, {"before", "// %CalculateAuxVars"}, error);
  EXPECT_TRUE(error.endsWith(" : v")) << error.toStdString();
  EXPECT_GT(error.size(), 4);
  EXPECT_TRUE(lines.isEmpty());
}

// Component names reach the generated source in comments and must not be able to add code.
TEST(ModelMaker, RefusesNamesThatAreNotIdentifiers) {
  for (const QString& name : {QString("x\nint injected;"), QString("x\\"), QString("x y"), QString("1x"),
                              QString("x*/"), QString()}) {
    TModel model;
    AddState(model, name, "1", "0");
    QString error;
    const QStringList lines = Generate(model, 1, 0, {"// %CalculateDerivs"}, error);
    EXPECT_TRUE(error.startsWith("Invalid component name")) << error.toStdString();
    EXPECT_FALSE(error.contains('\n'));
    EXPECT_TRUE(lines.isEmpty());
  }
}

// Formula texts reach the source only as translations: whatever a text holds, a generated line is
// made of names, numbers, operators and brackets.
TEST(ModelMaker, FormulaTextsCannotCarryCodeIntoTheSource) {
  const QRegularExpression translated(R"(^      [A-Za-z0-9_\[\]().+\-*/<>=!&|, ]*;$)");
  for (const QString& text : {QString("1 // x"), QString("1 \\\nint y"), QString("1; system(\"x\")"),
                              QString("x\n+1"), QString("1 /* x */"), QString("#define x"), QString("x$y"),
                              QString("'a'"), QString("x @ y"), QString("{ x }")}) {
    TModel model;
    AddState(model, "x", "1", "0");
    AddAux(model, "v", text);
    QString error;
    const QStringList lines = Generate(model, 1, 0, {"// %CalculateAuxVars"}, error);
    if (!error.isEmpty()) continue;
    const qsizetype at = lines.indexOf("    auxVar[1] =");
    ASSERT_GE(at, 0);
    EXPECT_TRUE(translated.match(lines[at + 1]).hasMatch()) << lines[at + 1].toStdString();
    EXPECT_EQ(lines.size(), at + 3) << text.toStdString();
  }
}

TEST(ModelMaker, RefusesArrayModels) {
  auto model = LogisticModel();
  model->setUsesArrays(true);
  QString error;
  Generate(*model, 1, 0, {"// %CalculateDerivs"}, error);
  EXPECT_EQ(error, "Model uses arrays; expand it before generating code");
}

TEST(ModelMaker, MissingTemplateOrUnwritableTargetFailsAndWritesNothing) {
  auto model = LogisticModel();
  TModelToJava java;
  TModelMaker maker(*model, java, {1, 0, true});
  QTemporaryDir folder;
  QString error;
  maker.CreateSourceFile(folder.filePath("missing.txt"), folder.filePath("out.cpp"), error);
  EXPECT_EQ(error, "Error generating model source");
  EXPECT_FALSE(QFile::exists(folder.filePath("out.cpp")));
  QFile templateFile(folder.filePath("t.txt"));
  ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
  templateFile.write("// %Checksum\n");
  templateFile.close();
  maker.CreateSourceFile(folder.filePath("t.txt"), folder.filePath("no/such/folder/out.cpp"), error);
  EXPECT_EQ(error, "Error generating model source");
}

TEST(ModelMaker, FormulaServiceIsBackToDependenciesAfterwards) {
  auto model = LogisticModel();
  {
    TModelToJava java;
    TModelMaker maker(*model, java, {1, 0, true});
    EXPECT_EQ(TransformSystem().CurrLang(), lngJava);
  }
  EXPECT_EQ(TransformSystem().CurrLang(), lngDepend);
}

}  // namespace

namespace {

TEST(ModelMaker, ComparisonsOfConditionsBecomeSwitchingFunctionsAndTimeComparisonsKnownTimes) {
  TModel model;
  AddState(model, "T", "heat - 0.1*(T - 5)", "15");
  auto* heat = AddAux(model, "heat", "0");
  SetConditional(heat->FormulaList, {"T < setpoint", "4", "<default>", "0"});
  auto* pulse = AddState(model, "p", "0", "0");
  SetConditional(pulse->FormulaList, {"time >= 5 & time < start + 0.08", "1", "<default>", "0"});
  AddParameter(model, "setpoint", "20", cpAdjustable);
  AddParameter(model, "start", "5", cpAdjustable);
  AddSpecial(model, "f", spFreeze, "T")->Condition = "T > setpoint";  // the same comparison again
  // A comparison inside a function works on its arguments: it is not one of the model's switches.
  SetConditional(AddFunction(model, "above", "a, b", "0")->FormulaList, {"a > b", "1", "<default>", "0"});
  AddAux(model, "flag", "above(T, 30)");
  const QStringList lines = Generate(model, 1, 0,
                                     {"// %CalculateAuxVars", "// %CalculateDerivs", "// %Switch count",
                                      "// %Switch functions", "// %Switch times", "// %Switch texts"});
  const qsizetype count = lines.indexOf("  return 3;");
  ASSERT_GE(count, 0) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.mid(count + 1),
            QStringList({"  g[1] = (stVar[1]) - (parCon[1]);", "  g[2] = (stVar[0]) - (5.0);",
                         "  g[3] = (stVar[0]) - (parCon[2]+0.08);", "  case 2: return 5.0;",
                         "  case 3: return parCon[2]+0.08;", "  case 1: return \"T < setpoint\";",
                         "  case 2: return \"time >= 5 & time < start + 0.08\";",
                         "  case 3: return \"time >= 5 & time < start + 0.08\";"}));
  // Delphi sources have no switching functions.
  EXPECT_EQ(Generate(model, 0, 0, {"{%CalculateAuxVars", "{%Switch count"}).filter("return 3").size(), 0);
}

TEST(ModelMaker, SwitchTextsAreSafeStringLiterals) {
  EXPECT_EQ(TSwitchFunctions::CString(QStringLiteral("a \"b\" \\ ??= \u00e9\n")),
            QStringLiteral("\"a \\\"b\\\" \\\\ \\077\\077= \\303\\251\\012\""));
  EXPECT_TRUE(TSwitchFunctions::IsRunConstant(QStringLiteral("divide(parCon[1],2.0)+1e-3")));
  EXPECT_FALSE(TSwitchFunctions::IsRunConstant(QStringLiteral("auxVar[1]")));
  EXPECT_FALSE(TSwitchFunctions::IsRunConstant(QStringLiteral("sin(parCon[1])")));
  EXPECT_TRUE(TSwitchFunctions::IsTime(QStringLiteral("stVar[0]")));
  EXPECT_FALSE(TSwitchFunctions::IsTime(QStringLiteral("stVar[0]*2.0")));
}

}  // namespace
