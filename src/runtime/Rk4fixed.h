// TRK4Fixed: the classical fourth-order Runge-Kutta method with a fixed step.
#pragma once

#include "Drivers.h"

namespace quenta {

class TRK4Fixed : public TDrivers {
 public:
  explicit TRK4Fixed(double stepSize);

 protected:
  int32_t DoStep() override;

 private:
  // Stage vectors, allocated once.
  TDoubleArray stageSt, stageAux, stageTab, stageSp, k2, k3, k4;
};

}  // namespace quenta
