// Step doubling with classical Runge-Kutta sub-steps: 12 evaluations per trial.
#include "RKqc.h"

#include "DLLconst.h"
#include "RunTimeModel.h"

namespace quenta {

namespace {
// k2[i] := ((2 k2[i] + k1[i]) + 2 k3[i] + k4[i]) / 6: the combined slope replaces k2; k1 may be needed
// again by a later trial.
[[gnu::noinline]] void CombineIntoSecond(double* __restrict k2, const double* __restrict k1, const double* __restrict k3,
                       const double* __restrict k4, int32_t n)
{
  // Each k2[i] is read before it is overwritten, so the in-place update needs no copy; the
  // restrict pointers require the four arrays not to overlap.
  ForEachState(n, [&](int32_t i) { k2[i] = ((2 * k2[i] + k1[i]) + 2 * k3[i] + k4[i]) / 6; });
}

[[gnu::noinline]] void Difference(double* __restrict target, const double* __restrict a, const double* __restrict b, int32_t n)
{
  // With target = end of two half steps and b = end of one full step, this is the per-state error
  // estimate.
  ForEachState(n, [&](int32_t i) { target[i] = a[i] - b[i]; });
}
}  // namespace

// The factor 1/15 makes FinishStep add a fifteenth of errorEstimate to the state, the Richardson
// correction for a fourth-order method whose half steps are compared with one full step.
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

// One classical Runge-Kutta step of size h from y0, whose rates k1 are given; the sub vectors are
// scratch that every call overwrites.
void TRKQC::SubStep(const double* y0, const double* k1, double* spIn, double h, double* targetSt,
                    double* targetAux, double* targetTab, double* targetSp, double* targetRate)
{
  Evaluate(y0, k1, spIn, h / 2, subSt.data(), subAux.data(), subTab.data(), subSp.data(), k2.data(),
           phaseIntermediate);
  Evaluate(y0, k2.data(), spIn, h / 2, subSt.data(), subAux.data(), subTab.data(), subSp.data(), k3.data(),
           phaseIntermediate);
  Evaluate(y0, k3.data(), spIn, h, subSt.data(), subAux.data(), subTab.data(), subSp.data(), k4.data(),
           phaseIntermediate);
  // Runs after the three stage evaluations, the last use of k1.
  CombineIntoSecond(k2.data(), k1, k3.data(), k4.data(), NumSt);
  // The final evaluation also writes the rates at the step's end into targetRate, which the next
  // sub-step takes as its k1.
  Evaluate(y0, k2.data(), spIn, h, targetSt, targetAux, targetTab, targetSp, targetRate, phaseIntermediate);
}

void TRKQC::TrialStep(double h)
{
  // Two half steps: saved values -> mid-point -> stVar.
  SubStep(savedState.data(), savedRates.data(), savedSp.data(), h / 2, midSt.data(), midAux.data(), midTab.data(),
          midSp.data(), midRate.data());
  // The mid vectors are both input and target here: the stages read midRate and midSp before the
  // final evaluation overwrites them.
  SubStep(midSt.data(), midRate.data(), midSp.data(), h / 2, stVar.data(), midAux.data(), midTab.data(),
          midSp.data(), midRate.data());
  // One full step from the saved values into the mid-point vectors.
  SubStep(savedState.data(), savedRates.data(), savedSp.data(), h, midSt.data(), midAux.data(), midTab.data(),
          midSp.data(), midRate.data());
  // Both results are taken from the same saved start, so their difference reflects only the step
  // size.
  Difference(errorEstimate.data(), stVar.data(), midSt.data(), NumSt);
}

}  // namespace quenta
