// TRK4Var: the step-size control shared by the variable-step drivers. Each step tries TrialStep from
// the values saved at the start of the step, judges the error estimate against the bounds, and
// shrinks and retries or accepts and proposes the next step size. An error inside a trial (for
// example an overflow caused by a too large step) counts as a rejection; only at the minimum step
// does it end the run.
#pragma once

#include "Drivers.h"

namespace quenta {

class TRK4Var : public TDrivers {
 public:
  // iniKind: 1 start with maxStep, 2 with the geometric mean of minStep and maxStep, 3 with iniStep,
  // any other value with maxStep. Every step and bound must be positive.
  TRK4Var(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel, double maxErrAbs,
          double extrapolationFactor);

 protected:
  int32_t DoStep() override;
  // One attempt of a step of size h from the saved values: leaves the new state in stVar and an error
  // estimate per state variable in errorEstimate.
  virtual void TrialStep(double h) = 0;

  const double SafetyFactor = 0.9;
  const double GrowPower = -0.2;
  const double ShrinkPower = -0.25;
  const double MaxGrowFactor = 5;
  const double MaxShrinkFactor = 10;
  const double ExtrapolationFactor;
  const double GrowThreshold;

  TDoubleArray savedState, savedRates, savedSp, errorEstimate;
  bool EventRetry = false;
  double SavedNextStep;

  // The largest |error / scale| over the state variables, scale being the smaller size of the variable
  // at the start and end of the trial, but not below MaxAbsErr / MaxRelErr.
  double ErrorRatio() const;

 private:
  [[noreturn]] void FailAtMinimumStep(double h);
};

}  // namespace quenta
