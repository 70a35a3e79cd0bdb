// The model: its general data, one ordered list per component kind, the built-in functions, the
// array families of an array model and the units in use. Editors change it, the checker orders it,
// the generator translates it; SaveModel and LoadModel keep it in the tagged-record model file, and
// FillSymbolTable and Checksum describe it for one task at a time.
#pragma once

#include "model/ModelComponents.h"
#include "model/ModelInfo.h"
#include "model/NamedList.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TSymbolTable;
class TStorageReader;

// One row of the names available to formulas: the kind's abbreviation ("*" for a time name) and the
// name as shown (with index or argument list).
struct TNameRow {
  QString Abbreviation;
  QString Name;
  bool operator==(const TNameRow&) const = default;
};

// The question asked after the user changed a component's name or index specification; empty when
// neither changed (compared without regard to case). oldText and newText receive the texts that a
// Yes replaces through ChangeFormulas: the long names when the indexing changed, else the names.
QString RenameQuestion(const QString& oldName, const QString& oldLongName, const QString& newName,
                       const QString& newLongName, QString& oldText, QString& newText);

// Everything a model holds. A load reads into a fresh model and takes the whole of this from it
// (TModel::TakeContentsOf), so a field added here can never be left behind by a load.
class TModelContents {
public:
  // General data
  QString ZeltoVersion = QStringLiteral("1.3.4");
  QString Password;  // scrambled form
  QString SaveDate;  // "yyyy-mm-dd (hh:nn:ss)" of the last save
  QString MName;
  QString MVer = QStringLiteral("1.0");
  QString MDate;
  QString MTimeUnit;
  QString MDesc;
  QString MAuthors;
  QString MReferences;

  // Components, in the user's order (comments included)
  TNamedList<TStateVariable> StateVars;
  TNamedList<TAuxVariable> AuxVars;
  TNamedList<TPseudoConstant> PseudoConstants;
  TNamedList<TParameter> Parameters;
  TNamedList<TTabular> Tabulars;
  TNamedList<TAuxFunction> AuxFuncs;
  TNamedList<TSpecialState> SpecStates;
  TNamedList<TInternalFunction> InternalFuncs;  // the 33 built-in functions

  QStringList UnitList{QString()};  // units in use; starts with one empty entry
  bool ChangedSinceSave = false;
  bool ChangedSinceCheck = false;
  bool CheckOk = false;
  bool Compat13Checked = true;  // formulas were checked for the sign rule

protected:
  std::unique_ptr<TNamedList<TFamilyInfo>> fArrayFamilies;
  QSet<QString> fUnitKeys;  // UnitList case-folded, rebuilt when the two differ in size
  bool fChanged = false;
  bool fBlackBox = false;
};

class TModel : public QObject, public TModelContents {
  Q_OBJECT

public:
  explicit TModel(QObject* parent = nullptr);
  ~TModel() override;

  // The bundle's compiled model library: a save of a changed model deletes it. Empty: none. It
  // belongs to the bundle, not to the file's contents, so a load keeps it.
  QString RunTimeLibraryFile;

  // Setting Changed to true also emits modelChanged (the "model changed" broadcast).
  bool Changed() const { return fChanged; }
  void setChanged(bool value);
  bool Blackbox() const { return fBlackBox; }
  void SetBlackBox(bool asBlackBox) { fBlackBox = asBlackBox; }

  // True when the model has array families. Only false -> true is allowed (it creates an empty
  // family list); true -> false raises EZeltoError "Cannot set UsesArrays from True to False".
  bool UsesArrays() const { return fArrayFamilies != nullptr; }
  void setUsesArrays(bool value);
  TNamedList<TFamilyInfo>* ArrayFamilies() const { return fArrayFamilies.get(); }

  // Kind-generic access to the seven lists (for views that treat kinds alike).
  int ComponentCount(TComponentType kind) const;
  TModelComponent* Component(TComponentType kind, int i) const;
  // Appends a component to the list of its kind (the model takes ownership).
  void AddComponent(std::unique_ptr<TModelComponent> component);

  // Searches Parameters, StateVars, AuxVars, PseudoConstants, Tabulars, AuxFuncs, SpecStates,
  // InternalFuncs, ArrayFamilies (by type code 3, 1, 2, 4, 5, 6, 7, 8, 101) and gives the type code
  // and position of the first list holding the name; then the time names at position -1 (time 1,
  // starttime 3, endtime 2, deltatime 7); else type code 0.
  void FindVariable(const QString& name, int& typeOfVariable, int& index) const;
  bool ExistsInModel(const QString& name) const;
  // Renames an identifier in every formula of the model (auxiliary functions only when oldID is not
  // a model variable).
  void ChangeFormulas(const QString& oldID, const QString& newID);
  // Adds a unit unless it is empty, present (without regard to case) or begins with "_".
  void AddUnit(const QString& unitStr);

  // The names available to formulas for the kinds in buttonsOn (a TComponentTypeSet), as the rows of
  // the two-column grid; a single empty row when there are none.
  QList<TNameRow> AvailableNames(TComponentTypeSet buttonsOn) const;
  // The external files: for mode with tabulars (0x20) each tabular's data file as a full path, marked
  // "     (does not exist)" when missing, without duplicates (without regard to case).
  QStringList ExtFileList(TComponentTypeSet mode) const;

  // The model file. On success errorMessage is empty. A load reads into a fresh model and takes its
  // contents only on success, so a failed load leaves this model as it was; a save writes a temporary
  // file and replaces the old one only when the whole file is written.
  void SaveModel(const QString& fileName, QString& errorMessage);
  void LoadModel(const QString& fileName, QString& errorMessage);
  // The whole model as the model file holds it, and back: the states that undo and redo return
  // to. A restored model counts as changed and not checked; the compiled library stays its bundle's.
  QByteArray Snapshot() const;
  void RestoreSnapshot(const QByteArray& snapshot);

  // Fills a new symbol table with the built-in functions, families, time names and components, sets
  // its checksum and the variable indices.
  void FillSymbolTable(TSymbolTable& symTab) const;
  // The 32-bit hash over the components' definitions that a compiled model library carries.
  int32_t Checksum() const;

signals:
  void modelChanged();

private:
  void ReadRecords(TStorageReader& reader);
  // Exchanges the whole contents with the other model.
  void TakeContentsOf(TModel& other);
};
