// Fixed procedures of the run-time model around the generated sections.
#include "RunTimeModel.h"

#include <algorithm>

namespace quenta {

int32_t CurrentGroup = 0;
int32_t CurrentComp = 0;
std::vector<TInterpolatedData> tabulars;
std::vector<TDelaySupport> delays;
bool CheckEachSection = true;

namespace {
// The special states before an evaluation whose spIn is spVar itself, so that a section that raised
// a flag can run again from the same values.
TDoubleArray SpecialStateSnapshot;
}  // namespace

namespace {
// Out of line, so that the vectors keep their __restrict and the loops are vectorized.
[[gnu::noinline]] void AddScaledApart(double* __restrict y, double h, const double* __restrict k, int32_t n)
{
  AddScaled(y, h, k, n);
}
[[gnu::noinline]] void SetScaledApart(double* __restrict target, const double* __restrict y, double h,
                                      const double* __restrict k, int32_t n)
{
  SetScaled(target, y, h, k, n);
}
}  // namespace

void SetTrialStateApart(double* targetSt, const double* y0, double h, const double* k, int32_t n)
{
  if (targetSt == y0)
    AddScaledApart(targetSt, h, k, n);
  else
    SetScaledApart(targetSt, y0, h, k, n);
}

void ClearFloatFaults() { std::feclearexcept(FE_ALL_EXCEPT); }

void RaiseFloatFault(int flags)
{
  // A division by zero or overflow usually leads to an invalid operation afterwards, so it is named first.
  if (flags & FE_DIVBYZERO) throw EModelError("Floating point division by zero");
  if (flags & FE_OVERFLOW) throw EModelError("Floating point overflow");
  throw EModelError("Invalid floating point operation");
}

void RaiseUnlocatedFloatFault(int flags)
{
  CurrentComp = 0;
  RaiseFloatFault(flags);
}

void reportIllegalChangeOfFixedConstant() { throw EModelError("Cannot change fixed constant"); }

void CreateModelObjects()
{
  const TRunTimeIndex& index = RunTimeIndex();
  tabulars.assign(index.tabulars + 1, TInterpolatedData());
  delays.assign(index.delays + 1, TDelaySupport());
  SpecialStateSnapshot.assign(index.specialStates + 1, 0.0);
}

void FreeModelObjects()
{
  tabulars.clear();
  delays.clear();
}

void FillTabularData(int32_t number, int32_t numEntries, const double* indexArray, const double* valueArray)
{
  CheckTabularIndex(number);
  tabulars[number].FillData(numEntries, indexArray, valueArray);
}

void CheckTabulars()
{
  CurrentGroup = groupCheckTabulars;
  GenCheckTabulars();
}

namespace {
// After a section raised a flag: clear the flags, run the section again in locating mode (which
// throws at the component), and if the fault does not come back, report it without a component.
template <class RunAgain>
[[noreturn]] void LocateFault(RunAgain runAgain)
{
  const int flags = RaisedFloatFaults();
  ClearFloatFaults();
  runAgain();
  RaiseUnlocatedFloatFault(flags);
}
}  // namespace

// The initial sections run in their locating form: a fault fails at its component right away. A
// flag raised before the section is not its fault (clearing is slow, hence only when raised).
void InitParams(const double* params, const uint8_t* mask, double* parCon, double* tabVar)
{
  CurrentGroup = groupInitParams;
  if (FloatFaultRaised()) ClearFloatFaults();
  LocateInitParams(params, mask, parCon, tabVar);
}

void InitStates(const double* initVals, const uint8_t* mask, const double* parCon, const double* tabVar,
                double* stVar)
{
  CurrentGroup = groupInitStates;
  if (FloatFaultRaised()) ClearFloatFaults();
  LocateInitStates(initVals, mask, parCon, tabVar, stVar);
}

void CheckedCalculateAuxVars(const double* parCon, const double* stVar, const double* spIn, double* auxVar,
                             double* tabVar, double* spVar, int32_t phase)
{
  CurrentGroup = groupAuxVars;
  const size_t specialCount = SpecialStateSnapshot.size();
  const bool inPlace = spIn == spVar && specialCount > 1;
  if (inPlace) std::copy(spVar, spVar + specialCount, SpecialStateSnapshot.data());
  GenCalculateAuxVars(parCon, stVar, spIn, auxVar, tabVar, spVar, phase);
  if (FloatFaultRaised()) [[unlikely]] {
    if (inPlace) std::copy(SpecialStateSnapshot.begin(), SpecialStateSnapshot.end(), spVar);
    // Run again without recording into the delays: the first run already did.
    const int32_t again = phase == phaseInitializing ? phaseInitializing : phaseIntermediate;
    LocateFault([&] { LocateCalculateAuxVars(parCon, stVar, spIn, auxVar, tabVar, spVar, again); });
  }
}

void CheckedCalculateDerivs(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                            const double* spVar, double* rateVar)
{
  CurrentGroup = groupDerivs;
  GenCalculateDerivs(parCon, stVar, auxVar, tabVar, spVar, rateVar);
  if (FloatFaultRaised()) [[unlikely]]
    LocateFault([&] { LocateCalculateDerivs(parCon, stVar, auxVar, tabVar, spVar, rateVar); });
}

void GetErrorPosition(int32_t& component, int32_t& group)
{
  component = CurrentComp;
  group = CurrentGroup;
}

void CheckTabularIndex(int32_t number)
{
  if (number < 1 || number > RunTimeIndex().tabulars) throw EModelError("Invalid index for tabular");
}

void CheckParameterInputSize(int64_t length)
{
  if (length != int64_t{RunTimeIndex().parameterInputs} + 1) throw EModelError("Wrong size for parameters input");
}

void CheckStateInputSize(int64_t length)
{
  if (length != int64_t{RunTimeIndex().stateInputs} + 1) throw EModelError("Wrong size for initial states input");
}

void GetModelSizes(int32_t& states, int32_t& auxiliaries, int32_t& tabularCount, int32_t& parCons,
                   int32_t& specialStates)
{
  const TRunTimeIndex& index = RunTimeIndex();
  states = index.states;
  auxiliaries = index.auxiliaries;
  tabularCount = index.tabulars;
  parCons = index.parCons;
  specialStates = index.specialStates;
}

namespace {
struct TOutputBlock {
  const double* vector;
  int32_t offset;
  int32_t count;
};

// The five blocks of the output numbering, in the order in which a variable number is looked up.
void OutputBlocks(const double* stVar, const double* auxVar, const double* tabVar, const double* parCon,
                  const double* spVar, TOutputBlock (&blocks)[5])
{
  const TRunTimeIndex& index = RunTimeIndex();
  blocks[0] = {stVar, index.offsetSt, index.states};
  blocks[1] = {auxVar, index.offsetAv, index.auxiliaries};
  blocks[2] = {tabVar, index.offsetTa, index.tabulars};
  blocks[3] = {parCon, index.offsetCP, index.parCons};
  blocks[4] = {spVar, index.offsetSp, index.specialOutputs};
}
}  // namespace

void CopyOutputs(const double* stVar, const double* auxVar, const double* tabVar, const double* parCon,
                 const double* spVar, double* values)
{
  TOutputBlock blocks[5];
  OutputBlocks(stVar, auxVar, tabVar, parCon, spVar, blocks);
  const int32_t outputs = RunTimeIndex().outputs;
  for (const TOutputBlock& block : blocks) {
    if (block.offset < 0 || block.offset + block.count > outputs) continue;  // inconsistent model sizes
    std::copy(block.vector, block.vector + block.count + 1, values + block.offset);
  }
}

double OutputValue(const double* stVar, const double* auxVar, const double* tabVar, const double* parCon,
                   const double* spVar, int32_t varNumber)
{
  TOutputBlock blocks[5];
  OutputBlocks(stVar, auxVar, tabVar, parCon, spVar, blocks);
  for (const TOutputBlock& block : blocks) {
    const int64_t k = int64_t{varNumber} - block.offset;
    if (k >= 0 && k <= block.count) return block.vector[k];
  }
  return NoDefault;
}

}  // namespace quenta
