// The access rights of one open model: its privileges and its password. The kernel keeps one next
// to each model it opens; editors, listings and the customizer ask it what the user may see and
// change. Entering the model password lifts every restriction. A model without a password grants
// every right once VerifyPassword has been called with the empty text.
#pragma once

#include "access/ModelAccess.h"

#include <QString>

#include <memory>

class TModel;

class TModelRights {
public:
  // A new model: full rights (no password to give yet). The model must outlive this object.
  explicit TModelRights(TModel& model);
  ~TModelRights();

  // Sets the model password to the typed text (the empty text removes it) and marks the model
  // changed. Returns the error text, empty on success: refused unless the password has been given.
  [[nodiscard]] QString SetPassword(const QString& typedIn);
  // Sets the password flag: whether typedIn is the model's password (the empty text when it has
  // none). Never shows or keeps the typed text. Returns the message of a damaged stored password
  // (which nothing matches), empty otherwise. A privileges file whose seal did not verify while the
  // model has no password means the password record was removed: the flag stays off. A password
  // kept in an earlier form (scrambled, PBKDF2) is stored again as Argon2id once it is given, and
  // the model is marked changed.
  [[nodiscard]] QString VerifyPassword(const QString& typedIn);
  bool ValidPassword() const { return FPrivileges->PasswordOK(); }

  // Replaces the privileges by those built from the model's current components and the given file
  // (password flag false). Returns the error text of reading the file, empty when it was read or is
  // missing; an unreadable file, one whose seal does not verify, and for a model with a password
  // one without a seal (an earlier version's, or written by hand) leave no rights data, so only the
  // password grants rights.
  [[nodiscard]] QString LoadPrivileges(const QString& privFilename);
  // After the model was saved with a new password record (a new password, or an earlier form
  // stored again): seals the privileges file read at LoadPrivileges again with the new record, so
  // that it still verifies. Nothing to do when the record is unchanged or no rights were read.
  // Returns the error text, empty on success.
  [[nodiscard]] QString RebindPrivileges();

  bool IsAvailable(const QString& name, int group, int whichBit) const {
    return FPrivileges->IsAvailable(name, group, whichBit);
  }

  TPrivileges& Privileges() { return *FPrivileges; }
  const TPrivileges& Privileges() const { return *FPrivileges; }

private:
  TModel& FModel;
  std::unique_ptr<TPrivileges> FPrivileges;
  QString FPrivFilename;      // the file of the last LoadPrivileges
  QByteArray FSealedWith;     // the binding key the rights were read with
};
