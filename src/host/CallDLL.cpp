// Loading, binding, calling and unloading a compiled model library (see CallDLL.h).
#include "host/CallDLL.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <dlfcn.h>
#include <link.h>

#include <limits>
#include <type_traits>
#include <utility>

namespace {

// The texts shown when loading fails, in the order they are checked: the file is missing, the
// dynamic loader refused it, or exports are missing. The last two get the loader's own text or the
// missing names appended.
const char* const kMissingFileMessage = "Could not find file %1";
const char* const kCannotLoadMessage = "DLL file cannot be loaded\r\npossibly due to wasted memory";
const char* const kWrongInterfaceMessage = "DLL file has wrong interface; please compile the model with the new template";

// A function-local static, created on first use. It stays empty until SetModelErrorBox installs a
// handler.
TErrorBoxHandler& ErrorBoxHandler() {
  static TErrorBoxHandler handler;
  return handler;
}

void ShowErrorBox(const QString& message) {
  // An empty std::function tests false, so with no handler installed the message goes to the log
  // instead.
  if (ErrorBoxHandler())
    ErrorBoxHandler()(message);
  else
    qWarning().noquote() << message;
}

// Module names (lower case, without extension) of the libraries that live wrappers hold. A copy
// held by a live wrapper is in use, never stray. Wrappers live on the user-interface thread only.
QHash<QString, int>& HeldModules() {
  // Counts live wrappers per module key. LoadLibrary increments a key only after a successful
  // connect, and UnloadLibrary removes it when it drops to zero, so a key is present only while
  // its count is positive.
  static QHash<QString, int> held;
  return held;
}

// The key is the lower-cased file name without its last suffix: "/models/Pond.v2.so" gives
// "pond.v2". Two files with the same name in different folders therefore share one key.
QString ModuleKey(const QString& path) { return QFileInfo(path).completeBaseName().toLower(); }

// Lengths at the boundary are 32-bit; a longer array is passed as its first 2^31 - 1 elements,
// so the library never reads beyond what the caller owns.
int32_t BoundaryLength(size_t size) {
  constexpr size_t kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  // Clamps to the int32_t range: a size of 3,000,000,000 is passed as 2,147,483,647, while a size
  // of 10 passes unchanged.
  return static_cast<int32_t>(size < kMax ? size : kMax);
}

// The full path of the first module loaded into this process whose file name without extension
// equals key (already lower case); empty when there is none.
QString FindLoadedModule(const QString& key) {
  // The lambda below converts to a plain C callback and cannot capture, so the key and the result
  // travel through this struct via the void* argument.
  struct Search {
    QString key;
    QString found;
  } search{key, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        // Objects reported with a null or empty name are skipped; these include the main program
        // itself.
        if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
        const QString path = QString::fromLocal8Bit(info->dlpi_name);
        if (ModuleKey(path) != s->key) return 0;
        s->found = path;
        // A nonzero return stops dl_iterate_phdr, so only the first match in load order is kept.
        return 1;
      },
      &search);
  return search.found;
}

}  // namespace

// std::exchange installs the new handler and hands back the old one, so a caller can restore it
// later.
TErrorBoxHandler SetModelErrorBox(TErrorBoxHandler handler) { return std::exchange(ErrorBoxHandler(), std::move(handler)); }

int ReleaseStrayModuleCopies(const QString& moduleName) {
  const QString key = moduleName.toLower();
  // A module that any live wrapper holds is left alone and reported as 0 releases.
  if (HeldModules().value(key) > 0) return 0;
  const QString path = FindLoadedModule(key);
  if (path.isEmpty()) return 0;
  const QByteArray nativePath = QFile::encodeName(path);
  // The dynamic loader does not tell its usage count, so release one reference at a time until
  // the module is gone. Opening with RTLD_NOLOAD finds the loaded copy (adding a reference that
  // is given back at once). A module that cannot be unmapped makes the releases fail, which ends
  // the loop after the eleventh failure.
  int released = 0;
  int failures = 0;
  while (failures < 11) {
    // A null handle means the module is no longer loaded, which ends the loop normally.
    void* handle = dlopen(nativePath.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) break;
    // This close only returns the reference that the RTLD_NOLOAD open just added.
    dlclose(handle);
    // This second close drops one of the references held before, and it counts as a release only
    // when dlclose reports 0.
    if (dlclose(handle) == 0)
      ++released;
    else
      ++failures;
  }
  return released;
}

// The path is made absolute once, so the existence check, dlopen and ModuleKey all work on the
// same file whatever the working directory.
TModelWrapper::TModelWrapper(const QString& Filename, bool ForcedDLLUnload, TModelErrorReporter* Reporter)
    : FErrorReporter(Reporter), FDLLFilename(QFileInfo(Filename).absoluteFilePath()), FForceUnloadingDLL(ForcedDLLUnload) {
  LoadLibrary();
  // Loading never sets up a run; only a successful Setup makes the wrapper Initialised.
  FInitialised = false;
}

TModelWrapper::~TModelWrapper() {
  FInitialised = false;
  UnloadLibrary();
}

void TModelWrapper::LoadLibrary() {
  // Starting from "not connected" makes every early failure below leave the wrapper unconnected.
  FConnected = false;
  // Preset to the missing-file text, which stays only when the file does not exist; each later
  // failure overwrites it.
  QString message = QString::fromLatin1(kMissingFileMessage).arg(FDLLFilename);
  if (QFileInfo::exists(FDLLFilename)) {
    // Releasing stray copies first lets go of any copy of this module left loaded by earlier
    // loads, so the file is opened afresh and not joined to that copy.
    if (FForceUnloadingDLL) ReleaseStrayModuleCopies(ModuleKey(FDLLFilename));
    // Resolving every symbol at load time makes a library with an unresolved reference fail
    // here rather than in the middle of a run.
    FDLLHandle = dlopen(QFile::encodeName(FDLLFilename).constData(), RTLD_NOW | RTLD_LOCAL);
    if (FDLLHandle == nullptr) {
      message = QString::fromLatin1(kCannotLoadMessage) + QStringLiteral("\r\n") + QString::fromLocal8Bit(dlerror());
    } else {
      const QStringList missing = BindExports();
      FConnected = missing.isEmpty();
      // A library missing any export is not kept half-bound: the pointers are reset, the handle is
      // closed and the module is not counted as held.
      if (!FConnected) {
        message = QString::fromLatin1(kWrongInterfaceMessage) + QStringLiteral("\r\nMissing exports: ") +
                  missing.join(QStringLiteral(", "));
        FExports = TExports{};
        dlclose(FDLLHandle);
        FDLLHandle = nullptr;
      }
    }
  }
  if (FConnected) {
    FLoadMessage.clear();
    // This is the only increment of the held count; it pairs with the decrement in UnloadLibrary,
    // which also runs only when connected.
    ++HeldModules()[ModuleKey(FDLLFilename)];
  } else {
    FLoadMessage = message;
    ShowErrorBox(message);
  }
}

QStringList TModelWrapper::BindExports() {
  QStringList missing;
  // Each lookup is typed by its field; the names are the fields' own, so the two cannot drift.
  auto bind = [&](auto& field, const char* name) {
    // The function-pointer type comes from the field itself, so the cast from dlsym's void* always
    // matches the boundary header's declaration.
    field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(dlsym(FDLLHandle, name));
    if (field == nullptr) missing << QString::fromLatin1(name);
  };
// #name turns the field name into the symbol name, so each export is looked up under exactly the
// name of its field.
#define ZELTO_BIND(name) bind(FExports.name, #name)
  // The binding order here sets the order of names in the "Missing exports" message.
  ZELTO_BIND(RInfoVerifyChecksum);
  ZELTO_BIND(RInfoNumTab);
  ZELTO_BIND(RInfoNumPar);
  ZELTO_BIND(RInfoNumStVar);
  ZELTO_BIND(RInfoNumOut);
  ZELTO_BIND(RInfoOffsetTab);
  ZELTO_BIND(RInfoOffsetPar);
  ZELTO_BIND(RInfoOffsetStVar);
  ZELTO_BIND(RInfoMinDefined);
  ZELTO_BIND(RInfoMaxDefined);
  ZELTO_BIND(RInfoDefaultFixed);
  ZELTO_BIND(RInfoMinValue);
  ZELTO_BIND(RInfoMaxValue);
  ZELTO_BIND(RInfoDefaultValue);
  ZELTO_BIND(RunnerSetup);
  ZELTO_BIND(RunnerCleanup);
  ZELTO_BIND(RunnerSetTimeControl);
  ZELTO_BIND(RunnerFillTabular);
  ZELTO_BIND(RunnerSetInitialState);
  ZELTO_BIND(RunnerDoOutputInterval);
  ZELTO_BIND(RunnerGetOutputs);
  ZELTO_BIND(RunnerGetOutputValue);
  ZELTO_BIND(RunnerGetErrorGroup);
  ZELTO_BIND(RunnerGetErrorVarNumber);
  ZELTO_BIND(RunnerGetErrorMessage);
  ZELTO_BIND(RunnerCancelSimulation);
#undef ZELTO_BIND
  return missing;
}

void TModelWrapper::UnloadLibrary() {
  // Status goes back to -100 whether or not the library was connected.
  FStatus = -100;
  const QString key = ModuleKey(FDLLFilename);
  if (FConnected) {
    // The library's cleanup runs on every connected unload, whether or not a run was set up.
    FExports.RunnerCleanup();
    FExports = TExports{};
    if (--HeldModules()[key] <= 0) HeldModules().remove(key);
    // When the handle cannot be closed, stray copies are released; ReleaseStrayModuleCopies still
    // skips a module that another live wrapper holds.
    const bool released = dlclose(FDLLHandle) == 0;
    FDLLHandle = nullptr;
    if (!released) ReleaseStrayModuleCopies(key);
  }
  // With forced unloading, copies are released even after a clean close.
  if (FForceUnloadingDLL) ReleaseStrayModuleCopies(key);
  FConnected = false;
}

bool TModelWrapper::Succeeded(int32_t callStatus) {
  // Only QuentaOk counts as success; any other status is reported through ReportFailure.
  if (callStatus == QuentaOk) return true;
  ReportFailure();
  return false;
}

void TModelWrapper::ReportFailure() {
  FStatus = -1;
  // The error group, variable number and message are read from the library right after the failing
  // call, before anything else is called.
  const int32_t group = FExports.RunnerGetErrorGroup();
  const int32_t varNumber = FExports.RunnerGetErrorVarNumber();
  const char* text = FExports.RunnerGetErrorMessage();
  // A null message from the library becomes an empty text rather than being read.
  const QString message = text != nullptr ? QString::fromUtf8(text) : QString();
  FInitialised = false;
  if (FErrorReporter != nullptr)
    FErrorReporter->ReportError(message, group, varNumber);
  else
    ShowErrorBox(QStringLiteral("Error in model at component %1: %2").arg(varNumber).arg(message));
}

// Information queries.

bool TModelWrapper::InfoVerifyChecksum(int32_t Checksum) const {
  // Only a return of exactly 1 counts as true; this also holds for the three Defined/Fixed queries
  // below.
  return FConnected && FExports.RInfoVerifyChecksum(Checksum) == 1;
}
bool TModelWrapper::InfoQuickBuild() const {
  // The symbol is looked up on each call instead of being bound, so a library without it still
  // connects.
  return FConnected && dlsym(FDLLHandle, "QuentaQuickBuild") != nullptr;
}
int32_t TModelWrapper::InfoNumTab() const { return FConnected ? FExports.RInfoNumTab() : 0; }
int32_t TModelWrapper::InfoNumPar() const { return FConnected ? FExports.RInfoNumPar() : 0; }
int32_t TModelWrapper::InfoNumStVar() const { return FConnected ? FExports.RInfoNumStVar() : 0; }
int32_t TModelWrapper::InfoNumOut() const { return FConnected ? FExports.RInfoNumOut() : 0; }
int32_t TModelWrapper::InfoOffsetTab() const { return FConnected ? FExports.RInfoOffsetTab() : 0; }
int32_t TModelWrapper::InfoOffsetPar() const { return FConnected ? FExports.RInfoOffsetPar() : 0; }
int32_t TModelWrapper::InfoOffsetStVar() const { return FConnected ? FExports.RInfoOffsetStVar() : 0; }
bool TModelWrapper::InfoMinDefined(int32_t varNumber) const {
  return FConnected && FExports.RInfoMinDefined(varNumber) == 1;
}
bool TModelWrapper::InfoMaxDefined(int32_t varNumber) const {
  return FConnected && FExports.RInfoMaxDefined(varNumber) == 1;
}
bool TModelWrapper::InfoDefaultFixed(int32_t varNumber) const {
  return FConnected && FExports.RInfoDefaultFixed(varNumber) == 1;
}
double TModelWrapper::InfoMinValue(int32_t varNumber) const {
  // NaN tells "not connected" apart from any real bound a library could return.
  return FConnected ? FExports.RInfoMinValue(varNumber) : std::numeric_limits<double>::quiet_NaN();
}
double TModelWrapper::InfoMaxValue(int32_t varNumber) const {
  return FConnected ? FExports.RInfoMaxValue(varNumber) : std::numeric_limits<double>::quiet_NaN();
}
double TModelWrapper::InfoDefaultValue(int32_t varNumber) const {
  return FConnected ? FExports.RInfoDefaultValue(varNumber) : std::numeric_limits<double>::quiet_NaN();
}

// Run control.

void TModelWrapper::Setup(int32_t drivernum, int32_t iniKind, double iniStep, double minStep, double maxStep,
                          double maxErrRel, double maxErrAbs) {
  if (!FConnected) return;
  // Initialised follows the call's outcome; a failure also reports the error once through
  // ReportFailure.
  FInitialised = Succeeded(FExports.RunnerSetup(drivernum, iniKind, iniStep, minStep, maxStep, maxErrRel, maxErrAbs));
}

void TModelWrapper::Cleanup() {
  // The library's cleanup runs only for a run that was set up, and afterwards the wrapper is no
  // longer Initialised.
  if (!FConnected || !FInitialised) return;
  FExports.RunnerCleanup();
  FInitialised = false;
}

void TModelWrapper::SetTimeControl(double startTime, double endTime, int32_t outputKind, double outStep,
                                   int32_t numSteps) {
  if (!FConnected) return;
  Succeeded(FExports.RunnerSetTimeControl(startTime, endTime, outputKind, outStep, numSteps));
}

void TModelWrapper::FillTabular(int32_t tabIndex, int32_t numEntries, const std::vector<double>& IndexArray,
                                const std::vector<double>& ValueArray) {
  if (!FConnected) return;
  // numEntries is passed as given, next to the actual lengths of both arrays.
  Succeeded(FExports.RunnerFillTabular(tabIndex, numEntries, IndexArray.data(), BoundaryLength(IndexArray.size()),
                                       ValueArray.data(), BoundaryLength(ValueArray.size())));
}

void TModelWrapper::SetInitialState(const std::vector<double>& parRow, const std::vector<uint8_t>& parMask,
                                    const std::vector<double>& stVarRow, const std::vector<uint8_t>& stVarMask) {
  if (!FConnected) return;
  Succeeded(FExports.RunnerSetInitialState(parRow.data(), BoundaryLength(parRow.size()), parMask.data(),
                                           BoundaryLength(parMask.size()), stVarRow.data(),
                                           BoundaryLength(stVarRow.size()), stVarMask.data(),
                                           BoundaryLength(stVarMask.size())));
}

void TModelWrapper::DoOutputInterval(double& modelTime, int32_t& status) {
  if (!FConnected) return;
  Succeeded(FExports.RunnerDoOutputInterval(&modelTime, &status));
}

void TModelWrapper::GetOutputs(std::vector<double>& values) {
  if (!FConnected) return;
  // The library gets the vector's own length, so values must be sized by the caller beforehand.
  Succeeded(FExports.RunnerGetOutputs(values.data(), BoundaryLength(values.size())));
}

double TModelWrapper::GetOutputValue(int32_t varNumber) {
  if (!FConnected) return 0;
  double value = 0;
  // On failure the 0 is indistinguishable from a real output of 0; only the error report tells
  // them apart.
  return Succeeded(FExports.RunnerGetOutputValue(varNumber, &value)) ? value : 0;
}

void TModelWrapper::CancelSimulation() {
  if (!FConnected) return;
  Succeeded(FExports.RunnerCancelSimulation());
}
