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
  // The switching functions at the start of the step, at its end and at the ends of the bracket
  // while a switch is being located.
  TDoubleArray gStart, gEnd, gLow, gHigh, gEuler;
  // A look a minimum step past a switch, on the rates after it.
  TDoubleArray aheadSt, aheadAux, aheadTab, aheadSp, aheadSpIn, aheadRate;
  bool EventRetry = false;
  double SavedNextStep;

  // The largest |error / scale| over the state variables, scale being the smaller size of the variable
  // at the start and end of the trial, but not below MaxAbsErr / MaxRelErr.
  double ErrorRatio() const;

  // The settled step: trials from the saved values until one meets the bound; its size in LastStep.
  int32_t SettleStep(double h);
  // The new time and, for step doubling, the extrapolated state with its evaluation.
  void FinishStep(double h);
  // When a switching function changed sign in the step, the step is taken again, shorter, to end
  // at the first switch, found by the Illinois rule on the sign changes of re-taken steps, and to
  // cross it. True when it did and the shortened step meets the bound.
  bool EndAtSwitch();
  // Whether the step of size h just taken (its end in the driver's vectors, g there in gEnd) has
  // met a switch: at its end, or along the rates at its start (the switch may have been met by its
  // stages and left again by the end, as when the rates switch back), or its error shows it.
  bool PastSwitch(double h, bool judgeError);

 private:
  [[noreturn]] void FailAtMinimumStep(double h);
};

}  // namespace quenta
