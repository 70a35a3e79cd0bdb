// The run-time cache keeps the folder in use and the recently used ones, and removes the others.
#include "codegen/RuntimeCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes root/name with a file in it, marked as used at the given time.
void MakeFolder(const QString& root, const QString& name, const QDateTime& used) {
  // Each folder gets an empty archive file and a "normal" subfolder, so the prune sees a realistic
  // runtime folder and not an empty one.
  const QString folder = root + QLatin1Char('/') + name;
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/normal")));
  QFile archive(folder + QStringLiteral("/libQuentaRuntime.a"));
  ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
  archive.close();
  // The mark is back-dated after MarkRuntimeFolderUsed; marking after setFileTime would give every
  // folder the current time.
  MarkRuntimeFolderUsed(folder);
  QFile mark(folder + QStringLiteral("/last-used"));
  ASSERT_TRUE(mark.open(QIODevice::ReadWrite));
  // The prune judges a folder by this file's modification time. A folder at -40 days with a cutoff
  // of -30 goes; one at -2 days stays.
  ASSERT_TRUE(mark.setFileTime(used, QFileDevice::FileModificationTime));
}

TEST(RuntimeCache, FoldersUnusedForLongAreRemovedAndTheCurrentOneIsKept) {
  QTemporaryDir root;
  const QDateTime now = QDateTime::currentDateTime();
  MakeFolder(root.path(), QStringLiteral("current"), now.addDays(-90));  // old, but the one in use
  MakeFolder(root.path(), QStringLiteral("recent"), now.addDays(-2));
  MakeFolder(root.path(), QStringLiteral("old"), now.addDays(-40));
  QFile loose(root.filePath(QStringLiteral("not-a-folder")));
  ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
  loose.close();

  // The cutoff is 30 days back. "current" is 90 days old but stays because it is the folder in
  // use, even given with a trailing slash. "recent" is newer than the cutoff, and the loose file
  // is not a folder, so only "old" is removed and the count is 1.
  EXPECT_EQ(PruneRuntimeFolders(root.path(), root.filePath(QStringLiteral("current/")), now.addDays(-30)), 1);

  EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("current/libQuentaRuntime.a"))));
  EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("recent/libQuentaRuntime.a"))));
  EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("old"))));
  EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("not-a-folder"))));
}

TEST(RuntimeCache, MarkingAFolderMakesItRecent) {
  QTemporaryDir root;
  const QDateTime now = QDateTime::currentDateTime();
  MakeFolder(root.path(), QStringLiteral("reused"), now.addDays(-40));
  // Marking again lifts the 40-day-old time above the cutoff.
  MarkRuntimeFolderUsed(root.filePath(QStringLiteral("reused")));
  // "other" does not exist, so no folder is protected as the one in use; "reused" survives only
  // because of the fresh mark.
  EXPECT_EQ(PruneRuntimeFolders(root.path(), root.filePath(QStringLiteral("other")), now.addDays(-30)), 0);
  EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("reused"))));
}

}  // namespace
