// Everything the check window shows and decides, without the window: the model under check, the
// expanded model of an array model, the table of the last check, the caption, the status line,
// the state of the Expand/Save button and whether the window should close by itself. The window
// forwards its buttons and link clicks here and shows the texts; the expansion and its saving
// come in as functions, so that this layer does not depend on the expander.
#pragma once

#include "check/ModelCheck.h"

#include <QString>

#include <functional>
#include <memory>

class TModel;

class TCheckSession {
public:
  // Expands an array model; none when the expansion fails.
  using TExpandFunction = std::function<std::unique_ptr<TModel>(const TModel&)>;
  // Saves an expanded model as a new bundle.
  using TSaveFunction = std::function<void(TModel&)>;

  explicit TCheckSession(TCheckOptions options = {}, TCheckFeedback* feedback = nullptr);
  ~TCheckSession();
  TCheckSession(const TCheckSession&) = delete;
  TCheckSession& operator=(const TCheckSession&) = delete;

  static QString DesignCaption() { return QStringLiteral("Check: Error list"); }

  // Binds the session to a model (not owned), drops an expanded model, remembers whether to close
  // after a check without errors, and checks at once. True when no error was found.
  [[nodiscard]] bool Init(TModel* model, bool closeIfNoError);
  // The Check button: the design caption again, the expanded model dropped, the model checked.
  void Check();
  // The Expand/Save button: without an expanded model, expands the model and checks the result
  // under the caption "Expansion " + design caption; with one, saves it.
  void ExpandOrSave(const TExpandFunction& expand, const TSaveFunction& save);
  // The component a clicked link of the table shows; empty when none.
  QString LinkClicked(const QString& linkTarget) const;

  TModel* Model() const { return fModel; }
  TModel* ExpandedModel() const { return fExpandedModel.get(); }
  TSymbolTable* SymbolTable() const { return fCheck->SymbolTable(); }
  const QList<TCheckError>& Errors() const { return fCheck->Errors(); }
  int NrErrors() const { return fCheck->NrErrors(); }
  const QString& Html() const { return fHtml; }
  const QString& Caption() const { return fCaption; }
  const QString& StatusText() const { return fStatusText; }
  // While a check runs the window cannot be closed and its buttons are disabled.
  bool Busy() const { return fBusy; }
  bool CloseIfNoError() const { return fCloseIfNoError; }
  // Set by a check without errors when the session was told to close then.
  bool CloseRequested() const { return fCloseRequested; }
  const QString& ExpandCaption() const { return fExpandCaption; }
  bool ExpandVisible() const { return fExpandVisible; }

  TCheckOptions& Options() { return fOptions; }

private:
  bool RunCheck(TModel& model);
  void UpdateExpandButton();

  TCheckOptions fOptions;
  TCheckFeedback* fFeedback;
  std::unique_ptr<TModelCheck> fCheck;  // the last check; rebuilt by each run
  TModel* fModel = nullptr;
  std::unique_ptr<TModel> fExpandedModel;
  QString fHtml;
  QString fCaption = DesignCaption();
  QString fStatusText;
  bool fBusy = false;
  bool fCloseIfNoError = false;
  bool fCloseRequested = false;
  QString fExpandCaption = QStringLiteral("&Expand");
  bool fExpandVisible = false;
};
