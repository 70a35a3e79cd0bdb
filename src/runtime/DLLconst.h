// Constants shared by the run-time modules and the generated model code: evaluation phases,
// error groups, step codes and the values reported for variables without bound or default.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace quenta {

// Phases of one evaluation of the auxiliary section; only special-state code reads them.
enum : int32_t {
  phaseNormal = 0,        // a real step: delays record their input
  phaseInitializing = 1,  // start of a run: special states take initial values, delays are set up
  phaseIntermediate = 2,  // look-ahead stage of a step: nothing is recorded
  phaseEvent = 3          // re-evaluation after an event: like phaseNormal
};

// The integration methods, by the number RunnerSetup takes (any other number means Euler).
enum : int32_t { driverEuler = 1, driverRK4Fixed = 2, driverRKqc = 3, driverRKqs = 4, driverBDF = 5 };

// When a run gives an output, by the number RunnerSetTimeControl takes: after a number of steps,
// after steps but at least every output step, at every output step (steps end there), or after a
// number of steps and at every output step.
enum : int32_t { outputBySteps = 1, outputByStepsTime = 2, outputSynchronize = 3, outputStepsPlusSynchronize = 4 };

// Contexts of CheckPositive.
enum : int32_t { ctxtDelay = 1, ctxtOffset = 2 };

// Error groups: which section of the model was running when an error occurred.
enum : int32_t {
  groupInitStates = 1,
  groupAuxVars = 2,
  groupInitParams = 4,
  groupCheckTabulars = 5,
  groupDerivs = 100
};

// Codes of one integration step (DoStep) and of one output interval.
enum : int32_t {
  stepNormal = 0,
  stepCancelled = 1,      // output interval only
  stepEndTime = 2,        // output interval only
  stepMinStepForced = 3,  // error bounds not met at the minimum step; the step was taken
  stepStateEvent = 4      // DoStep only, never leaves an output interval
};

// Answers of the information queries for a variable without a bound or plain default.
inline constexpr double NoMinimum = -std::numeric_limits<double>::max();
inline constexpr double NoMaximum = std::numeric_limits<double>::max();
inline constexpr double NoDefault = std::bit_cast<double>(uint64_t{0xFFF8000000000000});  // a quiet NaN

// Target of an output interval when output moments are counted in steps, not in time.
inline constexpr double NoOutputTime = 3e300;

}  // namespace quenta
