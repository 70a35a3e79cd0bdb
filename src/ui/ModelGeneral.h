// The general-data dialog ("Model definition: general"): the model's name, version, time unit,
// description, authors and references, and the array families with their sizes. OK checks them
// and only then replaces the model's data.
#pragma once

#include "check/ComponentRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TModel;

class TfrmModelGeneral : public QDialog {
    Q_OBJECT

public:
    explicit TfrmModelGeneral(QWidget* parent = nullptr);

    // Shows the model's data; familyIndex (0-based, -1 for none) selects a family row.
    void Init(TModel* model, int familyIndex);

    QLineEdit* edtName() const { return FName; }
    QLineEdit* edtVersion() const { return FVersion; }
    QLineEdit* edtTimeUnit() const { return FTimeUnit; }
    QTableWidget* grdFamilies() const { return FFamilies; }

public slots:
    void btnOKClick();

private:
    TGeneralData Data() const;

    TModel* FModel = nullptr;
    QLineEdit* FName;
    QLineEdit* FVersion;
    QLabel* FDate;
    QLineEdit* FTimeUnit;
    QPlainTextEdit* FDescription;
    QPlainTextEdit* FAuthors;
    QPlainTextEdit* FReferences;
    QTableWidget* FFamilies;
};
