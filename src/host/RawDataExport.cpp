// The raw-data export of stored outputs as CSV.
#include "host/RawDataExport.h"

#include "util/Utilities.h"
#include "util/WholeFile.h"

#include <QIODevice>

namespace {
// Each line ends with a carriage return and a line feed, heading lines and data rows alike.
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// Quotes exactly `columns` fields. QStringList::value returns an empty string past the list's end,
// so a short list is padded: three names and one unit give a unit line of three fields, the last
// two empty.
QByteArray HeadingLine(const QStringList& fields, int columns) {
  QStringList quoted;
  quoted.reserve(columns);
  for (int c = 0; c < columns; ++c) quoted << QuoteText(fields.value(c));
  return quoted.join(QLatin1Char(',')).toLocal8Bit() + kLineEnd;
}
}  // namespace

bool WriteRawData(QIODevice& device, const TRawDataHeadings& headings, int rowCount, const TRawDataValue& value,
                  const TRawDataOptions& options) {
  const int columns = int(headings.Names.size());
  QByteArray text;
  if (options.InclNames) text += HeadingLine(headings.Names, columns);
  if (options.InclUnits) text += HeadingLine(headings.Units, columns);
  if (options.InclSources) text += HeadingLine(headings.Sources, columns);
  const QString missing;
  for (int row = 0; row < rowCount; ++row) {
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += ',';
      // The empty `missing` string is the text FormatExportFloat gets for a missing value.
      text += FormatExportFloat(options.Scientific, options.NumDigits, missing, value(row, c)).toLatin1();
    }
    text += kLineEnd;
    // Written in pieces so that a long run does not build its whole file in memory.
    if (text.size() > (1 << 20)) {
      // A short write ends the export at once, and no further rows are formatted.
      if (device.write(text) != text.size()) return false;
      text.clear();
    }
  }
  // Writes whatever the 1 MiB flushes left over, which for a small file is the whole text.
  return device.write(text) == text.size();
}

QString ExportRawData(const QString& filename, const TRawDataHeadings& headings, int rowCount,
                      const TRawDataValue& value, const TRawDataOptions& options) {
  TWholeFile file(filename);
  const auto failure = [&filename](const QString& reason) {
    return QStringLiteral("Error saving file\r\n") + filename + QStringLiteral("\r\n") + reason;
  };
  // The reason for a failed open is the file's own error text, inside the same three-line message
  // as a failed commit.
  if (!file.open(QIODevice::WriteOnly)) return failure(file.ErrorText());
  static_cast<void>(WriteRawData(file, headings, rowCount, value, options));  // a failed write is kept for Commit
  const QString reason = file.Commit();
  return reason.isEmpty() ? QString() : failure(reason);
}
