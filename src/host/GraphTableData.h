// What a graph or table window shows: an output selection (TSelectedVars) of an experiment's
// stored outputs, with an independent variable, the dependent variables in order, three axis
// ranges (TAxis), and for comparison a second experiment read from its file and columns of
// measured data read from delimited files. From these the selection derives its columns (kind,
// name, source, unit, identifier) and a data table (TDataTableImpl) with one row per distinct time.
// The selection never shows anything itself: questions and messages go through TSelectionFeedback.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TExperiment;
class TTabularList;

// The range of one chart axis: automatic (recomputed from the values taken), fixed or manual.
class TAxis {
 public:
  enum : uint8_t { kAutomatic = 0, kFixed = 1, kManual = 2 };

  // Takes one value: widens the extremes.
  void ProcessData(double DataPoint);
  // Sets the range (the smaller value first); an automatic axis recomputes it at the next read.
  void SetScaleMinMax(double MinValue, double MaxValue);
  uint8_t TypeOfScale() const { return ScaleType; }
  void setTypeOfScale(uint8_t Value);
  bool Logarithmic() const { return fLogarithmic; }
  void setLogarithmic(bool value) { fLogarithmic = value; }
  // The range; an automatic axis without a current range computes it from the extremes first.
  double ScaleMinimum();
  double ScaleMaximum();
  bool DataSeen() const { return FDataSeen; }

 private:
  void ComputeScale();

  bool FDataSeen = false;
  double MinValue = 0, MaxValue = 0;
  uint8_t ScaleType = kAutomatic;
  bool ValidScale = false;
  double MinScale = 0, MaxScale = 100;
  bool fLogarithmic = false;
};

class TDependentVar {
 public:
  explicit TDependentVar(QString name = {}, bool showOnY2 = false) : Name(std::move(name)), ShowOnY2(showOnY2) {}
  QString Name;  // display name of an output of the experiment
  bool ShowOnY2 = false;  // drawn against the right-hand axis
};

// Values by time and column; value 0 of a row is its time, the others NaN until set.
class TDataTable {
 public:
  virtual ~TDataTable() = default;
  // A later value for the same time and column replaces the earlier one. Col must lie in the table.
  virtual void AddDataPoint(double Time, int Col, double Value) = 0;
  virtual int GetRowCount() = 0;
  // The time of row Row (from 0) in ascending order of time.
  virtual double GetTime(int Row) = 0;
  // NaN when there is no row with exactly this time or Col is outside the table.
  virtual double GetData(double Time, int Col) const = 0;
};

class TDataTableImpl : public TDataTable {
 public:
  explicit TDataTableImpl(int NumCols) : NCols(NumCols) {}
  void AddDataPoint(double Time, int Col, double Value) override;
  int GetRowCount() override { return int(Rows.size()); }
  double GetTime(int Row) override;
  double GetData(double Time, int Col) const override;

 private:
  void SortKeys();

  int NCols;
  std::map<double, std::vector<double>> Rows;
  std::vector<double> Keys;  // empty: rebuild before use
};

// How the selection asks and tells: the window shows these as message boxes.
struct TSelectionFeedback {
  std::function<void(const QString&)> ShowWarning;
  std::function<void(const QString&)> ShowError;
  std::function<bool(const QString&)> Confirm;  // Yes and No; true for Yes
};

class TSelectedVars {
 public:
  // A selection of the experiment's outputs; expFilename is the experiment's file (empty for one
  // never saved), the source of its columns.
  TSelectedVars(TExperiment& TheExperiment, const QString& expFilename, TSelectionFeedback feedback = {});
  // A copy of another selection: no compared experiment loaded and no data table; call LoadData.
  static std::unique_ptr<TSelectedVars> CopyFrom(const TSelectedVars& Other);
  ~TSelectedVars();
  TSelectedVars(const TSelectedVars&) = delete;
  TSelectedVars& operator=(const TSelectedVars&) = delete;

  void SetFeedback(TSelectionFeedback feedback) { FFeedback = std::move(feedback); }
  // The shown experiment was saved under another name (the columns take it as their source).
  void SetExpFilename(const QString& expFilename);
  // The source shown for the shown experiment's columns when it is compared with its own file.
  static constexpr const char* kCurrentRunSource = "current run";
  TExperiment& Experiment() const { return fExperiment; }
  TAxis& XAxis() { return fXAxis; }
  TAxis& Y1Axis() { return fY1Axis; }
  TAxis& Y2Axis() { return fY2Axis; }
  const QString& IndepVar() const { return fIndepVar; }
  void setIndepVar(const QString& name) { fIndepVar = name; }

  int NumDepVars() const { return int(fDepVars.size()); }
  bool DepVarExists(const QString& Name) const;
  const std::vector<TDependentVar>& DepVars() const { return fDepVars; }
  // The dependent variables become these; the columns are rebuilt and the data table dropped.
  void SetDepVars(std::vector<TDependentVar> Src);

  int FirstDependentColumn() const;
  int NumColumns() const { return int(fColumns.size()); }
  QString GetColumnName(int I) const { return Column(I).Name; }
  QString GetColumnFullSource(int I) const { return Column(I).Source; }
  QString GetColumnSource(int I) const;
  QString GetColumnUnit(int I) const { return Column(I).Unit; }
  bool GetColumnMeasured(int I) const { return Column(I).Kind == QLatin1String("M"); }
  bool GetColumnY2(int I) const;
  int GetColumnXIndex(int I) const;

  // Compares with an experiment file; a comparison that cannot be made is dropped with a message.
  void AddExperiment(const QString& Filename);
  // Adds a measured column; a second one of the same file and column is refused with a warning.
  void AddMeasuredData(const QString& Filename, int ColumnNumber, const QString& Delimiters, bool TreatMultipleAsOne);
  // Loads the compared experiment again and reads the measured data.
  void LoadData();
  bool Comparing() const;
  const QString& ComparedExpFilename() const { return fComparedExpFilename; }

  // Build the data table when there is none, then answer from it.
  double StartTime();
  double EndTime();
  int GetDataRowCount();
  double GetDataTime(int I);
  double GetDataValue(double Time, int Col);
  // Drops the data table: the next access reads the experiment's rows as they are then.
  void Refresh() { fDataTable.reset(); }

 private:
  struct TColumn {
    QString Kind, Name, Source, Unit, Identifier;
    bool Compared = false;  // a twin column of the compared experiment (its file may be the shown one's)
  };
  const TColumn& Column(int I) const;
  void BuildColumns();
  void BuildDataTable();
  void AddExperimentRows(const TExperiment& experiment, bool compared);

  TExperiment& fExperiment;
  TSelectionFeedback FFeedback;
  TAxis fXAxis, fY1Axis, fY2Axis;
  QString fIndepVar = QStringLiteral("time");
  std::vector<TDependentVar> fDepVars;
  std::vector<TColumn> fColumns;
  QString fExpFilename;
  QString fComparedExpFilename;
  std::unique_ptr<TExperiment> fComparedExperiment;
  bool fAcceptDifferentModel = false;
  std::unique_ptr<TTabularList> fTabFileList;
  std::unique_ptr<TDataTable> fDataTable;
  double fStartTime = 0, fEndTime = 0;
};

// A number as a format text of "0" and "#" places, an optional "." and fraction places and an
// optional exponent part ("E+0", "E-00"): 1500 in "0.####E+0" reads 1.5E+3, 2 in "0.0000" 2.0000.
QString FormatFloat(const QString& format, double value);
// A table cell or tick label: "--" for NaN, "0" for zero, else the small, default or large format
// by the value's magnitude against the lower and upper bound.
QString FormatCell(double value, double lower, double upper, const QString& small, const QString& deflt,
                   const QString& large);
