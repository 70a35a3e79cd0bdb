// What the zelto-cli parameter studies share: checking their output files, the progress bar,
// running the runs here, in worker processes or as a shard, reporting failed runs, and the library
// and settings every study runs with.
#pragma once

#include "CliSupport.h"

#include "study/StudyRunFile.h"
#include "study/Sweep.h"
#include "util/WholeFile.h"

#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

class TKernel;

// Writes filename whole through the program's one file writer, with write filling it; the error
// text, empty on success. A full disk leaves the previous file as it was.
template <class TWrite>
QString WriteFileWhole(const QString& filename, TWrite write) {
  TWholeFile file(filename);
  if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("Could not write %1: %2").arg(filename, file.ErrorText());
  const bool written = write(file);
  const QString error = written ? file.Commit() : file.ErrorText();
  if (written && error.isEmpty()) return QString();
  return QStringLiteral("Could not write %1: %2").arg(filename, error);
}

// --shard K/N as (K, N); false when the text is not that with K within 1..N.
bool ReadShard(const QString& text, int& shard, int& shards);

// --jobs, --shard and the files to be written: nothing is created for a name that fails.
[[nodiscard]] QString CheckOutputFiles(const TCommandLine& line);

// A bar over the whole study on standard error, when it is a terminal.
class TStudyProgressBar {
public:
  TStudyProgressBar(int runs) : FRuns(runs), FShown(isatty(STDERR_FILENO) == 1) {}
  ~TStudyProgressBar() { End(); }
  void Show(int run, int percent) {
    if (!FShown) return;
    const int total = std::clamp((run * 100 + std::clamp(percent, 0, 100)) / std::max(FRuns, 1), 0, 100);
    if (total == FLast && run == FLastRun) return;
    FLast = total;
    FLastRun = run;
    const int filled = total * 40 / 100;
    QTextStream(stderr) << "\r[" << QString(filled, u'#') << QString(40 - filled, u' ') << "] "
                        << QString::number(total).rightJustified(3) << "%  run " << run + 1 << " of " << FRuns << "   ";
    FOpen = true;
  }
  void End() {
    if (FOpen) QTextStream(stderr) << "\n";
    FOpen = false;
  }

private:
  int FRuns;
  bool FShown;
  bool FOpen = false;
  int FLast = -1;
  int FLastRun = -1;
};

using TRunOne = std::function<TSweepRun(int index, const TStudyProgress& progress)>;

// A shard's part: slice K of N of the runs written to --shard-out, for zelto-cli gather.
int RunShard(const TCommandLine& line, const QString& command, int count, TStudyRunOrigin origin, const TRunOne& runOne);

// A worker's part: the runs of --worker-slice FIRST:END written to --worker-out.
int RunWorkerSlice(const TCommandLine& line, const QString& command, int count, const TRunOne& runOne);

// Every run of the study in order, here or spread over --jobs processes of this program started on
// slices of the runs (the library is up to date by now, so none of them compiles). Returns the
// error text, empty when every run was made (failed runs included).
[[nodiscard]] QString RunStudy(const QString& command, const QStringList& words, const QString& startFolder,
                               const TCommandLine& line, int count, const TRunOne& runOne, std::vector<TSweepRun>& runs);

// The failed runs on standard error, each with its values; their number.
int ReportFailures(const QString& command, const std::vector<TSweepRun>& runs,
                   const std::function<QString(const TSweepRun&)>& label);

// The chart's outputs: those asked for, or those shown during the first run that stored any.
[[nodiscard]] QString ChosenOutputs(const TCommandLine& line, const std::vector<TSweepRun>& runs, QStringList& outputs);

// The bundle open with its library up to date, or null after printing why not.
std::unique_ptr<TKernel> KernelWithLibrary(const QString& command, const QString& bundle);

// A study's end: the error of writing its results, else the runs that failed, else the written
// file's status line (when a file was written).
int StudyExitStatus(const QString& command, const QString& error, int failed, size_t runs, const QString& status,
                    bool wroteFile);

// The run control's settings from the preferences.
TSimulationPrefs StudyPrefs();

struct TExperimentSource;
// Every run's experiment: the source the study starts from (ChooseExperiment), then the run options
// of the command line (--method, --end, ...).
TExperimentSetup StudyExperimentSetup(const TCommandLine& line, const TExperimentSource& source);
// The two halves of it, for a study whose runs may start from experiments of their own (fit).
TExperimentSetup RunOptionsSetup(const TCommandLine& line);
TExperimentSetup SourceSetup(const TExperimentSource& source);
// A study's fingerprint with the run options given, so that slices run with other options are
// foreign to each other; unchanged without run options.
QString WithRunOptions(const QString& fingerprint, const TCommandLine& line);

// What gather shares with the sweep and the Monte Carlo study: their options and their results.
extern const QString kSweep;
extern const QString kMonteCarlo;
[[nodiscard]] QString ReadSweepOptions(const TCommandLine& line, std::vector<TSweepAxis>& axes);
int WriteSweepResults(const QString& command, const TCommandLine& line, const std::vector<TSweepAxis>& axes,
                      const std::vector<TSweepRun>& runs);
struct TSampledValue;
[[nodiscard]] QString ReadMonteCarloOptions(const TCommandLine& line, int& runs, uint64_t& seed,
                                            std::vector<TSampledValue>& given);
int WriteMonteCarloResults(const QString& command, const TCommandLine& line, const std::vector<TSampledValue>& sampled,
                           const std::vector<TSweepRun>& runs);
