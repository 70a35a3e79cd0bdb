// The tabular source dialog: chooses a delimited data file, its delimiter and the column of data,
// and previews the choice, as a chart of the column against the first (index) column or as the
// file's text. The experiment editor uses it for a tabular's source, the graph and table windows
// to choose measured data. Closing only hides it; the caller reads the choice back with GetData.
#pragma once

#include "host/TablePreview.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class TPreviewLinesModel;

class TfrmViewTable : public QDialog {
    Q_OBJECT

public:
    // Beyond these the preview is not rebuilt on every change: "&Update view" does it.
    static constexpr int kMaxAutoColumns = 100;
    static constexpr int kMaxAutoLines = 1000;

    explicit TfrmViewTable(QWidget* parent = nullptr);
    void SetData(const QString& Filename, int ColumnNumber, bool TreatMultipleAsOne, const QString& Delimiters);
    void GetData(QString& Filename, int& ColumnNumber, bool& TreatMultipleAsOne, QString& Delimiters) const;

    QCustomPlot* Chart() const { return chtColumn; }
    QTableView* TextGrid() const { return grdText; }

private:
    // A change of the file, delimiter, column or box: the preview follows when updating is
    // automatic, else "&Update view" is offered.
    void SourceChanged();
    // The preview, when the file exists; without a file it is emptied.
    void AutomaticUpdate();
    void UpdateView();
    void DrawChart();
    void ShowViewChoice();
    void Browse();

    bool Processing = false;
    TTablePreview FPreview;
    QLineEdit* edtFilename;
    QComboBox* cbDelimiters;
    QCheckBox* chkMultiple;
    QSpinBox* edtColumn;
    QRadioButton* rbLine;
    QRadioButton* rbPoints;
    QRadioButton* rbGraph;
    QRadioButton* rbText;
    QCheckBox* chkAutoUpdate;
    QPushButton* btnUpdate;
    QStackedWidget* FView;
    QCustomPlot* chtColumn;
    QTableView* grdText;
    TPreviewLinesModel* FLines;
};
