// The 26 exports of a model library. One simulation at a time lives in module-level state: the
// driver of the run and the stored failure. Every run-control export runs its work under one
// handler, so no error crosses the boundary: a failure stores its message with the error group and
// variable number of the model code that was running, releases the run and returns QuentaFailed.
#include "RunnerShell.h"

#include "BDF.h"
#include "Drivers.h"
#include "Euler.h"
#include "RKqc.h"
#include "RKqs.h"
#include "Rk4fixed.h"
#include "RunTimeModel.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

using namespace quenta;

namespace {

// Driver is set before CreateModelObjects runs, and Ready only after it succeeds, so RequireDriver
// accepts a driver only once a whole RunnerSetup has completed.
std::unique_ptr<TDrivers> Driver;
bool Ready = false;
std::string ErrorMessage;
int32_t ErrorGroup = 0;
int32_t ErrorVarNumber = 0;

void Cleanup()
{
  // Ready goes first so that a throw from FreeModelObjects still leaves the library not ready.
  // Model objects are freed whenever a driver exists, which includes a setup in which
  // CreateModelObjects itself failed.
  Ready = false;
  if (Driver) FreeModelObjects();
  Driver.reset();
}

void StoreFailure(std::string message)
{
  ErrorMessage = std::move(message);
  // The position is zeroed first, so a field that GetErrorPosition leaves unset reads 0; it is
  // taken before Cleanup releases the run.
  ErrorGroup = 0;
  ErrorVarNumber = 0;
  GetErrorPosition(ErrorVarNumber, ErrorGroup);
  // A failing Cleanup must not replace the stored message; the run counts as released either way.
  try {
    Cleanup();
  } catch (...) {
    Ready = false;
  }
}

std::string ClassName(const std::exception& error)
{
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, freed by std::free through the unique_ptr; on a
  // non-zero status the mangled name is used as it is.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? name.get() : typeid(error).name();
}

// Runs the work of one export under the failure protocol.
template <class Work>
int32_t Guarded(Work work) noexcept
{
  // The outer try catches what StoreFailure itself throws, so no exception leaves this noexcept
  // function, which would otherwise call std::terminate.
  try {
    try {
      work();
      return QuentaOk;
    } catch (const std::exception& error) {
      std::string message = error.what();
      // An exception with an empty what() is reported by its demangled class name, so the caller
      // never reads an empty message.
      if (message.empty()) message = "Runtime error " + ClassName(error);
      StoreFailure(std::move(message));
    } catch (...) {
      StoreFailure("Runtime error unknown");
    }
  } catch (...) {
    // Storing the failure itself failed (out of memory): the run is gone in any case.
    Ready = false;
  }
  return QuentaFailed;
}

// Before model code runs: the caller's floating-point flags are not faults of the model. Clearing
// is slow (it reloads the x87 environment), so it happens only when a flag is raised.
void ClearCallersFloatFaults()
{
  if (FloatFaultRaised()) ClearFloatFaults();
}

TDrivers& RequireDriver()
{
  // Ready is checked as well because a Cleanup that threw in FreeModelObjects leaves Driver set.
  if (!Driver || !Ready) throw EModelError("No simulation has been set up");
  return *Driver;
}

std::unique_ptr<TDrivers> CreateDriver(int32_t driverNum, int32_t iniKind, double iniStep, double minStep,
                                       double maxStep, double maxErrRel, double maxErrAbs)
{
  // Any driverNum other than the four listed gets Euler, which, like RK4Fixed, takes only iniStep.
  switch (driverNum) {
    case driverRK4Fixed: return std::make_unique<TRK4Fixed>(iniStep);
    case driverRKqc: return std::make_unique<TRKQC>(iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs);
    case driverRKqs: return std::make_unique<TRKQS>(iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs);
    case driverBDF: return std::make_unique<TBDF>(iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs);
    default: return std::make_unique<TEuler>(iniStep);
  }
}

}  // namespace

extern "C" {

int32_t RInfoVerifyChecksum(int32_t checksum) { return checksum == ModelChecksum() ? 1 : 0; }
int32_t RInfoNumTab() { return RunTimeIndex().tabulars; }
int32_t RInfoNumPar() { return RunTimeIndex().parameterInputs; }
int32_t RInfoNumStVar() { return RunTimeIndex().states; }
int32_t RInfoNumOut() { return RunTimeIndex().outputs; }
int32_t RInfoOffsetTab() { return RunTimeIndex().offsetTa; }
int32_t RInfoOffsetPar() { return RunTimeIndex().offsetCP; }
int32_t RInfoOffsetStVar() { return RunTimeIndex().offsetSt; }
int32_t RInfoMinDefined(int32_t varNumber) { return MinDefined(varNumber) ? 1 : 0; }
int32_t RInfoMaxDefined(int32_t varNumber) { return MaxDefined(varNumber) ? 1 : 0; }
int32_t RInfoDefaultFixed(int32_t varNumber) { return DefaultFixed(varNumber) ? 1 : 0; }
double RInfoMinValue(int32_t varNumber) { return MinValue(varNumber); }
double RInfoMaxValue(int32_t varNumber) { return MaxValue(varNumber); }
double RInfoDefaultValue(int32_t varNumber) { return DefaultValue(varNumber); }

int32_t RunnerSetup(int32_t driverNum, int32_t iniKind, double iniStep, double minStep, double maxStep,
                    double maxErrRel, double maxErrAbs)
{
  return Guarded([&] {
    // Any earlier run is released first; the driver exists before the model objects, so a failure
    // in CreateModelObjects is freed through Cleanup in StoreFailure.
    Cleanup();
    Driver = CreateDriver(driverNum, iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs);
    CreateModelObjects();
    Ready = true;
  });
}

// Not guarded and returning nothing: errors are swallowed, and the stored failure is left as it
// was.
void RunnerCleanup()
{
  try {
    Cleanup();
  } catch (...) {
    Ready = false;
  }
}

int32_t RunnerSetTimeControl(double startTime, double endTime, int32_t outputKind, double outStep, int32_t numSteps)
{
  return Guarded([&] { RequireDriver().SetTimeControl(startTime, endTime, outputKind, outStep, numSteps); });
}

int32_t RunnerFillTabular(int32_t tabIndex, int32_t numEntries, const double* indexArray, int32_t indexLength,
                          const double* valueArray, int32_t valueLength)
{
  return Guarded([&] {
    RequireDriver();
    CheckTabularIndex(tabIndex);
    // numEntries = 0 is accepted; the lengths only have to cover numEntries, so longer arrays
    // pass.
    if (numEntries < 0 || !indexArray || !valueArray || indexLength < numEntries || valueLength < numEntries)
      throw EModelError("Wrong size for tabular input");
    FillTabularData(tabIndex, numEntries, indexArray, valueArray);
  });
}

int32_t RunnerSetInitialState(const double* parRow, int32_t parLength, const uint8_t* parMask, int32_t parMaskLength,
                              const double* stVarRow, int32_t stVarLength, const uint8_t* stVarMask,
                              int32_t stVarMaskLength)
{
  return Guarded([&] {
    TDrivers& driver = RequireDriver();
    // A null array reaches the size checks as length -1, whatever length came with it.
    CheckParameterInputSize(parRow ? parLength : -1);
    CheckParameterInputSize(parMask ? parMaskLength : -1);
    CheckStateInputSize(stVarRow ? stVarLength : -1);
    CheckStateInputSize(stVarMask ? stVarMaskLength : -1);
    ClearCallersFloatFaults();
    driver.StartRun(parRow, parMask, stVarRow, stVarMask);
  });
}

int32_t RunnerDoOutputInterval(double* modelTime, int32_t* status)
{
  // Written before Guarded so that *status is 0 even when the call fails, for instance with no run
  // set up; *modelTime changes only after DoOutputInterval has returned.
  if (status) *status = 0;
  return Guarded([&] {
    TDrivers& driver = RequireDriver();
    if (!modelTime || !status) throw EModelError("Missing argument");
    ClearCallersFloatFaults();
    const int32_t code = driver.DoOutputInterval();
    *modelTime = driver.CurrentTime();
    *status = code;
  });
}

int32_t RunnerGetOutputs(double* values, int32_t length)
{
  return Guarded([&] {
    const TDrivers& driver = RequireDriver();
    // The length must be outputs + 1 because element 0 is reserved, so 3 outputs need length 4.
    // The sum is formed in 64 bits so that an outputs count of INT32_MAX cannot overflow.
    if (!values || int64_t{length} != int64_t{RunTimeIndex().outputs} + 1) throw EModelError("Wrong size for outputs");
    driver.CopyOutputs(values);
  });
}

int32_t RunnerGetOutputValue(int32_t varNumber, double* value)
{
  return Guarded([&] {
    const TDrivers& driver = RequireDriver();
    if (!value) throw EModelError("Missing argument");
    *value = driver.OutputValue(varNumber);
  });
}

int32_t RunnerCancelSimulation()
{
  // With no run set up, a cancel request is itself a failure and is stored like any other.
  return Guarded([&] { RequireDriver().CancelSimulation(); });
}

// A successful call never clears the stored failure, so these three return the last failure's data
// even after later successes.
int32_t RunnerGetErrorGroup() { return ErrorGroup; }
int32_t RunnerGetErrorVarNumber() { return ErrorVarNumber; }
const char* RunnerGetErrorMessage() { return ErrorMessage.c_str(); }

}  // extern "C"
