// Helpers for the model-file tests: temporary files and hand-made record streams.
#pragma once

#include "model/Storage.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Builds a record stream by hand, including records a correct writer would never produce.
class TRecordBuilder {
public:
  TRecordBuilder() { fBuffer.open(QIODevice::WriteOnly); }
  TRecordBuilder& Str(uint16_t group, uint16_t item, const QString& text) {
    fWriter.WriteString(group, item, true, text);
    return *this;
  }
  TRecordBuilder& Int(uint16_t group, uint16_t item, int32_t value) {
    fWriter.WriteInteger(group, item, true, value);
    return *this;
  }
  TRecordBuilder& Start(uint16_t group) { return Int(group, 0, 1); }
  TRecordBuilder& End(uint16_t group) { return Int(group, 65000, 1); }
  TRecordBuilder& Raw(const QByteArray& bytes) {
    fBuffer.write(bytes);
    return *this;
  }
  const QByteArray& Bytes() const { return fBytes; }

private:
  QByteArray fBytes;
  QBuffer fBuffer{&fBytes};
  TStorageWriter fWriter{&fBuffer};
};

inline QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

inline void WriteAll(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// The records of a file without the save date (group 1, item 43), which differs between saves.
inline QByteArray WithoutSaveDate(const QByteArray& bytes) {
  TStorageReader reader(bytes);
  QByteArray result;
  QBuffer buffer(&result);
  buffer.open(QIODevice::WriteOnly);
  TStorageWriter writer(&buffer);
  uint16_t group, item;
  uint32_t length;
  while (reader.ReadHeader(group, item, length)) {
    const QByteArray value = reader.ReadBytes(length);
    if (group == 1 && item == 43) continue;
    writer.WriteHeader(group, item, length);
    buffer.write(value);
  }
  return result;
}
