// The array-dimensions dialog.
#include "ui/ArrayDimensions.h"

#include "model/Model.h"
#include "ui/GridEditing.h"
#include "ui/HelpButton.h"
#include "ui/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The grid always offers at least this many rows, so that a new array has empty rows to fill in.
constexpr int kMinimumRows = 4;
}

// The four columns follow the field order of TIndexRow: index name, lower bound, family,
// upper-bound offset.
TfrmDimSpec::TfrmDimSpec(QWidget* parent)
    : QDialog(parent), FGrid(new QTableWidget(kMinimumRows, 4, this)), FFamilies(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Array dimensions"));
    FGrid->setObjectName(QStringLiteral("grdIndices"));
    FGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Index"), QStringLiteral("Lwb"), QStringLiteral("Family"), QStringLiteral("Upb (offset)")});
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FGrid->verticalHeader()->setDefaultSectionSize(22);
    FFamilies->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, this, QStringLiteral("ArrayDimensions.html"));
    // OK goes through btnOKClick, which accepts only when the rows pass validation; Cancel rejects
    // at once.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDimSpec::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("An index runs from its lower bound to the family's size plus the offset."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(FGrid, 1);
    layout->addWidget(FFamilies);
    layout->addWidget(buttons);
    resize(460, 300);
}

void TfrmDimSpec::Init(const QList<TIndexRow>& indices, const TModel& model)
{
    // One spare empty row below the given indices, never fewer than kMinimumRows: three indices
    // give four rows, five give six.
    FGrid->setRowCount(qMax(kMinimumRows, int(indices.size()) + 1));
    for (int row = 0; row < indices.size(); ++row) {
        SetCellText(FGrid, row, 0, indices[row].Index);
        SetCellText(FGrid, row, 1, indices[row].Lower);
        SetCellText(FGrid, row, 2, indices[row].Family);
        SetCellText(FGrid, row, 3, indices[row].Upper);
    }
    QStringList families;
    // A model with no family list, or an empty one, gets the "none" hint instead of a list.
    if (const TNamedList<TFamilyInfo>* list = model.ArrayFamilies())
        for (int i = 0; i < list->Count(); ++i)
            families << list->Object(i)->Identity + QStringLiteral(" (") + list->Object(i)->TransName + u')';
    FFamilies->setText(QStringLiteral("Families of the model: ") +
                       (families.isEmpty() ? QStringLiteral("none (define them under General...)") : families.join(QStringLiteral(", "))));
}

// Every grid row, empty ones included and untrimmed, so that a row number from validation matches
// a row of the grid.
QList<TIndexRow> TfrmDimSpec::AllRows() const
{
    QList<TIndexRow> rows;
    for (int row = 0; row < FGrid->rowCount(); ++row)
        rows.append({CellText(FGrid, row, 0), CellText(FGrid, row, 1), CellText(FGrid, row, 2), CellText(FGrid, row, 3)});
    return rows;
}

QList<TIndexRow> TfrmDimSpec::Indices() const
{
    QList<TIndexRow> indices;
    // Rows without an index name are dropped, and all four fields are trimmed.
    for (const TIndexRow& row : AllRows())
        if (!row.Index.trimmed().isEmpty())
            indices.append({row.Index.trimmed(), row.Lower.trimmed(), row.Family.trimmed(), row.Upper.trimmed()});
    return indices;
}

void TfrmDimSpec::btnOKClick()
{
    // Commits a cell still being edited, so that its text is in the grid before the rows are read.
    CommitGridEdit(FGrid);
    const TRuleProblem problem = ValidateIndexRows(AllRows());
    if (problem.IsOk()) {
        accept();
        return;
    }
    ShowErrorBox(this, problem.Message);
    // The problem's Row is one-based and the grid's rows are zero-based, hence the minus one.
    FGrid->selectRow(problem.Row - 1);
}
