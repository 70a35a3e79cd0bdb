// The zelto-cli commands. Each takes the words after its name and returns the exit code; each
// prints its own help for --help.
#pragma once

#include <QString>
#include <QStringList>

class TKernel;
class TModel;

int CheckCommand(const QStringList& words);
int CompileCommand(const QStringList& words);
int RunCommand(const QStringList& words);
int SweepCommand(const QStringList& words);
int MonteCarloCommand(const QStringList& words);
int GatherCommand(const QStringList& words);
int SensitivityCommand(const QStringList& words);
int FitCommand(const QStringList& words);
int ExportCommand(const QStringList& words);
int ImportCommand(const QStringList& words);
int ExpandCommand(const QStringList& words);
int ListCommand(const QStringList& words);
int SearchCommand(const QStringList& words);

// Checks the model and prints the error table on standard error; true when it is clean.
bool CheckAndReport(const TModel& model, const QString& command);
// Whether a command compiles quick: with --quick, else as the preferences say.
bool QuickCompileWanted(bool quickOption);
// Checks and compiles the kernel's model into the bundle's library, with the compiler's status
// texts on standard error; quick compiles with the template's quick flags (the preferences are
// left as they are). Returns false after printing why.
bool CompileBundle(TKernel& kernel, const QString& command, bool quick);
// Makes sure the bundle's library is one this installation compiled from the model as it is now
// (quick or normal as asked: a quick library is a different library), compiling it when it is
// not; a library that came with the bundle is never loaded. Serialised with every other compile
// of that library. Returns false after printing why.
bool EnsureLibrary(TKernel& kernel, const QString& command, bool quick);
// Refuses, with the reason printed, a model that cannot be compiled as it is (arrays, no model
// file); true when it can.
bool CompilableModel(const TKernel& kernel, const QString& command);
