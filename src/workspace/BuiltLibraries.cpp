// The record of built model libraries, in the user's cache folder.
#include "workspace/BuiltLibraries.h"

#include "util/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// Gives "<cache>/Zelto/BuiltLibraries/", or empty when ZeltoCacheFolder is empty;
// RecordBuiltLibrary turns that empty folder into an error, and RecordedBuildKey reads it as
// "never built".
QString RecordFolder() {
  const QString cache = ZeltoCacheFolder();
  return cache.isEmpty() ? QString() : cache + QStringLiteral("BuiltLibraries/");
}

// What identifies a file's current bytes without reading them: a rename or a rewrite changes it.
QString FileStamp(const QString& fileName) {
  struct stat info{};
  // stat follows symbolic links, so the stamp describes the file a link points to. A missing file,
  // or anything that is not a regular file, gives an empty stamp, which BuiltHere answers with
  // false.
  if (::stat(QFile::encodeName(fileName).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return QString();
  // Device, inode, size, modification time in seconds "." nanoseconds, and the name, joined by
  // ":". Rewriting the same bytes still moves the time, and so gives a new stamp.
  return QStringLiteral("%1:%2:%3:%4.%5:%6")
      .arg(info.st_dev)
      .arg(info.st_ino)
      .arg(info.st_size)
      .arg(info.st_mtim.tv_sec)
      .arg(info.st_mtim.tv_nsec)
      .arg(fileName);
}

}  // namespace

QString ZeltoCacheFolder() {
  // The "/Zelto/" part is added only to a named folder, so callers can test the result for empty.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return cache.isEmpty() ? QString() : cache + QStringLiteral("/Zelto/");
}

QByteArray FileSha256(const QString& fileName, QString* error) {
  QFile file(fileName);
  if (!QFileInfo(fileName).isFile()) {
    if (error) *error = QStringLiteral("%1 is not a file").arg(fileName);
    return QByteArray();
  }
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return QByteArray();
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // addData reads the file to its end. A read error part way is caught by its result or by the
  // file's error state, so a partly read file never yields a hash.
  if (!hash.addData(&file) || file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return QByteArray();
  }
  return hash.result();
}

QString RecordBuiltLibrary(const QByteArray& libraryHash, const QByteArray& buildKey) {
  const QString folder = RecordFolder();
  if (folder.isEmpty()) return QStringLiteral("The system names no cache folder to record the compiled library in");
  if (!QDir().mkpath(folder)) return QStringLiteral("Cannot create the folder ") + folder;
  // The record's name is the hex of the library hash and its content the hex build key and a line
  // feed. WriteWholeFile replaces an earlier record whole, so a rebuild of the same bytes only
  // replaces the key.
  return WriteWholeFile(folder + QString::fromLatin1(libraryHash.toHex()), buildKey.toHex() + '\n');
}

QByteArray RecordedBuildKey(const QByteArray& libraryHash) {
  const QString folder = RecordFolder();
  // An empty hash, which FileSha256 returns on failure, is never looked up.
  if (folder.isEmpty() || libraryHash.isEmpty()) return QByteArray();
  QFile record(folder + QString::fromLatin1(libraryHash.toHex()));
  // A record is one line of 64 hexadecimal digits; anything larger is not one of ours.
  if (!QFileInfo(record.fileName()).isFile() || record.size() > 256 || !record.open(QIODevice::ReadOnly))
    return QByteArray();
  // trimmed drops the line feed RecordBuiltLibrary appended; an empty record gives an empty key,
  // read as never built.
  return QByteArray::fromHex(record.readAll().trimmed());
}

bool BuiltHere(const QString& libraryFile) {
  // Shared by all threads. known holds the stamps of files already confirmed, so only a changed
  // file is hashed again; stamps are never removed.
  static QMutex mutex;
  static QSet<QString> known;
  const QString stamp = FileStamp(libraryFile);
  if (stamp.isEmpty()) return false;
  {
    QMutexLocker lock(&mutex);
    // The lock is released before hashing, so a long read does not hold other threads. Two threads
    // may both hash one file; inserting the same stamp twice is harmless.
    if (known.contains(stamp)) return true;
  }
  // A file without a record is not remembered, so a record written later by a compile is seen on
  // the next call.
  if (RecordedBuildKey(FileSha256(libraryFile)).isEmpty()) return false;
  QMutexLocker lock(&mutex);
  known.insert(stamp);
  return true;
}

QString NotBuiltHereMessage(const QString& libraryFile) {
  return QStringLiteral("The model library %1 was not compiled by this installation of Zelto, so it is not loaded: "
                        "compile the model first")
      .arg(QDir::toNativeSeparators(libraryFile));
}

// The name is the first 32 hex digits of the SHA-256 of the absolute path, so one path always maps
// to one lock. The temporary folder stands in when there is no cache folder.
QString LibraryLockFile(const QString& libraryFile) {
  QString cache = ZeltoCacheFolder();
  if (cache.isEmpty()) cache = QDir::tempPath() + QStringLiteral("/Zelto/");
  const QString folder = cache + QStringLiteral("Locks/");
  QDir().mkpath(folder);
  const QByteArray path = QFileInfo(libraryFile).absoluteFilePath().toUtf8();
  return folder + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32)) +
         QStringLiteral(".lock");
}
