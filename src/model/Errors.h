// The exception type used inside the core libraries (enumeration conversions, the record layer,
// model operations). It carries a user-facing text; the next boundary turns it into an error
// message, so it never reaches a Qt slot or leaves the program's core.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class EZeltoError : public std::exception {
public:
  explicit EZeltoError(const QString& message) : fMessage(message), fUtf8(message.toUtf8()) {}
  const QString& Message() const { return fMessage; }
  const char* what() const noexcept override { return fUtf8.constData(); }

private:
  QString fMessage;
  QByteArray fUtf8;
};
