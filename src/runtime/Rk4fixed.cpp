// One classical Runge-Kutta step: three look-ahead stages into work vectors, then the evaluation
// of the new state in the driver's own vectors.
#include "Rk4fixed.h"

#include "DLLconst.h"

namespace quenta {

namespace {
// k1[i] := ((2 k2[i] + k1[i]) + 2 k3[i] + k4[i]) / 6 for i = 1..n, four elements at a time.
void CombineSlopes(double* __restrict k1, const double* __restrict k2, const double* __restrict k3,
                   const double* __restrict k4, int32_t n)
{
  auto combine = [&](int32_t i) { k1[i] = ((2 * k2[i] + k1[i]) + 2 * k3[i] + k4[i]) / 6; };
  int32_t i = 1;
  for (; i + 3 <= n; i += 4) {
    combine(i);
    combine(i + 1);
    combine(i + 2);
    combine(i + 3);
  }
  for (; i <= n; ++i) combine(i);
}
}  // namespace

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
  double* y0 = stVar.data();
  double* k1 = rateVar.data();
  double* sp = spVar.data();
  Evaluate(y0, k1, sp, h / 2, stageSt.data(), stageAux.data(), stageTab.data(), stageSp.data(), k2.data(),
           phaseIntermediate);
  Evaluate(y0, k2.data(), sp, h / 2, stageSt.data(), stageAux.data(), stageTab.data(), stageSp.data(), k3.data(),
           phaseIntermediate);
  Evaluate(y0, k3.data(), sp, h, stageSt.data(), stageAux.data(), stageTab.data(), stageSp.data(), k4.data(),
           phaseIntermediate);
  CombineSlopes(k1, k2.data(), k3.data(), k4.data(), NumSt);
  Evaluate(y0, k1, sp, h, y0, auxVar.data(), tabVar.data(), sp, k1, phaseNormal);
  LastStep = h;
  return StateEventCrossed() ? stepStateEvent : stepNormal;
}

}  // namespace quenta
