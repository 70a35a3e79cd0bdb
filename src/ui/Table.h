// A table window: the output selection as a grid with heading rows (names, units, sources) and
// one row per time, numbers in the preferences' format texts. It can be printed (at most 30
// columns at a time), saved as it shows (CSV) and exported as raw data. The grid reads its cells
// from the selection's data table when they are drawn, so large runs open at once.
#pragma once

#include "ui/OutputWindow.h"

class QTableView;
class TTableModel;

class TfrmTable : public TfrmOutputView {
    Q_OBJECT

public:
    static constexpr int kMaxPrintColumns = 30;

    explicit TfrmTable(QWidget* parent = nullptr);
    ~TfrmTable() override;

    QTableView* Grid() const { return grdTable; }
    bool IsGraph() const override { return false; }
    int HeadingRows() const;
    int RowCount() const;
    int ColumnCount() const;
    QString CellText(int row, int column) const;

    void PrintTo(QPrinter& printer) override;
    // The HTML that prints for the grid's selection (or all of it); empty with a message when the
    // range holds more than kMaxPrintColumns columns.
    QString PrintHtml(QString& errorMessage) const;
    void Save() override;
    void ExportCsv();
    // The grid as it shows, heading rows included, one line per row; returns the error text.
    [[nodiscard]] QString SaveCsv(const QString& fileName) const;
    // The raw data of the selection in the export format of the preferences; returns the error text.
    [[nodiscard]] QString ExportRawCsv(const QString& fileName) const;

protected:
    void Draw() override;

private:
    QTableView* grdTable;
    TTableModel* FModel;
};
