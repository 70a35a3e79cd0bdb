// The live run of the desktop program on the example model (compiled once with g++), with the run
// options set for 5 x 10^5 stored rows: the longest stall of the event loop while the simulation
// window runs with its live graph (target: under 100 ms), measured by a 1 ms probe timer, and the
// cost per stored row of three layers: the model library through the simulator alone, the run
// control storing every row in the experiment (no window), and the window with its live graph.
#include "experiment/Experiment.h"
#include "host/SimulationRun.h"
#include "support/QuietRun.h"
#include "kernel/Kernel.h"
#include "ui/Compile.h"
#include "ui/Simulation.h"
#include "workspace/RootContainer.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kRows = 500000;

// The example bundle copied, compiled, and an experiment of kRows output steps.
struct TLiveRunSetup {
  QTemporaryDir Dir;
  TKernel Kernel;
  QString Dll;

  TLiveRunSetup() {
    const QString from = QStringLiteral(ZELTO_EXAMPLE_DIR);
    for (const QString& name : {QStringLiteral("Logistic.zmd"), QStringLiteral("Logistic.mdl")})
      QFile::copy(from + name, Dir.filePath(name));
    QString error;
    Kernel.LoadZMD(Dir.filePath(QStringLiteral("Logistic.zmd")), error);
    if (error.isEmpty()) Kernel.SaveZMD(error);
    if (error.isEmpty()) {
      TfrmCompile compile(*Kernel.Model());
      compile.btnOkClick();
      error = compile.LastError();
    }
    if (error.isEmpty()) Kernel.CreateExperiment(error);
    if (!error.isEmpty()) qFatal("%s", qPrintable(error));
    Dll = RootContainer().dllFilename();
    TExperiment& e = *Kernel.Experiment();
    e.MTypeOfTimeStep = 1;
    e.MMethod = QStringLiteral("RK4fixed");
    e.MStartTime = QStringLiteral("0");
    e.MTimeSetting = 1;
    e.MEndTime = QStringLiteral("10");
    e.MMaxTimeStep = QString::number(10.0 / kRows);
    e.OutputControlNr = 1;
    e.OutputSteps = QStringLiteral("1");
  }
};

TLiveRunSetup& Setup() {
  static TLiveRunSetup* setup = new TLiveRunSetup;
  return *setup;
}

// Answers every question box with No, so that nothing waits for a user.
void AnswerBoxes(QObject* owner) {
  auto* timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(QMessageBox::No);
  });
  timer->start(10);
}

// Feedback that shows nothing: the run control without a window.
// The model library through the simulator: every output interval and its outputs, nothing kept.
void BM_LibraryThroughSimulator(benchmark::State& state) {
  TExperiment& e = *Setup().Kernel.Experiment();
  TQuietFeedback quiet;
  TSimulationRun run(e, quiet, QuietPrefs());
  if (!run.Init(Setup().Dll)) {
    state.SkipWithError("the library did not load");
    return;
  }
  TSimulator& simulator = *run.Simulator();
  int rows = 0;
  for (auto _ : state) {
    (void)simulator.StartSimulation(e.ExpStateVars, e.ExpParameters, e.ExpTabulars);
    rows = 1;
    while (simulator.SimulationStatus() == TSimulator::kRunning) {
      simulator.NextOutputInterval();
      simulator.GetOutputVars();
      benchmark::DoNotOptimize(simulator.OutputValues()[1]);
      ++rows;
    }
  }
  state.counters["rows"] = rows;
  state.counters["ns_per_row"] = benchmark::Counter(double(rows) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The run control as the window drives it, storing every row in the experiment, without a window.
void BM_RunControlStoringRows(benchmark::State& state) {
  TExperiment& e = *Setup().Kernel.Experiment();
  TQuietFeedback quiet;
  TSimulationRun run(e, quiet, QuietPrefs());
  if (!run.Init(Setup().Dll)) {
    state.SkipWithError("the library did not load");
    return;
  }
  if (run.SetAutoIntervalText(QStringLiteral("1000")) != QLatin1String("1000")) {
    state.SkipWithError("the run control did not take 1000 rows a slice");
    return;
  }
  for (auto _ : state) RunToEnd(run);
  const int rows = e.ExperimentData->Rows();
  state.counters["rows"] = rows;
  state.counters["ns_per_row"] = benchmark::Counter(double(rows) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The simulation window with its live graph, as a user starts it; the speed option "run without
// interrupt for" is the argument. A 1 ms probe timer measures the longest gap in the event loop.
void BM_SimulationWindowLiveGraph(benchmark::State& state) {
  TExperiment& e = *Setup().Kernel.Experiment();
  TfrmSimulation window;
  AnswerBoxes(&window);
  window.resize(1400, 800);
  window.show();
  window.Init(&e, Setup().Dll, e.ModelTimeUnit);
  auto* interval = window.findChild<QLineEdit*>(QStringLiteral("edtInterval"));
  interval->setText(QString::number(state.range(0)));
  emit interval->editingFinished();
  double longestStall = 0;
  for (auto _ : state) {
    QElapsedTimer sinceProbe;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      longestStall = std::max(longestStall, double(sinceProbe.nsecsElapsed()) / 1e6);
      sinceProbe.restart();
    });
    window.btnStartStopClick();
    sinceProbe.start();
    probe.start();
    while (!window.Idle()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    probe.stop();
  }
  const int rows = e.ExperimentData->Rows();
  state.counters["rows"] = rows;
  state.counters["shown_points"] = window.Chart()->graph(0)->dataCount();
  state.counters["longest_stall_ms"] = longestStall;
  state.counters["ns_per_row"] = benchmark::Counter(double(rows) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LibraryThroughSimulator)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunControlStoringRows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulationWindowLiveGraph)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Setup();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
