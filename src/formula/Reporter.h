// Error reporter shared by the formula lexer and parser. It keeps the first error with the
// position of the token being looked at, and counts all errors so that a parse can stop once the
// caller's error limit is reached.
#pragma once

#include <QString>

class TReporter {
public:
  // Clears count, message and position of the first error (not the limit).
  void Reset();
  // Stores message and current position only for the first error since the last reset; always
  // counts.
  void ReportError(const QString& message);

  int ErrorLimit() const { return fErrorLimit; }
  void setErrorLimit(int limit) { fErrorLimit = limit; }
  int ErrorCount() const { return fErrorCount; }
  const QString& ErrorMessage() const { return fErrorMessage; }
  int ErrorPosition() const { return fErrorPosition; }
  // 1-based position in the text where the current token begins; the lexer sets it.
  int Position() const { return fPosition; }
  void setPosition(int position) { fPosition = position; }

private:
  int fErrorLimit = 1;
  int fErrorCount = 0;
  QString fErrorMessage;
  int fErrorPosition = 0;
  int fPosition = 0;
};
