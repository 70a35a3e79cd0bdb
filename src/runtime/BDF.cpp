// One BDF step through CVODE. The solver's evaluations are look-aheads into work vectors; the
// accepted state is evaluated once more into the driver's own vectors, where delays record it.
#include "BDF.h"

#include "DLLconst.h"
#include "RunTimeModel.h"

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quenta {

struct TBDF::TSolver {
  SUNContext Context = nullptr;
  N_Vector Y = nullptr;
  SUNMatrix Jacobian = nullptr;
  SUNLinearSolver Linear = nullptr;
  void* Memory = nullptr;
  bool Initialised = false;

  ~TSolver()
  {
    if (Memory) CVodeFree(&Memory);
    if (Linear) SUNLinSolFree(Linear);
    if (Jacobian) SUNMatDestroy(Jacobian);
    if (Y) N_VDestroy(Y);
    if (Context) SUNContext_Free(&Context);
  }

  double* State() const { return N_VGetArrayPointer(Y); }

  // Errors cannot cross the solver (C code): they are kept and the solver is told to give up.
  static int RightHandSide(realtype t, N_Vector y, N_Vector ydot, void* self)
  {
    auto& driver = *static_cast<TBDF*>(self);
    try {
      driver.EvaluateAt(t, N_VGetArrayPointer(y), N_VGetArrayPointer(ydot));
      return 0;
    } catch (...) {
      driver.EvaluationError = std::current_exception();
      return -1;
    }
  }

  static int Roots(realtype t, N_Vector y, realtype* gout, void* self)
  {
    auto& driver = *static_cast<TBDF*>(self);
    try {
      driver.SwitchesAt(t, N_VGetArrayPointer(y), gout);
      return 0;
    } catch (...) {
      driver.EvaluationError = std::current_exception();
      return -1;
    }
  }

  // The error weights of the bounds.
  static int ErrorWeights(N_Vector y, N_Vector weights, void* self)
  {
    const auto& driver = *static_cast<const TBDF*>(self);
    const double rel = driver.MaxRelErr, abs = driver.MaxAbsErr;
    const double* v = N_VGetArrayPointer(y);
    double* w = N_VGetArrayPointer(weights);
    for (int32_t i = 0; i < driver.NumSt; ++i) w[i] = 1 / (rel * std::fabs(v[i]) + abs);
    return 0;
  }

  // Keeps the solver's last error text for the failure message instead of printing it.
  static void KeepMessage(int errorCode, const char*, const char*, char* message, void* self)
  {
    if (errorCode < 0) static_cast<TBDF*>(self)->SolverMessage = message;
  }
};

TBDF::TBDF(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel, double maxErrAbs)
    : TDrivers(CheckedMaxStep(maxStep)), Solver(std::make_unique<TSolver>()), ManualInitialStep(iniKind == 3)
{
  SetErrorControl(iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs);
  stageSt.assign(stVar.size(), 0.0);
  stageAux.assign(auxVar.size(), 0.0);
  stageTab.assign(tabVar.size(), 0.0);
  stageSp.assign(spVar.size(), 0.0);
  stageRate.assign(rateVar.size(), 0.0);
  savedSp.assign(spVar.size(), 0.0);
  rates.assign(stVar.size(), 0.0);
  switchValues.assign(size_t(SwitchCount()) + 1, 0.0);
  rootsFound.assign(size_t(SwitchCount()) + 1, 0);
  switchesAfter.assign(size_t(SwitchCount()) + 1, 0.0);
  switchesAhead.assign(size_t(SwitchCount()) + 1, 0.0);
  switchesBefore.assign(size_t(SwitchCount()) + 1, 0.0);
  stateAhead.assign(stVar.size(), 0.0);
  LocatesSwitches = true;
  if (NumSt == 0) return;  // time alone needs no solver
  TSolver& s = *Solver;
  if (SUNContext_Create(nullptr, &s.Context) != 0 || !(s.Y = N_VNew_Serial(NumSt, s.Context)) ||
      !(s.Jacobian = SUNDenseMatrix(NumSt, NumSt, s.Context)) ||
      !(s.Linear = SUNLinSol_Dense(s.Y, s.Jacobian, s.Context)) || !(s.Memory = CVodeCreate(CV_BDF, s.Context)))
    throw EModelError("Not enough memory for the BDF method");
}

TBDF::~TBDF() = default;

template <class TEvaluation>
void TBDF::Checked(TEvaluation evaluation)
{
  // A flag raised by the solver's own arithmetic is not the model's.
  if (FloatFaultRaised()) ClearFloatFaults();
  evaluation();
  if (CheckEachSection || !FloatFaultRaised()) [[likely]]
    return;
  const int flags = RaisedFloatFaults();
  ClearFloatFaults();
  TSectionChecks checks(true);
  // The failure leaves no flag behind: the output interval would take a raised one for a fault it
  // has yet to locate, and run again.
  try {
    evaluation();
  } catch (...) {
    ClearFloatFaults();
    throw;
  }
  ClearFloatFaults();
  RaiseUnlocatedFloatFault(flags);
}

// The rates at (t, y) with the special states of the start of the step: a look-ahead.
void TBDF::EvaluateAt(double t, const double* y, double* ydot)
{
  Checked([&] {
    const double h = t - StepStart;
    stageSt[0] = t;
    std::copy(y, y + NumSt, stageSt.begin() + 1);
    savedSp[0] = h;
    stageAux[0] = EndTime;
    stageSp[0] = h;
    if (HasAuxSection)
      CalculateAuxVars(parCon.data(), stageSt.data(), savedSp.data(), stageAux.data(), stageTab.data(),
                       stageSp.data(), phaseIntermediate);
    CalculateDerivs(parCon.data(), stageSt.data(), stageAux.data(), stageTab.data(), stageSp.data(),
                    stageRate.data());
  });
  std::copy(stageRate.begin() + 1, stageRate.end(), ydot);
}

void TBDF::SwitchesAt(double t, const double* y, double* gout)
{
  EvaluateAt(t, y, rates.data());
  Checked([&] {
    Switches.Evaluate(parCon.data(), stageSt.data(), stageAux.data(), stageTab.data(), stageSp.data(),
                      switchValues.data());
  });
  std::copy(switchValues.begin() + 1, switchValues.end(), gout);
}

void TBDF::SwitchesAhead(double dt, double* g)
{
  StepStart = stVar[0];
  std::copy(spVar.begin() + 1, spVar.end(), savedSp.begin() + 1);
  for (int32_t i = 1; i <= NumSt; ++i) stateAhead[i] = stVar[i] + dt * rateVar[i];
  SwitchesAt(stVar[0] + dt, stateAhead.data() + 1, g + 1);
}

void TBDF::CheckNotSliding(double t)
{
  SwitchesAhead(MinStep, switchesAhead.data());
  for (int32_t k = 1; k <= Switches.Count(); ++k)
    if (rootsFound[k - 1] != 0) Switches.CheckNotSliding(k, rootsFound[k - 1] > 0, switchesAhead[k], t);
}

bool TBDF::CrossSwitchAhead()
{
  Switches.Evaluate(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), switchesBefore.data());
  SwitchesAhead(MinStep, switchesAhead.data());
  if (!Switches.Crossed(switchesBefore.data(), switchesAhead.data())) return false;
  double low = 0, high = MinStep;
  for (int i = 0; i < 60 && high - low > MinStep / 100; ++i) {
    const double middle = (low + high) / 2;
    SwitchesAhead(middle, switchesAfter.data());
    (Switches.Crossed(switchesBefore.data(), switchesAfter.data()) ? high : low) = middle;
  }
  const double t0 = stVar[0];
  for (int32_t i = 1; i <= NumSt; ++i) stVar[i] += high * rateVar[i];
  stVar[0] = t0 + high;
  LastStep = high;
  EvaluateAcceptedStep(high);
  Switches.Evaluate(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), switchesAfter.data());
  Switches.Record(switchesBefore.data(), switchesAfter.data(), stVar[0], MinStep);
  SwitchesAhead(MinStep, switchesAhead.data());
  Switches.CheckNotSliding(switchesBefore.data(), switchesAfter.data(), switchesAhead.data(), stVar[0]);
  AtSwitch = RestartPending = true;
  return true;
}

// The accepted state (already in stVar) with its auxiliaries, special states and rates.
void TBDF::EvaluateAcceptedStep(double h)
{
  Checked([&] {
    savedSp[0] = h;
    auxVar[0] = EndTime;
    spVar[0] = h;
    if (HasAuxSection)
      CalculateAuxVars(parCon.data(), stVar.data(), savedSp.data(), auxVar.data(), tabVar.data(), spVar.data(),
                       phaseNormal);
    CalculateDerivs(parCon.data(), stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), rateVar.data());
  });
}

bool TBDF::StateChangedOutside() const
{
  if (stVar[0] != SolverTime) return true;
  const double* y = Solver->State();
  for (int32_t i = 1; i <= NumSt; ++i)
    if (stVar[i] != y[i - 1]) return true;
  return false;
}

void TBDF::Restart(double t0)
{
  TSolver& s = *Solver;
  std::copy(stVar.begin() + 1, stVar.end(), s.State());
  int flag;
  if (!s.Initialised) {
    flag = CVodeInit(s.Memory, &TSolver::RightHandSide, t0, s.Y);
    if (flag == CV_SUCCESS) flag = CVodeSetUserData(s.Memory, this);
    if (flag == CV_SUCCESS) flag = CVodeSetErrHandlerFn(s.Memory, &TSolver::KeepMessage, this);
    if (flag == CV_SUCCESS) flag = CVodeSetLinearSolver(s.Memory, s.Linear, s.Jacobian);
    if (flag == CV_SUCCESS) flag = CVodeWFtolerances(s.Memory, &TSolver::ErrorWeights);
    if (flag == CV_SUCCESS) flag = CVodeSetMaxStep(s.Memory, MaxStep);
    if (flag == CV_SUCCESS) flag = CVodeSetMinStep(s.Memory, MinStep);
    if (flag == CV_SUCCESS) flag = CVodeSetInitStep(s.Memory, ManualInitialStep ? InitialStep : 0.0);
    if (flag == CV_SUCCESS && Switches.Watches()) flag = CVodeRootInit(s.Memory, Switches.Count(), &TSolver::Roots);
    if (flag == CV_SUCCESS && Switches.Watches()) flag = CVodeSetNoInactiveRootWarn(s.Memory);
    s.Initialised = flag == CV_SUCCESS;
  } else {
    // A later restart (an event, a changed state) lets the solver find its first step again.
    flag = CVodeSetInitStep(s.Memory, 0.0);
    if (flag == CV_SUCCESS && AtSwitch) {
      flag = CVodeSetMinStep(s.Memory, 0.0);
      BelowMinStep = true;
    }
    if (flag == CV_SUCCESS) flag = CVodeReInit(s.Memory, t0, s.Y);
  }
  if (flag != CV_SUCCESS) Fail(flag);
  SolverTime = t0;
  RestartPending = false;
  AtSwitch = false;
}

int32_t TBDF::StepWithoutStates()
{
  const double h = std::min(NextStep, MaxStep);
  stVar[0] += h;
  EvaluateAcceptedStep(h);
  LastStep = h;
  return StateEventCrossed() ? stepStateEvent : stepNormal;
}

int32_t TBDF::DoStep()
{
  if (NumSt == 0) return StepWithoutStates();
  TSolver& s = *Solver;
  StepStart = stVar[0];
  if (RestartPending || StateChangedOutside()) Restart(StepStart);
  std::copy(spVar.begin() + 1, spVar.end(), savedSp.begin() + 1);

  int flag = CVodeSetStopTime(s.Memory, StopTime);
  if (flag != CV_SUCCESS) Fail(flag);

  int32_t code = stepNormal;
  double t = StepStart;
  EvaluationError = nullptr;
  // A step the bounds do not allow at the minimum step fails (CV_ERR_FAILURE, CV_CONV_FAILURE)
  // and ends the run below: going on with looser bounds would give results no bound holds.
  flag = CVode(s.Memory, StepStart + NextStep, s.Y, &t, CV_ONE_STEP);
  if (EvaluationError) {
    if (FloatFaultRaised()) ClearFloatFaults();
    std::rethrow_exception(EvaluationError);
  }
  if ((flag == CV_ERR_FAILURE || flag == CV_CONV_FAILURE) && Switches.Watches() && CrossSwitchAhead())
    return stepNormal;
  if (flag < 0) Fail(flag);
  const bool atSwitch = flag == CV_ROOT_RETURN && CVodeGetRootInfo(s.Memory, rootsFound.data()) == CV_SUCCESS;

  stVar[0] = SolverTime = t;
  std::copy(s.State(), s.State() + NumSt, stVar.begin() + 1);
  LastStep = t - StepStart;
  EvaluateAcceptedStep(LastStep);
  if (atSwitch) {
    // The step ends just past a switch; the solver starts afresh from there.
    for (int32_t k = 1; k <= Switches.Count(); ++k)
      if (rootsFound[k - 1] != 0) Switches.Record(k, t, MinStep);
    CheckNotSliding(t);
    AtSwitch = RestartPending = true;
  }
  // Faults of the solver's own arithmetic (every evaluation of the model has been checked).
  if (FloatFaultRaised()) ClearFloatFaults();

  double next = 0;
  CVodeGetCurrentStep(s.Memory, &next);
  // Steps of ten minimum steps show the solver past its first low-order steps.
  if (BelowMinStep && LastStep >= 10 * MinStep) {
    if (CVodeSetMinStep(s.Memory, MinStep) != CV_SUCCESS) Fail(CV_ILL_INPUT);
    BelowMinStep = false;
  }
  NextStep = std::max(std::min(next, MaxStep), MinStep);
  if (code == stepNormal && StateEventCrossed()) code = stepStateEvent;
  return code;
}

void TBDF::Fail(int flag)
{
  std::string message = "BDF method: ";
  if (flag == CV_ERR_FAILURE || flag == CV_CONV_FAILURE)
    message += "the error bounds cannot be met with the minimum step: ";
  if (SolverMessage.empty()) {
    char* name = CVodeGetReturnFlagName(flag);
    message += name ? name : "solver failure";
    free(name);
  } else {
    message += SolverMessage;
  }
  throw EModelError(message);
}

}  // namespace quenta
