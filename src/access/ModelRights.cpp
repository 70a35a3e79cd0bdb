// Password operations and privilege loading for one model.
#include "access/ModelRights.h"

#include "access/PasswordScramble.h"
#include "model/Model.h"
#include "model/ModelIndex.h"

// The password flag starts on because a new model has no password yet. The privileges have no
// rights data until LoadPrivileges replaces them.
TModelRights::TModelRights(TModel& model) : FModel(model), FPrivileges(std::make_unique<TPrivileges>()) {
  FPrivileges->setPasswordOK(true);
}

TModelRights::~TModelRights() = default;

QString TModelRights::SetPassword(const QString& typedIn) {
  // Only someone who has given the current password (or who holds a new model) may set a new one.
  if (!FPrivileges->PasswordOK()) return QStringLiteral("Cannot change password before verifiyng old one");
  // MakeStoredForm returns nullopt for a character code of 256 or more, which this message
  // reports, or when the hash cannot run.
  const std::optional<QString> stored = PasswordScramble().MakeStoredForm(typedIn);
  if (!stored) return QStringLiteral("The password may only contain characters with codes below 256");
  FModel.Password = *stored;
  FModel.setChanged(true);
  return QString();
}

QString TModelRights::VerifyPassword(const QString& typedIn) {
  // An empty stored form matches only the empty text.
  bool matches = PasswordScramble().Matches(FModel.Password, typedIn);
  // Privileges sealed for a password while the model has none: the record was taken out.
  if (FModel.Password.isEmpty() && FPrivileges->Seal() == TPrivileges::TSeal::Broken) matches = false;
  FPrivileges->setPasswordOK(matches);
  // After a match, a scrambled or PBKDF2 form is replaced by a fresh Argon2id string. If that
  // fails, the old form is kept without a message. The changed model is then saved, and
  // RebindPrivileges reseals the file for the new record.
  if (matches && !typedIn.isEmpty()) {
    const TPasswordScramble::TForm form = TPasswordScramble::FormOf(FModel.Password);
    if (form == TPasswordScramble::TForm::Scrambled || form == TPasswordScramble::TForm::Pbkdf2) {
      if (const std::optional<QString> stored = PasswordScramble().MakeStoredForm(typedIn)) {
        FModel.Password = *stored;
        FModel.setChanged(true);
      }
    }
  }
  // The damage message is returned whether or not the text matched.
  return TPasswordScramble::DamageMessage(FModel.Password);
}

QString TModelRights::LoadPrivileges(const QString& privFilename) {
  // The privileges are built apart and swapped in at the end, so the password flag resets to
  // false.
  auto symbols = std::make_unique<TSymbolTable>();
  FModel.FillSymbolTable(*symbols);
  auto privileges = std::make_unique<TPrivileges>();
  privileges->Init(std::move(symbols));
  const QByteArray key = PrivilegesBindingKey(FModel.Password);
  privileges->setBindingKey(key);
  QString error = privileges->Load(privFilename);
  // When the model has a password, an unsealed file's rights are dropped. When the model has none,
  // an unsealed file is accepted.
  if (error.isEmpty() && privileges->DataPresent() && privileges->Seal() == TPrivileges::TSeal::None &&
      !FModel.Password.isEmpty()) {
    privileges->DropData();
    error = QStringLiteral("Error loading file\r\n") + privFilename +
            QStringLiteral("\r\nThe privileges file is not sealed for this model's password (an earlier version "
                           "wrote it, or it was replaced): every component stays protected until the password is "
                           "given; the customizer seals it again");
  }
  // The new privileges replace the old ones even after an error.
  FPrivileges = std::move(privileges);
  FPrivFilename = privFilename;
  FSealedWith = key;
  return error;
}

QString TModelRights::RebindPrivileges() {
  const QByteArray key = PrivilegesBindingKey(FModel.Password);
  // On a failed Save, FSealedWith keeps the old key, so a later call tries again.
  if (key == FSealedWith || FPrivFilename.isEmpty() || !FPrivileges->DataPresent()) return QString();
  FPrivileges->setBindingKey(key);
  const QString error = FPrivileges->Save(FPrivFilename);
  if (error.isEmpty()) FSealedWith = key;
  return error;
}
