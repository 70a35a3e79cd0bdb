// The per-component rights dialog.
#include "ui/GroupRights.h"

#include "access/CustomModel.h"
#include "util/Utilities.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One heading per column, in order: column n shows bit n of a component's mask, as ShowRow reads
// it with TestBit.
QStringList RightHeaders()
{
    return {QStringLiteral("Component\nvisible"), QStringLiteral("View\nattributes"), QStringLiteral("Edit text\nattributes"),
            QStringLiteral("Edit\nvalues"),      QStringLiteral("Edit\nformulas"),     QStringLiteral("Delete/copy/\nrename")};
}

}  // namespace

// The group is held by reference and written only by accept; until then every edit lives in
// FMasks, a copy of each component's Protection in row order, so Cancel leaves the components
// untouched.
TfrmComponentRights::TfrmComponentRights(TPrivilegeGroup& group, QWidget* parent)
    : QDialog(parent), FGroup(group), FGrid(new QTableWidget)
{
    setWindowTitle(QStringLiteral("Model rights: components"));
    const auto& list = group.GroupList();
    FGrid->setColumnCount(kRightCount);
    FGrid->setRowCount(list.Count());
    FGrid->setHorizontalHeaderLabels(RightHeaders());
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QStringList names;
    for (int row = 0; row < list.Count(); ++row) {
        names << list.Object(row)->Name;
        // The row's mask is appended before ShowRow reads it for the same row.
        FMasks.push_back(list.Object(row)->Protection);
        ShowRow(row);
    }
    FGrid->setVerticalHeaderLabels(names);
    // The cells cannot be edited, so a double click only toggles the right through ToggleCell.
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, &TfrmComponentRights::ToggleCell);

    auto* columnButtons = new QGridLayout;
    // The label spans both button rows; right n gets its On button in row 0 and its Off button in
    // row 1, at grid column n + 1.
    columnButtons->addWidget(new QLabel(QStringLiteral("All rows:")), 0, 0, 2, 1);
    for (int column = 0; column < kRightCount; ++column) {
        auto* on = new QPushButton(QStringLiteral("On"));
        auto* off = new QPushButton(QStringLiteral("Off"));
        on->setObjectName(QStringLiteral("On%1").arg(column));
        off->setObjectName(QStringLiteral("Off%1").arg(column));
        connect(on, &QPushButton::clicked, this, [this, column] { SetColumn(column, true); });
        connect(off, &QPushButton::clicked, this, [this, column] { SetColumn(column, false); });
        columnButtons->addWidget(on, 0, column + 1);
        columnButtons->addWidget(off, 1, column + 1);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmComponentRights::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Double-click a right to turn it on or off for one component.")));
    layout->addWidget(FGrid, 1);
    layout->addLayout(columnButtons);
    layout->addWidget(buttons);
    resize(760, 420);
}

// Replaces each cell of the row with a new centred item reading on or off, taken from the column's
// bit in the row's mask.
void TfrmComponentRights::ShowRow(int row)
{
    for (int column = 0; column < kRightCount; ++column) {
        auto* item = new QTableWidgetItem(TestBit(FMasks[size_t(row)], column) ? QStringLiteral("  on  ")
                                                                                : QStringLiteral("  off  "));
        item->setTextAlignment(Qt::AlignCenter);
        FGrid->setItem(row, column, item);
    }
}

void TfrmComponentRights::ToggleCell(int row, int column)
{
    // A row outside FMasks, such as -1, is ignored.
    if (row < 0 || row >= int(FMasks.size())) return;
    FMasks[size_t(row)] = ToggledRight(FMasks[size_t(row)], column);
    ShowRow(row);
}

void TfrmComponentRights::SetColumn(int column, bool on)
{
    for (size_t row = 0; row < FMasks.size(); ++row) {
        // A mask is toggled only when its bit differs from the state asked for; every row is
        // redrawn either way.
        if (TestBit(FMasks[row], column) != on) FMasks[row] = ToggledRight(FMasks[row], column);
        ShowRow(int(row));
    }
}

void TfrmComponentRights::accept()
{
    auto& list = FGroup.GroupList();
    // Masks go back by row index and stop at the shorter of the group list and FMasks.
    for (int row = 0; row < list.Count() && row < int(FMasks.size()); ++row)
        list.Object(row)->Protection = FMasks[size_t(row)];
    QDialog::accept();
}
