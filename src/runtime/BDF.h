// TBDF: variable-order backward differentiation for stiff models, by the CVODE solver of SUNDIALS
// with a dense Newton iteration and a difference-quotient Jacobian. Each DoStep is one internal step
// of the solver, which stops at the output moment the loop aims at (StopTime), so output moments
// are met exactly as with the other drivers. Special states are held at their values from
// the start of the step during the solver's evaluations and advance with the accepted state.
//
// The solver is restarted (its history dropped) at the start of a run, after an event and whenever
// the state was changed outside it. A floating-point fault or a model error in any evaluation ends
// the run with the component that caused it. When the error bounds cannot be met at the minimum
// step, the step is taken with looser bounds and reported as such (code 3).
#pragma once

#include "Drivers.h"

#include <exception>
#include <memory>
#include <string>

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

 private:
  struct TSolver;  // the solver's objects; also its callbacks

  void EvaluateAt(double t, const double* y, double* ydot);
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
  double SolverTime = 0;  // the time of the state the solver last returned
  double StepStart = 0;
  double Looseness = 1;  // the factor of the error bounds while a step is forced
  std::exception_ptr EvaluationError;
  std::string SolverMessage;
  TDoubleArray stageSt, stageAux, stageTab, stageSp, stageRate, savedSp;
};

}  // namespace quenta
