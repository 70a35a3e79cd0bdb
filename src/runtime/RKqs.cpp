// One Cash-Karp trial: five look-ahead stages, then the fifth-order state in the driver's own vectors.
#include "RKqs.h"

#include "DLLconst.h"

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
  const int32_t n = NumSt;
  const double* y0 = savedState.data();
  const double* k1 = savedRates.data();
  double* sp = savedSp.data();
  double* s = slope.data();
  // Each stage slope is divided by the stage's time offset c, so that y0 + c*h*slope is the stage state.
  auto stage = [&](double c, TDoubleArray& k) {
    Evaluate(y0, s, sp, c * h, stageSt.data(), stageAux.data(), stageTab.data(), stageSp.data(), k.data(),
             phaseIntermediate);
  };
  for (int32_t i = 1; i <= n; ++i) s[i] = (1.0 / 5) * k1[i] / (1.0 / 5);
  stage(1.0 / 5, k2);
  for (int32_t i = 1; i <= n; ++i) s[i] = ((3.0 / 40) * k1[i] + (9.0 / 40) * k2[i]) / (3.0 / 10);
  stage(3.0 / 10, k3);
  for (int32_t i = 1; i <= n; ++i)
    s[i] = ((3.0 / 10) * k1[i] - (9.0 / 10) * k2[i] + (6.0 / 5) * k3[i]) / (3.0 / 5);
  stage(3.0 / 5, k4);
  for (int32_t i = 1; i <= n; ++i)
    s[i] = -(11.0 / 54) * k1[i] + (5.0 / 2) * k2[i] - (70.0 / 27) * k3[i] + (35.0 / 27) * k4[i];
  stage(1.0, k5);
  for (int32_t i = 1; i <= n; ++i)
    s[i] = ((1631.0 / 55296) * k1[i] + (175.0 / 512) * k2[i] + (575.0 / 13824) * k3[i] +
            (44275.0 / 110592) * k4[i] + (253.0 / 4096) * k5[i]) /
           (7.0 / 8);
  stage(7.0 / 8, k6);

  for (int32_t i = 1; i <= n; ++i)
    s[i] = (37.0 / 378) * k1[i] + (250.0 / 621) * k3[i] + (125.0 / 594) * k4[i] + (512.0 / 1771) * k6[i];
  for (int32_t i = 1; i <= n; ++i)
    errorEstimate[i] = h * ((37.0 / 378 - 2825.0 / 27648) * k1[i] + (250.0 / 621 - 18575.0 / 48384) * k3[i] +
                            (125.0 / 594 - 13525.0 / 55296) * k4[i] - (277.0 / 14336) * k5[i] +
                            (512.0 / 1771 - 1.0 / 4) * k6[i]);
  // The fifth-order state, also for a trial that will be rejected.
  Evaluate(y0, s, sp, h, stVar.data(), auxVar.data(), tabVar.data(), spVar.data(), rateVar.data(), phaseNormal);
}

}  // namespace quenta
