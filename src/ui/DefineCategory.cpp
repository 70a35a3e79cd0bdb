// The category name dialog.
#include "ui/DefineCategory.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmDefineCategory::TfrmDefineCategory(const QString& name, QWidget* parent) : QDialog(parent), FName(new QLineEdit(name))
{
    setWindowTitle(QStringLiteral("Model category"));
    auto* label = new QLabel(QStringLiteral("&Name: "));
    label->setBuddy(FName);
    FName->setMinimumWidth(260);
    FName->selectAll();
    auto* form = new QFormLayout;
    form->addRow(label, FName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString TfrmDefineCategory::CategoryName() const
{
    return FName->text().trimmed();
}
