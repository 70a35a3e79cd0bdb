// Splitting one line of delimited text into fields: the tabular data reader, the measured-data
// reader and the experiment context all read comma or otherwise delimited values through it, so
// every reader treats quotes, runs of delimiters, blanks and empty fields the same way.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

class TLineSplitter {
public:
  // Splits line at every character of delimiters. With treatAsOne a run of delimiters counts as
  // one and leading or trailing delimiters give no fields; without it the fields are exactly the
  // texts between delimiters, empty ones included. Quotes are not recognised until setUseQuote.
  TLineSplitter(const QString& line, const QString& delimiters, bool treatAsOne);

  int Count() const { return int(fWords.size()); }
  // Field i (from 0); empty when i is out of range.
  QString GetWord(int i) const;
  // All fields; the caller owns the copy.
  QStringList Words() const { return fWords; }

  // Each setter splits the line again.
  const QString& Line() const { return fLine; }
  void setLine(const QString& value);
  const QString& Delimiters() const { return fDelimiters; }
  void setDelimiters(const QString& value);
  QChar Quote() const { return fQuote; }
  void setQuote(QChar value);
  bool MultipleDelimitersAsOne() const { return fMultiple; }
  void setMultipleDelimitersAsOne(bool value);
  // Removes spaces (the character 32 only) at both ends of every field.
  bool StripSpaces() const { return fStrip; }
  void setStripSpaces(bool value);
  bool AllowEmpty() const { return fAllowEmpty; }
  void setAllowEmpty(bool value);
  // Inside quotes delimiters are text, and a doubled quote is one quote character.
  bool UseQuote() const { return fUseQuote; }
  void setUseQuote(bool value);

private:
  void Split();
  void AddField(QString field);

  QString fLine;
  QString fDelimiters;
  QChar fQuote = u'"';
  bool fMultiple = false;
  bool fStrip = true;
  bool fAllowEmpty = true;
  bool fUseQuote = false;
  QStringList fWords;
};

// A line of a data file without its line end (a line feed, optionally after a carriage return).
// Plain ASCII and valid UTF-8 are read as such; any other byte sequence is 8-bit Latin-1 text.
QString DecodeDataLine(QByteArray raw);
