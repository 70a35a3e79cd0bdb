// Compiler errors traced back to components: the mapping on a source generated from the shipped
// template, the choice of log lines, and a real g++ run over a generated source with a broken line
// put in after generation (by a line of the compile script, so the driver itself is unchanged).
#include "codegen/CompilerDiagnostics.h"

#include "CodegenFixture.h"
#include "codegen/CompilerControl.h"
#include "codegen/ModelMaker.h"
#include "codegen/ModelToJava.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The folder of the shipped template; file names are appended to it directly, as in kTemplate +
// "Model.cpp", so the value is expected to end with a separator.
const QString kTemplate = QStringLiteral(ZELTO_TEMPLATE_DIR);

// Writes the text as UTF-8 and replaces any earlier content. ASSERT_TRUE in a void helper returns
// only from this helper, so a failed open marks the test failed but the caller goes on.
void WriteFile(const QString& fileName, const QString& text) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
  file.write(text.toUtf8());
}

// The logistic model with an auxiliary function that an auxiliary variable calls.
std::unique_ptr<TModel> ModelWithFunction() {
  // The auxiliary "doubled" calls "twice", so the generated source holds both a function body and
  // a variable line that uses it.
  auto model = LogisticModel();
  AddFunction(*model, "twice", "a", "2*a");
  AddAux(*model, "doubled", "twice(N)");
  return model;
}

QStringList GeneratedSource(const TModel& model) {
  TModelToJava emitter;
  TModelMaker maker(model, emitter, {1, 100, true});
  QString error;
  // The template is split on '\n', so index i of the result is line i+1 as the compiler numbers
  // it. A generation error is a non-fatal failure, and the lines are still returned.
  const QStringList lines = maker.GenerateLines(ReadText(kTemplate + "Model.cpp").split(u'\n'), error);
  EXPECT_EQ(error, QString());
  return lines;
}

// The 1-based number of the line `offset` lines after the first line equal to text.
int LineAfter(const QStringList& source, const QString& text, int offset) {
  const qsizetype at = source.indexOf(text);
  EXPECT_GE(at, 0) << text.toStdString();
  return int(at) + 1 + offset;
}

TEST(CompilerDiagnostics, EachLineOfComponentCodeBelongsToItsComponent) {
  const QStringList source = GeneratedSource(*ModelWithFunction());
  ASSERT_TRUE(source.contains("  // growth"));
  const struct {
    int Line;
    QString Component;
  } cases[] = {
      {LineAfter(source, "  // growth", 0), "growth"},
      {LineAfter(source, "  // growth", 3), "growth"},  // its formula
      {LineAfter(source, "  // N", 4), "N"},
      {LineAfter(source, "  // doubled", 4), "doubled"},
      {LineAfter(source, "double auxFunction1", 0), "twice"},
      {LineAfter(source, "double auxFunction1", 1), "twice"},  // the argument line
      {LineAfter(source, "  double result;", 3), "twice"},  // its formula
      {LineAfter(source, "  return result;", 1), ""},      // the closing brace
      {LineAfter(source, "  using namespace InitParamsParts;", 1), ""},  // a call of a part
      {LineAfter(source, "int32_t ModelChecksum()", 2), ""},
      {LineAfter(source, "double MinValue(int32_t varNumber)", 3), ""},
      {1, ""},
      {0, ""},
      {int(source.size()) + 1, ""},
  };
  for (const auto& c : cases) {
    // The guard keeps the cases 0 and size()+1 from indexing outside the list while the trace
    // shows the line under test.
    SCOPED_TRACE(c.Line > 0 && c.Line <= source.size() ? source[c.Line - 1].toStdString() : "outside");
    // The direct lookup and a diagnostic built in the compiler's "file:line:column: error:" form
    // must give the same name. Both get the model's one function name, "twice", which the
    // auxFunction1 lines are expected to map to.
    EXPECT_EQ(ComponentAtSourceLine(source, c.Line, {"twice"}), c.Component);
    const QString diagnostic = QStringLiteral("Model.cpp:%1:7: error: something").arg(c.Line);
    EXPECT_EQ(ComponentOfDiagnostic(diagnostic, "Model.cpp", source, {"twice"}), c.Component);
  }
}

TEST(CompilerDiagnostics, OnlyDiagnosticsInTheModelSourceAreMapped) {
  const QStringList source = GeneratedSource(*LogisticModel());
  // Offset 3 from the name comment is the formula line of "growth", as in the first test.
  const int growth = LineAfter(source, "  // growth", 3);
  const struct {
    QString Line;
    QString Component;
  } cases[] = {
      {QStringLiteral("Model.cpp:%1:7: error: 'x' was not declared").arg(growth), "growth"},
      {QStringLiteral("/home/u/it's a model/Model.cpp:%1:7: error: bad").arg(growth), "growth"},
      {QStringLiteral("Model.cpp:%1: error: no column").arg(growth), "growth"},
      {QStringLiteral("RunTimeModel.h:%1:7: error: in a run-time source").arg(growth), ""},
      {QStringLiteral("OtherModel.cpp:%1:7: error: another file").arg(growth), ""},
      {QStringLiteral("Model.cpp:%1:7 error: not a diagnostic").arg(growth), ""},
      {"collect2: error: ld returned 1 exit status", ""},
  };
  // A leading path, even with spaces, and a missing column still match. Another file name, a
  // longer name ending in Model.cpp, a missing colon after the column and linker lines give no
  // component.
  for (const auto& c : cases) EXPECT_EQ(ComponentOfDiagnostic(c.Line, "Model.cpp", source), c.Component) << c.Line.toStdString();
}

TEST(CompilerDiagnostics, TheErrorLinesOfALogNameTheirComponents) {
  const QStringList source = GeneratedSource(*LogisticModel());
  const int growth = LineAfter(source, "  // growth", 3);
  // Every %1 takes the same growth line number, so the diagnostic, its note and the source excerpt
  // all point at one line.
  const QString log = QStringLiteral(
                          "Model.cpp: In function 'void quenta::Part1(TComponent&)':\n"
                          "Model.cpp:%1:12: error: 'oops' was not declared in this scope\n"
                          "   %1 |       oops(1);\n"
                          "      |       ^~~~\n"
                          "Model.cpp:%1:12: note: suggested alternative: 'loop'\n"
                          "Model.cpp:3:1: warning: an unused something\n"
                          "Model.cpp:2:1: error: outside any component\n"
                          "RunTimeModel.h:10:5: fatal error: missing.h: No such file or directory\n"
                          "/usr/bin/ld: cannot find -lnothing: No such file or directory\n"
                          "collect2: error: ld returned 1 exit status\r\n")
                          .arg(growth);
  // Only the error, fatal error and linker lines are expected back. The context, excerpt, caret,
  // note and warning lines are dropped, and the trailing \r\n of the last line is gone. A mapped
  // line has "error:" turned into 'error in component "growth":', while an error outside any
  // component or in another file stays as written.
  EXPECT_EQ(CompilerErrorLines(log, "Model.cpp", source),
            QStringList({QStringLiteral("Model.cpp:%1:12: error in component \"growth\": 'oops' was not declared in "
                                        "this scope")
                             .arg(growth),
                         "Model.cpp:2:1: error: outside any component",
                         "RunTimeModel.h:10:5: fatal error: missing.h: No such file or directory",
                         "/usr/bin/ld: cannot find -lnothing: No such file or directory",
                         "collect2: error: ld returned 1 exit status"}));
}

// Records what the controller reports: the error lines it shows and each log file it asks to open.
class NamingFeedback : public TCompileFeedback {
public:
  void ShowCompilerErrors(const QStringList& lines) override { errors = lines; }
  void OpenLogFile(const QString& fileName) override { logs << fileName; }
  QStringList errors, logs;
};

TEST(CompilerDiagnostics, AGeneratedSourceThatGppRefusesNamesTheComponent) {
  // Runs the real compile path on a copy of the template, so a g++ under /usr/ is needed.
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString templateFolder = root.filePath("template") + "/", modelFolder = root.filePath("model") + "/";
  QDir().mkpath(templateFolder);
  QDir().mkpath(modelFolder);
  for (const QString& name : QDir(kTemplate).entryList(QDir::Files))
    QFile::copy(kTemplate + name, templateFolder + name);
  // Only the model source is compiled, which keeps the failing run short.
  QString defs = ReadText(templateFolder + "TemplateDefs.txt");
  // Each pattern needs its newline, so a definition on a last line without one would be left as it
  // was.
  defs.replace(QRegularExpression("PROJECT=.*\n"), "PROJECT=-c Model.cpp -o Quenta.so\n");
  defs.replace(QRegularExpression("RUNTIME=.*\n"), "RUNTIME=\n");
  WriteFile(templateFolder + "TemplateDefs.txt", defs);
  // After generation the script breaks the line after the name comment of "doubled".
  WriteFile(templateFolder + "Compile.sh",
            "sed -i '/^  \\/\\/ doubled$/{n;s/$/ notDeclaredAnywhere(1.0);/}' Model.cpp\n# REM start compiler\n");

  // This model has the auxiliary "doubled" whose code line the compile script breaks.
  auto model = ModelWithFunction();
  TCompileSettings settings;
  settings.CompilerDirectory = "/usr/";
  settings.TemplateDirectory = templateFolder;
  settings.ModelDirectory = modelFolder;
  settings.DLLFilename = "model.so";
  NamingFeedback feedback;
  TCompilerController controller(*model, settings);
  QString error;
  controller.Init(&feedback, error);
  // Init is checked first so that a setup failure is not taken for the expected compile failure.
  ASSERT_EQ(error, QString());
  controller.DoCompile(error);
  // The message carries the compiler's first error line, named by its component.
  EXPECT_TRUE(error.startsWith("Error during compilation\r\nModel.cpp:")) << error.toStdString();
  EXPECT_TRUE(error.contains("error in component \"doubled\"")) << error.toStdString();
  // If no error lines arrive, the single opened log is printed to show why the compiler run
  // failed.
  ASSERT_EQ(feedback.logs.size(), 1);
  ASSERT_FALSE(feedback.errors.isEmpty()) << ReadText(feedback.logs.first()).toStdString();
  // The lines shown must be the ones the controller keeps. Every one must name "doubled" and the
  // inserted call, so no other error line is expected from the run.
  EXPECT_EQ(feedback.errors, controller.CompilerErrors());
  for (const QString& line : feedback.errors)
    EXPECT_TRUE(line.contains("error in component \"doubled\": ") && line.contains("notDeclaredAnywhere"))
        << line.toStdString();
}

}  // namespace
