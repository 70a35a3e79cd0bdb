// The print dialog over the model and experiment listings.
#include "ui/PrintDialog.h"

#include "experiment/Experiment.h"
#include "reporting/ModelListing.h"
#include "ui/ShowHelp.h"
#include "util/WholeFile.h"
#include "workspace/RootContainer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// The suffix is compared without regard to case: "list.HTML" counts as HTML, while "list.txt" or a
// name with no suffix does not.
bool IsHtmlFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QStringLiteral("htm"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QStringLiteral("html"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TdlgPrint::TdlgPrint(QWidget* parent)
    : QDialog(parent),
      FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FPrinterName(new QLabel(this)),
      FToFile(new QCheckBox(QStringLiteral("Print to file (ASCII or HTML)"), this))
{
    // The default chooser is a save dialog. A name typed without a suffix gets .txt added, and a
    // cancel returns an empty string. Execute and PrintHtml both ask for files through
    // FChooseFile.
    FChooseFile = [this](const QString& caption, const QString& filter, const QString& folder) {
        QFileDialog dialog(this, caption, folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    FError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };

    auto* setup = new QPushButton(QStringLiteral("&Setup"), this);
    auto* printer = new QHBoxLayout;
    printer->addWidget(new QLabel(QStringLiteral("Printer:"), this));
    printer->addWidget(FPrinterName, 1);
    printer->addWidget(setup);

    auto* margins = new QGroupBox(QStringLiteral("Margins (mm)"), this);
    auto* marginForm = new QFormLayout(margins);
    // The spin boxes are stored in the order top, bottom, left, right, and PrintHtml reads them by
    // these indices.
    const char* sides[] = {"&Top:", "&Bottom:", "&Left:", "&Right:"};
    for (int i = 0; i < 4; ++i) {
        FMargins[i] = new QSpinBox(margins);
        // Each margin ranges from 0 to 50 mm and starts at 20.
        FMargins[i]->setRange(0, 50);
        FMargins[i]->setValue(20);
        marginForm->addRow(QString::fromLatin1(sides[i]), FMargins[i]);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(printer);
    layout->addWidget(FToFile);
    layout->addWidget(margins);
    layout->addWidget(buttons);

    // The margins apply only when printing. Checking Print to file greys out the whole group, and
    // WriteToFile never reads them.
    connect(FToFile, &QCheckBox::toggled, margins, &QWidget::setDisabled);
    // The printer label is refreshed after the setup dialog whether it was accepted or cancelled,
    // because either way it edits the same FPrinter.
    connect(setup, &QPushButton::clicked, this, [this] {
        QPrintDialog dialog(FPrinter.get(), this);
        dialog.exec();
        FPrinterName->setText(PrinterName());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgPrint::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelpPage(this, QStringLiteral("PrintDialog.html")); });
    FPrinterName->setText(PrinterName());
}

TdlgPrint::~TdlgPrint() = default;

void TdlgPrint::InitModel(const TModel* model, const TModelRights* rights)
{
    FModel = model;
    FRights = rights;
    // The two Init methods exclude each other: each clears the other source. Html and WriteToFile
    // test FExperiment first.
    FExperiment = nullptr;
    setWindowTitle(QStringLiteral("Print model listing"));
}

void TdlgPrint::InitExperiment(const TExperiment* experiment)
{
    FExperiment = experiment;
    FModel = nullptr;
    setWindowTitle(QStringLiteral("Print experiment listing"));
}

QString TdlgPrint::PrinterName() const
{
    if (FPrinter->outputFormat() == QPrinter::PdfFormat) return QStringLiteral("Print to PDF file");
    const QString name = FPrinter->printerName();
    // An empty printer name means no printer is installed. PrintHtml then asks for a PDF file
    // instead.
    return name.isEmpty() ? QStringLiteral("Print to PDF file (no printer installed)") : name;
}

QString TdlgPrint::Html() const
{
    QString html;
    QTextStream stream(&html);
    // The experiment listing takes precedence. With neither source set, the result is an empty
    // string.
    if (FExperiment) FExperiment->HTMLListing(stream);
    else if (FModel) HTMLListing(*FModel, FRights, stream);
    stream.flush();
    return html;
}

bool TdlgPrint::WriteToFile(const QString& fileName)
{
    QString error;
    // The file name's suffix picks the format: .htm or .html gets the HTML listing encoded as
    // UTF-8, and any other name gets the plain listing. Errors from either path go to FError, and
    // the return value is true only when nothing failed.
    if (IsHtmlFileName(fileName)) {
        const QString cause = WriteWholeFile(fileName, Html().toUtf8());
        if (!cause.isEmpty())
            error = QStringLiteral("Error saving file\r\n") + fileName + QStringLiteral("\r\n") + cause;
    } else if (FExperiment) {
        error = FExperiment->PrintListing(fileName, 8);
    } else {
        error = PrintListing(*FModel, FRights, fileName, 8);
    }
    if (!error.isEmpty()) FError(error);
    return error.isEmpty();
}

bool TdlgPrint::PrintHtml()
{
    // Without a printer the listing goes to a PDF file.
    if (FPrinter->printerName().isEmpty() && FPrinter->outputFileName().isEmpty()) {
        // Cancelling the PDF chooser returns false, so accept keeps the dialog open.
        const QString pdf = FChooseFile(QStringLiteral("Print to PDF"), QStringLiteral("PDF files (*.pdf)"),
                                        RootContainer().UserDir());
        if (pdf.isEmpty()) return false;
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        // A name typed without its extension still gets a PDF that opens as one.
        FPrinter->setOutputFileName(pdf.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? pdf : pdf + QStringLiteral(".pdf"));
    }
    // QMarginsF takes left, top, right, bottom, so indices 2, 0, 3, 1 pick the Left, Top, Right
    // and Bottom spin boxes.
    const QMarginsF margins(FMargins[2]->value(), FMargins[0]->value(), FMargins[3]->value(), FMargins[1]->value());
    FPrinter->setPageMargins(margins, QPageLayout::Millimeter);
    FPrinter->setFromTo(1, 9999);
    QTextDocument document;
    document.setHtml(Html());
    // A document laid out on the printer's page is printed within the chosen margins; without a
    // page size of its own, printing would add 2 cm inside each of them. Sizes are in the
    // document's units, 96 to the inch.
    document.setPageSize(FPrinter->pageLayout().paintRect(QPageLayout::Inch).size() * 96.0);
    document.print(FPrinter.get());
    return true;
}

bool TdlgPrint::Execute()
{
    // If neither Init method was called there is nothing to print, and the dialog stays open.
    if (!FModel && !FExperiment) return false;
    if (!FToFile->isChecked()) return PrintHtml();
    // Experiment listings start in the experiment folder, and model listings start in the user
    // folder.
    const QString folder = FExperiment ? RootContainer().ExpDir() : RootContainer().UserDir();
    const QString fileName = FChooseFile(QStringLiteral("Print to File"),
                                         QStringLiteral("ASCII files (*.txt);;HTML files (*.htm *.html);;All files (*)"),
                                         folder);
    // A cancelled chooser gives an empty name and returns false. Otherwise the result is whether
    // the write succeeded.
    return !fileName.isEmpty() && WriteToFile(fileName);
}

void TdlgPrint::accept()
{
    // The dialog closes only on success. A cancelled chooser or a failed write leaves it open for
    // another try.
    if (Execute()) QDialog::accept();
}
