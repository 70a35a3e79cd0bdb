// Scrambled and digested password forms.
#include "access/PasswordScramble.h"

#include "util/IniFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <memory>
#include <numeric>

namespace {

const QString kDigestTag = QStringLiteral("$zpw1$");
constexpr int kSaltBytes = 16;
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10'000'000;

// Equality whose running time does not depend on where the texts differ.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
  const qsizetype n = std::max(a.size(), b.size());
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
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
  mac.addData(salt);
  mac.addData(QByteArray("\x00\x00\x00\x01", 4));
  QByteArray u = mac.result();
  QByteArray result = u;
  for (int i = 1; i < iterations; ++i) {
    mac.reset();
    mac.addData(u);
    u = mac.result();
    for (qsizetype k = 0; k < result.size(); ++k) result[k] = char(result[k] ^ u[k]);
  }
  return result;
}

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
  quint8 state = quint8(text.size() % 256);
  for (QChar c : text) state = quint8(c.unicode()) ^ fTable[state];
  QString out(text.size(), QChar());
  for (qsizetype i = 0; i < text.size(); ++i) {
    state = fTable[state] ^ quint8(text[i].unicode());
    out[i] = QChar(state);
  }
  return out;
}

bool TPasswordScramble::IsDigest(const QString& stored) {
  if (!stored.startsWith(kDigestTag)) return false;
  const QStringList parts = stored.mid(kDigestTag.size()).split(QLatin1Char('$'));
  if (parts.size() != 3) return false;
  bool ok = false;
  const int iterations = parts[0].toInt(&ok);
  if (!ok || iterations < kMinIterations || iterations > kMaxIterations) return false;
  const auto isHex = [](const QString& s) {
    if (s.isEmpty() || s.size() % 2) return false;
    for (QChar c : s)
      if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))) return false;
    return true;
  };
  return isHex(parts[1]) && isHex(parts[2]) && parts[2].size() == 64;
}

std::optional<QString> TPasswordScramble::MakeStoredForm(const QString& typed, int iterations) const {
  if (!FitsInBytes(typed)) return std::nullopt;
  if (typed.isEmpty()) return QString();
  iterations = std::clamp(iterations, kMinIterations, kMaxIterations);
  QByteArray salt(kSaltBytes, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
  const QByteArray digest = Pbkdf2Sha256(typed.toLatin1(), salt, iterations);
  return kDigestTag + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toHex()) +
         QLatin1Char('$') + QString::fromLatin1(digest.toHex());
}

bool TPasswordScramble::Matches(const QString& stored, const QString& typed) const {
  if (stored.isEmpty()) return typed.isEmpty();
  if (!FitsInBytes(typed)) return false;
  if (IsDigest(stored)) {
    const QStringList parts = stored.mid(kDigestTag.size()).split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromHex(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[2].toLatin1());
    return ConstantTimeEqual(Pbkdf2Sha256(typed.toLatin1(), salt, parts[0].toInt()), expected);
  }
  const std::optional<QString> scrambled = Scramble(typed);
  return scrambled && ConstantTimeEqual(scrambled->toLatin1(), stored.toLatin1());
}

const TPasswordScramble& PasswordScramble() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TPasswordScramble>();
  return *instance;
}

void SetPasswordScrambleSeed(quint32 seed) { Instance() = std::make_unique<TPasswordScramble>(seed); }

void ConfigurePasswordScramble(const QString& iniFilename) {
  TIniFile ini(iniFilename);
  static_cast<void>(ini.Load());  // without a readable settings file the default seed applies
  const QString text = ini.ReadString(QStringLiteral("Security"), QStringLiteral("PasswordScrambleSeed"));
  bool ok = false;
  const quint32 seed = text.trimmed().toUInt(&ok, 0);
  SetPasswordScrambleSeed(ok ? seed : TPasswordScramble::kDefaultSeed);
}
