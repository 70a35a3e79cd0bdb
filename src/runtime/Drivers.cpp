// Output intervals, the start of a run and the common evaluation of the integration drivers.
#include "Drivers.h"

#include "RunTimeModel.h"

#include <algorithm>
#include <cmath>

namespace quenta {

TDrivers::TDrivers(double stepSize)
    : MinStep(stepSize), MaxStep(stepSize), InitialStep(stepSize), OutStep(stepSize), NextStep(stepSize)
{
  if (!(stepSize > 0)) throw EModelError("Step size must be positive");
  int32_t states, auxiliaries, tabularCount, parCons, specialStates;
  GetModelSizes(states, auxiliaries, tabularCount, parCons, specialStates);
  NumSt = states;
  HasAuxSection = auxiliaries + tabularCount + specialStates > 0;
  stVar.assign(states + 1, 0.0);
  rateVar.assign(states + 1, 0.0);
  auxVar.assign(auxiliaries + 1, 0.0);
  tabVar.assign(tabularCount + 1, 0.0);
  parCon.assign(parCons + 1, 0.0);
  spVar.assign(specialStates + 1, 0.0);
  IntervalStart.stVar = stVar;
  IntervalStart.rateVar = rateVar;
  IntervalStart.auxVar = auxVar;
  IntervalStart.tabVar = tabVar;
  IntervalStart.spVar = spVar;
}

double TDrivers::CheckedMaxStep(double maxStep)
{
  if (!(maxStep > 0)) throw EModelError("Max step size must be positive");
  return maxStep;
}

void TDrivers::SetErrorControl(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel,
                               double maxErrAbs)
{
  if (!(minStep > 0)) throw EModelError("Min step size must be positive");
  if (!(iniStep > 0)) throw EModelError("Initial step size must be positive");
  if (!(maxErrRel > 0)) throw EModelError("Max relative error must be positive");
  if (!(maxErrAbs > 0)) throw EModelError("Max absolute error must be positive");
  MinStep = minStep;
  MaxStep = maxStep;
  switch (iniKind) {
    case 2: InitialStep = std::sqrt(minStep * maxStep); break;
    case 3: InitialStep = iniStep; break;
    default: InitialStep = maxStep;
  }
  NextStep = InitialStep;
  MaxRelErr = maxErrRel;
  MaxAbsErr = maxErrAbs;
}

void TDrivers::SetTimeControl(double startTime, double endTime, int32_t outputKind, double outStep,
                              int32_t numSteps)
{
  const double t = std::max(std::fabs(startTime), std::fabs(endTime));
  if (!(std::fabs(MinStep) + t > t)) throw EModelError("Time step might become insignificant");
  // Output moments are found by adding the output step: it must move the time forward. Output
  // by steps has no output moments by time and ignores the step.
  if (outputKind != outputBySteps) {
    if (!(outStep > 0)) throw EModelError("Output step must be positive");
    if (!(outStep + t > t)) throw EModelError("Output step might become insignificant");
  }
  StartTime = startTime;
  EndTime = endTime;
  OutputKind = outputKind;
  NumSteps = numSteps;
  OutStep = outStep;
}

void TDrivers::StartRun(const double* parRow, const uint8_t* parMask, const double* stRow, const uint8_t* stMask)
{
  CheckTabulars();
  InitialiseParameters(parRow, parMask);
  InitialiseStates(stRow, stMask);
}

void TDrivers::InitialiseParameters(const double* parRow, const uint8_t* parMask)
{
  NextStep = InitialStep;
  NextOutputTime = StartTime;
  stVar[0] = StartTime;
  parCon[0] = StartTime;
  auxVar[0] = EndTime;
  spVar[0] = InitialStep;
  InitParams(parRow, parMask, parCon.data(), tabVar.data());
}

void TDrivers::InitialiseStates(const double* stRow, const uint8_t* stMask)
{
  InitStates(stRow, stMask, parCon.data(), tabVar.data(), stVar.data());
  spVar[0] = MaxStep;  // delays check their delay against the largest step
  CalculateAuxVars(parCon.data(), stVar.data(), spVar.data(), auxVar.data(), tabVar.data(), spVar.data(),
                   phaseInitializing);
  auxVar[0] = EndTime;
  spVar[0] = InitialStep;
  CalculateDerivs(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), rateVar.data());
  Switches.Start(parCon.data());
  Events.InitEvents(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), stVar[0],
                    HasTimeEvents, HasStateEvents);
}

int32_t TDrivers::DoOutputInterval()
{
  const double t = stVar[0];
  double target;
  if (OutputKind == outputBySteps) {
    target = NoOutputTime;
  } else {
    while (NextOutputTime - MinStep / 2 < t) NextOutputTime += OutStep;
    target = NextOutputTime;
  }
  double limit = EndTime;
  if (HasTimeEvents) {
    limit = Events.NextEventTime(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), t);
    // A passed event time moves on by output steps; without a usable step (output by steps) it is now.
    if (OutStep > 0 && OutStep + std::fabs(t) > std::fabs(t))
      while (limit < t) limit += OutStep;
    else if (limit < t)
      limit = t;
    if (target > limit) target = limit;
  }
  SaveIntervalStart();
  int32_t result = stepNormal;
  try {
    TSectionChecks fast(false);
    result = IntegrationLoop(target, limit);
  } catch (...) {
    if (!FloatFaultRaised()) throw;  // else an unnoticed fault came first and is what to report
  }
  if (FloatFaultRaised()) [[unlikely]] {
    // Run the interval again with every section checked, to fail at the component that raised it.
    const int flags = RaisedFloatFaults();
    RestoreIntervalStart();
    ClearFloatFaults();
    IntegrationLoop(target, limit);
    RaiseUnlocatedFloatFault(flags);
  }
  return result;
}

void TDrivers::SaveIntervalStart()
{
  IntervalStart.stVar.assign(stVar.begin(), stVar.end());
  IntervalStart.rateVar.assign(rateVar.begin(), rateVar.end());
  IntervalStart.auxVar.assign(auxVar.begin(), auxVar.end());
  IntervalStart.tabVar.assign(tabVar.begin(), tabVar.end());
  IntervalStart.spVar.assign(spVar.begin(), spVar.end());
  IntervalStart.NextStep = NextStep;
  IntervalStart.LastStep = LastStep;
  IntervalStart.EventPending = EventPending;
  IntervalStart.Events = Events;
  IntervalStart.Switches = Switches;
}

void TDrivers::RestoreIntervalStart()
{
  stVar = IntervalStart.stVar;
  rateVar = IntervalStart.rateVar;
  auxVar = IntervalStart.auxVar;
  tabVar = IntervalStart.tabVar;
  spVar = IntervalStart.spVar;
  NextStep = IntervalStart.NextStep;
  LastStep = IntervalStart.LastStep;
  EventPending = IntervalStart.EventPending;
  Events = IntervalStart.Events;
  Switches = IntervalStart.Switches;
}

int32_t TDrivers::IntegrationLoop(double target, double limit)
{
  int32_t result = stepNormal;
  double t = stVar[0];
  int32_t stepsLeft = NumSteps;
  bool going = target - MinStep / 2 >= t;
  if (HasTimeEvents && limit - MinStep / 2 < t) EventPending = true;
  if (EventPending) {
    ProcessEvent(t);
    EventPending = false;
    going = false;
    if (EndTime - MinStep / 2 < t) result = stepEndTime;
  }
  while (going) {
    double saved = 0;
    // A known switch time ends the step like an output moment, just before it; the switch is then
    // crossed (CrossSwitchTime). One less than half a minimum step ahead counts as reached.
    double switchTime = NoOutputTime;
    if (LocatesSwitches) {
      switchTime = Switches.NextTime(t);
      while (switchTime - t <= MinStep / 2) {
        CrossSwitchTime(switchTime);
        t = stVar[0];
        switchTime = Switches.NextTime(t);
      }
    }
    double distance = OutputKind == outputByStepsTime ? limit - t : target - t;
    const bool toSwitch = std::nextafter(switchTime, -INFINITY) - t < distance;
    if (toSwitch) distance = std::nextafter(switchTime, -INFINITY) - t;
    StopTime = t + std::max(distance, MinStep);
    if (NextStep > distance) {
      saved = NextStep;
      NextStep = distance;
      if (NextStep < MinStep) NextStep = MinStep;
    }
    int32_t code = DoStep();
    t = stVar[0];
    if (toSwitch && switchTime - t <= MinStep / 2) {
      CrossSwitchTime(switchTime);
      t = stVar[0];
    }
    if (code != stepNormal) {
      if (code == stepStateEvent) {
        EventPending = true;
        code = stepNormal;
      }
      result = code;
      // A step forced at the minimum size that reaches the end still ends the run: otherwise
      // every further interval would step on past the end time.
      if (code == stepMinStepForced && EndTime - MinStep / 2 < t) result = stepEndTime;
      going = false;
      continue;
    }
    // After a step shortened to meet the target, the step size planned before comes back.
    if (saved > 0 && target - t <= LastStep && NextStep < saved) NextStep = saved;
    if (OutputKind == outputBySteps || OutputKind == outputStepsPlusSynchronize) {
      if (--stepsLeft <= 0) going = false;
    }
    if (EndTime - MinStep / 2 < t) {
      // An event at or before the end is still to be processed.
      if (!(HasTimeEvents && EndTime >= limit)) result = stepEndTime;
      going = false;
    } else {
      if (target - MinStep / 2 < t) going = false;
      if (CancelRequested) {
        result = stepCancelled;
        going = false;
      }
    }
  }
  return result;
}

void TDrivers::CrossSwitchTime(double switchTime)
{
  const double h = std::nextafter(switchTime, INFINITY) - stVar[0];
  if (h > 0)
    Evaluate(stVar.data(), rateVar.data(), spVar.data(), h, stVar.data(), auxVar.data(), tabVar.data(), spVar.data(),
             rateVar.data(), phaseNormal);
  SwitchLanded();
}

void TDrivers::ProcessEvent(double t)
{
  Events.HandleEvent(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), t);
  spVar[0] = 0;
  CalculateAuxVars(parCon.data(), stVar.data(), spVar.data(), auxVar.data(), tabVar.data(), spVar.data(),
                   phaseEvent);
  CalculateDerivs(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), rateVar.data());
  EventProcessed();
}

void TDrivers::CopyOutputs(double* values) const
{
  quenta::CopyOutputs(stVar.data(), auxVar.data(), tabVar.data(), parCon.data(), spVar.data(), values);
}

double TDrivers::OutputValue(int32_t varNumber) const
{
  return quenta::OutputValue(stVar.data(), auxVar.data(), tabVar.data(), parCon.data(), spVar.data(), varNumber);
}

}  // namespace quenta
