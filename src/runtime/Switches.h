// The switches of a model as the error-controlled drivers see them: the known switch times (a
// comparison of time with a value fixed for the run), on which steps are made to end, and the
// other switching functions, whose sign changes are located within a step. A switch that flips
// again sooner than the minimum step after its last flip (a rate that switches itself back, as a
// heater switched on its own temperature at the set point) cannot be followed by any step: the
// run stops and says which condition and from when.
#pragma once

#include "ArrayTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenta {

class TSwitches {
 public:
  // At the start of a run, once the parameters are known.
  void Start(const double* parCon);

  int32_t Count() const { return NumSwitches; }
  // Whether some switching function has its sign watched (not a known switch time).
  bool Watches() const { return NumWatched > 0; }
  // The first known switch time after t; NoOutputTime when there is none.
  double NextTime(double t) const;

  // g[1..Count()] at one evaluated state; a known switch time gives 1 (it is landed on, not
  // searched). g must hold Count() + 1 elements.
  void Evaluate(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                const double* spVar, double* g) const;
  bool Crossed(const double* before, const double* after) const;
  // Where in [0, 1] between the two states the first of the crossed functions is estimated to
  // change sign, their values scaled by the weights (the Illinois rule shrinks the value of an end
  // kept twice).
  double CrossingFraction(const double* before, const double* after, double weightBefore, double weightAfter) const;

  // The functions that changed sign between the two states flipped at time t. Fails with the
  // switch that flips again sooner than minStep after its last flip, or when flips come faster
  // than minStep one after another without end.
  void Record(const double* before, const double* after, double t, double minStep);
  void Record(int32_t k, double t, double minStep);
  // Switch k flipped at time t from the side negativeBefore tells, its function being `ahead` a
  // minimum step further on the rates after the flip: when the rates take it straight back, it
  // flips faster than any step can follow (sliding), and the run fails saying so.
  void CheckNotSliding(int32_t k, bool negativeBefore, double ahead, double t) const;
  void CheckNotSliding(const double* before, const double* after, const double* ahead, double t) const;

 private:
  [[noreturn]] void FailFast(int32_t k, double since) const;

  int32_t NumSwitches = 0;
  int32_t NumWatched = 0;
  std::vector<double> Times;          // the known switch times, ascending
  std::vector<bool> IsTime;           // per switch (index 1..)
  std::vector<double> LastFlip;       // per switch: the time of its last flip, -infinity before
  double LastAnyFlip = 0;
  int32_t FastInRow = 0;
};

}  // namespace quenta
