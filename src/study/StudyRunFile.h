// A slice of a study's runs as a worker process hands them back to the study that started it.
#pragma once

#include "study/Sweep.h"

#include <QIODevice>

// Writes the runs with their first run number. False when the device cannot be written.
bool WriteStudyRuns(QIODevice& device, int firstRun, const std::vector<TSweepRun>& runs);
// Reads what WriteStudyRuns wrote; false for a file that is not one or is cut short.
[[nodiscard]] bool ReadStudyRuns(QIODevice& device, int& firstRun, std::vector<TSweepRun>& runs);

// Splits runs 0..count-1 into at most parts contiguous slices of nearly equal size, as
// (first, end) pairs.
std::vector<std::pair<int, int>> RunSlices(int count, int parts);
