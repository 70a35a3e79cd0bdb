/*
 * Turns measured data into one series per output, from one of two sources: a delimited file or an
 * experiment's stored results. For a file, the first non-blank line is read on its own to find the
 * delimiters and the column headings. The tabular reader then loads every column from the second
 * onward, and the first is the time. Output names are checked as the columns are taken, so the
 * first unnamed or repeated column stops the read with its message.
 */
#include "study/MeasuredData.h"

#include "experiment/Experiment.h"
#include "host/ExperimentExport.h"
#include "host/LineSplitter.h"
#include "host/TabularData.h"

#include <QFile>
#include <QSet>

#include <cmath>

namespace {

// The delimiters of the file as its first line shows them.
void DelimitersOf(const QString& line, QString& delimiters, bool& multiple) {
  // The first of comma, semicolon and tab found in the line wins, in that order, so "time;a,b"
  // splits on commas; a line with none of them falls back to blanks.
  multiple = false;
  for (const char* candidate : {",", ";", "\t"})
    if (line.contains(QLatin1String(candidate))) {
      delimiters = QString::fromLatin1(candidate);
      return;
    }
  delimiters = QStringLiteral(" ");
  multiple = true;
}

}  // namespace

QString ReadMeasuredFile(const QString& filename, std::vector<TMeasuredSeries>& series) {
  QFile file(filename);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("Error opening file: ") + filename;
  QString first;
  while (first.trimmed().isEmpty() && !file.atEnd()) first = QString::fromUtf8(file.readLine()).remove(u'\r').remove(u'\n');
  file.close();
  QString delimiters;
  bool multiple = false;
  DelimitersOf(first, delimiters, multiple);
  TLineSplitter heading(first, delimiters, multiple);
  heading.setUseQuote(true);
  if (heading.Count() < 2) return QStringLiteral("%1 has no measured columns besides the time").arg(filename);
  TTabularList list;
  // Columns are numbered from 1, and each one's number as text is its id in the list; column 1,
  // the time, gets no entry of its own.
  for (int c = 2; c <= heading.Count(); ++c)
    list.AddColumnInfo(QString::number(c), filename, c, delimiters, multiple);
  QString error;
  list.ReadAllData(error);
  if (!error.isEmpty()) return error.simplified();
  series.clear();
  // Case-folding makes "Temp" and "temp" count as the same output, which is rejected.
  QSet<QString> measured;  // the outputs so far, case-folded: one look-up per column
  for (int c = 2; c <= heading.Count(); ++c) {
    const QString id = QString::number(c);
    TMeasuredSeries& one = series.emplace_back();
    one.Output = list.GetColHeader1(id);
    if (one.Output.isEmpty())
      return QStringLiteral("column %1 of %2 has no name in its first row (the output it measures)").arg(c).arg(filename);
    const QString folded = one.Output.toCaseFolded();
    if (measured.contains(folded)) return QStringLiteral("%1 measures %2 twice").arg(filename, one.Output);
    measured.insert(folded);
    list.GetAllEntries(id, one.Times, one.Values);
  }
  return QString();
}

std::vector<TMeasuredSeries> StoredSeries(const TExperiment& experiment) {
  std::vector<TMeasuredSeries> series;
  const TRawDataHeadings headings = ExperimentDataHeadings(experiment);
  const int rows = experiment.ExperimentData ? experiment.ExperimentData->Rows() : 0;
  // Column 0 of the headings is the time, so each later column becomes a series. Cells that are
  // NaN are skipped, so a gap in one output leaves no point and does not shift the others. Without
  // experiment data, every series gets its name but no points.
  for (qsizetype c = 1; c < headings.Names.size(); ++c) {
    TMeasuredSeries& one = series.emplace_back();
    one.Output = headings.Names[c];
    for (int row = 0; row < rows; ++row) {
      const double value = StoredExperimentValue(experiment, row, int(c));
      if (std::isnan(value)) continue;
      one.Times.push_back(StoredExperimentValue(experiment, row, 0));
      one.Values.push_back(value);
    }
  }
  return series;
}
