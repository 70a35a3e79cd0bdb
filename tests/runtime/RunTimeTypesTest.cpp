// Tabular lookups, delay histories, CheckPositive and the numeric built-in functions, called directly.
#include "FunctionDefs.h"
#include "RunTimeTypes.h"
#include "DLLconst.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using quenta::EModelError;
using quenta::TDelaySupport;
using quenta::TInterpolatedData;

TInterpolatedData Table(const std::vector<double>& index, const std::vector<double>& values)
{
  TInterpolatedData data;
  data.FillData(int32_t(index.size()), index.data(), values.data());
  return data;
}

std::string FailureOf(const std::function<void()>& work)
{
  try {
    work();
  } catch (const EModelError& error) {
    return error.what();
  }
  return "";
}

TEST(InterpolatedData, LookupsOnThreePoints)
{
  struct Case {
    double x, step, linear;
  };
  // Points (0, 1), (1, 2), (2, 3).
  const Case cases[] = {
      {-5, 1, -4}, {-1, 1, 0}, {0, 1, 1}, {0.5, 1, 1.5}, {1, 2, 2}, {1.5, 2, 2.5}, {2, 3, 3}, {3, 3, 4}, {10, 3, 11},
  };
  TInterpolatedData step = Table({0, 1, 2}, {1, 2, 3});
  TInterpolatedData linear = Table({0, 1, 2}, {1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(step.lookupStep(c.x), c.step);
    EXPECT_DOUBLE_EQ(linear.lookupLinear(c.x), c.linear);
  }
}

TEST(InterpolatedData, QuadraticFollowsTheParabolaAndExtendsTheEndOnes)
{
  TInterpolatedData square = Table({0, 1, 2}, {0, 1, 4});
  for (double x : {-2.0, 0.0, 0.5, 1.5, 2.0, 3.0})
    EXPECT_NEAR(square.lookupQuadr(x), x * x, 1e-12) << x;

  // Points of x^2 for x = 0..9 but with the last value off: only the last parabola sees it.
  std::vector<double> index, values;
  for (int i = 0; i < 10; ++i) index.push_back(i), values.push_back(i * i);
  values.back() = 0;
  TInterpolatedData data = Table(index, values);
  EXPECT_NEAR(data.lookupQuadr(6.5), 42.25, 1e-9);
  EXPECT_NEAR(data.lookupQuadr(0.5), 0.25, 1e-9);
  EXPECT_NE(data.lookupQuadr(8.5), 72.25);
}

// Far from 0 the parabola must not lose what the points say: at index 1000 with spacing 0.01 or
// 0.001 a form in powers of x cancels away up to 4e-4.
TEST(InterpolatedData, QuadraticStaysOnTheParabolaFarFromZero)
{
  for (double h : {0.01, 0.001}) {
    SCOPED_TRACE(h);
    // p(t) = 3 + 2t + 50t^2 with t = x - 1000; x - 1000 is exact for these x.
    auto p = [](double x) {
      const long double t = (long double)x - 1000;
      return double(3 + 2 * t + 50 * t * t);
    };
    std::vector<double> index, values;
    for (int i = -50; i <= 50; ++i) index.push_back(1000 + i * h), values.push_back(p(1000 + i * h));
    TInterpolatedData data = Table(index, values);
    double worst = 0;
    for (int i = -40; i <= 40; ++i)
      for (double f : {0.0, 0.13, 0.5, 0.77}) {
        const double x = 1000 + (i + f) * h;
        worst = std::max(worst, std::fabs(data.lookupQuadr(x) - p(x)));
      }
    EXPECT_LT(worst, 1e-10);
  }
}

// Lookups in any order give the same values as from a fresh object, whatever the cached position.
TEST(InterpolatedData, TheSearchFromTheLastPositionFindsEveryInterval)
{
  std::vector<double> index, values;
  for (int i = 0; i < 1000; ++i) index.push_back(i * 0.5 + (i % 3) * 0.1), values.push_back(std::sin(i * 0.1));
  TInterpolatedData hunting = Table(index, values);
  const double xs[] = {-3, 0, 0.05, 499.9, 500, 250.3, 250.4, 0.6, 123.45, 123.46, 1e6, 3.3, 3.3, 498.7, 7};
  for (double x : xs) {
    TInterpolatedData fresh = Table(index, values);
    EXPECT_EQ(hunting.lookupStep(x), fresh.lookupStep(x)) << x;
    EXPECT_EQ(hunting.lookupLinear(x), fresh.lookupLinear(x)) << x;
    EXPECT_EQ(hunting.lookupQuadr(x), fresh.lookupQuadr(x)) << x;
  }
  // Dense sequential lookups, as a simulation makes them.
  TInterpolatedData sequential = Table(index, values);
  for (double x = -1; x < 505; x += 0.037) {
    TInterpolatedData fresh = Table(index, values);
    ASSERT_EQ(sequential.lookupLinear(x), fresh.lookupLinear(x)) << x;
  }
}

TEST(InterpolatedData, ChecksNameWhatIsMissing)
{
  TInterpolatedData empty;
  TInterpolatedData one = Table({1}, {5});
  TInterpolatedData two = Table({1, 2}, {5, 6});
  TInterpolatedData three = Table({1, 2, 3}, {5, 6, 7});
  EXPECT_EQ(FailureOf([&] { empty.checkStep(); }), "Tabular data not filled");
  EXPECT_EQ(FailureOf([&] { empty.checkLinear(); }), "Tabular data not filled");
  EXPECT_EQ(FailureOf([&] { empty.checkQuadr(); }), "Tabular data not filled");
  EXPECT_EQ(FailureOf([&] { one.checkStep(); }), "");
  EXPECT_EQ(FailureOf([&] { one.checkLinear(); }), "Not enough data for tabular (linear)");
  EXPECT_EQ(FailureOf([&] { two.checkLinear(); }), "");
  EXPECT_EQ(FailureOf([&] { two.checkQuadr(); }), "Not enough data for tabular (quadratic)");
  EXPECT_EQ(FailureOf([&] { three.checkQuadr(); }), "");
  TInterpolatedData filledEmpty = Table({}, {});
  EXPECT_EQ(FailureOf([&] { filledEmpty.checkStep(); }), "Not enough data for tabular (step function)");
  // A lookup without enough data fails instead of reading outside the points.
  EXPECT_EQ(FailureOf([&] { one.lookupLinear(1.5); }), "Not enough data for tabular (linear)");
  EXPECT_EQ(FailureOf([&] { empty.lookupStep(1.5); }), "Tabular data not filled");
}

TEST(InterpolatedData, NewDataForgetsTheCachedLookup)
{
  TInterpolatedData data = Table({0, 1}, {0, 1});
  EXPECT_EQ(data.lookupLinear(0.5), 0.5);
  const std::vector<double> index{0, 1}, values{0, 10};
  data.FillData(2, index.data(), values.data());
  EXPECT_EQ(data.lookupLinear(0.5), 5.0);
}

TEST(DelaySupport, BeforeTheFirstDelayItGivesTheInitialValue)
{
  TDelaySupport delay;
  EXPECT_EQ(delay.Lookup(1), 0.0);  // before Init
  delay.AddEntry(0.5, 3);            // ignored before Init
  delay.Init(0, 5, 2, 0.1);
  for (int i = 1; i <= 20; ++i) {
    const double t = i * 0.1;
    delay.AddEntry(t, 100 * t + 7);  // whatever the inputs
    EXPECT_NEAR(delay.Lookup(t), 5, 1e-9) << t;
  }
}

TEST(DelaySupport, FollowsADelayedSineAndKeepsItsHistoryShort)
{
  TDelaySupport delay;
  const double h = 0.01, d = 1.5;
  delay.Init(0, 0, d, h);
  double worst = 0;
  for (int i = 1; i <= 3000; ++i) {
    const double t = i * h;
    delay.AddEntry(t, std::sin(t));
    if (t > d + 0.05) worst = std::max(worst, std::fabs(delay.Lookup(t) - std::sin(t - d)));
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_LT(delay.NumberOfEntries(), 2 * int(d / h) + 10);
}

// A variable-step driver records the last evaluation of a trial even when the trial is rejected;
// the retried step then records an earlier time, which replaces what came after it.
TEST(DelaySupport, ARecordedTimeReplacesLaterOnesFromRejectedTrials)
{
  TDelaySupport delay;
  delay.Init(0, 0, 1, 0.5);
  double t = 0;
  for (int i = 0; i < 40; ++i) {
    delay.AddEntry(t + 0.5, 999);  // a rejected trial with a large step
    t += 0.1;
    delay.AddEntry(t, t);          // the accepted smaller step: input = time
  }
  // The delayed input is time - 1 once a full delay has passed; 999 must be gone.
  for (double at = 2.0; at <= t; at += 0.1) EXPECT_NEAR(delay.Lookup(at), at - 1, 1e-9) << at;
}

// An adaptive driver that rejects a trial every few steps still has the history pruned: the
// stored pairs stay about one delay long however long the run, so each step costs the same.
TEST(DelaySupport, RejectedTrialsDoNotStopThePruning)
{
  TDelaySupport delay;
  const double h = 0.01, d = 1.5;
  delay.Init(0, 0, d, 4 * h);
  int32_t most = 0;
  double worst = 0;
  double t = 0;
  for (int i = 1; i <= 100000; ++i) {
    if (i % 3 == 0) delay.AddEntry(t + 4 * h, 999);  // a rejected trial
    t = i * h;
    delay.AddEntry(t, std::sin(t));
    most = std::max(most, delay.NumberOfEntries());
    if (t > d + 0.05) worst = std::max(worst, std::fabs(delay.Lookup(t) - std::sin(t - d)));
  }
  EXPECT_LT(most, 2 * int(d / h) + 10);
  EXPECT_LT(worst, 1e-6);
}

TEST(DelaySupport, InitChecksDelayAndMaximumStep)
{
  TDelaySupport delay;
  EXPECT_EQ(FailureOf([&] { delay.Init(0, 1, 0.5, 1); }), "Step size (max) too large for Delay");
  EXPECT_EQ(FailureOf([&] { delay.Init(0, 1, 0, 0.1); }), "Delay must be positive");
  EXPECT_EQ(FailureOf([&] { delay.Init(0, 1, -1, 0.1); }), "Delay must be positive");
  EXPECT_EQ(FailureOf([&] { delay.Init(0, 1, NAN, 0.1); }), "Delay must be positive");
  EXPECT_EQ(FailureOf([&] { delay.Init(0, 1, 0.5, 0.5); }), "");
}

TEST(CheckPositive, MessagesByContext)
{
  EXPECT_EQ(FailureOf([] { quenta::CheckPositive(0, quenta::ctxtDelay); }), "Delay must be positive");
  EXPECT_EQ(FailureOf([] { quenta::CheckPositive(-1, quenta::ctxtOffset); }), "Offset must be positive");
  EXPECT_EQ(FailureOf([] { quenta::CheckPositive(NAN, 0); }), "Value must be positive");
  EXPECT_EQ(FailureOf([] { quenta::CheckPositive(1e-300, quenta::ctxtDelay); }), "");
}

TEST(FunctionDefs, Values)
{
  namespace q = quenta;
  struct Case {
    const char* what;
    double got, expected;
  };
  const Case cases[] = {
      {"floor1(-2.5)", q::floor1(-2.5), -3},       {"floor1(2.5)", q::floor1(2.5), 2},
      {"floor2(7.3, 2)", q::floor2(7.3, 2), 6},    {"floor2(7.3, -2)", q::floor2(7.3, -2), 6},
      {"floor2(5, 0)", q::floor2(5, 0), 5},        {"floor2(1e300, 1e-300)", q::floor2(1e300, 1e-300), 1e300},
      {"modulo(-1, 3)", q::modulo(-1, 3), 2},      {"modulo(7, 3)", q::modulo(7, 3), 1},
      {"modulo(5, 0)", q::modulo(5, 0), 0},        {"power(-2, 3)", q::power(-2, 3), -8},
      {"power(-2, 2)", q::power(-2, 2), 4},        {"power(2, 0.5)", q::power(2, 0.5), std::sqrt(2.0)},
      {"power(0, 2)", q::power(0, 2), 0},          {"power(7, 0)", q::power(7, 0), 1},
      {"pow(2, 10)", q::pow(2, 10), 1024},         {"min(1, 2)", q::min(1, 2), 1},
      {"max(1, 2)", q::max(1, 2), 2},              {"limit(5, 0, 3)", q::limit(5, 0, 3), 3},
      {"limit(-1, 0, 3)", q::limit(-1, 0, 3), 0},  {"limit(2, 0, 3)", q::limit(2, 0, 3), 2},
      {"trunc1(-2.7)", q::trunc1(-2.7), -2},       {"round1(2.5)", q::round1(2.5), 3},
      {"round1(-2.5)", q::round1(-2.5), -3},       {"ceil1(2.1)", q::ceil1(2.1), 3},
      {"trunc2(-7.3, 2)", q::trunc2(-7.3, 2), -6}, {"round2(7.3, 2)", q::round2(7.3, 2), 8},
      {"ceil2(7.3, 0.5)", q::ceil2(7.3, 0.5), 7.5}, {"divide(1, 4)", q::divide(1, 4), 0.25},
      {"pi()", q::pi(), M_PI},                     {"pi1(3)", q::pi1(3), M_PI},
      {"log(e)", q::log(M_E), 1},                  {"fabs(-3)", q::fabs(-3), 3},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.what;
}

TEST(FunctionDefs, FaultsRaiseTheFloatingPointFlags)
{
  namespace q = quenta;
  struct Case {
    const char* what;
    std::function<double()> f;
    int flag;
  };
  volatile double zero = 0, minusOne = -1, huge = 1e300;
  const Case cases[] = {
      {"power(0, -1)", [&] { return q::power(zero, -1); }, FE_DIVBYZERO},
      {"pow(0, -1)", [&] { return q::pow(zero, -1); }, FE_DIVBYZERO},
      {"divide(1, 0)", [&] { return q::divide(1, zero); }, FE_DIVBYZERO},
      {"divide(0, 0)", [&] { return q::divide(zero, zero); }, FE_INVALID},
      {"log(0)", [&] { return q::log(zero); }, FE_DIVBYZERO},
      {"sqrt(-1)", [&] { return q::sqrt(minusOne); }, FE_INVALID},
      {"power(-8, 1/3)", [&] { return q::power(minusOne * 8, 1.0 / 3); }, FE_INVALID},
      {"exp(1000)", [&] { return q::exp(huge); }, FE_OVERFLOW},
      {"pow(1e300, 2)", [&] { return q::pow(huge, 2); }, FE_OVERFLOW},
  };
  for (const Case& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double result = c.f();
    (void)result;
    EXPECT_TRUE(std::fetestexcept(c.flag)) << c.what;
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
