// The output definition dialog ("Define output"): edits the output selection of a graph or table
// window. The user picks outputs of the experiment by category and search text, orders them,
// chooses the independent variable and, for a graph, which outputs go on the right-hand axis and
// how each axis is scaled. OK writes the choice into the selection; Cancel leaves it unchanged.
#pragma once

#include "host/GraphTableData.h"
#include "ui/AxisScaleControls.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TExperiment;

class TfrmSelecVars : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSelecVars(QWidget* parent = nullptr);
    void Init(TExperiment* TheExperiment, TSelectedVars* TheVariables, bool WantGraph);

    QTableWidget* Available() const { return grdAvailable; }
    QTableWidget* Selected() const { return grdSelected; }
    QComboBox* IndependentVariable() const { return cbIndepVariable; }
    QPushButton* AddButton() const { return btnAdd; }
    QPushButton* AddAllButton() const { return btnAddAll; }
    const std::vector<TDependentVar>& SelectedNames() const { return FSelected; }
    // OK: the choice goes into the selection.
    void accept() override;

private:
    void FillAvailable();
    void Filter();
    void AddSelected(const QString& name, bool unique);
    void ShowSelected();
    void ChangeIndepVar();
    void ApplySelection();

    TExperiment* FExperiment = nullptr;
    TSelectedVars* SelectionData = nullptr;
    bool GraphMode = true;
    std::vector<TDependentVar> FSelected;
    QStringList AvailableNames, AvailableDescrs, AvailableUnits;
    QString CurrIndepVar;
    bool BackupIndepVar = false;

    QLineEdit* edtSearch;
    QCheckBox* chkDescrToo;
    QComboBox* cbCategory;
    QTableWidget* grdAvailable;
    QLabel* lblAvailableCount;
    QPushButton* btnAdd;
    QPushButton* btnAddAll;
    QComboBox* cbIndepVariable;
    QTableWidget* grdSelected;
    QLabel* lblSelectedCount;
    QLabel* lblDescription;
    QPushButton* btnGraphOptions;
    QGroupBox* grpGraphOptions;
    TAxisScaleControls FAxes[3];
};
