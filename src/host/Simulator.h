// The simulator: one loaded model library and the run set up in it. It checks that the library
// belongs to the model, passes the experiment's tabular data, parameters and initial states,
// and advances the run one output interval at a time. Failures inside the library reach the user
// once, through TMyErrorReporter, worded with the name of the component that failed.
#pragma once

#include "host/CallDLL.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TExpParameter;
class TExpStateVar;
class TExpTabular;
template <class T>
class TNamedList;

// Shows one message to the user (a modal error box in the desktop program).
using TMessageHandler = std::function<void(const QString& message)>;

// Words a library failure with the component it concerns and shows it.
class TMyErrorReporter : public TModelErrorReporter {
 public:
  TMyErrorReporter(std::vector<QString> variableNames, TMessageHandler show);
  void ReportError(const QString& ErrorMessage, int32_t Group, int32_t VarNumber) override;
  // The text shown for a failure.
  QString ReportText(const QString& ErrorMessage, int32_t Group, int32_t VarNumber) const;

  std::vector<QString> VariableNames;  // component name by value index

 private:
  TMessageHandler FShow;
};

class TSimulator {
 public:
  // Status codes of an output interval (as the library gives them), plus the simulator's own.
  enum : int32_t { kCreated = -100, kNoRun = -1, kRunning = 0, kCancelled = 1, kFinished = 2, kStepTooSmall = 3 };

  // Loads the library. forcedUnload is the user's "unload in safe mode" preference; show receives
  // the library's failure reports (and, when empty, they go to the model error box).
  TSimulator(const QString& Filename, int32_t ModelChecksum, const std::vector<QString>& VarNames,
             bool forcedUnload, TMessageHandler show = {});
  // Unloads the library before the reporter goes.
  ~TSimulator();
  TSimulator(const TSimulator&) = delete;
  TSimulator& operator=(const TSimulator&) = delete;

  bool Ready() const { return Wrapper != nullptr && Wrapper->Connected(); }
  bool ChecksumOK() const { return FChecksumOK; }
  TModelWrapper* ModelWrapper() const { return Wrapper.get(); }

  // Driver numbers: "Euler" 1, "RK4fixed" 2, "RKqc" 3, "RKqs" 4, "BDF" 5, any other name 0.
  static int32_t DriverNumber(const QString& DriverName);
  void SetIntegrationMethod(const QString& DriverName, double MaxSt, double MinSt, double MaxRErr, double MaxAErr,
                            int32_t IniKind, double IniSt);
  void SetTimeControl(double StartT, double EndT, int32_t OutputKind, double OutSt, int32_t NumSteps);

  // Sets up the run in the library. Returns the error text that ended the start (a tabular data
  // file problem), empty otherwise; SimulationStatus then tells whether the run can go on.
  [[nodiscard]] QString StartSimulation(const TNamedList<TExpStateVar>& ExpStateVars,
                          const TNamedList<TExpParameter>& ExpParameters,
                          const TNamedList<TExpTabular>& ExpTabulars);
  void NextOutputInterval();
  void GetOutputVars();
  // The outputs GetOutputVars fetched last, by variable number; the size is fixed once the library is loaded.
  const std::vector<double>& OutputValues() const { return Outputs; }
  int SimulationProgress() const;
  // How many output rows the settings give when that is known beforehand (output at fixed times,
  // or every n steps of a fixed step); 0 otherwise.
  qint64 ExpectedOutputRows() const;
  int32_t SimulationStatus() const { return Status; }

  double CurrentTime() const { return fCurrentTime; }
  double StartTime() const { return fStartTime; }
  double EndTime() const { return fEndTime; }

  // The run's inputs as last passed to the library, for whoever wants to look.
  const std::vector<double>& InitialStates() const { return States; }
  const std::vector<uint8_t>& InitialStatesMask() const { return StatesMask; }
  const std::vector<double>& ParameterValues() const { return Params; }
  const std::vector<uint8_t>& ParameterMask() const { return ParamsMask; }

 private:
  [[nodiscard]] QString FeedTabulars(const TNamedList<TExpTabular>& ExpTabulars);
  void FillParameters(const TNamedList<TExpParameter>& ExpParameters);
  void FillStates(const TNamedList<TExpStateVar>& ExpStateVars);

  std::unique_ptr<TMyErrorReporter> ErrorReporter;
  std::unique_ptr<TModelWrapper> Wrapper;
  bool FChecksumOK = false;
  std::vector<double> States;
  std::vector<uint8_t> StatesMask;
  std::vector<double> Params;
  std::vector<uint8_t> ParamsMask;
  std::vector<double> Outputs;
  int32_t Status = kCreated;
  int32_t fMethod = 0;
  double fCurrentTime = 0;
  double fMaxStep = 0, fMinStep = 0, fMaxRelErr = 0, fMaxAbsErr = 0;
  int32_t fIniKind = 0;
  double fIniStep = 0;
  double fStartTime = 0, fEndTime = 0;
  int32_t fOutputKind = 0;
  double fOutStep = 0;
  int32_t fNumSteps = 0;
};
