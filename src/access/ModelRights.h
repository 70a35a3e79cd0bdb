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
  // (which nothing matches), empty otherwise.
  [[nodiscard]] QString VerifyPassword(const QString& typedIn);
  bool ValidPassword() const { return FPrivileges->PasswordOK(); }

  // Replaces the privileges by those built from the model's current components and the given file
  // (password flag false). Returns the error text of reading the file, empty when it was read or is
  // missing; an unreadable file leaves no rights data, so only the password grants rights.
  [[nodiscard]] QString LoadPrivileges(const QString& privFilename);

  bool IsAvailable(const QString& name, int group, int whichBit) const {
    return FPrivileges->IsAvailable(name, group, whichBit);
  }

  TPrivileges& Privileges() { return *FPrivileges; }
  const TPrivileges& Privileges() const { return *FPrivileges; }

private:
  TModel& FModel;
  std::unique_ptr<TPrivileges> FPrivileges;
};
