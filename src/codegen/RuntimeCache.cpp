// Marking and pruning the folders of the run-time cache.
#include "codegen/RuntimeCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A file in each folder whose time is the folder's last use: the folder's own time changes only
// when something in it is made.
const QString kUsedMark = QStringLiteral("last-used");

QDateTime LastUsed(const QString& folder) {
  const QFileInfo mark(folder + QLatin1Char('/') + kUsedMark);
  return mark.exists() ? mark.lastModified() : QFileInfo(folder).lastModified();
}
}  // namespace

void MarkRuntimeFolderUsed(const QString& folder) {
  QFile mark(QDir(folder).filePath(kUsedMark));
  // Rewriting the empty file sets its time; a mark that cannot be written only makes the folder
  // look older, and the compile that needs it makes it again.
  if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate)) mark.close();
}

int PruneRuntimeFolders(const QString& root, const QString& current, const QDateTime& notUsedSince) {
  const QString keep = QFileInfo(current).canonicalFilePath();
  int removed = 0;
  const QDir rootDir(root);
  for (const QFileInfo& entry : rootDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
    if (entry.canonicalFilePath() == keep) continue;
    if (LastUsed(entry.absoluteFilePath()) >= notUsedSince) continue;
    if (QDir(entry.absoluteFilePath()).removeRecursively()) ++removed;
  }
  return removed;
}
