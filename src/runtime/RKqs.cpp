// One Cash-Karp trial. The stages run in the model source (GenCashKarpStep), where the compiler sees
// the model's sections and its number of states; the arithmetic is CashKarpStages.
#include "RKqs.h"

#include "DLLconst.h"
#include "StepStages.h"

namespace quenta {

TRKQS::TRKQS(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel, double maxErrAbs)
    : TRK4Var(iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs, 0),
      slope(stVar.size()),
      stageSt(stVar.size()),
      stageAux(auxVar.size()),
      stageTab(tabVar.size()),
      stageSp(spVar.size()),
      k2(stVar.size()),
      k3(stVar.size()),
      k4(stVar.size()),
      k5(stVar.size()),
      k6(stVar.size())
{
}

void TRKQS::TrialStep(double h)
{
  const TCashKarpVectors vectors{savedState.data(), savedRates.data(), savedSp.data(),  slope.data(),
                                 stageSt.data(),    stageAux.data(),   stageTab.data(), stageSp.data(),
                                 k2.data(),         k3.data(),         k4.data(),       k5.data(),
                                 k6.data(),         errorEstimate.data(), stVar.data(), auxVar.data(),
                                 tabVar.data(),     spVar.data(),      rateVar.data()};
  GenCashKarpStep(Context(), vectors, h);
}

}  // namespace quenta
