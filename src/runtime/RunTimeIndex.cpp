// Derives the counts of the model vectors from the sizes the model source reports.
#include "RunTimeIndex.h"

namespace quenta {

namespace {
TRunTimeIndex DeriveIndex()
{
  TRunTimeIndex index{};
  index.states = SizeSt();
  index.auxiliaries = SizeAv();
  index.tabulars = SizeTa();
  index.parCons = SizeCP() + SizePs();
  index.specialStates = SizeSp() + SizeSpEx();
  index.specialOutputs = SizeSp();
  index.delays = SizeSpDelay();
  index.parameterInputs = SizeCP();
  index.stateInputs = SizeSt();
  index.outputs = SizeOut();
  index.offsetSt = OffsetSt();
  index.offsetAv = OffsetAv();
  index.offsetTa = OffsetTa();
  index.offsetCP = OffsetCP();
  index.offsetSp = OffsetSp();
  return index;
}
}  // namespace

const TRunTimeIndex& RunTimeIndex()
{
  static const TRunTimeIndex index = DeriveIndex();
  return index;
}

}  // namespace quenta
