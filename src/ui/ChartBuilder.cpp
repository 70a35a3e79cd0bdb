// Line charts of stored outputs with QCustomPlot, and saving them as pictures.
#include "ui/ChartBuilder.h"

#include "experiment/Experiment.h"
#include "host/ExperimentExport.h"
#include "util/WholeFile.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {
// Colours that stay apart on screen and on paper, in the order the lines take them.
const QColor kColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
                           QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                           QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f)};

// The distinct units of the series on one axis, as its title.
QString AxisTitle(const TChartContent& chart, bool right) {
  // units gathers each distinct non-empty unit once, in first-seen order; names gathers every
  // series on this side.
  QStringList units, names;
  for (const TChartSeries& s : chart.Series) {
    if (s.RightAxis != right) continue;
    names << s.Name;
    if (!s.Unit.isEmpty() && !units.contains(s.Unit)) units << s.Unit;
  }
  // A value axis without series gets no title.
  if (names.isEmpty()) return QString();
  // One series "speed" in m/s gives "speed [m/s]"; two series in m and s give "value [m, s]".
  const QString what = names.size() == 1 ? names.first() : QStringLiteral("value");
  return units.isEmpty() ? what : what + QStringLiteral(" [") + units.join(QStringLiteral(", ")) + u']';
}

// Lower-cased, so "Chart.PNG" is taken as png.
QString Extension(const QString& filename) { return QFileInfo(filename).suffix().toLower(); }

QString SaveFailure(const QString& filename, const QString& reason) {
  return QStringLiteral("Error saving file\r\n") + filename + QStringLiteral("\r\n") + reason;
}

// Draws the plot with vector output on a painter device of width x height units.
bool PaintVector(QCustomPlot& plot, QPaintDevice& device, int width, int height) {
  // Vectorized mode without caching keeps lines and text as vector drawing in SVG and PDF instead
  // of cached pixmaps.
  QCPPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  plot.toPainter(&painter, width, height);
  // False when the painter cannot start on the device or fails on ending.
  return painter.end();
}
}  // namespace

QString ChartLabel(const QString& name, const QString& unit) {
  return unit.isEmpty() ? name : name + QStringLiteral(" [") + unit + u']';
}

void SetChartTitle(QCustomPlot& plot, const QString& title) {
  QCPLayoutGrid* layout = plot.plotLayout();
  // Row 0, column 0 holds a QCPTextElement only when a title was inserted there; otherwise it
  // holds the axis rect and the cast gives null.
  auto* current = layout->rowCount() > 0 ? qobject_cast<QCPTextElement*>(layout->element(0, 0)) : nullptr;
  if (title.isEmpty()) {
    if (current) {
      layout->remove(current);
      // simplify removes the row the title leaves empty, so that the axis rect moves back to the
      // top.
      layout->simplify();
    }
  } else if (current) {
    current->setText(title);
  } else {
    // Inserting row 0 moves the axis rect down to row 1.
    layout->insertRow(0);
    layout->addElement(0, 0, new QCPTextElement(&plot, title, QFont(QString(), 12, QFont::Bold)));
  }
}

void BuildChart(QCustomPlot& plot, const TChartContent& chart) {
  plot.clearGraphs();
  plot.clearPlottables();
  // Everything in the layout goes, including any legend and title, so the axis rect is rebuilt and
  // the plot's axis and legend pointers are set to its parts.
  plot.plotLayout()->clear();
  plot.plotLayout()->addElement(0, 0, new QCPAxisRect(&plot));
  QCPAxisRect* rect = plot.axisRect();
  plot.legend = new QCPLegend;
  rect->insetLayout()->addElement(plot.legend, Qt::AlignTop | Qt::AlignRight);
  plot.legend->setLayer(QStringLiteral("legend"));
  plot.setAutoAddPlottableToLegend(true);
  plot.xAxis = rect->axis(QCPAxis::atBottom);
  plot.yAxis = rect->axis(QCPAxis::atLeft);
  plot.xAxis2 = rect->axis(QCPAxis::atTop);
  plot.yAxis2 = rect->axis(QCPAxis::atRight);
  // At this point the layout holds only the axis rect, so a title goes into a new row above it.
  SetChartTitle(plot, chart.Title);

  bool anyRight = false;
  for (int i = 0; i < chart.Series.size(); ++i) {
    const TChartSeries& s = chart.Series[i];
    anyRight = anyRight || s.RightAxis;
    QCPGraph* graph = plot.addGraph(plot.xAxis, s.RightAxis ? plot.yAxis2 : plot.yAxis);
    graph->setName(ChartLabel(s.Name, s.Unit));
    // The series index picks the colour, so a ninth series takes the first colour again.
    const QColor colour = kColours[i % int(std::size(kColours))];
    graph->setPen(QPen(colour, 1.6));
    if (s.Points) {
      graph->setLineStyle(QCPGraph::lsNone);
      graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 5));
    }
    // The sorted flag lets QCPGraph skip sorting when x already increases; unsorted x is sorted by
    // QCustomPlot.
    graph->setData(s.X, s.Y, std::is_sorted(s.X.begin(), s.X.end()));
  }
  plot.xAxis->setLabel(ChartLabel(chart.XName, chart.XUnit));
  plot.yAxis->setLabel(AxisTitle(chart, false));
  plot.yAxis2->setVisible(anyRight);
  plot.yAxis2->setLabel(AxisTitle(chart, true));
  plot.legend->setVisible(chart.ShowLegend && !chart.Series.isEmpty());
  plot.legend->setBrush(QColor(255, 255, 255, 220));
  // The ranges are fitted to the data first; the loop below then widens them.
  plot.rescaleAxes();
  // A little room above and below, so that lines do not run along the frame; points get room at
  // the sides as well, so that the first and the last are seen whole.
  const bool points = std::any_of(chart.Series.cbegin(), chart.Series.cend(), [](const TChartSeries& s) { return s.Points; });
  QList<QCPAxis*> padded{plot.yAxis, plot.yAxis2};
  if (points) padded << plot.xAxis;
  for (QCPAxis* axis : padded) {
    const QCPRange range = axis->range();
    // Three percent of the span: a range of 0..100 becomes -3..103. A flat range has size 0: all
    // values 5 give a margin of max(1, 0.5) = 1, so 4..6.
    const double margin = range.size() > 0 ? range.size() * 0.03 : std::max(1.0, std::abs(range.lower) * 0.1);
    axis->setRange(range.lower - margin, range.upper + margin);
  }
}

void AddRun(TChartContent& chart, const TExperiment& experiment, const QStringList& outputs, const QString& runLabel) {
  const TRawDataHeadings headings = ExperimentDataHeadings(experiment);
  // Without a "time" column the run adds no series at all.
  const int timeColumn = int(headings.Names.indexOf(QStringLiteral("time")));
  if (timeColumn < 0) return;
  // Without stored data there are zero rows, and each known output still gets an empty series.
  const int rows = experiment.ExperimentData ? experiment.ExperimentData->Rows() : 0;
  QVector<double> times(rows);
  for (int r = 0; r < rows; ++r) times[r] = StoredExperimentValue(experiment, r, timeColumn);
  for (const QString& name : outputs) {
    const int column = int(headings.Names.indexOf(name));
    if (column < 0) continue;
    TChartSeries s;
    // With runLabel "run 2" the output x is named "x (run 2)".
    s.Name = runLabel.isEmpty() ? name : name + QStringLiteral(" (") + runLabel + u')';
    // value() gives an empty unit when the units list is shorter than the names.
    s.Unit = headings.Units.value(column);
    s.X = times;
    s.Y.resize(rows);
    for (int r = 0; r < rows; ++r) s.Y[r] = StoredExperimentValue(experiment, r, column);
    chart.Series << s;
  }
}

void SplitUnitsOverAxes(TChartContent& chart) {
  QStringList units;
  for (const TChartSeries& s : chart.Series)
    if (!units.contains(s.Unit)) units << s.Unit;
  // Only exactly two distinct units split; an empty unit counts as one of them. One unit or three
  // leave every series on the left.
  if (units.size() != 2) return;
  // Units are in first-seen order, so the first series stays on the left: m, m/s, m puts only the
  // m/s series on the right.
  for (TChartSeries& s : chart.Series) s.RightAxis = s.Unit == units[1];
}

TChartContent ExperimentChart(const TExperiment& experiment, const QStringList& outputs, const QString& runLabel) {
  TChartContent chart;
  chart.Title = experiment.ModelName;
  chart.XName = QStringLiteral("time");
  chart.XUnit = experiment.ModelTimeUnit;
  AddRun(chart, experiment, outputs, runLabel);
  SplitUnitsOverAxes(chart);
  return chart;
}

bool IsChartFileName(const QString& filename) {
  const QString ext = Extension(filename);
  return ext == QLatin1String("png") || ext == QLatin1String("svg") || ext == QLatin1String("pdf");
}

QString SaveChart(QCustomPlot& plot, const QString& filename, int width, int height) {
  const QString ext = Extension(filename);
  if (!IsChartFileName(filename))
    return SaveFailure(filename, QStringLiteral("A chart is saved as .png, .svg or .pdf"));
  TWholeFile file(filename);
  // The picture is written through TWholeFile and reaches the target only at Commit below.
  if (!file.open(QIODevice::WriteOnly)) return SaveFailure(filename, file.ErrorText());
  bool written = false;
  if (ext == QLatin1String("png")) {
    // A bitmap of exactly width x height pixels.
    written = plot.toPixmap(width, height).save(&file, "PNG");
  } else if (ext == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(width, height));
    // Size and view box are the same, so one SVG unit is one unit of the chart.
    svg.setViewBox(QRect(0, 0, width, height));
    svg.setTitle(plot.objectName());
    written = PaintVector(plot, svg, width, height);
  } else {
    QPdfWriter pdf(&file);
    pdf.setResolution(72);  // one unit is one point: the chart keeps its size on the page
    // The page is exactly the chart's size, with no margins around it.
    pdf.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    written = PaintVector(plot, pdf, width, height);
  }
  if (!written) {
    const QString reason = !file.ErrorText().isEmpty() ? file.ErrorText() : QStringLiteral("The picture could not be drawn");
    return SaveFailure(filename, reason);  // the target is left as it was
  }
  // Commit's text is empty on success; otherwise it becomes the reason of the failure.
  const QString reason = file.Commit();
  return reason.isEmpty() ? QString() : SaveFailure(filename, reason);
}
