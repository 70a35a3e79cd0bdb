// Measured data files for a fit: the delimiter the first line shows, the outputs named by the first
// row, gaps in a column, and the files refused.
#include "study/MeasuredData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each call writes data.txt in the same folder, and QFile's WriteOnly mode truncates it, so every
// case replaces the text of the one before. The QFile closes when it goes out of scope, which puts
// the text on disk before the returned path is read.
QString WriteFile(const QTemporaryDir& folder, const char* text) {
  const QString name = folder.filePath(QStringLiteral("data.txt"));
  QFile file(name);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  return name;
}

TEST(MeasuredData, EachDelimiterGivesTheNamedColumnsWithTheirGaps) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The three texts differ only in their delimiter (comma, semicolon with CRLF line ends, tab).
  // Each has an empty prey field at time 1, so prey ends with two points while predators keeps all
  // three.
  for (const char* text : {"time,prey,predators\n0,10,5\n1,,6\n2,12,7\n", "time;prey;predators\r\n0;10;5\r\n1;;6\r\n2;12;7\r\n",
                           "time\tprey\tpredators\n0\t10\t5\n1\t\t6\n2\t12\t7\n"}) {
    std::vector<TMeasuredSeries> series;
    ASSERT_EQ(ReadMeasuredFile(WriteFile(folder, text), series), QString()) << text;
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].Output, QStringLiteral("prey"));
    EXPECT_EQ(series[0].Times, (std::vector<double>{0, 2}));  // no point where the field is empty
    EXPECT_EQ(series[0].Values, (std::vector<double>{10, 12}));
    EXPECT_EQ(series[1].Output, QStringLiteral("predators"));
    EXPECT_EQ(series[1].Values, (std::vector<double>{5, 6, 7}));
  }
  std::vector<TMeasuredSeries> blanks;
  // Columns parted by runs of blanks of different widths still give the single column N with both
  // values.
  ASSERT_EQ(ReadMeasuredFile(WriteFile(folder, "time   N\n0   10\n5  20\n"), blanks), QString());
  ASSERT_EQ(blanks.size(), 1u);
  EXPECT_EQ(blanks[0].Values, (std::vector<double>{10, 20}));
}

TEST(MeasuredData, FilesThatDoNotSayWhatTheyMeasureAreRefused) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const struct {
    const char* Text;
    const char* Error;
  } cases[] = {{"0,10\n1,11\n", "column 2 of"},
               {"time,N,n\n0,1,2\n", "measures n twice"},
               {"time,N\n0,1\n2,2\n1,3\n", "Decreasing index values invalid for tabular data"},
               {"time\n0\n1\n", "has no measured columns besides the time"},
               {"time,N\n0,x\n", "No valid index-value pairs found"}};
  for (const auto& c : cases) {
    std::vector<TMeasuredSeries> series;
    const QString error = ReadMeasuredFile(WriteFile(folder, c.Text), series);
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.Error))) << c.Text << " gives " << error.toStdString();
  }
  std::vector<TMeasuredSeries> series;
  // A file that does not exist is refused with an open error rather than read as an empty series.
  EXPECT_TRUE(ReadMeasuredFile(folder.filePath(QStringLiteral("none.csv")), series).startsWith(QStringLiteral("Error opening file: ")));
}

}  // namespace
