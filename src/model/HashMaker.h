// The 31-multiplier string hash behind the model checksum, which a compiled model library carries
// so the program can tell whether the library still matches the model.
#pragma once

#include <QString>

#include <cstdint>

class THasher {
public:
  THasher() { Restart(); }
  void Restart() { fHash = 0; }
  // For each UTF-16 code unit c: hash := hash * 31 + c, modulo 2^32.
  void Process(const QString& text) {
    for (const QChar c : text) fHash = fHash * 31u + c.unicode();
  }
  int32_t HashValue() const { return int32_t(fHash); }
  int32_t HashCode() const { return HashValue(); }

private:
  uint32_t fHash = 0;
};
