// Tracing compiler errors in the generated model source back to the model's components.
#include "codegen/CompilerDiagnostics.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool IsModelSource(const QString& file, const QString& modelFile) {
  return !modelFile.isEmpty() && QFileInfo(file).fileName() == QFileInfo(modelFile).fileName();
}

bool IsError(const TCompilerDiagnostic& diagnostic) {
  return diagnostic.Severity == QLatin1String("error") || diagnostic.Severity == QLatin1String("fatal error");
}

}  // namespace

std::optional<TCompilerDiagnostic> ParseCompilerDiagnostic(const QString& line) {
  static const QRegularExpression pattern(
      QStringLiteral("^(.+?):(\\d+):(?:(\\d+):)? (error|fatal error|warning|note): (.*)$"));
  // The line is trimmed so that indented compiler output still matches the anchored pattern.
  const QRegularExpressionMatch match = pattern.match(line.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  TCompilerDiagnostic diagnostic;
  diagnostic.File = match.captured(1);
  diagnostic.Line = match.captured(2).toInt();
  // A missing column leaves capture 3 empty, and toInt turns that into 0. CompilerErrorLines reads
  // 0 as "no column".
  diagnostic.Column = match.captured(3).toInt();
  diagnostic.Severity = match.captured(4);
  diagnostic.Message = match.captured(5);
  return diagnostic;
}

// Walks backward from the diagnostic's line to the nearest name comment or auxiliary-function
// header. It gives up at code that begins or ends another function.
QString ComponentAtSourceLine(const QStringList& source, int line, const QStringList& auxFunctionNames) {
  static const QRegularExpression nameComment(QStringLiteral("^  // ([A-Za-z_][A-Za-z0-9_]*)$"));
  static const QRegularExpression functionHeader(QStringLiteral("^double auxFunction(\\d+)$"));
  // A line outside 1..source.size() has no component; this also covers an empty source.
  if (line < 1 || line > source.size()) return QString();
  for (qsizetype i = line - 1; i >= 0; --i) {
    const QString& text = source[i];
    // A component's name comment is always followed by the line that records its number.
    const QRegularExpressionMatch comment = nameComment.match(text);
    // The next-line test tells a component's name comment apart from any other two-space comment
    // that has the same shape.
    if (comment.hasMatch() && i + 1 < source.size() &&
        (source[i + 1].startsWith(QLatin1String("  CurrentComp = ")) ||
         source[i + 1].startsWith(QLatin1String("  CurrentGroup = "))))
      return comment.captured(1);
    const QRegularExpressionMatch header = functionHeader.match(text);
    if (header.hasMatch()) {
      const int k = header.captured(1).toInt();
      // For example, "double auxFunction2" with names {"f", "g"} gives "g". A number outside
      // 1..size gives an empty name rather than an out-of-range index.
      return k >= 1 && k <= auxFunctionNames.size() ? auxFunctionNames[k - 1] : QString();
    }
    // Empty and indented lines belong to a function body, so the scan goes on upward.
    if (text.isEmpty() || text[0].isSpace()) continue;
    // Code at the left margin begins or ends a function; only an auxiliary function's argument
    // lines and its opening brace lie between its header and its body.
    const QChar first = text[0];
    // Any other left-margin text, such as a closing "}" or another function's header, means the
    // line lies in no component.
    if (first != u'{' && first != u'(' && first != u',' && first != u')') return QString();
  }
  return QString();
}

QString ComponentOfDiagnostic(const QString& diagnostic, const QString& modelFile, const QStringList& source,
                              const QStringList& auxFunctionNames) {
  const std::optional<TCompilerDiagnostic> parsed = ParseCompilerDiagnostic(diagnostic);
  // An unparsable line, or a diagnostic about another file (even one that shares the model's
  // directory but not its name), has no component.
  if (!parsed || !IsModelSource(parsed->File, modelFile)) return QString();
  return ComponentAtSourceLine(source, parsed->Line, auxFunctionNames);
}

QStringList CompilerErrorLines(const QString& log, const QString& modelFile, const QStringList& source,
                               const QStringList& auxFunctionNames) {
  // g++ quotes the source under a diagnostic: "   42 |   text" and "      |   ^~~".
  static const QRegularExpression quotedSource(QStringLiteral("^\\s*\\d*\\s*\\|"));
  // Matches a first token that ends in "ld: ", such as "/usr/bin/ld: ". The \b keeps a word such
  // as "old:" from matching.
  static const QRegularExpression linker(QStringLiteral("^\\S*\\bld: "));
  QStringList lines;
  for (QString line : log.split(u'\n')) {
    line = line.trimmed();
    // Quoted source lines are dropped before the "error" text test below, so that source text
    // containing that word is not reported.
    if (line.isEmpty() || quotedSource.match(line).hasMatch()) continue;
    const std::optional<TCompilerDiagnostic> diagnostic = ParseCompilerDiagnostic(line);
    if (!diagnostic) {
      // The linker's messages ("/usr/bin/ld: ... undefined reference ...") tell of errors too.
      if (line.contains(QLatin1String("error"), Qt::CaseInsensitive) || linker.match(line).hasMatch()) lines << line;
      continue;
    }
    // Warnings and notes are dropped, even those from the model source.
    if (!IsError(*diagnostic)) continue;
    const QString component = IsModelSource(diagnostic->File, modelFile)
                                  ? ComponentAtSourceLine(source, diagnostic->Line, auxFunctionNames)
                                  : QString();
    // An error outside the model source, or outside any component, is kept exactly as logged.
    if (component.isEmpty()) {
      lines << line;
      continue;
    }
    // For example, "Model.cpp:42:7: error: 'x' was not declared" in component growth becomes
    // "Model.cpp:42:7: error in component "growth": 'x' was not declared". The file is kept as
    // logged, not as modelFile.
    QString place = diagnostic->File + u':' + QString::number(diagnostic->Line);
    if (diagnostic->Column > 0) place += u':' + QString::number(diagnostic->Column);
    lines << QStringLiteral("%1: %2 in component \"%3\": %4")
                 .arg(place, diagnostic->Severity, component, diagnostic->Message);
  }
  return lines;
}
