// Graph-window curves of either kind: time series and phase plots.
#include "ui/ChartCurves.h"

#include <qcustomplot.h>

// A QCPCurve is built directly on the two axes; a QCPGraph is added through the plot that owns
// keyAxis.
QCPAbstractPlottable* AddCurve(QCPAxis* keyAxis, QCPAxis* valueAxis, bool inTimeOrder)
{
    if (inTimeOrder) return new QCPCurve(keyAxis, valueAxis);
    return keyAxis->parentPlot()->addGraph(keyAxis, valueAxis);
}

void SetCurvePoints(QCPAbstractPlottable& curve, const QVector<double>& xs, const QVector<double>& ys)
{
    if (auto* graph = qobject_cast<QCPGraph*>(&curve)) {
        // The sorted flag lets QCPGraph skip sorting when x already increases.
        graph->setData(xs, ys, std::is_sorted(xs.cbegin(), xs.cend()));
        return;
    }
    // Any other kind of plottable is left as it was.
    if (auto* line = qobject_cast<QCPCurve*>(&curve)) line->setData(xs, ys);  // numbered in the order given
}

bool DrawnAsPoints(const QCPAbstractPlottable& curve)
{
    if (auto* graph = qobject_cast<const QCPGraph*>(&curve)) return graph->lineStyle() == QCPGraph::lsNone;
    if (auto* line = qobject_cast<const QCPCurve*>(&curve)) return line->lineStyle() == QCPCurve::lsNone;
    // Any other kind counts as drawn with a line.
    return false;
}

void DrawAsPoints(QCPAbstractPlottable& curve, const QCPScatterStyle& style)
{
    // At most one of the two casts matches; the scatter style is set in either case.
    if (auto* graph = qobject_cast<QCPGraph*>(&curve)) graph->setLineStyle(QCPGraph::lsNone);
    if (auto* line = qobject_cast<QCPCurve*>(&curve)) line->setLineStyle(QCPCurve::lsNone);
    SetCurveScatterStyle(curve, style);
}

QCPScatterStyle CurveScatterStyle(const QCPAbstractPlottable& curve)
{
    if (auto* graph = qobject_cast<const QCPGraph*>(&curve)) return graph->scatterStyle();
    if (auto* line = qobject_cast<const QCPCurve*>(&curve)) return line->scatterStyle();
    // Other kinds get a default scatter style.
    return QCPScatterStyle();
}

void SetCurveScatterStyle(QCPAbstractPlottable& curve, const QCPScatterStyle& style)
{
    if (auto* graph = qobject_cast<QCPGraph*>(&curve)) graph->setScatterStyle(style);
    if (auto* line = qobject_cast<QCPCurve*>(&curve)) line->setScatterStyle(style);
}
