// What every zelto-cli command shares: reading its arguments, telling the user what went wrong in
// one line, and opening a model bundle through the kernel. Commands print results on standard
// output and everything else (status, warnings, errors) on standard error.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class TKernel;

// Exit codes: a bad command line, a failure of the work itself.
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailure = 1;

// A message of the core (which may hold line breaks) as one line.
QString OneLine(const QString& text);
// "zelto-cli COMMAND: message" on standard error.
void PrintError(const QString& command, const QString& message);
// A line on standard error.
void PrintStatus(const QString& message);
// Warnings of the core go to standard error as "warning: ..." lines.
void InstallWarningPrinter();

// One option of a command: its name ("--end"), whether a value follows, whether it may come more
// than once, and whether its value is a file name (made absolute at once, since opening a bundle
// changes the current folder).
struct TOptionRule {
  QString Name;
  bool TakesValue = true;
  bool Repeatable = false;
  bool IsPath = false;
};

class TCommandLine {
public:
  // Reads the words after the command. Positional words come in order; file names among them are
  // made absolute. False (with Error set) for an unknown option, a missing value or a second use
  // of an option that may appear once. With morePositional, words past positionalCount are kept too.
  bool Parse(const QStringList& words, const QList<TOptionRule>& rules, int positionalCount, bool morePositional = false);

  bool Has(const QString& name) const { return FValues.contains(name); }
  QString Value(const QString& name) const { return FValues.value(name).value(0); }
  QStringList Values(const QString& name) const { return FValues.value(name); }
  const QStringList& Positional() const { return FPositional; }
  // The positional words as typed, for those that are not file names.
  const QStringList& TypedPositional() const { return FTypedPositional; }
  bool HelpAsked() const { return FHelp; }
  const QString& Error() const { return FError; }

  // The value of a numeric option: false (with Error set) when given and not a number, or not
  // above zero when positive is asked.
  bool Number(const QString& name, double& value, bool positive);

private:
  QString FError;
  QHash<QString, QStringList> FValues;
  QStringList FPositional;
  QStringList FTypedPositional;
  bool FHelp = false;
};

// Prints the help text and gives exit code 0 when help was asked, or prints the parse error and
// gives the usage code.
int HelpOrUsage(const TCommandLine& line, const QString& command, const QString& help);

// The error for a path given as an input file: empty when it is an existing file, else "Could
// not find file ..." or "... is a folder, not a file".
QString InputFileProblem(const QString& filename);
// The error for a file to be written: empty when its folder exists and it is not a folder itself.
// Nothing is created here or later for a name that fails.
QString OutputFileProblem(const QString& filename, const QString& option);
// OutputFileProblem for each of the options that is given, and for --plot among them a name that
// is not a .png, .svg or .pdf file. Empty when all are fine.
QString OutputFilesProblem(const TCommandLine& line, std::initializer_list<const char*> options);
// Reads option as a whole number of at least least into value; the error text, empty when it is one.
QString WholeNumberProblem(const TCommandLine& line, const QString& option, int least, int& value);

// The kernel with the user's settings. Warnings about the settings' own folders (such as a
// documents folder that does not exist) concern the desktop program's dialogs, not a command that
// names its files, so they are not shown here.
std::unique_ptr<TKernel> StartKernel();

// Opens a bundle with the kernel after checking that the name is an existing ".zmd" file.
// Returns the error text, empty on success.
[[nodiscard]] QString OpenBundle(TKernel& kernel, const QString& filename);

// The kernel with the bundle open, or null after printing why it could not be opened.
[[nodiscard]] std::unique_ptr<TKernel> KernelWithBundle(const QString& command, const QString& filename);
