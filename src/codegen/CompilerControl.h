// The compiler driver: turns a checked model into its run-time library file. Everything that
// depends on the compiler lives in the template folder: TemplateDefs.txt names the model source
// template, the script template, the log file, the library the compiler leaves behind and the
// files to copy. A compile works in a private folder of its own in the user's cache folder: the
// driver copies the run-time sources there, has the code generator write the model source, writes
// a shell script that runs the compiler, runs it (without a shell window or a command line that
// model names could change), waits while keeping the caller informed, records the library as
// built here (BuiltLibraries.h) and moves it into place under the bundle's library name. Nothing
// else in the bundle's folder is created, changed or removed, a failed compile keeps the previous
// library, and the private folder goes when the compile ends. Compiles of one library file are
// serialised by a lock in the cache folder.
//
// A library is identified by its build key: the SHA-256 of the generated source, the template's
// files, the compiler and the flags. The model's 32-bit checksum stays in the library (the run
// checks it) but never decides whether a library can be reused.
//
// The compile window is a view on top of this: it passes a TCompileFeedback that shows the status
// text, error boxes and the log file, and lets the event loop run while the compiler works.
#pragma once

#include "util/IniFile.h"

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;
class QTemporaryDir;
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
  bool CleanUp = true;  // false keeps the compile's private folder (KeptWorkDirectory)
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
  // Compiles; the error message is empty on success. Takes the library's lock unless LockLibrary
  // holds it already.
  void DoCompile(QString& errorMessage);
  // Waits for other compiles of the bundle's library (in this or another process) to end and keeps
  // them out until this controller is destroyed; a check with LibraryCurrent and the compile it
  // decides on then see one library. False (with the error message) when the lock cannot be had
  // or the feedback cancels the wait.
  [[nodiscard]] bool LockLibrary(QString& errorMessage);
  // The build key of what a compile would build now; empty (with the error message) when the
  // model source cannot be generated.
  [[nodiscard]] QByteArray BuildKey(QString& errorMessage);
  // True when the bundle's library is a file this installation compiled from exactly what a
  // compile would build now. A library from anywhere else, or from another model or template,
  // is never current; it is not loaded to find out.
  [[nodiscard]] bool LibraryCurrent();
  // The bundle's library file.
  QString LibraryFile() const;
  // The private folder of the last compile, kept when CleanUp is off (for looking into); empty
  // when it was removed.
  const QString& KeptWorkDirectory() const { return FKeptWorkDirectory; }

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
  [[nodiscard]] bool MakeWorkFolder(QString& errorMessage);
  [[nodiscard]] bool CopyTemplateFiles(QString& errorMessage);
  [[nodiscard]] bool Generate(QString& errorMessage);
  // The model source written into folder; the error text, empty on success.
  QString GenerateSource(const QString& folder) const;
  // The build key of a generated model source file with the template, compiler and flags.
  QByteArray SourceKey(const QString& sourceFile) const;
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
  // Records the compiled library as built here and moves it into place.
  [[nodiscard]] bool Install(QString& errorMessage);
  // The log of a failed compile kept where the user can open it (the private folder goes).
  QString KeepLog(const QString& log);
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
  QString FWorkDirectory;  // the private folder of the compile running
  QString FKeptWorkDirectory;
  QString FLogFilename;
  QStringList FCompilerErrors;
  bool FCancelled = false;  // by the feedback, during the last compile
  QString FRuntimeArchive;  // the run-time archive the last compile linked
  bool FRuntimeArchiveIsIntermediate = false;  // built in the private folder: no cache folder
  std::unique_ptr<TIniFile> FGenIniFile;
  std::unique_ptr<QTemporaryDir> FWork;
  std::unique_ptr<QLockFile> FLock;
};
