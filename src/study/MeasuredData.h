// Measured data for a fit: per output the measured points over time, from a data file (column 1
// the time, the first row naming the output each other column measures) or from the stored
// results of an experiment file.
#pragma once

#include <QString>

#include <vector>

class TExperiment;

struct TMeasuredSeries {
  QString Output;
  std::vector<double> Times;
  std::vector<double> Values;
};

// Reads the columns of a delimited data file (comma, semicolon, tab or blank separated) through
// the tabular data reader. Returns the error text, empty on success.
[[nodiscard]] QString ReadMeasuredFile(const QString& filename, std::vector<TMeasuredSeries>& series);

// The stored outputs of an experiment as measured data (time excepted).
std::vector<TMeasuredSeries> StoredSeries(const TExperiment& experiment);
