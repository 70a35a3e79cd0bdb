// The tabular source dialog's preview, driven as a user would: the chart shows the chosen column
// against the first one and follows the column, the delimiter and the line/points choice; the
// text view takes a column by a click; a large file stops automatic updating, and an explicit
// update of a file that is not there says so.
#include "ui/TabularSource.h"

#include "DialogDriving.h"
#include "ModalScript.h"
#include "TestHome.h"
#include "UiTestSupport.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

QString WriteFile(const QString& name, const QByteArray& text)
{
    const QString path = QDir(TestHome()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

// The points of the chart's one curve, as "x:y" texts; empty without a curve.
QStringList Points(QCustomPlot* chart)
{
    QStringList points;
    if (chart->graphCount() == 0) return points;
    for (auto it = chart->graph(0)->data()->constBegin(); it != chart->graph(0)->data()->constEnd(); ++it)
        points << QString::number(it->key) + u':' + QString::number(it->value);
    return points;
}

TEST(TabularSource, ChartShowsTheChosenColumnAgainstTheIndexAndFollowsTheChoice)
{
    const QString file = WriteFile(QStringLiteral("preview.csv"), "time,inflow,level\n0,1,10\n1,2,20\n2,3.5,30\n");
    TModalScript boxes;
    TfrmViewTable dialog;
    dialog.SetData(QStringLiteral("  ") + file + QStringLiteral(" "), 3, false, QStringLiteral("Comma"));
    dialog.show();
    Screenshot(&dialog, QStringLiteral("tabular-source-preview"));
    QCustomPlot* chart = dialog.Chart();
    EXPECT_EQ(Points(chart), (QStringList{"0:10", "1:20", "2:30"}));
    EXPECT_EQ(chart->xAxis->label(), QStringLiteral("time")) << "the heading line titles the axes";
    EXPECT_EQ(chart->yAxis->label(), QStringLiteral("level"));
    EXPECT_EQ(chart->graph(0)->lineStyle(), QCPGraph::lsNone) << "points at first";

    auto* column = Field<QSpinBox>(&dialog, QStringLiteral("edtColumn"));
    column->setFocus();
    QTest::keyClick(column, Qt::Key_Down);
    EXPECT_EQ(Points(chart), (QStringList{"0:1", "1:2", "2:3.5"}));
    EXPECT_EQ(chart->yAxis->label(), QStringLiteral("inflow"));

    Click(&dialog, QStringLiteral("rbLine"));
    ASSERT_EQ(chart->graphCount(), 1);
    EXPECT_EQ(chart->graph(0)->lineStyle(), QCPGraph::lsLine);
    EXPECT_EQ(Points(chart).size(), 3);

    // Another delimiter splits nothing: no point is left to show.
    auto* delimiters = Field<QComboBox>(&dialog, QStringLiteral("cbDelimiters"));
    delimiters->setCurrentIndex(delimiters->findText(QStringLiteral("Semicolon")));
    EXPECT_TRUE(Points(chart).isEmpty());
    delimiters->setCurrentIndex(delimiters->findText(QStringLiteral("Comma")));

    // The text view shows the lines; a click in a column takes that column.
    Click(&dialog, QStringLiteral("rbText"));
    QTableView* grid = dialog.TextGrid();
    ASSERT_TRUE(grid->isVisible());
    EXPECT_FALSE(chart->isVisible());
    EXPECT_EQ(grid->model()->rowCount(), 4);
    Screenshot(&dialog, QStringLiteral("tabular-source-text"));
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("level"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 2)).center());
    EXPECT_EQ(column->value(), 3);
    Click(&dialog, QStringLiteral("rbGraph"));
    EXPECT_EQ(Points(chart), (QStringList{"0:10", "1:20", "2:30"}));

    QString name, delimiter;
    int chosen = 0;
    bool multiple = true;
    dialog.GetData(name, chosen, multiple, delimiter);
    EXPECT_EQ(name, file);
    EXPECT_EQ(chosen, 3);
    EXPECT_FALSE(multiple);
    EXPECT_EQ(delimiter, QStringLiteral("Comma"));
    EXPECT_EQ(boxes.Texts(), QStringList());
}

TEST(TabularSource, ALargeFileStopsAutomaticUpdatesAndAMissingFileIsNamed)
{
    QByteArray lines;
    for (int i = 0; i <= TfrmViewTable::kMaxAutoLines; ++i) lines += QByteArray::number(i) + ',' + QByteArray::number(2 * i) + '\n';
    const QString large = WriteFile(QStringLiteral("large.csv"), lines);
    TModalScript boxes;
    TfrmViewTable dialog;
    dialog.SetData(large, 2, false, QStringLiteral("Comma"));
    EXPECT_EQ(dialog.Chart()->graph(0)->dataCount(), TfrmViewTable::kMaxAutoLines + 1) << "the whole file is shown once";
    auto* automatic = Field<QCheckBox>(&dialog, QStringLiteral("chkAutoUpdate"));
    auto* update = Field<QPushButton>(&dialog, QStringLiteral("btnUpdate"));
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_TRUE(update->isEnabled());

    // Without automatic updates a change waits for the button, which also names a missing file.
    Retype(Field(&dialog, QStringLiteral("edtFilename")), QDir(TestHome()).filePath(QStringLiteral("missing.csv")));
    EXPECT_EQ(dialog.Chart()->graph(0)->dataCount(), TfrmViewTable::kMaxAutoLines + 1);
    ASSERT_TRUE(update->isEnabled());
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !boxes.Texts().isEmpty(); }, 5000));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("File not found")});

    // Switching automatic updating on again shows what the field names now: nothing.
    automatic->click();
    EXPECT_EQ(dialog.Chart()->graphCount(), 0);
    EXPECT_FALSE(update->isEnabled());
}

}  // namespace
