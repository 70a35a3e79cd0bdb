/*
 * Reads sweep axes given as NAME=FROM:TO:N and turns axes into grid points. ParseSweepAxis fills
 * an axis from its text, MakeAxesLogarithmic switches named axes to geometric spacing, and
 * TSweepAxis::Values spaces the points evenly. FullFactorial combines every value of every axis in
 * order, with the last axis varying fastest.
 */
#include "study/SweepAxis.h"

#include <cmath>

namespace {

bool ReadNumber(const QString& text, double& value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  // Text that is not a number, and infinities or NaN, are refused.
  return ok && std::isfinite(value);
}

}  // namespace

std::vector<double> TSweepAxis::Values() const {
  std::vector<double> values;
  values.reserve(size_t(Points));
  for (int i = 0; i < Points; ++i) {
    // Example: From 1, To 100 and 3 points give 1, 10, 100 logarithmically and 1, 50.5, 100
    // linearly. A single point gives From only.
    const double fraction = Points == 1 ? 0.0 : double(i) / double(Points - 1);
    if (Logarithmic)
      values.push_back(From * std::pow(To / From, fraction));
    else
      values.push_back(From + (To - From) * fraction);
  }
  // The bounds exactly as given, not as the arithmetic rounds them.
  if (Points > 1) values.back() = To;
  return values;
}

QString ParseSweepAxis(const QString& text, TSweepAxis& axis) {
  const qsizetype equals = text.indexOf(u'=');
  // Refuses both a missing '=' (-1) and an empty name ('=' at position 0).
  if (equals <= 0) return QStringLiteral("--vary needs NAME=FROM:TO:N, not '%1'").arg(text);
  axis.Name = text.left(equals).trimmed();
  const QStringList parts = text.mid(equals + 1).split(u':');
  if (parts.size() != 3)
    return QStringLiteral("--vary %1: '%2' is not FROM:TO:N").arg(axis.Name, text.mid(equals + 1));
  if (!ReadNumber(parts[0], axis.From))
    return QStringLiteral("--vary %1: FROM '%2' is not a number").arg(axis.Name, parts[0]);
  if (!ReadNumber(parts[1], axis.To))
    return QStringLiteral("--vary %1: TO '%2' is not a number").arg(axis.Name, parts[1]);
  bool ok = false;
  axis.Points = parts[2].trimmed().toInt(&ok);
  if (!ok || axis.Points < 1)
    return QStringLiteral("--vary %1: N must be a whole number of at least 1, not '%2'").arg(axis.Name, parts[2]);
  return QString();
}

QString MakeAxesLogarithmic(std::vector<TSweepAxis>& axes, const QStringList& names) {
  for (const QString& name : names) {
    auto axis = std::find_if(axes.begin(), axes.end(), [&name](const TSweepAxis& a) { return a.Name == name; });
    if (axis == axes.end()) return QStringLiteral("--log %1: %1 is not varied (no --vary %1=...)").arg(name);
    // Both bounds must be positive, because the values are From * (To / From) raised to the
    // fraction.
    if (!(axis->From > 0) || !(axis->To > 0))
      return QStringLiteral("--log %1: a logarithmic axis needs FROM and TO above zero").arg(name);
    axis->Logarithmic = true;
  }
  return QString();
}

std::vector<std::vector<double>> FullFactorial(const std::vector<TSweepAxis>& axes) {
  // Starts from one empty point, so no axes give a single empty point. Example: axes a = {1, 2}
  // and b = {5, 6} give (1,5), (1,6), (2,5), (2,6).
  std::vector<std::vector<double>> rows(1);
  for (const TSweepAxis& axis : axes) {
    std::vector<std::vector<double>> next;
    for (const std::vector<double>& row : rows)
      for (double value : axis.Values()) {
        next.push_back(row);
        next.back().push_back(value);
      }
    rows = std::move(next);
  }
  return rows;
}
