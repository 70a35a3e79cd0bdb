// Summary statistics of a study's outputs across its runs.
#pragma once

#include <vector>

struct TSummary {
  int Count = 0;
  double Mean = 0;
  double StandardDeviation = 0;  // the sample's (n - 1); zero for a single value
  double P5 = 0, P25 = 0, P50 = 0, P75 = 0, P95 = 0;
};

// The p-th percentile (0..100) of sorted values, interpolated linearly between order statistics.
double Percentile(const std::vector<double>& sorted, double p);

// The summary of the values that are numbers; NaNs (runs that stored nothing there) are left out.
TSummary Summarise(std::vector<double> values);
