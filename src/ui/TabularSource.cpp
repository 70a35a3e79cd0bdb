// The tabular source dialog and its preview.
#include "ui/TabularSource.h"

#include "host/LineSplitter.h"
#include "ui/ChildWindowSupport.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmViewTable::TfrmViewTable(QWidget* parent)
    : QDialog(parent),
      edtFilename(new QLineEdit),
      cbDelimiters(new QComboBox),
      chkMultiple(new QCheckBox(QStringLiteral("Treat multiple as &one"))),
      edtColumn(new QSpinBox),
      grdText(new QTableWidget)
{
    setWindowTitle(QStringLiteral("View table data"));
    resize(720, 520);
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    cbDelimiters->addItems({QStringLiteral("Comma"), QStringLiteral("Space"), QStringLiteral("Tab"),
                            QStringLiteral("Colon"), QStringLiteral("Semicolon")});
    edtColumn->setRange(2, 65535);
    edtColumn->setValue(2);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    auto* file = new QHBoxLayout;
    file->addWidget(edtFilename, 1);
    file->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Filename:"), file);
    form->addRow(QStringLiteral("De&limiters:"), cbDelimiters);
    form->addRow(QString(), chkMultiple);
    form->addRow(QStringLiteral("&Column number of data:"), edtColumn);
    grdText->verticalHeader()->hide();
    grdText->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grdText, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelpPage(this, QStringLiteral("ViewTable.html")); });
    connect(browse, &QPushButton::clicked, this, &TfrmViewTable::Browse);
    connect(edtFilename, &QLineEdit::editingFinished, this, &TfrmViewTable::UpdateView);
    connect(cbDelimiters, &QComboBox::currentIndexChanged, this, &TfrmViewTable::UpdateView);
    connect(chkMultiple, &QCheckBox::toggled, this, &TfrmViewTable::UpdateView);
    connect(edtColumn, &QSpinBox::valueChanged, this, &TfrmViewTable::UpdateView);
    connect(grdText, &QTableWidget::cellClicked, this, [this](int, int column) {
        if (!Processing) edtColumn->setValue(std::max(2, column + 1));
    });
    AddHelpShortcut(this, QStringLiteral("ViewTable.html"));
}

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
    UpdateView();
}

void TfrmViewTable::GetData(QString& Filename, int& ColumnNumber, bool& TreatMultipleAsOne, QString& Delimiters) const
{
    Filename = edtFilename->text();
    ColumnNumber = edtColumn->value();
    TreatMultipleAsOne = chkMultiple->isChecked();
    Delimiters = cbDelimiters->currentText();
}

void TfrmViewTable::Browse()
{
    const QString start = RootContainer().UserDir();
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select a file"), start,
        QStringLiteral("Comma Separated Values (*.csv);;Text Files (*.txt);;All Files (*)"));
    QDir::setCurrent(start);
    if (file.isEmpty()) return;
    edtFilename->setText(RelativePath(QFileInfo(file).absoluteFilePath(), start));
    UpdateView();
}

void TfrmViewTable::UpdateView()
{
    if (Processing) return;
    Processing = true;
    grdText->clear();
    grdText->setRowCount(0);
    grdText->setColumnCount(0);
    QFile file(ExpandFileName(edtFilename->text()));
    if (!edtFilename->text().isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString delimiters = DelimiterChars(cbDelimiters->currentText());
        int line = 0;
        while (!file.atEnd() && line < kPreviewLines) {
            TLineSplitter splitter(QString::fromLocal8Bit(file.readLine()).trimmed(), delimiters,
                                   chkMultiple->isChecked());
            splitter.setUseQuote(true);
            if (splitter.Count() > grdText->columnCount()) grdText->setColumnCount(splitter.Count());
            grdText->insertRow(line);
            for (int c = 0; c < splitter.Count(); ++c)
                grdText->setItem(line, c, new QTableWidgetItem(splitter.GetWord(c)));
            ++line;
        }
        const int column = edtColumn->value() - 1;
        if (column < grdText->columnCount()) grdText->selectColumn(column);
    }
    Processing = false;
}
