// Splitting a line into fields with a small state machine (see LineSplitter.h).
#include "host/LineSplitter.h"

#include <QStringDecoder>

TLineSplitter::TLineSplitter(const QString& line, const QString& delimiters, bool treatAsOne)
    : fLine(line), fDelimiters(delimiters), fMultiple(treatAsOne) {
  // Splitting at construction makes Count and GetWord valid at once.
  Split();
}

QString TLineSplitter::GetWord(int i) const {
  return i >= 0 && i < Count() ? fWords.at(i) : QString();
}

// Each setter splits the whole line again, so setting several options splits once per setter.
void TLineSplitter::setLine(const QString& value) {
  fLine = value;
  Split();
}

void TLineSplitter::setDelimiters(const QString& value) {
  fDelimiters = value;
  Split();
}

void TLineSplitter::setQuote(QChar value) {
  fQuote = value;
  Split();
}

void TLineSplitter::setMultipleDelimitersAsOne(bool value) {
  fMultiple = value;
  Split();
}

void TLineSplitter::setStripSpaces(bool value) {
  fStrip = value;
  Split();
}

void TLineSplitter::setAllowEmpty(bool value) {
  fAllowEmpty = value;
  Split();
}

void TLineSplitter::setUseQuote(bool value) {
  fUseQuote = value;
  Split();
}

void TLineSplitter::AddField(QString field) {
  if (fStrip) {
    // Only the space character is stripped, not tabs; stripping comes before the empty check, so
    // an all-space field counts as empty.
    qsizetype first = 0;
    qsizetype last = field.size();
    while (first < last && field.at(first) == u' ') ++first;
    while (last > first && field.at(last - 1) == u' ') --last;
    field = field.mid(first, last - first);
  }
  if (!field.isEmpty() || fAllowEmpty) fWords.append(field);
}

void TLineSplitter::Split() {
  // Quotes open only at the start of a field; a quote inside an unquoted field is plain text, so
  // ab"c stays one field.
  enum class State { BetweenFields, InField, Quoted, AfterQuote };
  fWords.clear();
  State state = State::BetweenFields;
  QString field;
  for (const QChar c : fLine) {
    const bool isDelimiter = fDelimiters.contains(c);
    // A character listed as a delimiter is never taken as a quote.
    const bool isQuote = !isDelimiter && fUseQuote && c == fQuote;
    switch (state) {
      case State::BetweenFields:
        if (isDelimiter) {
          // Without treatAsOne each delimiter with no field before it adds an empty field: ",a"
          // gives "" and "a".
          if (!fMultiple) AddField(QString());
        } else if (isQuote) {
          field.clear();
          state = State::Quoted;
        } else {
          field = c;
          state = State::InField;
        }
        break;
      case State::InField:
        if (isDelimiter) {
          AddField(field);
          state = State::BetweenFields;
        } else {
          field += c;
        }
        break;
      case State::Quoted:
        if (isQuote)
          state = State::AfterQuote;
        else
          field += c;  // delimiters are text inside quotes
        break;
      case State::AfterQuote:
        if (isDelimiter) {
          AddField(field);
          state = State::BetweenFields;
        } else {
          // Example: "ab""c" gives ab"c, and "ab"c gives abc.
          field += c;  // a doubled quote is one quote; any other character continues the text
          state = State::Quoted;
        }
        break;
    }
  }
  // Without treatAsOne a trailing delimiter gives a last empty field ("a," gives "a" and ""), and
  // an empty line gives one empty field.
  if (state == State::BetweenFields) {
    if (!fMultiple) AddField(QString());
  } else {
    AddField(field);  // also an unclosed quoted field
  }
}

QString DecodeDataLine(QByteArray raw) {
  // Removes one line feed and then one carriage return, so both line-end styles decode to the same
  // text.
  if (raw.endsWith('\n')) raw.chop(1);
  if (raw.endsWith('\r')) raw.chop(1);
  bool ascii = true;
  for (const char c : raw)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  // Bytes below 0x80 read the same in Latin-1 and UTF-8.
  if (ascii) return QString::fromLatin1(raw);
  QStringDecoder utf8(QStringConverter::Utf8);
  const QString text = utf8.decode(raw);
  // Invalid UTF-8 falls back to Latin-1, which maps every byte to one character, so decoding
  // always gives text.
  return utf8.hasError() ? QString::fromLatin1(raw) : text;
}
