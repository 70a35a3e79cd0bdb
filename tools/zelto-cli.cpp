// Zelto's command-line program: the main road from a model to results without the desktop
// program, for scripts and terminals. Git-style commands, each with its own --help; every command
// goes through the same core as the desktop program (kernel, model check, compiler driver, run
// control, raw-data export, chart module).
#include "CliCommands.h"
#include "CliSupport.h"

#include "experiment/Experiment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

// Printed to standard error with the usage code when no command is given, and to standard output
// with 0 when help is asked.
const QString kUsage = QStringLiteral(
    "usage: zelto-cli COMMAND [arguments]\n"
    "       zelto-cli COMMAND --help\n"
    "       zelto-cli --version\n\n"
    "Commands:\n"
    "  check BUNDLE.zmd                     check the model and print its error table\n"
    "  compile BUNDLE.zmd [--quick]         check and compile the model into its library\n"
    "  run BUNDLE.zmd [options]             run an experiment; CSV of the outputs, a chart\n"
    "  sweep BUNDLE.zmd --vary NAME=FROM:TO:N ...\n"
    "                                       run the experiment over a grid of values\n"
    "  montecarlo BUNDLE.zmd --runs N [options]\n"
    "                                       runs with drawn values; percentiles of the outputs\n"
    "  gather BUNDLE.zmd --study sweep|montecarlo ... SLICE_FILES...\n"
    "                                       a study's table from the slices of its --shard runs\n"
    "  sensitivity BUNDLE.zmd --params A,B,...\n"
    "                                       normalised local sensitivities of the outputs\n"
    "  fit BUNDLE.zmd --estimate A,B,... --data FILE ...\n"
    "                                       least-squares estimates from measured data\n"
    "  export BUNDLE.zmd --json|--xml OUT   the model (or an experiment) as a text document\n"
    "  import FILE.json|FILE.xml --bundle OUT.zmd\n"
    "                                       a model (or an experiment) from a text document\n"
    "  expand BUNDLE.zmd --bundle OUT.zmd   a model with arrays as a plain model\n"
    "  list BUNDLE.zmd [--html OUT.html]    the model's listing\n"
    "  search BUNDLE.zmd TEXT               where TEXT occurs in the model's fields\n");

using TCommand = int (*)(const QStringList&);

// Names must match exactly, case included; any other word gives null, which main reports as an
// unknown command.
TCommand FindCommand(const QString& name) {
  if (name == QLatin1String("check")) return CheckCommand;
  if (name == QLatin1String("compile")) return CompileCommand;
  if (name == QLatin1String("run")) return RunCommand;
  if (name == QLatin1String("sweep")) return SweepCommand;
  if (name == QLatin1String("montecarlo")) return MonteCarloCommand;
  if (name == QLatin1String("gather")) return GatherCommand;
  if (name == QLatin1String("sensitivity")) return SensitivityCommand;
  if (name == QLatin1String("fit")) return FitCommand;
  if (name == QLatin1String("export")) return ExportCommand;
  if (name == QLatin1String("import")) return ImportCommand;
  if (name == QLatin1String("expand")) return ExpandCommand;
  if (name == QLatin1String("list")) return ListCommand;
  if (name == QLatin1String("search")) return SearchCommand;
  return nullptr;
}

// Only a run that draws a chart needs the widgets, and then without a display.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char* argv[]) {
  // The raw arguments are scanned before Qt sees them, and a --plot anywhere on the line counts,
  // whatever the command.
  bool drawing = false;
  for (int i = 1; i < argc; ++i) {
    const QByteArray word(argv[i]);
    drawing = drawing || word == "--plot" || word.startsWith("--plot=");
  }
  if (!drawing) return std::make_unique<QCoreApplication>(argc, argv);
  // This must be set before QApplication is built, since the platform is chosen while it is
  // constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a desktop session Qt notes the missing runtime folder and uses its own: not news for
  // the user of a command.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Only warnings starting with "QStandardPaths:" are dropped; every other message is formatted
    // and printed on standard error.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:"))) return;
    QTextStream(stderr) << qFormatLogMessage(type, context, message) << "\n";
  });
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The application is created first, since QCoreApplication::arguments below needs it.
  const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Zelto"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kZeltoExeVersion));
  InstallWarningPrinter();
  // The program's own name is dropped, and the first word left chooses the command.
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.isEmpty()) {
    QTextStream(stderr) << kUsage;
    return kExitUsage;
  }
  const QString& first = arguments.first();
  // Help and version are recognised only as the first word; after a command name, --help goes to
  // that command.
  if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
    QTextStream(stdout) << kUsage;
    return 0;
  }
  if (first == QLatin1String("--version")) {
    QTextStream(stdout) << "zelto-cli " << kZeltoExeVersion << "\n";
    return 0;
  }
  const TCommand command = FindCommand(first);
  if (!command) {
    PrintError(QString(), QStringLiteral("unknown command '%1' (see zelto-cli --help)").arg(first));
    return kExitUsage;
  }
  try {
    // The command gets the words after its name, and its return value becomes the exit code.
    return command(arguments.mid(1));
  } catch (const std::exception& error) {
    PrintError(first, QString::fromLocal8Bit(error.what()));
    return kExitFailure;
  }
}
