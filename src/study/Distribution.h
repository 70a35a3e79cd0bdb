// The distributions a Monte Carlo study draws from, written out from uniform numbers so that a seed
// gives the same values with every compiler and standard library.
#pragma once

#include <QString>

struct TDistribution {
  enum class TKind { Normal, LogNormal, Uniform, Triangular };
  TKind Kind = TKind::Normal;
  // normal(mean, sd); lognormal(mu, sigma) of the logarithm; uniform(a, b); triangular(a, mode, b).
  double A = 0;
  double B = 1;
  double C = 0;
};

// Reads "normal(m,s)", "lognormal(m,s)", "uniform(a,b)" or "triangular(a,c,b)". Returns the
// error text, empty on success.
[[nodiscard]] QString ParseDistribution(const QString& text, TDistribution& distribution);

// The value below which the fraction u (0 < u < 1) of the distribution lies.
double Quantile(const TDistribution& distribution, double u);

// The fraction of the distribution at or below x (the inverse of Quantile).
double Cdf(const TDistribution& distribution, double x);

// The standard normal quantile.
double NormalQuantile(double u);
