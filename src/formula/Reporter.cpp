// Error reporter of the formula lexer and parser.
#include "formula/Reporter.h"

void TReporter::Reset() {
  fErrorCount = 0;
  fErrorMessage.clear();
  fErrorPosition = 0;
}

void TReporter::ReportError(const QString& message) {
  if (fErrorCount == 0) {
    fErrorMessage = message;
    fErrorPosition = fPosition;
  }
  ++fErrorCount;
}
