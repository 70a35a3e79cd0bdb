// The compiler driver: definitions file, the private folder, copying, generation, the compile
// script, running the compiler, the build key and installing the library.
#include "codegen/CompilerControl.h"

#include "codegen/CompilerDiagnostics.h"
#include "codegen/ModelMaker.h"
#include "codegen/ModelToDelphi.h"
#include "codegen/ModelToJava.h"
#include "codegen/RuntimeCache.h"
#include "model/Model.h"
#include "model/ModelIndex.h"
#include "workspace/BuiltLibraries.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"
#include "util/WholeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kIncompleteTemplate = QStringLiteral("Incomplete template; cannot compile");
const QString kDuringCompilation = QStringLiteral("Error during compilation");
const QString kErrorCreatingModel = QStringLiteral("error creating model.");
const QString kSection = QStringLiteral("GENERATE");
// How long a cached run-time folder that no compile uses is kept.
constexpr int kRuntimeCacheDays = 30;
// Where PROJECT names the run-time archive.
const QString kRuntimePlaceholder = QStringLiteral("%RUNTIME%");

// The version of what goes into a build key: a change to the key's makeup changes it.
const QByteArray kBuildKeyVersion = QByteArrayLiteral("zelto-model-library-1\n");

// Where compiles make their private folders: the user's cache folder, else the system's temporary one.
QString WorkRoot() {
  const QString cache = ZeltoCacheFolder();
  return (cache.isEmpty() ? QDir::tempPath() + QStringLiteral("/Zelto/") : cache) + QStringLiteral("Compiles/");
}

// The marker before which the compiler's command line is written. A shell comment may carry it.
bool IsCompilerMarker(const QString& line) {
  QString text = TrimBlanks(line);
  while (text.startsWith(QLatin1Char('#'))) text = TrimBlanks(text.mid(1));
  return text.startsWith(QLatin1String("REM start compiler"), Qt::CaseInsensitive);
}

// The syntax names of the compiler types 0 and 1, as TemplateDefs.txt states them.
const QString kSyntaxNames[] = {QStringLiteral("Delphi"), QStringLiteral("C")};
const QString kSyntaxCaptions[] = {QStringLiteral("Delphi syntax"), QStringLiteral("C/Java syntax")};

}  // namespace

void TCompileFeedback::OpenLogFile(const QString& fileName) { OpenInNotepad(fileName); }

TCompileSettings TCompileSettings::FromProgram() {
  const TPreferences& preferences = Preferences();
  TCompileSettings settings;
  settings.CompilerType = preferences.CompilerType();
  settings.CleanUp = preferences.CleanupFiles();
  settings.SortFormulas = preferences.SortFormulas();
  settings.BlockSize = preferences.CodeBlockSize();
  settings.Quick = preferences.QuickCompile();
  settings.CompilerDirectory = preferences.CompilerDir();
  settings.TemplateDirectory = preferences.TemplateDir();
  settings.ModelDirectory = RootContainer().UserDir();
  settings.DLLFilename = RootContainer().dllFilename();
  return settings;
}

TCompilerController::TCompilerController(const TModel& model)
    : FModel(model), FUseProgramSettings(true), FFeedback(&FSilentFeedback) {}

TCompilerController::TCompilerController(const TModel& model, const TCompileSettings& settings)
    : FModel(model), FSettings(settings), FUseProgramSettings(false), FFeedback(&FSilentFeedback) {}

TCompilerController::~TCompilerController() = default;

QString TCompilerController::BinDirectory(const QString& compilerDirectory) {
  QString folder = AddBackslash(compilerDirectory);
  if (folder.endsWith(QLatin1String("bin/"), Qt::CaseInsensitive)) folder.chop(4);
  return folder + QStringLiteral("bin/");
}

QString TCompilerController::ShellQuote(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void TCompilerController::Init(TCompileFeedback* feedback, QString& errorMessage) {
  errorMessage.clear();
  FFeedback = feedback ? feedback : &FSilentFeedback;
  if (FUseProgramSettings) FSettings = TCompileSettings::FromProgram();
  FCompilerExe = BinDirectory(FSettings.CompilerDirectory);
  FTemplateDirectory = AddBackslash(ExpandFileName(FSettings.TemplateDirectory));
  FModelDirectory = AddBackslash(FSettings.ModelDirectory);
  FGenIniFile = std::make_unique<TIniFile>(FTemplateDirectory + QStringLiteral("TemplateDefs.txt"));
  static_cast<void>(FGenIniFile->Load());  // a missing or unreadable file shows as missing definitions below
  FLogFilename = Definition(QStringLiteral("LOGFILE"));
  if (!QFileInfo(FCompilerExe).isDir())
    errorMessage = QStringLiteral("Compiler not found [") + FCompilerExe + QStringLiteral("]");
  else if (FSettings.TemplateDirectory.isEmpty() || !QFileInfo(FTemplateDirectory).isDir())
    errorMessage = QStringLiteral("Template directory not found [") + FTemplateDirectory + QStringLiteral("]");
  else if (FModelDirectory.isEmpty() || !QFileInfo(FModelDirectory).isDir())
    errorMessage = QStringLiteral("Invalid model directory: ") + FModelDirectory;
  else if (!QFileInfo::exists(FGenIniFile->FileName()))
    errorMessage = QStringLiteral("Invalid template directory: ") + FTemplateDirectory;
}

QString TCompilerController::Definition(const QString& key) const {
  return FGenIniFile ? FGenIniFile->ReadString(kSection, key) : QString();
}

void TCompilerController::SetStatus(const QString& status) {
  FStatus = status;
  FFeedback->StatusChanged(FStatus);
  FFeedback->ProcessPendingEvents();
}

void TCompilerController::Fail(QString& errorMessage, const QString& message, const QString& status, bool box) {
  errorMessage = message;
  if (!status.isEmpty()) SetStatus(status);
  if (box) FFeedback->ShowError(message);
}

void TCompilerController::DoCompile(QString& errorMessage) {
  errorMessage.clear();
  FCancelled = false;
  FRuntimeArchive.clear();
  FRuntimeArchiveIsIntermediate = false;
  FCompilerErrors.clear();
  FKeptWorkDirectory.clear();
  if (!FGenIniFile) {
    errorMessage = QStringLiteral("Compiler driver not initialised");
    return;
  }
  if (!Ordering(errorMessage) || !Location(errorMessage) || !TemplateMatches(errorMessage)) return;
  const bool ownLock = !FLock;
  if (ownLock && !LockLibrary(errorMessage)) {
    if (FCancelled)
      Fail(errorMessage, errorMessage, QStringLiteral("compilation cancelled."), false);
    else
      Fail(errorMessage, errorMessage, kErrorCreatingModel);
    return;
  }
  if (!MakeWorkFolder(errorMessage)) {
    if (ownLock) FLock.reset();
    return;
  }
  if (CopyTemplateFiles(errorMessage) && Generate(errorMessage)) {
    if (Compile(errorMessage)) {
      if (Install(errorMessage)) SetStatus(QStringLiteral("succesfully compiled."));
    } else if (!FCancelled) {
      SetStatus(kErrorCreatingModel);
      const QString log = FWorkDirectory + FLogFilename;
      if (!FLogFilename.isEmpty() && QFileInfo::exists(log)) {
        CollectCompilerErrors(log);
        // The compiler's own cause (an error in the source, a full disk) goes with the message.
        if (!FCompilerErrors.isEmpty()) errorMessage += QStringLiteral("\r\n") + FCompilerErrors.first();
        FFeedback->ShowCompilerErrors(FCompilerErrors);
        FFeedback->OpenLogFile(KeepLog(log));
      }
    }
  }
  if (!FSettings.CleanUp) {
    FWork->setAutoRemove(false);
    FKeptWorkDirectory = FWorkDirectory;
  }
  FWork.reset();
  FWorkDirectory.clear();
  if (ownLock) FLock.reset();
}

bool TCompilerController::LockLibrary(QString& errorMessage) {
  if (FLock) return true;
  const QString library = LibraryFile();
  auto lock = std::make_unique<QLockFile>(LibraryLockFile(library));
  // A compile may take minutes: only a lock whose process has ended is stale.
  lock->setStaleLockTime(0);
  bool waiting = false;
  while (!lock->tryLock(200)) {
    if (lock->error() != QLockFile::LockFailedError) {
      errorMessage = QStringLiteral("Cannot take the lock %1 for compiling: the folder cannot be written")
                         .arg(lock->fileName());
      return false;
    }
    if (!waiting) {
      waiting = true;
      SetStatus(QStringLiteral("waiting for another compile of %1 ...").arg(QFileInfo(library).fileName()));
    }
    if (!FFeedback->ProcessPendingEvents()) {
      FCancelled = true;
      errorMessage = QStringLiteral("Compilation cancelled");
      return false;
    }
  }
  FLock = std::move(lock);
  return true;
}

QString TCompilerController::LibraryFile() const {
  const QString folder = FModelDirectory.isEmpty() ? FSettings.ModelDirectory : FModelDirectory;
  return QDir(folder).absoluteFilePath(FSettings.DLLFilename);
}

bool TCompilerController::MakeWorkFolder(QString& errorMessage) {
  const QString root = WorkRoot();
  QDir().mkpath(root);
  FWork = std::make_unique<QTemporaryDir>(root + QStringLiteral("compile-XXXXXX"));
  if (!FWork->isValid()) {
    Fail(errorMessage, QStringLiteral("Cannot create a folder to compile in (%1): %2").arg(root, FWork->errorString()),
         kErrorCreatingModel);
    FWork.reset();
    return false;
  }
  FWorkDirectory = AddBackslash(FWork->path());
  return true;
}

QByteArray TCompilerController::BuildKey(QString& errorMessage) {
  errorMessage.clear();
  if (!FGenIniFile) {
    errorMessage = QStringLiteral("Compiler driver not initialised");
    return QByteArray();
  }
  // The source is only hashed: memory (a tmpfs, where writing it costs no disk flush) serves
  // where the system has one.
  const QString memory = QStringLiteral("/dev/shm/");
  const QString root = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : WorkRoot();
  QDir().mkpath(root);
  QTemporaryDir folder(root + QStringLiteral("zelto-key-XXXXXX"));
  if (!folder.isValid()) {
    errorMessage = QStringLiteral("Cannot create a folder to compile in (%1): %2").arg(root, folder.errorString());
    return QByteArray();
  }
  const QString where = AddBackslash(folder.path());
  errorMessage = GenerateSource(where);
  return errorMessage.isEmpty() ? SourceKey(where + Definition(QStringLiteral("MODELFILE"))) : QByteArray();
}

bool TCompilerController::LibraryCurrent() {
  const QString library = LibraryFile();
  if (!FGenIniFile || !QFileInfo(library).isFile() || QFileInfo(library).isSymLink()) return false;
  // The library's bytes are hashed first: a library never built here needs no model source.
  const QByteArray recorded = RecordedBuildKey(FileSha256(library));
  if (recorded.isEmpty()) return false;
  QString error;
  const QByteArray key = BuildKey(error);
  return !key.isEmpty() && key == recorded;
}

// What the library is built from: the model source, every file of the template the compile reads,
// the compiler and archiver (a compiler replaced in place changes its size or time) and the kind of
// compile. The flags are in the definitions file.
QByteArray TCompilerController::SourceKey(const QString& sourceFile) const {
  QCryptographicHash key(QCryptographicHash::Sha256);
  key.addData(kBuildKeyVersion);
  const auto addFile = [&key](const QString& label, const QString& fileName) {
    key.addData((label + QLatin1Char('\n')).toUtf8());
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
      key.addData(QByteArray::number(file.size()) + '\n');
      key.addData(&file);
    } else {
      key.addData(QByteArrayLiteral("missing\n"));
    }
  };
  addFile(QStringLiteral("source"), sourceFile);
  addFile(QStringLiteral("definitions"), FGenIniFile->FileName());
  addFile(QStringLiteral("script"), FTemplateDirectory + Definition(QStringLiteral("BATFILE")));
  for (const QString& entry : FGenIniFile->Keys(QStringLiteral("COPY"))) {
    const QString name = FGenIniFile->ReadString(QStringLiteral("COPY"), entry);
    addFile(QStringLiteral("copy ") + name, FTemplateDirectory + name);
  }
  for (const QString& tool : {Definition(QStringLiteral("COMMAND")), Definition(QStringLiteral("ARCHIVER"))}) {
    const QFileInfo file(FCompilerExe + tool);
    key.addData(QStringLiteral("tool %1 %2 %3\n")
                    .arg(file.canonicalFilePath())
                    .arg(file.size())
                    .arg(file.lastModified().toMSecsSinceEpoch())
                    .toUtf8());
  }
  key.addData(QStringLiteral("kind %1 %2 %3 %4\n")
                  .arg(FSettings.CompilerType)
                  .arg(FSettings.Quick ? 1 : 0)
                  .arg(FSettings.SortFormulas ? 1 : 0)
                  .arg(FSettings.BlockSize)
                  .toUtf8());
  return key.result();
}

bool TCompilerController::Ordering(QString& errorMessage) {
  TSymbolTable symbols;
  if (FSettings.SortFormulas) {
    SetStatus(QStringLiteral("sorting ..."));
    FModel.FillSymbolTable(symbols);
    QStringList cycles;
    symbols.Sort(cycles);
    if (!cycles.isEmpty()) errorMessage = QStringLiteral("circular definition(s) detected");
  } else {
    FModel.FillSymbolTable(symbols);
    if (symbols.NumTa() > 0)
      errorMessage = QStringLiteral("Tabulars require sorting");
    else if (symbols.NumSp() > 0)
      errorMessage = QStringLiteral("Special states require sorting");
  }
  if (errorMessage.isEmpty()) return true;
  Fail(errorMessage, errorMessage, errorMessage);
  return false;
}

bool TCompilerController::Location(QString& errorMessage) {
  // A folder on a network share ("//server/share/...") cannot serve as the compiler's working folder.
  const QString folder = AddBackslash(ExpandFileName(FModelDirectory));
  if (FModelDirectory.startsWith(QLatin1String("//")) || folder.startsWith(QLatin1String("//"))) {
    Fail(errorMessage, QStringLiteral("Cannot compile from non-drive location"),
         QStringLiteral("cannot compile from non-drive location"));
    return false;
  }
  FModelDirectory = folder;
  return true;
}

int TCompilerController::TemplateCompilerType() const {
  const QString stated = TrimBlanks(Definition(QStringLiteral("SYNTAX")));
  for (int type = 0; type < 2; ++type)
    if (stated.compare(kSyntaxNames[type], Qt::CaseInsensitive) == 0) return type;
  if (!stated.isEmpty()) return -1;
  // A template of an earlier version states nothing: its model source tells.
  const QString suffix = QFileInfo(Definition(QStringLiteral("MODELFILE"))).suffix().toLower();
  if (suffix == QLatin1String("pas") || suffix == QLatin1String("dpr")) return 0;
  for (const char* cSuffix : {"c", "cc", "cpp", "cxx", "java"})
    if (suffix == QLatin1String(cSuffix)) return 1;
  return -1;
}

// Code of one syntax compiled as the other would not compile, or worse would compile into a
// library that crashes the program: the template must be of the language the preferences ask for.
bool TCompilerController::TemplateMatches(QString& errorMessage) {
  const int wanted = FSettings.CompilerType;
  if (wanted != 0 && wanted != 1) return true;  // generation reports that no generator exists
  const int stated = TemplateCompilerType();
  if (stated == wanted) return true;
  const QString message =
      stated < 0 ? QStringLiteral("The template does not state its language (SYNTAX=%1 in TemplateDefs.txt); "
                                  "the preferences ask for %2")
                       .arg(kSyntaxNames[wanted], kSyntaxCaptions[wanted])
                 : QStringLiteral("The template is for %1 but the preferences ask for %2: choose the "
                                  "compiler type or the template directory that matches")
                       .arg(kSyntaxCaptions[stated], kSyntaxCaptions[wanted]);
  Fail(errorMessage, message, kErrorCreatingModel);
  return false;
}

bool TCompilerController::CopyTemplateFiles(QString& errorMessage) {
  SetStatus(QStringLiteral("copying files ..."));
  QStringList sources, targets;
  for (const QString& key : FGenIniFile->Keys(QStringLiteral("COPY"))) {
    const QString name = FGenIniFile->ReadString(QStringLiteral("COPY"), key);
    if (name.isEmpty()) continue;
    sources.append(FTemplateDirectory + name);
    targets.append(FWorkDirectory + name);
  }
  const QString error = CopyFiles(sources, targets);
  if (error.isEmpty()) return true;
  Fail(errorMessage, error, QStringLiteral("error copying files from template directory ..."));
  return false;
}

bool TCompilerController::Generate(QString& errorMessage) {
  switch (FSettings.CompilerType) {
    case 0: SetStatus(QStringLiteral("generating Delphi code ...")); break;
    case 1: SetStatus(QStringLiteral("generating Java code ...")); break;
    default: SetStatus(QStringLiteral("generating code ...")); break;
  }
  QString error = GenerateSource(FWorkDirectory);
  if (error.isEmpty()) static_cast<void>(WriteScript(error));  // its failure is the text in error
  if (error.isEmpty()) return true;
  Fail(errorMessage, error, kErrorCreatingModel);
  return false;
}

QString TCompilerController::GenerateSource(const QString& folder) const {
  std::unique_ptr<TModelToAny> emitter;
  if (FSettings.CompilerType == 0)
    emitter = std::make_unique<TModelToDelphi>();
  else if (FSettings.CompilerType == 1)
    emitter = std::make_unique<TModelToJava>();
  if (!emitter) return QStringLiteral("No suitable code generator for target language");
  const QString modelFile = Definition(QStringLiteral("MODELFILE"));
  if (modelFile.isEmpty()) return kIncompleteTemplate;
  QString error;
  TModelMaker maker(FModel, *emitter, {FSettings.CompilerType, FSettings.BlockSize, FSettings.SortFormulas});
  maker.CreateSourceFile(FTemplateDirectory + modelFile, folder + modelFile, error);
  return error;
}

bool TCompilerController::WriteScript(QString& errorMessage) {
  const QString batFile = Definition(QStringLiteral("BATFILE"));
  const QString project = Definition(QStringLiteral("PROJECT"));
  const QString command = Definition(QStringLiteral("COMMAND"));
  if (batFile.isEmpty() || FLogFilename.isEmpty() || project.isEmpty() || command.isEmpty()) {
    errorMessage = kIncompleteTemplate;
    return false;
  }
  const QString commandLine = CompileCommands(command, project, errorMessage);
  if (!errorMessage.isEmpty()) return false;
  QFile input(FTemplateDirectory + batFile);
  if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
    errorMessage = QStringLiteral("Error generating compilation script");
    return false;
  }
  QTextStream in(&input);
  QByteArray text;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (IsCompilerMarker(line)) text += commandLine.toUtf8() + "\n\n";
    text += line.toUtf8() + '\n';
  }
  if (input.error() != QFile::NoError || !WriteWholeFile(FWorkDirectory + batFile, text).isEmpty()) {
    errorMessage = QStringLiteral("Error generating compilation script");
    return false;
  }
  return true;
}

// Every name written into the script is quoted; FLAGS, QUICKFLAGS and PROJECT hold the
// compiler's arguments as the template's author wrote them.
QString TCompilerController::CompileCommands(const QString& command, const QString& project, QString& errorMessage) {
  const QString compiler = ShellQuote(FCompilerExe + command);
  const QString log = ShellQuote(FLogFilename);
  QStringList modelFlags = {Definition(QStringLiteral("FLAGS"))};
  if (FSettings.Quick) modelFlags << Definition(QStringLiteral("QUICKFLAGS"));
  modelFlags.removeAll(QString());
  const QString runtime = Definition(QStringLiteral("RUNTIME"));
  if (runtime.isEmpty())  // a template that compiles everything with each model
    return QStringLiteral("%1 %2 > %3 2>&1").arg(compiler, (modelFlags << project).join(QLatin1Char(' ')), log);

  const QString archiver = Definition(QStringLiteral("ARCHIVER"));
  if (archiver.isEmpty() || !project.contains(kRuntimePlaceholder)) {
    errorMessage = kIncompleteTemplate;
    return QString();
  }
  FRuntimeArchive = RuntimeArchive(command, archiver);
  FRuntimeArchiveIsIntermediate = FRuntimeArchive.startsWith(FWorkDirectory);
  QString projectLine = project;
  projectLine.replace(kRuntimePlaceholder, ShellQuote(FRuntimeArchive));
  const QString header = FRuntimeArchiveIsIntermediate ? QString() : PrecompiledHeader();
  const QString headerBuild = header.isEmpty() || QFileInfo::exists(header + QStringLiteral(".gch"))
                                  ? QString()
                                  : PrecompiledHeaderCommand(compiler, modelFlags, header);
  QStringList sourceFlags = modelFlags;
  if (!header.isEmpty()) sourceFlags << QStringLiteral("-include ") + ShellQuote(header);
  const QString model = ModelCommands(compiler, sourceFlags, modelFlags, projectLine);
  const QString startLog = QStringLiteral(": > %1\n").arg(log);
  if (QFileInfo::exists(FRuntimeArchive)) return startLog + headerBuild + model;
  // The archive is built in the private folder and then renamed into the cache, so that compiles
  // running side by side never see half an archive and a stopped compile leaves nothing behind.
  const QString object = ShellQuote(QFileInfo(runtime).completeBaseName() + QStringLiteral(".o"));
  const QString partial = ShellQuote(FWorkDirectory + QStringLiteral("runtime-archive.partial"));
  const QString build = QStringLiteral("%1 %2 -c %3 -o %4 >> %5 2>&1 && %6 rcs %7 %4 && mv -f %7 %8; rm -f %4 %7")
                            .arg(compiler, Definition(QStringLiteral("FLAGS")), ShellQuote(runtime), object, log,
                                 ShellQuote(FCompilerExe + archiver), partial, ShellQuote(FRuntimeArchive));
  return QStringLiteral("%1%2\n%3%4").arg(startLog, build, headerBuild, model);
}

// The lines that compile the model's own source and link the library. With PART1, PART2, ... in
// the template and at least PARTSFROM equations in the model, the model source is compiled once
// per part, side by side, each with the model's flags and its part's own (which say what the part
// holds and how far it is optimised), and PARTSPROJECT then links their objects. Each part writes
// a log of its own, and the log gets the first failing part's, so that an error in the source is
// reported once. Otherwise PROJECT compiles and links in one line (for a small model a second
// compiler costs more than it saves).
QString TCompilerController::ModelCommands(const QString& compiler, const QStringList& sourceFlags,
                                           const QStringList& linkFlags, const QString& projectLine) const {
  const QString log = ShellQuote(FLogFilename);
  QStringList parts;
  for (int number = 1; !Definition(QStringLiteral("PART%1").arg(number)).isEmpty(); ++number)
    parts << Definition(QStringLiteral("PART%1").arg(number));
  const auto line = [&compiler, &log](const QStringList& flags, const QString& rest) {
    return QStringLiteral("%1 %2 %3 >> %4 2>&1").arg(compiler, flags.join(QLatin1Char(' ')), rest, log);
  };
  if (parts.isEmpty() || ModelEquations() < Definition(QStringLiteral("PARTSFROM")).toInt())
    return line(sourceFlags, projectLine);

  const auto partLog = [this](int i) { return ShellQuote(FLogFilename + QStringLiteral(".part%1").arg(i + 1)); };
  QString text;
  for (int i = 0; i < parts.size(); ++i)
    text += QStringLiteral("%1 %2 %3 > %4 2>&1 &\npart%5=$!\n")
                .arg(compiler, sourceFlags.join(QLatin1Char(' ')), parts[i], partLog(i))
                .arg(i + 1);
  for (int i = 0; i < parts.size(); ++i) text += QStringLiteral("wait $part%1; status%1=$?\n").arg(i + 1);
  for (int i = 0; i < parts.size(); ++i)
    text += QStringLiteral("%1 [ $status%2 -ne 0 ]; then cat %3 >> %4\n")
                .arg(i == 0 ? QStringLiteral("if") : QStringLiteral("elif"))
                .arg(i + 1)
                .arg(partLog(i), log);
  QString partsProject = Definition(QStringLiteral("PARTSPROJECT"));
  partsProject.replace(kRuntimePlaceholder, ShellQuote(FRuntimeArchive));
  text += QStringLiteral("else %1\nfi\n").arg(line(linkFlags, partsProject));
  for (int i = 0; i < parts.size(); ++i) text += QStringLiteral("rm -f %1\n").arg(partLog(i));
  return text;
}

// The equations of the model's sections: its state and auxiliary variables and special states.
int TCompilerController::ModelEquations() const {
  return FModel.ComponentCount(TComponentType(tpStateVar)) + FModel.ComponentCount(TComponentType(tpAuxVar)) +
         FModel.ComponentCount(TComponentType(tpSpecStat));
}

// The header every model source starts with (HEADER), precompiled with the model's flags (normal
// or quick) next to the run-time archive: reading the header takes most of a small model's
// compile. The header and the ones it includes are copied there, so that the compiler reads them
// as text where the precompiled form does not fit. Empty when the template names no header or
// the copies cannot be made: the model then compiles from the text in its own folder.
QString TCompilerController::PrecompiledHeader() const {
  const QString name = Definition(QStringLiteral("HEADER"));
  if (name.isEmpty()) return QString();
  const QString folder = QFileInfo(FRuntimeArchive).path() +
                         (FSettings.Quick ? QStringLiteral("/quick/") : QStringLiteral("/normal/"));
  if (!QDir().mkpath(folder)) return QString();
  for (const QString& entry : FGenIniFile->Keys(QStringLiteral("COPY"))) {
    const QString file = FGenIniFile->ReadString(QStringLiteral("COPY"), entry);
    if (!file.endsWith(QStringLiteral(".h"), Qt::CaseInsensitive) || QFileInfo::exists(folder + file)) continue;
    // Under a name of this process's own, then renamed: compiles side by side never read half a copy.
    const QString partial = folder + file + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
    if (!QFile::copy(FTemplateDirectory + file, partial) || !QFile::rename(partial, folder + file)) {
      QFile::remove(partial);
      if (!QFileInfo::exists(folder + file)) return QString();
    }
  }
  return QFileInfo::exists(folder + name) ? folder + name : QString();
}

// The line that precompiles the header, in the private folder, then renamed next to the header.
// A failure leaves no precompiled header and the model compiles from the text.
QString TCompilerController::PrecompiledHeaderCommand(const QString& compiler, const QStringList& modelFlags,
                                                      const QString& header) const {
  const QString target = ShellQuote(header + QStringLiteral(".gch"));
  const QString partial = ShellQuote(FWorkDirectory + QStringLiteral("header.gch.partial"));
  return QStringLiteral("%1 %2 -x c++-header %3 -o %4 >> %5 2>&1 && mv -f %4 %6; rm -f %4\n")
      .arg(compiler, modelFlags.join(QLatin1Char(' ')), ShellQuote(header), partial, ShellQuote(FLogFilename),
           target);
}

// The run-time part depends only on the template's files, the compiler, the archiver and the
// flags: one archive for each combination, in the user's cache folder. A compiler replaced in
// place (an update) changes its size or time and so the key. Without a cache folder the archive
// is built in the model's folder and removed with the other intermediate files.
QString TCompilerController::RuntimeArchive(const QString& command, const QString& archiver) const {
  const QString name = QStringLiteral("libQuentaRuntime.a");
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return FWorkDirectory + name;
  QCryptographicHash key(QCryptographicHash::Sha256);
  auto add = [&key](const QString& text) { key.addData((text + QLatin1Char('\n')).toUtf8()); };
  add(Definition(QStringLiteral("FLAGS")));
  add(Definition(QStringLiteral("RUNTIME")));
  for (const QString& tool : {command, archiver}) {
    const QFileInfo file(FCompilerExe + tool);
    add(file.absoluteFilePath() + QLatin1Char(' ') + QString::number(file.size()) + QLatin1Char(' ') +
        QString::number(file.lastModified().toMSecsSinceEpoch()));
  }
  for (const QString& entry : FGenIniFile->Keys(QStringLiteral("COPY"))) {
    const QString file = FGenIniFile->ReadString(QStringLiteral("COPY"), entry);
    QFile source(FTemplateDirectory + file);
    add(file);
    if (source.open(QIODevice::ReadOnly)) key.addData(source.readAll());
  }
  const QString root = cache + QStringLiteral("/Zelto/QuentaRuntime/");
  const QString folder = root + QString::fromLatin1(key.result().toHex().left(32)) + QLatin1Char('/');
  if (!QDir().mkpath(folder)) return FWorkDirectory + name;
  MarkRuntimeFolderUsed(folder);
  // Each folder holds about 80 MB; one that no compile has used for a month belongs to an earlier
  // template or compiler.
  PruneRuntimeFolders(root, folder, QDateTime::currentDateTime().addDays(-kRuntimeCacheDays));
  return folder + name;
}

bool TCompilerController::Compile(QString& errorMessage) {
  const QString batFile = Definition(QStringLiteral("BATFILE"));
  if (batFile.isEmpty()) {
    Fail(errorMessage, kIncompleteTemplate, QString(), false);
    return false;
  }
  SetStatus(QStringLiteral("compiling"));
  const QDeadlineTimer deadline(qint64(FSettings.TimeoutSeconds) * 1000);
  bool cancelled = false, timedOut = false;
  auto progress = [&]() {
    FStatus += QStringLiteral(" .");
    FFeedback->StatusChanged(FStatus);
    cancelled = !FFeedback->ProcessPendingEvents();
    timedOut = !cancelled && deadline.hasExpired();
    return !cancelled && !timedOut;
  };
  QString runError;
  // The script's name is an argument of the shell, never part of a command line. Stopping it
  // ends its whole process group, the compiler included.
  const bool ran = RunAndWait(QStringLiteral("/bin/sh"), {FWorkDirectory + batFile}, FWorkDirectory, progress,
                              300, &runError);
  if (cancelled) {
    // The user asked for it: no error box and no log.
    FCancelled = true;
    Fail(errorMessage, QStringLiteral("Compilation cancelled"), QStringLiteral("compilation cancelled."), false);
    return false;
  }
  if (timedOut) {
    Fail(errorMessage, QStringLiteral("Compilation timed out after %1 s").arg(FSettings.TimeoutSeconds),
         QStringLiteral("error during compilation."));
    return false;
  }
  if (!ran) {
    Fail(errorMessage, QStringLiteral("Error starting compiler"), QStringLiteral("error starting compiler"));
    return false;
  }
  const QString produced = FWorkDirectory + Definition(QStringLiteral("DESTDLL"));
  if (Definition(QStringLiteral("DESTDLL")).isEmpty() || !QFileInfo(produced).isFile()) {
    Fail(errorMessage, kDuringCompilation);
    return false;
  }
  return true;
}

bool TCompilerController::Install(QString& errorMessage) {
  const QString produced = FWorkDirectory + Definition(QStringLiteral("DESTDLL"));
  const QString library = LibraryFile();
  QString error;
  const QByteArray libraryHash = FileSha256(produced, &error);
  if (error.isEmpty()) error = RecordBuiltLibrary(libraryHash, SourceKey(FWorkDirectory + Definition(QStringLiteral("MODELFILE"))));
  if (!error.isEmpty()) {
    Fail(errorMessage, QStringLiteral("Cannot record the compiled library: ") + error, kErrorCreatingModel);
    return false;
  }
  if (QFileInfo(library).isSymLink()) {
    Fail(errorMessage,
         QStringLiteral("%1 is a symbolic link: the compiled library is not written through it").arg(library),
         kErrorCreatingModel);
    return false;
  }
  // A rename replaces the previous library in one step (a process that has it loaded keeps its
  // copy); across file systems the bytes are written beside it and renamed.
  if (std::rename(QFile::encodeName(produced).constData(), QFile::encodeName(library).constData()) == 0) return true;
  if (errno == EXDEV) {
    QFile file(produced);
    if (!file.open(QIODevice::ReadOnly))
      error = file.errorString();
    else
      error = WriteWholeFile(library, file.readAll());
  } else {
    error = QString::fromLocal8Bit(std::strerror(errno));
  }
  if (error.isEmpty()) return true;
  Fail(errorMessage, QStringLiteral("Cannot install the compiled library as %1: %2").arg(library, error),
       kErrorCreatingModel);
  return false;
}

QString TCompilerController::KeepLog(const QString& log) {
  const QString cache = ZeltoCacheFolder();
  const QString folder = cache + QStringLiteral("CompileLogs/");
  QFile file(log);
  if (cache.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::ReadOnly)) {
    FWork->setAutoRemove(false);  // the private folder stays so that the log can be read
    return log;
  }
  const QString kept = folder + QFileInfo(FSettings.DLLFilename).completeBaseName() + QStringLiteral(".log");
  if (!WriteWholeFile(kept, file.readAll()).isEmpty()) {
    FWork->setAutoRemove(false);
    return log;
  }
  return kept;
}

void TCompilerController::CollectCompilerErrors(const QString& log) {
  QFile logFile(log);
  if (!logFile.open(QIODevice::ReadOnly)) return;
  const QString modelFile = Definition(QStringLiteral("MODELFILE"));
  QStringList source;
  QFile sourceFile(FWorkDirectory + modelFile);
  if (sourceFile.open(QIODevice::ReadOnly))
    source = QString::fromUtf8(sourceFile.readAll()).split(u'\n');
  // Auxiliary functions appear in the source by their code index only.
  TSymbolTable symbols;
  FModel.FillSymbolTable(symbols);
  QStringList functions(symbols.NumAf());
  for (int i = 0; i < symbols.GlobalSymCount(); ++i) {
    const TSymTabEntry* entry = symbols.GlobalSym(i);
    if (entry && entry->CompType == tpAuxFunc && entry->CodeIndex >= 1 && entry->CodeIndex <= functions.size())
      functions[entry->CodeIndex - 1] = entry->Identity;
  }
  FCompilerErrors = CompilerErrorLines(QString::fromLocal8Bit(logFile.readAll()), modelFile, source, functions);
}
