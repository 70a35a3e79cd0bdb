// Small helpers shared by the editing dialogs' grids: reading and writing cell texts, the spare
// empty row at the end, moving rows up and down, deleting a row, and focusing a cell that a rule
// found fault with.
#pragma once

#include <QString>

class QTableWidget;

QString CellText(const QTableWidget* grid, int row, int column);
void SetCellText(QTableWidget* grid, int row, int column, const QString& text);
bool RowIsEmpty(const QTableWidget* grid, int row);
// Makes sure the last row is an empty spare row.
void EnsureSpareRow(QTableWidget* grid);
// Exchanges the current row with its neighbour (every column) and follows it.
void MoveCurrentRow(QTableWidget* grid, int direction);
// Removes the current row; a grid never has fewer than one row.
void DeleteCurrentRow(QTableWidget* grid);
// Commits and closes an open cell editor, keeping the current cell.
void CommitGridEdit(QTableWidget* grid);
// Selects the cell (row 0-based) and opens its editor.
void FocusCell(QTableWidget* grid, int row, int column);
