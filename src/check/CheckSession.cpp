/*
 * Holds the state of one check window: the model, the options, the current TModelCheck and the
 * texts the window shows. Init must come first; Check and ExpandOrSave do nothing until a model is
 * set. ExpandOrSave expands on its first press and checks the expansion with RunCheck. Pressed
 * again, it saves the expansion through the save hook. Check discards the expansion, so the next
 * press expands anew.
 */
#include "check/CheckSession.h"

#include "model/Model.h"

TCheckSession::TCheckSession(TCheckOptions options, TCheckFeedback* feedback)
    : fOptions(options), fFeedback(feedback), fCheck(std::make_unique<TModelCheck>(options, feedback)) {}

TCheckSession::~TCheckSession() = default;

bool TCheckSession::Init(TModel* model, bool closeIfNoError) {
  Q_ASSERT(model && "a model to check");
  fModel = model;
  fExpandedModel.reset();
  fCloseIfNoError = closeIfNoError;
  fCloseRequested = false;
  fCaption = DesignCaption();
  return RunCheck(*fModel);
}

void TCheckSession::Check() {
  if (!fModel) return;
  fCaption = DesignCaption();
  fExpandedModel.reset();
  RunCheck(*fModel);
}

// With an expansion already held the press means Save. A failed expansion only changes the status
// text and leaves the last table in place.
void TCheckSession::ExpandOrSave(const TExpandFunction& expand, const TSaveFunction& save) {
  if (!fModel) return;
  if (fExpandedModel) {
    if (save) save(*fExpandedModel);
    return;
  }
  std::unique_ptr<TModel> expanded = expand ? expand(*fModel) : nullptr;
  if (!expanded) {
    fStatusText = QStringLiteral(" Could not expand model");
    return;
  }
  fExpandedModel = std::move(expanded);
  fCaption = QStringLiteral("Expansion ") + DesignCaption();
  RunCheck(*fExpandedModel);
}

QString TCheckSession::LinkClicked(const QString& linkTarget) const {
  return fModel ? ComponentOfLink(*fModel, linkTarget) : QString();
}

// A fresh TModelCheck each run keeps errors of earlier runs out of the table. A run with errors
// clears fCloseIfNoError, so a later clean check does not request closing.
bool TCheckSession::RunCheck(TModel& model) {
  fBusy = true;
  fExpandVisible = false;
  fHtml.clear();
  fStatusText = QStringLiteral("Checking model, please wait.......");
  fCheck = std::make_unique<TModelCheck>(fOptions, fFeedback);
  fCheck->Run(model);
  fHtml = CheckTableHtml(fCheck->Errors());
  fBusy = false;

  const bool ok = fCheck->NrErrors() == 0;
  RecordCheckOutcome(model, ok);
  if (ok) {
    fStatusText = QStringLiteral(" No errors found");
    if (fCloseIfNoError) fCloseRequested = true;
  } else {
    fStatusText = QStringLiteral(" Finished checking, ") + QString::number(fCheck->NrErrors()) + QStringLiteral(" errors found");
    fCloseIfNoError = false;
  }
  UpdateExpandButton();
  return ok;
}

// When neither branch applies the caption stays as it was and the button stays hidden, since
// RunCheck set fExpandVisible to false. Expand is offered only when the model's CheckOk is set.
void TCheckSession::UpdateExpandButton() {
  if (fExpandedModel) {
    fExpandCaption = QStringLiteral("&Save...");
    fExpandVisible = true;
  } else if (fModel && fModel->UsesArrays()) {
    fExpandCaption = QStringLiteral("&Expand");
    fExpandVisible = fModel->CheckOk;
  }
}
