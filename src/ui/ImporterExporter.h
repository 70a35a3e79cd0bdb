// The import/export dialog: exchanges the current model or the current experiment with XML or
// JSON files. It chooses the format, the file and the
// one option (treat the imported document as new, or skip default and empty fields on export),
// runs the porter of the core and says how it went. Exporting a model needs the model password
// when the model has one.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TKernel;

class TfrmImportExport : public QDialog {
    Q_OBJECT

public:
    enum class TMode { ModelImport, ModelExport, ExpImport, ExpExport };

    // Asks for a file: start is the folder or file to start in, json the format shown first.
    // Returns the chosen file (empty when cancelled) and sets json to the chosen filter's format
    // (unchanged for "All files").
    using TFileChooser = std::function<QString(bool save, const QString& start, bool& json)>;

    explicit TfrmImportExport(QWidget* parent = nullptr);

    void InitModelImport(TKernel& aKern);
    void InitModelExport(TKernel& aKern);
    void InitExpImport(TKernel& aKern);
    void InitExpExport(TKernel& aKern);
    TMode Mode() const { return FMode; }

    void SetFileChooser(TFileChooser chooser) { FFileChooser = std::move(chooser); }
    QLineEdit* FileNameField() const { return FFileName; }
    QRadioButton* JsonButton() const { return FJson; }
    QRadioButton* XmlButton() const { return FXml; }
    QCheckBox* OptionBox() const { return FOption; }
    QPushButton* ActionButton() const { return FAction; }
    QPushButton* BrowseButton() const { return FBrowse; }

    // The action button: imports or exports. True on success (the dialog then closes with OK).
    bool Execute();

private:
    void Init(TKernel& aKern, TMode mode);
    void FormatChanged();
    void Browse();
    // Each returns the error text, empty on success.
    QString Import(const QString& fileName, bool xml);
    QString Export(const QString& fileName, bool xml);
    QString ImportExperimentFile(const QString& fileName, bool xml);
    bool IsImport() const { return FMode == TMode::ModelImport || FMode == TMode::ExpImport; }
    bool IsModel() const { return FMode == TMode::ModelImport || FMode == TMode::ModelExport; }

    TKernel* FKern = nullptr;
    TMode FMode = TMode::ModelImport;
    TFileChooser FFileChooser;
    QLineEdit* FFileName;
    QPushButton* FBrowse;
    QRadioButton* FJson;
    QRadioButton* FXml;
    QCheckBox* FOption;
    QPushButton* FAction;
};
