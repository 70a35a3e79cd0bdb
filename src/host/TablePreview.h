// What the tabular source dialog previews of a delimited data file: every line split into its
// words, and the chosen column as points against the first column. The lines are read and split
// as a run reads them (same decoding, quotes honoured), so the preview shows what a run will take.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

struct TTablePreview {
  QList<QStringList> Lines;  // the words of each line, in file order (empty lines included)
  int MaxWords = 0;          // the largest number of words of a line
  // Lines whose first word and chosen word are both numbers, as (first, chosen) points.
  QVector<double> X, Y;
  // From the first line when it is not such a point: its first word and its chosen word.
  QString XTitle, YTitle;
  // "Error loading file\r\n" + file + "\r\n" + cause when reading failed; the lines read before
  // stay.
  QString Error;
};

// Reads the whole file. columnNumber counts from 1; a line shorter than that gives an empty word.
TTablePreview ReadTablePreview(const QString& filename, const QString& delimiters, bool treatAsOne, int columnNumber);
