// A graph window: the output selection drawn as one series per dependent column against time or
// another output, with a left and a right value axis, compared experiments as their own lines and
// measured data as points. The picture can be printed, copied and saved as PNG, SVG or PDF.
#pragma once

#include "ui/GraphLayout.h"
#include "ui/OutputWindow.h"

#include <array>

class QCPGraph;
class QCustomPlot;
class QCPAbstractPlottable;

class TfrmGraph : public TfrmOutputView {
    Q_OBJECT

public:
    explicit TfrmGraph(QWidget* parent = nullptr);

    QCustomPlot* Chart() const { return chtGraph; }
    bool IsGraph() const override { return true; }
    void PrintTo(QPrinter& printer) override;
    void Save() override;
    // Writes the chart by the file's extension (.png, .svg, .pdf); returns the error text.
    [[nodiscard]] QString SaveChart(const QString& fileName);
    // "&Layout graph...": the layout dialog; its choice is laid over the chart from now on.
    void LayoutGraph();
    const TGraphLayout& Layout() const { return FLayout; }

protected:
    void Draw() override;

private:
    void BuildSeries();
    void FillSeries();
    // The selection's axes onto the chart's axes.
    void ApplyAxes();

    QCustomPlot* chtGraph;
    TGraphLayout FLayout;
    std::array<QString, TGraphLayout::kAxes> FDefaultTitles;  // the axis titles made from the outputs
};
