// Little-endian encoding and bounds-checked decoding of tagged records.
#include "model/Storage.h"

#include "model/Errors.h"

#include <QIODevice>
#include <QStringDecoder>

#include <cstring>

namespace {

// Writes the low byte first (little-endian).
void PutU16(char* out, uint16_t value) {
  out[0] = char(value & 0xFF);
  out[1] = char(value >> 8);
}

void PutU32(char* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = char((value >> (8 * i)) & 0xFF);
}

// Reads count bytes, low byte first. The uint8_t cast keeps bytes above 0x7F from sign-extending
// into the higher bits.
uint32_t GetU32(const char* in, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= uint32_t(uint8_t(in[i])) << (8 * i);
  return value;
}

const char kUtf8Marker[] = "\xEF\xBB\xBF";

bool StartsWithMarker(const char* bytes, qsizetype size) {
  return size >= 3 && std::memcmp(bytes, kUtf8Marker, 3) == 0;
}

}  // namespace

// Latin-1 is used when every character fits in a byte and the bytes do not begin with the marker.
// Otherwise the text is written as the marker followed by UTF-8. The reader can therefore tell the
// two apart.
QByteArray StoredTextBytes(const QString& text) {
  bool latin1 = true;
  for (const QChar c : text)
    if (c.unicode() > 0xFF) {
      latin1 = false;
      break;
    }
  if (latin1) {
    QByteArray bytes = text.toLatin1();
    if (!StartsWithMarker(bytes.constData(), bytes.size())) return bytes;
  }
  return QByteArray(kUtf8Marker, 3) + text.toUtf8();
}

// Text that starts with the marker is decoded as UTF-8. If that decoding reports an error, the
// whole byte range, marker included, is read as Latin-1.
QString TextOfStoredBytes(const char* bytes, qsizetype size) {
  if (StartsWithMarker(bytes, size)) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes + 3, size - 3));
    if (!utf8.hasError()) return text;
  }
  return QString::fromLatin1(bytes, size);
}

// A short write throws with the device's error text.
void TStorageWriter::Write(const char* data, qint64 size) {
  if (fDevice->write(data, size) != size) throw EZeltoError(fDevice->errorString());
}

// The header is 8 bytes: group (u16), item (u16), then the value length (u32), all little-endian.
void TStorageWriter::WriteHeader(uint16_t group, uint16_t item, uint32_t length) {
  if (!fDevice) return;
  char header[8];
  PutU16(header, group);
  PutU16(header + 2, item);
  PutU32(header + 4, length);
  Write(header, sizeof header);
}

// The value is one byte holding the low 8 bits of the byte count, followed by the bytes. The
// header length counts that byte too. ReadString skips the byte and takes the length from the
// header. Empty text writes nothing unless force is set.
void TStorageWriter::WriteString(uint16_t group, uint16_t item, bool force, const QString& text) {
  if (!fDevice || (text.isEmpty() && !force)) return;
  const QByteArray bytes = StoredTextBytes(text);
  const QByteArray value = char(bytes.size() & 0xFF) + bytes;
  WriteHeader(group, item, uint32_t(value.size()));
  Write(value.constData(), value.size());
}

void TStorageWriter::WriteInteger(uint16_t group, uint16_t item, bool force, int32_t value) {
  // Zero writes nothing unless force is set.
  if (!fDevice || (value == 0 && !force)) return;
  char bytes[4];
  PutU32(bytes, uint32_t(value));
  WriteHeader(group, item, 4);
  Write(bytes, 4);
}

void TStorageWriter::WriteBoolean(uint16_t group, uint16_t item, bool force, bool value) {
  WriteInteger(group, item, force, value ? 1 : 0);
}

const char* TStorageReader::Take(uint32_t length) {
  // The comparison is done in qint64, so a huge length cannot wrap around. On success the position
  // moves past the value.
  if (qint64(length) > fData.size() - fPosition)
    throw EZeltoError(QStringLiteral("Stream read error: a value of %1 bytes at offset %2 goes past the end of the "
                                     "file (%3 bytes)")
                          .arg(length)
                          .arg(fPosition)
                          .arg(fData.size()));
  const char* start = fData.constData() + fPosition;
  fPosition += length;
  return start;
}

bool TStorageReader::ReadHeader(uint16_t& group, uint16_t& item, uint32_t& length) {
  // Fewer than 8 remaining bytes returns false and leaves the position where it was. ExpectEnd
  // then reports those bytes.
  if (fData.size() - fPosition < 8) return false;
  const char* header = Take(8);
  group = uint16_t(GetU32(header, 2));
  item = uint16_t(GetU32(header + 2, 2));
  length = GetU32(header + 4, 4);
  return true;
}

void TStorageReader::ExpectEnd() const {
  if (!AtEnd())
    throw EZeltoError(QStringLiteral("Stream read error: a record header at offset %1 goes past the end of the file "
                                     "(%2 bytes)")
                          .arg(fPosition)
                          .arg(fData.size()));
}

QString TStorageReader::ReadString(uint32_t length) {
  const char* bytes = Take(length);
  // A length of 0 or 1 holds no text bytes and gives empty text.
  if (length <= 1) return QString();
  return TextOfStoredBytes(bytes + 1, qsizetype(length) - 1);
}

int32_t TStorageReader::ReadInteger(uint32_t length) {
  const char* bytes = Take(length);
  // Shorter records supply fewer bytes, and longer ones are consumed fully but only their first 4
  // bytes are read. Example: length 2 with bytes 0x34 0x12 gives 0x1234.
  return int32_t(GetU32(bytes, length < 4 ? int(length) : 4));
}

bool TStorageReader::ReadBoolean(uint32_t length) {
  const char* bytes = Take(length);
  // Only bit 0 of the first byte counts, and an empty value is false.
  return length > 0 && (uint8_t(bytes[0]) & 1) != 0;
}

QByteArray TStorageReader::ReadBytes(uint32_t length) {
  const char* bytes = Take(length);
  return QByteArray(bytes, qsizetype(length));
}

// Skip applies the same bounds check as every read.
void TStorageReader::Skip(uint32_t length) { Take(length); }
