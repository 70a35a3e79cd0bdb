// TRKQC: step doubling. A trial takes two classical Runge-Kutta half steps and one full step; their
// difference is the error estimate, and an accepted step is improved by extrapolation (1/15 of it).
#pragma once

#include "RK4var.h"

namespace quenta {

class TRKQC : public TRK4Var {
 public:
  TRKQC(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel, double maxErrAbs);

 protected:
  void TrialStep(double h) override;

 private:
  // One classical Runge-Kutta step of size h from (y0, k1) with spIn; its stages use the sub-step work
  // vectors, its result goes to the target vectors. Every evaluation is a look-ahead.
  void SubStep(const double* y0, const double* k1, double* spIn, double h, double* targetSt, double* targetAux,
               double* targetTab, double* targetSp, double* targetRate);

  TDoubleArray subSt, subAux, subTab, subSp;
  TDoubleArray midSt, midRate, midAux, midTab, midSp;
  TDoubleArray k2, k3, k4;
};

}  // namespace quenta
