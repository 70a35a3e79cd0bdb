// The tagged record stream of the program's binary files (model file, experiment file). A file is a
// plain sequence of records: group (u16), item (u16), length (32 bits), value, all little-endian.
// Strings are stored one byte per character (Latin-1) behind a count byte (n modulo 256); readers
// use the record length, not the count byte. A text with a character beyond Latin-1 (or one that
// itself begins with the marker's three characters) is stored instead as the UTF-8 byte order mark
// followed by its UTF-8 bytes, so no text is ever changed on the way to the file, and texts all in
// Latin-1 keep the bytes older versions wrote. Readers take the records they know and skip the rest, so files
// of older and newer versions load.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

// The bytes of a stored text: Latin-1 when every character fits and the text does not begin with
// the marker, else the byte order mark and UTF-8.
QByteArray StoredTextBytes(const QString& text);
// The text of stored bytes (the inverse of StoredTextBytes).
QString TextOfStoredBytes(const char* bytes, qsizetype size);

// Writes records to a device; a writer without a device writes nothing. Unforced values are written
// only when they differ from the default (non-empty text, non-zero integer, true).
class TStorageWriter {
public:
  explicit TStorageWriter(QIODevice* device) : fDevice(device) {}

  void WriteHeader(uint16_t group, uint16_t item, uint32_t length);
  void WriteString(uint16_t group, uint16_t item, bool force, const QString& text);
  void WriteInteger(uint16_t group, uint16_t item, bool force, int32_t value);
  void WriteBoolean(uint16_t group, uint16_t item, bool force, bool value);

private:
  void Write(const char* data, qint64 size);
  QIODevice* fDevice;
};

// Reads records from bytes held in memory. Every read checks the remaining length and raises
// EZeltoError for a value that goes past the end, so damaged input never reads out of bounds.
class TStorageReader {
public:
  explicit TStorageReader(QByteArray data) : fData(std::move(data)) {}

  qint64 Position() const { return fPosition; }
  qint64 Size() const { return fData.size(); }
  bool AtEnd() const { return fPosition >= fData.size(); }

  // Reads the next record header; false (and nothing consumed) when fewer than 8 bytes remain.
  [[nodiscard]] bool ReadHeader(uint16_t& group, uint16_t& item, uint32_t& length);
  // After ReadHeader returned false: raises EZeltoError when bytes of a cut-off header remain.
  void ExpectEnd() const;
  // A string value: the count byte is ignored and the length - 1 bytes that follow are the text,
  // in the marked UTF-8 form when they begin with the byte order mark and are valid UTF-8, else
  // byte b as U+00bb.
  QString ReadString(uint32_t length);
  // An integer value: the first 4 bytes (fewer are zero-extended), any further bytes are skipped.
  int32_t ReadInteger(uint32_t length);
  // A boolean value: bit 0 of the first byte; the rest of the value is skipped.
  bool ReadBoolean(uint32_t length);
  // Raw value bytes.
  QByteArray ReadBytes(uint32_t length);
  void Skip(uint32_t length);

private:
  const char* Take(uint32_t length);
  QByteArray fData;
  qint64 fPosition = 0;
};
