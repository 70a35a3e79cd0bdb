// Array expansion: turns a model whose components are arrays over families into an equivalent
// plain model in which every element is an ordinary component with its own name and its own
// formulas (x[i, j] with i = 2 and j = 3 becomes x_2_3). The formula service does the work of
// each text: while a component is expanded its index variables carry their current values, and
// the array-expansion language substitutes them and computes index arithmetic and index
// conditions. The check window offers the expansion after a clean check of an array model,
// checks the result at once and can save it as a new bundle (SaveExpansion).
#pragma once

#include "check/CheckSession.h"
#include "formula/Parser.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TModel;
class TModelComponent;
class TModelFormulas;
class TSymbolTable;
class TTransformSystem;
class TIndexVariable;
template <class T>
class TNamedList;

class TModelExpander {
public:
  // The most components an expanded model may have. An array model that would exceed it is not
  // expanded at all: nothing is built, and the messages say which components are to blame.
  static constexpr int64_t MaxElements = 100000;

  // The model is not owned and is never changed. Without a service the program's one is used.
  explicit TModelExpander(const TModel* model, TTransformSystem* transSys = nullptr);
  ~TModelExpander();
  TModelExpander(const TModelExpander&) = delete;
  TModelExpander& operator=(const TModelExpander&) = delete;

  // Builds the expanded model; true on success. On failure the partial model is freed and
  // Messages() tells why. Without a model: false and nothing happens.
  [[nodiscard]] bool Expand();
  // Hands the expanded model to the caller (none after a failure) and forgets it.
  std::unique_ptr<TModel> TransferExpansion();

  bool Success() const { return fSuccess; }
  // One line per problem found, in the order found; empty after a successful expansion.
  const QStringList& Messages() const { return fMessages; }

  const TModel* OriginalModel() const { return fOriginalModel; }
  TModel* ExpandedModel() const { return fExpandedModel.get(); }

private:
  // The values one index variable runs through, both bounds inclusive.
  struct TIndexRange {
    int Lower = 0;
    int Upper = 0;
  };

  // Counts the elements of every component and reports unknown families, empty index ranges and
  // a total above MaxElements before anything is built. True when the expansion may go ahead.
  [[nodiscard]] bool CheckSizes();
  // The range of one index of a component; false (with a message) when it has none.
  [[nodiscard]] bool IndexRange(const TModelComponent& component, const TIndexVariable& index, TIndexRange& range);
  // The number of elements of a component; -1 (with a message) when it cannot be expanded.
  int64_t ElementCount(const TModelComponent& component);

  void BuildExpansion();
  template <class List>
  void ExpandList(const List& list);
  void ExpandComponent(const TModelComponent& component);
  // The odometer over the component's indices, the last varying fastest.
  bool FirstIndexCombination();
  bool NextIndexCombination();
  void MakeElement(const TModelComponent& component);
  std::unique_ptr<TModelComponent> NewElement(const TModelComponent& component);

  QString ExpandText(const QString& text, TTransLevel level);
  void ExpandFormulas(const TModelFormulas& source, TModelFormulas& target, bool isValuesList);
  void AddMessage(const QString& message);

  const TModel* fOriginalModel;
  std::unique_ptr<TModel> fExpandedModel;
  bool fSuccess = false;
  std::unique_ptr<TSymbolTable> fSymbolTable;
  TTransformSystem* fTransSys;
  int fNewTabularColumnNumber = 0;
  QStringList fMessages;

  // The component being expanded: its own copies of the index variables (whose translation
  // names carry the current values, so the array model stays untouched), their ranges, the
  // current values, and the element's name and whether it is a comment.
  std::unique_ptr<TNamedList<TIndexVariable>> fIndices;
  std::vector<TIndexRange> fRanges;
  std::vector<int> fValues;
  QString fElementName;
  bool fInComment = false;
};

// The expansion of the model, or none when it fails. When messages is given it receives the
// reasons of a failure.
std::unique_ptr<TModel> ExpandModel(const TModel& model, QStringList* messages = nullptr);
// The check window's Expand hook; messages, when given, receives the reasons of the last failure
// (and is emptied by a success).
TCheckSession::TExpandFunction ExpansionHook(QStringList* messages = nullptr);
// What the check window's table shows after a failed expansion: one row per reason, with the
// source "Expansion".
QString ExpansionFailureHtml(const QStringList& reasons);

// What saving an expansion needs from the program around it: the dialogs and the bundle file.
class TExpansionSaveEnvironment {
public:
  virtual ~TExpansionSaveEnvironment() = default;
  // The save dialog; the chosen bundle file name, or empty when cancelled.
  virtual QString ChooseBundleName(const QString& title, const QString& defaultExtension,
                                   const QString& filter, const QString& startFolder) = 0;
  // The folder in which the save dialog starts.
  virtual QString UserDir() = 0;
  // A warning with Yes and No; true for Yes.
  virtual bool AskYesNo(const QString& question) = 0;
  virtual void ShowError(const QString& message) = 0;
  virtual void ShowInformation(const QString& message) = 0;
  // Writes the bundle file for the model file, with the current model help file and no
  // experiment context. Returns the error text, empty on success.
  [[nodiscard]] virtual QString WriteBundle(const QString& zmdFilename, const QString& mdlFilename) = 0;
  virtual void AddToModelHistory(const QString& zmdFilename) = 0;
};

// The "&Save..." button of the check window: asks for a bundle name, asks before overwriting,
// writes the model file and then the bundle file. A failure is shown and leaves the expanded
// model as it is, ready to be saved again. Returns true when both files were written.
[[nodiscard]] bool SaveExpansion(TModel& expandedModel, TExpansionSaveEnvironment& environment);
// The check window's Save hook; the environment must outlive the hook.
TCheckSession::TSaveFunction ExpansionSaveHook(TExpansionSaveEnvironment& environment);
