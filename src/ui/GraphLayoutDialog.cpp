// The graph layout dialog.
#include "ui/GraphLayoutDialog.h"

#include "host/GraphTableData.h"
#include "ui/HelpButton.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The & in each name marks the access key, and each label is made the buddy of its axis's title
// edit, so that key moves focus to the edit; the order follows TGraphLayout::TAxisIndex: bottom,
// left, right.
const char* const kAxisNames[TGraphLayout::kAxes] = {"&X-axis", "Y&1-axis", "Y&2-axis"};
// Prefixes that go into the object names of each axis's widgets: the title edit of the bottom axis
// becomes "edtXTitle", and "Y2" is handed to the scale controls of the right axis.
const char* const kAxisPrefixes[TGraphLayout::kAxes] = {"X", "Y1", "Y2"};

// Builds the 28 by 14 pixel icon of a curve's colour button: the pixmap is filled with the colour
// and framed in dark grey, so a white or very light colour still shows an edge.
QIcon Swatch(const QColor& colour)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // The rectangle is shrunk by one pixel on the right and bottom because drawRect with a
    // one-pixel pen covers one pixel past the given width and height; on a 28 by 14 pixmap the
    // frame runs from (0,0) to (27,13).
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

}  // namespace

TdlgLayoutGraph::TdlgLayoutGraph(QWidget* parent)
    : QDialog(parent),
      edtTitle(new QLineEdit),
      chkLegend(new QCheckBox(QStringLiteral("Show &legend"))),
      cbLegendPosition(new QComboBox),
      edtLineWidth(new QDoubleSpinBox),
      grdCurves(new QTableWidget(0, 2))
{
    setWindowTitle(QStringLiteral("Layout graph"));
    // ChooseColour calls only this member, so SetColourChooser can swap out the dialog used here;
    // by default the colour dialog opens over this dialog.
    FChooseColour = [this](const QColor& current) {
        return QColorDialog::getColor(current, this, QStringLiteral("Curve colour"));
    };
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    chkLegend->setObjectName(QStringLiteral("chkLegend"));
    cbLegendPosition->setObjectName(QStringLiteral("cbLegendPosition"));
    edtLineWidth->setObjectName(QStringLiteral("edtLineWidth"));
    grdCurves->setObjectName(QStringLiteral("grdCurves"));

    auto* titleForm = new QFormLayout;
    titleForm->addRow(QStringLiteral("&Title:"), edtTitle);

    auto* axes = new QGroupBox(QStringLiteral("Axes"));
    auto* axesGrid = new QGridLayout(axes);
    axesGrid->addWidget(new QLabel(QStringLiteral("Title (empty: from the outputs)")), 0, 1);
    axesGrid->addWidget(new QLabel(QStringLiteral("Scale")), 0, 3);
    // One grid row per axis, below header row 0: column 0 holds the label, column 1 the title
    // edit, and the scale controls are added from column 2 by AddToGrid.
    for (int i = 0; i < TGraphLayout::kAxes; ++i) {
        edtAxisTitle[i] = new QLineEdit;
        edtAxisTitle[i]->setObjectName(QStringLiteral("edt%1Title").arg(QLatin1String(kAxisPrefixes[i])));
        edtAxisTitle[i]->setMinimumWidth(220);
        auto* name = new QLabel(QString::fromLatin1(kAxisNames[i]));
        name->setBuddy(edtAxisTitle[i]);
        axesGrid->addWidget(name, i + 1, 0);
        axesGrid->addWidget(edtAxisTitle[i], i + 1, 1);
        FScales[i].AddToGrid(axesGrid, i + 1, 2);
        FScales[i].SetObjectNames(QLatin1String(kAxisPrefixes[i]));
        FScales[i].Min->setMaximumWidth(110);
        FScales[i].Max->setMaximumWidth(110);
    }
    // Only the title column stretches, so widening the dialog widens the title edits while the
    // range fields stay at their 110 pixel cap.
    axesGrid->setColumnStretch(1, 1);

    // The combo box's items follow kLegendPositions, so an item's index is also its index in that
    // table; Init and accept both depend on this.
    for (const TLegendPosition& position : kLegendPositions) cbLegendPosition->addItem(QString::fromLatin1(position.Name));
    // Widths run from 0.5 to 10 in steps of 0.5 with one decimal; a layout width outside that
    // range is clamped by the spin box when Init shows it, and accept then stores the clamped
    // value.
    edtLineWidth->setRange(0.5, 10.0);
    edtLineWidth->setSingleStep(0.5);
    edtLineWidth->setDecimals(1);
    auto* positionLabel = new QLabel(QStringLiteral("&Corner:"));
    positionLabel->setBuddy(cbLegendPosition);
    auto* widthLabel = new QLabel(QStringLiteral("Line &width:"));
    widthLabel->setBuddy(edtLineWidth);
    auto* look = new QGroupBox(QStringLiteral("Legend and lines"));
    auto* lookRow = new QHBoxLayout(look);
    lookRow->addWidget(chkLegend);
    lookRow->addWidget(positionLabel);
    lookRow->addWidget(cbLegendPosition);
    lookRow->addSpacing(24);
    lookRow->addWidget(widthLabel);
    lookRow->addWidget(edtLineWidth);
    lookRow->addStretch(1);
    // The corner can be changed only while the legend is shown; Init sets the starting enabled
    // state itself, because toggled is not emitted when setChecked does not change the state.
    connect(chkLegend, &QCheckBox::toggled, cbLegendPosition, &QWidget::setEnabled);

    auto* curves = new QGroupBox(QStringLiteral("Curves"));
    auto* curvesLayout = new QVBoxLayout(curves);
    curvesLayout->addWidget(new QLabel(QStringLiteral("Untick a curve to hide it; click its colour to change it.")));
    grdCurves->setHorizontalHeaderLabels({QStringLiteral("Curve"), QStringLiteral("Colour")});
    grdCurves->verticalHeader()->hide();
    grdCurves->setSelectionMode(QAbstractItemView::NoSelection);
    grdCurves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCurves->horizontalHeader()->setSectionResizeMode(colCurve, QHeaderView::Stretch);
    grdCurves->horizontalHeader()->setSectionResizeMode(colColour, QHeaderView::ResizeToContents);
    curvesLayout->addWidget(grdCurves);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    AddHelpButton(buttons, this, QStringLiteral("GraphLayout.html"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleForm);
    layout->addWidget(axes);
    layout->addWidget(look);
    layout->addWidget(curves, 1);
    layout->addWidget(buttons);
    resize(900, 600);
    // OK goes to this class's accept, which copies the fields into FLayout and the axes before
    // closing; Cancel only rejects, so neither FLayout nor the axes change.
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgLayoutGraph::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Must run before the dialog is shown: it keeps the layout, default titles and axes that accept
// reads later, and fills every field from them. The curves list sets the table's rows, and a row's
// index is also its index in FColours.
void TdlgLayoutGraph::Init(const TGraphLayout& layout, const std::array<QString, TGraphLayout::kAxes>& defaultTitles,
                           const std::array<TAxis*, TGraphLayout::kAxes>& axes, const QList<TCurve>& curves,
                           bool rightAxis)
{
    FLayout = layout;
    FDefaultTitles = defaultTitles;
    FAxes = axes;
    edtTitle->setText(layout.Title);
    for (int i = 0; i < TGraphLayout::kAxes; ++i) {
        // An axis with no title of its own shows the title made from the outputs, so the user
        // starts from what the chart shows; accept turns an unchanged default back into an empty
        // title.
        edtAxisTitle[i]->setText(layout.AxisTitles[i].isEmpty() ? defaultTitles[i] : layout.AxisTitles[i]);
        // A null axis leaves that row's scale controls as they are, and accept skips it in the
        // same way.
        if (FAxes[i]) FScales[i].Show(*FAxes[i]);
    }
    // The right axis is drawn only when a curve uses it; its settings wait for that.
    for (QWidget* widget : {static_cast<QWidget*>(edtAxisTitle[TGraphLayout::axRight]),
                            static_cast<QWidget*>(FScales[TGraphLayout::axRight].Logarithmic),
                            static_cast<QWidget*>(FScales[TGraphLayout::axRight].Scale),
                            static_cast<QWidget*>(FScales[TGraphLayout::axRight].Min),
                            static_cast<QWidget*>(FScales[TGraphLayout::axRight].Max)})
        widget->setEnabled(rightAxis);
    chkLegend->setChecked(layout.LegendVisible);
    cbLegendPosition->setEnabled(layout.LegendVisible);
    // The first entry is the fallback, so an alignment that matches none of the four corners shows
    // "Top right".
    int position = 0;
    for (int i = 0; i < int(std::size(kLegendPositions)); ++i)
        if (kLegendPositions[i].Alignment == layout.LegendPosition) position = i;
    cbLegendPosition->setCurrentIndex(position);
    edtLineWidth->setValue(layout.LineWidth);

    // FColours is cleared and refilled in row order, so a second Init replaces the earlier
    // colours; setItem and setCellWidget replace the widgets of rows that stay.
    grdCurves->setRowCount(int(curves.size()));
    FColours.clear();
    for (int row = 0; row < curves.size(); ++row) {
        auto* name = new QTableWidgetItem(curves[row].Name);
        // The name can be checked but not edited or selected: its text is the key under which
        // accept stores the curve in FLayout.Curves, and its check state is the curve's
        // visibility.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        name->setCheckState(curves[row].Visible ? Qt::Checked : Qt::Unchecked);
        grdCurves->setItem(row, colCurve, name);
        FColours << curves[row].Colour;
        auto* colour = new QPushButton;
        colour->setObjectName(QStringLiteral("btnColour%1").arg(row));
        colour->setFlat(true);
        grdCurves->setCellWidget(row, colColour, colour);
        // The row is captured by value, so each button edits only its own entry in FColours.
        connect(colour, &QPushButton::clicked, this, [this, row] { ChooseColour(row); });
        ShowColour(row);
    }
}

// Starts the chooser from the row's current colour; an invalid result, as from a cancelled dialog,
// leaves the colour and the button unchanged.
void TdlgLayoutGraph::ChooseColour(int row)
{
    const QColor chosen = FChooseColour(FColours.value(row));
    if (!chosen.isValid()) return;
    FColours[row] = chosen;
    ShowColour(row);
}

// Shows the row's colour both as a swatch icon and as its name in #rrggbb form; pure red reads
// "#ff0000".
void TdlgLayoutGraph::ShowColour(int row)
{
    auto* button = qobject_cast<QPushButton*>(grdCurves->cellWidget(row, colColour));
    button->setIcon(Swatch(FColours[row]));
    button->setText(FColours[row].name());
}

// Writes every field into FLayout and applies each axis's scale, then closes through
// QDialog::accept, so Layout() holds the choice only after OK.
void TdlgLayoutGraph::accept()
{
    FLayout.Title = edtTitle->text().trimmed();
    for (int i = 0; i < TGraphLayout::kAxes; ++i) {
        // The text is trimmed before it is compared, so "  Time " against a default of "Time"
        // counts as unchanged and is stored as empty.
        const QString title = edtAxisTitle[i]->text().trimmed();
        // The title made from the outputs is not kept: it follows when the outputs change.
        FLayout.AxisTitles[i] = title == FDefaultTitles[i] ? QString() : title;
        if (FAxes[i]) FScales[i].Apply(*FAxes[i]);
    }
    FLayout.LegendVisible = chkLegend->isChecked();
    // currentIndex is -1 when the combo box has no current item; std::max turns that into 0, the
    // first corner.
    FLayout.LegendPosition = kLegendPositions[std::max(0, cbLegendPosition->currentIndex())].Alignment;
    FLayout.LineWidth = edtLineWidth->value();
    // Curves are keyed by name, so rows with the same name become one entry and the later row
    // wins; entries for curves not listed in the table stay as Init received them.
    for (int row = 0; row < grdCurves->rowCount(); ++row)
        FLayout.Curves[grdCurves->item(row, colCurve)->text()] = {FColours[row],
                                                                  grdCurves->item(row, colCurve)->checkState() == Qt::Checked};
    QDialog::accept();
}
