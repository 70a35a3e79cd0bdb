// How a graph window dresses its chart beyond what its output selection says: a title, axis
// titles in place of those made from the outputs, the legend, the width of the lines, and each
// curve's colour and visibility. The window keeps one while it is open and lays it over the chart
// after every drawing, so it survives redraws. Axis scales (range, logarithmic) are not here: they
// belong to the selection, which every drawing applies.
#pragma once

#include <QColor>
#include <QMap>
#include <QString>

class QCustomPlot;

struct TCurveLayout {
    QColor Colour;
    bool Visible = true;
};

struct TGraphLayout {
    enum TAxisIndex { axBottom, axLeft, axRight, kAxes };
    QString Title;
    QString AxisTitles[kAxes];  // empty: the title made from the outputs
    bool LegendVisible = true;
    Qt::Alignment LegendPosition = Qt::AlignTop | Qt::AlignRight;
    double LineWidth = 2.0;
    QMap<QString, TCurveLayout> Curves;  // by the curve's name (its legend text)
};

// The legend corners offered, with their names.
struct TLegendPosition {
    const char* Name;
    Qt::Alignment Alignment;
};
inline constexpr TLegendPosition kLegendPositions[] = {
    {"Top right", Qt::AlignTop | Qt::AlignRight},
    {"Top left", Qt::AlignTop | Qt::AlignLeft},
    {"Bottom right", Qt::AlignBottom | Qt::AlignRight},
    {"Bottom left", Qt::AlignBottom | Qt::AlignLeft},
};

// A curve that its drawing leaves out of the legend carries this property set to true, so that
// showing it again does not list it.
inline constexpr const char* kCurveNotInLegend = "zeltoNotInLegend";

// Lays the layout over a drawn chart: title, axis titles that are set, legend, line width of the
// line curves, colours and visibility of the curves it names. Does not replot.
void ApplyGraphLayout(const TGraphLayout& layout, QCustomPlot& chart);
