// The preview of a data file: which lines give points, which give the axis titles, how lines are
// split and decoded (as a run reads them), and what a file that cannot be read reports.
#include "host/TablePreview.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PreviewCase {
  const char* name;
  QByteArray content;
  int column;
  QString delimiters;
  bool asOne;
  QVector<double> x, y;
  QString xTitle, yTitle;
  int lines, maxWords;
};

class TablePreviewTest : public testing::TestWithParam<PreviewCase> {};

TEST_P(TablePreviewTest, PointsTitlesAndLines) {
  const PreviewCase& c = GetParam();
  QTemporaryDir dir;
  const QString file = dir.filePath("data.csv");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(c.content);
  out.close();
  const TTablePreview preview = ReadTablePreview(file, c.delimiters, c.asOne, c.column);
  EXPECT_EQ(preview.Error, QString());
  EXPECT_EQ(preview.X, c.x);
  EXPECT_EQ(preview.Y, c.y);
  EXPECT_EQ(preview.XTitle, c.xTitle);
  EXPECT_EQ(preview.YTitle, c.yTitle);
  EXPECT_EQ(preview.Lines.size(), c.lines);
  EXPECT_EQ(preview.MaxWords, c.maxWords);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TablePreviewTest,
    testing::Values(
        PreviewCase{"HeadingTitlesTheAxes", "time,flow\r\nh,m3/s\r\n0,1\r\n5,2.5\r\n", 2, ",", false, {0, 5}, {1, 2.5},
                    "time", "flow", 4, 2},
        // Only the first line can title the axes; later text lines are shown but drawn nowhere.
        PreviewCase{"LaterTextIsNoTitle", "0,1\nnote,here\n1,2\n", 2, ",", false, {0, 1}, {1, 2}, "", "", 3, 2},
        PreviewCase{"ShortLineGivesNoPoint", "t,a,b\n0,1,2\n1,3\n2,5,6\n", 3, ",", false, {0, 2}, {2, 6}, "t", "b", 4, 3},
        PreviewCase{"QuotedDelimiterIsText", "\"t,x\",v\n1,\"2\"\n", 2, ",", false, {1}, {2}, "t,x", "v", 2, 2},
        PreviewCase{"RunsOfBlanksAsOne", "t   v\n1   2\n  3  4\n", 2, " ", true, {1, 3}, {2, 4}, "t", "v", 3, 2},
        PreviewCase{"EmptyLinesStay", "1,2\n\n3,4\n", 2, ",", false, {1, 3}, {2, 4}, "", "", 3, 2},
        PreviewCase{"Latin1Heading", "t,\xb5g\n0,1\n", 2, ",", false, {0}, {1}, "t", QString::fromUtf8("\xc2\xb5g"), 2, 2}),
    [](const testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

TEST(TablePreview, AFileThatCannotBeReadIsReportedWithItsName) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing.csv");
  const TTablePreview preview = ReadTablePreview(missing, ",", false, 2);
  EXPECT_TRUE(preview.Error.startsWith("Error loading file\r\n" + missing + "\r\n")) << preview.Error.toStdString();
  EXPECT_TRUE(preview.Lines.isEmpty());
}

}  // namespace
