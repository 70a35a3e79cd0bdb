// The print dialog of the listings: prints the HTML listing of a model or an experiment with the
// chosen margins, or writes it to a file, as HTML when the file name ends in ".htm" or ".html" and
// as the text listing otherwise. Without an installed printer it prints to a PDF file.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPrinter;
class QSpinBox;
class TExperiment;
class TModel;
class TModelRights;

class TdlgPrint : public QDialog {
    Q_OBJECT

public:
    // Asks for a file name to save under ("Print to File"); empty when cancelled. Replaceable for tests.
    using TFileChooser = std::function<QString(const QString& caption, const QString& filter, const QString& folder)>;
    using TError = std::function<void(const QString& text)>;

    explicit TdlgPrint(QWidget* parent = nullptr);
    ~TdlgPrint() override;

    void InitModel(const TModel* model, const TModelRights* rights);
    void InitExperiment(const TExperiment* experiment);

    void SetFileChooser(TFileChooser chooser) { FChooseFile = std::move(chooser); }
    void SetErrorBox(TError error) { FError = std::move(error); }
    QCheckBox* PrintToFile() const { return FToFile; }
    // Top, bottom, left and right margins in millimetres.
    QSpinBox* Margin(int side) const { return FMargins[side]; }
    QString PrinterName() const;
    // The printer OK prints on; a test points it at a PDF file.
    QPrinter* Printer() const { return FPrinter.get(); }

    // What OK does: prints or writes the file. False when nothing was written (cancelled or failed).
    [[nodiscard]] bool Execute();

public slots:
    void accept() override;

private:
    [[nodiscard]] bool WriteToFile(const QString& fileName);
    [[nodiscard]] bool PrintHtml();
    QString Html() const;

    const TModel* FModel = nullptr;
    const TModelRights* FRights = nullptr;
    const TExperiment* FExperiment = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
    TFileChooser FChooseFile;
    TError FError;
    QLabel* FPrinterName;
    QCheckBox* FToFile;
    QSpinBox* FMargins[4];
};
