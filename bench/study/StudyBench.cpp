// The speed-up of a study spread over the machine's cores: 1,000 runs of the predator-prey example
// (a sweep of alpha; RK4 at step 0.0001 to time 10, an output every 0.1) with zelto-cli sweep
// --jobs 1 and with --jobs set to the number of cores, each as a user starts it. The model is
// compiled once before the timings; the summary gives the speed-up.
#include "support/SummaryReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

const QString kCli = QStringLiteral(ZELTO_BUILD_DIR "/bin/zelto-cli");

QTemporaryDir* Folder = nullptr;
QString Bundle;

bool Cli(const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(kCli, arguments);
  process.waitForFinished(-1);
  if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
  std::fprintf(stderr, "zelto-cli %s failed: %s\n", qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
  return false;
}

bool Prepare() {
  Folder = new QTemporaryDir;
  const QString examples = QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/PredatorPrey/");
  for (const QString& name : QDir(examples).entryList(QDir::Files)) QFile::copy(examples + name, Folder->filePath(name));
  Bundle = Folder->filePath(QStringLiteral("PredatorPrey.zmd"));
  return Cli({QStringLiteral("compile"), Bundle});
}

int Cores() { return std::max(1, int(std::thread::hardware_concurrency())); }

void Sweep(benchmark::State& state, int jobs) {
  const QString csv = Folder->filePath(QStringLiteral("sweep.csv"));
  for (auto _ : state)
    if (!Cli({QStringLiteral("sweep"), Bundle, QStringLiteral("--vary"), QStringLiteral("alpha=0.9:1.3:1000"),
              QStringLiteral("--method"), QStringLiteral("RK4fixed"), QStringLiteral("--step"), QStringLiteral("0.0001"),
              QStringLiteral("--output-control"), QStringLiteral("time"), QStringLiteral("--output-step"),
              QStringLiteral("0.1"), QStringLiteral("--jobs"), QString::number(jobs), QStringLiteral("--csv"), csv}))
      state.SkipWithError("the sweep failed");
  state.counters["jobs"] = jobs;
}

void BM_OneAfterAnother(benchmark::State& state) { Sweep(state, 1); }
void BM_AllCores(benchmark::State& state) { Sweep(state, Cores()); }

BENCHMARK(BM_OneAfterAnother)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AllCores)->Unit(benchmark::kMillisecond)->Iterations(2);


}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!Prepare()) return 1;
  benchmark::Initialize(&argc, argv);
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double serial = reporter.Seconds("BM_OneAfterAnother");
  const double parallel = reporter.Seconds("BM_AllCores");
  if (serial > 0 && parallel > 0)
    std::printf("\n1,000 runs of predator-prey: one after another %.2f s, on %d cores %.2f s, speed-up %.2f\n", serial,
                Cores(), parallel, serial / parallel);
  delete Folder;
  benchmark::Shutdown();
  return 0;
}
