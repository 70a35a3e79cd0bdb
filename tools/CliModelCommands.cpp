// The zelto-cli commands on models: check, compile, expand, export and import.
#include "CliCommands.h"
#include "CliExperimentSource.h"
#include "CliPassword.h"
#include "CliSupport.h"

#include "check/ArrayExpansion.h"
#include "check/CheckReport.h"
#include "check/ModelCheck.h"
#include "codegen/CompilerControl.h"
#include "experiment/Experiment.h"
#include "host/CallDLL.h"
#include "interchange/ExperimentPorter.h"
#include "interchange/ModelPorter.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "workspace/BuiltLibraries.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <iterator>

namespace {

// The signal (INT, TERM or HUP) that asked a compile to stop; 0 while none did.
volatile std::sig_atomic_t StopSignal = 0;

// Only stores the signal number, which is what a signal handler may do with a volatile
// sig_atomic_t. If several signals arrive, the last one wins.
void RecordStopSignal(int signal) { StopSignal = signal; }

// While a compile runs, INT, TERM and HUP stop it instead of ending the program at once: the
// driver then ends the compiler's whole process group and removes its private folder, and the
// program ends by the same signal afterwards (EndIfStopped).
class TCompileSignals {
public:
  // For each of the three signals, installs the recording handler and keeps the previous action in
  // FPrevious under the same index, so that the destructor can put it back.
  TCompileSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction action{};
      action.sa_handler = RecordStopSignal;
      sigemptyset(&action.sa_mask);
      sigaction(kSignals[i], &action, &FPrevious[i]);
    }
  }
  // Restores each previous action, so a signal after the compile acts as it did before.
  ~TCompileSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &FPrevious[i], nullptr);
  }
  // Copying is deleted because a copy's destructor would restore the saved actions a second time.
  TCompileSignals(const TCompileSignals&) = delete;
  TCompileSignals& operator=(const TCompileSignals&) = delete;

  // After everything of the compile is gone: a stop signal ends the program as it would have.
  static void EndIfStopped(const QString& command) {
    // The flag is read once, so the message and the re-raise use the same signal.
    const int signal = StopSignal;
    if (signal == 0) return;
    PrintError(command, QStringLiteral("stopped by signal %1 during the compile; nothing was changed").arg(signal));
    // Resets the signal to its default action before raising it, so the program ends by that
    // signal and not by the recording handler, which would only set the flag again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }

private:
  // The signals handled; FPrevious has one saved action per entry, in the same order.
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction FPrevious[std::size(kSignals)]{};
};

// Compiler status on standard error; on a failure the compiler's error lines, those in the model
// source named by their component.
class TPrintingCompileFeedback : public TCompileFeedback {
public:
  // The driver adds a dot to its status every 300 ms while the compiler runs; each status is
  // shown once.
  void StatusChanged(const QString& status) override {
    // Strips the driver's progress dots two characters at a time. For example, "Compiling ..."
    // becomes "Compiling ." and then "Compiling", so the repeated statuses compare equal to FLast.
    QString text = OneLine(status);
    while (text.endsWith(QLatin1String(" .")) || text.endsWith(QLatin1String("..."))) text.chop(2);
    text = text.trimmed();
    // An empty status is not printed, but it still becomes FLast, so the same text after it is
    // printed again.
    if (!text.isEmpty() && text != FLast) PrintStatus(QStringLiteral("  ") + text);
    FLast = text;
  }
  // Returns false once a stop signal has been recorded, which is how the running compile learns
  // that it should stop.
  bool ProcessPendingEvents() override { return StopSignal == 0; }
  // Collected rather than printed, so that BuildLibrary can print them after the compile and skip
  // the one that equals its final error.
  void ShowError(const QString& message) override { FErrors << message; }
  // Each call replaces the earlier list; OpenLogFile prints the latest one.
  void ShowCompilerErrors(const QStringList& lines) override { FCompilerErrors = lines; }
  // The log stays in the model's folder; its error lines are shown instead of the whole.
  void OpenLogFile(const QString& fileName) override {
    // Prints at most 20 error lines. When a 21st line exists, the log's name is printed in its
    // place, so exactly 20 lines give no pointer to the log.
    int shown = 0;
    for (const QString& line : FCompilerErrors) {
      if (shown++ == 20) {
        PrintStatus(QStringLiteral("  ... (the whole log: %1)").arg(fileName));
        break;
      }
      PrintStatus(QStringLiteral("  ") + line);
    }
  }
  // Public so that BuildLibrary can print these once the compile's scope has ended.
  QStringList FErrors;

private:
  QString FLast;
  QStringList FCompilerErrors;
};

// The interchange format of a file by its extension; false for any other.
bool InterchangeFormat(const QString& filename, bool& xml) {
  // The suffix is compared in lower case: "M.JSON" gives true with xml false, and "m.txt" gives
  // false.
  const QString ext = QFileInfo(filename).suffix().toLower();
  xml = ext == QLatin1String("xml");
  return xml || ext == QLatin1String("json");
}

// Saving an expansion without dialogs: the bundle name comes from the command line.
class TCliExpansionEnvironment : public TExpansionSaveEnvironment {
public:
  // The name given with --bundle, returned by every ChooseBundleName call.
  explicit TCliExpansionEnvironment(QString bundle) : FBundle(std::move(bundle)) {}
  QString ChooseBundleName(const QString&, const QString&, const QString&, const QString&) override { return FBundle; }
  QString UserDir() override { return RootContainer().UserDir(); }
  // Every question is answered yes, so no prompt stops the save of the file the user named.
  bool AskYesNo(const QString&) override { return true; }  // the user named the file to write
  void ShowError(const QString& message) override { PrintError(QStringLiteral("expand"), message); }
  void ShowInformation(const QString&) override {}
  // The help file is placed in the new bundle's folder, next to the new .zmd file.
  QString WriteBundle(const QString& zmdFilename, const QString& mdlFilename) override {
    TRootContainer::TBundleNames names;
    names.mdl = mdlFilename;
    names.ModelHelp = FileInBundleFolder(RootContainer().ModelHelpFilename(), zmdFilename);
    return RootContainer().WriteZMD(zmdFilename, names, nullptr);
  }
  void AddToModelHistory(const QString&) override {}

private:
  QString FBundle;
};

// A model bundle written from the kernel's model under a new name, with its experiment context.
QString SaveAsBundle(TKernel& kernel, const QString& bundle) {
  // The container's bundle name is set first so that SaveZMD writes under the new name. Marking
  // the model as changed makes the save write a model that was just imported.
  RootContainer().SetZMDName(bundle);
  kernel.Model()->setChanged(true);
  QString error;
  kernel.SaveZMD(error);
  return error;
}

}  // namespace

// Returns true only when the check finds no errors. Otherwise it prints the table to standard
// error. leftJustified pads the type to 4 columns and the component and source to 20, and a longer
// text is not cut.
bool CheckAndReport(const TModel& model, const QString& command) {
  TModelCheck check;
  if (check.Run(model) == 0) return true;
  QTextStream err(stderr);
  err << "zelto-cli " << command << ": the model check found " << check.NrErrors() << " error(s)\n";
  err << "  type  component             source                message\n";
  for (const TCheckError& row : check.Errors())
    err << "  " << CheckTypeAbbreviation(row.Type).leftJustified(4) << "  " << row.Component.trimmed().leftJustified(20)
        << "  " << OneLine(row.Source).leftJustified(20) << "  " << OneLine(row.Message) << "\n";
  return false;
}

// Arrays are tested first, so a black box that uses arrays gets the message that points to expand.
bool CompilableModel(const TKernel& kernel, const QString& command) {
  if (kernel.Model()->UsesArrays()) {
    PrintError(command, QStringLiteral("the model uses arrays: expand it into a plain model first "
                                       "(zelto-cli expand BUNDLE --bundle EXPANDED.zmd)"));
    return false;
  }
  if (kernel.Model()->Blackbox()) {
    PrintError(command, QStringLiteral("the bundle has no model file, so it cannot be compiled"));
    return false;
  }
  return true;
}

// The --quick option or the quick-compile preference is enough; neither one turns the other off.
bool QuickCompileWanted(bool quickOption) { return quickOption || Preferences().QuickCompile(); }

namespace {

// Compiles when always is set or the library is not current, under the library's lock.
bool BuildLibrary(TKernel& kernel, const QString& command, bool quick, bool always) {
  // Declared outside the inner scope so that its collected errors can still be printed after the
  // compiler and signal handlers are gone.
  TPrintingCompileFeedback feedback;
  TCompileSettings settings = TCompileSettings::FromProgram();
  settings.Quick = quick;
  QString error;
  bool built = false;
  {
    // The signal handlers last for the inner scope only. The compiler is declared after them, so
    // it is destroyed first, and the handlers are restored before EndIfStopped runs.
    const TCompileSignals stopSignals;
    TCompilerController compiler(*kernel.Model(), settings);
    compiler.Init(&feedback, error);
    if (error.isEmpty() && compiler.LockLibrary(error)) {
      // When the library is current and a compile is not forced, nothing is checked or compiled.
      if (!always && compiler.LibraryCurrent()) return true;
      // The model check runs only when a compile is about to happen, and a failed check leaves the
      // library untouched.
      if (!CheckAndReport(*kernel.Model(), command)) return false;
      PrintStatus(QStringLiteral("Compiling ") + RootContainer().dllFilename() +
                  (quick ? QStringLiteral(" (quick)") : QString()));
      compiler.DoCompile(error);
      // Success means DoCompile left the error empty. An error from Init or LockLibrary leaves
      // built false.
      built = error.isEmpty();
    }
  }
  // Runs once the inner scope is over, so a stop signal ends the program only after the compile
  // has been cleaned up.
  TCompileSignals::EndIfStopped(command);
  if (built) return true;
  // Collected messages that equal the final error are skipped, so that error is printed once, and
  // last.
  for (const QString& shown : feedback.FErrors)
    if (shown != error) PrintError(command, shown);
  PrintError(command, error);
  return false;
}

}  // namespace

// Always compiles, even when the library is current.
bool CompileBundle(TKernel& kernel, const QString& command, bool quick) {
  return BuildLibrary(kernel, command, quick, true);
}

// Compiles only when the library is not current, which BuildLibrary decides once the library is
// locked.
bool EnsureLibrary(TKernel& kernel, const QString& command, bool quick) {
  // A black box has no model to compile: its library runs only where it was compiled.
  if (kernel.Model()->Blackbox() && !kernel.Model()->UsesArrays()) {
    if (BuiltHere(RootContainer().dllFilename())) return true;
    PrintError(command, NotBuiltHereMessage(RootContainer().dllFilename()) +
                            QStringLiteral(", and the bundle has no model file to compile it from"));
    return false;
  }
  return CompilableModel(kernel, command) && BuildLibrary(kernel, command, quick, false);
}

int CheckCommand(const QStringList& words) {
  const QString command = QStringLiteral("check");
  TCommandLine line;
  // No options and exactly one positional word, the bundle.
  if (!line.Parse(words, {}, 1) || line.HelpAsked())
    return HelpOrUsage(line, command,
                       QStringLiteral("usage: zelto-cli check BUNDLE.zmd\n\n"
                                      "Checks the model: names, formulas, bounds, dependency order and cycles.\n"
                                      "Prints the error table (type, component, source, message) and exits with 1\n"
                                      "when the model has errors.\n"));
  const std::unique_ptr<TKernel> started = KernelWithBundle(command, line.Positional().first());
  if (!started) return kExitFailure;
  TKernel& kernel = *started;
  // A black box has no model to check, which is a failure rather than a usage error.
  if (kernel.Model()->Blackbox()) {
    PrintError(command, QStringLiteral("the bundle has no model file to check"));
    return kExitFailure;
  }
  if (!CheckAndReport(*kernel.Model(), command)) return kExitFailure;
  QTextStream(stdout) << "The model \"" << kernel.Model()->MName << "\" has no errors\n";
  return 0;
}

int CompileCommand(const QStringList& words) {
  const QString command = QStringLiteral("compile");
  TCommandLine line;
  if (!line.Parse(words, {{QStringLiteral("--quick"), false, false, false}}, 1) || line.HelpAsked())
    return HelpOrUsage(line, command,
                       QStringLiteral("usage: zelto-cli compile BUNDLE.zmd [--quick]\n\n"
                                      "Checks the model and compiles it with the template and g++ into the bundle's\n"
                                      "model library. Prints the compiler's progress, and on a compile error the\n"
                                      "compiler's error lines.\n\n"
                                      "  --quick   compile with a lower optimisation level: much faster for large models,\n"
                                      "            the library runs somewhat slower (the preferences stay as they are)\n"));
  const std::unique_ptr<TKernel> started = KernelWithBundle(command, line.Positional().first());
  if (!started) return kExitFailure;
  TKernel& kernel = *started;
  // Quick when --quick is given or when the preferences ask for a quick compile.
  const bool quick = QuickCompileWanted(line.Has(QStringLiteral("--quick")));
  // CompileBundle does not test for arrays or a black box itself, so CompilableModel is called
  // here first.
  if (!CompilableModel(kernel, command) || !CompileBundle(kernel, command, quick)) return kExitFailure;
  QTextStream(stdout) << "Compiled " << RootContainer().dllFilename() << "\n";
  return 0;
}

int ExpandCommand(const QStringList& words) {
  const QString command = QStringLiteral("expand");
  TCommandLine line;
  if (!line.Parse(words, {{QStringLiteral("--bundle"), true, false, true}, {kPasswordFileOption, true, false, true}}, 1) ||
      line.HelpAsked())
    return HelpOrUsage(line, command,
                       QStringLiteral("usage: zelto-cli expand BUNDLE.zmd --bundle EXPANDED.zmd [--password-file FILE]\n\n"
                                      "Expands a model with arrays into a plain model in which every element is a\n"
                                      "component of its own (x[i] with i = 2 becomes x_2), checks it and saves it as\n"
                                      "a new bundle (EXPANDED.zmd and EXPANDED.mdl), ready to compile and run.\n"
                                      "A protected model's password is read from the first line of --password-file\n"
                                      "FILE, or asked for on a terminal: the new bundle holds every component.\n"));
  // Without --bundle there is no target, which is a usage error given before any bundle is opened.
  if (!line.Has(QStringLiteral("--bundle"))) {
    PrintError(command, QStringLiteral("--bundle EXPANDED.zmd is missing (see zelto-cli expand --help)"));
    return kExitUsage;
  }
  const QString target = line.Value(QStringLiteral("--bundle"));
  QString error = OutputFileProblem(target, QStringLiteral("--bundle"));
  // The .zmd suffix is compared without regard to case, and only after OutputFileProblem has found
  // nothing wrong with the target.
  if (error.isEmpty() && QFileInfo(target).suffix().compare(QLatin1String("zmd"), Qt::CaseInsensitive) != 0)
    error = QStringLiteral("--bundle: %1 is not a model bundle name (.zmd)").arg(target);
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitUsage;
  }
  const std::unique_ptr<TKernel> started = KernelWithBundle(command, line.Positional().first());
  if (!started) return kExitFailure;
  TKernel& kernel = *started;
  // A model without arrays is refused; there is nothing to expand.
  if (!kernel.Model()->UsesArrays()) {
    PrintError(command, QStringLiteral("the model has no arrays to expand"));
    return kExitFailure;
  }
  // The model is unlocked before the check and the expansion, so that the new bundle holds every
  // component.
  if (!UnlockProtectedModel(kernel, line, command)) return kExitFailure;
  // The source model is checked before the expansion, and the expanded model is checked again
  // before it is saved.
  if (!CheckAndReport(*kernel.Model(), command)) return kExitFailure;
  QStringList messages;
  std::unique_ptr<TModel> expanded = ExpandModel(*kernel.Model(), &messages);
  if (!expanded) {
    PrintError(command, QStringLiteral("the expansion failed: ") + messages.join(QStringLiteral("; ")));
    return kExitFailure;
  }
  if (!CheckAndReport(*expanded, command)) return kExitFailure;
  // Supplies the target name and answers every question, so SaveExpansion writes without dialogs.
  TCliExpansionEnvironment environment(target);
  if (!SaveExpansion(*expanded, environment)) return kExitFailure;
  QTextStream(stdout) << "Expanded into " << target << "\n";
  return 0;
}

int ExportCommand(const QStringList& words) {
  const QString command = QStringLiteral("export");
  const QString help = QStringLiteral(
      "usage: zelto-cli export BUNDLE.zmd (--json OUT.json | --xml OUT.xml) [--experiment FILE.exp]\n"
      "                        [--skip-defaults] [--password-file FILE]\n\n"
      "Writes the model as an interchange document in JSON or XML, so that it can be read, compared\n"
      "and kept under version control. With --experiment the experiment's settings are written\n"
      "instead. --skip-defaults leaves out fields that hold their default or are empty.\n"
      "A protected model is written whole only with its password: from the first line of\n"
      "--password-file FILE, or typed at a prompt on a terminal (never on the command line).\n");
  TCommandLine line;
  const bool parsed = line.Parse(words,
                                 {{QStringLiteral("--json"), true, false, true},
                                  {QStringLiteral("--xml"), true, false, true},
                                  {QStringLiteral("--experiment"), true, false, true},
                                  {QStringLiteral("--skip-defaults"), false},
                                  {kPasswordFileOption, true, false, true}},
                                 1);
  if (!parsed || line.HelpAsked()) return HelpOrUsage(line, command, help);
  // Exactly one of --json and --xml must be given; both or neither is a usage error.
  const bool xml = line.Has(QStringLiteral("--xml"));
  if (xml == line.Has(QStringLiteral("--json"))) {
    PrintError(command, QStringLiteral("give one of --json OUT.json and --xml OUT.xml (see zelto-cli export --help)"));
    return kExitUsage;
  }
  const QString target = line.Value(xml ? QStringLiteral("--xml") : QStringLiteral("--json"));
  QString error = OutputFileProblem(target, xml ? QStringLiteral("--xml") : QStringLiteral("--json"));
  // The experiment file is checked only when the output target has no problem.
  if (error.isEmpty() && line.Has(QStringLiteral("--experiment")))
    error = InputFileProblem(line.Value(QStringLiteral("--experiment")));
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitUsage;
  }
  // The kernel is started bare and the bundle opened separately, so an opening error is printed
  // together with the later errors below.
  const std::unique_ptr<TKernel> started = StartKernel();
  TKernel& kernel = *started;
  error = OpenBundle(kernel, line.Positional().first());
  // Defaults are written unless --skip-defaults is given.
  const bool includeDefault = !line.Has(QStringLiteral("--skip-defaults"));
  if (error.isEmpty()) {
    // An experiment is exported without unlocking the model, and also from a black box.
    if (line.Has(QStringLiteral("--experiment"))) {
      // Read without making it the experiment the bundle lists first: exporting changes nothing.
      kernel.CreateExperiment(error);
      if (error.isEmpty()) kernel.Experiment()->LoadExperiment(line.Value(QStringLiteral("--experiment")), error);
      if (error.isEmpty()) error = ExportExperiment(*kernel.Experiment(), target, xml, includeDefault);
    } else if (kernel.Model()->Blackbox()) {
      error = QStringLiteral("the bundle has no model file to export");
    } else if (!UnlockProtectedModel(kernel, line, command)) {
      return kExitFailure;
    } else {
      error = ExportModel(*kernel.Model(), target, xml, includeDefault);
    }
  }
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitFailure;
  }
  QTextStream(stdout) << "Exported to " << target << "\n";
  return 0;
}

int ImportCommand(const QStringList& words) {
  const QString command = QStringLiteral("import");
  const QString help = QStringLiteral(
      "usage: zelto-cli import MODEL.json|MODEL.xml --bundle OUT.zmd\n"
      "       zelto-cli import EXPERIMENT.json|EXPERIMENT.xml --bundle MODEL.zmd --experiment OUT.exp\n\n"
      "Reads a model written as an interchange document and saves it as a new model bundle\n"
      "(OUT.zmd with OUT.mdl and its experiment context beside it). With --experiment the document is\n"
      "an experiment: it is read against the model of the existing bundle and saved as an\n"
      "experiment file. An experiment made for a model of another name is refused unless --force is\n"
      "given: its values are then matched by name, those the model lacks are listed, and it is saved\n"
      "as an experiment of this model.\n");
  TCommandLine line;
  const bool parsed = line.Parse(words,
                                 {{QStringLiteral("--bundle"), true, false, true},
                                  {QStringLiteral("--experiment"), true, false, true},
                                  {QStringLiteral("--force"), false, false, false}},
                                 1);
  if (!parsed || line.HelpAsked()) return HelpOrUsage(line, command, help);
  if (!line.Has(QStringLiteral("--bundle"))) {
    PrintError(command, QStringLiteral("--bundle OUT.zmd is missing (see zelto-cli import --help)"));
    return kExitUsage;
  }
  const QString source = line.Positional().first();
  const QString bundle = line.Value(QStringLiteral("--bundle"));
  const bool experimentImport = line.Has(QStringLiteral("--experiment"));
  bool xml = false;
  QString error = InputFileProblem(source);
  // InterchangeFormat also sets xml, which both imports below use.
  if (error.isEmpty() && !InterchangeFormat(source, xml))
    error = source + QStringLiteral(" is not an interchange document (.json or .xml)");
  // The bundle must be a .zmd file in both modes. In experiment mode it is read, so the output
  // check is made on the experiment file instead.
  if (error.isEmpty() && QFileInfo(bundle).suffix().compare(QLatin1String("zmd"), Qt::CaseInsensitive) != 0)
    error = QStringLiteral("--bundle: %1 is not a model bundle name (.zmd)").arg(bundle);
  if (error.isEmpty())
    error = experimentImport ? OutputFileProblem(line.Value(QStringLiteral("--experiment")), QStringLiteral("--experiment"))
                             : OutputFileProblem(bundle, QStringLiteral("--bundle"));
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitUsage;
  }

  const std::unique_ptr<TKernel> started = StartKernel();
  TKernel& kernel = *started;
  QString written;
  if (experimentImport) {
    error = OpenBundle(kernel, bundle);
    if (error.isEmpty()) kernel.CreateExperiment(error);
    if (error.isEmpty()) error = ImportExperiment(source, xml, *kernel.Experiment());
    // The imported experiment was made for a model of another name.
    if (error.isEmpty() && !kernel.Experiment()->OtherModelProblem().isEmpty()) {
      TExperiment& experiment = *kernel.Experiment();
      if (!line.Has(QStringLiteral("--force"))) {
        PrintError(command, OtherModelRefusal(QFileInfo(source).fileName(), experiment));
        return kExitFailure;
      }
      // With --force, the problem and the unmatched values are printed as a warning, and the
      // import goes on.
      PrintStatus(QStringLiteral("warning: %1: %2 (--force): %3")
                      .arg(QFileInfo(source).fileName(), experiment.OtherModelProblem(), experiment.UnmatchedText()));
      // With --force, the experiment is then saved as an experiment of this model.
      experiment.CopyModelInfo();
    }
    if (error.isEmpty()) {
      written = line.Value(QStringLiteral("--experiment"));
      // The experiment name is set so that SaveExperiment writes to the --experiment file, and the
      // change is recorded so that it is saved.
      RootContainer().SetExpName(written);
      kernel.Experiment()->RecordChanged();
      kernel.SaveExperiment(error);
    }
  } else {
    // A new, empty model receives the imported document, which is then saved as a new bundle.
    kernel.CreateModel();
    error = ImportModel(source, xml, *kernel.Model());
    if (error.isEmpty()) error = SaveAsBundle(kernel, bundle);
    // Set even when the import fails, but printed only on success.
    written = bundle;
  }
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitFailure;
  }
  QTextStream(stdout) << "Imported into " << written << "\n";
  return 0;
}
