// What a run from the command line costs beyond the model library's own work:
//  - BM_LibraryAlone: the library driven through its exports for 10^6 output steps of Lorenz
//    (RK4fixed, step 0.001, an output after every step), taking the 10 outputs after each step;
//  - BM_RunControlFirst: the same run through the simulation run control that zelto-cli and the
//    simulation window use, which stores each row of the 10 outputs in the experiment's data: the
//    first run of a new experiment (what `zelto-cli run` does), whose rows go into fresh memory;
//  - BM_RunControlAgain: runs again of one experiment (the desktop program's next run), which
//    keep the memory the first one filled;
//  - BM_FreshMemory: storing the same rows (88 MB) alone, into memory fresh from the system: the
//    floor of a first run that stores them (the system clears each page it hands out);
//  - BM_CliRunUnchanged: `zelto-cli run` of the compiled logistic example (no compiler), as a
//    user starts it: a new process that opens the bundle, decides from the library's build key that
//    it is current (generating the model source and hashing it with the template and the library),
//    loads the library, runs and writes CSV;
//  - BM_CliRunUnchangedLarge: the same for a chain of 1,000 states, where the decision generates
//    and hashes a source of about a megabyte.
// The models are imported and compiled with zelto-cli once, before the timings; a summary gives
// the ratio of the run control to the library.
#include "experiment/Experiment.h"
#include "host/CallDLL.h"
#include "host/SimulationRun.h"
#include "support/QuietRun.h"
#include "support/SummaryReporter.h"
#include "kernel/Kernel.h"
#include "runtime/DLLconst.h"
#include "workspace/RootContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <string>

namespace {

const QString kCli = QStringLiteral(ZELTO_BUILD_DIR "/bin/zelto-cli");
constexpr double kStep = 1e-3;
constexpr double kEnd = 1000;  // 10^6 steps

// Lorenz with its three derivatives as auxiliary variables and three parameters: with time, ten
// stored outputs.
const char* kLorenzJson = R"json({"ZeltoModel" : {
  "ModelName" : "Lorenz", "ZeltoVersion" : "1.3.4", "ModelVersion" : "1", "ModelDate" : "bench", "TimeUnit" : "s",
  "ModelComponents" : [
    {"StateVariable" : {"Name" : "x", "DefaultInitialValue" : "1", "Formula" : "dx"}},
    {"StateVariable" : {"Name" : "y", "DefaultInitialValue" : "1", "Formula" : "dy"}},
    {"StateVariable" : {"Name" : "z", "DefaultInitialValue" : "1", "Formula" : "dz"}},
    {"AuxiliaryVariable" : {"Name" : "dx", "Formula" : "sigma*(y - x)"}},
    {"AuxiliaryVariable" : {"Name" : "dy", "Formula" : "x*(rho - z) - y"}},
    {"AuxiliaryVariable" : {"Name" : "dz", "Formula" : "x*y - beta*z"}},
    {"ConstantOrParameter" : {"Name" : "sigma", "Kind" : "Adjustable", "DefaultValue" : "10"}},
    {"ConstantOrParameter" : {"Name" : "rho", "Kind" : "Adjustable", "DefaultValue" : "28"}},
    {"ConstantOrParameter" : {"Name" : "beta", "Kind" : "Adjustable", "DefaultValue" : "2.6666666666666667"}}
  ]}})json";

QTemporaryDir* Folder = nullptr;
QString LorenzBundle, LorenzLibrary, LogisticBundle, ChainBundle;

// A chain of states, each fed by the one before: x1' = 1 - x1, xi' = x(i-1) - xi.
QByteArray ChainJson(int states) {
  QByteArray json = R"({"ZeltoModel" : {"ModelName" : "Chain", "ZeltoVersion" : "1.3.4", "ModelVersion" : "1",
  "ModelDate" : "bench", "TimeUnit" : "s", "ModelComponents" : [)";
  for (int i = 1; i <= states; ++i) {
    const QByteArray feed = i == 1 ? QByteArray("1") : "x" + QByteArray::number(i - 1);
    json += (i > 1 ? ",\n" : "\n") + QByteArray(R"(    {"StateVariable" : {"Name" : "x)") + QByteArray::number(i) +
            R"(", "DefaultInitialValue" : "0", "Formula" : ")" + feed + " - x" + QByteArray::number(i) + "\"}}";
  }
  return json + "\n  ]}}\n";
}

bool Cli(const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(kCli, arguments);
  process.waitForFinished(300000);
  if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
  std::fprintf(stderr, "zelto-cli %s failed: %s\n", qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
  return false;
}

bool Prepare() {
  Folder = new QTemporaryDir;
  const QString json = Folder->filePath(QStringLiteral("lorenz.json"));
  QFile file(json);
  if (!file.open(QIODevice::WriteOnly) || file.write(kLorenzJson) < 0) return false;
  file.close();
  LorenzBundle = Folder->filePath(QStringLiteral("Lorenz.zmd"));
  LorenzLibrary = Folder->filePath(QStringLiteral("Lorenz.so"));
  const QString examples = QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/Logistic/");
  for (const QString& name : QDir(examples).entryList(QDir::Files))
    QFile::copy(examples + name, Folder->filePath(name));
  LogisticBundle = Folder->filePath(QStringLiteral("Logistic.zmd"));
  const QString chainJson = Folder->filePath(QStringLiteral("chain.json"));
  QFile chain(chainJson);
  if (!chain.open(QIODevice::WriteOnly) || chain.write(ChainJson(1000)) < 0) return false;
  chain.close();
  ChainBundle = Folder->filePath(QStringLiteral("Chain.zmd"));
  return Cli({QStringLiteral("import"), json, QStringLiteral("--bundle"), LorenzBundle}) &&
         Cli({QStringLiteral("compile"), LorenzBundle}) && Cli({QStringLiteral("compile"), LogisticBundle}) &&
         Cli({QStringLiteral("import"), chainJson, QStringLiteral("--bundle"), ChainBundle}) &&
         Cli({QStringLiteral("compile"), ChainBundle});
}

class SilentReporter : public TModelErrorReporter {
 public:
  void ReportError(const QString&, int32_t, int32_t) override {}
};

void BM_LibraryAlone(benchmark::State& state) {
  SilentReporter reporter;
  TModelWrapper wrapper(LorenzLibrary, false, &reporter);
  std::vector<double> outputs(size_t(wrapper.InfoNumOut()) + 1);
  int64_t rows = 0;
  for (auto _ : state) {
    wrapper.Setup(quenta::driverRK4Fixed, 3, kStep, kStep, kStep, 1e-3, 1e-10);  // manual initial step
    wrapper.SetTimeControl(0, kEnd, quenta::outputBySteps, kStep, 1);             // after every step
    std::vector<double> params(size_t(wrapper.InfoNumPar()) + 1), states(size_t(wrapper.InfoNumStVar()) + 1);
    std::vector<uint8_t> paramMask(params.size()), stateMask(states.size());
    wrapper.SetInitialState(params, paramMask, states, stateMask);
    double time = 0;
    int32_t status = 0;
    rows = 0;
    wrapper.GetOutputs(outputs);
    ++rows;
    while (status == 0 && wrapper.Initialised()) {
      wrapper.DoOutputInterval(time, status);
      wrapper.GetOutputs(outputs);
      ++rows;
    }
    benchmark::DoNotOptimize(outputs.data());
  }
  state.counters["rows"] = double(rows);
}

// The Lorenz run of BM_LibraryAlone set up in an experiment and its run control, as a
// simulation window holds them.
struct TLorenzRun {
  TKernel Kernel;
  TQuietFeedback Feedback;
  std::unique_ptr<TSimulationRun> Run;
  QString Error;

  TLorenzRun() {
    Kernel.LoadZMD(LorenzBundle, Error);
    if (Error.isEmpty()) Kernel.CreateExperiment(Error);
    if (!Error.isEmpty()) return;
    TExperiment& e = *Kernel.Experiment();
    e.MMethod = QStringLiteral("RK4fixed");
    e.MTypeOfTimeStep = 1;
    e.MMaxTimeStep = QString::number(kStep);
    e.MStartTime = QStringLiteral("0");
    e.MTimeSetting = 1;
    e.MEndTime = QString::number(kEnd);
    e.OutputControlNr = 1;
    e.OutputSteps = QStringLiteral("1");
    Run = std::make_unique<TSimulationRun>(e, Feedback, QuietPrefs());
    if (!Run->Init(RootContainer().dllFilename()))
      Error = QStringLiteral("the library did not load");
    else if (Run->SetAutoIntervalText(QStringLiteral("1000")) != QLatin1String("1000"))
      Error = QStringLiteral("the run control did not take 1000 rows a slice");
  }
};

void CountRows(benchmark::State& state, TLorenzRun& lorenz, const rusage& before) {
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  state.counters["page faults"] = benchmark::Counter(double(after.ru_minflt - before.ru_minflt),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["rows"] = double(lorenz.Kernel.Experiment()->ExperimentData->Rows());
}

// The first run of a new experiment: its rows go into memory fresh from the system.
void BM_RunControlFirst(benchmark::State& state) {
  TLorenzRun lorenz;
  if (!lorenz.Error.isEmpty()) {
    state.SkipWithError(qPrintable(lorenz.Error));
    return;
  }
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) RunToEnd(*lorenz.Run);
  CountRows(state, lorenz, before);
}

// Runs again of one experiment, kept from one repetition to the next, after a first run
// (untimed): they keep the memory it filled.
void BM_RunControlAgain(benchmark::State& state) {
  static TLorenzRun* lorenz = nullptr;
  if (!lorenz) {
    lorenz = new TLorenzRun;
    if (lorenz->Error.isEmpty()) RunToEnd(*lorenz->Run);
  }
  if (!lorenz->Error.isEmpty()) {
    state.SkipWithError(qPrintable(lorenz->Error));
    return;
  }
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) RunToEnd(*lorenz->Run);
  CountRows(state, *lorenz, before);
}

void BM_FreshMemory(benchmark::State& state) {
  constexpr int kRows = 1000001;
  QStringList names;
  for (int c = 0; c < 11; ++c) names << QStringLiteral("v%1").arg(c);
  std::vector<double> row(size_t(names.size()), 1.0);
  for (auto _ : state) {
    TExperimentData data(names);
    data.ReserveRows(kRows);
    for (int r = 0; r < kRows; ++r) {
      row[0] = double(r);
      data.AppendRow(row.data());
    }
    benchmark::DoNotOptimize(data.Data.data());
  }
}

void BM_CliRunUnchanged(benchmark::State& state) {
  const QString csv = Folder->filePath(QStringLiteral("logistic.csv"));
  for (auto _ : state)
    if (!Cli({QStringLiteral("run"), LogisticBundle, QStringLiteral("--csv"), csv})) state.SkipWithError("run failed");
}

void BM_CliRunUnchangedLarge(benchmark::State& state) {
  const QString csv = Folder->filePath(QStringLiteral("chain.csv"));
  for (auto _ : state)
    if (!Cli({QStringLiteral("run"), ChainBundle, QStringLiteral("--end"), QStringLiteral("1"), QStringLiteral("--store"),
              QStringLiteral("x1000"), QStringLiteral("--csv"), csv}))
      state.SkipWithError("run failed");
}

// Storing alone comes first, so that its first repetition meets the system's memory as a first run does.
BENCHMARK(BM_FreshMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RunControlFirst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RunControlAgain)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_CliRunUnchanged)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CliRunUnchangedLarge)->Unit(benchmark::kMillisecond)->Iterations(5);


}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!Prepare()) return 1;
  benchmark::Initialize(&argc, argv);
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The fastest repetition of each: the machine is shared, and what others take only adds.
  const double library = std::min(reporter.Seconds("BM_LibraryAlone"), reporter.Seconds("BM_LibraryAlone again"));
  const double first = reporter.Seconds("BM_RunControlFirst"), later = reporter.Seconds("BM_RunControlFirst again");
  const double again = std::min(reporter.Seconds("BM_RunControlAgain"), reporter.Seconds("BM_RunControlAgain again"));
  const double memory = reporter.Seconds("BM_FreshMemory"), memoryAgain = reporter.Seconds("BM_FreshMemory again");
  const double cli = reporter.Seconds("BM_CliRunUnchanged");
  const double cliLarge = reporter.Seconds("BM_CliRunUnchangedLarge");
  if (library > 0 && first > 0 && later > 0 && again > 0) {
    std::printf("\n10^6 rows of 10 outputs: library %.3f s; run control storing them (target 1.3 times the library):\n"
                "  first run of the process %.3f s, ratio %.2f; first run of a later experiment %.3f s, ratio %.2f;\n"
                "  run again of an experiment %.3f s, ratio %.2f\n",
                library, first, first / library, later, later / library, again, again / library);
    std::printf("storing the rows alone: first in the process %.3f s, again %.3f s (the difference is the system "
                "handing out fresh memory)\n",
                memory, memoryAgain);
    std::printf("the floor of a run whose rows go into fresh memory: library + storing alone = %.3f s, ratio %.2f\n",
                library + memoryAgain, (library + memoryAgain) / library);
  }
  if (cli > 0) std::printf("zelto-cli run of the compiled logistic example: %.3f s (target 0.1 s)\n", cli);
  if (cliLarge > 0) std::printf("zelto-cli run of a compiled chain of 1,000 states: %.3f s\n", cliLarge);
  delete Folder;
  benchmark::Shutdown();
  return 0;
}
