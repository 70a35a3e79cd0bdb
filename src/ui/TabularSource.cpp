// The tabular source dialog and its preview.
#include "ui/TabularSource.h"

#include "ui/ChartBuilder.h"
#include "ui/ChildWindowSupport.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <qcustomplot.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

// The file's lines as a table: a row per line, a column per word. A model over the read lines
// keeps large files cheap to show.
class TPreviewLinesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces all lines inside a model reset. columns is the widest line's word count, so shorter
    // lines show blank cells.
    void SetLines(const QList<QStringList>& lines, int columns)
    {
        beginResetModel();
        FLines = lines;
        FColumns = columns;
        endResetModel();
    }
    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(FLines.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        // QStringList::value returns an empty string past a line's last word, so short lines fill
        // with blanks.
        return FLines.at(index.row()).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        // Columns are named by the number the dialog asks for, rows by their line in the file.
        return orientation == Qt::Horizontal ? QStringLiteral("Column %1").arg(section + 1) : QString::number(section + 1);
    }

private:
    QList<QStringList> FLines;
    int FColumns = 0;
};

TfrmViewTable::TfrmViewTable(QWidget* parent)
    : QDialog(parent),
      edtFilename(new QLineEdit),
      cbDelimiters(new QComboBox),
      chkMultiple(new QCheckBox(QStringLiteral("Treat multiple as &one"))),
      edtColumn(new QSpinBox),
      rbLine(new QRadioButton(QStringLiteral("Li&ne"))),
      rbPoints(new QRadioButton(QStringLiteral("&Points"))),
      rbGraph(new QRadioButton(QStringLiteral("&Graph"))),
      rbText(new QRadioButton(QStringLiteral("&Text"))),
      chkAutoUpdate(new QCheckBox(QStringLiteral("Update view &automatically"))),
      btnUpdate(new QPushButton(QStringLiteral("&Update view"))),
      FView(new QStackedWidget),
      chtColumn(new QCustomPlot),
      grdText(new QTableView),
      FLines(new TPreviewLinesModel(this))
{
    setWindowTitle(QStringLiteral("View table data"));
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    cbDelimiters->setObjectName(QStringLiteral("cbDelimiters"));
    chkMultiple->setObjectName(QStringLiteral("chkMultiple"));
    edtColumn->setObjectName(QStringLiteral("edtColumn"));
    rbLine->setObjectName(QStringLiteral("rbLine"));
    rbPoints->setObjectName(QStringLiteral("rbPoints"));
    rbGraph->setObjectName(QStringLiteral("rbGraph"));
    rbText->setObjectName(QStringLiteral("rbText"));
    chkAutoUpdate->setObjectName(QStringLiteral("chkAutoUpdate"));
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    cbDelimiters->addItems({QStringLiteral("Comma"), QStringLiteral("Space"), QStringLiteral("Tab"),
                            QStringLiteral("Colon"), QStringLiteral("Semicolon")});
    // Starts at 2 because column 1 is the first (index) column that the chart plots against.
    edtColumn->setRange(2, 65535);
    edtColumn->setValue(2);
    // Points and Graph sit in different group boxes and so in separate exclusive groups. Both can
    // be checked, which gives a point chart by default.
    rbPoints->setChecked(true);
    rbGraph->setChecked(true);
    chkAutoUpdate->setChecked(true);
    // Automatic updating starts on, so the manual button stays disabled until updating is switched
    // off.
    btnUpdate->setEnabled(false);

    auto* source = new QGroupBox(QStringLiteral(" Source "));
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    auto* file = new QHBoxLayout;
    file->addWidget(edtFilename, 1);
    file->addWidget(browse);
    auto* form = new QFormLayout(source);
    auto* fileLabel = new QLabel(QStringLiteral("&Filename:"));
    fileLabel->setBuddy(edtFilename);
    form->addRow(fileLabel, file);
    form->addRow(QStringLiteral("De&limiters:"), cbDelimiters);
    form->addRow(QString(), chkMultiple);
    form->addRow(QStringLiteral("&Column number of data:"), edtColumn);

    auto* graphKind = new QGroupBox(QStringLiteral("Graph"));
    auto* graphLayout = new QVBoxLayout(graphKind);
    graphLayout->addWidget(rbLine);
    graphLayout->addWidget(rbPoints);
    QSizePolicy keepPlace = graphKind->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);  // the view choice stays where it is
    graphKind->setSizePolicy(keepPlace);
    auto* viewKind = new QGroupBox(QStringLiteral("View"));
    auto* viewLayout = new QVBoxLayout(viewKind);
    viewLayout->addWidget(rbGraph);
    viewLayout->addWidget(rbText);
    auto* choices = new QHBoxLayout;
    choices->addWidget(graphKind);
    choices->addWidget(viewKind);
    auto* view = new QVBoxLayout;
    view->addLayout(choices);
    view->addWidget(chkAutoUpdate);
    view->addWidget(btnUpdate, 0, Qt::AlignLeft);
    view->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(source, 1);
    top->addLayout(view);

    chtColumn->setMinimumHeight(260);
    grdText->setModel(FLines);
    grdText->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdText->setSelectionBehavior(QAbstractItemView::SelectColumns);
    grdText->verticalHeader()->setDefaultSectionSize(grdText->fontMetrics().height() + 6);
    FView->addWidget(chtColumn);
    FView->addWidget(grdText);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FView, 1);
    layout->addWidget(buttons);
    resize(860, 640);
    setMinimumSize(640, 480);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelpPage(this, QStringLiteral("ViewTable.html")); });
    connect(browse, &QPushButton::clicked, this, &TfrmViewTable::Browse);
    // Every change to the source fields goes through SourceChanged, which ignores changes while
    // Processing is set, as during SetData.
    connect(edtFilename, &QLineEdit::textChanged, this, &TfrmViewTable::SourceChanged);
    connect(cbDelimiters, &QComboBox::currentIndexChanged, this, &TfrmViewTable::SourceChanged);
    connect(chkMultiple, &QCheckBox::toggled, this, &TfrmViewTable::SourceChanged);
    connect(edtColumn, &QSpinBox::valueChanged, this, &TfrmViewTable::SourceChanged);
    // Only rbLine's toggle redraws: checking Points unchecks Line, so one signal covers both
    // buttons. rbGraph below switches the view in the same way.
    connect(rbLine, &QRadioButton::toggled, this, [this] {
        if (!Processing) DrawChart();
    });
    connect(rbGraph, &QRadioButton::toggled, this, &TfrmViewTable::ShowViewChoice);
    // Switching automatic updating on refreshes the preview at once; switching it off enables the
    // manual button.
    connect(chkAutoUpdate, &QCheckBox::toggled, this, [this](bool on) {
        btnUpdate->setEnabled(!on);
        if (on) AutomaticUpdate();
    });
    connect(btnUpdate, &QPushButton::clicked, this, [this] {
        // The manual path reports a missing file, while the automatic path just empties the
        // preview.
        if (QFileInfo(ExpandFileName(TrimBlanks(edtFilename->text()))).isFile()) UpdateView();
        else ErrorBox(this, QStringLiteral("File not found"));
    });
    // Clicking a cell picks its column as the data column, counted from 1. Through SourceChanged
    // this can update the preview again.
    connect(grdText, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!Processing) edtColumn->setValue(index.column() + 1);
    });
    AddHelpShortcut(this, QStringLiteral("ViewTable.html"));
    // Sets the stacked view and draws an empty chart before any file is given.
    ShowViewChoice();
    DrawChart();
}

// The fields are filled while Processing is set, so their change signals do not rebuild the
// preview field by field; one AutomaticUpdate follows. An unknown delimiter name falls back to the
// first entry, Comma.
void TfrmViewTable::SetData(const QString& Filename, int ColumnNumber, bool TreatMultipleAsOne,
                            const QString& Delimiters)
{
    Processing = true;
    edtColumn->setValue(ColumnNumber);
    const int delimiter = cbDelimiters->findText(Delimiters);
    cbDelimiters->setCurrentIndex(delimiter < 0 ? 0 : delimiter);
    chkMultiple->setChecked(TreatMultipleAsOne);
    edtFilename->setText(TrimBlanks(Filename));
    Processing = false;
    AutomaticUpdate();
    // After a large preview, for example 1001 lines or 101 words in a line, automatic updating is
    // switched off so later edits do not reread the file each time. Unchecking also enables the
    // manual button.
    if (FPreview.MaxWords > kMaxAutoColumns || FPreview.Lines.size() > kMaxAutoLines) chkAutoUpdate->setChecked(false);
}

// The file name comes back as typed, untrimmed. The delimiter comes back as its display name, the
// form SetData looks up.
void TfrmViewTable::GetData(QString& Filename, int& ColumnNumber, bool& TreatMultipleAsOne, QString& Delimiters) const
{
    Filename = edtFilename->text();
    ColumnNumber = edtColumn->value();
    TreatMultipleAsOne = chkMultiple->isChecked();
    Delimiters = cbDelimiters->currentText();
}

// The current directory is set back to the user directory after the file dialog, whatever was
// chosen. The chosen file is stored relative to that directory.
void TfrmViewTable::Browse()
{
    const QString start = RootContainer().UserDir();
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select a file"), start,
        QStringLiteral("Comma Separated Values (*.csv);;Text Files (*.txt);;All Files (*)"));
    QDir::setCurrent(start);
    if (file.isEmpty()) return;
    edtFilename->setText(RelativePath(QFileInfo(file).absoluteFilePath(), start));
}

void TfrmViewTable::SourceChanged()
{
    if (Processing) return;
    if (chkAutoUpdate->isChecked()) AutomaticUpdate();
    else btnUpdate->setEnabled(true);
}

void TfrmViewTable::AutomaticUpdate()
{
    if (Processing || !chkAutoUpdate->isChecked()) return;
    // The name is trimmed and expanded in the same way before the file check as before reading.
    if (QFileInfo(ExpandFileName(TrimBlanks(edtFilename->text()))).isFile()) {
        UpdateView();
        return;
    }
    // A name that is no file (a folder on the way while it is typed) shows nothing rather than
    // another file's data.
    FPreview = TTablePreview();
    FLines->SetLines({}, 0);
    DrawChart();
}

// Processing is held while reading so that model and selection changes do not feed back into the
// controls. The error box shows only after the cursor is restored and Processing is cleared.
void TfrmViewTable::UpdateView()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Processing = true;
    const int column = edtColumn->value();
    FPreview = ReadTablePreview(ExpandFileName(TrimBlanks(edtFilename->text())), DelimiterChars(cbDelimiters->currentText()),
                                chkMultiple->isChecked(), column);
    FLines->SetLines(FPreview.Lines, FPreview.MaxWords);
    // Selects the data column in the text view when some line has that many words. The spin box
    // counts from 1 and the view from 0.
    if (column <= FPreview.MaxWords) grdText->selectColumn(column - 1);
    DrawChart();
    QApplication::restoreOverrideCursor();
    Processing = false;
    // The preview now matches the fields, so the manual button is disabled again.
    btnUpdate->setEnabled(false);
    if (!FPreview.Error.isEmpty()) ErrorBox(this, FPreview.Error);
}

// With an empty preview the chart is drawn titled but with no series. When Line is not checked the
// series draws as points.
void TfrmViewTable::DrawChart()
{
    TChartContent content;
    content.Title = QStringLiteral("Column data");
    content.XName = FPreview.XTitle;
    content.ShowLegend = false;
    if (!FPreview.X.isEmpty()) {
        TChartSeries series;
        series.Name = FPreview.YTitle;
        series.X = FPreview.X;
        series.Y = FPreview.Y;
        series.Points = !rbLine->isChecked();
        content.Series << series;
    }
    BuildChart(*chtColumn, content);
    chtColumn->replot();
}

// The Line/Points group shows only with the graph view; its space is kept while it is hidden.
void TfrmViewTable::ShowViewChoice()
{
    const bool graph = rbGraph->isChecked();
    FView->setCurrentWidget(graph ? static_cast<QWidget*>(chtColumn) : grdText);
    rbLine->parentWidget()->setVisible(graph);
}
