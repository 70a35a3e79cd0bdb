// One Euler step, in place in the driver's own vectors.
#include "Euler.h"

#include "DLLconst.h"

namespace quenta {

int32_t TEuler::DoStep()
{
  const double h = NextStep;
  Evaluate(stVar.data(), rateVar.data(), spVar.data(), h, stVar.data(), auxVar.data(), tabVar.data(), spVar.data(),
           rateVar.data(), phaseNormal);
  LastStep = h;
  return StateEventCrossed() ? stepStateEvent : stepNormal;
}

}  // namespace quenta
