// The axes of a full-factorial sweep: "NAME=FROM:TO:N" gives N values from FROM to TO, evenly
// spaced or, on a logarithmic axis, in a constant ratio.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct TSweepAxis {
  QString Name;
  double From = 0;
  double To = 0;
  int Points = 1;
  bool Logarithmic = false;

  // The N values in order; a single point is FROM.
  std::vector<double> Values() const;
};

// Reads "NAME=FROM:TO:N". Returns the error text, empty on success.
[[nodiscard]] QString ParseSweepAxis(const QString& text, TSweepAxis& axis);

// Makes the named axes logarithmic; an error for a name that is not an axis or an axis with a
// bound that is not above zero.
[[nodiscard]] QString MakeAxesLogarithmic(std::vector<TSweepAxis>& axes, const QStringList& names);

// Every combination of the axes' values, one row per run, the last axis changing fastest.
std::vector<std::vector<double>> FullFactorial(const std::vector<TSweepAxis>& axes);
