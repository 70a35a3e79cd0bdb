// A stand-in model library with trivial bodies, for testing the loader without the run-time
// library: two states, two parameters, one tabular. Time advances by 1 per output interval and
// the run ends at 3. Failures follow the library's protocol (status, then the error getters).
// Built once complete and once without RunnerCancelSimulation, as an older template would be.
#include "runtime/RunnerShell.h"

#include <cmath>
#include <limits>
#include <string>

namespace {
// These counts drive every offset, size check and output length below; changing one moves all the
// later offsets.
constexpr int32_t kNumSt = 2, kNumTa = 1, kNumCP = 2;
// Worked through with two states and one tabular: the auxiliary block starts at 3, the tabular
// block at 4 and the parameter block at 4 + 1 + 1 = 6.
constexpr int32_t kOffsetAv = kNumSt + 1, kOffsetTa = kOffsetAv + 1, kOffsetCP = kOffsetTa + 1 + kNumTa;
// 6 + 2 + 1 = 9, so RunnerGetOutputs accepts only a buffer of length 10, and slot 0 carries the
// time.
constexpr int32_t kNumOut = kOffsetCP + kNumCP + 1;  // the special-state block holds only the step size

// Only a successful RunnerSetup sets this. Fail and RunnerCleanup clear it, and every runner call
// except the error getters checks it first.
bool ready = false;
// Setup resets this to 0, RunnerSetTimeControl moves it to the start time, and each output
// interval adds 1.
double now = 0;
// The last failure's text, group and variable number. No success clears them, so the getters
// report the most recent failure.
std::string message;
int32_t group = 0, varNumber = 0;

// Clearing ready means every later call fails with "No run set up" until a new RunnerSetup
// succeeds.
int32_t Fail(const char* text, int32_t failGroup, int32_t failVar) {
  message = text;
  group = failGroup;
  varNumber = failVar;
  ready = false;
  return QuentaFailed;
}
}  // namespace

extern "C" {
// Exactly one checksum value is accepted, so a test can pass it for a match and any other value
// for a mismatch.
int32_t RInfoVerifyChecksum(int32_t checksum) { return checksum == 12345 ? 1 : 0; }
int32_t RInfoNumTab() { return kNumTa; }
int32_t RInfoNumPar() { return kNumCP; }
int32_t RInfoNumStVar() { return kNumSt; }
int32_t RInfoNumOut() { return kNumOut; }
int32_t RInfoOffsetTab() { return kOffsetTa; }
int32_t RInfoOffsetPar() { return kOffsetCP; }
int32_t RInfoOffsetStVar() { return 0; }
// Only variable 1 has a lower limit (-5) and a fixed default (0.5), and only variable 2 has an
// upper limit (7). Every other variable reports the full double range and a NaN default.
int32_t RInfoMinDefined(int32_t v) { return v == 1 ? 1 : 0; }
int32_t RInfoMaxDefined(int32_t v) { return v == 2 ? 1 : 0; }
int32_t RInfoDefaultFixed(int32_t v) { return v == 1 ? 1 : 0; }
double RInfoMinValue(int32_t v) { return v == 1 ? -5.0 : -std::numeric_limits<double>::max(); }
double RInfoMaxValue(int32_t v) { return v == 2 ? 7.0 : std::numeric_limits<double>::max(); }
double RInfoDefaultValue(int32_t v) { return v == 1 ? 0.5 : std::numeric_limits<double>::quiet_NaN(); }

// Ready is cleared first so that a rejected setup leaves no run. The test !(iniStep > 0) also
// rejects a NaN step.
int32_t RunnerSetup(int32_t driverNum, int32_t, double iniStep, double, double, double, double) {
  ready = false;
  if (driverNum == 99) return Fail("Unknown driver", 0, 0);
  if (!(iniStep > 0)) return Fail("Step must be positive", 0, 0);
  ready = true;
  now = 0;
  return QuentaOk;
}
void RunnerCleanup() { ready = false; }
// An end time equal to the start time is accepted; only an end time before it fails.
int32_t RunnerSetTimeControl(double startTime, double endTime, int32_t, double, int32_t) {
  if (!ready) return Fail("No run set up", 0, 0);
  if (endTime < startTime) return Fail("End time before start time", 0, 0);
  now = startTime;
  return QuentaOk;
}
// Tabular indices are 1-based. A count beyond either array length fails with group 5 and variable
// number kOffsetTa + 1 = 5.
int32_t RunnerFillTabular(int32_t tabIndex, int32_t numEntries, const double*, int32_t indexLength, const double*,
                          int32_t valueLength) {
  if (!ready) return Fail("No run set up", 0, 0);
  if (tabIndex < 1 || tabIndex > kNumTa) return Fail("Invalid index for tabular", 0, 0);
  if (numEntries > indexLength || numEntries > valueLength) return Fail("Too few tabular entries", 5, kOffsetTa + 1);
  return QuentaOk;
}
// Each array and mask must be exactly one longer than its count, so 3 for both. A zero in
// parRow[1] fails with group 100, variable 2.
int32_t RunnerSetInitialState(const double* parRow, int32_t parLength, const uint8_t*, int32_t parMaskLength,
                              const double*, int32_t stVarLength, const uint8_t*, int32_t stVarMaskLength) {
  if (!ready) return Fail("No run set up", 0, 0);
  if (parLength != kNumCP + 1 || parMaskLength != kNumCP + 1) return Fail("Wrong size for parameters input", 0, 0);
  if (stVarLength != kNumSt + 1 || stVarMaskLength != kNumSt + 1)
    return Fail("Wrong size for initial states input", 0, 0);
  if (parRow[1] == 0) return Fail("Floating point division by zero", 100, 2);
  return QuentaOk;
}
// Status is zeroed before the ready check, so a failure reports status 0 and leaves modelTime
// untouched. From start time 0, the intervals yield 1, 2 and 3, and the third reports
// StatusEndTime.
int32_t RunnerDoOutputInterval(double* modelTime, int32_t* status) {
  *status = 0;
  if (!ready) return Fail("No run set up", 0, 0);
  now += 1;
  *modelTime = now;
  *status = now >= 3 ? quenta::StatusEndTime : quenta::StatusOutputMoment;
  return QuentaOk;
}
// Slot 0 holds the time and slot i holds 10·i, for example values[4] = 40.
int32_t RunnerGetOutputs(double* values, int32_t length) {
  if (!ready) return Fail("No run set up", 0, 0);
  if (length != kNumOut + 1) return Fail("Wrong size for outputs", 0, 0);
  for (int32_t i = 0; i <= kNumOut; ++i) values[i] = i == 0 ? now : 10.0 * i;
  return QuentaOk;
}
// v is not range-checked: any index other than 0 yields 10·v.
int32_t RunnerGetOutputValue(int32_t v, double* value) {
  if (!ready) return Fail("No run set up", 0, 0);
  *value = v == 0 ? now : 10.0 * v;
  return QuentaOk;
}
int32_t RunnerGetErrorGroup() { return group; }
int32_t RunnerGetErrorVarNumber() { return varNumber; }
// The pointer refers to the stored message, which the next Fail overwrites.
const char* RunnerGetErrorMessage() { return message.c_str(); }
#ifndef FAKE_WITHOUT_CANCEL
// When FAKE_WITHOUT_CANCEL is defined this export is left out entirely, so a loader sees no
// RunnerCancelSimulation symbol.
int32_t RunnerCancelSimulation() {
  if (!ready) return Fail("No run set up", 0, 0);
  return QuentaOk;
}
#endif
}  // extern "C"
