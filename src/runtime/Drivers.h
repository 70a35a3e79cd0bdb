// TDrivers, the base of the integration drivers. A driver owns the model vectors of one run, holds
// its time control, starts the run and advances it from one output moment to the next by calling
// its subclass's DoStep: it decides when an output moment is reached (four output-control kinds),
// shortens steps to land on output moments, detects the end of the run, honours a cancel request
// and calls the event hooks. Every time comparison has half the minimum step as its tolerance.
#pragma once

#include "ArrayTypes.h"
#include "ModelEvents.h"
#include "RunTimeModel.h"
#include "Switches.h"

#include <cstdint>

namespace quenta {

class TDrivers {
 public:
  // Fails with "Step size must be positive" unless stepSize > 0. Allocates every model vector.
  explicit TDrivers(double stepSize);
  virtual ~TDrivers() = default;
  TDrivers(const TDrivers&) = delete;
  TDrivers& operator=(const TDrivers&) = delete;

  // Fails with "Time step might become insignificant" when the minimum step vanishes next to the
  // run's times, and when the output step is not positive or vanishes next to them (the search for
  // the next output moment would never end). numSteps >= 1 is the caller's duty.
  void SetTimeControl(double startTime, double endTime, int32_t outputKind, double outStep, int32_t numSteps);

  // The start of a run: tabular checks, then parameters and states from the caller's rows and masks
  // (each row and mask has count + 1 elements).
  void StartRun(const double* parRow, const uint8_t* parMask, const double* stRow, const uint8_t* stMask);
  void InitialiseParameters(const double* parRow, const uint8_t* parMask);
  void InitialiseStates(const double* stRow, const uint8_t* stMask);

  // Integrates to the next output moment; returns a status of IntervalStatus (RunnerShell.h).
  int32_t DoOutputInterval();

  double CurrentTime() const { return stVar[0]; }
  void CopyOutputs(double* values) const;
  double OutputValue(int32_t varNumber) const;
  void CancelSimulation() { CancelRequested = true; }

 protected:
  // One integration step from the current state; returns a step code (DLLconst.h).
  virtual int32_t DoStep() = 0;

  // The common evaluation at a trial point: target state := y0 + h*k (time y0[0] + h), spIn[0] := h,
  // then the auxiliary section and the rates into the target vectors. The target may be y0 itself.
  void Evaluate(const double* y0, const double* k, double* spIn, double h, double* targetSt, double* targetAux,
                double* targetTab, double* targetSp, double* targetRate, int32_t phase);
  TEvaluationContext Context() const { return {parCon.data(), NumSt, HasAuxSection, EndTime}; }
  void ProcessEvent(double t);
  // Called after an event has been processed: the state or the rates may have jumped.
  virtual void EventProcessed() {}
  // Steps end just before a known switch time; this crosses it, to just after it, along the rates
  // (at most half a minimum step), so that every condition on time reads as after the switch
  // from then on and the next step starts with the rates after it.
  void CrossSwitchTime(double switchTime);
  // Called after a known switch time was crossed: the rates may have jumped.
  virtual void SwitchLanded() {}

  // The step and error settings of the error-controlled drivers, checked in this order: minStep,
  // iniStep, maxErrRel, maxErrAbs must be positive (maxStep is checked by CheckedMaxStep before
  // the base is built). iniKind: 1 start with maxStep, 2 with the geometric mean of minStep and
  // maxStep, 3 with iniStep, any other value with maxStep.
  static double CheckedMaxStep(double maxStep);
  void SetErrorControl(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel,
                       double maxErrAbs);
  // Inline: called after every step, and most models have no state event.
  bool StateEventCrossed() const
  {
    return HasStateEvents &&
           Events.CheckStateEvents(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), stVar[0]);
  }

  int32_t NumSt = 0;
  bool HasAuxSection = true;  // false when the model has no auxiliary, tabular or special state

  int32_t OutputKind = outputBySteps;
  int32_t NumSteps = 1;
  double MinStep;
  double MaxStep;
  double InitialStep;
  double OutStep;
  double NextOutputTime = 0;
  double StartTime = 0;
  double EndTime = 10;
  double MaxRelErr = 0.001;
  double MaxAbsErr = 1e-10;
  double NextStep;
  // The time the step in progress must not pass: the output moment (or the end) the loop aims at,
  // but at least the minimum step ahead. Drivers that choose their own steps stop there.
  double StopTime = NoOutputTime;
  double LastStep = 0;
  bool EventPending = false;
  bool CancelRequested = false;
  bool HasTimeEvents = false;
  bool HasStateEvents = false;

  TDoubleArray stVar, rateVar, auxVar, tabVar, parCon, spVar;
  TModelEvents Events;
  // The model's switches. Drivers that end their steps at switches (set LocatesSwitches) have
  // their steps cut at the known switch times by the loop and locate the other switches
  // themselves; the fixed-step drivers step over them as the modeller chose.
  TSwitches Switches;
  bool LocatesSwitches = false;

 private:
  int32_t IntegrationLoop(double target, double limit);
  // What an output interval changes, so that it can run again to find a floating-point fault.
  void SaveIntervalStart();
  void RestoreIntervalStart();

  struct TIntervalStart {
    TDoubleArray stVar, rateVar, auxVar, tabVar, spVar;
    double NextStep, LastStep;
    bool EventPending;
    TModelEvents Events;
    TSwitches Switches;
  } IntervalStart;
};

// Inline: the steppers call it several times per step.
inline void TDrivers::Evaluate(const double* y0, const double* k, double* spIn, double h, double* targetSt,
                               double* targetAux, double* targetTab, double* targetSp, double* targetRate,
                               int32_t phase)
{
  EvaluateTrial<TLinkedSections>(Context(), y0, k, spIn, h, targetSt, targetAux, targetTab, targetSp, targetRate,
                                 phase);
}

}  // namespace quenta
