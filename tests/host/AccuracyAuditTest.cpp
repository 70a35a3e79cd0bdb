// The comparison behind the accuracy audit and the settings of its finer run.
#include "host/AccuracyAudit.h"

#include "experiment/Experiment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Stored rows of time and x at the given times, x = f(t).
TExperimentData Rows(const std::vector<double>& times, const std::function<double(double)>& f) {
  // The first column is named time and holds the moments. CompareRuns therefore reports exactly
  // one output, x, for these tables.
  TExperimentData data({"time", "x"});
  for (double t : times) {
    const double row[2] = {t, f(t)};
    data.AppendRow(row);
  }
  return data;
}

// Each case compares a run against a finer run with tolerance 1e-6 and states the largest
// difference, the time it occurs and whether x agrees. In "a difference", the run stores 3.1 at t
// = 1 where the line gives 3, so the largest difference is 0.1 at time 1 and x fails.
TEST(AccuracyAudit, ComparesWithTheFinerRunAtTheRunsTimes) {
  const auto line = [](double t) { return 2 * t + 1; };
  struct Case {
    const char* what;
    std::vector<double> runTimes, finerTimes;
    std::function<double(double)> run, finer;
    double largest, at;
    bool agrees;
  } cases[] = {
      {"same values", {0, 1, 2}, {0, 1, 2}, line, line, 0, 0, true},
      // The finer run has other times: only the moments both stored are compared.
      {"finer times", {0, 1, 2}, {0, 0.3, 0.5, 1.5, 2}, line, line, 0, 0, true},
      // A fixed step of 0.2 with outputs every 0.5 stores 0.6 and 1.6 where the finer run stores
      // 0.5 and 1.5: a curve is never judged between stored moments.
      {"neighbouring moments", {0, 0.6, 1.0, 1.6, 2.0}, {0, 0.5, 1.0, 1.5, 2.0}, [](double t) { return std::sin(t); },
       [](double t) { return std::sin(t); }, 0, 0, true},
      {"a difference", {0, 1, 2}, {0, 1, 2}, [](double t) { return t == 1 ? 3.1 : 2 * t + 1; }, line, 0.1, 1, false},
      {"within the tolerance", {0, 1, 2}, {0, 1, 2}, [](double t) { return 2 * t + 1 + 1e-9; }, line, 1e-9, 0, true},
      {"not a number", {0, 1}, {0, 1}, [](double t) { return t == 1 ? NAN : 1.0; }, [](double) { return 1.0; },
       INFINITY, 1, false},
      {"all zero", {0, 1}, {0, 1}, [](double) { return 0.0; }, [](double) { return 0.0; }, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TAuditReport report = CompareRuns(Rows(c.runTimes, c.run), Rows(c.finerTimes, c.finer), 1e-6);
    ASSERT_EQ(report.Outputs.size(), 1u);
    const TAuditOutput& x = report.Outputs.front();
    EXPECT_EQ(x.Name, "x");
    // A NaN in the run counts as an infinitely large difference, which EXPECT_NEAR cannot compare,
    // so that case is checked with isinf instead.
    if (std::isinf(c.largest)) EXPECT_TRUE(std::isinf(x.LargestDifference));
    else EXPECT_NEAR(x.LargestDifference, c.largest, 1e-12);
    EXPECT_EQ(x.AtTime, c.at);
    EXPECT_EQ(x.Agrees, c.agrees);
    // With a single output, AllAgree equals that output's own verdict in every case.
    EXPECT_EQ(report.AllAgree(), c.agrees);
  }
  const TAuditReport flagged = CompareRuns(Rows({0, 1, 2}, [](double t) { return t == 1 ? 3.1 : 2 * t + 1; }),
                                           Rows({0, 1, 2}, line), 1e-6);
  // The verdict lists each failing output with its largest difference and time, and writes the
  // tolerance as 1e-06.
  EXPECT_EQ(flagged.Verdict(), "outputs that do not agree to 1e-06: x (0.1 at t = 1)");
  EXPECT_EQ(CompareRuns(Rows({0}, line), Rows({0}, line), 1e-3).Verdict(), "all outputs agree to 0.001 at 1 moment");
  // 0.1 + 0.2 is not exactly 0.3 as a double, yet the runs share 2 moments. Times are therefore
  // matched with an allowance for rounding, not by exact equality.
  EXPECT_EQ(CompareRuns(Rows({0, 0.1 + 0.2}, line), Rows({0, 0.3}, line), 1e-3).Moments, 2)
      << "times that differ by rounding only are the same moment";
  // Times 0.5 and 1.5 share no moment with 0, 1 and 2. An audit with nothing to compare counts as
  // disagreement, not as agreement.
  const TAuditReport apart = CompareRuns(Rows({0.5, 1.5}, line), Rows({0, 1, 2}, line), 1e-3);
  EXPECT_FALSE(apart.AllAgree());
  EXPECT_EQ(apart.Verdict(), "the two runs stored no moment in common: nothing to compare");
}

TEST(AccuracyAudit, TheFinerRunHalvesTheStepOrDividesTheErrorBounds) {
  TExperiment fixed;
  fixed.MTypeOfTimeStep = 1;
  fixed.MMaxTimeStep = "0.1";
  fixed.OutputSteps = "3";
  fixed.MMaxErrRel = "1e-3";
  // For this fixed-step setup the audit tolerance is 1e-6.
  EXPECT_EQ(AuditTolerance(fixed), 1e-6);
  // A fixed step is halved while OutputSteps doubles, so outputs stay at the same times (3 × 0.1 =
  // 6 × 0.05 = 0.3). The relative error bound is left alone.
  RefineForAudit(fixed);
  EXPECT_EQ(fixed.MMaxTimeStep, "0.05");
  EXPECT_EQ(fixed.OutputSteps, "6") << "outputs by steps stay at the same times";
  EXPECT_EQ(fixed.MMaxErrRel, "1e-3");

  TExperiment adaptive;
  adaptive.MTypeOfTimeStep = 2;
  adaptive.MMaxErrRel = "1e-4";
  adaptive.MMaxErrAbs = "1e-8";
  adaptive.MMinTimeStep = "bad";
  adaptive.MMaxTimeStep = "1";
  // For the adaptive step type, the tolerance is a hundred times the relative bound: 1e-4 × 100 =
  // 1e-2.
  EXPECT_DOUBLE_EQ(AuditTolerance(adaptive), 1e-2) << "a hundred times the bound: the error of a whole run";
  // Both error bounds are divided by 100 (1e-4 to 1e-06, 1e-8 to 1e-10), and the maximum step is
  // cut tenfold, from 1 to 0.1. A minimum step that cannot be read is left as it is.
  RefineForAudit(adaptive);
  EXPECT_EQ(adaptive.MMaxErrRel, "1e-06");
  EXPECT_EQ(adaptive.MMaxErrAbs, "1e-10");
  EXPECT_EQ(adaptive.MMinTimeStep, "bad") << "left for the run control to warn about";
  EXPECT_EQ(adaptive.MMaxTimeStep, "0.1") << "a pulse that both runs step over is found";

  TExperiment longRun;
  longRun.MTypeOfTimeStep = 2;
  longRun.MMinTimeStep = "1e-9";
  longRun.MTimeSetting = 1;
  longRun.MStartTime = "0";
  longRun.MEndTime = "4e5";
  // Over a span from 0 to 4e5, the minimum step is raised from 1e-9 to 4e-09 instead of being
  // divided like the error bounds.
  RefineForAudit(longRun);
  EXPECT_EQ(longRun.MMinTimeStep, "4e-09") << "a minimum step that still counts next to the end time";
}

}  // namespace
