// Which model component a compiler error in the generated model source comes from. The C-syntax
// emitter writes each component's code after a comment line with its name ("  // growth",
// followed by "  CurrentComp = 3;") and each auxiliary function as "double auxFunction2"; a
// diagnostic's line is traced back to the nearest of these in the same function.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One line "file:line:column: severity: message" of g++ (the column may be missing).
struct TCompilerDiagnostic {
  QString File;
  int Line = 0;
  int Column = 0;
  QString Severity;  // "error", "fatal error", "warning", "note"
  QString Message;
};

// The diagnostic of a compiler output line; nothing for any other line.
std::optional<TCompilerDiagnostic> ParseCompilerDiagnostic(const QString& line);

// The component whose code holds the 1-based line of a generated model source, empty for a line
// outside any component's code. auxFunctionNames[k - 1] is the name of auxFunction k.
QString ComponentAtSourceLine(const QStringList& source, int line, const QStringList& auxFunctionNames = {});

// The component of a compiler diagnostic in the generated model source modelFile (compared by file
// name), empty for any other line.
QString ComponentOfDiagnostic(const QString& diagnostic, const QString& modelFile, const QStringList& source,
                              const QStringList& auxFunctionNames = {});

// The lines of a compiler log that tell what failed: the error diagnostics and other lines that
// report an error (the linker's), without the quoted source lines. An error in the model source is
// named by its component: "Model.cpp:42:7: error in component \"growth\": <message>".
QStringList CompilerErrorLines(const QString& log, const QString& modelFile, const QStringList& source,
                               const QStringList& auxFunctionNames = {});
