// The boundary of a compiled model library: its 26 exports. The library and the program's loader
// both include this header, so the two can never disagree on a name or a signature.
//
// Arrays cross as a pointer plus an explicit element count; as everywhere at this boundary,
// element 0 is reserved and elements 1..N hold the N values. The caller owns every array; the
// library reads it or fills it in place during the call and keeps nothing.
//
// Run-control exports return a status instead of throwing: QuentaOk, or QuentaFailed after which
// the caller reads RunnerGetErrorMessage, RunnerGetErrorGroup and RunnerGetErrorVarNumber. A
// failure always leaves the library without a driver; the next run starts with RunnerSetup.
// Plain C++ only: this header is compiled into every model library.
#pragma once

#include <cstdint>

// Model libraries are compiled with hidden symbols; only these exports are visible.
#pragma GCC visibility push(default)
extern "C" {

enum QuentaStatus : int32_t { QuentaOk = 0, QuentaFailed = 1 };

// Information queries: need no set-up and never fail.
int32_t RInfoVerifyChecksum(int32_t checksum);
int32_t RInfoNumTab();
int32_t RInfoNumPar();
int32_t RInfoNumStVar();
int32_t RInfoNumOut();
int32_t RInfoOffsetTab();
int32_t RInfoOffsetPar();
int32_t RInfoOffsetStVar();
int32_t RInfoMinDefined(int32_t varNumber);
int32_t RInfoMaxDefined(int32_t varNumber);
int32_t RInfoDefaultFixed(int32_t varNumber);
double RInfoMinValue(int32_t varNumber);
double RInfoMaxValue(int32_t varNumber);
double RInfoDefaultValue(int32_t varNumber);

// Run control, in the order a caller uses it.
int32_t RunnerSetup(int32_t driverNum, int32_t iniKind, double iniStep, double minStep, double maxStep,
                    double maxErrRel, double maxErrAbs);
void RunnerCleanup();
int32_t RunnerSetTimeControl(double startTime, double endTime, int32_t outputKind, double outStep,
                             int32_t numSteps);
int32_t RunnerFillTabular(int32_t tabIndex, int32_t numEntries, const double* indexArray, int32_t indexLength,
                          const double* valueArray, int32_t valueLength);
int32_t RunnerSetInitialState(const double* parRow, int32_t parLength, const uint8_t* parMask, int32_t parMaskLength,
                              const double* stVarRow, int32_t stVarLength, const uint8_t* stVarMask,
                              int32_t stVarMaskLength);
int32_t RunnerDoOutputInterval(double* modelTime, int32_t* status);
int32_t RunnerGetOutputs(double* values, int32_t length);
int32_t RunnerGetOutputValue(int32_t varNumber, double* value);
int32_t RunnerCancelSimulation();

// The stored failure: valid until the next failure or until the library is unloaded.
int32_t RunnerGetErrorGroup();
int32_t RunnerGetErrorVarNumber();
const char* RunnerGetErrorMessage();

}  // extern "C"
#pragma GCC visibility pop

namespace quenta {

// Status codes of RunnerDoOutputInterval.
enum IntervalStatus : int32_t {
  StatusOutputMoment = 0,  // an output moment was reached; the run goes on
  StatusCancelled = 1,     // stopped after a cancel request
  StatusEndTime = 2,       // the end time has been reached
  StatusMinStepForced = 3  // error bounds not met with the minimum step; the step was taken anyway
};

// The export names, in the order the loader binds them.
inline constexpr const char* ExportNames[26] = {
    "RInfoVerifyChecksum", "RInfoNumTab",        "RInfoNumPar",         "RInfoNumStVar",
    "RInfoNumOut",         "RInfoOffsetTab",     "RInfoOffsetPar",      "RInfoOffsetStVar",
    "RInfoMinDefined",     "RInfoMaxDefined",    "RInfoDefaultFixed",   "RInfoMinValue",
    "RInfoMaxValue",       "RInfoDefaultValue",  "RunnerSetup",         "RunnerCleanup",
    "RunnerSetTimeControl", "RunnerFillTabular", "RunnerSetInitialState", "RunnerDoOutputInterval",
    "RunnerGetOutputs",    "RunnerGetOutputValue", "RunnerGetErrorGroup", "RunnerGetErrorVarNumber",
    "RunnerGetErrorMessage", "RunnerCancelSimulation"};

}  // namespace quenta
