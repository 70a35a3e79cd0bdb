// The graph window.
#include "ui/Graph.h"

#include "experiment/Experiment.h"
#include "ui/ChartBuilder.h"
#include "ui/ChartCurves.h"
#include "ui/ChildWindowSupport.h"
#include "ui/GraphLayoutDialog.h"
#include "util/Utilities.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The curve colours in order of use; BuildSeries takes them modulo eight, so the ninth colour used
// is the first again.
const QColor kColours[] = {QColor(0, 90, 200),   QColor(220, 50, 32), QColor(0, 150, 60), QColor(150, 60, 170),
                           QColor(230, 140, 0),  QColor(0, 160, 170), QColor(120, 120, 120), QColor(170, 110, 40)};

// Tick labels in the program's number format texts, chosen by the axis's magnitude.
class TFormatTicker : public QCPAxisTicker {
public:
    QString Format = QStringLiteral("0.######");

protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        // Only ticks smaller in size than 1e-300, such as an exact zero, are written as a plain
        // "0"; every other tick goes through FormatFloat with the chosen format.
        return std::abs(tick) < 1e-300 ? QStringLiteral("0") : FormatFloat(Format, tick);
    }
};

class TFormatLogTicker : public QCPAxisTickerLog {
public:
    QString Format = QStringLiteral("0.######");

protected:
    // A logarithmic axis has no zero tick, so every label goes through FormatFloat.
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return FormatFloat(Format, tick); }
};

// Applies a selection axis to a chart axis: scale, range and tick format.
void ApplyAxis(TAxis& from, QCPAxis* to)
{
    const TPreferences& prefs = Preferences();
    const double lower = ToFloatDef(prefs.FormatLowerBound(), 0.001);
    const double upper = ToFloatDef(prefs.FormatUpperBound(), 10000.0);
    const double min = from.ScaleMinimum(), max = from.ScaleMaximum();
    const double m = std::max(std::abs(min), std::abs(max));
    // The format follows the larger size of the two ends: with bounds 0.001 and 10000, a range of
    // -0.0005 to 0.0002 gives m = 0.0005 and the small format, 0 to 20000 gives the large format
    // and 0 to 50 the default one.
    const QString format = m < lower ? prefs.FormatSmall() : m >= upper ? prefs.FormatLarge() : prefs.FormatDefault();
    if (from.Logarithmic()) {
        to->setScaleType(QCPAxis::stLogarithmic);
        auto ticker = QSharedPointer<TFormatLogTicker>::create();
        ticker->Format = format;
        to->setTicker(ticker);
    } else {
        to->setScaleType(QCPAxis::stLinear);
        auto ticker = QSharedPointer<TFormatTicker>::create();
        ticker->Format = format;
        to->setTicker(ticker);
    }
    // The chart axis takes the scale that the selection axis holds, which FillSeries fed with the
    // plotted values beforehand.
    to->setRange(min, max);
}

QString ColumnLabel(const TSelectedVars& vars, int column)
{
    return ChartLabel(vars.GetColumnName(column), vars.GetColumnUnit(column));
}

}  // namespace

TfrmGraph::TfrmGraph(QWidget* parent) : TfrmOutputView(parent), chtGraph(new QCustomPlot)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(chtGraph);
    chtGraph->setBackground(Qt::white);
    chtGraph->legend->setVisible(true);
    chtGraph->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    // The chart takes the mouse events: a right click on it opens the window's menu itself.
    chtGraph->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(chtGraph, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
        if (event->button() == Qt::RightButton) FMenu->popup(event->globalPosition().toPoint());
    });

    auto* copy = new QAction(QStringLiteral("&Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setPixmap(chtGraph->toPixmap()); });
    auto* save = new QAction(QStringLiteral("&Save as..."), this);
    connect(save, &QAction::triggered, this, &TfrmGraph::Save);
    auto* layoutGraph = new QAction(QStringLiteral("&Layout graph..."), this);
    connect(layoutGraph, &QAction::triggered, this, &TfrmGraph::LayoutGraph);
    // A double click on the chart opens the same layout dialog as the menu entry.
    connect(chtGraph, &QCustomPlot::mouseDoubleClick, this, [this] { LayoutGraph(); });
    BuildContextMenu({layoutGraph, copy, save});
}

void TfrmGraph::Draw()
{
    BuildSeries();
    FillSeries();
    // The layout is laid over the chart only after the curves are built and filled, so its titles,
    // colours, widths and visibility replace what BuildSeries set.
    ApplyGraphLayout(FLayout, *chtGraph);
    chtGraph->replot();
}

void TfrmGraph::LayoutGraph()
{
    // Without an output selection there are no curves or axes to lay out.
    if (!FVariables) return;
    QList<TdlgLayoutGraph::TCurve> curves;
    bool rightAxis = false;
    for (int i = 0; i < chtGraph->plottableCount(); ++i) {
        const QCPAbstractPlottable* curve = chtGraph->plottable(i);
        const bool points = DrawnAsPoints(*curve);
        // The dialog is offered each curve's current colour: for a curve drawn as points from its
        // scatter style, for a line from its pen.
        curves << TdlgLayoutGraph::TCurve{curve->name(),
                                          points ? CurveScatterStyle(*curve).pen().color() : curve->pen().color(),
                                          curve->visible()};
        // True as soon as any curve uses the right axis, so the dialog learns whether Y2 is in
        // use.
        rightAxis = rightAxis || curve->valueAxis() == chtGraph->yAxis2;
    }
    TSelectedVars& vars = *FVariables;
    TdlgLayoutGraph dialog(this);
    dialog.Init(FLayout, FDefaultTitles, {&vars.XAxis(), &vars.Y1Axis(), &vars.Y2Axis()}, curves, rightAxis);
    if (dialog.exec() != QDialog::Accepted) return;
    FLayout = dialog.Layout();
    // An unfrozen graph is rebuilt from the selection, which also lays the new layout over it
    // inside Draw.
    if (!IsFrozen()) {
        Draw();
        return;
    }
    // A frozen graph keeps its curves; only their dress and the axes change.
    ApplyAxes();
    ApplyGraphLayout(FLayout, *chtGraph);
    chtGraph->replot();
}

void TfrmGraph::BuildSeries()
{
    TSelectedVars& vars = *FVariables;
    // The plottables are cleared so that curve number i belongs to column FirstDependentColumn +
    // i, the index FillSeries uses to find each column's curve.
    chtGraph->clearPlottables();
    const bool overTime = vars.IndepVar() == QLatin1String("time");
    // Over time column 0 names the x axis; against another output column 1 does.
    chtGraph->xAxis->setLabel(ColumnLabel(vars, overTime ? 0 : 1));
    QStringList leftLabels, rightLabels;
    int colours = 0;
    for (int c = vars.FirstDependentColumn(); c < vars.NumColumns(); ++c) {
        const bool y2 = vars.GetColumnY2(c);
        QCPAbstractPlottable* series = AddCurve(chtGraph->xAxis, y2 ? chtGraph->yAxis2 : chtGraph->yAxis, !overTime);
        // A compared output (dashed) keeps the colour of the output it follows.
        const bool compared = vars.GetColumnName(c).startsWith(u'*');
        // For columns A, *A and B: A takes colour 1, *A keeps colour 1 dashed, B takes colour 2; a
        // compared first column still takes colour 1 because colours is 0.
        if (!compared || colours == 0) ++colours;
        const QColor colour = kColours[(colours - 1) % int(std::size(kColours))];
        QString title = ColumnLabel(vars, c);
        // The "{Y2}" suffix is part of the curve's name, which LayoutGraph and ApplyGraphLayout
        // use to match curves with the layout.
        if (y2) title += QStringLiteral("{Y2}");
        series->setName(title);
        // Measured data are drawn as circles; against another output they leave the legend and are
        // marked so that ApplyGraphLayout doesn't add them back.
        if (vars.GetColumnMeasured(c)) {
            DrawAsPoints(*series, QCPScatterStyle(QCPScatterStyle::ssCircle, colour, 6));
            if (!overTime) {
                series->removeFromLegend();
                series->setProperty(kCurveNotInLegend, true);
            }
        } else {
            QPen pen(colour, 2);
            if (compared) pen.setStyle(Qt::DashLine);
            series->setPen(pen);
            if (auto* graph = qobject_cast<QCPGraph*>(series)) graph->setAdaptiveSampling(true);
        }
        (y2 ? rightLabels : leftLabels) << ColumnLabel(vars, c);
    }
    chtGraph->yAxis->setLabel(leftLabels.join(QStringLiteral(", ")));
    chtGraph->yAxis2->setLabel(rightLabels.join(QStringLiteral(", ")));
    chtGraph->yAxis2->setVisible(!rightLabels.isEmpty());
    // The titles made from the outputs are kept so the layout dialog can offer them as its
    // defaults.
    FDefaultTitles = {chtGraph->xAxis->label(), chtGraph->yAxis->label(), chtGraph->yAxis2->label()};
}

void TfrmGraph::FillSeries()
{
    TSelectedVars& vars = *FVariables;
    const double start = vars.StartTime(), end = vars.EndTime();
    const bool overTime = vars.IndepVar() == QLatin1String("time");
    // Over time a fixed x scale is set to the run's start and end time before any data are read.
    if (overTime && vars.XAxis().TypeOfScale() == TAxis::kFixed) vars.XAxis().SetScaleMinMax(start, end);
    const bool xAutomatic = vars.XAxis().TypeOfScale() == TAxis::kAutomatic;
    const int rows = vars.GetDataRowCount();
    for (int c = vars.FirstDependentColumn(); c < vars.NumColumns(); ++c) {
        const int xc = vars.GetColumnXIndex(c);
        // A column without an x index is skipped, and its curve, made by BuildSeries, stays empty.
        if (xc < 0) continue;
        QCPAbstractPlottable* series = chtGraph->plottable(c - vars.FirstDependentColumn());
        TAxis& yAxis = vars.GetColumnY2(c) ? vars.Y2Axis() : vars.Y1Axis();
        QVector<double> xs, ys;
        xs.reserve(rows);
        ys.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            const double t = vars.GetDataTime(r);
            // An x index of 0 stands for time itself; any other index reads that column at the
            // row's time.
            const double x = xc == 0 ? t : vars.GetDataValue(t, xc);
            const double y = vars.GetDataValue(t, c);
            // Rows where x or y is NaN are left out of the curve and of the axes' data.
            if (std::isnan(x) || std::isnan(y)) continue;
            xs << x;
            ys << y;
            // The x axis is fed the data only when its scale is automatic; the curve's y axis is
            // fed every point kept.
            if (xAutomatic) vars.XAxis().ProcessData(x);
            yAxis.ProcessData(y);
        }
        // Against another output the points are joined in the order of time (they may go back).
        SetCurvePoints(*series, xs, ys);
    }
    // The axes are applied once, after every column has fed its data.
    ApplyAxes();
}

void TfrmGraph::ApplyAxes()
{
    TSelectedVars& vars = *FVariables;
    ApplyAxis(vars.XAxis(), chtGraph->xAxis);
    ApplyAxis(vars.Y1Axis(), chtGraph->yAxis);
    ApplyAxis(vars.Y2Axis(), chtGraph->yAxis2);
}

QString TfrmGraph::SaveChart(const QString& fileName)
{
    // The saved picture is at least 900 by 600 pixels, larger when the chart on screen is larger.
    return ::SaveChart(*chtGraph, fileName, std::max(chtGraph->width(), 900), std::max(chtGraph->height(), 600));
}

void TfrmGraph::Save()
{
    const QString file = ChooseFile(
        QStringLiteral("Save graph"), RootContainer().ExpDir() + QStringLiteral("Expdata.png"),
        QStringLiteral("PNG pictures (*.png);;SVG drawings (*.svg);;PDF documents (*.pdf)"),
        true);
    if (file.isEmpty()) return;
    const QString error = SaveChart(file);
    if (!error.isEmpty()) ErrorBox(this, error);
}

void TfrmGraph::PrintTo(QPrinter& printer)
{
    // The chart as the screen shows it, legend and axis titles included, drawn at up to three
    // times the screen's resolution and fitted to the page: a painter on the printer itself would
    // scale the fonts twice (by the printer's resolution and by the page).
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The height is five eighths of the width: a chart 1200 wide gives 1200 by 750; on a page 4800
    // pixels wide the scale would be 4, clamped to 3.
    const int width = std::max(chtGraph->width(), 900), height = width * 5 / 8;
    const double scale = std::clamp(page.width() / double(width), 1.0, 3.0);
    const QPixmap picture = chtGraph->toPixmap(width, height, scale);
    QPainter painter(&printer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture fills a rectangle fitted to the page with the chart's width-to-height ratio
    // kept.
    painter.drawPixmap(QRect(QPoint(0, 0), QSize(width, height).scaled(page.size(), Qt::KeepAspectRatio)), picture);
}
