// The program's single point of contact with a compiled model library. TModelWrapper loads the
// library file at run time, binds its 26 exports by name, forwards every call, turns each failure
// that comes back from the library into exactly one report to a TModelErrorReporter, and unloads
// the library again. The simulator creates one wrapper per simulation window.
//
// The function-pointer types are taken from the boundary header with decltype, so the loader and
// the library cannot disagree on a signature. Each wrapper holds its own reference from the
// dynamic loader (dlopen), so two wrappers of one file load and unload independently; QLibrary
// shares one handle between instances of a file and one instance's unload pulls it from the rest. Arrays go in as std::vector and cross the boundary
// as pointer plus length; the library never keeps them.
#pragma once

#include "runtime/RunnerShell.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// Receiver of the failures of a model library. The simulator supplies the concrete reporter.
class TModelErrorReporter {
 public:
  virtual ~TModelErrorReporter() = default;
  virtual void ReportError(const QString& ErrorMessage, int32_t Group, int32_t VarNumber) = 0;
};

// Shows a message that has nowhere else to go: why a library could not be connected, or a model
// failure when no reporter is set. The desktop program installs a modal error box; until then
// the text goes to the log. Returns the previous handler.
using TErrorBoxHandler = std::function<void(const QString& message)>;
TErrorBoxHandler SetModelErrorBox(TErrorBoxHandler handler);

class TModelWrapper {
 public:
  // Loads the library (the full path is taken from Filename). On failure the wrapper is not
  // Connected, LoadMessage() says why and the message has been shown through the error box.
  // Reporter is not owned and may be null.
  TModelWrapper(const QString& Filename, bool ForcedDLLUnload, TModelErrorReporter* Reporter);
  // Cleans up the run in the library and unloads it.
  ~TModelWrapper();
  TModelWrapper(const TModelWrapper&) = delete;
  TModelWrapper& operator=(const TModelWrapper&) = delete;

  // The library is loaded and all 26 exports were found.
  bool Connected() const { return FConnected; }
  // A run has been set up in the library (Setup succeeded; no failure or Cleanup since).
  bool Initialised() const { return FInitialised; }
  // -100 when created or unloaded, -1 after a reported failure.
  int32_t Status() const { return FStatus; }
  TModelErrorReporter* ErrorReporter() const { return FErrorReporter; }
  void setErrorReporter(TModelErrorReporter* reporter) { FErrorReporter = reporter; }
  QString DLLFilename() const { return FDLLFilename; }
  bool ForceUnloadingDLL() const { return FForceUnloadingDLL; }
  // Why loading failed; empty when Connected.
  QString LoadMessage() const { return FLoadMessage; }

  // Information queries: forwarded without a failure handler (they never fail). On a wrapper
  // that is not Connected they answer false, 0 or NaN.
  bool InfoVerifyChecksum(int32_t Checksum) const;
  // The library was compiled with the template's quick flags (it exports QuentaQuickBuild).
  bool InfoQuickBuild() const;
  int32_t InfoNumTab() const;
  int32_t InfoNumPar() const;
  int32_t InfoNumStVar() const;
  int32_t InfoNumOut() const;
  int32_t InfoOffsetTab() const;
  int32_t InfoOffsetPar() const;
  int32_t InfoOffsetStVar() const;
  bool InfoMinDefined(int32_t varNumber) const;
  bool InfoMaxDefined(int32_t varNumber) const;
  bool InfoDefaultFixed(int32_t varNumber) const;
  double InfoMinValue(int32_t varNumber) const;
  double InfoMaxValue(int32_t varNumber) const;
  double InfoDefaultValue(int32_t varNumber) const;

  // Run control. A failure is reported once through the error reporter and leaves Initialised
  // false; nothing propagates to the caller. On a wrapper that is not Connected they do nothing.
  void Setup(int32_t drivernum, int32_t iniKind, double iniStep, double minStep, double maxStep, double maxErrRel,
             double maxErrAbs);
  void Cleanup();
  void SetTimeControl(double startTime, double endTime, int32_t outputKind, double outStep, int32_t numSteps);
  void FillTabular(int32_t tabIndex, int32_t numEntries, const std::vector<double>& IndexArray,
                   const std::vector<double>& ValueArray);
  void SetInitialState(const std::vector<double>& parRow, const std::vector<uint8_t>& parMask,
                       const std::vector<double>& stVarRow, const std::vector<uint8_t>& stVarMask);
  void DoOutputInterval(double& modelTime, int32_t& status);
  // Fills values in place; it must hold InfoNumOut() + 1 elements.
  void GetOutputs(std::vector<double>& values);
  // The current value of one variable; 0 when the call failed.
  double GetOutputValue(int32_t varNumber);
  void CancelSimulation();

 private:
  // The bound exports, each typed after its declaration in the boundary header.
  struct TExports {
    decltype(&::RInfoVerifyChecksum) RInfoVerifyChecksum = nullptr;
    decltype(&::RInfoNumTab) RInfoNumTab = nullptr;
    decltype(&::RInfoNumPar) RInfoNumPar = nullptr;
    decltype(&::RInfoNumStVar) RInfoNumStVar = nullptr;
    decltype(&::RInfoNumOut) RInfoNumOut = nullptr;
    decltype(&::RInfoOffsetTab) RInfoOffsetTab = nullptr;
    decltype(&::RInfoOffsetPar) RInfoOffsetPar = nullptr;
    decltype(&::RInfoOffsetStVar) RInfoOffsetStVar = nullptr;
    decltype(&::RInfoMinDefined) RInfoMinDefined = nullptr;
    decltype(&::RInfoMaxDefined) RInfoMaxDefined = nullptr;
    decltype(&::RInfoDefaultFixed) RInfoDefaultFixed = nullptr;
    decltype(&::RInfoMinValue) RInfoMinValue = nullptr;
    decltype(&::RInfoMaxValue) RInfoMaxValue = nullptr;
    decltype(&::RInfoDefaultValue) RInfoDefaultValue = nullptr;
    decltype(&::RunnerSetup) RunnerSetup = nullptr;
    decltype(&::RunnerCleanup) RunnerCleanup = nullptr;
    decltype(&::RunnerSetTimeControl) RunnerSetTimeControl = nullptr;
    decltype(&::RunnerFillTabular) RunnerFillTabular = nullptr;
    decltype(&::RunnerSetInitialState) RunnerSetInitialState = nullptr;
    decltype(&::RunnerDoOutputInterval) RunnerDoOutputInterval = nullptr;
    decltype(&::RunnerGetOutputs) RunnerGetOutputs = nullptr;
    decltype(&::RunnerGetOutputValue) RunnerGetOutputValue = nullptr;
    decltype(&::RunnerGetErrorGroup) RunnerGetErrorGroup = nullptr;
    decltype(&::RunnerGetErrorVarNumber) RunnerGetErrorVarNumber = nullptr;
    decltype(&::RunnerGetErrorMessage) RunnerGetErrorMessage = nullptr;
    decltype(&::RunnerCancelSimulation) RunnerCancelSimulation = nullptr;
  };

  void LoadLibrary();
  // Binds all 26 exports in binding order; returns the names of those not found.
  QStringList BindExports();
  void UnloadLibrary();
  // Takes the status of a run-control call; a failure becomes one error report.
  bool Succeeded(int32_t callStatus);
  void ReportFailure();

  TExports FExports;
  bool FConnected = false;
  bool FInitialised = false;
  int32_t FStatus = -100;
  TModelErrorReporter* FErrorReporter = nullptr;
  QString FDLLFilename;
  void* FDLLHandle = nullptr;  // from dlopen
  bool FForceUnloadingDLL = false;
  QString FLoadMessage;
};

// Releases every reference this process holds on a module whose file name without extension
// equals moduleName (ignoring case), unless a live model wrapper holds it. Gives up after the
// eleventh failed release. Returns the number of releases done.
int ReleaseStrayModuleCopies(const QString& moduleName);
