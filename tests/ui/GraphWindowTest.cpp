// The graph window on stored rows made here (no model, no run): a phase plot keeps the order of
// time, a graph over time stays a sorted, fast series.
#include "ui/Graph.h"

#include "experiment/Experiment.h"
#include "host/GraphTableData.h"

#include <qcustomplot.h>

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// One turn and a half round the unit circle: x = cos t goes back and forth.
std::unique_ptr<TExperiment> Circle(int rows)
{
    auto e = std::make_unique<TExperiment>();
    e->ModelName = QStringLiteral("Circle");
    e->DefineColumns({QStringLiteral("time"), QStringLiteral("x"), QStringLiteral("y")});
    for (int r = 0; r < rows; ++r) {
        std::array<double, kMaxColumns> row{};
        row[0] = 3 * M_PI * r / (rows - 1);
        row[1] = std::cos(row[0]);
        row[2] = std::sin(row[0]);
        e->ExperimentData->WriteData(row);
    }
    return e;
}

TEST(GraphWindow, APhasePlotJoinsThePointsInTheOrderOfTime)
{
    const int rows = 301;
    auto experiment = Circle(rows);
    auto vars = std::make_unique<TSelectedVars>(*experiment, QString());
    vars->setIndepVar(QStringLiteral("x"));
    vars->SetDepVars({TDependentVar(QStringLiteral("y"))});
    TfrmGraph window;
    window.Init(experiment.get(), std::move(vars));

    ASSERT_EQ(window.Chart()->plottableCount(), 1);
    auto* curve = qobject_cast<QCPCurve*>(window.Chart()->plottable(0));
    ASSERT_NE(curve, nullptr) << "against another output the points go back and forth in x";
    ASSERT_EQ(curve->dataCount(), rows) << "no point is lost";
    int r = 0;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it, ++r) {
        const double t = 3 * M_PI * r / (rows - 1);
        EXPECT_NEAR(it->key, std::cos(t), 1e-12) << r;
        EXPECT_NEAR(it->value, std::sin(t), 1e-12) << r;
    }
}

TEST(GraphWindow, AGraphOverTimeIsASortedSeries)
{
    auto experiment = Circle(31);
    auto vars = std::make_unique<TSelectedVars>(*experiment, QString());
    vars->SetDepVars({TDependentVar(QStringLiteral("x")), TDependentVar(QStringLiteral("y"))});
    TfrmGraph window;
    window.Init(experiment.get(), std::move(vars));
    ASSERT_EQ(window.Chart()->graphCount(), 2);
    EXPECT_EQ(window.Chart()->graph(1)->dataCount(), 31);

    // A right click on the chart opens the window's menu.
    window.show();
    QTest::mouseClick(window.Chart(), Qt::RightButton, {}, QPoint(60, 60));
    EXPECT_TRUE(window.ContextMenu()->isVisible());
    window.ContextMenu()->close();
}

}  // namespace
