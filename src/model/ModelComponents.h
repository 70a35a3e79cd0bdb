// The component classes of a model: state variables, auxiliary variables, pseudo constants,
// constants and parameters, tabulars, auxiliary functions, special states and the built-in
// functions. Each knows its model-file records, the names its formulas use and how to rename an
// identifier in its formulas. A component whose name begins with "_" is a comment: a heading in its
// list that all processing skips.
#pragma once

#include "model/ModelFormulas.h"
#include "model/ModelInfo.h"
#include "model/NamedList.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TStorageReader;
class TStorageWriter;

// The model file's component records: the seven kinds have the groups 2 (state variables) to 8
// (special states), and each component is a run of records in its group, opened by item 0 and
// closed by item 65000.
constexpr uint16_t kFirstComponentGroup = 2;
constexpr uint16_t kLastComponentGroup = 8;
constexpr uint16_t kComponentStartItem = 0;
constexpr uint16_t kComponentEndItem = 65000;
// The model-file group of a kind; 0 for other kinds.
int ModelFileGroup(TComponentTypeExtended kind);
// The kind whose components a group holds; tpNone outside kFirstComponentGroup .. kLastComponentGroup.
TComponentType KindOfModelFileGroup(int group);

class TModelComponent {
public:
  TModelComponent() = default;
  virtual ~TModelComponent() = default;
  TModelComponent& operator=(const TModelComponent&) = delete;

  virtual TComponentTypeExtended Kind() const = 0;
  // A deep copy (index specifications, formulas, arguments and values included).
  virtual std::unique_ptr<TModelComponent> Clone() const = 0;

  virtual QString DisplayName() const { return LongName(); }
  virtual QString SummaryString() const { return QString(); }
  // Writes the component's records into group groupNr; the closing item 65000 only when that is the
  // group of the component's own kind.
  virtual void SaveToStream(TStorageWriter& stream, int groupNr) const;
  // Reads the value of a record whose header was read; true exactly when the value was consumed.
  [[nodiscard]] virtual bool LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength);
  // The names the formulas use, in order with duplicates; empty for a comment.
  virtual QStringList GetDependents() const { return QStringList(); }
  // Replaces the identifier oldID by newID in the formulas (ReplaceIdentifier); comments stay as they are.
  virtual void ChangeFormulas(const QString& oldID, const QString& newID) { Q_UNUSED(oldID) Q_UNUSED(newID) }

  bool IsComment() const { return Name.startsWith(QLatin1Char('_')); }
  // Name, or Name + "[" + index names joined by "," + "]" for an array component.
  QString LongName() const;
  int IndexCount() const { return ArraySpec ? ArraySpec->Count() : 0; }
  // Appends an index specification, creating the list when there is none.
  TIndexVariable* AddIndex(const QString& indexName, const QString& familyName, int lowerOffset = 0,
                           int upperOffset = 0);

  QString Name;
  QString UnitStr;
  QString Description;
  QString Minimum;
  QString Maximum;
  std::unique_ptr<TNamedList<TIndexVariable>> ArraySpec;  // none for a scalar

protected:
  TModelComponent(const TModelComponent& other);
  void WriteEnd(TStorageWriter& stream, int groupNr) const;
};

// Base of the kinds whose value is given by (conditional) formulas.
class TFormulaComponent : public TModelComponent {
public:
  QString SummaryString() const override;
  void SaveToStream(TStorageWriter& stream, int groupNr) const override;
  [[nodiscard]] bool LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) override;
  QStringList GetDependents() const override;
  void ChangeFormulas(const QString& oldID, const QString& newID) override;

  TModelFormulas FormulaList;

protected:
  TFormulaComponent() = default;
  TFormulaComponent(const TFormulaComponent&) = default;
};

// A state variable; its formula is the rate of change d<var>/dt.
class TStateVariable : public TFormulaComponent {
public:
  TStateVariable() = default;
  TComponentTypeExtended Kind() const override { return tpStateVar; }
  std::unique_ptr<TModelComponent> Clone() const override {
    return std::unique_ptr<TModelComponent>(new TStateVariable(*this));
  }
  void SaveToStream(TStorageWriter& stream, int groupNr) const override;
  [[nodiscard]] bool LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) override;
  QStringList GetDependents() const override;
  void ChangeFormulas(const QString& oldID, const QString& newID) override;

  QString InitDefault;

private:
  TStateVariable(const TStateVariable&) = default;
};

class TAuxVariable : public TFormulaComponent {
public:
  TAuxVariable() = default;
  TComponentTypeExtended Kind() const override { return tpAuxVar; }
  std::unique_ptr<TModelComponent> Clone() const override {
    return std::unique_ptr<TModelComponent>(new TAuxVariable(*this));
  }
  void SaveToStream(TStorageWriter& stream, int groupNr) const override;

private:
  TAuxVariable(const TAuxVariable&) = default;
};

class TPseudoConstant : public TFormulaComponent {
public:
  TPseudoConstant() = default;
  TComponentTypeExtended Kind() const override { return tpPseudo; }
  std::unique_ptr<TModelComponent> Clone() const override {
    return std::unique_ptr<TModelComponent>(new TPseudoConstant(*this));
  }
  void SaveToStream(TStorageWriter& stream, int groupNr) const override;

private:
  TPseudoConstant(const TPseudoConstant&) = default;
};

// A constant or parameter (CPKind Fixed, Estimated, Adjustable, Free, or Comment).
class TParameter : public TModelComponent {
public:
  TParameter() = default;
  TComponentTypeExtended Kind() const override { return tpConPar; }
  std::unique_ptr<TModelComponent> Clone() const override {
    return std::unique_ptr<TModelComponent>(new TParameter(*this));
  }
  QString SummaryString() const override;
  void SaveToStream(TStorageWriter& stream, int groupNr) const override;
  // Raises EZeltoError for a ConParKind outside 0..255.
  [[nodiscard]] bool LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) override;
  QStringList GetDependents() const override;
  void ChangeFormulas(const QString& oldID, const QString& newID) override;

  int ConParKind = 0;  // a CPKind value
  QString DefaultValue;
  QString MinAccepted;
  QString MaxAccepted;
  bool OnlyIntegerValues = false;
  QString Distribution;
  std::unique_ptr<TModelFormulas> ValuesList;  // index-conditional values; none by default

private:
  TParameter(const TParameter& other);
};

// A tabular: a column of a data file interpolated at the value of IndexVar.
class TTabular : public TModelComponent {
public:
  TTabular() = default;
  TComponentTypeExtended Kind() const override { return tpTabular; }
  std::unique_ptr<TModelComponent> Clone() const override {
    return std::unique_ptr<TModelComponent>(new TTabular(*this));
  }
  QString SummaryString() const override;
  void SaveToStream(TStorageWriter& stream, int groupNr) const override;
  [[nodiscard]] bool LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) override;
  QStringList GetDependents() const override;
  void ChangeFormulas(const QString& oldID, const QString& newID) override;

  QString IndexVar;
  QString DefaultFile;
  int ColumnNumber = 0;
  QString Delimiters;
  bool TreatMultipleAsOne = false;
  QString Interpolation;

private:
  TTabular(const TTabular&) = default;
};

// An auxiliary function with named arguments.
class TAuxFunction : public TFormulaComponent {
public:
  TAuxFunction() = default;
  TComponentTypeExtended Kind() const override { return tpAuxFunc; }
  std::unique_ptr<TModelComponent> Clone() const override {
    return std::unique_ptr<TModelComponent>(new TAuxFunction(*this));
  }
  QString DisplayName() const override;
  void SaveToStream(TStorageWriter& stream, int groupNr) const override;
  [[nodiscard]] bool LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) override;
  QStringList GetDependents() const override;

  // The argument names as typed, comma separated. Setting it rebuilds ArgumentList: pieces between
  // commas (consecutive commas count as one), trimmed; the k-th piece gets TransName "arg" + k.
  const QString& Arguments() const { return FArguments; }
  void setArguments(const QString& value);

  int NrArguments = 0;  // stored separately (the editor sets it)
  TNamedList<TArgumentVariable> ArgumentList;

private:
  TAuxFunction(const TAuxFunction& other);
  QString FArguments;
};

// A special state (hysteresis, delay, freeze, step condition, average, minimum, maximum).
class TSpecialState : public TModelComponent {
public:
  TSpecialState() = default;
  TComponentTypeExtended Kind() const override { return tpSpecStat; }
  std::unique_ptr<TModelComponent> Clone() const override {
    return std::unique_ptr<TModelComponent>(new TSpecialState(*this));
  }
  QString SummaryString() const override;
  void SaveToStream(TStorageWriter& stream, int groupNr) const override;
  [[nodiscard]] bool LoadFromStream(TStorageReader& stream, int elementNr, uint32_t valueLength) override;
  QStringList GetDependents() const override;
  void ChangeFormulas(const QString& oldID, const QString& newID) override;

  int SpStKind = 0;  // a SpKind value
  QString DependsOn;
  QString Delay;
  QString InitialValue;
  QString Condition;
  QString StepValue;
  QString Offset;

private:
  TSpecialState(const TSpecialState&) = default;
};

// A built-in function (the fixed list of every model).
class TInternalFunction : public TModelComponent {
public:
  TInternalFunction() = default;
  TComponentTypeExtended Kind() const override { return tpIntFunc; }
  std::unique_ptr<TModelComponent> Clone() const override {
    return std::unique_ptr<TModelComponent>(new TInternalFunction(*this));
  }

  QString NameInJava;    // empty: Name
  QString NameInDelphi;  // empty: Name
  int NrOfArguments = 0;
  int NrOfFlags = 0;
  QString Arguments;  // argument names for display, each between « and »

private:
  TInternalFunction(const TInternalFunction&) = default;
};

// A new, empty component of one of the seven kinds.
std::unique_ptr<TModelComponent> NewComponent(TComponentType kind);
// A new comment heading of that kind with text t: name "_______" + t + "______________" and the
// underscore fillers the lists show for comments.
std::unique_ptr<TModelComponent> NewComment(TComponentType kind, const QString& text);
// The text of a comment name: the name without its leading and trailing underscores.
QString CommentText(const QString& name);
