// TEuler: the explicit Euler method with a fixed step.
#pragma once

#include "Drivers.h"

namespace quenta {

class TEuler : public TDrivers {
 public:
  explicit TEuler(double stepSize) : TDrivers(stepSize) {}

 protected:
  int32_t DoStep() override;
};

}  // namespace quenta
