// The experiment context: all that an experiment may know about one model without the model
// itself. It holds the model's identity, the integration drivers offered, the default run options,
// the components an experiment can show, the state variables, parameters and tabulars it can set,
// the categories that group components in the experiment editor, and which outputs are shown
// during a run or not stored. A context is built from a model (Init) and written to the bundle's
// meta_exp file (Save); a bundle without model source reads it back from that file (Load on an
// empty context), and a custom_exp file may then adapt it for a group of users (Load on a filled
// context, which only overlays).
#pragma once

#include "model/NamedList.h"

#include <QString>
#include <QStringList>

class TModel;
class TIniFile;

// A model component an experiment can show. CompType is a type code: 1 state variable (and time),
// 2 auxiliary variable, 3 constant or parameter, 4 pseudo constant, 5 tabular, 7 special state.
struct TExpCxtComponent {
  QString Name;
  QString DisplayName;
  QString Description;
  int CompIndex = 0;  // index in the run-time library's variable vector
  int CompType = 0;
  QString MinValue;
  QString MaxValue;
  QString UnitStr;
};

struct TExpCxtStateVar {
  QString Name;
  int StVarIndex = 0;  // 1-based among the model's state variables
  QString Value;       // default initial value
};

struct TExpCxtParameter {
  QString Name;
  int ParamIndex = 0;  // 1-based among the model's constants and parameters
  int Kind = 0;        // 0 Fixed, 1 Estimated, 2 Adjustable, 3 Free
  QString Value;
  // The values an experiment may give an Adjustable parameter; empty where the model sets no bound.
  QString MinAccepted;
  QString MaxAccepted;
};

struct TExpCxtTabular {
  QString Name;
  int TabIndex = 0;  // 1-based among the model's tabulars
  QString Filename;
  QString IndexVar;
  int ColumnNumber = 0;
  QString Delimiters;  // delimiter names as in the model ("Comma", "Tab", ...)
  bool TreatAsOne = false;
};

// A group of components offered on some pages of the experiment editor.
class TCategory {
public:
  // Display name as given, offered on every page, no components; the caller sets Identifier.
  explicit TCategory(const QString& name) : DisplayName(name) {}

  QString Identifier;
  QString DisplayName;
  bool AvailableForStateVars = true;
  bool AvailableForParameters = true;
  bool AvailableForTabulars = true;
  bool AvailableForOutputs = true;
  QStringList Components;
};

class TExperimentContext {
public:
  TExperimentContext() { Setup(); }
  TExperimentContext(const TExperimentContext&) = delete;
  TExperimentContext& operator=(const TExperimentContext&) = delete;

  // Rebuilds the context from a model: identity, all drivers, the category "All", time and every
  // non-comment component with its records; the first six state variables are shown during a run.
  void Init(const TModel& theModel);
  // Reads a meta_exp file into an empty context, or overlays a custom_exp file on a filled one.
  // errorMessage is empty on success; callers treat any other text as failure.
  void Load(const QString& filename, QString& errorMessage);
  // Writes the meta_exp file whole or not at all; errorMessage is empty on success.
  void Save(const QString& filename, QString& errorMessage) const;

  // ShowSim: the output is shown during a run. Store: not excluded from storing, or shown.
  void GetOutputFlags(const QString& name, bool& store, bool& showSim) const;

  const QString& ModelName() const { return FModelName; }
  const QString& ModelVersion() const { return FModelVersion; }
  const QString& ModelDateTime() const { return FModelDateTime; }
  const QString& ModelTimeUnit() const { return FModelTimeUnit; }
  int ModelChecksum() const { return FModelChecksum; }
  const QString& DefIntegrationMethod() const { return FIntegrationMethod; }
  // 1 fixed step (Euler, RK4fixed), 2 variable step (RKqs, RKqc, BDF), 0 any other name.
  int DefIntegrationType() const;
  const QString& DefMaxStep() const { return FMaxStep; }
  const QString& DefMinStep() const { return FMinStep; }
  const QString& DefMaxErrorRel() const { return FMaxErrorRel; }
  const QString& DefMaxErrorAbs() const { return FMaxErrorAbs; }
  const QString& DefStartTime() const { return FStartTime; }
  const QString& DefEndTime() const { return FEndTime; }
  // End minus start (15 significant digits) when both are numbers, else the end time text.
  QString DefDuration() const;
  int DefDuringOrEnding() const { return FDuringOrEnding; }  // 0 a duration, 1 an end time
  int DefOutputControl() const { return FOutputControl; }
  const QString& DefOutputSteps() const { return FOutputSteps; }
  const QString& DefOutputInterval() const { return FOutputInterval; }

  int DriverCount() const { return int(FDrivers.size()); }
  QString Driver(int i) const { return FDrivers.at(i); }
  int ComponentCount() const { return FComponents.Count(); }
  TExpCxtComponent* Component(int i) const { return FComponents.Object(i); }
  int StateVarCount() const { return FStateVars.Count(); }
  TExpCxtStateVar* StateVar(int i) const { return FStateVars.Object(i); }
  int ParameterCount() const { return FParameters.Count(); }
  TExpCxtParameter* Parameter(int i) const { return FParameters.Object(i); }
  int TabularCount() const { return FTabulars.Count(); }
  TExpCxtTabular* Tabular(int i) const { return FTabulars.Object(i); }
  int CategoryCount() const { return FCategories.Count(); }
  QString CategoryName(int i) const { return FCategories.Name(i); }
  TCategory* CategoryData(int i) const { return FCategories.Object(i); }

  // Look-ups by name without regard to case; nullptr when absent.
  TExpCxtComponent* FindComponent(const QString& name) const { return FComponents.Find(name); }
  TExpCxtStateVar* FindStateVar(const QString& name) const { return FStateVars.Find(name); }
  TExpCxtParameter* FindParameter(const QString& name) const { return FParameters.Find(name); }
  TExpCxtTabular* FindTabular(const QString& name) const { return FTabulars.Find(name); }
  TCategory* FindCategory(const QString& identifier) const { return FCategories.Find(identifier); }
  const QStringList& ShowInSimulation() const { return FShowInSimulation; }
  const QStringList& DontStore() const { return FDontStore; }

private:
  void Setup();
  void Teardown();
  TCategory* AddCategory(const QString& identifier);
  // The sections of Load after the file was read; throws EConvertError for a bad boolean.
  void ReadSections(const TIniFile& ini, bool fullLoad, QString& errorMessage);

  QString FModelName;
  QString FModelVersion;
  QString FModelDateTime;
  QString FModelTimeUnit;
  int FModelChecksum = 0;
  QString FIntegrationMethod;
  QString FMaxStep;
  QString FMinStep;
  QString FMaxErrorRel;
  QString FMaxErrorAbs;
  QString FStartTime;
  QString FEndTime;
  int FDuringOrEnding = 0;
  int FOutputControl = 1;
  QString FOutputSteps;
  QString FOutputInterval;
  QStringList FDrivers;
  TNamedList<TExpCxtComponent> FComponents;
  TNamedList<TExpCxtStateVar> FStateVars;
  TNamedList<TExpCxtParameter> FParameters;
  TNamedList<TExpCxtTabular> FTabulars;
  TNamedList<TCategory> FCategories;
  QStringList FShowInSimulation;  // never more than 6 names
  QStringList FDontStore;
};
