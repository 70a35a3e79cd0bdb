// The per-component rights dialog of the customizer ("Model rights: components"): the rights of
// each component of one group, six columns in the order of the rights bits. Double-clicking a
// cell moves its right along the ladder; the "On" and "Off" buttons set a column for every row.
// OK writes the columns back into the components' masks.
#pragma once

#include "access/ModelAccess.h"

#include <QDialog>

#include <vector>

class QTableWidget;

class TfrmComponentRights : public QDialog {
    Q_OBJECT

public:
    explicit TfrmComponentRights(TPrivilegeGroup& group, QWidget* parent = nullptr);

    QTableWidget* Grid() const { return FGrid; }
    // Toggles the right of one row along the ladder, or sets a column for all rows.
    void ToggleCell(int row, int column);
    void SetColumn(int column, bool on);

    void accept() override;

private:
    void ShowRow(int row);

    TPrivilegeGroup& FGroup;
    std::vector<TRightsMask> FMasks;
    QTableWidget* FGrid;
};
