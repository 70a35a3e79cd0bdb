// Arguments, messages and opening bundles for the zelto-cli commands.
#include "CliSupport.h"

#include "kernel/Kernel.h"
#include "ui/ChartBuilder.h"
#include "workspace/Preferences.h"
#include "util/Utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

// Splits on each run of carriage returns and line feeds, trims every piece and joins them; for
// example the three lines "Error saving file", "  in computation of growth" and "Disk full" become
// "Error saving file in computation of growth: Disk full".
QString OneLine(const QString& text) {
  static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
  QStringList parts = text.split(breaks, Qt::SkipEmptyParts);
  for (QString& part : parts) part = part.trimmed();
  // QString treats null and empty as equal, so this drops the pieces that were only blanks, which
  // keeps front() below from meeting an empty part.
  parts.removeAll(QString());
  // A part that goes on a sentence ("in computation of growth") follows with a blank; lead-ins
  // such as "Error saving file" read best followed by a colon.
  QString line;
  for (int i = 0; i < parts.size(); ++i) {
    // A piece that already ends in a colon gets only a blank, so no doubled colon appears.
    if (i > 0) line += line.endsWith(u':') || parts[i].front().isLower() ? QStringLiteral(" ") : QStringLiteral(": ");
    line += parts[i];
  }
  return line;
}

// With an empty command the line reads "zelto-cli: message", which is how main reports an unknown
// command.
void PrintError(const QString& command, const QString& message) {
  QTextStream(stderr) << "zelto-cli" << (command.isEmpty() ? QString() : u' ' + command) << ": " << OneLine(message)
                      << "\n";
}

void PrintStatus(const QString& message) { QTextStream(stderr) << message << "\n"; }

void InstallWarningPrinter() {
  // Replaces whatever handler was set before; StartKernel relies on this to swap its silent
  // handler out again.
  SetWarningHandler([](const QString& message) { QTextStream(stderr) << "warning: " << OneLine(message) << "\n"; });
}

// One pass over the words that stops at the first error; --help or -h anywhere only sets the flag,
// so the other words are still checked. An option is "--name=value" or "--name value", so
// "--end=5" and "--end 5" both store "5" under "--end". Any word not starting with "--", even
// "-5", counts as positional.
bool TCommandLine::Parse(const QStringList& words, const QList<TOptionRule>& rules, int positionalCount,
                         bool morePositional) {
  for (int i = 0; i < words.size(); ++i) {
    const QString& word = words[i];
    if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
      FHelp = true;
      continue;
    }
    if (word.startsWith(QLatin1String("--"))) {
      QString name = word, value;
      bool inlineValue = false;
      if (const qsizetype equals = word.indexOf(u'='); equals > 0) {
        name = word.left(equals);
        value = word.mid(equals + 1);
        inlineValue = true;
      }
      const auto rule = std::find_if(rules.begin(), rules.end(), [&name](const TOptionRule& r) { return r.Name == name; });
      if (rule == rules.end()) {
        FError = QStringLiteral("unknown option '%1'").arg(name);
        return false;
      }
      if (rule->TakesValue && !inlineValue) {
        if (i + 1 >= words.size()) {
          FError = QStringLiteral("%1 needs a value").arg(name);
          return false;
        }
        value = words[++i];
      } else if (!rule->TakesValue && inlineValue) {
        FError = QStringLiteral("%1 takes no value").arg(name);
        return false;
      }
      if (FValues.contains(name) && !rule->Repeatable) {
        FError = QStringLiteral("%1 is given twice").arg(name);
        return false;
      }
      if (rule->IsPath) value = ExpandFileName(value);
      FValues[name] << value;
      continue;
    }
    if (FPositional.size() >= positionalCount && !morePositional) {
      FError = QStringLiteral("unexpected argument '%1'").arg(word);
      return false;
    }
    // Both lists grow together, so entry i of TypedPositional is the word behind entry i of
    // Positional.
    FPositional << ExpandFileName(word);
    FTypedPositional << word;
  }
  // The missing-argument check is skipped when help was asked, so "zelto-cli sweep --help"
  // succeeds without a bundle.
  if (!FHelp && FPositional.size() < positionalCount) {
    FError = positionalCount == 1 ? QStringLiteral("the model bundle or file to work on is missing")
                                  : QStringLiteral("an argument is missing");
    return false;
  }
  return true;
}

// An absent option leaves value untouched and succeeds, so the caller's default stands. The test
// !(value > 0) rejects zero and negative numbers alike.
bool TCommandLine::Number(const QString& name, double& value, bool positive) {
  if (!Has(name)) return true;
  const QString text = Value(name);
  if (!IsValidFloat(text)) {
    FError = QStringLiteral("%1: '%2' is not a number").arg(name, text);
    return false;
  }
  value = ToFloat(text);
  if (positive && !(value > 0)) {
    FError = QStringLiteral("%1 must be greater than 0, not %2").arg(name, text);
    return false;
  }
  return true;
}

QString InputFileProblem(const QString& filename) {
  const QFileInfo info(filename);
  if (!info.exists()) return QStringLiteral("Could not find file ") + filename;
  if (info.isDir()) return filename + QStringLiteral(" is a folder, not a file");
  return QString();
}

// The folder test comes first; a file that does not exist yet passes as long as its parent folder
// exists.
QString OutputFileProblem(const QString& filename, const QString& option) {
  const QFileInfo info(filename);
  if (info.isDir()) return QStringLiteral("%1: %2 is a folder, not a file").arg(option, filename);
  if (!info.dir().exists())
    return QStringLiteral("%1: the folder %2 does not exist").arg(option, QDir::toNativeSeparators(info.path()));
  return QString();
}

// Options that were not given are skipped, and the first problem found is returned, in the order
// the options are listed.
QString OutputFilesProblem(const TCommandLine& line, std::initializer_list<const char*> options) {
  for (const char* name : options) {
    const QString option = QString::fromLatin1(name);
    if (!line.Has(option)) continue;
    const QString problem = OutputFileProblem(line.Value(option), option);
    if (!problem.isEmpty()) return problem;
    if (option == QLatin1String("--plot") && !IsChartFileName(line.Value(option)))
      return QStringLiteral("--plot: %1 is not a .png, .svg or .pdf file").arg(line.Value(option));
  }
  return QString();
}

QString WholeNumberProblem(const TCommandLine& line, const QString& option, int least, int& value) {
  bool ok = false;
  // Blanks around the number are allowed. When the text is not a number, or the option is absent,
  // ok stays false and the message quotes the value as given, e.g. "--jobs must be a whole number
  // of at least 1, not '0'".
  value = line.Value(option).trimmed().toInt(&ok);
  if (ok && value >= least) return QString();
  return QStringLiteral("%1 must be a whole number of at least %2, not '%3'").arg(option).arg(least).arg(line.Value(option));
}

// The order matters: the silent handler is in place while the kernel is built, and the printer is
// installed only afterwards, so later warnings still reach the user.
std::unique_ptr<TKernel> StartKernel() {
  SetWarningHandler([](const QString&) {});
  auto kernel = std::make_unique<TKernel>();
  InstallWarningPrinter();
  // A setting the kernel refused while the folder warnings were silenced still concerns every command.
  for (const QString& refused : Preferences().RefusedSettings()) QTextStream(stderr) << "warning: " << refused << "\n";
  return kernel;
}

QString OpenBundle(TKernel& kernel, const QString& filename) {
  QString error = InputFileProblem(filename);
  if (!error.isEmpty()) return error;
  // The suffix test ignores case, so "MODEL.ZMD" passes.
  if (QFileInfo(filename).suffix().compare(QLatin1String("zmd"), Qt::CaseInsensitive) != 0)
    return filename + QStringLiteral(" is not a model bundle (.zmd)");
  // Whatever LoadZMD leaves in error is the result.
  kernel.LoadZMD(filename, error);
  return error;
}

std::unique_ptr<TKernel> KernelWithBundle(const QString& command, const QString& filename) {
  std::unique_ptr<TKernel> kernel = StartKernel();
  const QString error = OpenBundle(*kernel, filename);
  if (error.isEmpty()) return kernel;
  PrintError(command, error);
  return nullptr;
}

int HelpOrUsage(const TCommandLine& line, const QString& command, const QString& help) {
  // Help wins even when parsing also failed, since SweepCommand calls this in either case.
  if (line.HelpAsked()) {
    QTextStream(stdout) << help;
    return 0;
  }
  PrintError(command, line.Error() + QStringLiteral(" (see zelto-cli %1 --help)").arg(command));
  return kExitUsage;
}
