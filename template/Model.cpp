// Model source of a model run-time library, generated from a model; compiled together with the
// fixed run-time sources. Do not edit: regenerate the model instead.
//
// Each section is split into part functions of about a hundred equations (compile time grows
// linearly that way); they are function templates at file scope, one namespace per section, with
// the section's parameters, and the section calls them in order.
#include "RunTimeModel.h"

#if defined(QUENTA_QUICK_BUILD) && !defined(QUENTA_LOCATING_PART)
// Present only in a library compiled with the quick flags, so that a caller wanting a normal
// library does not take this one for it.
extern "C" [[gnu::visibility("default")]] const int32_t QuentaQuickBuild = 1;
#endif

// The model vectors of one call never overlap, except spIn and spVar (the fixed-step drivers pass
// the same vector), hence __restrict on all the others.
namespace quenta {

// %Function headers

// Compiled apart, the locating forms call the functions compiled with the rest (see the end).
#ifndef QUENTA_LOCATING_PART
// %Auxiliary functions
#endif

template <class TComponent>
void ModelCheckTabulars(TComponent& CurrentComp)
{
// %Check tabulars
}

// The initial sections run once per run, in their locating form only.
#ifndef QUENTA_FAST_PART
#define QUENTA_PART_PARAMETERS                                                                        \
  TComponent& CurrentComp, const double* __restrict params, const uint8_t* __restrict mask,          \
      double* __restrict parCon, double* __restrict tabVar
#define QUENTA_PART_ARGUMENTS CurrentComp, params, mask, parCon, tabVar
namespace InitParamsParts {
// %InitParams Parts
}  // namespace InitParamsParts

template <class TComponent>
void ModelInitParams(QUENTA_PART_PARAMETERS)
{
  using namespace InitParamsParts;
// %InitParams Calls
}
#undef QUENTA_PART_PARAMETERS
#undef QUENTA_PART_ARGUMENTS

#define QUENTA_PART_PARAMETERS                                                                        \
  TComponent& CurrentComp, const double* __restrict initVals, const uint8_t* __restrict mask,        \
      const double* __restrict parCon, const double* __restrict tabVar, double* __restrict stVar
#define QUENTA_PART_ARGUMENTS CurrentComp, initVals, mask, parCon, tabVar, stVar
namespace InitStatesParts {
// %InitStates Parts
}  // namespace InitStatesParts

template <class TComponent>
void ModelInitStates(QUENTA_PART_PARAMETERS)
{
  using namespace InitStatesParts;
// %InitStates Calls
}
#undef QUENTA_PART_PARAMETERS
#undef QUENTA_PART_ARGUMENTS
#endif  // QUENTA_FAST_PART

#define QUENTA_PART_PARAMETERS                                                                        \
  TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,           \
      const double* spIn, double* __restrict auxVar, double* __restrict tabVar, double* spVar,        \
      int32_t phase
#define QUENTA_PART_ARGUMENTS CurrentComp, parCon, stVar, spIn, auxVar, tabVar, spVar, phase
namespace CalculateAuxVarsParts {
// %CalculateAuxVars Parts
}  // namespace CalculateAuxVarsParts

template <class TComponent>
void ModelCalculateAuxVars(QUENTA_PART_PARAMETERS)
{
  using namespace CalculateAuxVarsParts;
// %CalculateAuxVars Calls
}
#undef QUENTA_PART_PARAMETERS
#undef QUENTA_PART_ARGUMENTS

#define QUENTA_PART_PARAMETERS                                                                        \
  TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,           \
      const double* __restrict auxVar, const double* __restrict tabVar,                               \
      const double* __restrict spVar, double* __restrict rateVar
#define QUENTA_PART_ARGUMENTS CurrentComp, parCon, stVar, auxVar, tabVar, spVar, rateVar
namespace CalculateDerivsParts {
// %CalculateDerivs Parts
}  // namespace CalculateDerivsParts

template <class TComponent>
void ModelCalculateDerivs(QUENTA_PART_PARAMETERS)
{
  using namespace CalculateDerivsParts;
// %CalculateDerivs Calls
}
#undef QUENTA_PART_PARAMETERS
#undef QUENTA_PART_ARGUMENTS

#ifndef QUENTA_LOCATING_PART
int32_t ModelChecksum()
{
// %Checksum
}

int32_t SizeSt()
{
// %Size St
}

int32_t SizeAv()
{
// %Size Av
}

int32_t SizePs()
{
// %Size Ps
}

int32_t SizeCP()
{
// %Size CP
}

int32_t SizeTa()
{
// %Size Ta
}

int32_t SizeSp()
{
// %Size Sp
}

int32_t SizeSpEx()
{
// %Size SpEx
}

int32_t SizeSpDelay()
{
// %Size SpDelay
}

int32_t SizeOut()
{
// %Size Out
}

// The switching functions: g[k] changes sign where comparison k of the auxiliary and rate
// sections flips (k = 1..SwitchCount()), evaluated on the vectors of one evaluated state.
int32_t SwitchCount()
{
// %Switch count
}

void SwitchFunctions(const double* __restrict parCon, const double* __restrict stVar,
                     const double* __restrict auxVar, const double* __restrict tabVar,
                     const double* __restrict spVar, double* __restrict g)
{
// %Switch functions
}

// The moment comparison k flips when it compares time with a value fixed for the run, else NaN.
double SwitchTime(int32_t k, const double* __restrict parCon)
{
  switch (k) {
// %Switch times
  }
  return NoDefault;
}

// The condition or formula of comparison k as the modeller wrote it.
const char* SwitchText(int32_t k)
{
  switch (k) {
// %Switch texts
  }
  return "";
}

int32_t OffsetSt()
{
// %Offset St
}

int32_t OffsetAv()
{
// %Offset Av
}

int32_t OffsetCP()
{
// %Offset CP
}

int32_t OffsetTa()
{
// %Offset Ta
}

int32_t OffsetSp()
{
// %Offset Sp
}

bool MinDefined(int32_t varNumber)
{
  switch (varNumber) {
// %MinDefined
  }
  return false;
}

bool MaxDefined(int32_t varNumber)
{
  switch (varNumber) {
// %MaxDefined
  }
  return false;
}

bool DefaultFixed(int32_t varNumber)
{
  switch (varNumber) {
// %DefaultFixed
  }
  return false;
}

double MinValue(int32_t varNumber)
{
  switch (varNumber) {
// %MinValue
  }
  return NoMinimum;
}

double MaxValue(int32_t varNumber)
{
  switch (varNumber) {
// %MaxValue
  }
  return NoMaximum;
}

double DefaultValue(int32_t varNumber)
{
  switch (varNumber) {
// %DefaultValue
  }
  return NoDefault;
}

#endif  // QUENTA_LOCATING_PART

// A large model's source is compiled twice, side by side: once for everything but the locating
// forms of the sections (QUENTA_FAST_PART), once for those alone (QUENTA_LOCATING_PART). A small
// model's is compiled once and holds both.
#ifndef QUENTA_LOCATING_PART
QUENTA_FAST_ENTRY_POINTS
#endif
#ifndef QUENTA_FAST_PART
QUENTA_LOCATING_ENTRY_POINTS
#endif

}  // namespace quenta
