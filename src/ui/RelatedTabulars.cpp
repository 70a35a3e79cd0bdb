// The related-tabulars dialog.
#include "ui/RelatedTabulars.h"

#include "experiment/Experiment.h"
#include "ui/HelpButton.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The padded texts " yes " and " no " are the stored choice of a row. Toggle and ChosenTabulars
// read the change cell's text, not its check state, so ShowChoice must always set both together.
const QString kYes = QStringLiteral(" yes ");
const QString kNo = QStringLiteral(" no ");

// Builds the named, read-only line edits for the tabular and the two file names; Init fills them
// and the user cannot edit them.
QLineEdit* ReadOnlyField(const QString& name)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setReadOnly(true);
    return field;
}

// Grid cells get only enabled and selectable flags, so none can be edited. Init later adds the
// user-checkable flag to the change cells of the rows other than the edited tabular.
QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

TdlgRelTabs::TdlgRelTabs(QWidget* parent)
    : QDialog(parent),
      edtTabular(ReadOnlyField(QStringLiteral("edtTabular"))),
      edtOldFile(ReadOnlyField(QStringLiteral("edtOldFile"))),
      edtNewFile(ReadOnlyField(QStringLiteral("edtNewFile"))),
      grdTabulars(new QTableWidget(0, 5))
{
    setWindowTitle(QStringLiteral("Change related tabulars"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tabular"), edtTabular);
    form->addRow(QStringLiteral("Old Filename"), edtOldFile);
    form->addRow(QStringLiteral("New Filename"), edtNewFile);
    auto* hint = new QLabel(QStringLiteral(
        "These tabulars read the old file as well. Choose which of them read the new file too: tick or "
        "double-click a row to change its choice."));
    hint->setWordWrap(true);

    grdTabulars->setObjectName(QStringLiteral("grdTabulars"));
    grdTabulars->setHorizontalHeaderLabels({QStringLiteral("Change?"), QStringLiteral("Tabular"), QStringLiteral("Column"),
                                            QStringLiteral("Delimiters"), QStringLiteral("TreatAsOne")});
    grdTabulars->verticalHeader()->hide();
    grdTabulars->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTabulars->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTabulars->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTabulars->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // All columns fit their content except the tabular name, which takes the spare width.
    grdTabulars->horizontalHeader()->setSectionResizeMode(colTabular, QHeaderView::Stretch);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    AddHelpButton(buttons, this, QStringLiteral("ChangeRelTab.html"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(grdTabulars, 1);
    layout->addWidget(buttons);
    resize(620, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgRelTabs::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A tick in the box takes effect at once; a double-click that follows the tick's own click
    // must not undo it.
    connect(grdTabulars, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Init and ShowChoice change items under a QSignalBlocker, so this handler sees only a
        // tick or clear made by the user in the change column.
        if (item->column() != colChange) return;
        ShowChoice(item->row(), item->checkState() == Qt::Checked);
        // The row and the time are recorded so that the double-click handler can tell a tick's own
        // click from a real double-click.
        FLastTickRow = item->row();
        FLastTick.start();
    });
    connect(grdTabulars, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // A double-click on the same row within the platform's double-click interval of a tick is
        // ignored. For example, with a 400 ms interval, a tick at 0 ms and a second click at 200
        // ms leave the box ticked instead of flipping it back.
        if (row == FLastTickRow && FLastTick.isValid() && FLastTick.elapsed() <= QApplication::doubleClickInterval()) return;
        Toggle(row);
    });
}

// Can be called again. It resets the master row and rebuilds every row, so earlier choices are
// lost.
void TdlgRelTabs::Init(const QString& TabName, const QString& OldFile, const QList<TExpTabular*>& CandidateTabulars,
                       const QString& NewFile)
{
    edtTabular->setText(TabName);
    edtOldFile->setText(OldFile);
    edtNewFile->setText(NewFile);
    FNewFile = NewFile;
    Tabulars = CandidateTabulars;
    FMasterRow = -1;
    // Without the blocker, each setCheckState below would run the itemChanged handler and record a
    // tick.
    const QSignalBlocker quiet(grdTabulars);
    grdTabulars->setRowCount(int(Tabulars.size()));
    for (int row = 0; row < Tabulars.size(); ++row) {
        const TExpTabular* tabular = Tabulars[row];
        // The first tabular whose name equals TabName, ignoring case, is the master; later equal
        // names are ordinary rows. If none matches, FMasterRow stays -1 and every row can be
        // unchosen.
        const bool master = FMasterRow < 0 && tabular->Name.compare(TabName, Qt::CaseInsensitive) == 0;
        if (master) FMasterRow = row;
        QTableWidgetItem* change = Cell(kYes);
        // The edited tabular moves in any case: its box shows that and cannot be cleared.
        if (!master) change->setFlags(change->flags() | Qt::ItemIsUserCheckable);
        // Every row starts chosen. The master's box is ticked but not user-checkable, so it cannot
        // be cleared.
        change->setCheckState(Qt::Checked);
        grdTabulars->setItem(row, colChange, change);
        grdTabulars->setItem(row, colTabular, Cell(tabular->Name));
        grdTabulars->setItem(row, colColumn, Cell(QString::number(tabular->ColumnNumber)));
        grdTabulars->setItem(row, colDelimiters, Cell(tabular->Delimiters));
        grdTabulars->setItem(row, colTreatAsOne,
                             Cell(tabular->TreatMultipleAsOne ? QStringLiteral("True") : QStringLiteral("False")));
        if (master) {
            QFont bold = grdTabulars->font();
            bold.setBold(true);
            for (int column = 0; column < grdTabulars->columnCount(); ++column) grdTabulars->item(row, column)->setFont(bold);
        }
    }
    if (grdTabulars->rowCount() > 0) grdTabulars->setCurrentCell(0, colTabular);
}

void TdlgRelTabs::Toggle(int row)
{
    // Rows out of range and the master row are ignored. The choice flips by its text: " no "
    // becomes chosen and anything else becomes unchosen.
    if (row < 0 || row >= grdTabulars->rowCount() || row == FMasterRow) return;
    ShowChoice(row, grdTabulars->item(row, colChange)->text() == kNo);
}

void TdlgRelTabs::ShowChoice(int row, bool chosen)
{
    // Blocking keeps setCheckState from re-entering the itemChanged handler, which would restart
    // the tick timer.
    const QSignalBlocker quiet(grdTabulars);
    QTableWidgetItem* item = grdTabulars->item(row, colChange);
    item->setText(chosen ? kYes : kNo);
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
}

QList<TExpTabular*> TdlgRelTabs::ChosenTabulars() const
{
    QList<TExpTabular*> chosen;
    // The master row is left out even though it reads " yes ", because its caller stores its new
    // source.
    for (int row = 0; row < Tabulars.size(); ++row)
        if (row != FMasterRow && grdTabulars->item(row, colChange)->text() == kYes) chosen << Tabulars[row];
    return chosen;
}

void TdlgRelTabs::accept()
{
    // Only the file name changes, and only on OK; Cancel leaves every Filename as it was.
    for (TExpTabular* tabular : ChosenTabulars()) tabular->Filename = FNewFile;
    QDialog::accept();
}
