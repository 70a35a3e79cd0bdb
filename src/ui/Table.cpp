// The table window.
#include "ui/Table.h"

#include "experiment/Experiment.h"
#include "host/RawDataExport.h"
#include "ui/ChildWindowSupport.h"
#include "util/Utilities.h"
#include "util/WholeFile.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include <limits>

// The grid's cells: heading rows first, then one row per time, formatted when drawn.
class TTableModel : public QAbstractTableModel {
public:
    // The model does not own this; Rebuild sets it from the window's selection. While it is null
    // the model reports no rows and no columns.
    TSelectedVars* Vars = nullptr;
    // The number of heading rows above the data: the name row always, plus a unit row and a source
    // row when they show. It is 1 to 3.
    int Headings = 1;
    bool Units = true, Sources = false;
    // The bounds passed to FormatCell with the three format texts. Rebuild keeps these defaults
    // when the preferences' texts do not convert.
    double Lower = 0.001, Upper = 10000;
    QString Default, Small, Large;

    // Rereads the display preferences on every call, inside a model reset, so the view drops its
    // rows and columns and asks again. Sources show when the preference is 2, or when it is 1 and
    // vars->Comparing() is true.
    void Rebuild(TSelectedVars* vars)
    {
        beginResetModel();
        Vars = vars;
        const TPreferences& prefs = Preferences();
        Units = prefs.ShowRowUnits();
        Sources = prefs.ShowRowSources() == 2 || (prefs.ShowRowSources() == 1 && vars->Comparing());
        // Example: with units on and sources off, Headings is 2. Row 0 holds names, row 1 units,
        // and data starts at row 2.
        Headings = 1 + (Units ? 1 : 0) + (Sources ? 1 : 0);
        Lower = ToFloatDef(prefs.FormatLowerBound(), 0.001);
        Upper = ToFloatDef(prefs.FormatUpperBound(), 10000.0);
        Default = prefs.FormatDefault();
        Small = prefs.FormatSmall();
        Large = prefs.FormatLarge();
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return Vars ? Headings + Vars->GetDataRowCount() : 0; }
    int columnCount(const QModelIndex& = {}) const override { return Vars ? Vars->NumColumns() : 0; }
    // Maps a grid row to its text: heading rows by position, data rows by row - Headings into the
    // data times. Column 0 of a data row is the time itself; the other columns are looked up at
    // that time. With Headings 2, row 5 reads time index 3.
    QString Text(int row, int column) const
    {
        if (row == 0) return Vars->GetColumnName(column);
        if (Units && row == 1) return Vars->GetColumnUnit(column);
        // Reached only for the source row, which is always the last heading row, whether or not
        // the unit row shows.
        if (row < Headings) return column == 0 ? QStringLiteral("source>>") : Vars->GetColumnSource(column);
        const double t = Vars->GetDataTime(row - Headings);
        return FormatCell(column == 0 ? t : Vars->GetDataValue(t, column), Lower, Upper, Small, Default, Large);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!Vars || !index.isValid()) return {};
        // Heading cells are the heading rows plus the columns left of the first dependent column;
        // only these get the grey background.
        const bool heading = index.row() < Headings || index.column() < Vars->FirstDependentColumn();
        switch (role) {
        case Qt::DisplayRole: return Text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return int((index.row() < Headings ? Qt::AlignCenter : Qt::AlignRight) | Qt::AlignVCenter);
        case Qt::BackgroundRole: return heading ? QVariant(QColor(235, 235, 235)) : QVariant();
        case Qt::FontRole: {
            // Only the name row is bold.
            if (index.row() != 0) return {};
            QFont font;
            font.setBold(true);
            return font;
        }
        default: return {};
        }
    }
};

// The model is parented to the window, so it is deleted with it. Qt's own row and column headers
// are hidden because the model's heading rows take their place.
TfrmTable::TfrmTable(QWidget* parent) : TfrmOutputView(parent), grdTable(new QTableView), FModel(new TTableModel)
{
    FModel->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grdTable);
    grdTable->setModel(FModel);
    grdTable->horizontalHeader()->hide();
    grdTable->verticalHeader()->hide();
    grdTable->verticalHeader()->setDefaultSectionSize(20);
    grdTable->horizontalHeader()->setDefaultSectionSize(110);
    grdTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The view's default context menu is switched off; the two actions below are handed to
    // BuildContextMenu.
    grdTable->setContextMenuPolicy(Qt::NoContextMenu);

    auto* save = new QAction(QStringLiteral("&Save as CSV..."), this);
    connect(save, &QAction::triggered, this, &TfrmTable::Save);
    auto* exportRaw = new QAction(QStringLiteral("&Export raw data..."), this);
    connect(exportRaw, &QAction::triggered, this, &TfrmTable::ExportCsv);
    BuildContextMenu({save, exportRaw});
}

TfrmTable::~TfrmTable() = default;

// Each draw resets the whole model from the current selection and preferences. Cells are formatted
// only later, when the view asks for them.
void TfrmTable::Draw()
{
    FModel->Rebuild(FVariables.get());
}

int TfrmTable::HeadingRows() const
{
    return FModel->Headings;
}

int TfrmTable::RowCount() const
{
    return FModel->rowCount();
}

int TfrmTable::ColumnCount() const
{
    return FModel->columnCount();
}

QString TfrmTable::CellText(int row, int column) const
{
    return FModel->Text(row, column);
}

// Cells are joined by commas exactly as the grid shows them, heading rows included, one CRLF-ended
// line per row. The text is encoded in the local 8-bit encoding.
QString TfrmTable::SaveCsv(const QString& fileName) const
{
    QString text;
    for (int r = 0; r < RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColumnCount(); ++c) cells << CellText(r, c);
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    // Written whole or not at all: a full disk keeps the previous file.
    const QString error = WriteWholeFile(fileName, text.toLocal8Bit());
    // An empty string means success; otherwise the message gives the file name on a line of its
    // own.
    return error.isEmpty() ? QString() : QStringLiteral("Error saving file\r\n") + fileName + QStringLiteral("\r\n") + error;
}

// Unlike SaveCsv, the values reach ExportRawData unformatted, through the callback, and the export
// preferences choose the heading rows. The source heading uses the full source when
// ShowPathSources is set.
QString TfrmTable::ExportRawCsv(const QString& fileName) const
{
    const TPreferences& prefs = Preferences();
    TSelectedVars& vars = *FVariables;
    TRawDataHeadings headings;
    for (int c = 0; c < vars.NumColumns(); ++c) {
        headings.Names << vars.GetColumnName(c);
        headings.Units << vars.GetColumnUnit(c);
        headings.Sources << (prefs.ShowPathSources() ? vars.GetColumnFullSource(c) : vars.GetColumnSource(c));
    }
    TRawDataOptions options;
    options.InclNames = prefs.InclRowNames();
    options.InclUnits = prefs.InclRowUnits();
    options.InclSources = prefs.InclRowSources();
    options.Scientific = prefs.FormatScientific();
    options.NumDigits = prefs.FormatNumDigits();
    // Row indices here start at 0 with no heading offset. Column 0 is the time; the other columns
    // are read at that time.
    return ExportRawData(fileName, headings, vars.GetDataRowCount(), [&vars](int row, int column) {
        const double t = vars.GetDataTime(row);
        return column == 0 ? t : vars.GetDataValue(t, column);
    }, options);
}

// An empty name means the chooser was cancelled. The wait cursor is restored before any error box
// shows.
void TfrmTable::Save()
{
    const QString file = ChooseFile(QStringLiteral("Save table as CSV"), RootContainer().ExpDir() + QStringLiteral("Expdata.csv"),
                                    QStringLiteral("Comma Separated Values (*.csv);;Text Files (*.txt);;All Files (*)"), true);
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = SaveCsv(file);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) ErrorBox(this, error);
}

void TfrmTable::ExportCsv()
{
    const QString file = ChooseFile(QStringLiteral("Save table as CSV"), RootContainer().ExpDir() + QStringLiteral("Rawdata.csv"),
                                    QStringLiteral("Comma Separated Values (*.csv);;Text Files (*.txt);;All Files (*)"), true);
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = ExportRawCsv(file);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) ErrorBox(this, error);
}

// The range defaults to all data rows and dependent columns. Only the first selection range is
// read, and only when it spans more than one row, so a single clicked cell still prints
// everything.
QString TfrmTable::PrintHtml(QString& errorMessage) const
{
    errorMessage.clear();
    const int fixedRows = HeadingRows(), fixedColumns = FVariables->FirstDependentColumn();
    int top = fixedRows, bottom = RowCount() - 1, left = fixedColumns, right = ColumnCount() - 1;
    const QItemSelection selection = grdTable->selectionModel()->selection();
    if (!selection.isEmpty() && selection.first().bottom() > selection.first().top()) {
        top = selection.first().top();
        bottom = selection.first().bottom();
        left = selection.first().left();
        right = selection.first().right();
    }
    // Only dependent columns count toward the limit. Example: with 1 fixed column and columns 0 to
    // 31 selected, the count is 31, which is over kMaxPrintColumns (30).
    int columns = 0;
    for (int c = left; c <= right; ++c)
        if (c >= fixedColumns) ++columns;
    if (columns > kMaxPrintColumns) {
        errorMessage = QStringLiteral("Number of columns is too large.\r\nPlease select at most ") +
                       QString::number(kMaxPrintColumns) + QStringLiteral(" columns.");
        return {};
    }
    QString html = QStringLiteral("<HTML><HEAD></HEAD><BODY><TABLE BORDER=1 CELLSPACING=1 CELLPADDING=3>");
    // Heading rows and fixed columns always print. Rows and columns between them and the start of
    // the range are skipped, and the loops stop at bottom and right.
    for (int r = 0; r <= bottom; ++r) {
        if (r >= fixedRows && r < top) continue;
        html += QStringLiteral("<TR>");
        for (int c = 0; c <= right; ++c) {
            if (c >= fixedColumns && c < left) continue;
            html += QStringLiteral("<TD ALIGN=RIGHT>") + CellText(r, c) + QStringLiteral("</TD>");
        }
        html += QStringLiteral("</TR>");
    }
    return html + QStringLiteral("</TABLE></BODY></HTML>");
}

void TfrmTable::PrintTo(QPrinter& printer)
{
    QString error;
    const QString html = PrintHtml(error);
    if (!error.isEmpty()) {
        ErrorBox(this, error);
        return;
    }
    // Laid out on the printer itself, in its pixels: a document laid out for the screen and then
    // scaled onto the page gets its fonts scaled twice (by the resolution and by the scale).
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    document.setHtml(html);
    QPainter painter(&printer);
    painter.setFont(document.defaultFont());
    // page is the printable area in printer pixels. unit turns 96-dpi screen pixels into printer
    // pixels: at 600 dpi unit is 6.25, so the 60-pixel header is 375 printer pixels.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double unit = printer.resolution() / 96.0;  // printer pixels to a screen pixel
    const double header = 60 * unit;
    const QSizeF body(page.width(), page.height() - header);
    // The page size makes the document split into pages the height of the body below the header;
    // pageCount follows from it.
    document.setPageSize(body);
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    for (int p = 0; p < document.pageCount(); ++p) {
        if (p > 0) printer.newPage();
        // The painter state is saved and restored around each page so the translations do not add
        // up.
        painter.save();
        painter.drawText(QPointF(50 * unit, 40 * unit), QStringLiteral("Zelto table    Date: ") + date);
        const QString number = QStringLiteral("Page ") + QString::number(p + 1);
        // The page number is right-aligned 60 screen pixels in from the body's right edge, using
        // its measured width.
        painter.drawText(QPointF(body.width() - 60 * unit - painter.fontMetrics().horizontalAdvance(number), 40 * unit),
                         number);
        // Moving down by the header and up by the height of the earlier pages puts document slice
        // p, clipped to its rectangle, just below the header.
        painter.translate(0, header - p * body.height());
        document.drawContents(&painter, QRectF(0, p * body.height(), body.width(), body.height()));
        painter.restore();
    }
}
