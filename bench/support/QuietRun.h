// What the benchmarks of the run control share: a feedback that shows nothing and answers every
// question so that a run goes on to its end, and preferences that ask nothing when a run ends.
#ifndef ZELTO_BENCH_SUPPORT_QUIETRUN_H
#define ZELTO_BENCH_SUPPORT_QUIETRUN_H

#include "host/SimulationRun.h"

#include <cstdio>

class TQuietFeedback : public TSimulationFeedback {
 public:
  void ShowError(const QString& message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
  void ShowWarning(const QString& message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
  bool Confirm(const QString&) override { return false; }
  TStepAnswer AskStepSize(const QString&) override { return TStepAnswer::Ignore; }
  TStopAnswer AskStop(const QString&, const QString&, const QString&) override { return TStopAnswer::AbortRun; }
  void SendCommand(int) override {}
  void StateChanged() override {}
  void RowStored(double, const std::vector<double>&) override {}
  void Progress(int, const QString&) override {}
};

inline TSimulationPrefs QuietPrefs() {
  TSimulationPrefs prefs;
  prefs.GiveSaveMessage = prefs.AskSaveAbort = false;
  return prefs;
}

// Starts a run and drives it to its end as the timer of the simulation window would.
inline void RunToEnd(TSimulationRun& run) {
  run.StartStop();
  while (run.TimerWanted()) run.TimerEvent();
}

#endif  // ZELTO_BENCH_SUPPORT_QUIETRUN_H
