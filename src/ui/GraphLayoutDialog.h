// The graph layout dialog ("Layout graph"), behind "&Layout graph..." and a double click on a
// graph: the chart's title, each axis's title and scale (automatic, fixed or manual range,
// logarithmic), the legend and its corner, the width of the lines, and the colour and visibility
// of each curve. OK writes the choice into the window's layout and the selection's axes; Cancel
// changes nothing.
#pragma once

#include "ui/AxisScaleControls.h"
#include "ui/GraphLayout.h"

#include <QColor>
#include <QDialog>
#include <QList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTableWidget;
class TAxis;

class TdlgLayoutGraph : public QDialog {
    Q_OBJECT

public:
    // A curve as the chart shows it.
    struct TCurve {
        QString Name;
        QColor Colour;
        bool Visible = true;
    };
    enum TCurveColumn { colCurve, colColour };
    // Asks for a colour, starting from the current one; invalid when cancelled. Replaceable for tests.
    using TColourChooser = std::function<QColor(const QColor& current)>;

    explicit TdlgLayoutGraph(QWidget* parent = nullptr);
    // layout: what the window lays over its chart so far; defaultTitles: the axis titles made from
    // the outputs (bottom, left, right); axes: the selection's axes in the same order (not owned);
    // rightAxis: whether any curve uses the right axis.
    void Init(const TGraphLayout& layout, const std::array<QString, TGraphLayout::kAxes>& defaultTitles,
              const std::array<TAxis*, TGraphLayout::kAxes>& axes, const QList<TCurve>& curves, bool rightAxis);
    void SetColourChooser(TColourChooser chooser) { FChooseColour = std::move(chooser); }

    // The layout chosen, after OK.
    const TGraphLayout& Layout() const { return FLayout; }
    QTableWidget* Curves() const { return grdCurves; }

public slots:
    void accept() override;

private:
    void ChooseColour(int row);
    void ShowColour(int row);

    TGraphLayout FLayout;
    std::array<QString, TGraphLayout::kAxes> FDefaultTitles;
    std::array<TAxis*, TGraphLayout::kAxes> FAxes{};
    QList<QColor> FColours;  // by curve row
    TColourChooser FChooseColour;

    QLineEdit* edtTitle;
    QLineEdit* edtAxisTitle[TGraphLayout::kAxes];
    TAxisScaleControls FScales[TGraphLayout::kAxes];
    QCheckBox* chkLegend;
    QComboBox* cbLegendPosition;
    QDoubleSpinBox* edtLineWidth;
    QTableWidget* grdCurves;
};
