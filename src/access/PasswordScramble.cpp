// Scrambled and digested password forms.
#include "access/PasswordScramble.h"

#include "util/IniFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QStringList>

#include <sodium.h>

#include <memory>
#include <numeric>

namespace {

// FormOf tells forms apart by these prefixes. The PBKDF2 tag is also cut off before the fields are
// split.
const QString kDigestTag = QStringLiteral("$zpw1$");
const QString kArgon2Tag = QStringLiteral("$argon2");
constexpr int kMinIterations = 1000;

bool SodiumReady() {
  // The static local calls sodium_init once per process. A negative result makes every Argon2 path
  // fail.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The cost an Argon2id string asks for, within what MakeStoredForm writes.
bool Argon2WithinBounds(const QString& stored) {
  // At most 10 digits per number keep toULongLong from overflowing. Salt and hash are unpadded
  // base64.
  static const QRegularExpression form(
      QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,3})\\$[A-Za-z0-9+/]{16,64}\\$[A-Za-z0-9+/]{16,128}$"));
  const QRegularExpressionMatch match = form.match(stored);
  if (!match.hasMatch()) return false;
  const qulonglong memoryKiB = match.captured(1).toULongLong();
  const qulonglong passes = match.captured(2).toULongLong();
  const qulonglong lanes = match.captured(3).toULongLong();
  // Memory is compared in KiB (the byte limit divided by 1024), and lanes must be 1. The bounds
  // are the interactive cost MakeStoredForm writes with, so a string asking for more is Damaged
  // and never hashed.
  return memoryKiB >= 8 && memoryKiB <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 && passes >= 1 &&
         passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE && lanes == 1;
}

bool Pbkdf2WithinBounds(const QString& stored) {
  // After the tag, "60000$<salt>$<digest>" splits into exactly three fields.
  const QStringList parts = stored.mid(kDigestTag.size()).split(QLatin1Char('$'));
  if (parts.size() != 3) return false;
  bool ok = false;
  const int iterations = parts[0].toInt(&ok);
  if (!ok || iterations < kMinIterations || iterations > TPasswordScramble::kMaxPbkdf2Iterations) return false;
  const auto isHex = [](const QString& s) {
    // Only lowercase hex of even length is accepted, at most 128 characters. The digest must be 64
    // characters, the 32 bytes of one PBKDF2 block.
    if (s.isEmpty() || s.size() % 2 || s.size() > 128) return false;
    for (QChar c : s)
      if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))) return false;
    return true;
  };
  return isHex(parts[1]) && isHex(parts[2]) && parts[2].size() == 64;
}

// Equality whose running time does not depend on where the texts differ.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
  const qsizetype n = std::max(a.size(), b.size());
  // A size mismatch is folded into diff instead of returning early. The loop covers the longer
  // length and pads the shorter text with zeros.
  unsigned diff = unsigned(a.size() != b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const uchar x = i < a.size() ? uchar(a[i]) : 0;
    const uchar y = i < b.size() ? uchar(b[i]) : 0;
    diff |= unsigned(x ^ y);
  }
  return diff == 0;
}

// PBKDF2 with HMAC-SHA256, one block of 32 bytes.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations) {
  // The password is the HMAC key. The first value is U1 = HMAC(salt followed by the block index
  // 1), and each later HMAC of the previous U is XORed into the result. With one iteration the
  // result is U1 alone.
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
  mac.addData(salt);
  mac.addData(QByteArray("\x00\x00\x00\x01", 4));
  QByteArray u = mac.result();
  QByteArray result = u;
  for (int i = 1; i < iterations; ++i) {
    // reset clears the data but keeps the key.
    mac.reset();
    mac.addData(u);
    u = mac.result();
    for (qsizetype k = 0; k < result.size(); ++k) result[k] = char(result[k] ^ u[k]);
  }
  return result;
}

// Codes up to 255 fit in Latin-1, so the later toLatin1 calls lose nothing.
bool FitsInBytes(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 255) return false;
  return true;
}

std::unique_ptr<TPasswordScramble>& Instance() {
  static std::unique_ptr<TPasswordScramble> instance;
  return instance;
}

}  // namespace

TPasswordScramble::TPasswordScramble(quint32 seed) {
  // A permutation of 0..255 shuffled by a 32-bit linear congruential generator.
  std::iota(fTable.begin(), fTable.end(), quint8(0));
  quint32 state = seed;
  for (int i = 255; i > 0; --i) {
    state = state * 1664525u + 1013904223u;
    const int j = int((state >> 8) % quint32(i + 1));
    std::swap(fTable[size_t(i)], fTable[size_t(j)]);
  }
}

std::optional<QString> TPasswordScramble::Scramble(const QString& text) const {
  if (!FitsInBytes(text)) return std::nullopt;
  // The first pass folds every character into a state that starts at the length, so each output
  // character depends on the whole text. The empty text gives empty output.
  quint8 state = quint8(text.size() % 256);
  for (QChar c : text) state = quint8(c.unicode()) ^ fTable[state];
  QString out(text.size(), QChar());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Each output character is the table entry of the previous state XOR the input character,
    // chaining through the text.
    state = fTable[state] ^ quint8(text[i].unicode());
    out[i] = QChar(state);
  }
  return out;
}

TPasswordScramble::TForm TPasswordScramble::FormOf(const QString& stored) {
  if (stored.isEmpty()) return TForm::None;
  // A tagged form whose cost lies out of bounds is Damaged.
  if (stored.startsWith(kArgon2Tag)) return Argon2WithinBounds(stored) ? TForm::Argon2id : TForm::Damaged;
  if (stored.startsWith(kDigestTag)) return Pbkdf2WithinBounds(stored) ? TForm::Pbkdf2 : TForm::Damaged;
  // Any other non-empty text counts as scrambled.
  return TForm::Scrambled;
}

bool TPasswordScramble::IsDigest(const QString& stored) {
  const TForm form = FormOf(stored);
  return form == TForm::Argon2id || form == TForm::Pbkdf2;
}

QString TPasswordScramble::DamageMessage(const QString& stored) {
  if (FormOf(stored) != TForm::Damaged) return QString();
  return QStringLiteral("Damaged model file: the stored password is not in a form this program writes; "
                        "only the password can be given, and it will not be accepted");
}

std::optional<QString> TPasswordScramble::MakeStoredForm(const QString& typed) const {
  if (!FitsInBytes(typed)) return std::nullopt;
  if (typed.isEmpty()) return QString();
  if (!SodiumReady()) return std::nullopt;
  const QByteArray password = typed.toLatin1();
  char out[crypto_pwhash_STRBYTES];
  // crypto_pwhash_str picks its own random salt and writes a NUL-terminated string.
  if (crypto_pwhash_str(out, password.constData(), quint64(password.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  return QString::fromLatin1(out);
}

std::optional<QString> TPasswordScramble::Pbkdf2StoredForm(const QString& typed, const QByteArray& salt,
                                                           int iterations) {
  if (!FitsInBytes(typed)) return std::nullopt;
  // The salt is decoded from hex for hashing but stored as the text given.
  const QByteArray digest = Pbkdf2Sha256(typed.toLatin1(), QByteArray::fromHex(salt), iterations);
  return kDigestTag + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt) +
         QLatin1Char('$') + QString::fromLatin1(digest.toHex());
}

bool TPasswordScramble::Matches(const QString& stored, const QString& typed) const {
  if (stored.isEmpty()) return typed.isEmpty();
  if (!FitsInBytes(typed)) return false;
  switch (FormOf(stored)) {
    case TForm::Argon2id: {
      if (!SodiumReady()) return false;
      const QByteArray password = typed.toLatin1();
      return crypto_pwhash_str_verify(stored.toLatin1().constData(), password.constData(),
                                      quint64(password.size())) == 0;
    }
    case TForm::Pbkdf2: {
      const QStringList parts = stored.mid(kDigestTag.size()).split(QLatin1Char('$'));
      // FormOf has already checked that three fields exist and are valid hex.
      const QByteArray salt = QByteArray::fromHex(parts[1].toLatin1());
      const QByteArray expected = QByteArray::fromHex(parts[2].toLatin1());
      return ConstantTimeEqual(Pbkdf2Sha256(typed.toLatin1(), salt, parts[0].toInt()), expected);
    }
    case TForm::Damaged: return false;
    case TForm::None:
    case TForm::Scrambled: break;
  }
  // Only Scrambled reaches here, since an empty stored form returned earlier. The comparison is
  // byte-wise in Latin-1.
  const std::optional<QString> scrambled = Scramble(typed);
  return scrambled && ConstantTimeEqual(scrambled->toLatin1(), stored.toLatin1());
}

const TPasswordScramble& PasswordScramble() {
  auto& instance = Instance();
  // The table is built with the default seed when neither ConfigurePasswordScramble nor
  // SetPasswordScrambleSeed has run.
  if (!instance) instance = std::make_unique<TPasswordScramble>();
  return *instance;
}

void SetPasswordScrambleSeed(quint32 seed) { Instance() = std::make_unique<TPasswordScramble>(seed); }

void ConfigurePasswordScramble(const QString& iniFilename) {
  TIniFile ini(iniFilename);
  static_cast<void>(ini.Load());  // without a readable settings file the default seed applies
  const QString text = ini.ReadString(QStringLiteral("Security"), QStringLiteral("PasswordScrambleSeed"));
  bool ok = false;
  // Base 0 accepts decimal, a "0x" hex prefix or a leading-zero octal. Text that does not parse
  // falls back to the default seed.
  const quint32 seed = text.trimmed().toUInt(&ok, 0);
  SetPasswordScrambleSeed(ok ? seed : TPasswordScramble::kDefaultSeed);
}
