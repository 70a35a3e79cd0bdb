// The model check: validates every component of a model against the formula language and the
// rules of its kind, puts the components in dependency order, finds circular definitions and
// lists every problem as a row (CheckReport). It never throws and never touches the event loop:
// after each symbol it reports progress to a feedback object, which may let a window repaint.
//
// While it runs, the formula service is switched to the check language (and to the caller's
// choice of the pre-1.3 sign-rule report); both are restored on every way out.
#pragma once

#include "check/CheckReport.h"
#include "formula/Parser.h"
#include "model/ModelIndex.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class TModel;
class TModelComponent;
class TModelFormulas;
class TParameter;
class TSpecialState;
class TAuxFunction;

// What a long check tells its caller while it runs. The defaults do nothing.
class TCheckFeedback {
public:
  virtual ~TCheckFeedback() = default;
  // 0 to 100.
  virtual void SetProgress(int percent) { Q_UNUSED(percent) }
  // Called after each symbol: the place to let a window process pending events.
  virtual void ProcessPendingEvents() {}
};

struct TCheckOptions {
  // The preference "Sort formulas before compile": cycles are reported with it; without it a
  // model with tabulars or special states cannot be compiled.
  bool SortFormulas = true;
};

class TModelCheck {
public:
  explicit TModelCheck(TCheckOptions options = {}, TCheckFeedback* feedback = nullptr);
  ~TModelCheck();
  TModelCheck(const TModelCheck&) = delete;
  TModelCheck& operator=(const TModelCheck&) = delete;

  // Checks the model from scratch and returns the number of rows. The model is not changed;
  // RecordCheckOutcome stores the result on it.
  int Run(const TModel& model);

  const QList<TCheckError>& Errors() const { return fErrors; }
  int NrErrors() const { return int(fErrors.size()); }
  // The sorted symbol table of the last run (none before the first run).
  TSymbolTable* SymbolTable() const { return fSymbols.get(); }

private:
  // One row.
  void AddError(TComponentTypeExtended type, const QString& component, const QString& source,
                const QString& message);
  void CheckModel(const TModel& model);
  void CheckHeader(const TModel& model);
  void CheckSymbol(const TModel& model, const TSymTabEntry& entry);
  void CheckComponent(const TModelComponent& component, TComponentTypeExtended type);
  void CheckDependencies(const QStringList& chains);

  // A family's size must be a positive whole number written in decimal digits.
  void CheckFamilySize(const TSymTabEntry& family);
  void CheckIdentity(const TModelComponent& component, TComponentTypeExtended type);
  void CheckIndexDefinitions(const TModelComponent& component, TComponentTypeExtended type);
  void CheckArguments(const TAuxFunction& function);
  void CheckParameter(const TParameter& parameter);
  void CheckSpecialState(const TSpecialState& state);
  void CheckCondition(const QString& condition, const QString& name, TComponentTypeExtended type);
  void CheckFormulaList(const TModelFormulas& list, const QString& name, TComponentTypeExtended type,
                        bool defaultRequired, bool isValuesList);
  void CheckExpression(const QString& text, TTransLevel level, const QString& name, TComponentTypeExtended type);

  enum class TExpected { Name, Number, FixedValue };
  void CheckValue(const QString& text, TExpected expected, const QString& label, const QString& name,
                  TComponentTypeExtended type);

  struct TBoundValue {
    QString Text;
    QString Label;
  };
  void CheckBounds(const TModelComponent& component, TComponentTypeExtended type, const QString& minAccepted,
                   const QString& maxAccepted, const TBoundValue& value1 = {}, const TBoundValue& value2 = {});
  void CheckPositiveValue(const QString& text, const QString& message, const QString& name,
                          TComponentTypeExtended type);

  // A symbol that a time-independent formula may not use (the sort's mark decides for tabulars).
  static bool IsTimeDependent(const TCompInfo& symbol);
  QStringList Identifiers(const QString& text) const;
  // The number of errors of a syntax check at the level, with the first error message.
  int SyntaxErrors(const QString& text, TTransLevel level, bool fully, QString& message) const;

  TCheckOptions fOptions;
  TCheckFeedback* fFeedback;
  QList<TCheckError> fErrors;
  std::unique_ptr<TSymbolTable> fSymbols;
  QSet<QString> fNamesSeen;  // case-folded
};

// Stores the outcome of a check on the checked model: unsaved edits become ChangedSinceSave, the
// edit flag is cleared, ChangedSinceCheck is cleared and CheckOk := ok; a clean check also
// confirms the model for the sign rule (Compat13Checked).
void RecordCheckOutcome(TModel& model, bool ok);
