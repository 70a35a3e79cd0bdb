// Grid helpers of the editing dialogs.
#include "ui/GridEditing.h"

#include <QTableWidget>

// A cell that has no item yet reads as an empty string, the same as an emptied cell.
QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Writes through the existing item when there is one and creates it otherwise, so a cell that was
// never filled can still be written.
void SetCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// A row counts as empty when its cells hold only blanks or have no items.
bool RowIsEmpty(const QTableWidget* grid, int row)
{
    for (int column = 0; column < grid->columnCount(); ++column)
        if (!CellText(grid, row, column).trimmed().isEmpty()) return false;
    return true;
}

void EnsureSpareRow(QTableWidget* grid)
{
    const int rows = grid->rowCount();
    // A grid with no rows gets its first row; otherwise a row is added only when the last one
    // holds text, and at most one row is added per call.
    if (rows == 0 || !RowIsEmpty(grid, rows - 1)) grid->setRowCount(rows + 1);
}

void MoveCurrentRow(QTableWidget* grid, int direction)
{
    const int row = grid->currentRow();
    const int other = row + direction;
    // Nothing moves without a current row or at an edge: moving row 0 with direction -1 gives -1
    // and returns.
    if (row < 0 || other < 0 || other >= grid->rowCount()) return;
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QString text = CellText(grid, row, column);
        SetCellText(grid, row, column, CellText(grid, other, column));
        SetCellText(grid, other, column, text);
    }
    grid->setCurrentCell(other, grid->currentColumn());
}

void DeleteCurrentRow(QTableWidget* grid)
{
    const int row = grid->currentRow();
    if (row < 0) return;
    // The only row left is blanked instead of removed, which keeps one row in the grid.
    if (grid->rowCount() <= 1) {
        for (int column = 0; column < grid->columnCount(); ++column) SetCellText(grid, 0, column, QString());
        return;
    }
    grid->removeRow(row);
}

void FocusCell(QTableWidget* grid, int row, int column)
{
    if (row < 0 || row >= grid->rowCount()) return;
    grid->setFocus();
    grid->setCurrentCell(row, column);
    // A cell without an item gets an empty one first, because editItem works on an item.
    if (!grid->item(row, column)) grid->setItem(row, column, new QTableWidgetItem);
    grid->editItem(grid->item(row, column));
}

void CommitGridEdit(QTableWidget* grid)
{
    // Leaving the current cell commits its editor; the cell is made current again at once.
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid()) return;
    grid->setCurrentIndex(QModelIndex());
    grid->setCurrentIndex(current);
}
