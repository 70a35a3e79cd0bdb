// Known switch times, sign changes of the switching functions and the guard against switches that
// flip faster than the minimum step.
#include "Switches.h"

#include "DLLconst.h"
#include "RunTimeModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quenta {

namespace {
// Flips sooner than the minimum step one after another (of any switches) that end a run.
constexpr int32_t MaxFastFlips = 1000;

// Comparisons that raise no flag on a NaN (an ordered comparison would raise the invalid-operation
// flag, which the drivers take for a fault of the model).
bool Negative(double g) { return std::isless(g, 0.0); }
}  // namespace

void TSwitches::Start(const double* parCon)
{
  NumSwitches = SwitchCount();
  NumWatched = 0;
  Times.clear();
  IsTime.assign(NumSwitches + 1, false);
  LastFlip.assign(NumSwitches + 1, -std::numeric_limits<double>::infinity());
  LastAnyFlip = -std::numeric_limits<double>::infinity();
  FastInRow = 0;
  for (int32_t k = 1; k <= NumSwitches; ++k) {
    const double time = SwitchTime(k, parCon);
    IsTime[k] = !std::isnan(time);
    if (!IsTime[k])
      ++NumWatched;
    else if (std::isfinite(time))
      Times.push_back(time);
  }
  std::sort(Times.begin(), Times.end());
}

double TSwitches::NextTime(double t) const
{
  const auto next = std::upper_bound(Times.begin(), Times.end(), t);
  return next == Times.end() ? NoOutputTime : *next;
}

void TSwitches::Evaluate(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                         const double* spVar, double* g) const
{
  SwitchFunctions(parCon, stVar, auxVar, tabVar, spVar, g);
  for (int32_t k = 1; k <= NumSwitches; ++k)
    if (IsTime[k]) g[k] = 1;
}

bool TSwitches::Crossed(const double* before, const double* after) const
{
  for (int32_t k = 1; k <= NumSwitches; ++k)
    if (Negative(before[k]) != Negative(after[k])) return true;
  return false;
}

double TSwitches::CrossingFraction(const double* before, const double* after, double weightBefore,
                                   double weightAfter) const
{
  double first = 1;
  for (int32_t k = 1; k <= NumSwitches; ++k) {
    if (Negative(before[k]) == Negative(after[k])) continue;
    const double a = weightBefore * std::fabs(before[k]), b = weightAfter * std::fabs(after[k]);
    const double fraction = std::isgreater(a + b, 0.0) ? a / (a + b) : 0.5;
    if (std::isless(fraction, first)) first = fraction;  // a NaN value leaves the estimate as it is
  }
  return first;
}

void TSwitches::Record(const double* before, const double* after, double t, double minStep)
{
  for (int32_t k = 1; k <= NumSwitches; ++k)
    if (Negative(before[k]) != Negative(after[k])) Record(k, t, minStep);
}

void TSwitches::Record(int32_t k, double t, double minStep)
{
  if (k < 1 || k > NumSwitches) return;
  if (t - LastFlip[k] < minStep) FailFast(k, LastFlip[k]);
  FastInRow = t - LastAnyFlip < minStep ? FastInRow + 1 : 0;
  if (FastInRow > MaxFastFlips) FailFast(k, t);
  LastFlip[k] = t;
  LastAnyFlip = t;
}

void TSwitches::CheckNotSliding(int32_t k, bool negativeBefore, double ahead, double t) const
{
  if (Negative(ahead) == negativeBefore) FailFast(k, t);
}

void TSwitches::CheckNotSliding(const double* before, const double* after, const double* ahead, double t) const
{
  for (int32_t k = 1; k <= NumSwitches; ++k)
    if (Negative(before[k]) != Negative(after[k])) CheckNotSliding(k, Negative(before[k]), ahead[k], t);
}

void TSwitches::FailFast(int32_t k, double since) const
{
  char time[32];
  std::snprintf(time, sizeof time, "%g", since);
  throw EModelError(std::string("the condition ") + SwitchText(k) + " switches faster than the minimum step from t = " +
                    time);
}

}  // namespace quenta
