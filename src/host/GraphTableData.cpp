// Output selections, their columns and data tables, axis ranges and the number format texts.
#include "host/GraphTableData.h"

#include "experiment/Experiment.h"
#include "host/TabularData.h"
#include "util/Utilities.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Marks a table cell that no source has given a value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Compared exactly (case-sensitive) against the independent variable, but without case in
// StoredColumn.
const QString kTime = QStringLiteral("time");

// The index of the stored column with this name (without regard to ASCII case), or -1.
int StoredColumn(const TExperimentData& data, const QString& name) {
  // The scan stops at both Cols and kMaxColumns; ColNames.value gives an empty string past the end
  // of the name list instead of failing.
  for (int c = 0; c < data.Cols && c < kMaxColumns; ++c)
    if (SameTextNoCase(data.ColNames.value(c), name)) return c;
  return -1;
}
}  // namespace

// ---- TAxis ----

void TAxis::ProcessData(double DataPoint) {
  // NaN values are skipped, so gaps in the data never widen the extremes.
  if (std::isnan(DataPoint)) return;
  // The first value sets both extremes.
  if (!FDataSeen) {
    FDataSeen = true;
    MinValue = MaxValue = DataPoint;
    // A change of the extremes marks an automatic axis's range stale, so the next ScaleMinimum or
    // ScaleMaximum recomputes it; fixed and manual axes keep their range.
    ValidScale = ScaleType != kAutomatic;
    return;
  }
  if (DataPoint < MinValue) {
    MinValue = DataPoint;
    ValidScale = ScaleType != kAutomatic;
  }
  if (DataPoint > MaxValue) {
    MaxValue = DataPoint;
    ValidScale = ScaleType != kAutomatic;
  }
}

void TAxis::SetScaleMinMax(double minValue, double maxValue) {
  // Argument order does not matter: (10, 0) gives the range 0 to 10.
  MinScale = std::min(minValue, maxValue);
  MaxScale = std::max(minValue, maxValue);
  // On an automatic axis the range just set is marked stale, so the next read replaces it with the
  // computed one.
  ValidScale = ScaleType != kAutomatic;
}

void TAxis::setTypeOfScale(uint8_t Value) {
  ScaleType = Value;
  ValidScale = Value != kAutomatic;
}

double TAxis::ScaleMinimum() {
  // The range is computed lazily, at most once per change of the extremes.
  if (ScaleType == kAutomatic && !ValidScale) ComputeScale();
  return MinScale;
}

double TAxis::ScaleMaximum() {
  if (ScaleType == kAutomatic && !ValidScale) ComputeScale();
  return MaxScale;
}

// Worked cases before the 3% margin: no data gives 0..100 (then -3..103); data 2..12 gives
// 1.7..12.3; all values 5 give 0..10 (then -0.3..10.3); all values 0 give -1..1 (then
// -1.06..1.06).
void TAxis::ComputeScale() {
  if (!FDataSeen) {
    MinScale = 0;
    MaxScale = 100;
  } else if (MinValue != MaxValue) {
    MinScale = MinValue;
    MaxScale = MaxValue;
  } else if (MinValue != 0) {
    MinScale = MinValue - std::abs(MinValue);
    MaxScale = MinValue + std::abs(MinValue);
  } else {
    MinScale = -1;
    MaxScale = 1;
  }
  // Widens the range by 3% of its width on each side, so extreme points are not drawn on the axis
  // edge.
  const double d = 0.03 * (MaxScale - MinScale);
  MinScale -= d;
  MaxScale += d;
  ValidScale = true;
}

// ---- TDataTableImpl ----

void TDataTableImpl::AddDataPoint(double Time, int Col, double Value) {
  // The assertion only acts in debug builds; in release an out-of-range Col still creates the row
  // but sets no value.
  Q_ASSERT(Col >= 0 && Col < NCols && "column outside the data table");
  auto row = Rows.find(Time);
  if (row == Rows.end()) {
    // A new row starts all NaN, with column 0 holding its time.
    std::vector<double> values(size_t(NCols), kNaN);
    if (NCols > 0) values[0] = Time;
    row = Rows.emplace(Time, std::move(values)).first;
    // Emptying Keys marks the sorted time index stale; GetTime rebuilds it.
    Keys.clear();
  }
  if (Col >= 0 && Col < NCols) row->second[size_t(Col)] = Value;
}

void TDataTableImpl::SortKeys() {
  Keys.clear();
  Keys.reserve(Rows.size());
  // Keys is a position-to-time index over the map, so GetTime can answer by row number.
  for (const auto& row : Rows) Keys.push_back(row.first);  // the map keeps them ascending
}

double TDataTableImpl::GetTime(int Row) {
  // A size mismatch is enough to detect a stale index because rows are only ever added, never
  // removed.
  if (Keys.size() != Rows.size()) SortKeys();
  Q_ASSERT(Row >= 0 && size_t(Row) < Keys.size() && "row outside the data table");
  return Keys.at(size_t(Row));
}

// The lookup needs the exact double time; a time that differs only by rounding finds no row and
// gives NaN.
double TDataTableImpl::GetData(double Time, int Col) const {
  const auto row = Rows.find(Time);
  if (row == Rows.end() || Col < 0 || Col >= NCols) return kNaN;
  return row->second[size_t(Col)];
}

// ---- TSelectedVars ----

TSelectedVars::TSelectedVars(TExperiment& TheExperiment, const QString& expFilename, TSelectionFeedback feedback)
    : fExperiment(TheExperiment),
      FFeedback(std::move(feedback)),
      fExpFilename(expFilename),
      fTabFileList(std::make_unique<TTabularList>()) {
  // The X axis starts fixed at 0 to 10 until the window sets it otherwise.
  fXAxis.setTypeOfScale(TAxis::kFixed);
  fXAxis.SetScaleMinMax(0, 10);
  // Columns exist from construction; the data table is built only on first access.
  BuildColumns();
}

TSelectedVars::~TSelectedVars() = default;

std::unique_ptr<TSelectedVars> TSelectedVars::CopyFrom(const TSelectedVars& Other) {
  // The copy shares the experiment and feedback but owns a deep copy of the measured-data list;
  // the compared experiment and the data table are not copied, so the caller must call LoadData
  // before the copy shows a comparison.
  auto copy = std::make_unique<TSelectedVars>(Other.fExperiment, Other.fExpFilename, Other.FFeedback);
  copy->fXAxis = Other.fXAxis;
  copy->fY1Axis = Other.fY1Axis;
  copy->fY2Axis = Other.fY2Axis;
  copy->fIndepVar = Other.fIndepVar;
  copy->fComparedExpFilename = Other.fComparedExpFilename;
  copy->fAcceptDifferentModel = Other.fAcceptDifferentModel;
  copy->fDepVars = Other.fDepVars;
  copy->fColumns = Other.fColumns;
  copy->fStartTime = Other.fStartTime;
  copy->fEndTime = Other.fEndTime;
  copy->fTabFileList = TTabularList::CopyFrom(*Other.fTabFileList);
  return copy;
}

bool TSelectedVars::DepVarExists(const QString& Name) const {
  return std::any_of(fDepVars.begin(), fDepVars.end(),
                     [&](const TDependentVar& var) { return SameTextNoCase(var.Name, Name); });
}

void TSelectedVars::SetDepVars(std::vector<TDependentVar> Src) {
  fDepVars = std::move(Src);
  BuildColumns();
}

int TSelectedVars::FirstDependentColumn() const {
  // Example: independent variable "Temp" with a compared experiment gives the columns time, Temp,
  // *Temp, so the first dependent column is 3; without a compared experiment it is 2.
  if (fIndepVar == kTime) return 1;
  return fComparedExperiment ? 3 : 2;
}

const TSelectedVars::TColumn& TSelectedVars::Column(int I) const {
  // An index outside the columns gets an empty shared column, so the column getters answer with
  // empty text or false instead of failing.
  static const TColumn none;
  return I >= 0 && size_t(I) < fColumns.size() ? fColumns[size_t(I)] : none;
}

QString TSelectedVars::GetColumnSource(int I) const {
  const TColumn& column = Column(I);
  // Compared with its own file, the shown experiment's columns are the run in memory, which the
  // file's name would not tell from the saved run.
  if (column.Kind == QLatin1String("E") && !column.Compared && !fComparedExpFilename.isEmpty() &&
      column.Source == fComparedExpFilename)
    return QString::fromLatin1(kCurrentRunSource);
  // The time column's source "..." is kept as it is; file sources are shortened to their file name
  // without folder.
  return column.Source == QLatin1String("...") ? column.Source : QFileInfo(column.Source).fileName();
}

void TSelectedVars::SetExpFilename(const QString& expFilename) {
  if (expFilename == fExpFilename) return;
  fExpFilename = expFilename;
  BuildColumns();
}

bool TSelectedVars::GetColumnY2(int I) const {
  QString name = Column(I).Name;
  // Compared twins carry a "*" prefix, stripped here so a twin follows its variable's Y2 setting;
  // measured columns keep their "~".
  if (name.startsWith(u'*')) name.remove(0, 1);
  for (const TDependentVar& var : fDepVars)
    if (SameTextNoCase(var.Name, name)) return var.ShowOnY2;
  return false;
}

// Gives the table column holding the x values for column I: 0 for time, 1 for the shown
// experiment's independent variable, 2 for the compared one's, and -1 for measured columns or a
// source that matches neither current file name.
int TSelectedVars::GetColumnXIndex(int I) const {
  if (fIndepVar == kTime) return 0;
  const QString& source = Column(I).Source;
  if (Column(I).Kind != QLatin1String("E")) return -1;
  if (Column(I).Compared) return !fComparedExpFilename.isEmpty() && source == fComparedExpFilename ? 2 : -1;
  return source == fExpFilename ? 1 : -1;
}

// True with a compared file name or at least one measured column.
bool TSelectedVars::Comparing() const { return !fComparedExpFilename.isEmpty() || fTabFileList->Count() > 0; }

void TSelectedVars::BuildColumns() {
  // Dropping the data table is required because the column indices it was built with change here.
  fDataTable.reset();
  fColumns.clear();
  const QString E = QStringLiteral("E");
  // Column 0 is always time, with "..." as its source since it is shared by all sources.
  fColumns.push_back({E, kTime, QStringLiteral("..."), fExperiment.ModelTimeUnit, {}});
  // Each experiment column is followed by its "*" twin when a compared file is set. Example: time
  // as independent, dependents A and B, a compared file: time, A, *A, B, *B, then the measured
  // columns.
  const auto addPair = [&](const QString& name) {
    const QString unit = fExperiment.SimUnit(name);
    fColumns.push_back({E, name, fExpFilename, unit, {}});
    if (!fComparedExpFilename.isEmpty())
      fColumns.push_back({E, QStringLiteral("*") + name, fComparedExpFilename, unit, {}, true});
  };
  if (fIndepVar != kTime) addPair(fIndepVar);
  for (const TDependentVar& var : fDepVars) addPair(var.Name);
  for (int i = 0; i < fTabFileList->Count(); ++i) {
    const QString id = fTabFileList->GetColumnName(i);
    const QString header = fTabFileList->GetColHeader1(id);
    // Measured columns are named "~" plus their first header (or their identifier), take their
    // second header as unit and keep the identifier to fetch their entries.
    fColumns.push_back({QStringLiteral("M"), QStringLiteral("~") + (header.isEmpty() ? id : header),
                        fTabFileList->GetColFilename(id), fTabFileList->GetColHeader2(id), id});
  }
}

void TSelectedVars::AddExperiment(const QString& Filename) {
  fComparedExpFilename = Filename;
  // Resetting the acceptance makes the new file's model be checked again.
  fAcceptDifferentModel = false;
  LoadData();
  // A failed load clears the name, so no twin columns are built for it.
  if (!fComparedExperiment) fComparedExpFilename.clear();
  BuildColumns();
}

void TSelectedVars::AddMeasuredData(const QString& Filename, int ColumnNumber, const QString& Delimiters,
                                    bool TreatMultipleAsOne) {
  // Example: column 3 of "data.csv" gets the identifier "data [Col 3]"; files with the same base
  // name in different folders give the same identifier, so the second is refused as a duplicate.
  const QString id = QFileInfo(Filename).completeBaseName() + QStringLiteral(" [Col ") +
                     QString::number(ColumnNumber) + QStringLiteral("]");
  if (fTabFileList->ColumnExists(id)) {
    if (FFeedback.ShowWarning) FFeedback.ShowWarning(QStringLiteral("Duplicate data series ignored"));
    return;
  }
  fTabFileList->AddColumnInfo(id, Filename, ColumnNumber, Delimiters, TreatMultipleAsOne);
  // LoadData also reloads the compared experiment; a model difference accepted before is not asked
  // again because fAcceptDifferentModel stays set.
  LoadData();
  BuildColumns();
}

void TSelectedVars::LoadData() {
  if (!fComparedExpFilename.isEmpty()) {
    // A new experiment object replaces any earlier one on each load.
    fComparedExperiment = std::make_unique<TExperiment>();
    QString message;
    fComparedExperiment->LoadExperiment(fComparedExpFilename, message);
    bool available = false;
    if (!message.isEmpty()) {
      if (FFeedback.ShowError) FFeedback.ShowError(QStringLiteral("Error opening compared experiment: ") + message);
    } else if (!fComparedExperiment->ExperimentData->DataAvailable()) {
      if (FFeedback.ShowWarning) FFeedback.ShowWarning(QStringLiteral("Compared experiment has no output data"));
    } else {
      QString difference;
      // Once the user has accepted a different model, the model name, version and date are no
      // longer compared.
      if (!fAcceptDifferentModel) {
        if (fComparedExperiment->ModelName != fExperiment.ModelName)
          difference = QStringLiteral("Model names are different");
        else if (fComparedExperiment->ModelVersion != fExperiment.ModelVersion)
          difference = QStringLiteral("Model versions are different");
        else if (fComparedExperiment->ModelDate != fExperiment.ModelDate)
          difference = QStringLiteral("Model dates are different");
      }
      if (difference.isEmpty()) {
        available = true;
      } else {
        // Without a Confirm callback a differing model is refused.
        available = FFeedback.Confirm && FFeedback.Confirm(difference + QStringLiteral("\r\nCompare this experiment?"));
        fAcceptDifferentModel = available;
      }
    }
    // A failed or refused comparison leaves no compared experiment, but LoadData keeps the file
    // name; only AddExperiment clears it.
    if (!available) fComparedExperiment.reset();
  }
  QString message;
  // Measured data is read again on every load, whether or not an experiment is compared.
  fTabFileList->ReadAllData(message);
  if (!message.isEmpty() && FFeedback.ShowError) FFeedback.ShowError(message);
}

void TSelectedVars::AddExperimentRows(const TExperiment& experiment, bool compared) {
  TExperimentData& data = *experiment.ExperimentData;
  // The time column is looked up by name, so a stored set without a "time" column adds no rows.
  const int timeColumn = StoredColumn(data, kTime);
  // The stored column of each table column of this source, found once.
  std::vector<std::pair<int, int>> columns;
  // Maps each table column of this source to its stored column once, instead of a name search per
  // row; -1 marks an output that is not stored, whose cells become NaN.
  for (int c = 1; c < NumColumns(); ++c) {
    const TColumn& column = fColumns[size_t(c)];
    if (column.Kind != QLatin1String("E") || column.Compared != compared) continue;
    // Only columns whose source is this experiment's current file name are filled.
    if (column.Source != (compared ? fComparedExpFilename : fExpFilename)) continue;
    QString name = column.Name;
    if (name.startsWith(u'*')) name.remove(0, 1);
    columns.emplace_back(c, StoredColumn(data, name));
  }
  if (timeColumn < 0) return;
  for (int r = 0; r < data.Rows(); ++r) {
    // ReadData loads stored row r into data.Row before it is read.
    data.ReadData(r);
    const double t = data.Row[size_t(timeColumn)];
    // Rows outside the shown experiment's time span are skipped, so a compared experiment is
    // clipped to the shown run.
    if (t < fStartTime || t > fEndTime) continue;
    for (const auto& [c, stored] : columns) fDataTable->AddDataPoint(t, c, stored < 0 ? kNaN : data.Row[size_t(stored)]);
  }
}

void TSelectedVars::BuildDataTable() {
  TExperimentData& data = *fExperiment.ExperimentData;
  const int timeColumn = StoredColumn(data, kTime);
  // The span comes from the first and last stored rows of the shown experiment; with no time
  // column or no rows it stays 0..0, and only points at time 0 are kept.
  fStartTime = fEndTime = 0;
  if (timeColumn >= 0 && data.Rows() > 0) {
    data.ReadData(0);
    fStartTime = data.Row[size_t(timeColumn)];
    data.ReadData(data.Rows() - 1);
    fEndTime = data.Row[size_t(timeColumn)];
  }
  // The table is as wide as the column list, so every column index from BuildColumns is valid in
  // it.
  fDataTable = std::make_unique<TDataTableImpl>(NumColumns());
  AddExperimentRows(fExperiment, false);
  // Compared rows go in after the shown ones; a time both share fills one table row.
  if (fComparedExperiment) AddExperimentRows(*fComparedExperiment, true);
  std::vector<double> index, values;
  for (int c = 1; c < NumColumns(); ++c) {
    const TColumn& column = fColumns[size_t(c)];
    if (column.Kind != QLatin1String("M")) continue;
    const int n = fTabFileList->NumEntries(column.Identifier);
    // The buffers are sized to the entry count before GetAllEntries fills them.
    index.assign(size_t(n), 0);
    values.assign(size_t(n), 0);
    fTabFileList->GetAllEntries(column.Identifier, index, values);
    // Measured points outside the shown experiment's time span are dropped.
    for (int i = 0; i < n; ++i)
      if (index[size_t(i)] >= fStartTime && index[size_t(i)] <= fEndTime)
        fDataTable->AddDataPoint(index[size_t(i)], c, values[size_t(i)]);
  }
}

double TSelectedVars::StartTime() {
  // Each accessor builds the data table on first use or after Refresh.
  if (!fDataTable) BuildDataTable();
  return fStartTime;
}

double TSelectedVars::EndTime() {
  if (!fDataTable) BuildDataTable();
  return fEndTime;
}

int TSelectedVars::GetDataRowCount() {
  if (!fDataTable) BuildDataTable();
  return fDataTable->GetRowCount();
}

double TSelectedVars::GetDataTime(int I) {
  if (!fDataTable) BuildDataTable();
  return fDataTable->GetTime(I);
}

double TSelectedVars::GetDataValue(double Time, int Col) {
  if (!fDataTable) BuildDataTable();
  return fDataTable->GetData(Time, Col);
}

// ---- Number formats ----

QString FormatFloat(const QString& format, double value) {
  // NaN and infinities ignore the format.
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // An "E" or "e" anywhere splits the format into mantissa and exponent parts.
  const qsizetype e = format.indexOf(u'E', 0, Qt::CaseInsensitive);
  const QString mantissa = e < 0 ? format : format.left(e);
  const qsizetype point = mantissa.indexOf(u'.');
  const QString intPart = point < 0 ? mantissa : mantissa.left(point);
  const QString fracPart = point < 0 ? QString() : mantissa.mid(point + 1);
  // "0" is a digit that is always shown, "#" an optional one; other characters count for nothing.
  const int intPlaces = int(intPart.count(u'0') + intPart.count(u'#'));
  const int intZeros = int(intPart.count(u'0'));
  const int fracPlaces = int(fracPart.count(u'0') + fracPart.count(u'#'));
  const int fracZeros = int(fracPart.count(u'0'));

  // The digits of a mantissa rounded to fracPlaces decimals, trailing zeros dropped to fracZeros.
  const auto fixed = [&](double v) {
    // Example: 2.5 in "0.0##" rounds to "2.500", then trailing zeros are dropped down to the one
    // forced decimal: "2.5".
    QString text = QString::number(std::abs(v), 'f', fracPlaces);
    if (fracPlaces > 0) {
      qsizetype keep = text.size();
      const qsizetype minimum = text.indexOf(u'.') + 1 + fracZeros;
      while (keep > minimum && text[keep - 1] == u'0') --keep;
      text.truncate(keep);
      if (text.endsWith(u'.')) text.chop(1);
    }
    const qsizetype intEnd = text.indexOf(u'.') < 0 ? text.size() : text.indexOf(u'.');
    QString whole = text.left(intEnd);
    // With no forced integer digit a lone leading zero is dropped: 0.25 in "#.##" gives ".25".
    if (whole == QLatin1String("0") && intZeros == 0 && intEnd < text.size()) whole.clear();
    while (whole.size() < intZeros) whole.prepend(u'0');
    return whole + text.mid(intEnd);
  };

  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  if (e < 0) {
    QString text = fixed(value);
    // A result of only zeros loses its minus sign: -0.001 in "0.00" gives "0.00", not "-0.00".
    const bool zero = text.count(u'0') + text.count(u'.') == text.size();
    return (zero ? QString() : sign) + (text.isEmpty() ? QStringLiteral("0") : text);
  }
  const QString expPart = format.mid(e + 1);
  const bool alwaysSign = expPart.startsWith(u'+');
  const int expDigits = int(expPart.count(u'0'));
  // The mantissa keeps at least one integer digit.
  const int places = std::max(intPlaces, 1);
  int exponent = 0;
  double m = std::abs(value);
  if (m != 0) {
    // The exponent gives the mantissa as many integer digits as the format's integer places: 1500
    // with "00.0E0" gives exponent 2 and mantissa 15.
    exponent = int(std::floor(std::log10(m))) - (places - 1);
    m = m / std::pow(10.0, exponent);
    // Rounding can carry the mantissa to one more integer digit.
    if (std::abs(QString::number(m, 'f', fracPlaces).toDouble()) >= std::pow(10.0, places)) {
      ++exponent;
      m /= 10;
    }
  }
  QString expText = QString::number(std::abs(exponent));
  while (expText.size() < expDigits) expText.prepend(u'0');
  const QString expSign = exponent < 0 ? QStringLiteral("-") : (alwaysSign ? QStringLiteral("+") : QString());
  // The exponent letter keeps the case it has in the format.
  return sign + fixed(m) + format.mid(e, 1) + expSign + expText;
}

QString FormatCell(double value, double lower, double upper, const QString& small, const QString& deflt,
                   const QString& large) {
  if (std::isnan(value)) return QStringLiteral("--");
  // Exactly zero is "0" whatever the formats say.
  if (value == 0) return QStringLiteral("0");
  const double magnitude = std::abs(value);
  // Example with lower 0.001 and upper 1e6: 0.0005 uses small, 1e6 uses large, 5 uses the default
  // format.
  return FormatFloat(magnitude < lower ? small : magnitude >= upper ? large : deflt, value);
}
