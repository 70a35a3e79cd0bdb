// The run-time model: the data the generated model code works on, and the fixed procedures around
// the generated sections, which set CurrentGroup and run the generated section.
//
// Floating-point faults (division by zero, invalid operation, overflow) raise sticky processor flags.
// Reading them waits for all pending arithmetic, so the drivers do not test after every section:
// they integrate with CheckEachSection off and test once per output interval (once per trial for
// the variable-step drivers). Only when a flag is raised do they go back and run the same work
// again with CheckEachSection on: each section then tests the flags, and the section that raised
// one runs once more with a test before every component, so that the failure names the component.
//
// The model source (filled in by the code generator from the template) defines the sections as
// function templates over the type of CurrentComp and ends with QUENTA_MODEL_ENTRY_POINTS.
// A macro guard, not #pragma once: the model source is compiled with a precompiled copy of this
// header included first, and its own include of the header in the model's folder must then be
// skipped.
#ifndef QUENTA_RUN_TIME_MODEL_H
#define QUENTA_RUN_TIME_MODEL_H

#include "ArrayTypes.h"
#include "DLLconst.h"
#include "FunctionDefs.h"
#include "RunTimeIndex.h"
#include "RunTimeTypes.h"

#include <cfenv>
#include <cstdint>
#include <vector>

namespace quenta {

// What the model code is computing now; reported with a failure, never reset between runs.
extern int32_t CurrentGroup;
extern int32_t CurrentComp;

// The tabular objects 1..NumTa and delay objects 1..NumDelay of the run; slot 0 is unused.
extern std::vector<TInterpolatedData> tabulars;
extern std::vector<TDelaySupport> delays;

// --- Floating-point faults ---

inline constexpr int FloatFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// Whether a fault flag is raised. Called after every trial step, so on x86-64, where double
// arithmetic and the math library use SSE only, it reads the SSE status register directly instead
// of calling the library, which also reads the x87 status.
inline bool FloatFaultRaised()
{
#if defined(__x86_64__) && defined(__SSE2_MATH__)
  static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08, "MXCSR flag bits");
  return (__builtin_ia32_stmxcsr() & FloatFaultFlags) != 0;
#else
  return std::fetestexcept(FloatFaultFlags) != 0;
#endif
}
void ClearFloatFaults();
// Throws the model error that names the raised flag ("Floating point division by zero", ...).
[[noreturn]] void RaiseFloatFault(int flags);
// Throws the model error of the flags with CurrentComp 0: the fault did not come back when the
// work ran again, so its component is unknown.
[[noreturn]] void RaiseUnlocatedFloatFault(int flags);
// The raised fault flags.
inline int RaisedFloatFaults() { return std::fetestexcept(FloatFaultFlags); }

// Whether CalculateAuxVars and CalculateDerivs test the flags after their section (see above).
extern bool CheckEachSection;

// Turns CheckEachSection on or off for a scope.
class TSectionChecks {
 public:
  explicit TSectionChecks(bool on) : FSaved(CheckEachSection) { CheckEachSection = on; }
  ~TSectionChecks() { CheckEachSection = FSaved; }
  TSectionChecks(const TSectionChecks&) = delete;
  TSectionChecks& operator=(const TSectionChecks&) = delete;

 private:
  bool FSaved;
};

// Stands for CurrentComp while a section runs again to find the component that raised a flag:
// before the next component starts (and at the end, Finish), a raised flag fails with CurrentComp
// still naming the component whose code raised it.
class TLocatingComponent {
 public:
  explicit TLocatingComponent(int32_t& component) : FComponent(component) {}
  TLocatingComponent& operator=(int32_t next)
  {
    Finish();
    FComponent = next;
    return *this;
  }
  void Finish() const
  {
    if (const int flags = std::fetestexcept(FloatFaultFlags)) RaiseFloatFault(flags);
  }

 private:
  int32_t& FComponent;
};

// Called by the generated code when the experiment changes a constant of kind Fixed.
[[noreturn]] void reportIllegalChangeOfFixedConstant();

// --- The generated sections, defined in the model source by QUENTA_MODEL_ENTRY_POINTS ---
// Each section has a fast form and a locating form, in which a raised flag fails at the component
// that raised it. The initial sections have only the locating form: they run once per run, and
// their fast forms would cost a quarter of the optimised compile of a large model for nothing.

void GenCheckTabulars();
void GenCalculateAuxVars(const double* parCon, const double* stVar, const double* spIn, double* auxVar,
                         double* tabVar, double* spVar, int32_t phase);
void GenCalculateDerivs(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                        const double* spVar, double* rateVar);
void LocateInitParams(const double* params, const uint8_t* mask, double* parCon, double* tabVar);
void LocateInitStates(const double* initVals, const uint8_t* mask, const double* parCon, const double* tabVar,
                      double* stVar);
void LocateCalculateAuxVars(const double* parCon, const double* stVar, const double* spIn, double* auxVar,
                            double* tabVar, double* spVar, int32_t phase);
void LocateCalculateDerivs(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                           const double* spVar, double* rateVar);

// The switching functions of the model (see template/Model.cpp), outside the sections: g[k] for
// k = 1..SwitchCount() from the vectors of one evaluated state; SwitchTime gives the moment of a
// comparison of time with a value fixed for the run (NaN for the others); SwitchText its source.
int32_t SwitchCount();
void SwitchFunctions(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                     const double* spVar, double* g);
double SwitchTime(int32_t k, const double* parCon);
const char* SwitchText(int32_t k);

// The switching functions of a hand-written model without comparisons.
#define QUENTA_NO_SWITCHES                                                                              \
  int32_t SwitchCount() { return 0; }                                                                   \
  void SwitchFunctions(const double*, const double*, const double*, const double*, const double*, double*) {} \
  double SwitchTime(int32_t, const double*) { return NoDefault; }                                       \
  const char* SwitchText(int32_t) { return ""; }

// --- Fixed procedures ---

// Sizes tabulars and delays to count + 1 with fresh objects; FreeModelObjects empties both.
void CreateModelObjects();
void FreeModelObjects();
void FillTabularData(int32_t number, int32_t numEntries, const double* indexArray, const double* valueArray);

// Each sets CurrentGroup and runs its generated section (the group numbers are in DLLconst.h).
// The sections of the start of a run always test the flags; the auxiliary and rate sections test
// them when CheckEachSection is on.
void CheckTabulars();
void InitParams(const double* params, const uint8_t* mask, double* parCon, double* tabVar);
void InitStates(const double* initVals, const uint8_t* mask, const double* parCon, const double* tabVar,
                double* stVar);
// spIn may be spVar itself (the fixed-step drivers pass it so).
void CheckedCalculateAuxVars(const double* parCon, const double* stVar, const double* spIn, double* auxVar,
                             double* tabVar, double* spVar, int32_t phase);
void CheckedCalculateDerivs(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                            const double* spVar, double* rateVar);

inline void CalculateAuxVars(const double* parCon, const double* stVar, const double* spIn, double* auxVar,
                             double* tabVar, double* spVar, int32_t phase)
{
  if (CheckEachSection) return CheckedCalculateAuxVars(parCon, stVar, spIn, auxVar, tabVar, spVar, phase);
  CurrentGroup = groupAuxVars;
  GenCalculateAuxVars(parCon, stVar, spIn, auxVar, tabVar, spVar, phase);
}

inline void CalculateDerivs(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                            const double* spVar, double* rateVar)
{
  if (CheckEachSection) return CheckedCalculateDerivs(parCon, stVar, auxVar, tabVar, spVar, rateVar);
  CurrentGroup = groupDerivs;
  GenCalculateDerivs(parCon, stVar, auxVar, tabVar, spVar, rateVar);
}

// --- Trial points of the integration steps ---

// f(i) for i = 1..n, four elements at a time, which the compiler turns into vector instructions even
// where it does not vectorize loops of unknown length (-O2). The caller's vectors must be declared
// not to overlap (__restrict parameters) for that.
template <class TElementStep>
[[gnu::always_inline]] inline void ForEachState(int32_t n, TElementStep f)
{
  int32_t i = 1;
  for (; i + 3 <= n; i += 4) {
    f(i);
    f(i + 1);
    f(i + 2);
    f(i + 3);
  }
  #pragma GCC unroll 3
  for (; i <= n; ++i) f(i);
}

// y[i] += h * k[i] and target[i] := y[i] + h * k[i] for i = 1..n; the vectors do not overlap.
inline void AddScaled(double* __restrict y, double h, const double* __restrict k, int32_t n)
{
  ForEachState(n, [&](int32_t i) { y[i] += h * k[i]; });
}

inline void SetScaled(double* __restrict target, const double* __restrict y, double h, const double* __restrict k,
                      int32_t n)
{
  ForEachState(n, [&](int32_t i) { target[i] = y[i] + h * k[i]; });
}

// target := y0 + h * k for i = 1..n; the target may be y0 itself.
[[gnu::always_inline]] inline void SetTrialState(double* targetSt, const double* y0, double h, const double* k,
                                                 int32_t n)
{
  if (targetSt == y0)
    AddScaled(targetSt, h, k, n);
  else
    SetScaled(targetSt, y0, h, k, n);
}
// The same, kept out of line for the drivers: inlined into them, the vectors lose __restrict and the
// loops are not vectorized.
void SetTrialStateApart(double* targetSt, const double* y0, double h, const double* k, int32_t n);

// What a trial point needs besides its vectors.
struct TEvaluationContext {
  const double* parCon;
  int32_t numSt;
  bool hasAuxSection;  // false when the model has no auxiliary, tabular or special state
  double endTime;
};

// The sections reached through CalculateAuxVars and CalculateDerivs, across translation units.
struct TLinkedSections {
  static void TrialState(double* targetSt, const double* y0, double h, const double* k, int32_t n)
  {
    SetTrialStateApart(targetSt, y0, h, k, n);
  }
  static void AuxVars(const double* parCon, const double* stVar, const double* spIn, double* auxVar, double* tabVar,
                      double* spVar, int32_t phase)
  {
    CalculateAuxVars(parCon, stVar, spIn, auxVar, tabVar, spVar, phase);
  }
  static void Derivs(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                     const double* spVar, double* rateVar)
  {
    CalculateDerivs(parCon, stVar, auxVar, tabVar, spVar, rateVar);
  }
};

// The common evaluation at a trial point: target state := y0 + h*k (time y0[0] + h), spIn[0] := h,
// then the auxiliary section and the rates into the target vectors. The target may be y0 itself.
// Always inlined: a step calls it several times, and only inlined do the model's sections become
// part of the step.
template <class TSections>
[[gnu::always_inline]] inline void EvaluateTrial(const TEvaluationContext& c, const double* y0, const double* k,
                                                 double* spIn, double h, double* targetSt, double* targetAux,
                                                 double* targetTab, double* targetSp, double* targetRate,
                                                 int32_t phase)
{
  targetSt[0] = y0[0] + h;
  TSections::TrialState(targetSt, y0, h, k, c.numSt);
  spIn[0] = h;
  // Work vectors carry the time slots too: endtime and deltatime read them.
  targetAux[0] = c.endTime;
  targetSp[0] = h;
  if (c.hasAuxSection) TSections::AuxVars(c.parCon, targetSt, spIn, targetAux, targetTab, targetSp, phase);
  TSections::Derivs(c.parCon, targetSt, targetAux, targetTab, targetSp, targetRate);
}

void GetErrorPosition(int32_t& component, int32_t& group);

// Fail with "Invalid index for tabular", "Wrong size for parameters input" and
// "Wrong size for initial states input".
void CheckTabularIndex(int32_t number);
void CheckParameterInputSize(int64_t length);
void CheckStateInputSize(int64_t length);

void GetModelSizes(int32_t& states, int32_t& auxiliaries, int32_t& tabularCount, int32_t& parCons,
                   int32_t& specialStates);

// values must hold RunTimeIndex().outputs + 1 elements.
void CopyOutputs(const double* stVar, const double* auxVar, const double* tabVar, const double* parCon,
                 const double* spVar, double* values);
// The value of one variable number; NoDefault (NaN) for a number outside the outputs.
double OutputValue(const double* stVar, const double* auxVar, const double* tabVar, const double* parCon,
                   const double* spVar, int32_t varNumber);

}  // namespace quenta

#include "StepStages.h"

// Ends the model source: the non-template entry points of the generated sections, each in a fast
// form (CurrentComp is the plain variable, with the Runge-Kutta steps that inline the sections) and
// a locating form (CurrentComp checks the flags at every component). The locating forms run only
// after a fault, and for the initial sections once per run, so the template may compile them apart
// (QUENTA_LOCATING_PART) at a low optimisation level, side by side with the rest
// (QUENTA_FAST_PART): they are most of the code.
#define QUENTA_FAST_ENTRY_POINTS                                                                        \
  void GenCheckTabulars() { ModelCheckTabulars(CurrentComp); }                                          \
  void GenCalculateAuxVars(const double* parCon, const double* stVar, const double* spIn,               \
                           double* auxVar, double* tabVar, double* spVar, int32_t phase)                \
  {                                                                                                     \
    ModelCalculateAuxVars(CurrentComp, parCon, stVar, spIn, auxVar, tabVar, spVar, phase);              \
  }                                                                                                     \
  void GenCalculateDerivs(const double* parCon, const double* stVar, const double* auxVar,              \
                          const double* tabVar, const double* spVar, double* rateVar)                   \
  {                                                                                                     \
    ModelCalculateDerivs(CurrentComp, parCon, stVar, auxVar, tabVar, spVar, rateVar);                   \
  }                                                                                                     \
  namespace {                                                                                           \
  struct TModelSections {                                                                               \
    [[gnu::always_inline]] static void TrialState(double* targetSt, const double* y0, double h,          \
                                                  const double* k, int32_t n)                          \
    {                                                                                                   \
      SetTrialState(targetSt, y0, h, k, n);                                                             \
    }                                                                                                   \
    [[gnu::always_inline]] static void AuxVars(const double* parCon, const double* stVar,               \
                                               const double* spIn, double* auxVar, double* tabVar,      \
                                               double* spVar, int32_t phase)                            \
    {                                                                                                   \
      if (CheckEachSection) return CheckedCalculateAuxVars(parCon, stVar, spIn, auxVar, tabVar, spVar, phase); \
      CurrentGroup = groupAuxVars;                                                                      \
      ModelCalculateAuxVars(CurrentComp, parCon, stVar, spIn, auxVar, tabVar, spVar, phase);            \
    }                                                                                                   \
    [[gnu::always_inline]] static void Derivs(const double* parCon, const double* stVar,                \
                                              const double* auxVar, const double* tabVar,               \
                                              const double* spVar, double* rateVar)                     \
    {                                                                                                   \
      if (CheckEachSection) return CheckedCalculateDerivs(parCon, stVar, auxVar, tabVar, spVar, rateVar); \
      CurrentGroup = groupDerivs;                                                                       \
      ModelCalculateDerivs(CurrentComp, parCon, stVar, auxVar, tabVar, spVar, rateVar);                 \
    }                                                                                                   \
  };                                                                                                    \
  }                                                                                                     \
  void GenRk4Step(const TEvaluationContext& c, double h, const double* __restrict parCon,               \
                  double* __restrict st, double* __restrict rate, double* __restrict aux,               \
                  double* __restrict tab, double* __restrict sp, double* __restrict stageSt,            \
                  double* __restrict stageAux, double* __restrict stageTab, double* __restrict stageSp, \
                  double* __restrict k2, double* __restrict k3, double* __restrict k4)                  \
  {                                                                                                     \
    const TEvaluationContext known{parCon, SizeSt(), SizeAv() + SizeTa() + SizeSp() + SizeSpEx() > 0,   \
                                   c.endTime};                                                          \
    Rk4Stages<TModelSections>(known, h, parCon, st, rate, aux, tab, sp, stageSt, stageAux, stageTab,     \
                              stageSp, k2, k3, k4);                                                     \
  }                                                                                                     \
  void GenCashKarpStep(const TEvaluationContext& c, double h, const double* __restrict parCon,          \
                       const double* __restrict y0,                                                     \
                       const double* __restrict k1, double* __restrict spIn, double* __restrict slope,  \
                       double* __restrict stageSt, double* __restrict stageAux,                         \
                       double* __restrict stageTab, double* __restrict stageSp, double* __restrict k2,  \
                       double* __restrict k3, double* __restrict k4, double* __restrict k5,             \
                       double* __restrict k6, double* __restrict errorEstimate, double* __restrict st,  \
                       double* __restrict aux, double* __restrict tab, double* __restrict sp,           \
                       double* __restrict rate)                                                         \
  {                                                                                                     \
    const TEvaluationContext known{parCon, SizeSt(), SizeAv() + SizeTa() + SizeSp() + SizeSpEx() > 0,   \
                                   c.endTime};                                                          \
    CashKarpStages<TModelSections>(known, h, parCon, y0, k1, spIn, slope, stageSt, stageAux, stageTab, stageSp,  \
                                   k2, k3, k4, k5, k6, errorEstimate, st, aux, tab, sp, rate);          \
  }

#define QUENTA_LOCATING_ENTRY_POINTS                                                                    \
  void LocateInitParams(const double* params, const uint8_t* mask, double* parCon, double* tabVar)      \
  {                                                                                                     \
    TLocatingComponent component(CurrentComp);                                                          \
    ModelInitParams(component, params, mask, parCon, tabVar);                                           \
    component.Finish();                                                                                 \
  }                                                                                                     \
  void LocateInitStates(const double* initVals, const uint8_t* mask, const double* parCon,              \
                        const double* tabVar, double* stVar)                                            \
  {                                                                                                     \
    TLocatingComponent component(CurrentComp);                                                          \
    ModelInitStates(component, initVals, mask, parCon, tabVar, stVar);                                  \
    component.Finish();                                                                                 \
  }                                                                                                     \
  void LocateCalculateAuxVars(const double* parCon, const double* stVar, const double* spIn,            \
                              double* auxVar, double* tabVar, double* spVar, int32_t phase)             \
  {                                                                                                     \
    TLocatingComponent component(CurrentComp);                                                          \
    ModelCalculateAuxVars(component, parCon, stVar, spIn, auxVar, tabVar, spVar, phase);                \
    component.Finish();                                                                                 \
  }                                                                                                     \
  void LocateCalculateDerivs(const double* parCon, const double* stVar, const double* auxVar,           \
                             const double* tabVar, const double* spVar, double* rateVar)                \
  {                                                                                                     \
    TLocatingComponent component(CurrentComp);                                                          \
    ModelCalculateDerivs(component, parCon, stVar, auxVar, tabVar, spVar, rateVar);                     \
    component.Finish();                                                                                 \
  }

#define QUENTA_MODEL_ENTRY_POINTS QUENTA_FAST_ENTRY_POINTS QUENTA_LOCATING_ENTRY_POINTS

#endif  // QUENTA_RUN_TIME_MODEL_H
