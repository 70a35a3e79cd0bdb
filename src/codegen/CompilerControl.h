// The compiler driver: turns a checked model into its run-time library file. Everything that
// depends on the compiler lives in the template folder: TemplateDefs.txt names the model source
// template, the script template, the log file, the library the compiler leaves behind, the files
// to copy into the model's folder and the files to clean up. The driver copies the run-time
// sources, has the code generator write the model source, writes a shell script that runs the
// compiler, runs it (without a shell window or a command line that model names could change),
// waits while keeping the caller informed, and renames the library to the bundle's library name.
//
// The compile window is a view on top of this: it passes a TCompileFeedback that shows the status
// text, error boxes and the log file, and lets the event loop run while the compiler works.
#pragma once

#include "util/IniFile.h"

#include <QString>
#include <QStringList>

#include <memory>

class TModel;

// What a compile run tells its caller. The defaults do nothing; OpenLogFile opens the log in the
// text editor.
class TCompileFeedback {
public:
  virtual ~TCompileFeedback() = default;
  // The status label's new text.
  virtual void StatusChanged(const QString& status) { Q_UNUSED(status) }
  // Called with every status change and every 300 ms while the compiler runs; false cancels the
  // compile (the user closed the window or quits the program): the compiler is stopped.
  virtual bool ProcessPendingEvents() { return true; }
  virtual void ShowError(const QString& message) { Q_UNUSED(message) }
  // After a failed compilation, before the log is opened: the log's error lines, those in the
  // model source named by their component (CompilerDiagnostics.h).
  virtual void ShowCompilerErrors(const QStringList& lines) { Q_UNUSED(lines) }
  virtual void OpenLogFile(const QString& fileName);
};

// The preferences and bundle names a compile run uses.
struct TCompileSettings {
  int CompilerType = 1;  // 0 Delphi, 1 C syntax; other values have no code generator
  bool CleanUp = true;
  bool SortFormulas = true;
  int BlockSize = 100;
  QString CompilerDirectory;  // the compiler's main folder, with or without its "bin/"
  QString TemplateDirectory;
  QString ModelDirectory;  // the folder of the open bundle
  QString DLLFilename;     // the bundle's library file
  int TimeoutSeconds = 600;  // a compiler that runs longer is stopped, with all it started
  // A lower optimisation level for the model's own source (QUICKFLAGS of the template): large
  // models compile several times faster and run somewhat slower.
  bool Quick = false;
  // From the preferences and the root container's open bundle.
  static TCompileSettings FromProgram();
};

class TCompilerController {
public:
  // Uses the program's settings at Init.
  explicit TCompilerController(const TModel& model);
  TCompilerController(const TModel& model, const TCompileSettings& settings);
  ~TCompilerController();
  TCompilerController(const TCompilerController&) = delete;
  TCompilerController& operator=(const TCompilerController&) = delete;

  // Reads the settings and checks the compiler, template and model folders and the definitions
  // file; the first failure is the error message. feedback may be null.
  void Init(TCompileFeedback* feedback, QString& errorMessage);
  // Compiles; the error message is empty on success.
  void DoCompile(QString& errorMessage);

  const QString& Status() const { return FStatus; }
  const QString& CompilerBinDirectory() const { return FCompilerExe; }
  const QString& LogFilename() const { return FLogFilename; }
  // The compiler's error lines of the last compile, as ShowCompilerErrors got them.
  const QStringList& CompilerErrors() const { return FCompilerErrors; }
  // The run-time archive of the last compile; empty for a template without RUNTIME.
  const QString& RuntimeArchiveFile() const { return FRuntimeArchive; }

  // The compiler's bin folder of a compiler folder: a trailing "bin/" (in any case) removed, then
  // "bin/" appended.
  static QString BinDirectory(const QString& compilerDirectory);
  // A text as one word of a POSIX shell command: in single quotes, with each embedded single quote
  // written as '\''.
  static QString ShellQuote(const QString& text);

private:
  void SetStatus(const QString& status);
  void Fail(QString& errorMessage, const QString& message, const QString& status = QString(), bool box = true);
  [[nodiscard]] bool Ordering(QString& errorMessage);
  [[nodiscard]] bool Location(QString& errorMessage);
  // The compiler type of the template's language: SYNTAX in TemplateDefs.txt ("Delphi" or "C"),
  // else told by the model source's file name; -1 when neither tells.
  int TemplateCompilerType() const;
  [[nodiscard]] bool TemplateMatches(QString& errorMessage);
  void RemoveOldFiles();
  [[nodiscard]] bool CopyTemplateFiles(QString& errorMessage);
  [[nodiscard]] bool Generate(QString& errorMessage);
  [[nodiscard]] bool WriteScript(QString& errorMessage);
  // The lines that compile the library: with RUNTIME in the template the run-time part comes
  // from an archive that is built once (by the first line when it is missing) and linked whole.
  QString CompileCommands(const QString& command, const QString& project, QString& errorMessage);
  QString RuntimeArchive(const QString& command, const QString& archiver) const;
  QString ModelCommands(const QString& compiler, const QStringList& sourceFlags, const QStringList& linkFlags,
                        const QString& projectLine) const;
  int ModelEquations() const;
  QString PrecompiledHeader() const;
  QString PrecompiledHeaderCommand(const QString& compiler, const QStringList& modelFlags,
                                   const QString& header) const;
  [[nodiscard]] bool Compile(QString& errorMessage);
  void CleanUpFiles(bool keepLog);
  // Reads the log and the generated model source before they are cleaned up.
  void CollectCompilerErrors(const QString& log);
  QString Definition(const QString& key) const;

  const TModel& FModel;
  TCompileSettings FSettings;
  bool FUseProgramSettings;
  TCompileFeedback* FFeedback = nullptr;
  TCompileFeedback FSilentFeedback;
  QString FStatus;
  QString FCompilerExe;
  QString FTemplateDirectory;
  QString FModelDirectory;
  QString FLogFilename;
  QStringList FCompilerErrors;
  bool FCancelled = false;  // by the feedback, during the last compile
  QString FRuntimeArchive;  // the run-time archive the last compile linked
  bool FRuntimeArchiveIsIntermediate = false;  // built in the model's folder: no cache folder
  std::unique_ptr<TIniFile> FGenIniFile;
};
