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
  driver.SetTimeControl(0, 10, 1, 1, 1);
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

}  // namespace
