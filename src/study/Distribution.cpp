/*
 * Turns a written distribution into a TDistribution, then samples or measures it with formulas
 * written out in full. ParseDistribution checks the text and fills Kind, A, B and C. Quantile maps
 * a uniform u in (0, 1) to a value through the inverse distribution, and Cdf goes the other way.
 * NormalQuantile serves both normal kinds in Quantile, while Cdf uses the complementary error
 * function for them.
 */
#include "study/Distribution.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

QString ParseDistribution(const QString& text, TDistribution& d) {
  // The whole text must be a name of letters followed by one bracketed list without nested
  // brackets, with spaces allowed around each part; the list itself is split on commas afterwards.
  static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z]+)\\s*\\(([^()]*)\\)\\s*$"));
  const QRegularExpressionMatch match = form.match(text);
  const QString usage = QStringLiteral(
      "'%1' is not normal(m,s), lognormal(m,s), uniform(a,b) or triangular(a,c,b)").arg(text);
  if (!match.hasMatch()) return usage;
  const QString kind = match.captured(1).toLower();
  std::vector<double> numbers;
  // An empty list or an empty part fails here, since empty text is not a number; infinities and
  // NaN are refused as well.
  for (const QString& part : match.captured(2).split(u',')) {
    bool ok = false;
    const double value = part.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return QStringLiteral("%1: '%2' is not a number").arg(text, part.trimmed());
    numbers.push_back(value);
  }
  // Only the count is checked here, so an unknown name with two numbers still reaches the final
  // branch and gets the usage text.
  const size_t wanted = kind == QLatin1String("triangular") ? 3 : 2;
  if (numbers.size() != wanted) return usage;
  if (kind == QLatin1String("normal") || kind == QLatin1String("lognormal")) {
    d.Kind = kind == QLatin1String("normal") ? TDistribution::TKind::Normal : TDistribution::TKind::LogNormal;
    d.A = numbers[0];
    d.B = numbers[1];
    // The test is written negated so that a NaN fails too; a zero deviation is allowed and puts
    // the whole distribution at A in Cdf.
    if (!(d.B >= 0)) return QStringLiteral("%1: the standard deviation must not be negative").arg(text);
  } else if (kind == QLatin1String("uniform")) {
    d.Kind = TDistribution::TKind::Uniform;
    d.A = numbers[0];
    d.B = numbers[1];
    if (!(d.A <= d.B)) return QStringLiteral("%1: a must not be above b").arg(text);
  } else if (kind == QLatin1String("triangular")) {
    d.Kind = TDistribution::TKind::Triangular;
    d.A = numbers[0];
    d.C = numbers[1];
    d.B = numbers[2];
    // For "triangular(1, 2, 4)" this gives A = 1, C = 2 and B = 4; the mode may sit on either end,
    // but zero width is refused because Quantile and Cdf divide by B - A.
    if (!(d.A <= d.C && d.C <= d.B) || !(d.A < d.B))
      return QStringLiteral("%1: needs a <= c <= b and a < b").arg(text);
  } else {
    return usage;
  }
  return QString();
}

// Acklam's rational approximation (relative error below 1.2e-9), with arithmetic, log and sqrt only.
double NormalQuantile(double u) {
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                             1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01,  -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  const double low = 0.02425;
  // Below the breakpoint the tail formula in q = sqrt(-2 log u) applies; u = 0 would make q
  // infinite, so callers keep u strictly inside (0, 1).
  if (u < low) {
    const double q = std::sqrt(-2 * std::log(u));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  // The upper tail reuses the lower one by symmetry: the quantile of u is minus the quantile of 1
  // - u.
  if (u > 1 - low) return -NormalQuantile(1 - u);
  const double q = u - 0.5;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

double Quantile(const TDistribution& d, double u) {
  switch (d.Kind) {
    case TDistribution::TKind::Normal: return d.A + d.B * NormalQuantile(u);
    case TDistribution::TKind::LogNormal: return std::exp(d.A + d.B * NormalQuantile(u));
    case TDistribution::TKind::Uniform: return d.A + (d.B - d.A) * u;
    case TDistribution::TKind::Triangular: {
      const double width = d.B - d.A;
      // split is the fraction of the distribution left of the mode. With A = 0, C = 1, B = 4 the
      // width is 4 and split is 0.25; u = 0.1 gives sqrt(0.1 * 4 * 1) ≈ 0.632, and u = 0.5 gives 4
      // - sqrt(0.5 * 4 * 3) ≈ 1.551.
      const double split = (d.C - d.A) / width;
      if (u < split) return d.A + std::sqrt(u * width * (d.C - d.A));
      return d.B - std::sqrt((1 - u) * width * (d.B - d.C));
    }
  }
  return NAN;
}

double Cdf(const TDistribution& d, double x) {
  const auto normal = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
  switch (d.Kind) {
    case TDistribution::TKind::Normal:
      // A zero deviation puts the whole distribution at A, so the fraction steps from 0 to 1
      // there.
      if (d.B == 0) return x < d.A ? 0.0 : 1.0;
      return normal((x - d.A) / d.B);
    case TDistribution::TKind::LogNormal:
      // Zero, negative and NaN x hold none of a lognormal distribution.
      if (!(x > 0)) return 0.0;
      if (d.B == 0) return std::log(x) < d.A ? 0.0 : 1.0;
      return normal((std::log(x) - d.A) / d.B);
    case TDistribution::TKind::Uniform:
      if (d.B == d.A) return x < d.A ? 0.0 : 1.0;
      return std::clamp((x - d.A) / (d.B - d.A), 0.0, 1.0);
    case TDistribution::TKind::Triangular: {
      if (x <= d.A) return 0.0;
      if (x >= d.B) return 1.0;
      const double width = d.B - d.A;
      // These are the squares of Quantile turned around: with A = 0, C = 1, B = 4, x ≈ 0.632 gives
      // 0.4 / 4 = 0.1 back.
      if (x <= d.C) return (x - d.A) * (x - d.A) / (width * (d.C - d.A));
      return 1 - (d.B - x) * (d.B - x) / (width * (d.B - d.C));
    }
  }
  return NAN;
}
