// Runs handed back by a worker process or a shard, the slices the runs are split into, and the
// gathering of shards.
#include "study/StudyRunFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

TEST(StudyRunFile, RunsComeBackAsTheyWereWrittenAndACutFileIsRefused) {
  TSweepRun good;
  good.Values = {0.5, 12};
  good.Result.Names = {QStringLiteral("time"), QStringLiteral("N")};
  good.Result.Units = {QStringLiteral("d"), QStringLiteral("individuals")};
  good.Result.Shown = {QStringLiteral("N")};
  // 0.1 + 0.2 is not exactly 0.3, so this row checks that a double comes back bit for bit.
  good.Result.Rows = {{0, 12}, {1, 0.1 + 0.2}};
  TSweepRun failed;
  failed.Values = {0.7, 3};
  failed.Result.Error = QStringLiteral("Floating point division by zero in computation of growth");
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // The runs are written as starting at run number 4, which ReadStudyRuns must hand back in first.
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

  // An empty file, a three-byte prefix and a file one byte short must each be refused.
  for (qsizetype size : {qsizetype(0), qsizetype(3), buffer.data().size() - 1}) {
    QByteArray cut = buffer.data().left(size);
    QBuffer part(&cut);
    part.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ReadStudyRuns(part, first, runs)) << size;
  }
}

TEST(StudyRunFile, SlicesCoverEveryRunOnceInNearlyEqualParts) {
  // Ten runs over three slices give 3, 3 and 4 runs, with the last slice ending exactly at the
  // count.
  EXPECT_EQ(RunSlices(10, 3), (std::vector<std::pair<int, int>>{{0, 3}, {3, 6}, {6, 10}}));
  EXPECT_EQ(RunSlices(2, 8), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));  // no idle workers
  EXPECT_EQ(RunSlices(5, 1), (std::vector<std::pair<int, int>>{{0, 5}}));
  EXPECT_TRUE(RunSlices(0, 4).empty());
}

namespace {

// Writes slice shard of shards of a study of count runs (all of them for a worker's slice), each
// run's value its number.
QString WriteShard(const QTemporaryDir& folder, const char* name, TStudyRunOrigin origin, int count) {
  // A worker's file (Shards of 0) holds every run from 0. A shard holds only the runs ShardRuns
  // gives it, and writes its first run number so that gathering can place them.
  const auto [first, end] = origin.Shards > 0 ? ShardRuns(count, origin.Shard, origin.Shards) : std::pair<int, int>{0, count};
  std::vector<TSweepRun> runs(size_t(end - first));
  for (int i = first; i < end; ++i) runs[size_t(i - first)].Values = {double(i)};
  QFile file(folder.filePath(QString::fromLatin1(name)));
  // The file is closed by QFile's destructor when the function returns.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && WriteStudyRuns(file, first, runs, origin));
  return file.fileName();
}

}  // namespace

TEST(StudyRunFile, ShardsOfOneStudyAreGatheredInOrderAndStrangersRefused) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A study is told apart by its fingerprint and model checksum; shard(k, n) marks slice k of n of
  // it.
  const TStudyRunOrigin study{QStringLiteral("abc"), 42};
  auto shard = [&study](int k, int n) { return TStudyRunOrigin{study.Fingerprint, study.ModelChecksum, k, n}; };
  const QString one = WriteShard(folder, "1", shard(1, 3), 7);
  const QString two = WriteShard(folder, "2", shard(2, 3), 7);
  const QString three = WriteShard(folder, "3", shard(3, 3), 7);

  std::vector<TSweepRun> runs;
  // The files are given out of order yet come back in run order, so run i holds the value i.
  ASSERT_EQ(GatherShards({three, one, two}, study, 7, runs), QString());
  ASSERT_EQ(runs.size(), 7u);
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].Values, std::vector<double>{double(i)});

  // Each file differs from the study in one way: the checksum, the fingerprint, the count of
  // slices, or a Shards of 0 as a worker writes.
  const QString otherModel = WriteShard(folder, "model", {study.Fingerprint, 43, 2, 3}, 7);
  const QString otherStudy = WriteShard(folder, "study", {QStringLiteral("abd"), 42, 2, 3}, 7);
  const QString ofFour = WriteShard(folder, "four", shard(2, 4), 7);
  const QString worker = WriteShard(folder, "worker", {study.Fingerprint, 42, 0, 0}, 7);
  const struct {
    QStringList Files;
    const char* Error;
  } refused[] = {
      {{one, three}, "slice 2 of 3 is missing"},
      {{one, two, two, three}, "2 and 2 are both slice 2 of 3"},
      {{one, otherModel, three}, "model was made from another version of the model"},
      {{one, otherStudy, three}, "study is a slice of another study (its options differ from these)"},
      {{one, ofFour, three}, "four is slice 2 of 4, the others are of 3"},
      {{worker}, "worker is not a slice written by --shard-out, or it is cut short"},
      {{}, "no slice files given"},
  };
  // The errors name the files by their file names, which these cases choose to read as words.
  for (const auto& c : refused) EXPECT_EQ(GatherShards(c.Files, study, 7, runs), QString::fromLatin1(c.Error)) << c.Error;
  // A slice of the same options over a grid of another size holds other runs.
  EXPECT_EQ(GatherShards({one, two, three}, study, 8, runs), QStringLiteral("2 does not hold the runs of slice 2 of 3"));

  // More shards than runs: the shards past the runs are empty and still needed.
  QStringList many;
  // Names 11 to 14 keep these files from overwriting slices 1 to 3.
  for (int k = 1; k <= 4; ++k) many << WriteShard(folder, QByteArray::number(k + 10).constData(), shard(k, 4), 2);
  ASSERT_EQ(GatherShards(many, study, 2, runs), QString());
  EXPECT_EQ(runs.size(), 2u);
  // Two runs over four slices: slice 1 gets the empty range from 0 to 0.
  EXPECT_EQ(ShardRuns(2, 1, 4), (std::pair<int, int>{0, 0}));
  // The last of three slices of ten runs takes runs 6 to 9.
  EXPECT_EQ(ShardRuns(10, 3, 3), (std::pair<int, int>{6, 10}));
}
