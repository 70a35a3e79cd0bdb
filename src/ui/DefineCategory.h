// The category name dialog of the customizer ("Model category"): one name field, used for new,
// renamed and copied categories.
#pragma once

#include <QDialog>

class QLineEdit;

class TfrmDefineCategory : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDefineCategory(const QString& name, QWidget* parent = nullptr);
    QString CategoryName() const;
    QLineEdit* NameField() const { return FName; }

private:
    QLineEdit* FName;
};
