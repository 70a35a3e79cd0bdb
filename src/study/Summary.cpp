/*
 * Summarises a set of values: Summarise drops NaNs, computes the mean and the sample standard
 * deviation, sorts the rest, and reads five percentiles from the sorted values through Percentile.
 */
#include "study/Summary.h"

#include <algorithm>
#include <cmath>

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return NAN;
  // Example with 5 sorted values: p = 25 gives position 1, exactly sorted[1]; p = 95 gives 3.8, so
  // sorted[3] + 0.8 * (sorted[4] - sorted[3]).
  const double position = p / 100.0 * double(sorted.size() - 1);
  const size_t below = size_t(std::floor(position));
  // Covers p = 100 and a single value, where no upper neighbour exists.
  if (below + 1 >= sorted.size()) return sorted.back();
  const double fraction = position - double(below);
  return sorted[below] + (sorted[below + 1] - sorted[below]) * fraction;
}

TSummary Summarise(std::vector<double> values) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
  TSummary s;
  s.Count = int(values.size());
  if (values.empty()) {
    s.Mean = s.StandardDeviation = s.P5 = s.P25 = s.P50 = s.P75 = s.P95 = NAN;
    return s;
  }
  double sum = 0;
  for (double v : values) sum += v;
  s.Mean = sum / double(values.size());
  double squares = 0;
  for (double v : values) squares += (v - s.Mean) * (v - s.Mean);
  // Divides by n - 1; a single value gives 0 rather than a division by zero.
  s.StandardDeviation = values.size() > 1 ? std::sqrt(squares / double(values.size() - 1)) : 0.0;
  std::sort(values.begin(), values.end());
  s.P5 = Percentile(values, 5);
  s.P25 = Percentile(values, 25);
  s.P50 = Percentile(values, 50);
  s.P75 = Percentile(values, 75);
  s.P95 = Percentile(values, 95);
  return s;
}
