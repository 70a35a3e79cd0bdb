#include "study/StudyRunFile.h"

#include <QDataStream>

namespace {

constexpr quint32 kMagic = 0x5A535452;  // "ZSTR"
constexpr quint32 kVersion = 1;

QDataStream& operator<<(QDataStream& out, const std::vector<double>& values) {
  out << quint64(values.size());
  for (double value : values) out << value;
  return out;
}

bool ReadValues(QDataStream& in, std::vector<double>& values) {
  quint64 size = 0;
  in >> size;
  if (in.status() != QDataStream::Ok || size > quint64(in.device()->bytesAvailable() / 8)) return false;
  values.resize(size);
  for (double& value : values) in >> value;
  return in.status() == QDataStream::Ok;
}

}  // namespace

bool WriteStudyRuns(QIODevice& device, int firstRun, const std::vector<TSweepRun>& runs) {
  QDataStream out(&device);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << kVersion << qint32(firstRun) << quint64(runs.size());
  for (const TSweepRun& run : runs) {
    const TStudyRunResult& r = run.Result;
    out << run.Values << r.Error << r.Names << r.Units << r.Shown << quint64(r.Rows.size());
    for (const std::vector<double>& row : r.Rows) out << row;
  }
  return out.status() == QDataStream::Ok;
}

bool ReadStudyRuns(QIODevice& device, int& firstRun, std::vector<TSweepRun>& runs) {
  QDataStream in(&device);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  qint32 first = 0;
  quint64 count = 0;
  in >> magic >> version >> first >> count;
  if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion) return false;
  firstRun = first;
  runs.clear();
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
  parts = std::max(1, std::min(parts, count));
  std::vector<std::pair<int, int>> slices;
  for (int k = 0; k < parts && count > 0; ++k)
    slices.emplace_back(int(qint64(count) * k / parts), int(qint64(count) * (k + 1) / parts));
  return slices;
}
