// The simulator: loading, checking and driving one model library for the runs of a window.
#include "host/Simulator.h"

#include "experiment/Experiment.h"
#include "model/ModelTypes.h"
#include "host/TabularData.h"
#include "util/Utilities.h"
#include "workspace/BuiltLibraries.h"

#include <algorithm>
#include <cmath>

namespace {
// Line breaks of the error report: a line feed, then a carriage return.
const QString kBreak = QStringLiteral("\n\r\n\r");

QString GroupPrefix(int32_t group) {
  switch (group) {
    case 1:
    case 4:
      return QStringLiteral("in initialization of ");
    case 2:
    case 3:
    case 7:
      return QStringLiteral("in computation of ");
    case 5:
      return QStringLiteral("in definition of ");
    case 100:
      return QStringLiteral("in derivative of ");
    default:
      return QStringLiteral("in context of ");
  }
}

// The value text of an experiment variable, or its default when no value is given; stores the
// number and a mask of 1, or 0 and 0 when there is no usable text.
void StoreValue(const QString& value, const QString& defaultValue, int index, std::vector<double>& values,
                std::vector<uint8_t>& mask) {
  if (index < 0 || size_t(index) >= values.size()) return;  // a value the library does not have
  const QString text = value.isEmpty() ? defaultValue : value;
  const bool usable = !text.isEmpty() && IsValidFloat(text);
  values[size_t(index)] = usable ? ToFloat(text) : 0.0;
  mask[size_t(index)] = usable ? 1 : 0;
}
// Shows a message where the failures of a library go: show, else the model error box.
void ShowMessage(const TMessageHandler& show, const QString& text) {
  if (show) {
    show(text);
    return;
  }
  TErrorBoxHandler box = SetModelErrorBox({});
  SetModelErrorBox(box);
  if (box) box(text);
}

// A model library is native code: only one this installation compiled is loaded.
std::unique_ptr<TModelWrapper> LoadBuiltLibrary(const QString& Filename, bool forcedUnload, TModelErrorReporter* reporter,
                                                const TMessageHandler& show) {
  if (!BuiltHere(Filename)) {
    ShowMessage(show, NotBuiltHereMessage(Filename));
    return nullptr;
  }
  return std::make_unique<TModelWrapper>(Filename, forcedUnload, reporter);
}
}  // namespace

// ---- TMyErrorReporter ----

TMyErrorReporter::TMyErrorReporter(std::vector<QString> variableNames, TMessageHandler show)
    : VariableNames(std::move(variableNames)), FShow(std::move(show)) {}

QString TMyErrorReporter::ReportText(const QString& ErrorMessage, int32_t Group, int32_t VarNumber) const {
  if (VarNumber < 0 || size_t(VarNumber) >= VariableNames.size())
    return QStringLiteral("Zelto internal error") + kBreak + ErrorMessage + kBreak +
           QStringLiteral("Please start Zelto again before starting another simulation");
  return ErrorMessage + kBreak + GroupPrefix(Group) + VariableNames[size_t(VarNumber)] + kBreak +
         QStringLiteral("Simulation cannot be continued");
}

void TMyErrorReporter::ReportError(const QString& ErrorMessage, int32_t Group, int32_t VarNumber) {
  const QString text = ReportText(ErrorMessage, Group, VarNumber);
  if (FShow) {
    FShow(text);
  } else {
    // Nobody asked for the reports: the model error box shows them.
    TErrorBoxHandler box = SetModelErrorBox({});
    SetModelErrorBox(box);
    if (box) box(text);
  }
}

// ---- TSimulator ----

TSimulator::TSimulator(const QString& Filename, int32_t ModelChecksum, const std::vector<QString>& VarNames,
                       bool forcedUnload, TMessageHandler show)
    : ErrorReporter(std::make_unique<TMyErrorReporter>(VarNames, show)),
      Wrapper(LoadBuiltLibrary(Filename, forcedUnload, ErrorReporter.get(), show)) {
  if (!Ready()) return;
  FChecksumOK = Wrapper->InfoVerifyChecksum(ModelChecksum);
  States.assign(size_t(Wrapper->InfoNumStVar()) + 1, 0.0);
  StatesMask.assign(States.size(), 0);
  Params.assign(size_t(Wrapper->InfoNumPar()) + 1, 0.0);
  ParamsMask.assign(Params.size(), 0);
  Outputs.assign(size_t(Wrapper->InfoNumOut()) + 1, 0.0);
}

TSimulator::~TSimulator() {
  Wrapper.reset();
  ErrorReporter.reset();
}

int32_t TSimulator::DriverNumber(const QString& DriverName) { return ::DriverNumber(DriverName); }

void TSimulator::SetIntegrationMethod(const QString& DriverName, double MaxSt, double MinSt, double MaxRErr,
                                      double MaxAErr, int32_t IniKind, double IniSt) {
  fMethod = DriverNumber(DriverName);
  fMaxStep = MaxSt;
  fMinStep = MinSt;
  fMaxRelErr = MaxRErr;
  fMaxAbsErr = MaxAErr;
  fIniKind = IniKind;
  fIniStep = IniSt;
}

void TSimulator::SetTimeControl(double StartT, double EndT, int32_t OutputKind, double OutSt, int32_t NumSteps) {
  fStartTime = StartT;
  fEndTime = EndT;
  fOutputKind = OutputKind;
  fOutStep = OutSt;
  fNumSteps = NumSteps;
}

QString TSimulator::StartSimulation(const TNamedList<TExpStateVar>& ExpStateVars,
                                    const TNamedList<TExpParameter>& ExpParameters,
                                    const TNamedList<TExpTabular>& ExpTabulars) {
  if (Wrapper->Initialised()) Wrapper->Cleanup();
  fCurrentTime = fStartTime;
  Wrapper->Setup(fMethod, fIniKind, fIniStep, fMinStep, fMaxStep, fMaxRelErr, fMaxAbsErr);
  QString error;
  if (Wrapper->Initialised()) {
    Wrapper->SetTimeControl(fStartTime, fEndTime, fOutputKind, fOutStep, fNumSteps);
    Status = (fMinStep / 2 + fStartTime >= fEndTime) ? kFinished : kRunning;
    // A refused time control has been reported; the tabulars are not to blame for it.
    if (Wrapper->Initialised()) error = FeedTabulars(ExpTabulars);
  }
  if (error.isEmpty() && Wrapper->Initialised()) {
    FillParameters(ExpParameters);
    FillStates(ExpStateVars);
    Wrapper->SetInitialState(Params, ParamsMask, States, StatesMask);
  }
  // A run whose inputs could not all be given does not start.
  if (!Wrapper->Initialised() || !error.isEmpty()) Status = kNoRun;
  return error;
}

QString TSimulator::FeedTabulars(const TNamedList<TExpTabular>& ExpTabulars) {
  TTabularList list;
  for (int i = 0; i < ExpTabulars.Count(); ++i) {
    const TExpTabular& tabular = *ExpTabulars[i];
    try {
      list.AddColumnInfo(tabular.Name, TrimBlanks(tabular.Filename), tabular.ColumnNumber,
                         DelimiterChars(tabular.Delimiters), tabular.TreatMultipleAsOne);
    } catch (const ETabularDataError& e) {
      return e.Message();
    }
  }
  QString error;
  list.ReadAllData(error);
  if (!error.isEmpty()) return error;
  std::vector<double> indexes, values;
  for (int i = 0; i < ExpTabulars.Count() && Wrapper->Initialised(); ++i) {
    const TExpTabular& tabular = *ExpTabulars[i];
    list.GetAllEntries(tabular.Name, indexes, values);
    Wrapper->FillTabular(tabular.TabIndex, list.NumEntries(tabular.Name), indexes, values);
  }
  if (!Wrapper->Initialised()) return QStringLiteral("Something wrong with tabular inputs");
  return {};
}

void TSimulator::FillParameters(const TNamedList<TExpParameter>& ExpParameters) {
  for (int i = 0; i < ExpParameters.Count(); ++i) {
    const TExpParameter& p = *ExpParameters[i];
    StoreValue(p.Value, p.DefaultValue, p.ParamIndex, Params, ParamsMask);
  }
}

void TSimulator::FillStates(const TNamedList<TExpStateVar>& ExpStateVars) {
  for (int i = 0; i < ExpStateVars.Count(); ++i) {
    const TExpStateVar& s = *ExpStateVars[i];
    StoreValue(s.Value, s.DefaultValue, s.StVarIndex, States, StatesMask);
  }
}

void TSimulator::NextOutputInterval() {
  Status = kNoRun;
  if (Wrapper->Initialised()) Wrapper->DoOutputInterval(fCurrentTime, Status);
  if (!Wrapper->Initialised()) Status = kNoRun;
}

void TSimulator::GetOutputVars() {
  if (Wrapper->Initialised()) Wrapper->GetOutputs(Outputs);
}

qint64 TSimulator::ExpectedOutputRows() const {
  const double span = fEndTime - fStartTime;
  double every = 0;
  if (fOutputKind == 3 || fOutputKind == 4) every = fOutStep;
  else if (fOutputKind == 1 && fMinStep == fMaxStep) every = fMaxStep * std::max(fNumSteps, 1);
  if (!(span > 0) || !(every > 0)) return 0;
  const double rows = span / every + 2;
  return rows < 1e12 ? qint64(rows) : 0;
}

int TSimulator::SimulationProgress() const {
  if (Status == kFinished) return 100;
  const double span = fEndTime - fStartTime;
  if (!(span > 0)) return 0;  // no time window: nothing to show yet
  // nearbyint rounds ties to even in the default rounding mode.
  return int(std::nearbyint((fCurrentTime - fStartTime) / span * 100.0));
}
