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
#pragma once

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
// that raised it.

void GenCheckTabulars();
void GenInitParams(const double* params, const uint8_t* mask, double* parCon, double* tabVar);
void GenInitStates(const double* initVals, const uint8_t* mask, const double* parCon, const double* tabVar,
                   double* stVar);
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

// Ends the model source: the non-template entry points of the generated sections, each in a fast
// form (CurrentComp is the plain variable) and a locating form (CurrentComp checks the flags at
// every component).
#define QUENTA_MODEL_ENTRY_POINTS                                                                       \
  void GenCheckTabulars() { ModelCheckTabulars(CurrentComp); }                                          \
  void GenInitParams(const double* params, const uint8_t* mask, double* parCon, double* tabVar)         \
  {                                                                                                     \
    ModelInitParams(CurrentComp, params, mask, parCon, tabVar);                                         \
  }                                                                                                     \
  void LocateInitParams(const double* params, const uint8_t* mask, double* parCon, double* tabVar)      \
  {                                                                                                     \
    TLocatingComponent component(CurrentComp);                                                          \
    ModelInitParams(component, params, mask, parCon, tabVar);                                           \
    component.Finish();                                                                                 \
  }                                                                                                     \
  void GenInitStates(const double* initVals, const uint8_t* mask, const double* parCon,                 \
                     const double* tabVar, double* stVar)                                               \
  {                                                                                                     \
    ModelInitStates(CurrentComp, initVals, mask, parCon, tabVar, stVar);                                \
  }                                                                                                     \
  void LocateInitStates(const double* initVals, const uint8_t* mask, const double* parCon,              \
                        const double* tabVar, double* stVar)                                            \
  {                                                                                                     \
    TLocatingComponent component(CurrentComp);                                                          \
    ModelInitStates(component, initVals, mask, parCon, tabVar, stVar);                                  \
    component.Finish();                                                                                 \
  }                                                                                                     \
  void GenCalculateAuxVars(const double* parCon, const double* stVar, const double* spIn,               \
                           double* auxVar, double* tabVar, double* spVar, int32_t phase)                \
  {                                                                                                     \
    ModelCalculateAuxVars(CurrentComp, parCon, stVar, spIn, auxVar, tabVar, spVar, phase);              \
  }                                                                                                     \
  void LocateCalculateAuxVars(const double* parCon, const double* stVar, const double* spIn,            \
                              double* auxVar, double* tabVar, double* spVar, int32_t phase)             \
  {                                                                                                     \
    TLocatingComponent component(CurrentComp);                                                          \
    ModelCalculateAuxVars(component, parCon, stVar, spIn, auxVar, tabVar, spVar, phase);                \
    component.Finish();                                                                                 \
  }                                                                                                     \
  void GenCalculateDerivs(const double* parCon, const double* stVar, const double* auxVar,              \
                          const double* tabVar, const double* spVar, double* rateVar)                   \
  {                                                                                                     \
    ModelCalculateDerivs(CurrentComp, parCon, stVar, auxVar, tabVar, spVar, rateVar);                   \
  }                                                                                                     \
  void LocateCalculateDerivs(const double* parCon, const double* stVar, const double* auxVar,           \
                             const double* tabVar, const double* spVar, double* rateVar)                \
  {                                                                                                     \
    TLocatingComponent component(CurrentComp);                                                          \
    ModelCalculateDerivs(component, parCon, stVar, auxVar, tabVar, spVar, rateVar);                     \
    component.Finish();                                                                                 \
  }
