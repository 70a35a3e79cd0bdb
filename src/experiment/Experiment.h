// An experiment: one set of choices for running a compiled model (initial values, parameter
// values, tabular data files, run options, which outputs are stored and shown) together with the
// outputs of its last run. An experiment is always initialised from the experiment context of the
// current model; an experiment file is laid over that state by component name, so a file stays
// usable after the model changed. This header also holds the experiment's variables and the
// stored-output table (TExperimentData). The record file is in ExperimentFile.cpp, the listings in
// ExperimentListing.cpp.
#pragma once

#include "model/NamedList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QTextStream;
class TExperimentContext;
class TStorageReader;
class TStorageWriter;

// Record groups of the experiment file.
enum : uint16_t {
  kExpGroupStateVar = 2,
  kExpGroupParameter = 5,
  kExpGroupTabular = 6,
  kExpGroupGeneral = 9,
  kExpGroupOutput = 10,
  kExpGroupData = 11,
};
// Items that frame a variable's record group.
enum : uint16_t { kExpItemBegin = 0, kExpItemEnd = 65000 };

// The program version written into experiment files.
inline constexpr const char* kZeltoExeVersion = "1.3.4";
// The most values one stored row holds.
inline constexpr int kMaxColumns = 7001;
// The main window's notification for "experiment results discarded": views of the experiment
// freeze their contents.
inline constexpr int kNotifyExperimentDataDiscarded = 32;

// What every kind of experiment variable shares.
class TExpVariable {
public:
  virtual ~TExpVariable() = default;

  // Writes the variable as one record group framed by the begin and end items.
  void SaveToStream(TStorageWriter& writer, uint16_t group) const;
  // Takes one item of the variable's record group; false for an item this kind does not know
  // (the caller skips it).
  [[nodiscard]] virtual bool LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length);

  QString Name;  // display name: the key in the experiment's lists
  QString TechName;  // component name: the key in experiment files
  QString Description;
  QString UnitStr;
  QString MinValue;
  QString MaxValue;

protected:
  virtual void SaveItems(TStorageWriter& writer, uint16_t group) const;
};

class TExpStateVar : public TExpVariable {
public:
  [[nodiscard]] bool LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) override;
  int StVarIndex = 0;
  QString DefaultValue;
  QString Value;  // empty: the default applies

protected:
  void SaveItems(TStorageWriter& writer, uint16_t group) const override;
};

class TExpParameter : public TExpVariable {
public:
  [[nodiscard]] bool LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) override;
  // "Value for beta must be within range [0, 5]" when value is a number outside the accepted range
  // the model gives an Adjustable parameter; empty otherwise.
  [[nodiscard]] QString AcceptedRangeProblem(const QString& value) const;
  int ParamIndex = 0;
  QString DefaultValue;
  QString Value;  // empty: the default applies
  QString MinAccepted;  // from the model; empty where it sets no bound
  QString MaxAccepted;

protected:
  void SaveItems(TStorageWriter& writer, uint16_t group) const override;
};

class TExpTabular : public TExpVariable {
public:
  [[nodiscard]] bool LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) override;
  int TabIndex = 0;
  QString IndexVar;
  QString Filename;
  int ColumnNumber = 0;
  QString Delimiters;
  bool TreatMultipleAsOne = false;

protected:
  void SaveItems(TStorageWriter& writer, uint16_t group) const override;
};

class TExpOutput : public TExpVariable {
public:
  [[nodiscard]] bool LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) override;
  uint8_t VariableType = 0;  // the component's type code
  int CompIndex = 0;  // value index in the run-time library
  bool ShowGraphOrTable = false;  // stored for graphs and tables
  bool ShowSimulation = false;  // shown in the live graph during the run
  bool StoredOrShown() const { return ShowGraphOrTable || ShowSimulation; }

protected:
  void SaveItems(TStorageWriter& writer, uint16_t group) const override;
};

// The outputs of a run: rows of Cols little-endian doubles, one after another.
class TExperimentData {
public:
  // Columns from the list, Row all zero. Rows of more than kMaxColumns columns can be read and
  // kept (a file may hold them) but not written; Row then holds the first kMaxColumns values.
  explicit TExperimentData(const QStringList& nameList = {});

  // Copies a full row into Row and appends its first Cols values; nothing without columns.
  // Throws EZeltoError when there are more columns than a row holds.
  void WriteData(const std::array<double, kMaxColumns>& aRow);
  // The run's path: appends Cols values (as many as values holds) and copies them into Row, without
  // touching the rest of Row. Throws EZeltoError as WriteData does.
  void AppendRow(const double* values);
  // Room for this many rows ahead of a run (up to a bound), so storing them copies nothing.
  void ReserveRows(qint64 rows);
  // Loads row number aRow (from 0) into Row; Row stays as it is when there is no such row.
  void ReadData(int aRow);
  // The value in Row of the first column named name (without regard to ASCII case); NaN if none
  // or when that column lies beyond Row.
  double StoredValue(const QString& name) const;
  // The first column named name (without regard to ASCII case); -1 if none.
  int ColumnOf(const QString& name) const;
  // The stored value at row and column (from 0), without loading the row; NaN outside the data.
  double ValueAt(int row, int column) const;
  bool DataAvailable() const { return !Data.isEmpty(); }
  int Rows() const { return ColSize < 1 ? 0 : int(Data.size() / ColSize); }
  // The stored-output records (group 11) of the experiment file; throws EZeltoError when the
  // device fails.
  void SaveToStream(QIODevice& device) const;
  // Appends one row held as Cols little-endian doubles (ColSize bytes).
  void AppendRawRow(const char* bytes);

  bool Changed = false;
  std::array<double, kMaxColumns> Row{};
  int Cols = 0;
  QByteArray Data;
  int ColSize = 0;
  QStringList ColNames;
};

class TExperiment {
public:
  TExperiment();
  TExperiment(const TExperiment&) = delete;
  TExperiment& operator=(const TExperiment&) = delete;
  ~TExperiment();

  // Fills the experiment from a context. Throws EZeltoError when the context names a state
  // variable, parameter, tabular or category member that is not one of its components, or holds a
  // negative value index; contexts built from a model never do.
  void Init(const TExperimentContext& context);

  // File operations; errorMessage is empty on success. A failed load leaves the experiment as it
  // was; a failed save leaves the previous file as it was.
  void LoadExperiment(const QString& someFilename, QString& errorMessage);
  void SaveExperiment(const QString& filename, QString& errorMessage);
  // The record work on a whole file's bytes. Reading first checks that every record lies within
  // the bytes and throws EZeltoError, changing nothing, when one does not; writing throws
  // EZeltoError when the device fails.
  void LoadFromStream(const QByteArray& bytes);
  void SaveToStream(QIODevice& device) const;

  // The first problem of the run options and values, empty when none. domainCheck also tests
  // values against their bounds; a parameter's accepted range is always tested.
  [[nodiscard]] QString CheckExperimentValues(bool domainCheck) const;
  // The first difference between the experiment's model identity and the current model's.
  [[nodiscard]] QString CheckModelInfoValid() const;
  void CopyModelInfo();
  // "The experiment is one of the model [A], not of this model [B]" when the model names differ;
  // empty for the same model, whatever its version or date (those CheckModelInfoValid words), and
  // for a model and the plain model its arrays were expanded into ("A (expanded)").
  [[nodiscard]] QString OtherModelProblem() const;
  // What using such an experiment anyway means: its values matched by name, and the names of
  // the last file read that this model lacks.
  [[nodiscard]] QString UnmatchedText() const;

  // At most 6 display names of outputs shown during the run whose type is 1 to 5 or 7.
  void FillSimulationVarNames(QStringList& nameList) const;
  // Columns: all outputs stored or shown, in output order; called when a run starts.
  void RestartExperimentData();
  // Replaces ExperimentData by an empty one with these columns and sets VariableIndexes.
  void DefineColumns(const QStringList& nameList);
  bool DataOrDefChanged() const { return Changed || ExperimentData->Changed; }
  // Every edit of the definition calls this: stored rows are discarded (and the main window told).
  void RecordChanged();

  // The tabulars whose data file name is exactly filename, in ExpTabulars order.
  QList<TExpTabular*> TabularsReading(const QString& filename) const;

  // Members of the category with this display name; nullptr when there is none.
  const QStringList* GetCategoryList(const QString& name) const;
  bool SimShowGraphTable(const QString& name) const;
  QString SimDescription(const QString& name) const;
  QString SimUnit(const QString& name) const;
  QString SimMinValue(const QString& name) const;
  QString SimMaxValue(const QString& name) const;

  // Copies initial and parameter values from a comma-separated file of name,value lines. Returns
  // the information message; errorMessage receives the text for a file that could not be read
  // (shown before the information).
  [[nodiscard]] QString ReadCSV(const QString& filename, QString& errorMessage);

  // The text listing, written whole or not at all; returns the error text, empty on success.
  [[nodiscard]] QString PrintListing(const QString& filename, int marginInCharacters) const;
  // The HTML listing. modelBundle, when given, is the model bundle's file name: a picture beside
  // it (same name, ".gif") is shown.
  void HTMLListing(QTextStream& dest, const QString& modelBundle = {}) const;

  // Told with kNotifyExperimentDataDiscarded when an edit discards stored rows.
  std::function<void(int code)> Notify;

  bool Changed = false;
  QString ZeltoExeVersion;
  int NumberOfGraphs = 0;
  int NumberOfTables = 0;
  std::unique_ptr<TExperimentData> ExperimentData;
  QString MModelName, MModelVersion, MModelDate;
  QString ModelTimeUnit;
  int ModelChecksum = 0;
  QString ModelName, ModelVersion, ModelDate;
  QString Description, Goal, Remarks;
  QStringList RunMethods;
  int MTypeOfTimeStep = 1;  // 0 unknown, 1 fixed step, 2 variable step
  QString MMethod;
  int MIniStepType = 1;  // 1 maximum step size, 2 geometric mean, 3 manual initial step size
  QString MIniTimeStep;
  QString MMaxTimeStep;
  QString MMinTimeStep;
  QString MMaxErrRel, MMaxErrAbs;
  int MTimeSetting = 0;  // 0 the run lasts MDuration, 1 it ends at MEndTime
  QString MStartTime, MEndTime, MDuration;
  QString OutputInterval, OutputSteps;
  int OutputControlNr = 1;
  TNamedList<TExpStateVar> ExpStateVars;
  QStringList CategoriesStateVars;
  TNamedList<TExpParameter> ExpParameters;
  QStringList CategoriesParameters;
  TNamedList<TExpTabular> ExpTabulars;
  QStringList CategoriesTabulars;
  TNamedList<TExpOutput> ExpOutput;
  QStringList CategoriesOutput;
  std::vector<QString> VariableNames;  // by value index: the component name there, or empty
  std::vector<int> VariableIndexes;  // by stored column: the value index it takes
  // The state variables, parameters, tabulars and outputs of the last file read that this model
  // lacks (their values and choices were dropped).
  QStringList Unmatched;
  TNamedList<QStringList> ExpCategories;

  // The names of the outputs a run stores, in column order (time first): those for graphs and
  // tables and those shown during a run.
  QStringList StoredNames() const;

private:
  // Outputs that no output category offers are neither stored nor shown.
  void FilterOutputCategories();
  TExpOutput* FindOutput(const QString& name) const { return ExpOutput.Find(name); }
};

// Texts of the experiment's codes, as listings and interchange show them; empty for other codes.
QString StepTypeText(int code);
QString IniStepTypeText(int code);
QString TimeSettingText(int code);
QString OutputControlText(int code);
