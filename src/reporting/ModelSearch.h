// Search over a model or an experiment: finds a text in the model's general data and in every field
// of its components, or in an experiment's inputs or output selection, and gives each match as a hit
// (type, name, field, the matched text). The search window and zelto-cli show the same hits.
#pragma once

#include <QList>
#include <QString>

class TExperiment;
class TModel;
class TModelRights;

// Which fields are tested. In the output search Values stands for "Graph and Table output" and
// Other for "During simulation"; Formulas is used by the model search only.
struct TSearchOptions {
  bool Name = true;
  bool Description = true;
  bool Unit = false;
  bool Formulas = true;
  bool Values = false;
  bool Other = false;
  bool WholeWordsOnly = false;
};

struct TSearchHit {
  QString Type;     // "G" for general data, else the component kind's abbreviation ("St", "CP", ...)
  QString Name;     // the component's name; empty for general data other than families
  QString Field;    // the field that matched ("Name", "Formula 2", ...)
  QString Details;  // the field's text
  bool operator==(const TSearchHit&) const = default;
};

// Whether searchText (trimmed) occurs in fieldText, comparing letters A-Z without regard to case.
// With wholeWordsOnly the first occurrence must not touch a letter, digit or "_" on either side;
// later occurrences are not looked at. The empty search text matches nothing.
bool SearchMatches(const QString& fieldText, const QString& searchText, bool wholeWordsOnly);

// Every hit in model order: general data, families, then the components of each kind in the order
// state variables, auxiliary variables, pseudo constants, constants and parameters, tabulars,
// auxiliary functions, special states. rights: what the user may see (none: everything); a hidden
// component gives no hits, and one whose attributes are withheld only its name, description and unit.
QList<TSearchHit> SearchModel(const TModel& model, const QString& searchText, const TSearchOptions& options,
                              const TModelRights* rights = nullptr);

// The experiment's inputs in the order general data, initial states, parameters, tabulars, run
// options (type "R").
QList<TSearchHit> SearchExperimentInputs(const TExperiment& experiment, const QString& searchText,
                                         const TSearchOptions& options);
// The experiment's output selection, every row after the first (time).
QList<TSearchHit> SearchExperimentOutputs(const TExperiment& experiment, const QString& searchText,
                                          const TSearchOptions& options);
