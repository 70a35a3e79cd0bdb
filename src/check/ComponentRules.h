// The rules the editing dialogs apply before anything is stored in the model: the component
// dialog, the index-specification dialog and the general-data dialog. Each validation looks at
// one dialog's values, stops at the first problem and names the field to go back to; the dialogs
// show the message and move the focus. Also the name proposed for a copy of a component.
#pragma once

#include "model/ModelTypes.h"

#include <QList>
#include <QString>

class TModel;
class TModelComponent;
class TIndexVariable;

// A component, index or family name: a letter or "_" first, then letters, digits and "_".
bool IsValidIdentity(const QString& name);

// The dialog field a problem belongs to.
enum class TDialogField {
  None,
  Identity,
  ArrayButton,
  Formula,          // the single formula field, or a cell of the formula grid (Row, Column)
  ConditionalValue, // a cell of the value grid of a constant or parameter (Row, Column)
  DefaultInitialValue,
  Value,            // the value field of a constant's or parameter's kind
  IndexVar,
  DependsOn,
  Delay,
  InitialValue,
  StepValue,
  Condition,
  Offset,
  Minimum,
  Maximum,
  MinAccepted,
  MaxAccepted,
  OnlyIntegerValues,
  Name,
  Version,
  TimeUnit,
  Grid,             // a row of the index or family grid (Row, Column)
};

// The first problem a validation found; empty Message when there is none.
struct TRuleProblem {
  QString Message;
  bool MustBeSolved = false;  // the dialog may not close with it (otherwise the user may accept it)
  TDialogField Field = TDialogField::None;
  int Row = 0;     // 1-based grid row; 0 outside grids
  int Column = 0;  // 0-based grid column
  bool IsOk() const { return Message.isEmpty(); }
};

// The text of the message box for a problem: the message, a line break and "Correct it first"
// (must be solved) or "Do you want to correct it?".
QString ProblemBoxText(const TRuleProblem& problem);

// The warning shown when the special-state kind Average is chosen.
QString AverageDeprecatedWarning();

// Validates a component as the component dialog would store it (candidate holds the dialog's
// fields, every formula-grid row as a pair, the kind's value field as DefaultValue, every
// value-grid row in ValuesList). oldIdentity is the edited component's name, empty for a new
// component or a copy. Formulas are parsed against the model's names with the candidate's index
// variables (an auxiliary function: its arguments) as local names.
TRuleProblem ValidateComponent(const TModel& model, const TModelComponent& candidate, const QString& oldIdentity);

// The name proposed for a copy: trailing digits are counted up (keeping their width) until no
// component of that name exists; a name without digits gets "2" appended first.
QString CopyName(const TModel& model, const QString& name);

// One row of the index-specification grid ("Index", "Lwb", "Family", "Upb (offset)").
struct TIndexRow {
  QString Index;
  QString Lower;
  QString Family;
  QString Upper;
};
// The first row with a problem (rows with every cell empty are skipped).
TRuleProblem ValidateIndexRows(const QList<TIndexRow>& rows);
// The index variables of the rows that have an index name (call after a successful validation).
QList<TIndexVariable*> IndexVariablesOfRows(const QList<TIndexRow>& rows);

// The general-data dialog's values.
struct TFamilyRow {
  QString Name;
  QString Size;
};
struct TGeneralData {
  QString Name;
  QString Version;
  QString TimeUnit;
  QString Description;
  QString Authors;
  QString References;
  QList<TFamilyRow> Families;
};
TRuleProblem ValidateGeneralData(const TGeneralData& data);
// Takes valid general data into the model: its data, the time unit into the unit list, the
// current time as date when the model has none, the families (rows with a name), and marks the
// model changed.
void ApplyGeneralData(TModel& model, const TGeneralData& data);
