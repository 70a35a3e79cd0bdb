// TRKQS: the embedded fifth-order Runge-Kutta pair of Cash and Karp. The difference between the
// fifth- and fourth-order results is the error estimate; the fifth-order result is kept.
#pragma once

#include "RK4var.h"

namespace quenta {

class TRKQS : public TRK4Var {
 public:
  TRKQS(int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel, double maxErrAbs);

 protected:
  void TrialStep(double h) override;

 private:
  TDoubleArray slope, stageSt, stageAux, stageTab, stageSp;
  TDoubleArray k2, k3, k4, k5, k6;
};

}  // namespace quenta
