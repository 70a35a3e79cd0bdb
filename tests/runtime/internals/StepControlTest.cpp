// The variable-step drivers from inside, linked with the oscillator test model: how many trials
// their step-size control needs, which the exports do not show.
#include "RKqc.h"
#include "RKqs.h"
#include "RunTimeModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Counts the trials of a driver class.
template <class TDriver>
class TCounting : public TDriver {
 public:
  using TDriver::TDriver;
  int trials = 0;

 protected:
  void TrialStep(double h) override
  {
    ++trials;
    TDriver::TrialStep(h);
  }
};

struct Counts {
  int steps = 0, trials = 0;
  double time = 0, x = 0;
};

// The oscillator x'' = -x from x = 1 to t = 10, one output interval per step.
template <class TDriver>
Counts RunOscillator(double bound)
{
  quenta::CreateModelObjects();
  TCounting<TDriver> driver(1, 0.1, 1e-12, 1, bound, bound);
  driver.SetTimeControl(0, 10, quenta::outputBySteps, 1, 1);
  const std::vector<double> par(2, 0.0), st(3, 0.0);
  const std::vector<uint8_t> parMask(2, 0), stMask(3, 0);
  driver.StartRun(par.data(), parMask.data(), st.data(), stMask.data());
  Counts counts;
  int32_t status = quenta::stepNormal;
  while (status == quenta::stepNormal) {
    status = driver.DoOutputInterval();
    ++counts.steps;
  }
  EXPECT_EQ(status, quenta::stepEndTime);
  counts.trials = driver.trials;
  counts.time = driver.CurrentTime();  // the last step may pass the end time
  counts.x = driver.OutputValue(1);
  quenta::FreeModelObjects();
  return counts;
}

// A step-size control that grows the step fivefold after every accepted step would have about
// every second trial rejected.
TEST(StepControl, FewTrialsAreRejected)
{
  for (double bound : {1e-4, 1e-6, 1e-9}) {
    SCOPED_TRACE(bound);
    const Counts qs = RunOscillator<quenta::TRKQS>(bound);
    EXPECT_LT(qs.trials - qs.steps, qs.steps / 5 + 2);
    EXPECT_NEAR(qs.x, std::cos(qs.time), 1000 * bound);
    const Counts qc = RunOscillator<quenta::TRKQC>(bound);
    EXPECT_LT(qc.trials - qc.steps, qc.steps / 5 + 2);
    EXPECT_NEAR(qc.x, std::cos(qc.time), 1000 * bound);
  }
}

// Exposes the error ratio of a trial with given start values, end values and error estimates.
class TErrorRatio : public quenta::TRKQS {
 public:
  TErrorRatio() : TRKQS(1, 0.1, 1e-6, 1, 1e-3, 1e-10) {}
  double Of(double y0, double y1, double error)
  {
    savedState[1] = y0;
    stVar[1] = y1;
    errorEstimate[1] = error;
    return ErrorRatio();
  }
};

// With a relative bound of 1e-3 and an absolute bound of 1e-10, a variable is never judged against
// a size below 1e-7: one that crosses 0 in a step must have an error below 1e-10.
TEST(StepControl, ErrorsAreRelativeToTheVariableButNotBelowTheAbsoluteBound)
{
  struct Case {
    double y0, y1, error, ratio;
  };
  const Case cases[] = {
      {1, -1, 1e-10, 1e-3},    // crosses 0: the size falls to the floor 1e-7
      {1, -1, 2e-10, 2e-3},    // rejected
      {1, 1.1, 1e-4, 1e-4},    // the smaller of |y0| and |y1|
      {-3, -2, 1e-3, 5e-4},
      {0, 0, 1e-12, 1e-5},     // at 0: the floor
      {1e-9, 2e-9, 1e-12, 1e-5},
  };
  TErrorRatio ratio;  // the oscillator's second variable stays 0, without error
  for (const Case& c : cases) EXPECT_NEAR(ratio.Of(c.y0, c.y1, c.error), c.ratio, 1e-12 * c.ratio) << c.y0;
}

}  // namespace
