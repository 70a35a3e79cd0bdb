// Step doubling with classical Runge-Kutta sub-steps: 12 evaluations per trial.
#include "RKqc.h"

#include "DLLconst.h"

namespace quenta {

TRKQC::TRKQC(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel, double maxErrAbs)
    : TRK4Var(iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs, 1.0 / 15),
      subSt(stVar.size()),
      subAux(auxVar.size()),
      subTab(tabVar.size()),
      subSp(spVar.size()),
      midSt(stVar.size()),
      midRate(stVar.size()),
      midAux(auxVar.size()),
      midTab(tabVar.size()),
      midSp(spVar.size()),
      k2(stVar.size()),
      k3(stVar.size()),
      k4(stVar.size())
{
}

void TRKQC::SubStep(const double* y0, const double* k1, double* spIn, double h, double* targetSt,
                    double* targetAux, double* targetTab, double* targetSp, double* targetRate)
{
  Evaluate(y0, k1, spIn, h / 2, subSt.data(), subAux.data(), subTab.data(), subSp.data(), k2.data(),
           phaseIntermediate);
  Evaluate(y0, k2.data(), spIn, h / 2, subSt.data(), subAux.data(), subTab.data(), subSp.data(), k3.data(),
           phaseIntermediate);
  Evaluate(y0, k3.data(), spIn, h, subSt.data(), subAux.data(), subTab.data(), subSp.data(), k4.data(),
           phaseIntermediate);
  // The combined slope replaces k2 element by element; k1 may be needed again by a later trial.
  for (int32_t i = 1; i <= NumSt; ++i) k2[i] = ((2 * k2[i] + k1[i]) + 2 * k3[i] + k4[i]) / 6;
  Evaluate(y0, k2.data(), spIn, h, targetSt, targetAux, targetTab, targetSp, targetRate, phaseIntermediate);
}

void TRKQC::TrialStep(double h)
{
  // Two half steps: saved values -> mid-point -> stVar.
  SubStep(savedState.data(), savedRates.data(), savedSp.data(), h / 2, midSt.data(), midAux.data(), midTab.data(),
          midSp.data(), midRate.data());
  SubStep(midSt.data(), midRate.data(), midSp.data(), h / 2, stVar.data(), midAux.data(), midTab.data(),
          midSp.data(), midRate.data());
  // One full step from the saved values into the mid-point vectors.
  SubStep(savedState.data(), savedRates.data(), savedSp.data(), h, midSt.data(), midAux.data(), midTab.data(),
          midSp.data(), midRate.data());
  for (int32_t i = 1; i <= NumSt; ++i) errorEstimate[i] = stVar[i] - midSt[i];
}

}  // namespace quenta
