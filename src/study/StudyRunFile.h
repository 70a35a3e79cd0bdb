// A slice of a study's runs as a worker process or a shard of a cluster job hands them back to
// the study that gathers them.
#pragma once

#include "study/Sweep.h"

#include <QIODevice>

// Where a slice comes from: the study it belongs to and, for a shard, which of how many it is.
struct TStudyRunOrigin {
  QString Fingerprint;  // StudyFingerprint of the study's options
  int ModelChecksum = 0;
  int Shard = 0;        // 1-based; 0 for a worker's slice
  int Shards = 0;
};

// Writes the runs with their first run number. False when the device cannot be written.
bool WriteStudyRuns(QIODevice& device, int firstRun, const std::vector<TSweepRun>& runs,
                    const TStudyRunOrigin& origin = {});
// Reads what WriteStudyRuns wrote; false for a file that is not one or is cut short.
[[nodiscard]] bool ReadStudyRuns(QIODevice& device, int& firstRun, std::vector<TSweepRun>& runs,
                                 TStudyRunOrigin* origin = nullptr);

// Splits runs 0..count-1 into at most parts contiguous slices of nearly equal size, as
// (first, end) pairs.
std::vector<std::pair<int, int>> RunSlices(int count, int parts);
// Slice shard (1-based) of shards, as (first, end): the slices of RunSlices, and empty ones when
// there are more shards than runs.
std::pair<int, int> ShardRuns(int count, int shard, int shards);

// A digest of what decides a study's runs: its kind, the names set and every run's values.
QString StudyFingerprint(const QString& study, const QStringList& names, const std::vector<std::vector<double>>& points);

// Reads the shard files of one study and puts their runs in order. Refuses (with the error text) a
// file that is not a slice, a slice of another study or of another version of the model, shards
// of different counts, a shard given twice and a missing one.
[[nodiscard]] QString GatherShards(const QStringList& files, const TStudyRunOrigin& study, int runCount,
                                   std::vector<TSweepRun>& runs);
