#include "formula/Lexer.h"

// Provisional scanner until the full lexer lands: identifiers are a letter followed by letters,
// digits and underscores; numbers (with fraction and exponent) are skipped whole.
void AppendIdentifiers(const QString& formula, QStringList& names) {
  auto isLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  int i = 0;
  const int n = formula.size();
  while (i < n) {
    const QChar c = formula[i];
    if (isLetter(c)) {
      int start = i;
      while (i < n && (isLetter(formula[i]) || isDigit(formula[i]) || formula[i] == u'_')) ++i;
      names.append(formula.mid(start, i - start));
    } else if (isDigit(c)) {
      while (i < n && (isDigit(formula[i]) || formula[i] == u'.')) ++i;
      if (i < n && (formula[i] == u'e' || formula[i] == u'E')) {
        ++i;
        if (i < n && (formula[i] == u'+' || formula[i] == u'-')) ++i;
        while (i < n && isDigit(formula[i])) ++i;
      }
    } else {
      ++i;
    }
  }
}
