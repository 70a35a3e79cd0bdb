// Step-size control of the variable-step drivers.
#include "RK4var.h"

#include "FunctionDefs.h"
#include "RunTimeModel.h"

#include <algorithm>
#include <cmath>

namespace quenta {

TRK4Var::TRK4Var(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel,
                 double maxErrAbs, double extrapolationFactor)
    : TDrivers(CheckedMaxStep(maxStep)),
      ExtrapolationFactor(extrapolationFactor),
      GrowThreshold(power(MaxGrowFactor / SafetyFactor, 1 / GrowPower))
{
  SetErrorControl(iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs);
  SavedNextStep = InitialStep;
  savedState.assign(stVar.size(), 0.0);
  savedRates.assign(stVar.size(), 0.0);
  savedSp.assign(spVar.size(), 0.0);
  errorEstimate.assign(stVar.size(), 0.0);
  LocatesSwitches = true;
  const size_t switches = size_t(SwitchCount()) + 1;
  gStart.assign(switches, 0.0);
  gEnd.assign(switches, 0.0);
  gLow.assign(switches, 0.0);
  gHigh.assign(switches, 0.0);
  gEuler.assign(switches, 0.0);
  if (switches > 1) {
    aheadSt.assign(stVar.size(), 0.0);
    aheadAux.assign(auxVar.size(), 0.0);
    aheadTab.assign(tabVar.size(), 0.0);
    aheadSp.assign(spVar.size(), 0.0);
    aheadSpIn.assign(spVar.size(), 0.0);
    aheadRate.assign(rateVar.size(), 0.0);
  }
}

// A trial at the minimum step raised a fault flag, which ends the run: the trial runs again with
// every section checked, to fail at the component that raised it.
void TRK4Var::FailAtMinimumStep(double h)
{
  const int flags = RaisedFloatFaults();
  ClearFloatFaults();
  TSectionChecks checks(true);
  TrialStep(h);
  RaiseUnlocatedFloatFault(flags);
}

// The largest error relative to the size of its state variable over the step; values near 0 are
// judged against MaxAbsErr instead.
double TRK4Var::ErrorRatio() const
{
  const double floor = MaxAbsErr / MaxRelErr;
  double errmax = 0;
  for (int32_t i = 1; i <= NumSt; ++i) {
    const double y0 = savedState[i], y1 = stVar[i];
    const double scale = max(floor, min(min(std::fabs(y0), std::fabs(y1)), std::fabs(y0 + y1) / 2));
    errmax = max(errmax, std::fabs(errorEstimate[i] / scale));
  }
  return errmax;
}

int32_t TRK4Var::DoStep()
{
  const double h = NextStep < MinStep ? MinStep : NextStep;
  std::copy(stVar.begin(), stVar.end(), savedState.begin());
  std::copy(rateVar.begin() + 1, rateVar.end(), savedRates.begin() + 1);
  std::copy(spVar.begin() + 1, spVar.end(), savedSp.begin() + 1);
  const bool watch = Switches.Watches();
  if (watch) Switches.Evaluate(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), gStart.data());
  const int32_t code = SettleStep(h);
  // A step shortened to end at a switch meets the bound even where the step across it could not.
  if (watch && code != stepStateEvent && EndAtSwitch()) return stepNormal;
  return code;
}

int32_t TRK4Var::SettleStep(double h)
{
  int32_t code = stepNormal;
  for (;;) {
    bool failed = false;
    bool eventSeen = false;
    try {
      TrialStep(h);
      if (!CheckEachSection && FloatFaultRaised()) {
        failed = true;
        if (!(h > MinStep)) FailAtMinimumStep(h);
      } else {
        eventSeen = StateEventCrossed();
      }
    } catch (...) {
      if (!(h > MinStep)) throw;
      failed = true;
    }
    if (eventSeen) {
      if (!EventRetry) {
        EventRetry = true;
        SavedNextStep = NextStep;
      }
      if (h > MinStep) {
        h = std::max(h / 2, MinStep);
        continue;
      }
      EventRetry = false;
      NextStep = SavedNextStep;
      code = stepStateEvent;
      break;
    }
    if (failed) {
      // An error inside a trial (a too large step) counts as a rejection.
      ClearFloatFaults();
      NextStep = std::max(h / 2, MinStep);
    } else {
      const double errmax = ErrorRatio();
      if (!(errmax > MaxRelErr)) {  // accept
        if (EventRetry)
          NextStep = h;  // no growth while closing in on an event
        else if (errmax / MaxRelErr > GrowThreshold)  // the threshold is one of errmax / MaxRelErr
          NextStep = SafetyFactor * h * power(errmax / MaxRelErr, GrowPower);
        else
          NextStep = MaxGrowFactor * h;
        if (NextStep > MaxStep) NextStep = MaxStep;
        break;
      }
      NextStep = SafetyFactor * h * power(errmax / MaxRelErr, ShrinkPower);
      if (std::fabs(NextStep) < std::fabs(h) / MaxShrinkFactor) NextStep = h / MaxShrinkFactor;
      if (NextStep < MinStep) NextStep = MinStep;
    }
    if (h == MinStep && !(NextStep > MinStep)) {
      code = stepMinStepForced;  // the last trial's result stands
      break;
    }
    h = NextStep;
  }
  FinishStep(h);
  return code;
}

void TRK4Var::FinishStep(double h)
{
  LastStep = h;
  spVar[0] = h;
  stVar[0] = savedState[0] + h;
  if (ExtrapolationFactor != 0) {
    for (int32_t i = 0; i <= NumSt; ++i) stVar[i] += ExtrapolationFactor * errorEstimate[i];
    CalculateAuxVars(parCon.data(), stVar.data(), spVar.data(), auxVar.data(), tabVar.data(), spVar.data(),
                     phaseNormal);
    CalculateDerivs(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), rateVar.data());
  }
}

bool TRK4Var::PastSwitch(double h, bool judgeError)
{
  Switches.Evaluate(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), gEnd.data());
  if (Switches.Crossed(gStart.data(), gEnd.data())) return true;
  std::copy(savedSp.begin(), savedSp.end(), aheadSpIn.begin());
  Evaluate(savedState.data(), savedRates.data(), aheadSpIn.data(), h, aheadSt.data(), aheadAux.data(),
           aheadTab.data(), aheadSp.data(), aheadRate.data(), phaseIntermediate);
  Switches.Evaluate(parCon.data(), aheadSt.data(), aheadAux.data(), aheadTab.data(), aheadSp.data(), gEuler.data());
  if (Switches.Crossed(gStart.data(), gEuler.data())) return true;
  // A step whose stages met the switch may end back on the first side; its error estimate shows it.
  return judgeError && ErrorRatio() > MaxRelErr;
}

bool TRK4Var::EndAtSwitch()
{
  auto evaluate = [&](double* g) {
    Switches.Evaluate(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), g);
  };
  auto retake = [&](double h) {
    std::copy(savedSp.begin() + 1, savedSp.end(), spVar.begin() + 1);
    TrialStep(h);
    FinishStep(h);
  };
  if (!PastSwitch(LastStep, false)) return false;
  // The bracket [low, high] of step sizes: no switch by low (a step within the bound that ends on
  // the first side), one by high.
  const double tolerance = MinStep / 100;
  double low = 0, high = LastStep;
  gLow = gStart;
  gHigh = gEnd;
  double weightLow = 1, weightHigh = 1;
  int lastMoved = 0;  // -1 low, +1 high
  bool atLow = false;
  for (int i = 0; high - low > tolerance && i < 200; ++i) {
    double fraction = Switches.Crossed(gLow.data(), gHigh.data())
                          ? Switches.CrossingFraction(gLow.data(), gHigh.data(), weightLow, weightHigh)
                          : 0.5;
    if (i % 4 == 3) fraction = 0.5;  // a bisection now and then bounds the search
    fraction = std::clamp(fraction, 0.05, 0.95);
    const double h = low + fraction * (high - low);
    retake(h);
    atLow = !PastSwitch(h, true);
    if (!atLow) {
      high = h;
      gHigh = gEnd;
      weightHigh = 1;
      if (lastMoved == 1) weightLow /= 2;  // the Illinois rule: low kept twice
      lastMoved = 1;
    } else {
      low = h;
      gLow = gEnd;
      weightLow = 1;
      if (lastMoved == -1) weightHigh /= 2;
      lastMoved = -1;
    }
  }
  // The step ends at low, every stage of it before the switch, and then crosses the switch with
  // the rates there (less than the tolerance in time), so that the next step starts with the
  // rates after it.
  if (low == 0) {
    std::copy(savedState.begin(), savedState.end(), stVar.begin());
    std::copy(savedRates.begin() + 1, savedRates.end(), rateVar.begin() + 1);
    std::copy(savedSp.begin() + 1, savedSp.end(), spVar.begin() + 1);
  } else if (!atLow) {
    retake(low);
  }
  const bool withinBound = low == 0 || !(ErrorRatio() > MaxRelErr);
  Evaluate(stVar.data(), rateVar.data(), spVar.data(), high - low, stVar.data(), auxVar.data(), tabVar.data(),
           spVar.data(), rateVar.data(), phaseNormal);
  LastStep = high;
  spVar[0] = high;
  stVar[0] = savedState[0] + high;
  evaluate(gEnd.data());
  Switches.Record(gStart.data(), gEnd.data(), stVar[0], MinStep);
  // A minimum step on, with the rates after the switch: a switch they take straight back slides.
  std::copy(spVar.begin(), spVar.end(), aheadSpIn.begin());
  Evaluate(stVar.data(), rateVar.data(), aheadSpIn.data(), MinStep, aheadSt.data(), aheadAux.data(), aheadTab.data(),
           aheadSp.data(), aheadRate.data(), phaseIntermediate);
  Switches.Evaluate(parCon.data(), aheadSt.data(), aheadAux.data(), aheadTab.data(), aheadSp.data(), gHigh.data());
  Switches.CheckNotSliding(gStart.data(), gEnd.data(), gHigh.data(), stVar[0]);
  return withinBound;
}

}  // namespace quenta
