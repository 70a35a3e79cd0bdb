// The stored form of a model password. New passwords are kept as a salted PBKDF2-HMAC-SHA256
// digest ("$zpw1$<iterations>$<salt>$<digest>", hexadecimal), which cannot be turned back into the
// password. Models written by earlier versions keep their password in the scrambled form: a
// byte-wise transform through a 256-entry table generated from a seed. That form is still
// recognised so those models open with their password; it is replaced by a digest the next time
// the password is set. Its seed is a setting ("[Security] PasswordScrambleSeed" in the settings
// file) whose default is the value earlier versions used.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class TPasswordScramble {
public:
  static constexpr quint32 kDefaultSeed = 0x2F6A91C5u;
  static constexpr int kDefaultIterations = 60000;

  explicit TPasswordScramble(quint32 seed = kDefaultSeed);

  // The scrambled form of a text, one character (code 0 to 255) per input character; nullopt when a
  // character has a code of 256 or more.
  std::optional<QString> Scramble(const QString& text) const;

  // The stored form of a new password: empty for the empty text (no password), else a fresh salted
  // digest. nullopt when a character has a code of 256 or more.
  std::optional<QString> MakeStoredForm(const QString& typed, int iterations = kDefaultIterations) const;

  // Whether typed is the password of the stored form (digest or scrambled), compared in constant
  // time. An empty stored form matches only the empty text.
  bool Matches(const QString& stored, const QString& typed) const;

  // True when the stored form is a digest rather than an earlier version's scrambled text.
  static bool IsDigest(const QString& stored);

private:
  std::array<quint8, 256> fTable;
};

// The process-wide scramble, built once from the scramble seed in the settings file.
const TPasswordScramble& PasswordScramble();
// Reads the scramble seed from the settings file (missing key or file: the default) and rebuilds the table.
void ConfigurePasswordScramble(const QString& iniFilename);
// Sets the scramble seed directly (tests, tools).
void SetPasswordScrambleSeed(quint32 seed);
