// Test helper: loads a model library built by zelto_test_model and binds its 26 exports, with
// small conveniences for the calling sequence of one run.
#pragma once

#include "runtime/DLLconst.h"
#include "runtime/RunnerShell.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The built model library <name>.so, e.g. ModelPath("quenta_Logistic").
inline std::string ModelPath(const std::string& name) { return std::string(QUENTA_TEST_MODEL_DIR) + name + ".so"; }

// The integration methods by the names the tests use.
constexpr int Euler = quenta::driverEuler, RK4 = quenta::driverRK4Fixed, RKqc = quenta::driverRKqc,
              RKqs = quenta::driverRKqs, BDF = quenta::driverBDF;
// The output controls likewise.
constexpr int ByStepsCount = quenta::outputBySteps, ByStepsTime = quenta::outputByStepsTime,
              Synchronize = quenta::outputSynchronize, StepsPlusSynchronize = quenta::outputStepsPlusSynchronize;

// Parameters and initial states given by the caller: code index (1..count) -> value; all others
// take the model's.
struct QuentaInputs {
  // Each pair is a code index and its value. SetInitialState writes the pairs in order, so when an
  // index repeats, the last value wins. An index beyond the model's count throws std::out_of_range
  // from the test process, before the library is called.
  std::vector<std::pair<int, double>> params = {};
  std::vector<std::pair<int, double>> states = {};
};

// Owns one handle from dlopen and one function pointer per bound export. Each pointer is typed
// like the declaration of the same name in RunnerShell.h, so a call such as lib.RunnerSetup(...)
// reads like a call to the export itself.
class QuentaLibrary {
 public:
  explicit QuentaLibrary(const std::string& name)
  {
    // RTLD_NOW resolves every symbol the library needs at load time, so an unresolved dependency
    // throws here with the dlerror text rather than failing at the first call.
    handle = dlopen(ModelPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(dlerror());
// The member of each name hides the global declaration inside the class, so ::f is needed to name
// the pointer type. A missing export throws from Bind, and the constructor fails.
#define QUENTA_BIND(f) f = reinterpret_cast<decltype(&::f)>(Bind(#f))
    QUENTA_BIND(RInfoVerifyChecksum);
    QUENTA_BIND(RInfoNumTab);
    QUENTA_BIND(RInfoNumPar);
    QUENTA_BIND(RInfoNumStVar);
    QUENTA_BIND(RInfoNumOut);
    QUENTA_BIND(RInfoOffsetTab);
    QUENTA_BIND(RInfoOffsetPar);
    QUENTA_BIND(RInfoOffsetStVar);
    QUENTA_BIND(RInfoMinDefined);
    QUENTA_BIND(RInfoMaxDefined);
    QUENTA_BIND(RInfoDefaultFixed);
    QUENTA_BIND(RInfoMinValue);
    QUENTA_BIND(RInfoMaxValue);
    QUENTA_BIND(RInfoDefaultValue);
    QUENTA_BIND(RunnerSetup);
    QUENTA_BIND(RunnerCleanup);
    QUENTA_BIND(RunnerSetTimeControl);
    QUENTA_BIND(RunnerFillTabular);
    QUENTA_BIND(RunnerSetInitialState);
    QUENTA_BIND(RunnerDoOutputInterval);
    QUENTA_BIND(RunnerGetOutputs);
    QUENTA_BIND(RunnerGetOutputValue);
    QUENTA_BIND(RunnerGetErrorGroup);
    QUENTA_BIND(RunnerGetErrorVarNumber);
    QUENTA_BIND(RunnerGetErrorMessage);
    QUENTA_BIND(RunnerCancelSimulation);
#undef QUENTA_BIND
  }
  // The bound pointers point into the library and dangle after dlclose, so none may be kept beyond
  // the object's lifetime.
  ~QuentaLibrary()
  {
    if (handle) dlclose(handle);
  }
  // Copying is deleted because two copies would each dlclose the same handle.
  QuentaLibrary(const QuentaLibrary&) = delete;
  QuentaLibrary& operator=(const QuentaLibrary&) = delete;

  decltype(&::RInfoVerifyChecksum) RInfoVerifyChecksum;
  decltype(&::RInfoNumTab) RInfoNumTab;
  decltype(&::RInfoNumPar) RInfoNumPar;
  decltype(&::RInfoNumStVar) RInfoNumStVar;
  decltype(&::RInfoNumOut) RInfoNumOut;
  decltype(&::RInfoOffsetTab) RInfoOffsetTab;
  decltype(&::RInfoOffsetPar) RInfoOffsetPar;
  decltype(&::RInfoOffsetStVar) RInfoOffsetStVar;
  decltype(&::RInfoMinDefined) RInfoMinDefined;
  decltype(&::RInfoMaxDefined) RInfoMaxDefined;
  decltype(&::RInfoDefaultFixed) RInfoDefaultFixed;
  decltype(&::RInfoMinValue) RInfoMinValue;
  decltype(&::RInfoMaxValue) RInfoMaxValue;
  decltype(&::RInfoDefaultValue) RInfoDefaultValue;
  decltype(&::RunnerSetup) RunnerSetup;
  decltype(&::RunnerCleanup) RunnerCleanup;
  decltype(&::RunnerSetTimeControl) RunnerSetTimeControl;
  decltype(&::RunnerFillTabular) RunnerFillTabular;
  decltype(&::RunnerSetInitialState) RunnerSetInitialState;
  decltype(&::RunnerDoOutputInterval) RunnerDoOutputInterval;
  decltype(&::RunnerGetOutputs) RunnerGetOutputs;
  decltype(&::RunnerGetOutputValue) RunnerGetOutputValue;
  decltype(&::RunnerGetErrorGroup) RunnerGetErrorGroup;
  decltype(&::RunnerGetErrorVarNumber) RunnerGetErrorVarNumber;
  decltype(&::RunnerGetErrorMessage) RunnerGetErrorMessage;
  decltype(&::RunnerCancelSimulation) RunnerCancelSimulation;

  // --- Conveniences for one run ---

  using Inputs = QuentaInputs;

  // Builds one row and one mask per block, each of count + 1 entries. Slot 0 comes first, then
  // code indices 1..count; a mask entry of 1 marks a given value. For Logistic (2 parameters, 1
  // state) the rows have 3 and 2 entries. With empty inputs every mask is 0.
  int32_t SetInitialState(const Inputs& inputs = {})
  {
    std::vector<double> par(RInfoNumPar() + 1, 0.0), st(RInfoNumStVar() + 1, 0.0);
    std::vector<uint8_t> parMask(par.size(), 0), stMask(st.size(), 0);
    // at() rejects an index past the row, so a wrong index throws instead of writing outside the
    // vector.
    for (auto [k, v] : inputs.params) par.at(k) = v, parMask.at(k) = 1;
    for (auto [k, v] : inputs.states) st.at(k) = v, stMask.at(k) = 1;
    return RunnerSetInitialState(par.data(), int32_t(par.size()), parMask.data(), int32_t(parMask.size()), st.data(),
                                 int32_t(st.size()), stMask.data(), int32_t(stMask.size()));
  }

  // One output interval: its status; the time in *time when given. Fails the test on a failure.
  int32_t Interval(double* time = nullptr)
  {
    double t = 0;
    // The -1 is returned only if the library leaves status untouched. A failed call records a
    // nonfatal failure with the library's message, so the test goes on.
    int32_t status = -1;
    EXPECT_EQ(RunnerDoOutputInterval(&t, &status), QuentaOk) << RunnerGetErrorMessage();
    if (time) *time = t;
    return status;
  }

  double Value(int32_t varNumber)
  {
    // On a failed lookup the 0 is returned after a nonfatal failure is recorded.
    double v = 0;
    EXPECT_EQ(RunnerGetOutputValue(varNumber, &v), QuentaOk) << RunnerGetErrorMessage();
    return v;
  }

  std::vector<double> Outputs()
  {
    // Slot 0 holds the time, then outputs 1..NumOut. For Logistic that is 9 entries, and a length
    // of 8 or 10 fails. The -1 fill shows any slot the library leaves unwritten.
    std::vector<double> values(RInfoNumOut() + 1, -1.0);
    EXPECT_EQ(RunnerGetOutputs(values.data(), int32_t(values.size())), QuentaOk) << RunnerGetErrorMessage();
    return values;
  }

  // Output moments until the end (status 2) or a limit of intervals; the times reached.
  std::vector<double> RunToEnd(int maxIntervals = 1000000)
  {
    std::vector<double> times;
    for (int i = 0; i < maxIntervals; ++i) {
      double t = 0;
      const int32_t status = Interval(&t);
      times.push_back(t);
      // Any status other than these two, including the end time or the -1 of a failed call, stops
      // the loop after its time is recorded. maxIntervals caps a run that never ends.
      if (status != quenta::StatusOutputMoment && status != quenta::StatusMinStepForced) break;
    }
    return times;
  }

 private:
  void* Bind(const char* name)
  {
    // A null from dlsym is taken as a missing export; the exception names it.
    void* f = dlsym(handle, name);
    if (!f) throw std::runtime_error(std::string("missing export ") + name);
    return f;
  }

  // Stays null until dlopen succeeds, which is why the destructor checks it.
  void* handle = nullptr;
};
