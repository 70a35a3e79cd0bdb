// One classical Runge-Kutta step. The stages run in the model source (GenRk4Step), where the
// compiler sees the model's sections and its number of states; the arithmetic is Rk4Stages.
#include "Rk4fixed.h"

#include "DLLconst.h"

namespace quenta {

TRK4Fixed::TRK4Fixed(double stepSize)
    : TDrivers(stepSize),
      stageSt(stVar.size()),
      stageAux(auxVar.size()),
      stageTab(tabVar.size()),
      stageSp(spVar.size()),
      k2(stVar.size()),
      k3(stVar.size()),
      k4(stVar.size())
{
}

int32_t TRK4Fixed::DoStep()
{
  const double h = NextStep;
  const TRk4Vectors vectors{stVar.data(),   rateVar.data(),  auxVar.data(),   tabVar.data(),
                            spVar.data(),   stageSt.data(),  stageAux.data(), stageTab.data(),
                            stageSp.data(), k2.data(),       k3.data(),       k4.data()};
  GenRk4Step(Context(), vectors, h);
  LastStep = h;
  return StateEventCrossed() ? stepStateEvent : stepNormal;
}

}  // namespace quenta
