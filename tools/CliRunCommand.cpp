// zelto-cli run: an experiment of a bundle run to the end through the same run control as the
// simulation window, its stored outputs written as CSV and, when asked, drawn as a chart.
#include "CliCommands.h"
#include "CliExperimentSource.h"
#include "CliRunOptions.h"
#include "CliSupport.h"

#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"
#include "host/AccuracyAudit.h"
#include "host/ExperimentExport.h"
#include "host/SimulationRun.h"
#include "interchange/ExperimentPorter.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "study/ExperimentAssignment.h"
#include "ui/ChartBuilder.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <qcustomplot.h>

#include <unistd.h>

#include <cmath>

namespace {

// Every error line of this command, including those from TTerminalFeedback, is printed under this
// name.
const QString kCommand = QStringLiteral("run");
// The exit status of an audit whose finer run did not finish: the run is neither judged good nor bad.
constexpr int kExitAuditFinerRunFailed = 3;

// %1 takes RunOptionsHelp, so the shared experiment and run options appear between --set and
// --csv.
QString Help() {
  return QStringLiteral(
    "usage: zelto-cli run BUNDLE.zmd [options]\n\n"
    "Runs an experiment of the model: the one given with --experiment, else the first one the bundle\n"
    "lists, else a new one with the model's defaults (standard error says which); the options below\n"
    "change it. An experiment made for a model of another name is refused unless --force. The model\n"
    "is compiled first unless its library was compiled on this machine from the model as it is now\n"
    "(quick or normal as asked); a library that came with the bundle is never loaded.\n"
    "The stored outputs go to standard output as CSV unless --csv names a file.\n\n"
    "  --set NAME=VALUE         an initial value of a state variable or the value of a parameter\n"
    "                           (may be repeated; fixed constants cannot be changed)\n"
    "%1"
    "  --csv OUT.csv            the stored outputs as CSV (names line, then one row per output time)\n"
    "  --plot OUT.png|.svg|.pdf a chart of the outputs shown during a run\n"
    "  --save-experiment FILE.exp  the experiment with its results, for the desktop program\n"
    "  --quick                  compile (when needed) with a lower optimisation level: much faster\n"
    "                           for large models, the library runs somewhat slower\n"
    "  --audit                  runs the experiment once more with half the step (fixed-step methods)\n"
    "                           or a hundredth of the error bounds and a tenth of the largest step, and\n"
    "                           reports, per output, the largest difference at the moments both runs\n"
    "                           stored; exit status 1 when an output does not agree to the accuracy,\n"
    "                           3 when the finer run does not finish\n"
    "  --audit-tolerance X      the accuracy the audit judges by, relative to each output's size\n"
    "                           (default: 100 times the relative error bound, or 1e-6 for fixed steps)\n")
      .arg(RunOptionsHelp());
}

// The terminal side of a run: errors and warnings as lines, the step-size warning once, no
// questions (the command line has said everything), and a progress bar when standard error is
// a terminal.
class TTerminalFeedback : public TSimulationFeedback {
public:
  // The bar is drawn only when standard error is a terminal, so redirected standard error gets no
  // carriage-return lines.
  TTerminalFeedback() : FProgressBar(isatty(STDERR_FILENO) == 1) {}
  // Ends any open bar line so later output starts on a line of its own.
  ~TTerminalFeedback() override { EndProgress(); }

  // The bar line is closed first so the message does not run on after it; Errors is counted
  // because RunCommand treats any error as failure and uses the count to avoid printing a second
  // reason.
  void ShowError(const QString& message) override {
    EndProgress();
    PrintError(kCommand, message);
    ++Errors;
  }
  void ShowWarning(const QString& message) override {
    EndProgress();
    QTextStream(stderr) << "warning: " << OneLine(message) << "\n";
  }
  // Always false: nothing is ever asked interactively.
  bool Confirm(const QString&) override { return false; }  // saving is asked for on the command line
  // Always Ignore, so the run carries on with the step it has instead of waiting for an answer.
  TStepAnswer AskStepSize(const QString&) override {
    ShowWarning(QStringLiteral("Smaller step size required for error control; the run goes on (this warning is "
                               "shown once)"));
    return TStepAnswer::Ignore;
  }
  // Any stop question ends the run; RunCommand then reports it as not finished.
  TStopAnswer AskStop(const QString&, const QString&, const QString&) override { return TStopAnswer::AbortRun; }
  // Commands, state changes and stored rows need no terminal output; the rows are read from
  // ExperimentData after the run.
  void SendCommand(int) override {}
  void StateChanged() override {}
  void RowStored(double, const std::vector<double>&) override {}
  // A repeated percentage is skipped to avoid redrawing; for 37% the bar has 37*40/100 = 14 '#'
  // and 26 spaces, the carriage return redraws the same line, and the trailing spaces cover a
  // longer time text from the last draw.
  void Progress(int percent, const QString& currentTimeText) override {
    if (!FProgressBar || percent == FLastPercent) return;
    FLastPercent = percent;
    // Only the bar is clamped to 0..100; the number printed after it is the percentage as given.
    const int filled = std::clamp(percent, 0, 100) * 40 / 100;
    QTextStream(stderr) << "\r[" << QString(filled, u'#') << QString(40 - filled, u' ') << "] "
                        << QString::number(percent).rightJustified(3) << "%  " << currentTimeText << "   ";
    FOpenLine = true;
  }
  void EndProgress() {
    // A newline is written only while a bar line is open, so calling this again or with no bar
    // prints nothing.
    if (FOpenLine) QTextStream(stderr) << "\n";
    FOpenLine = false;
  }

  // Public so RunCommand can read it after the run; counts ShowError calls, including audit errors
  // sent through ShowError.
  int Errors = 0;

private:
  bool FProgressBar;
  bool FOpenLine = false;
  // Starts at -1 so the first report, even at 0%, is drawn.
  int FLastPercent = -1;
};

// The options of the command and what they need, in the order --help lists them.
QList<TOptionRule> RunOptions() {
  // The three output-file options share one rule shape, built by this lambda.
  auto path = [](const char* name) { return TOptionRule{QString::fromLatin1(name), true, false, true}; };
  return QList<TOptionRule>{{QStringLiteral("--set"), true, true, false}} + RunOptionRules() +
         QList<TOptionRule>{path("--csv"), path("--plot"), path("--save-experiment"),
                            {QStringLiteral("--quick"), false, false, false},
                            {QStringLiteral("--audit"), false, false, false},
                            {QStringLiteral("--audit-tolerance"), true, false, false}};
}

// Checks the numbers and names on the command line before anything is opened; the error text,
// empty when all is well.
QString CheckOptionValues(TCommandLine& line) {
  // The shared run options are checked first and their error wins.
  if (QString error = CheckRunOptionValues(line); !error.isEmpty()) return error;
  for (const QString& assignment : line.Values(QStringLiteral("--set"))) {
    const qsizetype equals = assignment.indexOf(u'=');
    // equals <= 0 refuses both a word with no '=' (-1) and one with an empty name such as "=5"
    // (0); ApplyAssignments relies on this check having passed.
    if (equals <= 0) return QStringLiteral("--set needs NAME=VALUE, not '%1'").arg(assignment);
    const QString value = assignment.mid(equals + 1);
    if (!IsValidFloat(value))
      return QStringLiteral("--set %1: '%2' is not a number").arg(assignment.left(equals), value);
  }
  if (line.Has(QStringLiteral("--audit-tolerance"))) {
    const QString value = line.Value(QStringLiteral("--audit-tolerance"));
    if (!line.Has(QStringLiteral("--audit"))) return QStringLiteral("--audit-tolerance needs --audit");
    // !(x > 0) also refuses NaN, and isfinite refuses infinity, so only a finite positive
    // tolerance reaches RunAccuracyAudit.
    if (!IsValidFloat(value) || !(ToFloat(value) > 0) || !std::isfinite(ToFloat(value)))
      return QStringLiteral("--audit-tolerance: '%1' is not a positive number").arg(value);
  }
  // All output paths are checked together before the bundle is opened.
  const QString problem = OutputFilesProblem(line, {"--csv", "--plot", "--save-experiment"});
  if (!problem.isEmpty()) return problem;
  // The suffix is compared in lower case: "run.EXP" is accepted, "run.exp.bak" is refused.
  if (line.Has(QStringLiteral("--save-experiment")) &&
      QFileInfo(line.Value(QStringLiteral("--save-experiment"))).suffix().toLower() != QLatin1String("exp"))
    return QStringLiteral("--save-experiment: %1 is not an experiment file name (.exp)")
        .arg(line.Value(QStringLiteral("--save-experiment")));
  return QString();
}

// --set: the same rules as the experiment editor.
QString ApplyAssignments(TExperiment& experiment, const TExperimentContext* context, const QStringList& assignments) {
  // Name and value are trimmed, so "k = 2" sets k to 2; the first error stops the loop, and
  // assignments before it remain applied.
  for (const QString& assignment : assignments) {
    const qsizetype equals = assignment.indexOf(u'=');
    const QString name = assignment.left(equals).trimmed();
    const QString error = AssignExperimentValue(experiment, context, name, assignment.mid(equals + 1).trimmed());
    if (!error.isEmpty()) return QStringLiteral("--set %1: %2").arg(name, error);
  }
  return QString();
}


// The start and end of the run as the run control will read them; an error text when the end is
// not after the start.
QString CheckPeriod(const TExperiment& e) {
  // Texts that do not parse are left for the run control to report, so only a period both sides of
  // which parse can be refused here.
  if (!IsValidFloat(e.MStartTime)) return QString();  // the run control warns and uses its default
  const double start = ToFloat(e.MStartTime);
  // MTimeSetting 1 means an absolute end time; otherwise the end is start plus duration, so start
  // 5 and duration 10 give end 15.
  const QString endText = e.MTimeSetting == 1 ? e.MEndTime : e.MDuration;
  if (!IsValidFloat(endText)) return QString();
  const double end = e.MTimeSetting == 1 ? ToFloat(endText) : start + ToFloat(endText);
  // An end equal to the start is refused as well.
  if (end > start) return QString();
  return QStringLiteral("the end time (%1) is not after the start time (%2)")
      .arg(QString::number(end, 'g', 15), QString::number(start, 'g', 15));
}

// Writes the stored outputs as CSV to the file, or to standard output.
QString WriteCsv(const TExperiment& experiment, const TCommandLine& line) {
  // The same raw-data options from the preferences are used for the file and for standard output.
  const TRawDataOptions options = RawDataOptionsFromPreferences();
  if (line.Has(QStringLiteral("--csv"))) return ExportExperimentData(experiment, line.Value(QStringLiteral("--csv")), options);
  QFile out;
  // Standard output is wrapped in a QFile so WriteRawData writes the same format as the file
  // export.
  if (!out.open(stdout, QIODevice::WriteOnly)) return QStringLiteral("Standard output cannot be written");
  const TRawDataHeadings headings = ExperimentDataHeadings(experiment);
  const bool written = WriteRawData(out, headings, experiment.ExperimentData->Rows(),
                                    [&experiment](int row, int column) {
                                      return StoredExperimentValue(experiment, row, column);
                                    },
                                    options);
  // Flushed before the result is judged, so buffered output is written while the command still
  // runs.
  out.flush();
  return written ? QString() : QStringLiteral("Standard output cannot be written");
}

QString WritePlot(const TExperiment& experiment, const QStringList& shown, const QString& filename) {
  QCustomPlot plot;
  // The widget is sized to the same 900x600 that SaveChart is given.
  plot.resize(900, 600);
  BuildChart(plot, ExperimentChart(experiment, shown));
  return SaveChart(plot, filename, 900, 600);
}

}  // namespace

int RunCommand(const QStringList& words) {
  TCommandLine line;
  // --help prints the help to standard output and exits with 0; a parse error exits with
  // kExitUsage.
  if (!line.Parse(words, RunOptions(), 1) || line.HelpAsked()) {
    if (line.HelpAsked()) {
      QTextStream(stdout) << Help();
      return 0;
    }
    PrintError(kCommand, line.Error() + QStringLiteral(" (see zelto-cli run --help)"));
    return kExitUsage;
  }
  // Option values are checked before any kernel is started, so a usage error loads nothing.
  QString error = CheckOptionValues(line);
  if (!error.isEmpty()) {
    PrintError(kCommand, error);
    return kExitUsage;
  }

  const std::unique_ptr<TKernel> started = KernelWithBundle(kCommand, line.Positional().first());
  if (!started) return kExitFailure;
  TKernel& kernel = *started;
  // Models with arrays are refused; CompilableModel is called only for the message it prints.
  if (kernel.Model()->UsesArrays()) {
    CompilableModel(kernel, kCommand);  // says why
    return kExitFailure;
  }
  // The library file name is used by both the plain run and the audit.
  const QString library = RootContainer().dllFilename();
  const bool quick = QuickCompileWanted(line.Has(QStringLiteral("--quick")));
  // Compiles when needed; a failure has already been reported by EnsureLibrary.
  if (!EnsureLibrary(kernel, kCommand, quick)) return kExitFailure;

  TExperimentSource source;
  error = ChooseExperiment(kernel, line, source, QStringLiteral("--audit"));
  // --set is applied to the experiment ChooseExperiment put in the kernel, and only when choosing
  // succeeded.
  if (error.isEmpty())
    error = ApplyAssignments(*kernel.Experiment(), kernel.ExpContext(), line.Values(QStringLiteral("--set")));
  if (!error.isEmpty()) {
    PrintError(kCommand, error);
    return kExitUsage;
  }
  TExperiment& experiment = *kernel.Experiment();
  // Run options go in first, then the period is checked on the values that result, then the
  // experiment's own checks with the domain-check preference; any error here exits with
  // kExitUsage.
  error = ApplyRunOptions(experiment, line);
  if (error.isEmpty()) error = CheckPeriod(experiment);
  if (error.isEmpty()) error = experiment.CheckExperimentValues(Preferences().DomainCheck());
  if (!error.isEmpty()) {
    PrintError(kCommand, error);
    return kExitUsage;
  }
  // The chosen experiment is announced only after every check has passed.
  SayExperiment(line, source);

  TTerminalFeedback feedback;
  TSimulationPrefs prefs;
  prefs.DomainCheck = Preferences().DomainCheck();
  prefs.UnloadDLLSaveMode = Preferences().UnloadDLLSaveMode();
  prefs.FewerRowsHint = FewerRowsHint();
  bool finished = false;
  QStringList shown;
  TAuditReport audit;
  const bool auditing = line.Has(QStringLiteral("--audit"));
  TAuditFailure auditFailure = TAuditFailure::None;
  if (auditing) {
    // 0.0 means no tolerance was given, since CheckOptionValues lets only positive values through.
    const double tolerance = line.Has(QStringLiteral("--audit-tolerance"))
                                 ? ToFloat(line.Value(QStringLiteral("--audit-tolerance")))
                                 : 0.0;
    error = RunAccuracyAudit(experiment, library, feedback, prefs, audit, tolerance, &auditFailure);
    feedback.EndProgress();
    // The audit's error goes through the feedback so it is counted in Errors like a run error.
    if (!error.isEmpty()) feedback.ShowError(error);
    finished = error.isEmpty();
    // The plot shows the experiment's simulation variables.
    experiment.FillSimulationVarNames(shown);
  } else {
    TSimulationRun run(experiment, feedback, prefs);
    // A failed Init ends the command with no message printed here.
    if (!run.Init(library)) return kExitFailure;
    // The result is discarded because the text is fixed.
    static_cast<void>(run.SetAutoIntervalText(QStringLiteral("1000")));  // a fixed text that is always valid
    run.StartStop();
    while (run.TimerWanted()) run.TimerEvent();
    feedback.EndProgress();
    // Only the kFinished state counts as finished; an aborted or stopped run does not.
    finished = run.SimState() == TSimulator::kFinished;
    shown = run.ShownVariables();
  }
  // ExperimentData may be null, which counts as zero rows.
  const int rows = experiment.ExperimentData ? experiment.ExperimentData->Rows() : 0;
  // An empty result is an error of its own only when nothing else explained it: no errors reported
  // and the run finished.
  if (feedback.Errors == 0 && finished && rows == 0) {
    PrintError(kCommand, QStringLiteral("the run stored no rows"));  // the run control names the cause when it knows it
    return kExitFailure;
  }

  // What a run stored is written even when it stopped early (it may show why); a file that could
  // not be written ends the command at once, so no success line follows it.
  if (rows > 0) {
    // CSV, then plot, then saved experiment; the first failure skips the rest.
    error = WriteCsv(experiment, line);
    if (error.isEmpty() && line.Has(QStringLiteral("--plot")))
      error = WritePlot(experiment, shown, line.Value(QStringLiteral("--plot")));
    if (error.isEmpty() && line.Has(QStringLiteral("--save-experiment"))) {
      // Saved as the file named, without making it the experiment the bundle lists first.
      experiment.SaveExperiment(line.Value(QStringLiteral("--save-experiment")), error);
    }
    if (!error.isEmpty()) {
      PrintError(kCommand, error);
      return kExitFailure;
    }
  }
  // A finer audit run that failed exits with 3 even after the outputs were written, before the
  // finished and error checks.
  if (auditFailure == TAuditFailure::FinerRun) return kExitAuditFinerRunFailed;
  // A reason is printed only when no error was printed during the run.
  if (!finished || feedback.Errors > 0) {
    if (feedback.Errors == 0) PrintError(kCommand, QStringLiteral("the run stopped before its end time"));
    return kExitFailure;
  }
  // The summary line appears only when --csv named a file.
  if (line.Has(QStringLiteral("--csv")))
    PrintStatus(QStringLiteral("Wrote %1 rows of %2 columns to %3")
                    .arg(rows)
                    .arg(experiment.ExperimentData->Cols)
                    .arg(line.Value(QStringLiteral("--csv"))));
  // Each audit line is printed, then the verdict; any output that does not agree makes the exit
  // status kExitFailure.
  if (auditing) {
    for (const QString& text : audit.Lines()) PrintStatus(QStringLiteral("audit: ") + text);
    PrintStatus(QStringLiteral("audit: ") + audit.Verdict());
    if (!audit.AllAgree()) return kExitFailure;
  }
  return 0;
}
