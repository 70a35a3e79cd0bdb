// The console report of Google Benchmark that also keeps each benchmark's time in seconds, for a
// summary line of ratios at the end: by function name, and of a benchmark with repetitions the
// first under its name and the fastest of the others under its name followed by " again".
#ifndef ZELTO_BENCH_SUPPORT_SUMMARYREPORTER_H
#define ZELTO_BENCH_SUPPORT_SUMMARYREPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>

class TSummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.function_name;
      const double seconds = run.GetAdjustedRealTime() / 1e3;
      if (run.repetition_index <= 0) {
        FSeconds[name] = seconds;
      } else {
        const auto again = FSeconds.find(name + " again");
        if (again == FSeconds.end() || seconds < again->second) FSeconds[name + " again"] = seconds;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The kept time, 0 for a benchmark that did not run.
  double Seconds(const std::string& name) const {
    const auto found = FSeconds.find(name);
    return found == FSeconds.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> FSeconds;
};

#endif  // ZELTO_BENCH_SUPPORT_SUMMARYREPORTER_H
