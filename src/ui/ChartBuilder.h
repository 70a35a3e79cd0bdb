// Line charts of stored outputs, shared by the desktop program's graph windows and zelto-cli:
// builds a QCustomPlot chart of chosen outputs of one or more runs, with axis titles that carry
// the units and a legend that names each output with its unit, and saves it as PNG, SVG or PDF.
// The chart draws what it is given; choosing the outputs and reading their values is the
// caller's part (an experiment's stored rows, a graph window's selection).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QCustomPlot;
class TExperiment;

// One line of the chart.
struct TChartSeries {
  QString Name;
  QString Unit;
  QVector<double> X;
  QVector<double> Y;
  bool RightAxis = false;  // drawn against the right value axis
  bool Points = false;     // drawn as markers only, without a line
};

struct TChartContent {
  QString Title;
  QString XName;  // "time"
  QString XUnit;
  QVector<TChartSeries> Series;
  bool ShowLegend = true;
};

// "name [unit]", or the name alone when there is no unit.
QString ChartLabel(const QString& name, const QString& unit);

// Clears the plot and draws the chart: one line graph per series in a distinct colour, the
// horizontal axis titled with XName and XUnit, each value axis titled with the units of its
// series, a legend (unless ShowLegend is off), and the ranges fitted to the data.
void BuildChart(QCustomPlot& plot, const TChartContent& chart);

// Puts the title above the chart, or takes it away when empty.
void SetChartTitle(QCustomPlot& plot, const QString& title);

// The series of the named outputs over time from the experiment's stored rows; runLabel, when
// given, is added to each name (" (runLabel)") so that runs can share a chart. Names the
// experiment does not store are left out. Two units are split over the two value axes.
TChartContent ExperimentChart(const TExperiment& experiment, const QStringList& outputs, const QString& runLabel = {});
// With exactly two units among the series, those of the second unit move to the right axis, so
// that each axis has one scale.
void SplitUnitsOverAxes(TChartContent& chart);
// Adds the series of a further run to a chart.
void AddRun(TChartContent& chart, const TExperiment& experiment, const QStringList& outputs, const QString& runLabel);

// The file types SaveChart writes, by extension.
bool IsChartFileName(const QString& filename);
// Renders the plot at width x height and writes it whole or not at all, as PNG, SVG or PDF by
// the file's extension. Returns the error text, empty on success.
[[nodiscard]] QString SaveChart(QCustomPlot& plot, const QString& filename, int width = 900, int height = 600);
