// The array-dimensions dialog ("Array dimensions"): the indices of an array component, one row
// each with its index name, lower bound, family and upper-bound offset. OK checks the rows and
// keeps the dialog open on the first row with a problem.
#pragma once

#include "check/ComponentRules.h"

#include <QDialog>

class QLabel;
class QTableWidget;
class TModel;

class TfrmDimSpec : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDimSpec(QWidget* parent = nullptr);

    // Shows the rows and, as a reminder, the model's families.
    void Init(const QList<TIndexRow>& indices, const TModel& model);
    // The rows that have an index name (after OK).
    QList<TIndexRow> Indices() const;
    QTableWidget* Grid() const { return FGrid; }

public slots:
    void btnOKClick();

private:
    QList<TIndexRow> AllRows() const;

    QTableWidget* FGrid;
    QLabel* FFamilies;
};
