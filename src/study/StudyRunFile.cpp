/*
 * Serialises study runs to a binary QDataStream so that worker processes and cluster shards can
 * hand them back, and gathers the shard files again. WriteStudyRuns writes a header (magic,
 * version, origin, first run, run count), then each run's values, result texts and rows.
 * ReadStudyRuns reads them back field for field in the same order, refusing another magic or
 * version and any stream that runs short. ShardRuns and RunSlices decide which contiguous runs a
 * slice holds, and StudyFingerprint digests a study's options. GatherShards uses all three to
 * check each file and place its runs by number.
 */
#include "study/StudyRunFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

constexpr quint32 kMagic = 0x5A535452;  // "ZSTR"
constexpr quint32 kVersion = 2;

// Writes the count as quint64 followed by each double; ReadValues reads exactly this layout.
QDataStream& operator<<(QDataStream& out, const std::vector<double>& values) {
  out << quint64(values.size());
  for (double value : values) out << value;
  return out;
}

bool ReadValues(QDataStream& in, std::vector<double>& values) {
  quint64 size = 0;
  in >> size;
  // A QDataStream double takes 8 bytes, so a count larger than the remaining bytes could hold is
  // refused before resizing. Example: 100 bytes left allow at most 12 values.
  if (in.status() != QDataStream::Ok || size > quint64(in.device()->bytesAvailable() / 8)) return false;
  values.resize(size);
  for (double& value : values) in >> value;
  return in.status() == QDataStream::Ok;
}

}  // namespace

bool WriteStudyRuns(QIODevice& device, int firstRun, const std::vector<TSweepRun>& runs, const TStudyRunOrigin& origin) {
  QDataStream out(&device);
  // The stream format is pinned so that writer and reader encode alike.
  out.setVersion(QDataStream::Qt_6_0);
  // The header order here must match the reads in ReadStudyRuns field for field.
  out << kMagic << kVersion << origin.Fingerprint << qint32(origin.ModelChecksum) << qint32(origin.Shard)
      << qint32(origin.Shards) << qint32(firstRun) << quint64(runs.size());
  for (const TSweepRun& run : runs) {
    const TStudyRunResult& r = run.Result;
    // Per run: values, error, names, units, shown outputs, then the row count followed by the
    // rows.
    out << run.Values << r.Error << r.Names << r.Units << r.Shown << quint64(r.Rows.size());
    for (const std::vector<double>& row : r.Rows) out << row;
  }
  return out.status() == QDataStream::Ok;
}

bool ReadStudyRuns(QIODevice& device, int& firstRun, std::vector<TSweepRun>& runs, TStudyRunOrigin* origin) {
  QDataStream in(&device);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  // A file of another format version is refused rather than misread.
  if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion) return false;
  TStudyRunOrigin read;
  qint32 checksum = 0, shard = 0, shards = 0, first = 0;
  quint64 count = 0;
  in >> read.Fingerprint >> checksum >> shard >> shards >> first >> count;
  if (in.status() != QDataStream::Ok) return false;
  read.ModelChecksum = checksum;
  read.Shard = shard;
  read.Shards = shards;
  // origin is filled as soon as the header is read, even if a later run fails to read.
  if (origin) *origin = read;
  firstRun = first;
  runs.clear();
  // count itself is not bounded; a stream that runs out fails a read inside the loop instead.
  for (quint64 i = 0; i < count; ++i) {
    TSweepRun run;
    TStudyRunResult& r = run.Result;
    quint64 rows = 0;
    if (!ReadValues(in, run.Values)) return false;
    in >> r.Error >> r.Names >> r.Units >> r.Shown >> rows;
    if (in.status() != QDataStream::Ok) return false;
    for (quint64 k = 0; k < rows; ++k)
      if (!ReadValues(in, r.Rows.emplace_back())) return false;
    runs.push_back(std::move(run));
  }
  return in.status() == QDataStream::Ok;
}

std::vector<std::pair<int, int>> RunSlices(int count, int parts) {
  // parts is clamped to 1..count. Example: count 10 and parts 3 give (0,3), (3,6), (6,10). Count 0
  // gives no slices.
  parts = std::max(1, std::min(parts, count));
  std::vector<std::pair<int, int>> slices;
  for (int k = 1; k <= parts && count > 0; ++k) slices.push_back(ShardRuns(count, k, parts));
  return slices;
}

std::pair<int, int> ShardRuns(int count, int shard, int shards) {
  // The product is formed in 64 bits so that count * shard cannot overflow int. Example: count 2,
  // shard 1 of 5 gives (0,0), an empty slice.
  return {int(qint64(count) * (shard - 1) / shards), int(qint64(count) * shard / shards)};
}

QString StudyFingerprint(const QString& study, const QStringList& names, const std::vector<std::vector<double>>& points) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The kind and the names are separated by line breaks, so the same texts in other groupings hash
  // differently.
  hash.addData(study.toUtf8() + '\n' + names.join(u'\n').toUtf8() + '\n');
  for (const std::vector<double>& point : points) {
    QStringList values;
    // ExactNumber makes equal doubles give equal text, so the digest depends only on the values.
    for (double value : point) values << ExactNumber(value);
    hash.addData(values.join(u',').toUtf8() + '\n');
  }
  return QString::fromLatin1(hash.result().toHex());
}

QString GatherShards(const QStringList& files, const TStudyRunOrigin& study, int runCount, std::vector<TSweepRun>& runs) {
  std::map<int, QString> byShard;
  int shards = 0;
  // runs is pre-sized to the whole study and filled slot by slot from each slice.
  runs.assign(size_t(runCount), TSweepRun());
  for (const QString& filename : files) {
    const QString name = QFileInfo(filename).fileName();
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("Could not read %1: %2").arg(filename, file.errorString());
    TStudyRunOrigin origin;
    int first = -1;
    std::vector<TSweepRun> part;
    // A worker's slice has Shard 0 and is refused here along with unreadable files.
    if (!ReadStudyRuns(file, first, part, &origin) || origin.Shard < 1 || origin.Shard > origin.Shards)
      return QStringLiteral("%1 is not a slice written by --shard-out, or it is cut short").arg(name);
    if (origin.ModelChecksum != study.ModelChecksum)
      return QStringLiteral("%1 was made from another version of the model").arg(name);
    if (origin.Fingerprint != study.Fingerprint)
      return QStringLiteral("%1 is a slice of another study (its options differ from these)").arg(name);
    // The first accepted file sets the shard count that every other file must match.
    if (shards == 0) shards = origin.Shards;
    if (origin.Shards != shards)
      return QStringLiteral("%1 is slice %2 of %3, the others are of %4").arg(name).arg(origin.Shard).arg(origin.Shards).arg(shards);
    if (byShard.count(origin.Shard))
      return QStringLiteral("%1 and %2 are both slice %3 of %4").arg(byShard[origin.Shard], name).arg(origin.Shard).arg(shards);
    const auto [firstRun, endRun] = ShardRuns(runCount, origin.Shard, shards);
    // The slice must start where ShardRuns says and hold exactly that many runs, so slices cannot
    // overlap or leave gaps.
    if (first != firstRun || int(part.size()) != endRun - firstRun)
      return QStringLiteral("%1 does not hold the runs of slice %2 of %3").arg(name).arg(origin.Shard).arg(shards);
    byShard[origin.Shard] = name;
    for (size_t i = 0; i < part.size(); ++i) runs[size_t(first) + i] = std::move(part[i]);
  }
  QStringList missing;
  for (int k = 1; k <= shards; ++k)
    if (!byShard.count(k)) missing << QString::number(k);
  // Checked after the loop, because an empty file list never sets shards.
  if (shards == 0) return QStringLiteral("no slice files given");
  if (!missing.isEmpty())
    return QStringLiteral("slice %1 of %2 is missing").arg(missing.join(QStringLiteral(", "))).arg(shards);
  return QString();
}
