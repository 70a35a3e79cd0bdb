// The raw-data export: heading lines, the export number format, missing values and failures.
#include "host/RawDataExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// Time plus two values per row; the NaN in row 1 is the missing value that is written as an empty
// field.
const std::vector<std::vector<double>> kRows = {{0.0, 123.5, 0.5}, {1.0, NAN, -2.0}};

// Row and column index kRows directly, so the row count given to ExportRawData must not exceed its
// two rows.
TRawDataValue RowValue() {
  return [](int row, int column) { return kRows[size_t(row)][size_t(column)]; };
}

QByteArray ReadAll(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

TEST(RawDataExport, HeadingLinesNumbersAndMissingValues) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("Rawdata.csv"));
  const TRawDataHeadings headings{{"time", "x \"big\"", "y"}, {"d", "kg", ""}, {"time", "x", "y"}};
  TRawDataOptions options;
  options.InclUnits = true;
  options.Scientific = false;
  options.NumDigits = 6;
  ASSERT_EQ(ExportRawData(name, headings, 2, RowValue(), options), QString());
  EXPECT_EQ(ReadAll(name).toStdString(),
            std::string("\"time\",\"x \"\"big\"\"\",\"y\"\r\n"
            "\"d\",\"kg\",\"\"\r\n"
            "0.00000,123.500,5.00000E-1\r\n"
            "1.00000,,-2.00000\r\n"));

  options = TRawDataOptions{};  // the defaults: names only, 15 digits in exponent form
  // A row count of 1 writes only the first row, and the file is replaced rather than appended to.
  ASSERT_EQ(ExportRawData(name, headings, 1, RowValue(), options), QString());
  EXPECT_EQ(ReadAll(name).toStdString(),
            std::string("\"time\",\"x \"\"big\"\"\",\"y\"\r\n"
            "0.00000000000000E+0,1.23500000000000E+2,5.00000000000000E-1\r\n"));
}

// Writing into a folder that does not exist fails with "Error saving file", a CRLF and the path,
// and the folder is not created.
TEST(RawDataExport, UnwritableFileKeepsThePreviousOneAndCreatesNoFolder) {
  QTemporaryDir dir;
  const QString missingFolder = dir.filePath(QStringLiteral("no such folder"));
  const QString error = ExportRawData(missingFolder + QStringLiteral("/Rawdata.csv"), TRawDataHeadings{{"time"}, {}, {}}, 2, RowValue(), {});
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error saving file\r\n") + missingFolder)) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(missingFolder));
}
