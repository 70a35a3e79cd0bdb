// The tabular source dialog: chooses a delimited data file, its delimiter and the column of data,
// with a preview of the file's first lines. The experiment editor uses it for a tabular's source,
// the graph and table windows to choose measured data. Closing only hides it; the caller reads
// the choice back with GetData.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class TfrmViewTable : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPreviewLines = 200;

    explicit TfrmViewTable(QWidget* parent = nullptr);
    void SetData(const QString& Filename, int ColumnNumber, bool TreatMultipleAsOne, const QString& Delimiters);
    void GetData(QString& Filename, int& ColumnNumber, bool& TreatMultipleAsOne, QString& Delimiters) const;

private:
    void UpdateView();
    void Browse();

    bool Processing = false;
    QLineEdit* edtFilename;
    QComboBox* cbDelimiters;
    QCheckBox* chkMultiple;
    QSpinBox* edtColumn;
    QTableWidget* grdText;
};
