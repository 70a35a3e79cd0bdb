// The category name dialog.
#include "ui/DefineCategory.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// FName is created without a parent and is adopted by the dialog when the layouts are installed.
// The given name is preselected, so typing replaces it.
TfrmDefineCategory::TfrmDefineCategory(const QString& name, QWidget* parent) : QDialog(parent), FName(new QLineEdit(name))
{
    setWindowTitle(QStringLiteral("Model category"));
    auto* label = new QLabel(QStringLiteral("&Name: "));
    label->setBuddy(FName);
    FName->setMinimumWidth(260);
    FName->selectAll();
    // The name is a key of the customized model's files, where these characters split a line.
    FName->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^=\\[\\];]*")), FName));
    auto* form = new QFormLayout;
    form->addRow(label, FName);
    // The hint row repeats the validator's rule, since refused keys are dropped without any
    // message.
    form->addRow(QString(), new QLabel(QStringLiteral("Not in a name: = [ ] ;")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Returns the name without surrounding blanks, e.g. "  Soil  " gives "Soil"; an empty field gives
// an empty text.
QString TfrmDefineCategory::CategoryName() const
{
    return FName->text().trimmed();
}
