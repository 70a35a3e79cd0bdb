// Runs handed back by a worker process, and the slices the runs are split into.
#include "study/StudyRunFile.h"

#include <gtest/gtest.h>

#include <QBuffer>

TEST(StudyRunFile, RunsComeBackAsTheyWereWrittenAndACutFileIsRefused) {
  TSweepRun good;
  good.Values = {0.5, 12};
  good.Result.Names = {QStringLiteral("time"), QStringLiteral("N")};
  good.Result.Units = {QStringLiteral("d"), QStringLiteral("individuals")};
  good.Result.Shown = {QStringLiteral("N")};
  good.Result.Rows = {{0, 12}, {1, 0.1 + 0.2}};
  TSweepRun failed;
  failed.Values = {0.7, 3};
  failed.Result.Error = QStringLiteral("Floating point division by zero in computation of growth");
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteStudyRuns(buffer, 4, {good, failed}));
  buffer.close();

  buffer.open(QIODevice::ReadOnly);
  int first = -1;
  std::vector<TSweepRun> runs;
  ASSERT_TRUE(ReadStudyRuns(buffer, first, runs));
  EXPECT_EQ(first, 4);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Values, good.Values);
  EXPECT_EQ(runs[0].Result.Names, good.Result.Names);
  EXPECT_EQ(runs[0].Result.Units, good.Result.Units);
  EXPECT_EQ(runs[0].Result.Shown, good.Result.Shown);
  EXPECT_EQ(runs[0].Result.Rows, good.Result.Rows);
  EXPECT_EQ(runs[1].Result.Error, failed.Result.Error);
  EXPECT_TRUE(runs[1].Result.Rows.empty());

  for (qsizetype size : {qsizetype(0), qsizetype(3), buffer.data().size() - 1}) {
    QByteArray cut = buffer.data().left(size);
    QBuffer part(&cut);
    part.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ReadStudyRuns(part, first, runs)) << size;
  }
}

TEST(StudyRunFile, SlicesCoverEveryRunOnceInNearlyEqualParts) {
  EXPECT_EQ(RunSlices(10, 3), (std::vector<std::pair<int, int>>{{0, 3}, {3, 6}, {6, 10}}));
  EXPECT_EQ(RunSlices(2, 8), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));  // no idle workers
  EXPECT_EQ(RunSlices(5, 1), (std::vector<std::pair<int, int>>{{0, 5}}));
  EXPECT_TRUE(RunSlices(0, 4).empty());
}
