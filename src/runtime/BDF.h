// TBDF: variable-order backward differentiation for stiff models, by the CVODE solver of SUNDIALS
// with a dense Newton iteration and a difference-quotient Jacobian. Each DoStep is one internal step
// of the solver, which stops at the output moment the loop aims at (StopTime), so output moments
// are met exactly as with the other drivers. Special states are held at their values from
// the start of the step during the solver's evaluations and advance with the accepted state.
//
// The solver is restarted (its history dropped) at the start of a run, after an event, at a switch
// and whenever the state was changed outside it. Steps end at the known switch times (the loop's
// StopTime) and where a switching function changes sign (the solver's root finding). A
// floating-point fault or a model error in any evaluation ends the run with the component that
// caused it; so does a step the solver cannot make within the error bounds at the minimum step,
// with the solver's reason.
#pragma once

#include "Drivers.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace quenta {

class TBDF : public TDrivers {
 public:
  // The settings of the other error-controlled drivers; the solver estimates the first step
  // itself unless iniKind asks for the manual initial step iniStep.
  TBDF(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel, double maxErrAbs);
  ~TBDF() override;

 protected:
  int32_t DoStep() override;
  void EventProcessed() override { RestartPending = true; }
  void SwitchLanded() override { AtSwitch = RestartPending = true; }

 private:
  struct TSolver;  // the solver's objects; also its callbacks

  void EvaluateAt(double t, const double* y, double* ydot);
  // The switching functions at (t, y), the known switch times left out; gout has Count() elements.
  void SwitchesAt(double t, const double* y, double* gout);
  // After a step that ended at switches: fails when the rates past one take it straight back.
  void CheckNotSliding(double t);
  // A step the solver could not make at the minimum step, from a state just before a switch (an
  // output moment that falls on one): crosses it along the rates and restarts there; false when
  // no switch lies within a minimum step.
  bool CrossSwitchAhead();
  // The switching functions a time dt ahead along the rates of the accepted state.
  void SwitchesAhead(double dt, double* g);
  void EvaluateAcceptedStep(double h);
  // Runs an evaluation; when it raised a fault flag, runs it again with every section checked so
  // that the failure names the component.
  template <class TEvaluation>
  void Checked(TEvaluation evaluation);
  bool StateChangedOutside() const;
  void Restart(double t0);
  int32_t StepWithoutStates();
  [[noreturn]] void Fail(int flag);

  std::unique_ptr<TSolver> Solver;
  const bool ManualInitialStep;
  bool RestartPending = true;
  // The solver restarts at a switch with first-order steps, which the bounds may need shorter than
  // the minimum step: they are allowed until its steps have grown well past the minimum step.
  bool AtSwitch = false;
  bool BelowMinStep = false;
  double SolverTime = 0;  // the time of the state the solver last returned
  double StepStart = 0;
  std::exception_ptr EvaluationError;
  std::string SolverMessage;
  TDoubleArray stageSt, stageAux, stageTab, stageSp, stageRate, savedSp, switchValues, rates;
  TDoubleArray switchesAfter, switchesAhead, switchesBefore, stateAhead;
  std::vector<int> rootsFound;
};

}  // namespace quenta
