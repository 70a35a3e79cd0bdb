// The model wrapper driving real model libraries (run-time library plus a hand-written model
// source): a full run, failures turned into one report each, wrong sizes, and fixed-step results
// against Boost.Odeint's classical Runge-Kutta.
#include "host/CallDLL.h"

#include "HostTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <boost/numeric/odeint.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

QString ModelLibrary(const char* name) {
  // The name is appended directly to QUENTA_TEST_MODEL_DIR, so that directory text must end in a
  // separator. The ".so" suffix ties these tests to shared objects.
  return QStringLiteral(QUENTA_TEST_MODEL_DIR) + QString::fromLatin1(name) + QStringLiteral(".so");
}

// These are the integration method and output mode codes passed to Setup and SetTimeControl.
constexpr int32_t kEuler = 1, kRK4Fixed = 2;
constexpr int32_t kOutputBySteps = 1, kSynchronizeOutput = 3;

// A run with all defaults of the model: nothing in the rows is given.
struct RunInputs {
  // Each row is one longer than the wrapper's count, and every mask entry starts at 0. Nothing is
  // given, so the model's defaults apply, and param takes indices from 1.
  std::vector<double> params, states;
  std::vector<uint8_t> paramMask, stateMask;
  explicit RunInputs(const TModelWrapper& w)
      : params(w.InfoNumPar() + 1), states(w.InfoNumStVar() + 1), paramMask(params.size()), stateMask(states.size()) {}
  // param sets a parameter value, marks it as given in the mask, and returns the inputs so calls
  // can be chained.
  RunInputs& param(int index, double value) {
    params[index] = value;
    paramMask[index] = 1;
    return *this;
  }
};

// Fixed-step run of `steps` steps of size h in one output interval; returns the final outputs.
std::vector<double> RunFixedSteps(TModelWrapper& wrapper, const RunInputs& inputs, double h, int32_t steps) {
  // All three step arguments are h, so the fixed-step solver advances by exactly h. The end time
  // is h × steps with output every steps steps, so one DoOutputInterval reaches the end.
  wrapper.Setup(kRK4Fixed, 3, h, h, h, 1e-3, 1e-10);
  wrapper.SetTimeControl(0, h * steps, kOutputBySteps, h, steps);
  wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
  double time = 0;
  int32_t status = -1;
  wrapper.DoOutputInterval(time, status);
  EXPECT_EQ(status, quenta::StatusEndTime);
  // The output row is InfoNumOut() + 1 long, with time in slot 0 and values from slot 1. A row one
  // shorter is rejected, as a case in FailuresBecomeOneReportEach shows.
  std::vector<double> outputs(wrapper.InfoNumOut() + 1);
  wrapper.GetOutputs(outputs);
  return outputs;
}

// The difference is scaled by the larger magnitude, so the order of a and b does not matter. Two
// zeros count as equal instead of dividing 0 by 0.
double RelativeDifference(double a, double b) {
  const double scale = std::max(std::fabs(a), std::fabs(b));
  return scale == 0 ? 0 : std::fabs(a - b) / scale;
}

// Each test routes model error boxes into boxes and restores the previous handler afterwards.
// Tests can then assert that failures went to the reporter and never to a box.
class CompiledModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBox = SetModelErrorBox([this](const QString& text) { boxes << text; });
  }
  void TearDown() override { SetModelErrorBox(previousBox); }
  QStringList boxes;
  TErrorBoxHandler previousBox;
  RecordingReporter reporter;
};

// The logistic equation has the closed form N(t) = K / (1 + (K/N0 − 1)e^(−rt)). With r = 0.5, K =
// 100 and N0 = 10, the run is checked against it at t = 1 to 10.
TEST_F(CompiledModelTest, LogisticRunFollowsTheExactSolutionToTheEnd) {
  const QString file = ModelLibrary("quenta_Logistic");
  {
    TModelWrapper wrapper(file, false, &reporter);
    ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
    EXPECT_TRUE(wrapper.InfoVerifyChecksum(1953));
    EXPECT_FALSE(wrapper.InfoVerifyChecksum(1954));
    ASSERT_EQ(wrapper.InfoNumStVar(), 1);
    ASSERT_EQ(wrapper.InfoNumPar(), 2);
    EXPECT_EQ(wrapper.InfoNumTab(), 0);
    EXPECT_TRUE(wrapper.InfoDefaultFixed(1));
    EXPECT_EQ(wrapper.InfoDefaultValue(1), 10.0);

    wrapper.Setup(kRK4Fixed, 3, 0.01, 0.01, 0.01, 1e-3, 1e-10);
    // From 0 to 10 with synchronized output every 1, the run gives ten output intervals of 100 RK4
    // steps of 0.01 each.
    wrapper.SetTimeControl(0, 10, kSynchronizeOutput, 1, 1);
    RunInputs inputs(wrapper);
    wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
    ASSERT_TRUE(wrapper.Initialised());

    std::vector<double> outputs(wrapper.InfoNumOut() + 1);
    wrapper.GetOutputs(outputs);
    EXPECT_EQ(outputs[0], 0.0);
    EXPECT_EQ(outputs[1], 10.0) << "start value before the first interval";

    const double r = 0.5, K = 100, N0 = 10;
    double time = 0;
    int32_t status = 0;
    int intervals = 0;
    // status starts at 0, which must equal StatusOutputMoment for the loop to run at all. The cap
    // of 20 stops a run that never reports the end time.
    while (status == quenta::StatusOutputMoment && intervals < 20) {
      wrapper.DoOutputInterval(time, status);
      wrapper.GetOutputs(outputs);
      ++intervals;
      EXPECT_NEAR(time, intervals, 1e-9);
      const double exact = K / (1 + (K / N0 - 1) * std::exp(-r * time));
      // The tolerance is relative: 1e-8 of the exact value. At t = 10, where N is about 93.7, that
      // allows roughly 9.4e-7.
      EXPECT_NEAR(outputs[1], exact, 1e-8 * exact) << "at t = " << time;
      EXPECT_EQ(wrapper.GetOutputValue(1), outputs[1]);
    }
    EXPECT_EQ(status, quenta::StatusEndTime);
    EXPECT_EQ(intervals, 10);
    EXPECT_EQ(wrapper.GetOutputValue(wrapper.InfoOffsetPar()), 0.0) << "start time";
    EXPECT_TRUE(reporter.reports.isEmpty());
  }
  EXPECT_FALSE(IsModuleLoaded(file)) << "the library must really unload, or a recompiled model would not be seen";
}

// A failing call gives exactly one report with the library's message, group and variable number,
// and leaves the wrapper without a run.
TEST_F(CompiledModelTest, FailuresBecomeOneReportEach) {
  struct Case {
    const char* what;
    std::function<void(TModelWrapper&, RunInputs&)> call;
    Report expected;  // a group of 0 leaves group and variable unchecked
    int32_t parameterIndex = 0;  // when set, the variable is this constant: offset + index
  } cases[] = {
      {"division by zero in a rate",
       [](TModelWrapper& w, RunInputs& in) {
         // Setting parameter 1 to 0 makes a rate divide by zero while the initial state is
         // computed, so SetInitialState itself fails.
         in.param(1, 0);
         w.SetInitialState(in.params, in.paramMask, in.states, in.stateMask);
       },
       {"Floating point division by zero", 100, 1}},
      {"division by zero in an auxiliary during the run",
       [](TModelWrapper& w, RunInputs& in) {
         // Parameter 5 at 0.5 lets initialisation succeed, and the division happens later in an
         // auxiliary. The loop runs at most 10 intervals and stops once the wrapper drops its run
         // or status leaves 0.
         in.param(5, 0.5);
         w.SetInitialState(in.params, in.paramMask, in.states, in.stateMask);
         double time = 0;
         int32_t status = 0;
         for (int i = 0; i < 10 && w.Initialised() && status == 0; ++i) w.DoOutputInterval(time, status);
       },
       {"Floating point division by zero", 2, 4}},
      {"fixed constant changed",
       [](TModelWrapper& w, RunInputs& in) {
         // Giving parameter 3, which the model fixes, a value is refused. The reported variable is
         // then InfoOffsetPar() + 3.
         in.param(3, 10);
         w.SetInitialState(in.params, in.paramMask, in.states, in.stateMask);
       },
       {"Cannot change fixed constant", 4, 0},
       3},
      {"parameter row one short",
       [](TModelWrapper& w, RunInputs& in) {
         // The parameter row is now one element shorter than the InfoNumPar() + 1 that the library
         // expects.
         in.params.pop_back();
         w.SetInitialState(in.params, in.paramMask, in.states, in.stateMask);
       },
       {"Wrong size for parameters input", 0, 0}},
      {"state mask one long",
       [](TModelWrapper& w, RunInputs& in) {
         in.stateMask.push_back(0);
         w.SetInitialState(in.params, in.paramMask, in.states, in.stateMask);
       },
       {"Wrong size for initial states input", 0, 0}},
      {"tabular in a model without tabulars",
       [](TModelWrapper& w, RunInputs&) { w.FillTabular(1, 1, {0, 1}, {0, 1}); },
       {"Invalid index for tabular", 0, 0}},
      {"outputs one short",
       [](TModelWrapper& w, RunInputs& in) {
         w.SetInitialState(in.params, in.paramMask, in.states, in.stateMask);
         std::vector<double> outputs(w.InfoNumOut());
         w.GetOutputs(outputs);
       },
       {"Wrong size for outputs", 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reporter.reports.clear();
    // A fresh library for each case: the error group and variable of a size failure are those
    // left by earlier model code, 0 and 0 in a freshly loaded library.
    TModelWrapper wrapper(ModelLibrary("quenta_Faults"), false, &reporter);
    ASSERT_TRUE(wrapper.Connected()) << wrapper.LoadMessage().toStdString();
    wrapper.Setup(kRK4Fixed, 3, 0.125, 0.125, 0.125, 1e-3, 1e-10);
    wrapper.SetTimeControl(0, 10, kSynchronizeOutput, 1, 1);
    RunInputs inputs(wrapper);
    c.call(wrapper, inputs);
    // Whatever the failure, the wrapper ends uninitialised with Status -1 and exactly one report,
    // and no error box is shown.
    EXPECT_FALSE(wrapper.Initialised());
    EXPECT_EQ(wrapper.Status(), -1);
    ASSERT_EQ(reporter.reports.size(), 1);
    const Report& got = reporter.reports[0];
    EXPECT_EQ(got.message, c.expected.message);
    if (c.expected.group != 0) {
      EXPECT_EQ(got.group, c.expected.group);
      const int32_t varNumber =
          c.parameterIndex > 0 ? wrapper.InfoOffsetPar() + c.parameterIndex : c.expected.varNumber;
      EXPECT_EQ(got.varNumber, varNumber);
    }
    EXPECT_TRUE(boxes.isEmpty());
  }
}

// After a failed SetInitialState, DoOutputInterval does not run: status becomes 0 from 5, a second
// report is added and output 1 reads 0. A new Setup, SetTimeControl and SetInitialState restore a
// working run without reloading the library.
TEST_F(CompiledModelTest, CallsAfterAFailureFailAgainUntilANewSetup) {
  TModelWrapper wrapper(ModelLibrary("quenta_Faults"), false, &reporter);
  wrapper.Setup(kEuler, 3, 0.1, 0.1, 0.1, 1e-3, 1e-10);
  RunInputs inputs(wrapper);
  inputs.param(1, 0);
  wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
  ASSERT_EQ(reporter.reports.size(), 1);

  double time = 0;
  int32_t status = 5;
  wrapper.DoOutputInterval(time, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(reporter.reports.size(), 2) << "the library refuses to run without a driver";
  EXPECT_FALSE(reporter.reports.back().message.isEmpty());
  EXPECT_EQ(wrapper.GetOutputValue(1), 0.0);
  EXPECT_FALSE(wrapper.Initialised());

  // A new run with sound inputs works in the same loaded library.
  reporter.reports.clear();
  wrapper.Setup(kEuler, 3, 0.1, 0.1, 0.1, 1e-3, 1e-10);
  // From 0 to 1 with output every 0.5, the first interval ends at 0.5.
  wrapper.SetTimeControl(0, 1, kSynchronizeOutput, 0.5, 1);
  RunInputs good(wrapper);
  wrapper.SetInitialState(good.params, good.paramMask, good.states, good.stateMask);
  wrapper.DoOutputInterval(time, status);
  EXPECT_TRUE(wrapper.Initialised());
  EXPECT_NEAR(time, 0.5, 1e-12);
  EXPECT_TRUE(reporter.reports.isEmpty());
}

// Compile, run, recompile, run again: the second wrapper must see the new library at the same path.
TEST_F(CompiledModelTest, ReloadAfterRecompileSeesTheNewLibrary) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("model.so"));
  auto install = [&](const QString& built) {
    // QFile::copy does not overwrite an existing file, so the previous build is removed first.
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(built, file));
  };
  install(ModelLibrary("quenta_Lorenz"));
  {
    TModelWrapper wrapper(file, false, &reporter);
    ASSERT_TRUE(wrapper.Connected());
    EXPECT_EQ(wrapper.InfoNumStVar(), 3);
  }
  // The same path gives the new counts (1 state, not 3) only if the first wrapper really unloaded
  // its library when it left scope.
  install(ModelLibrary("quenta_Logistic"));
  {
    TModelWrapper wrapper(file, false, &reporter);
    ASSERT_TRUE(wrapper.Connected());
    EXPECT_EQ(wrapper.InfoNumStVar(), 1);
    EXPECT_TRUE(wrapper.InfoVerifyChecksum(1953));
  }
}

TEST_F(CompiledModelTest, CancelStopsAfterOneStep) {
  TModelWrapper wrapper(ModelLibrary("quenta_Logistic"), false, &reporter);
  wrapper.Setup(kRK4Fixed, 3, 0.01, 0.01, 0.01, 1e-3, 1e-10);
  wrapper.SetTimeControl(0, 10, kSynchronizeOutput, 1, 1);
  RunInputs inputs(wrapper);
  wrapper.SetInitialState(inputs.params, inputs.paramMask, inputs.states, inputs.stateMask);
  // Cancelling before the interval still lets one step of 0.01 run. The status is StatusCancelled
  // at t = 0.01, the run stays initialised and nothing is reported.
  wrapper.CancelSimulation();
  double time = 0;
  int32_t status = 0;
  wrapper.DoOutputInterval(time, status);
  EXPECT_EQ(status, quenta::StatusCancelled);
  EXPECT_NEAR(time, 0.01, 1e-15);
  EXPECT_TRUE(wrapper.Initialised());
  EXPECT_TRUE(reporter.reports.isEmpty());
}

// Fixed-step results of the library agree with Boost.Odeint's runge_kutta4 on the same equations.
using Lorenz = std::array<double, 3>;
using Chain = std::array<double, 200>;

// Both sides use fixed-step classical RK4 from the same start. Agreement to a relative 1e-12 shows
// the library takes the same steps.
TEST_F(CompiledModelTest, FixedStepResultsEqualOdeintsRungeKutta4) {
  namespace odeint = boost::numeric::odeint;
  {
    TModelWrapper wrapper(ModelLibrary("quenta_Lorenz"), false, &reporter);
    ASSERT_TRUE(wrapper.Connected());
    // Lorenz is chaotic: differences in rounding grow, so the horizon is kept short (t = 2).
    const double h = 0.001;
    const int32_t steps = 2000;
    const std::vector<double> library = RunFixedSteps(wrapper, RunInputs(wrapper), h, steps);
    Lorenz x{1, 1, 1};
    // These are the classical Lorenz parameters, with beta = 8/3, starting from (1, 1, 1). The
    // library run uses its defaults, so these values must match the model's.
    const double sigma = 10, rho = 28, beta = 2.6666666666666667;
    auto rhs = [&](const Lorenz& s, Lorenz& d, double) {
      d[0] = sigma * (s[1] - s[0]);
      d[1] = s[0] * (rho - s[2]) - s[1];
      d[2] = s[0] * s[1] - beta * s[2];
    };
    odeint::integrate_n_steps(odeint::runge_kutta4<Lorenz>(), rhs, x, 0.0, h, steps);
    for (int i = 0; i < 3; ++i) EXPECT_LT(RelativeDifference(library[1 + i], x[i]), 1e-12) << "state " << i + 1;
    // Slot 0 of the outputs is time: 2000 × 0.001 = 2.
    EXPECT_NEAR(library[0], h * steps, 1e-9);
  }
  {
    TModelWrapper wrapper(ModelLibrary("quenta_Chain200"), false, &reporter);
    ASSERT_TRUE(wrapper.Connected());
    // Rounding differences from the order of the stage sums grow by about 1e-16 per step here,
    // so the run is kept to 5,000 steps (t = 50).
    const double h = 0.01;
    const int32_t steps = 5000;
    const std::vector<double> library = RunFixedSteps(wrapper, RunInputs(wrapper), h, steps);
    Chain x{};
    const double inflow = 1;
    // The chain starts at all zeros with inflow 1, and each state drains into the next: d[i] =
    // s[i−1] − s[i].
    auto rhs = [&](const Chain& s, Chain& d, double) {
      d[0] = inflow - s[0];
      for (size_t i = 1; i < s.size(); ++i) d[i] = s[i - 1] - s[i];
    };
    odeint::integrate_n_steps(odeint::runge_kutta4<Chain>(), rhs, x, 0.0, h, steps);
    for (int i = 0; i < 200; ++i) EXPECT_LT(RelativeDifference(library[1 + i], x[i]), 1e-12) << "state " << i + 1;
    // This confirms the comparison is not between two vectors that stayed near zero.
    EXPECT_GT(x[20], 0.5) << "the inflow has filled the front of the chain";
  }
  EXPECT_TRUE(reporter.reports.isEmpty());
}

}  // namespace
