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
  double h = NextStep < MinStep ? MinStep : NextStep;
  std::copy(stVar.begin(), stVar.end(), savedState.begin());
  std::copy(rateVar.begin() + 1, rateVar.end(), savedRates.begin() + 1);
  std::copy(spVar.begin() + 1, spVar.end(), savedSp.begin() + 1);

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

  LastStep = h;
  spVar[0] = h;
  stVar[0] = savedState[0] + h;
  if (ExtrapolationFactor != 0) {
    for (int32_t i = 0; i <= NumSt; ++i) stVar[i] += ExtrapolationFactor * errorEstimate[i];
    CalculateAuxVars(parCon.data(), stVar.data(), spVar.data(), auxVar.data(), tabVar.data(), spVar.data(),
                     phaseNormal);
    CalculateDerivs(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), rateVar.data());
  }
  return code;
}

}  // namespace quenta
