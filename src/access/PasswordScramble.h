// The stored form of a model password. New passwords are kept as libsodium's Argon2id string
// ("$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>"), which cannot be turned back into the password.
// Two earlier forms still verify, so older models open with their password; either is replaced by
// the new form the next time the password is set:
// - the salted PBKDF2-HMAC-SHA256 digest "$zpw1$<iterations>$<salt>$<digest>" (hexadecimal);
// - the scrambled form: a byte-wise transform through a 256-entry table generated from a seed,
//   which is a setting ("[Security] PasswordScrambleSeed" in the settings file) whose default is
//   the value earlier versions used.
// The forms are told apart by their opening tag; any other text is the scrambled form. A digest
// whose cost lies beyond what the program ever wrote is a damaged file: it is never computed, so a
// hostile model file cannot make a check run for minutes or take the memory.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class TPasswordScramble {
public:
  static constexpr quint32 kDefaultSeed = 0x2F6A91C5u;
  // The PBKDF2 iteration count earlier versions wrote, and the most a stored digest may ask for.
  static constexpr int kPbkdf2Iterations = 60000;
  static constexpr int kMaxPbkdf2Iterations = 100000;

  enum class TForm { None, Scrambled, Pbkdf2, Argon2id, Damaged };

  explicit TPasswordScramble(quint32 seed = kDefaultSeed);

  // The scrambled form of a text, one character (code 0 to 255) per input character; nullopt when a
  // character has a code of 256 or more.
  std::optional<QString> Scramble(const QString& text) const;

  // The stored form of a new password: empty for the empty text (no password), else a fresh
  // Argon2id string. nullopt when a character has a code of 256 or more (or, which does not
  // happen in practice, the hash cannot get its memory).
  std::optional<QString> MakeStoredForm(const QString& typed) const;
  // The PBKDF2 form earlier versions wrote, with the given salt (hexadecimal); for reading them
  // and for tests. nullopt as for MakeStoredForm.
  static std::optional<QString> Pbkdf2StoredForm(const QString& typed, const QByteArray& salt, int iterations);

  // Whether typed is the password of the stored form, compared in constant time. An empty stored
  // form matches only the empty text; a damaged one matches nothing.
  bool Matches(const QString& stored, const QString& typed) const;

  static TForm FormOf(const QString& stored);
  // True when the stored form is a digest (Argon2id or PBKDF2) rather than the scrambled text.
  static bool IsDigest(const QString& stored);
  // The message for a damaged stored form, empty for every other.
  static QString DamageMessage(const QString& stored);

private:
  std::array<quint8, 256> fTable;
};

// The process-wide scramble, built once from the scramble seed in the settings file.
const TPasswordScramble& PasswordScramble();
// Reads the scramble seed from the settings file (missing key or file: the default) and rebuilds the table.
void ConfigurePasswordScramble(const QString& iniFilename);
// Sets the scramble seed directly (tests, tools).
void SetPasswordScrambleSeed(quint32 seed);
