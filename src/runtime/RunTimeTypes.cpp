// Tabular interpolation, delay histories and the positivity check of the run-time library.
#include "RunTimeTypes.h"

#include "DLLconst.h"

#include <algorithm>

namespace quenta {

void CheckPositive(double value, int32_t context)
{
  if (value > 0) return;
  switch (context) {
    case ctxtDelay: throw EModelError("Delay must be positive");
    case ctxtOffset: throw EModelError("Offset must be positive");
    default: throw EModelError("Value must be positive");
  }
}

// --- TInterpolatedData ---

TInterpolatedData::TInterpolatedData() { Reset(); }

void TInterpolatedData::Reset()
{
  // -1 never equals a FindPosition result, which is at least 0, so the next StepAt, LinearAt or
  // QuadraticAt recomputes and runs its check, and the lookup methods bypass their value cache.
  LastPosition = -1;
  LastIndexValue = 0;
  LastValue = 0;
  LastCoeff0 = 0;
  LastCoeff1 = 0;
  LastCoeff2 = 0;
  LastBase0 = 0;
  LastBase1 = 0;
}

void TInterpolatedData::FillData(int32_t numEntries, const double* indexArray, const double* valueArray)
{
  const int32_t n = std::max(numEntries, 0);
  IndexList.assign(indexArray, indexArray + n);
  ValueList.assign(valueArray, valueArray + n);
  FNumberOfEntries = n;
  // Without this, a new table whose position matched LastPosition would be evaluated with
  // coefficients from the old points.
  Reset();
  FInitialised = true;
}

namespace {
void CheckFilled(bool initialised, int32_t n, int32_t needed, const char* message)
{
  if (!initialised) throw EModelError("Tabular data not filled");
  if (n < needed) throw EModelError(message);
}
}  // namespace

void TInterpolatedData::checkStep() const
{
  CheckFilled(FInitialised, FNumberOfEntries, 1, "Not enough data for tabular (step function)");
}

void TInterpolatedData::checkLinear() const
{
  CheckFilled(FInitialised, FNumberOfEntries, 2, "Not enough data for tabular (linear)");
}

void TInterpolatedData::checkQuadr() const
{
  CheckFilled(FInitialised, FNumberOfEntries, 3, "Not enough data for tabular (quadratic)");
}

// The number of index values not greater than x (0..n): hunt outward from the last position with
// doubling steps, then bisect.
int32_t TInterpolatedData::FindPosition(double x) const
{
  // The hunt keeps lo at -1 or at an index <= x and hi at n or at an index > x, and bisection
  // narrows that to neighbours. Example: indices 0..9, LastPosition -1, x = 6.5: hi 1 is <= x, so
  // lo 1, hi 9; bisection over 5, 7 and 6 ends at lo 6, hi 7, and 7 points lie at or below 6.5.
  const int32_t n = FNumberOfEntries;
  int32_t step = 4;
  int32_t lo = LastPosition - 2;
  int32_t hi = LastPosition + 2;
  if (LastPosition >= 1 && IndexList[LastPosition - 1] > x) {
    while (lo >= 0 && x < IndexList[lo]) {
      step *= 2;
      hi = lo;
      lo -= step;
    }
  } else {
    while (hi < n && IndexList[hi] <= x) {
      step *= 2;
      lo = hi;
      hi += step;
    }
  }
  // The hunt can overshoot either end; -1 and n stand for before the first and after the last
  // point.
  if (lo < -1) lo = -1;
  if (hi > n) hi = n;
  while (hi - lo > 1) {
    const int32_t mid = (hi + lo) / 2;
    if (x >= IndexList[mid])
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

double TInterpolatedData::StepAt(double x)
{
  int32_t a = FindPosition(x);
  // Same interval as the last call: the cached value holds, and the check already ran when this
  // position was first taken.
  if (a == LastPosition) return LastCoeff0;
  checkStep();
  LastPosition = a;
  // Position 0 (x before the first index) becomes 1, so the first value is used there.
  a = std::clamp(a, 1, FNumberOfEntries);
  LastCoeff0 = ValueList[a - 1];
  return LastCoeff0;
}

double TInterpolatedData::LinearAt(double x)
{
  int32_t a = FindPosition(x);
  if (a != LastPosition) {
    checkLinear();
    LastPosition = a;
    // The segment runs from point a-1 to point a, so outside the range the end segment is
    // extended, while LastPosition keeps the unclamped position. Example: points (0,1) and (2,5)
    // give g = 0.5, LastCoeff0 = (2*1 - 0*5)*0.5 = 1 and LastCoeff1 = 0.5*4 = 2, so x = 1 gives 3.
    a = std::clamp(a, 1, FNumberOfEntries - 1);
    const double x0 = IndexList[a - 1], y0 = ValueList[a - 1];
    const double x1 = IndexList[a], y1 = ValueList[a];
    const double g = 1 / (x1 - x0);
    LastCoeff0 = (x1 * y0 - x0 * y1) * g;
    LastCoeff1 = g * (y1 - y0);
  }
  return x * LastCoeff1 + LastCoeff0;
}

double TInterpolatedData::QuadraticAt(double x)
{
  int32_t a = FindPosition(x);
  if (a != LastPosition) {
    checkQuadr();
    LastPosition = a;
    // The parabola runs through points a-2, a-1 and a; with 5 points any x at or past index[3]
    // uses points 2, 3 and 4. Example: (0,0), (1,1), (2,4) give slopes 1 and 3 and LastCoeff2 =
    // (3-1)/2 = 1, so x = 1.5 gives 0 + 1.5*(1 + 0.5*1) = 2.25.
    a = std::clamp(a, 2, FNumberOfEntries - 1);
    const double x0 = IndexList[a - 2], x1 = IndexList[a - 1], x2 = IndexList[a];
    const double y0 = ValueList[a - 2], y1 = ValueList[a - 1], y2 = ValueList[a];
    // Newton form from divided differences, in distances from the points: powers of x itself
    // would cancel badly far from 0 (at index 1000 and spacing 0.001 by 4e-4).
    const double slope01 = (y1 - y0) / (x1 - x0);
    const double slope12 = (y2 - y1) / (x2 - x1);
    LastBase0 = x0;
    LastBase1 = x1;
    LastCoeff0 = y0;
    LastCoeff1 = slope01;
    LastCoeff2 = (slope12 - slope01) / (x2 - x0);
  }
  return LastCoeff0 + (x - LastBase0) * (LastCoeff1 + (x - LastBase1) * LastCoeff2);
}

double TInterpolatedData::lookupStep(double x)
{
  // Repeating the exact last x returns the cached value without a search; the LastPosition < 0
  // test keeps the zeros that Reset leaves from being returned for x = 0.
  if (LastPosition < 0 || x != LastIndexValue) {
    LastValue = StepAt(x);
    LastIndexValue = x;
  }
  return LastValue;
}

double TInterpolatedData::lookupLinear(double x)
{
  if (LastPosition < 0 || x != LastIndexValue) {
    LastValue = LinearAt(x);
    LastIndexValue = x;
  }
  return LastValue;
}

double TInterpolatedData::lookupQuadr(double x)
{
  if (LastPosition < 0 || x != LastIndexValue) {
    LastValue = QuadraticAt(x);
    LastIndexValue = x;
  }
  return LastValue;
}

// --- TDelaySupport ---

TDelaySupport::TDelaySupport() = default;

void TDelaySupport::Init(double time, double value, double delay, double maxSt)
{
  // Written as !(delay > 0) so that NaN fails as well.
  if (!(delay > 0)) throw EModelError("Delay must be positive");
  if (maxSt > delay) throw EModelError("Step size (max) too large for Delay");
  Delta = delay;
  MaxStep = maxSt;
  FNumberOfEntries = 5;
  IndexList.resize(8);
  ValueList.resize(8);
  for (int i = 0; i <= 4; ++i) {
    // (8 - 2i)/4 runs 2, 1.5, 1, 0.5, 0: with time 0 and delay 2 the points lie at -4, -3, -2, -1
    // and 0, and a capacity of 8 leaves room for three entries before the lists grow.
    IndexList[i] = time - ((8 - 2 * i) / 4.0) * Delta;
    ValueList[i] = value;
  }
  Refresh();
  // The first pruning comes once time + MaxStep - Delta reaches the fourth point, time - Delta/2
  // of Init.
  PruneThreshold = SecondLastIndex;
  FInitialised = true;
}

void TDelaySupport::Refresh()
{
  Worker.FillData(FNumberOfEntries, IndexList.data(), ValueList.data());
  SecondLastIndex = IndexList[FNumberOfEntries - 2];
  DataPending = false;
}

void TDelaySupport::AddEntry(double time, double value)
{
  if (!FInitialised) return;
  bool dropped = false;
  // Stopping at two keeps SecondLastIndex readable in Refresh; with the new pair there are at
  // least three.
  while (FNumberOfEntries > 2 && IndexList[FNumberOfEntries - 1] >= time) {
    --FNumberOfEntries;
    dropped = true;
  }
  if (FNumberOfEntries == static_cast<int32_t>(IndexList.size())) {
    IndexList.resize(2 * IndexList.size());
    ValueList.resize(2 * ValueList.size());
  }
  IndexList[FNumberOfEntries] = time;
  ValueList[FNumberOfEntries] = value;
  ++FNumberOfEntries;
  DataPending = true;

  if (time + MaxStep - Delta >= PruneThreshold) {
    // A lookup one maximum step ahead would pass what was known at the last pruning: prune the
    // history to a few points before time - Delta and refresh. The threshold moves only here: a
    // refresh after a rejected trial must not put the next pruning off.
    const double oldest = time - Delta;
    int32_t i = 0;
    while (i < FNumberOfEntries - 3 && IndexList[i] < oldest) ++i;
    const int32_t first = std::max(i - 3, 0);
    if (first > 0) {
      std::copy(IndexList.begin() + first, IndexList.begin() + FNumberOfEntries, IndexList.begin());
      std::copy(ValueList.begin() + first, ValueList.begin() + FNumberOfEntries, ValueList.begin());
      FNumberOfEntries -= first;
    }
    Refresh();
    PruneThreshold = SecondLastIndex;
  } else if (dropped) {
    Refresh();  // Worker may still hold the dropped pairs
  }
}

double TDelaySupport::Lookup(double lookupTime)
{
  if (!FInitialised) return 0;
  // Below Worker's second-last index a lookup uses only points up to that one, and pending pairs
  // lie later, so the copying refresh waits until the delayed time reaches it.
  if (DataPending && lookupTime - Delta >= SecondLastIndex) Refresh();
  return Worker.lookupQuadr(lookupTime - Delta);
}

}  // namespace quenta
