// The experiment's state: initialising from a context, the output columns and stored rows,
// validation of the run options and values, the model identity check and copying values from a
// data file.
#include "experiment/Experiment.h"

#include "experiment/ExperimentContext.h"
#include "host/LineSplitter.h"
#include "model/Errors.h"
#include "util/Utilities.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtEndian>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Message lines are separated by CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// The context's component with exactly this name; throws when there is none.
const TExpCxtComponent& Template(const QHash<QString, const TExpCxtComponent*>& templates, const QString& name) {
  // The lookup is by exact, case-sensitive name.
  const auto found = templates.constFind(name);
  if (found == templates.constEnd())
    throw EZeltoError(QStringLiteral("Experiment context: '%1' is not a component").arg(name));
  return **found;
}

// The context's display name becomes the experiment variable's Name, which keys its list, while
// the component's own name is kept as TechName.
void CopyTexts(const TExpCxtComponent& from, TExpVariable& to) {
  to.Name = from.DisplayName;
  to.TechName = from.Name;
  to.Description = from.Description;
  to.UnitStr = from.UnitStr;
  to.MinValue = from.MinValue;
  to.MaxValue = from.MaxValue;
}

// Bound checks of one validation step; each returns the message or empty.
QString MissingOrWrong(const QString& text, const QString& label) {
  // An empty text is reported as missing before its format is checked, so it never appears as a
  // wrong value.
  if (text.isEmpty()) return QStringLiteral("Missing value for ") + label;
  if (!IsValidFloat(text)) return QStringLiteral("Wrong value for ") + label + QStringLiteral(": ") + text;
  return {};
}

QString NotPositive(const QString& text, const QString& label) {
  // Callers run this only after the text has passed MissingOrWrong. Zero fails, as does any
  // negative value.
  if (ToFloat(text) <= 0) return QStringLiteral("Value for ") + label + QStringLiteral(" must be strictly positive");
  return {};
}

// The first failing check supplies the message.
QString PresentPositive(const QString& text, const QString& label) {
  QString message = MissingOrWrong(text, label);
  return message.isEmpty() ? NotPositive(text, label) : message;
}

// A value given by the experiment: a number, and with domainCheck within its bounds.
template <class T>
QString CheckValues(const TNamedList<T>& list, bool domainCheck) {
  // Returns only the first problem found. An empty value is skipped, and the bounds are checked
  // only with domainCheck.
  for (int i = 0; i < list.Count(); ++i) {
    const T& v = *list[i];
    if (v.Value.isEmpty()) continue;
    if (!IsValidFloat(v.Value)) return QStringLiteral("Wrong value for ") + v.Name + QStringLiteral(": ") + v.Value;
    if (!domainCheck) continue;
    const double value = ToFloat(v.Value);
    // ±1.7e308 lies near the ends of the double range, so a side without a bound stays open.
    const double lower = ToFloatDef(v.MinValue, -1.7e308);
    const double upper = ToFloatDef(v.MaxValue, 1.7e308);
    if (value < lower || value > upper)
      return QStringLiteral("Value for %1 must be within range [%2, %3]").arg(v.Name, v.MinValue, v.MaxValue);
  }
  return {};
}

}  // namespace

QString TExpParameter::AcceptedRangeProblem(const QString& value) const {
  // An empty accepted range means no restriction. An unreadable value returns nothing here because
  // CheckValues reports it first.
  if ((MinAccepted.isEmpty() && MaxAccepted.isEmpty()) || !IsValidFloat(value)) return {};
  const double number = ToFloat(value);
  if (number >= ToFloatDef(MinAccepted, -1.7e308) && number <= ToFloatDef(MaxAccepted, 1.7e308)) return {};
  return QStringLiteral("Value for %1 must be within range [%2, %3]").arg(Name, MinAccepted, MaxAccepted);
}

namespace {

// Adds a variable under its display name unless an entry has that name.
template <class T>
void AddUnlessPresent(TNamedList<T>& list, std::unique_ptr<T> variable) {
  // The name is copied before the move. The first entry with a given name wins and later ones are
  // dropped.
  const QString name = variable->Name;
  if (!list.Contains(name)) list.Add(name, std::move(variable));
}

}  // namespace

// ---- Texts of the codes ----

QString StepTypeText(int code) {
  // Each text function maps a stored code to its label and gives an empty string for any unknown
  // code.
  switch (code) {
    case 0: return QStringLiteral("Unknown");
    case 1: return QStringLiteral("Fixed");
    case 2: return QStringLiteral("Variable");
    default: return {};
  }
}

QString IniStepTypeText(int code) {
  switch (code) {
    case 1: return QStringLiteral("Maximum step size");
    case 2: return QStringLiteral("Geometric Mean");
    case 3: return QStringLiteral("Manual initial step size");
    default: return {};
  }
}

QString TimeSettingText(int code) {
  switch (code) {
    case 0: return QStringLiteral("During");
    case 1: return QStringLiteral("Ending at");
    default: return {};
  }
}

QString OutputControlText(int code) {
  switch (code) {
    case 1: return QStringLiteral("At integration steps by steps");
    case 2: return QStringLiteral("At integration steps by time");
    case 3: return QStringLiteral("Synchronize output");
    case 4: return QStringLiteral("Steps plus synchronize");
    default: return {};
  }
}

// ---- Stored outputs ----

namespace {
// Millions of stored rows otherwise fault in one small page at a time, which costs more than
// computing them; large pages take that down by a factor of 512 where the system allows them.
void AdviseLargePages(char* start, size_t bytes) {
#ifdef MADV_HUGEPAGE
  // The large page is 2 MiB. The start is rounded up and the end rounded down, so only whole
  // aligned pages inside the buffer are advised. For example, start 0x1F0000 with 0x500000 bytes
  // gives 0x200000 to 0x600000. A buffer without a whole page gets no advice.
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kLargePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // advice only
#else
  Q_UNUSED(start);
  Q_UNUSED(bytes);
#endif
}
}  // namespace

// Each column takes 8 bytes, so ColSize is a row's size in bytes; for example, 3 names give 24.
TExperimentData::TExperimentData(const QStringList& nameList)
    : Cols(int(nameList.size())), ColSize(Cols * 8), ColNames(nameList) {}

void TExperimentData::WriteData(const std::array<double, kMaxColumns>& aRow) {
  // A data object without columns stores nothing.
  if (ColSize <= 0) return;
  AppendRow(aRow.data());
  Row = aRow;
}

void TExperimentData::AppendRow(const double* values) {
  if (ColSize <= 0) return;
  // Throws before anything is copied. Cols counts the time column, so the message reports Cols - 1
  // outputs.
  if (Cols > kMaxColumns)
    throw EZeltoError(QStringLiteral("Range error: a row holds time and at most %1 outputs, not %2: store fewer outputs")
                          .arg(kMaxColumns - 1)
                          .arg(Cols - 1));
  // Row keeps the latest appended row, which StoredValue reads.
  std::copy(values, values + Cols, Row.begin());
  // Qt's append here reallocates to the exact size, copying every stored row again; doubling the
  // room keeps a long run's storing linear.
  if (Data.capacity() - Data.size() < ColSize) Data.reserve(std::max<qsizetype>(2 * Data.capacity(), 1024 * ColSize));
  // Rows are stored as little-endian doubles, the memory layout of this machine's doubles when it
  // is little-endian, so the common case is one append.
  const qsizetype start = Data.size();
  // Grows the array first, then writes the new row's bytes into its tail.
  Data.resize(start + ColSize);
  qToLittleEndian<double>(values, Cols, Data.data() + start);  // a plain copy on little-endian machines
  // Marks the stored data as changed.
  Changed = true;
}

void TExperimentData::ReserveRows(qint64 rows) {
  // For example, 1,000,000 rows of 10 columns reserve 80 MB, while ten times as many stop at 256
  // MiB.
  constexpr qint64 kMostBytes = qint64(256) << 20;  // beyond this, room grows as rows come
  if (rows <= 0 || ColSize <= 0) return;
  const qsizetype bytes = qsizetype(std::min(rows * ColSize, kMostBytes));
  // Never shrinks the array, and skips large-page advice when enough room exists already.
  if (bytes <= Data.capacity()) return;
  Data.reserve(bytes);
  AdviseLargePages(Data.data(), size_t(Data.capacity()));
}

// Appends ColSize bytes as given: they must already be in stored order. Row and Changed are left
// as they were.
void TExperimentData::AppendRawRow(const char* bytes) { Data.append(bytes, ColSize); }

void TExperimentData::ReadData(int aRow) {
  // A row out of range leaves Row unchanged.
  if (aRow < 0 || aRow >= Rows()) return;
  const char* bytes = Data.constData() + qsizetype(aRow) * ColSize;
  for (int c = 0; c < std::min(Cols, kMaxColumns); ++c) {
    uint64_t bits = 0;
    // Assembles the little-endian bytes by hand, so the result is the same on any machine byte
    // order. Only the first kMaxColumns columns fit Row.
    for (int b = 0; b < 8; ++b) bits |= uint64_t(uint8_t(bytes[c * 8 + b])) << (8 * b);
    std::memcpy(&Row[size_t(c)], &bits, 8);
  }
}

int TExperimentData::ColumnOf(const QString& name) const {
  // Case-insensitive; the first matching column wins, and -1 means none.
  for (int c = 0; c < Cols; ++c)
    if (SameTextNoCase(ColNames[c], name)) return c;
  return -1;
}

double TExperimentData::ValueAt(int row, int column) const {
  // Out-of-range positions give NaN rather than throwing.
  if (row < 0 || row >= Rows() || column < 0 || column >= Cols) return std::numeric_limits<double>::quiet_NaN();
  return qFromLittleEndian<double>(Data.constData() + qsizetype(row) * ColSize + qsizetype(column) * 8);
}

double TExperimentData::StoredValue(const QString& name) const {
  const int c = ColumnOf(name);
  // Reads from Row, the row last appended or read, and gives NaN for an unknown name.
  return c >= 0 && c < kMaxColumns ? Row[size_t(c)] : std::numeric_limits<double>::quiet_NaN();
}

// ---- The experiment ----

TExperiment::TExperiment()
    : ZeltoExeVersion(QString::fromLatin1(kZeltoExeVersion)), ExperimentData(std::make_unique<TExperimentData>()) {}

TExperiment::~TExperiment() = default;

// Every name is validated before any member changes, so a throw leaves the experiment as it was.
void TExperiment::Init(const TExperimentContext& context) {
  // The context's components by exact name: the templates of the experiment's variables.
  QHash<QString, const TExpCxtComponent*> templates;
  int largestIndex = -1;
  // The value vector holds the components of the context with one unused place after each of the
  // first four kinds; a larger index never came from this program (and would be allocated below).
  const int indexLimit = context.ComponentCount() + 4;
  for (int i = 0; i < context.ComponentCount(); ++i) {
    const TExpCxtComponent* c = context.Component(i);
    // Rejecting the index here keeps the VariableNames assignment below inside its bounds.
    if (c->CompIndex < 0 || c->CompIndex >= indexLimit)
      throw EZeltoError(QStringLiteral("Experiment context: value index %1 of '%2' is out of range")
                            .arg(c->CompIndex)
                            .arg(c->Name));
    // The first component with a given name is the template; later ones with the same name are
    // ignored.
    if (!templates.contains(c->Name)) templates.insert(c->Name, c);
    largestIndex = std::max(largestIndex, c->CompIndex);
  }

  // Everything the context names must be one of its components: checked before anything changes.
  for (int i = 0; i < context.StateVarCount(); ++i) Template(templates, context.StateVar(i)->Name);
  for (int i = 0; i < context.ParameterCount(); ++i) Template(templates, context.Parameter(i)->Name);
  for (int i = 0; i < context.TabularCount(); ++i) Template(templates, context.Tabular(i)->Name);
  for (int i = 0; i < context.CategoryCount(); ++i)
    for (const QString& name : context.CategoryData(i)->Components) Template(templates, name);

  // Both sets of model fields get the context's values, so OtherModelProblem and
  // CheckModelInfoValid find no difference right after Init.
  MModelName = ModelName = context.ModelName();
  MModelVersion = ModelVersion = context.ModelVersion();
  MModelDate = ModelDate = context.ModelDateTime();
  ModelTimeUnit = context.ModelTimeUnit();
  ModelChecksum = context.ModelChecksum();

  RunMethods.clear();
  for (int i = 0; i < context.DriverCount(); ++i) RunMethods << context.Driver(i);
  MMethod = context.DefIntegrationMethod();
  MTypeOfTimeStep = context.DefIntegrationType();
  // The initial step starts equal to the maximum step.
  MIniTimeStep = MMaxTimeStep = context.DefMaxStep();
  MMinTimeStep = context.DefMinStep();
  MMaxErrRel = context.DefMaxErrorRel();
  MMaxErrAbs = context.DefMaxErrorAbs();
  MStartTime = context.DefStartTime();
  MEndTime = context.DefEndTime();
  MTimeSetting = context.DefDuringOrEnding();
  MDuration = context.DefDuration();
  OutputControlNr = context.DefOutputControl();
  OutputSteps = context.DefOutputSteps();
  OutputInterval = context.DefOutputInterval();

  // Each list is cleared and refilled, so values entered earlier are lost. New variables carry
  // only DefaultValue.
  ExpStateVars.Clear();
  for (int i = 0; i < context.StateVarCount(); ++i) {
    const TExpCxtStateVar& s = *context.StateVar(i);
    auto v = std::make_unique<TExpStateVar>();
    CopyTexts(Template(templates, s.Name), *v);
    v->DefaultValue = s.Value;
    v->StVarIndex = s.StVarIndex;
    AddUnlessPresent(ExpStateVars, std::move(v));
  }

  ExpParameters.Clear();
  for (int i = 0; i < context.ParameterCount(); ++i) {
    const TExpCxtParameter& p = *context.Parameter(i);
    if (p.Kind != 2 && p.Kind != 3) continue;  // only Adjustable and Free parameters can be changed
    auto v = std::make_unique<TExpParameter>();
    CopyTexts(Template(templates, p.Name), *v);
    v->DefaultValue = p.Value;
    v->ParamIndex = p.ParamIndex;
    // These bounds are what AcceptedRangeProblem later checks values against.
    v->MinAccepted = p.MinAccepted;
    v->MaxAccepted = p.MaxAccepted;
    AddUnlessPresent(ExpParameters, std::move(v));
  }

  ExpTabulars.Clear();
  for (int i = 0; i < context.TabularCount(); ++i) {
    const TExpCxtTabular& t = *context.Tabular(i);
    auto v = std::make_unique<TExpTabular>();
    CopyTexts(Template(templates, t.Name), *v);
    v->TabIndex = t.TabIndex;
    v->IndexVar = t.IndexVar;
    v->Filename = t.Filename;
    v->ColumnNumber = t.ColumnNumber;
    v->Delimiters = t.Delimiters;
    v->TreatMultipleAsOne = t.TreatAsOne;
    AddUnlessPresent(ExpTabulars, std::move(v));
  }

  ExpOutput.Clear();
  // Every component becomes an output, whatever its kind.
  for (int i = 0; i < context.ComponentCount(); ++i) {
    const TExpCxtComponent& c = *context.Component(i);
    auto v = std::make_unique<TExpOutput>();
    CopyTexts(c, *v);
    // The component type is narrowed to uint8_t.
    v->VariableType = uint8_t(c.CompType);
    v->CompIndex = c.CompIndex;
    context.GetOutputFlags(c.Name, v->ShowGraphOrTable, v->ShowSimulation);
    AddUnlessPresent(ExpOutput, std::move(v));
  }

  // Indices with no component keep an empty name.
  VariableNames.assign(size_t(largestIndex + 1), QString());
  for (int i = 0; i < context.ComponentCount(); ++i) {
    const TExpCxtComponent& c = *context.Component(i);
    // A later component with the same index overwrites an earlier one.
    VariableNames[size_t(c.CompIndex)] = c.Name;
  }

  CategoriesStateVars.clear();
  CategoriesParameters.clear();
  CategoriesTabulars.clear();
  CategoriesOutput.clear();
  ExpCategories.Clear();
  // Categories and their members use display names, the same keys that the output lists use.
  for (int i = 0; i < context.CategoryCount(); ++i) {
    const TCategory& category = *context.CategoryData(i);
    if (category.AvailableForStateVars) CategoriesStateVars << category.DisplayName;
    if (category.AvailableForParameters) CategoriesParameters << category.DisplayName;
    if (category.AvailableForTabulars) CategoriesTabulars << category.DisplayName;
    if (category.AvailableForOutputs) CategoriesOutput << category.DisplayName;
    auto members = std::make_unique<QStringList>();
    // Template cannot throw here because these names were checked before any change.
    for (const QString& name : category.Components) *members << Template(templates, name).DisplayName;
    ExpCategories.Add(category.DisplayName, std::move(members));
  }
  FilterOutputCategories();
}

void TExperiment::FilterOutputCategories() {
  QSet<QString> offered;
  // Outputs named in a category offered for outputs keep their flags, as does the name at value
  // index 0; every other output loses both show flags.
  if (!VariableNames.empty()) offered.insert(VariableNames[0]);
  for (const QString& category : CategoriesOutput)
    if (const QStringList* members = GetCategoryList(category))
      for (const QString& member : *members) offered.insert(member);
  for (int i = 0; i < ExpOutput.Count(); ++i) {
    TExpOutput& output = *ExpOutput[i];
    if (offered.contains(output.Name)) continue;
    output.ShowGraphOrTable = false;
    output.ShowSimulation = false;
  }
}

void TExperiment::FillSimulationVarNames(QStringList& nameList) const {
  nameList.clear();
  // At most six names, taken in output order from those shown in the simulation with an accepted
  // variable type.
  for (int i = 0; i < ExpOutput.Count() && nameList.size() < 6; ++i) {
    const TExpOutput& output = *ExpOutput[i];
    const bool plottable = (output.VariableType >= 1 && output.VariableType <= 5) || output.VariableType == 7;
    if (output.ShowSimulation && plottable) nameList << output.Name;
  }
}

// Names come in output order, and this order becomes the column order of the stored data.
QStringList TExperiment::StoredNames() const {
  QStringList names;
  for (int i = 0; i < ExpOutput.Count(); ++i)
    if (ExpOutput[i]->StoredOrShown()) names << ExpOutput[i]->Name;
  return names;
}

void TExperiment::RestartExperimentData() {
  const QStringList names = StoredNames();
  // A run again keeps the memory the last one filled (when nothing else holds it): touching fresh
  // memory costs more than computing a row.
  QByteArray room = std::move(ExperimentData->Data);
  DefineColumns(names);
  if (!room.isDetached()) return;
  room.resize(0);
  ExperimentData->Data = std::move(room);
}

void TExperiment::DefineColumns(const QStringList& nameList) {
  ExperimentData = std::make_unique<TExperimentData>(nameList);
  // Each column gets the component index of its output. Column 0 and names not found keep 0.
  VariableIndexes.assign(size_t(nameList.size()), 0);
  for (int i = 0; i < ExpOutput.Count(); ++i) {
    const TExpOutput& output = *ExpOutput[i];
    if (!output.StoredOrShown()) continue;
    const qsizetype column = nameList.indexOf(output.Name);
    if (column > 0) VariableIndexes[size_t(column)] = output.CompIndex;
  }
}

void TExperiment::RecordChanged() {
  // Stored rows are discarded, and their columns cleared, only when rows exist; the callback is
  // told only then and only if it is set.
  if (ExperimentData->Rows() > 0) {
    DefineColumns({});
    if (Notify) Notify(kNotifyExperimentDataDiscarded);
  }
  Changed = true;
}

QList<TExpTabular*> TExperiment::TabularsReading(const QString& filename) const {
  // Filenames are compared exactly. The returned pointers are not owned and stay owned by
  // ExpTabulars.
  QList<TExpTabular*> tabulars;
  for (int i = 0; i < ExpTabulars.Count(); ++i)
    if (ExpTabulars[i]->Filename == filename) tabulars << ExpTabulars[i];
  return tabulars;
}

const QStringList* TExperiment::GetCategoryList(const QString& name) const { return ExpCategories.Find(name); }

bool TExperiment::SimShowGraphTable(const QString& name) const {
  // An unknown name gives false or an empty string in this getter and the ones below.
  const TExpOutput* output = FindOutput(name);
  return output && output->ShowGraphOrTable;
}

QString TExperiment::SimDescription(const QString& name) const {
  const TExpOutput* output = FindOutput(name);
  return output ? output->Description : QString();
}

QString TExperiment::SimUnit(const QString& name) const {
  const TExpOutput* output = FindOutput(name);
  return output ? output->UnitStr : QString();
}

QString TExperiment::SimMinValue(const QString& name) const {
  const TExpOutput* output = FindOutput(name);
  return output ? output->MinValue : QString();
}

QString TExperiment::SimMaxValue(const QString& name) const {
  const TExpOutput* output = FindOutput(name);
  return output ? output->MaxValue : QString();
}

// ---- Validation ----

QString TExperiment::CheckExperimentValues(bool domainCheck) const {
  QString message;
  // The lambda stores the result and reports whether it is non-empty, so checks chain with || and
  // stop at the first failure, whose text is then in message.
  auto fails = [&message](QString result) {
    message = std::move(result);
    return !message.isEmpty();
  };

  // Type 1 needs a positive step. Type 2 checks every field for presence and format before
  // checking positivity, so with min step "0" and an empty absolute error, the missing error is
  // reported.
  if (MTypeOfTimeStep == 1) {
    if (fails(PresentPositive(MMaxTimeStep, QStringLiteral("Integration step")))) return message;
  } else if (MTypeOfTimeStep == 2) {
    if (fails(MissingOrWrong(MMinTimeStep, QStringLiteral("Min. integration step"))) ||
        fails(MissingOrWrong(MMaxTimeStep, QStringLiteral("Max. integration step"))) ||
        fails(MissingOrWrong(MMaxErrRel, QStringLiteral("Max. Error (rel.)"))) ||
        fails(MissingOrWrong(MMaxErrAbs, QStringLiteral("Max. Error (abs.)"))) ||
        (MIniStepType == 3 && fails(MissingOrWrong(MIniTimeStep, QStringLiteral("Manual initial time step")))) ||
        fails(NotPositive(MMinTimeStep, QStringLiteral("Min. integration step"))) ||
        fails(NotPositive(MMaxTimeStep, QStringLiteral("Max. integration step"))) ||
        fails(NotPositive(MMaxErrRel, QStringLiteral("Max. Error (rel,)"))) ||
        fails(NotPositive(MMaxErrAbs, QStringLiteral("Max. Error (abs,)"))))
      return message;
    const double minStep = ToFloat(MMinTimeStep);
    const double maxStep = ToFloat(MMaxTimeStep);
    // Equal minimum and maximum steps are also rejected.
    if (minStep >= maxStep) return QStringLiteral("Maximum step should be larger than minimum step");
    if (MIniStepType == 3) {
      const double initial = ToFloat(MIniTimeStep);
      if (initial < minStep || initial > maxStep)
        return QStringLiteral("Manual initial time step must be in range min to max time step");
    }
  }

  if (fails(MissingOrWrong(MStartTime, QStringLiteral("Start time")))) return message;
  // Setting 0 checks the duration and setting 1 checks the end time; any other setting checks
  // neither.
  if (MTimeSetting == 0) {
    if (fails(PresentPositive(MDuration, QStringLiteral("Duration")))) return message;
  } else if (MTimeSetting == 1) {
    if (fails(MissingOrWrong(MEndTime, QStringLiteral("End time")))) return message;
    if (ToFloat(MEndTime) <= ToFloat(MStartTime)) return QStringLiteral("End time should be larger than start time");
  }

  // Control 1 needs steps, 2 and 3 need an interval, and 4 needs both.
  if ((OutputControlNr == 1 || OutputControlNr == 4) && fails(PresentPositive(OutputSteps, QStringLiteral("Output Steps"))))
    return message;
  if (OutputControlNr >= 2 && OutputControlNr <= 4 &&
      fails(PresentPositive(OutputInterval, QStringLiteral("Output Interval"))))
    return message;

  if (fails(CheckValues(ExpStateVars, domainCheck)) || fails(CheckValues(ExpParameters, domainCheck))) return message;
  // The accepted range is checked whatever domainCheck is.
  for (int i = 0; i < ExpParameters.Count(); ++i)
    if (fails(ExpParameters[i]->AcceptedRangeProblem(ExpParameters[i]->Value))) return message;

  for (int i = 0; i < ExpTabulars.Count(); ++i) {
    const TExpTabular& t = *ExpTabulars[i];
    // A blank filename or a column number below 2 is rejected.
    if (TrimBlanks(t.Filename).isEmpty()) return QStringLiteral("Tabular ") + t.Name + QStringLiteral(" has no filename");
    if (t.ColumnNumber < 2) return QStringLiteral("Tabular ") + t.Name + QStringLiteral(" refers to invalid column number");
  }
  return {};
}

// ---- Model identity ----

QString TExperiment::OtherModelProblem() const {
  // The array expansion names the plain model it makes "<name> (expanded)": the same model.
  const QString expanded = QStringLiteral(" (expanded)");
  // For example, "Lake" matches "Lake (expanded)" in either direction.
  if (ModelName == MModelName || ModelName + expanded == MModelName || ModelName == MModelName + expanded) return {};
  return QStringLiteral("The experiment is one of the model [%1], not of this model [%2]").arg(ModelName, MModelName);
}

QString TExperiment::UnmatchedText() const {
  // Unmatched names are listed joined by ", ".
  if (Unmatched.isEmpty()) return QStringLiteral("its values are matched by name, and this model has every name it gives");
  return QStringLiteral("its values are matched by name; this model has none named %1 (dropped)")
      .arg(Unmatched.join(QStringLiteral(", ")));
}

QString TExperiment::CheckModelInfoValid() const {
  QString sentence;
  // Only the first difference is reported, in the order name, version, date. Versions are compared
  // without surrounding blanks.
  if (ModelName != MModelName)
    sentence = QStringLiteral("Model name in experiment [") + ModelName +
               QStringLiteral("] is different from the name of the model [") + MModelName + QStringLiteral("].") + kCrLf;
  else if (TrimBlanks(ModelVersion) != TrimBlanks(MModelVersion))
    sentence = QStringLiteral("Model version in experiment [") + ModelVersion +
               QStringLiteral("] is different from version of this model [") + MModelVersion + QStringLiteral("].\n\r");
  else if (ModelDate != MModelDate)
    sentence = QStringLiteral("Model date in experiment [") + ModelDate +
               QStringLiteral("] is different from the date of this model [") + MModelDate + QStringLiteral("].\n\r");
  if (sentence.isEmpty()) return {};
  return sentence + QStringLiteral("Save the experiment to update it.");
}

void TExperiment::CopyModelInfo() {
  ModelName = MModelName;
  ModelVersion = MModelVersion;
  ModelDate = MModelDate;
  // RecordChanged discards rows stored under the old model info.
  RecordChanged();
}

// ---- Values from a data file ----

QString TExperiment::ReadCSV(const QString& filename, QString& errorMessage) {
  errorMessage.clear();
  // Values are cleared before the file opens, so a failed read leaves every value empty.
  for (int i = 0; i < ExpStateVars.Count(); ++i) ExpStateVars[i]->Value.clear();
  for (int i = 0; i < ExpParameters.Count(); ++i) ExpParameters[i]->Value.clear();

  int stateVars = 0, parameters = 0, skipped = 0;
  QFile file(filename);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    errorMessage = QStringLiteral("Error opening file") + kCrLf + filename + kCrLf + file.errorString();
  } else {
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
      // Fields are comma-separated with quoting honoured: the first is the name, the second the
      // value, and the rest are ignored.
      TLineSplitter splitter(line, QStringLiteral(","), false);
      splitter.setUseQuote(true);
      if (splitter.Count() < 2) {
        ++skipped;
        continue;
      }
      const QString name = TrimBlanks(splitter.GetWord(0));
      const QString value = TrimBlanks(splitter.GetWord(1));
      // State variables are searched first, so a name in both lists sets only the state variable.
      // The value is stored unchecked, and a repeated name keeps its last value while each line is
      // counted.
      if (TExpStateVar* v = ExpStateVars.Find(name)) {
        v->Value = value;
        ++stateVars;
      } else if (TExpParameter* p = ExpParameters.Find(name)) {
        p->Value = value;
        ++parameters;
      } else {
        ++skipped;
      }
    }
  }

  QString info;
  if (stateVars == 1) info += QStringLiteral("Copied initial value of 1 state variable") + kCrLf;
  else if (stateVars > 1) info += QStringLiteral("Copied initial values of %1 state variables").arg(stateVars) + kCrLf;
  if (parameters == 1) info += QStringLiteral("Copied 1 parameter value") + kCrLf;
  else if (parameters > 1) info += QStringLiteral("Copied %1 parameter values").arg(parameters) + kCrLf;
  // A summary is built even when the file could not be opened; in that case it reports that no
  // values were found.
  info += stateVars + parameters > 0 ? QStringLiteral("Cleared other initial values and parameter values")
                                     : QStringLiteral("No data values found; cleared experiment values");
  if (skipped == 1) info += kCrLf + QStringLiteral("Skipped 1 line (header line?)");
  else if (skipped > 1) info += kCrLf + QStringLiteral("Skipped %1 lines").arg(skipped);
  // Counts as a change even when nothing was copied, because the values were cleared.
  RecordChanged();
  return info;
}
