// Reading a data file for the tabular source dialog's preview (see TablePreview.h).
#include "host/TablePreview.h"

#include "host/LineSplitter.h"
#include "util/Utilities.h"

#include <QFile>

#include <algorithm>

TTablePreview ReadTablePreview(const QString& filename, const QString& delimiters, bool treatAsOne, int columnNumber) {
  TTablePreview preview;
  QFile file(filename);
  // Returns whatever preview holds so far (lines, points, titles) with the error text added, so a
  // failure midway still shows the lines read before it.
  const auto fail = [&](const QString& cause) {
    preview.Error = QStringLiteral("Error loading file\r\n") + filename + QStringLiteral("\r\n") + cause;
    return preview;
  };
  if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
  TLineSplitter splitter(QString(), delimiters, treatAsOne);
  splitter.setUseQuote(true);
  while (!file.atEnd()) {
    const QByteArray raw = file.readLine();
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    splitter.setLine(DecodeDataLine(raw));
    const QStringList words = splitter.Words();
    preview.MaxWords = std::max(preview.MaxWords, int(words.size()));
    const QString first = splitter.GetWord(0);
    // With columnNumber 1 both words are the first one, so a numeric line gives the point (x, x).
    const QString chosen = splitter.GetWord(columnNumber - 1);
    // A line is a point only when both words are numbers; otherwise titles are taken, but only
    // from the first line, since Lines is still empty just while that line is handled; a later
    // text line ends up in Lines alone.
    if (IsValidFloat(first) && IsValidFloat(chosen)) {
      preview.X << ToFloat(first);
      preview.Y << ToFloat(chosen);
    } else if (preview.Lines.isEmpty()) {
      preview.XTitle = TrimBlanks(first);
      preview.YTitle = TrimBlanks(chosen);
    }
    preview.Lines << words;
  }
  return preview;
}
