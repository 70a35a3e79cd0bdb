/*
 * Runs a parameter study's runs in this process, spread over worker processes of the same program,
 * or as one shard of a study split across machines. Slices of runs go to a file with
 * WriteStudyRuns and come back with ReadStudyRuns. RunStudy starts each worker with --worker-slice
 * and --worker-out, and the worker answers through RunWorkerSlice. The parent waits for the
 * workers in start order and puts each slice's runs back at their indices. CheckOutputFiles must
 * accept the command line before RunShard runs, since RunShard ignores ReadShard's result. Other
 * helpers report failed runs, pick chart outputs, prepare the kernel and chain the experiment
 * setup steps.
 */
#include "CliStudySupport.h"

#include "CliCommands.h"
#include "CliExperimentSource.h"
#include "CliRunOptions.h"

#include "experiment/ExperimentContext.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The words for a worker: the study's own, without what only the study that gathers does.
QStringList WorkerWords(const QStringList& words) {
  const QStringList dropped{QStringLiteral("--csv"), QStringLiteral("--plot"), QStringLiteral("--jobs")};
  QStringList kept;
  for (qsizetype i = 0; i < words.size(); ++i) {
    // Only the part before '=' is compared, so both "--jobs=4" and "--jobs 4" are caught.
    const QString name = words[i].section(u'=', 0, 0);
    if (!dropped.contains(name)) {
      kept << words[i];
    } else if (!words[i].contains(u'=')) {
      // Without '=' the value is the next word, so it is skipped too: {"--jobs","4","--end","10"}
      // keeps {"--end","10"}.
      ++i;  // its value
    }
  }
  return kept;
}

// Runs first..end-1 and writes them with their origin to filename.
int RunSliceToFile(const QString& command, int first, int end, const TStudyRunOrigin& origin, const QString& filename,
                   const TRunOne& runOne) {
  // The bar counts only this slice, so its run numbers are offset by first.
  TStudyProgressBar bar(end - first);
  std::vector<TSweepRun> runs;
  for (int i = first; i < end; ++i)
    runs.push_back(runOne(i, origin.Shard > 0 ? TStudyProgress([&bar, first, i](int percent) { bar.Show(i - first, percent); })
                                              : TStudyProgress()));
  // Ending the bar here, not in its destructor, puts any write error below on a line of its own.
  bar.End();
  const QString error =
      WriteFileWhole(filename, [&](QIODevice& file) { return WriteStudyRuns(file, first, runs, origin); });
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitFailure;
  }
  return 0;
}

}  // namespace

bool ReadShard(const QString& text, int& shard, int& shards) {
  // Each part is trimmed, so " 2 / 5 " gives (2, 5). "3/2" and "1/2/3" give false, and so does
  // "4", because a missing part reads as an empty string that fails toInt.
  const QStringList parts = text.trimmed().split(u'/');
  bool shardOk = false, shardsOk = false;
  shard = parts.value(0).trimmed().toInt(&shardOk);
  shards = parts.value(1).trimmed().toInt(&shardsOk);
  return parts.size() == 2 && shardOk && shardsOk && shards >= 1 && shard >= 1 && shard <= shards;
}

QString CheckOutputFiles(const TCommandLine& line) {
  if (line.Has(QStringLiteral("--shard"))) {
    int shard = 0, shards = 0;
    if (!ReadShard(line.Value(QStringLiteral("--shard")), shard, shards))
      return QStringLiteral("--shard must be K/N with K from 1 to N, not '%1'").arg(line.Value(QStringLiteral("--shard")));
    if (!line.Has(QStringLiteral("--shard-out"))) return QStringLiteral("--shard needs --shard-out FILE for the slice's results");
    // These options belong to the gathering or multi-process study, so a shard refuses them before
    // any file is made.
    for (const char* name : {"--csv", "--plot", "--jobs"})
      if (line.Has(QString::fromLatin1(name)))
        return QStringLiteral("%1 does not go with --shard: a shard writes only its slice, zelto-cli gather the rest")
            .arg(QString::fromLatin1(name));
  } else if (line.Has(QStringLiteral("--shard-out"))) {
    return QStringLiteral("--shard-out goes with --shard K/N");
  }
  if (line.Has(QStringLiteral("--jobs"))) {
    int jobs = 0;
    const QString error = WholeNumberProblem(line, QStringLiteral("--jobs"), 1, jobs);
    if (!error.isEmpty()) return error;
  }
  return OutputFilesProblem(line, {"--csv", "--plot", "--shard-out"});
}



int RunShard(const TCommandLine& line, const QString& command, int count, TStudyRunOrigin origin, const TRunOne& runOne) {
  // ReadShard fills origin.Shard and origin.Shards in place, and both ShardRuns and the written
  // file use them.
  static_cast<void>(ReadShard(line.Value(QStringLiteral("--shard")), origin.Shard, origin.Shards));  // checked before
  // The slice is the half-open range [first, end).
  const auto [first, end] = ShardRuns(count, origin.Shard, origin.Shards);
  const int exitCode = RunSliceToFile(command, first, end, origin, line.Value(QStringLiteral("--shard-out")), runOne);
  if (exitCode == 0)
    PrintStatus(QStringLiteral("Wrote runs %1 to %2 of %3 (slice %4 of %5) to %6")
                    .arg(first + 1).arg(end).arg(count).arg(origin.Shard).arg(origin.Shards)
                    .arg(line.Value(QStringLiteral("--shard-out"))));
  return exitCode;
}

int RunWorkerSlice(const TCommandLine& line, const QString& command, int count, const TRunOne& runOne) {
  const QStringList bounds = line.Value(QStringLiteral("--worker-slice")).split(u':');
  bool firstOk = false, endOk = false;
  const int first = bounds.value(0).toInt(&firstOk);
  const int end = bounds.value(1).toInt(&endOk);
  // For count 10, "3:7" and the empty slice "0:0" pass, while "7:3" and "0:11" fail.
  if (bounds.size() != 2 || !firstOk || !endOk || first < 0 || end > count || first > end ||
      !line.Has(QStringLiteral("--worker-out"))) {
    PrintError(command, QStringLiteral("a worker needs --worker-slice FIRST:END within the runs and --worker-out"));
    return kExitUsage;
  }
  // A worker writes with a default origin, so no shard numbers go into its file.
  return RunSliceToFile(command, first, end, {}, line.Value(QStringLiteral("--worker-out")), runOne);
}

QString RunStudy(const QString& command, const QStringList& words, const QString& startFolder, const TCommandLine& line,
                 int count, const TRunOne& runOne, std::vector<TSweepRun>& runs) {
  // CheckOutputFiles has checked --jobs already. A value that fails toInt gives 0, which falls to
  // the serial path.
  const int jobs = line.Has(QStringLiteral("--jobs")) ? line.Value(QStringLiteral("--jobs")).trimmed().toInt() : 1;
  TStudyProgressBar bar(count);
  if (jobs <= 1 || count <= 1) {
    for (int i = 0; i < count; ++i) runs.push_back(runOne(i, [&bar, i](int percent) { bar.Show(i, percent); }));
    return QString();
  }
  // The folder and the workers' result files are removed when folder goes out of scope on return.
  QTemporaryDir folder;
  if (!folder.isValid()) return QStringLiteral("Could not make a folder for the workers' results");
  const std::vector<std::pair<int, int>> slices = RunSlices(count, jobs);
  std::vector<std::unique_ptr<QProcess>> workers;
  for (size_t k = 0; k < slices.size(); ++k) {
    auto& worker = workers.emplace_back(std::make_unique<QProcess>());
    worker->setWorkingDirectory(startFolder);
    // Standard error is kept apart so a failed worker's messages can be quoted in the error.
    worker->setProcessChannelMode(QProcess::SeparateChannels);
    // Every worker is started before any is waited on, so they run at once. The working folder
    // matches this process's start folder so relative paths in the words resolve alike. The result
    // file is named by the slice's index k.
    worker->start(QCoreApplication::applicationFilePath(),
                  QStringList{command} + WorkerWords(words) +
                      QStringList{QStringLiteral("--worker-slice"),
                                  QStringLiteral("%1:%2").arg(slices[k].first).arg(slices[k].second),
                                  QStringLiteral("--worker-out"), folder.filePath(QString::number(k))});
  }
  // Sized up front so slices can be placed by index as they are read.
  runs.resize(size_t(count));
  QString error;
  int done = 0;
  for (size_t k = 0; k < workers.size(); ++k) {
    QProcess& worker = *workers[k];
    // No timeout, so a hung worker holds the study.
    worker.waitForFinished(-1);
    QFile file(folder.filePath(QString::number(k)));
    std::vector<TSweepRun> part;
    int first = -1;
    // A slice counts only on a normal exit with code 0, a readable file, the expected first index
    // and exactly end − first runs.
    const bool read = worker.exitStatus() == QProcess::NormalExit && worker.exitCode() == 0 &&
                      file.open(QIODevice::ReadOnly) && ReadStudyRuns(file, first, part) &&
                      first == slices[k].first && int(part.size()) == slices[k].second - slices[k].first;
    if (!read) {
      // Only the first failure's text is kept. The loop still waits for every worker, and a failed
      // slice's runs stay default-constructed.
      if (error.isEmpty())
        error = QStringLiteral("a worker process for runs %1 to %2 failed: %3")
                    .arg(slices[k].first + 1)
                    .arg(slices[k].second)
                    .arg(OneLine(QString::fromLocal8Bit(worker.readAllStandardError())).trimmed());
      continue;
    }
    for (size_t i = 0; i < part.size(); ++i) runs[size_t(first) + i] = std::move(part[i]);
    done += int(part.size());
    // Progress reflects runs gathered: for 10 runs, after slices of 4 and 3 the call is Show(6,
    // 100), which shows 70%.
    bar.Show(done - 1, 100);
  }
  return error;
}

int ReportFailures(const QString& command, const std::vector<TSweepRun>& runs,
                   const std::function<QString(const TSweepRun&)>& label) {
  int failed = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].Result.Error.isEmpty()) continue;
    ++failed;
    // Runs are numbered from 1, and the caller's label describes each run's values.
    PrintError(command, QStringLiteral("run %1 (%2): %3").arg(i + 1).arg(label(runs[i]), runs[i].Result.Error));
  }
  return failed;
}

QString ChosenOutputs(const TCommandLine& line, const std::vector<TSweepRun>& runs, QStringList& outputs) {
  // The first run with stored names is the reference. With none, outputs stays unchanged and no
  // error is returned.
  const auto stored = std::find_if(runs.begin(), runs.end(), [](const TSweepRun& r) { return !r.Result.Names.isEmpty(); });
  if (stored == runs.end()) return QString();
  if (!line.Has(QStringLiteral("--outputs"))) {
    outputs = stored->Result.Shown;
    return QString();
  }
  for (const QString& name : line.Value(QStringLiteral("--outputs")).split(u',', Qt::SkipEmptyParts)) {
    // The first stored name is never accepted. Names are trimmed, so "--outputs x, y" asks for "x"
    // and "y".
    if (!stored->Result.Names.mid(1).contains(name.trimmed()))
      return QStringLiteral("--outputs: the runs store no output named %1").arg(name.trimmed());
    outputs << name.trimmed();
  }
  return QString();
}

std::unique_ptr<TKernel> KernelWithLibrary(const QString& command, const QString& bundle) {
  std::unique_ptr<TKernel> kernel = KernelWithBundle(command, bundle);
  if (!kernel) return nullptr;
  // A model using arrays is refused. CompilableModel prints the reason.
  if (kernel->Model()->UsesArrays()) {
    CompilableModel(*kernel, command);  // says why
    return nullptr;
  }
  const bool quick = QuickCompileWanted(false);  // as the preferences say
  if (!EnsureLibrary(*kernel, command, quick)) return nullptr;
  return kernel;
}

int StudyExitStatus(const QString& command, const QString& error, int failed, size_t runs, const QString& status,
                    bool wroteFile) {
  // A write error wins over failed runs, and the status line prints only when neither happened.
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitFailure;
  }
  if (failed > 0) {
    PrintError(command, QStringLiteral("%1 of %2 runs failed").arg(failed).arg(runs));
    return kExitFailure;
  }
  if (wroteFile) PrintStatus(status);
  return 0;
}

TSimulationPrefs StudyPrefs() {
  TSimulationPrefs prefs;
  prefs.DomainCheck = Preferences().DomainCheck();
  prefs.UnloadDLLSaveMode = Preferences().UnloadDLLSaveMode();
  prefs.FewerRowsHint = FewerRowsHint();
  return prefs;
}

QString WithRunOptions(const QString& fingerprint, const TCommandLine& line) {
  QStringList given;
  for (const TOptionRule& rule : RunOptionRules())
    if (line.Has(rule.Name)) given << rule.Name + u'=' + line.Value(rule.Name).trimmed();
  if (given.isEmpty()) return fingerprint;
  // The result is the fingerprint, ';' and a 64-character SHA-256 hex digest of the trimmed
  // options.
  return fingerprint + u';' +
         QString::fromLatin1(QCryptographicHash::hash(given.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
}

TExperimentSetup RunOptionsSetup(const TCommandLine& line) {
  // line is captured by copy, so the setup can outlive the caller's command line.
  return [line](TExperiment& experiment) { return ApplyRunOptions(experiment, line); };
}

TExperimentSetup SourceSetup(const TExperimentSource& source) {
  return [source](TExperiment& experiment) { return LayExperimentSource(experiment, source); };
}

TExperimentSetup StudyExperimentSetup(const TCommandLine& line, const TExperimentSource& source) {
  return [line, source](TExperiment& experiment) {
    const QString error = LayExperimentSource(experiment, source);
    // Run options are applied only after the source is laid without error, and a source error is
    // returned as is.
    return error.isEmpty() ? ApplyRunOptions(experiment, line) : error;
  };
}
