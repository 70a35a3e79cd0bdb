// The draws of a Monte Carlo study and the summary of its runs, without running a model.
#include "study/Distribution.h"
#include "study/MonteCarlo.h"
#include "study/Sampling.h"
#include "study/Summary.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <set>

namespace {

// A refused text fails the test but still returns the default-constructed distribution, so the
// caller goes on.
TDistribution Parsed(const char* text) {
  TDistribution d;
  EXPECT_EQ(ParseDistribution(QString::fromLatin1(text), d), QString()) << text;
  return d;
}

// Draws by inverse transform: each one-dimensional uniform draw is mapped through the
// distribution's quantile.
std::vector<double> Draws(const TDistribution& d, int n, uint64_t seed, bool lhs) {
  std::vector<double> values;
  for (const std::vector<double>& row : UniformDraws(n, 1, seed, lhs)) values.push_back(Quantile(d, row[0]));
  return values;
}

}  // namespace

TEST(Sampling, TheSameSeedGivesTheSameDrawsAndAnotherSeedOthers) {
  EXPECT_EQ(UniformDraws(20, 3, 7, false), UniformDraws(20, 3, 7, false));
  EXPECT_EQ(UniformDraws(20, 3, 7, true), UniformDraws(20, 3, 7, true));
  // Only the seed differs here, so a different result shows that the seed reaches the generator.
  EXPECT_NE(UniformDraws(20, 3, 7, false), UniformDraws(20, 3, 8, false));
  // The generator's sequence is fixed by the C++ standard, so the first draw is too.
  EXPECT_DOUBLE_EQ(UniformDraws(1, 1, 5489, false)[0][0], (double(14514284786278117030ull >> 11) + 0.5) * 0x1.0p-53);
}

// With n draws, floor(u * n) is the number of the stratum that u falls in. n distinct strata among
// n draws means each stratum holds exactly one, and every draw must lie strictly inside (0, 1).
TEST(Sampling, LatinHypercubePutsOneDrawInEachStratumOfEveryDimension) {
  for (int n : {1, 7, 100}) {
    const std::vector<std::vector<double>> draws = UniformDraws(n, 4, 42, true);
    for (int d = 0; d < 4; ++d) {
      std::set<int> strata;
      for (const std::vector<double>& row : draws) {
        ASSERT_GT(row[size_t(d)], 0.0);
        ASSERT_LT(row[size_t(d)], 1.0);
        strata.insert(int(std::floor(row[size_t(d)] * n)));
      }
      EXPECT_EQ(int(strata.size()), n) << "n " << n << " dimension " << d;
    }
  }
}

TEST(Distribution, NormalDrawsHaveTheirMeanAndStandardDeviation) {
  for (bool lhs : {false, true}) {
    // The same bounds hold for plain draws and for Latin hypercube draws of 2000 values.
    const TSummary s = Summarise(Draws(Parsed("normal(10,2)"), 2000, kDefaultSeed, lhs));
    EXPECT_NEAR(s.Mean, 10.0, 0.15) << lhs;  // three standard errors
    EXPECT_NEAR(s.StandardDeviation, 2.0, 0.1) << lhs;
    EXPECT_NEAR(s.P50, 10.0, 0.2) << lhs;
  }
}

TEST(Distribution, QuantilesOfEachKind) {
  // Known quantiles of the standard normal, to eight decimals, in both tails and at the centre.
  EXPECT_NEAR(NormalQuantile(0.975), 1.959963985, 1e-8);
  EXPECT_NEAR(NormalQuantile(0.001), -3.090232306, 1e-8);
  EXPECT_NEAR(NormalQuantile(0.5), 0.0, 1e-15);
  // The median of a lognormal is exp(mu), here exp(1).
  EXPECT_NEAR(Quantile(Parsed("lognormal(1, 0.5)"), 0.5), std::exp(1.0), 1e-12);
  // 2 + 0.25 * (6 - 2) = 3.
  EXPECT_DOUBLE_EQ(Quantile(Parsed("uniform(2,6)"), 0.25), 3.0);
  const TDistribution triangle = Parsed("triangular(0, 1, 4)");
  EXPECT_NEAR(Quantile(triangle, 0.25), 1.0, 1e-12);  // the mode holds (c-a)/(b-a) below it
  EXPECT_NEAR(Quantile(triangle, 0.0 + 1e-12), 0.0, 1e-5);
  EXPECT_NEAR(Quantile(triangle, 1.0 - 1e-12), 4.0, 1e-5);
  // Above the mode the quantile is b - sqrt((1 - u)(b - a)(b - c)); with u = 0.625, a = 0, c = 1
  // and b = 4 this is 4 - sqrt(0.375 * 4 * 3). The padding and the capital letter check that both
  // are accepted.
  EXPECT_NEAR(Quantile(Parsed(" Triangular( 0 , 1 , 4 ) "), 0.625), 4.0 - std::sqrt(0.375 * 4 * 3), 1e-12);
}

// The distribution function undoes the quantile, which truncating a distribution to a value's
// bounds relies on.
TEST(Distribution, CdfIsTheInverseOfTheQuantile) {
  // triangular(0,0,2) puts the mode on the lower bound, so all of its mass lies on the falling
  // side.
  for (const char* text : {"normal(1.9,0.2)", "lognormal(0,0.5)", "uniform(-1,3)", "triangular(0,1,4)",
                           "triangular(0,0,2)"}) {
    const TDistribution d = Parsed(text);
    for (double u : {0.001, 0.1, 0.37, 0.5, 0.9, 0.999}) EXPECT_NEAR(Cdf(d, Quantile(d, u)), u, 1e-8) << text << " " << u;
  }
  // Outside the support the distribution function gives exactly 0 below and exactly 1 above.
  EXPECT_EQ(Cdf(Parsed("lognormal(0,1)"), -1), 0.0);
  EXPECT_EQ(Cdf(Parsed("uniform(1,2)"), 5), 1.0);
  // 2.0 lies half a standard deviation above 1.9, so this is the standard normal's value at 0.5.
  EXPECT_NEAR(Cdf(Parsed("normal(1.9,0.2)"), 2.0), 0.691462461274013, 1e-12);
}

TEST(Distribution, RefusesUnknownFormsAndImpossibleParameters) {
  // Refused for missing, extra or negative parameters, an unknown kind, reversed bounds, a mode
  // outside its bounds, zero width, a non-numeric or infinite value, and the word External.
  for (const char* text : {"", "normal", "normal(1)", "normal(1,2,3)", "normal(1,-1)", "gamma(1,2)", "uniform(3,1)",
                           "triangular(0,5,4)", "triangular(1,1,1)", "normal(a,1)", "External", "uniform(0,inf)"}) {
    TDistribution d;
    EXPECT_FALSE(ParseDistribution(QString::fromLatin1(text), d).isEmpty()) << text;
  }
}

TEST(Summary, PercentilesInterpolateBetweenOrderStatistics) {
  // The NaN is left out, leaving five values. The sample variance is 10 / 4 = 2.5. P5 lies at
  // position 0.05 * 4 = 0.2 between 1 and 2, giving 1.2, and P95 lies at 3.8, giving 4.8.
  const TSummary s = Summarise({5, 1, 4, 2, 3, NAN});
  EXPECT_EQ(s.Count, 5);
  EXPECT_DOUBLE_EQ(s.Mean, 3.0);
  EXPECT_DOUBLE_EQ(s.StandardDeviation, std::sqrt(2.5));
  EXPECT_DOUBLE_EQ(s.P5, 1.2);
  EXPECT_DOUBLE_EQ(s.P25, 2.0);
  EXPECT_DOUBLE_EQ(s.P50, 3.0);
  EXPECT_DOUBLE_EQ(s.P75, 4.0);
  EXPECT_DOUBLE_EQ(s.P95, 4.8);
  EXPECT_DOUBLE_EQ(Percentile({7}, 95), 7.0);
  const TSummary one = Summarise({7});
  EXPECT_EQ(one.StandardDeviation, 0.0);
  // With no values the mean is NaN rather than zero.
  EXPECT_TRUE(std::isnan(Summarise({}).Mean));
}

TEST(Summary, RunsAreSummarisedPerOutputAndTimeLeavingOutFailedRuns) {
  // Each run has the columns time and N with their units and, by default, no error.
  auto run = [](std::vector<std::vector<double>> rows, QString error = {}) {
    TSweepRun r;
    r.Result.Names = {QStringLiteral("time"), QStringLiteral("N")};
    r.Result.Units = {QStringLiteral("d"), QStringLiteral("ind")};
    r.Result.Rows = std::move(rows);
    r.Result.Error = std::move(error);
    return r;
  };
  TSweepRun nothing;
  nothing.Result.Error = QStringLiteral("the model library could not be loaded");
  // A failed run is left out, with the rows it stored before its fault.
  const std::vector<TSummaryRow> rows =
      SummariseRuns({run({{0, 1}, {1, 10}}), run({{0, 3}, {1, 30}}), run({{0, 5}}, QStringLiteral("fault")), nothing});
  // Only the two good runs count: at time 0 they give 1 and 3, median 2; at time 1 they give 10
  // and 30, mean 20.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Output, QStringLiteral("N"));
  EXPECT_EQ(rows[0].Time, 0.0);
  EXPECT_EQ(rows[0].Summary.Count, 2);
  EXPECT_DOUBLE_EQ(rows[0].Summary.P50, 2.0);
  EXPECT_EQ(rows[1].Summary.Count, 2);
  EXPECT_DOUBLE_EQ(rows[1].Summary.Mean, 20.0);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteSummaryCsv(buffer, rows));
  // The sd of 1 and 3 is sqrt(2), printed with every digit. P5 is 1 + 0.05 * 2 = 1.1 and P95 is
  // 2.9.
  EXPECT_TRUE(buffer.data().startsWith("output,time,count,mean,sd,p5,p25,p50,p75,p95\nN,0,2,2,1.4142135623730951,1.1,1.5,2,2.5,2.9\n"))
      << buffer.data().toStdString();
}
