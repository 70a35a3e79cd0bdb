// Laying a graph layout over a chart.
#include "ui/GraphLayout.h"

#include "ui/ChartBuilder.h"
#include "ui/ChartCurves.h"

#include <qcustomplot.h>

void ApplyGraphLayout(const TGraphLayout& layout, QCustomPlot& chart)
{
    SetChartTitle(chart, layout.Title);
    QCPAxis* axes[TGraphLayout::kAxes] = {chart.xAxis, chart.yAxis, chart.yAxis2};
    for (int i = 0; i < TGraphLayout::kAxes; ++i)
        if (!layout.AxisTitles[i].isEmpty()) axes[i]->setLabel(layout.AxisTitles[i]);
    chart.legend->setVisible(layout.LegendVisible);
    chart.axisRect()->insetLayout()->setInsetAlignment(0, layout.LegendPosition);
    for (int i = 0; i < chart.plottableCount(); ++i) {
        QCPAbstractPlottable* curve = chart.plottable(i);
        const auto found = layout.Curves.constFind(curve->name());
        const bool points = DrawnAsPoints(*curve);
        QPen pen = curve->pen();
        // The line width applies only to curves drawn as lines, and to every such curve, including
        // those the layout doesn't name.
        if (!points) pen.setWidthF(layout.LineWidth);
        if (found == layout.Curves.cend()) {
            curve->setPen(pen);
            continue;
        }
        // An invalid colour keeps the curve's own colour; for points the scatter style is
        // recoloured as well as the pen.
        if (found->Colour.isValid()) {
            pen.setColor(found->Colour);
            if (points) {
                const QCPScatterStyle style = CurveScatterStyle(*curve);
                SetCurveScatterStyle(*curve, QCPScatterStyle(style.shape(), found->Colour, style.size()));
            }
        }
        curve->setPen(pen);
        curve->setVisible(found->Visible);
        // A hidden curve leaves the legend; a shown one rejoins it unless BuildSeries marked it
        // with kCurveNotInLegend.
        if (!found->Visible) curve->removeFromLegend();
        else if (!curve->property(kCurveNotInLegend).toBool()) curve->addToLegend();
    }
}
