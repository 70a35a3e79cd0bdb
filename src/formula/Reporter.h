// Error reporter shared by the formula lexer and parser: keeps the first error and counts all.
#pragma once

#include <QString>

class TReporter {
public:
  void Reset();
  // Stores message and current position only for the first error; always counts.
  void ReportError(const QString& message);

  int ErrorLimit() const { return fErrorLimit; }
  void setErrorLimit(int limit) { fErrorLimit = limit; }
  int ErrorCount() const { return fErrorCount; }
  const QString& ErrorMessage() const { return fErrorMessage; }
  int ErrorPosition() const { return fErrorPosition; }
  int Position() const { return fPosition; }
  void setPosition(int position) { fPosition = position; }

private:
  int fErrorLimit = 1;
  int fErrorCount = 0;
  QString fErrorMessage;
  int fErrorPosition = 0;
  int fPosition = 0;
};
