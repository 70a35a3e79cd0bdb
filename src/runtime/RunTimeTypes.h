// Run-time support objects that the generated model code calls: TInterpolatedData (the points of one
// tabular, looked up as a step function or by linear or quadratic interpolation), TDelaySupport (the
// recorded history of one Delay special state) and CheckPositive. Also the error type by which model
// code and run-time checks end the work; the exported boundary turns it into a stored failure.
#pragma once

#include "ArrayTypes.h"

#include <cstdint>
#include <stdexcept>

namespace quenta {

// An error of the model or of its run; its message is what the caller is shown.
class EModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fails with "Delay must be positive" (ctxtDelay), "Offset must be positive" (ctxtOffset) or
// "Value must be positive" (any other context) unless value > 0 (so NaN fails too).
void CheckPositive(double value, int32_t context);

// A sorted list of (index, value) points. Lookups cache their last result and the coefficients of
// the current interval, and find the interval by hunting from the last position, so the sequential
// lookups of a simulation cost a few comparisons. The index values must ascend (the caller's duty).
class TInterpolatedData {
 public:
  TInterpolatedData();

  // Copies the first numEntries points; reuses the lists' capacity.
  void FillData(int32_t numEntries, const double* indexArray, const double* valueArray);

  // Each fails unless data were given and there are at least 1, 2 or 3 points.
  void checkStep() const;
  void checkLinear() const;
  void checkQuadr() const;

  // The value of the last point whose index is not greater than x; the first value before the first index.
  double lookupStep(double x);
  // Linear interpolation; outside the index range the first or last segment is extended.
  double lookupLinear(double x);
  // The parabola through three neighbouring points; at the ends the first or last parabola is extended.
  double lookupQuadr(double x);

  bool Initialised() const { return FInitialised; }
  int32_t NumberOfEntries() const { return FNumberOfEntries; }

 private:
  void Reset();
  int32_t FindPosition(double x) const;
  double StepAt(double x);
  double LinearAt(double x);
  double QuadraticAt(double x);

  bool FInitialised = false;
  TDoubleArray IndexList;
  TDoubleArray ValueList;
  int32_t FNumberOfEntries = 0;
  int32_t LastPosition = -1;
  double LastIndexValue = 0;
  double LastValue = 0;
  double LastCoeff0 = 0;
  double LastCoeff1 = 0;
  double LastCoeff2 = 0;
  // The quadratic's points from which the Newton form measures x.
  double LastBase0 = 0;
  double LastBase1 = 0;
};

// The history of a Delay special state: Lookup(t) is the input as it was at t - Delta, interpolated
// quadratically in the recorded (time, input) pairs. The history is pruned so that it stays a few
// points longer than one delay, and lookups work on a copy (Worker) refreshed only when needed.
class TDelaySupport {
 public:
  TDelaySupport();

  // Starts the history with five pairs of the initial value, from time - 2*delay to time.
  // Fails when delay is not positive or the largest step maxSt exceeds it.
  void Init(double time, double value, double delay, double maxSt);
  // Records the input at a time; does nothing before Init. A pair at or after time is dropped
  // first: it came from a trial step that was rejected, and the history must keep ascending.
  void AddEntry(double time, double value);
  // The delayed input at lookupTime; 0 before Init.
  double Lookup(double lookupTime);

  bool Initialised() const { return FInitialised; }
  int32_t NumberOfEntries() const { return FNumberOfEntries; }

 private:
  void Refresh();

  bool FInitialised = false;
  double Delta = 0;
  double MaxStep = 0;
  TDoubleArray IndexList;
  TDoubleArray ValueList;
  int32_t FNumberOfEntries = 0;
  TInterpolatedData Worker;
  double SecondLastIndex = 0;  // of Worker's points
  double PruneThreshold = 0;   // SecondLastIndex as the last pruning left it
  bool DataPending = false;
};

}  // namespace quenta
