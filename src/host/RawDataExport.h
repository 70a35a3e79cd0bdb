// The raw-data export: a run's stored outputs written as a comma-separated file that other
// programs read, with up to three heading lines (names, units, sources) and then one line per
// output moment in ascending time, every number in the export format of the preferences
// (FormatExportFloat) and a missing value as an empty field. The table window and zelto-cli
// write their CSV files through this one function.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

struct TRawDataOptions {
  bool InclNames = true;
  bool InclUnits = false;
  bool InclSources = false;
  bool Scientific = true;
  int NumDigits = 15;
};

// One entry per column; column 0 is the time (or whatever the rows are ordered by).
struct TRawDataHeadings {
  QStringList Names;
  QStringList Units;
  QStringList Sources;
};

// The value of a column in a row; NaN for a missing value.
using TRawDataValue = std::function<double(int row, int column)>;

// Writes the heading lines asked for and rowCount rows of Names.size() columns to the device.
// Returns false when a write fails.
[[nodiscard]] bool WriteRawData(QIODevice& device, const TRawDataHeadings& headings, int rowCount, const TRawDataValue& value,
                  const TRawDataOptions& options);

// Writes the file whole or not at all (a failure keeps a previous file as it was). Returns the
// error text, empty on success: "Error saving file\r\n" + filename + "\r\n" + the reason.
[[nodiscard]] QString ExportRawData(const QString& filename, const TRawDataHeadings& headings, int rowCount,
                                    const TRawDataValue& value, const TRawDataOptions& options);
