// Password operations and privilege loading for one model.
#include "access/ModelRights.h"

#include "access/PasswordScramble.h"
#include "model/Model.h"
#include "model/ModelIndex.h"

TModelRights::TModelRights(TModel& model) : FModel(model), FPrivileges(std::make_unique<TPrivileges>()) {
  FPrivileges->setPasswordOK(true);
}

TModelRights::~TModelRights() = default;

QString TModelRights::SetPassword(const QString& typedIn) {
  if (!FPrivileges->PasswordOK()) return QStringLiteral("Cannot change password before verifiyng old one");
  const std::optional<QString> stored = PasswordScramble().MakeStoredForm(typedIn);
  if (!stored) return QStringLiteral("The password may only contain characters with codes below 256");
  FModel.Password = *stored;
  FModel.setChanged(true);
  return QString();
}

QString TModelRights::VerifyPassword(const QString& typedIn) {
  FPrivileges->setPasswordOK(PasswordScramble().Matches(FModel.Password, typedIn));
  return TPasswordScramble::DamageMessage(FModel.Password);
}

QString TModelRights::LoadPrivileges(const QString& privFilename) {
  auto symbols = std::make_unique<TSymbolTable>();
  FModel.FillSymbolTable(*symbols);
  auto privileges = std::make_unique<TPrivileges>();
  privileges->Init(std::move(symbols));
  const QString error = privileges->Load(privFilename);
  FPrivileges = std::move(privileges);
  return error;
}
