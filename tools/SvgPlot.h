// A line chart of output columns against time, written as an SVG file: the picture of a run
// that the command-line program leaves next to its CSV data, viewable in any browser.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct TPlotSeries {
  QString Name;
  std::vector<double> Values;  // one per time point; NaN and infinities are left out
};

// Writes the chart whole or not at all; returns the error text, empty on success.
QString WriteSvgPlot(const QString& fileName, const QString& title, const QString& timeLabel,
                     const std::vector<double>& times, const std::vector<TPlotSeries>& series);
