// The transfer dialog.
#include "ui/TransferComp.h"

#include "ui/HelpButton.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The combo's entries by position; position 0 is the prompt and stands for no type. The list is
// built once, on first use.
const QStringList& Entries()
{
    static const QStringList entries{
        QStringLiteral("-- make a choice --"), QStringLiteral("State variables"),  QStringLiteral("Auxiliary variables"),
        QStringLiteral("Pseudo constants"),    QStringLiteral("Constants and Parameters"), QStringLiteral("Tabulars"),
        QStringLiteral("Auxiliary functions"), QStringLiteral("Special state")};
    return entries;
}

// Inverts TypeCodeOfPosition over positions 1 and up; a code with no position gives 0, the prompt.
int PositionOfTypeCode(int typeCode)
{
    for (int position = 1; position < Entries().size(); ++position)
        if (TfrmTransferComp::TypeCodeOfPosition(position) == typeCode) return position;
    return 0;
}

}  // namespace

// Positions 3 and 4 swap their codes and the others map to themselves: Pseudo constants (position
// 3) is code 4, and Constants and Parameters (position 4) is code 3.
int TfrmTransferComp::TypeCodeOfPosition(int position)
{
    if (position == 3) return 4;
    if (position == 4) return 3;
    return position;
}

TfrmTransferComp::TfrmTransferComp(QWidget* parent)
    : QDialog(parent), FName(new QLabel(this)), FOriginal(new QLabel(this)), FTarget(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Transfer component"));
    FTarget->setObjectName(QStringLiteral("cbTarget"));
    FTarget->addItems(Entries());
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Component name: "), FName);
    auto* group = new QGroupBox(QStringLiteral("Transfer type"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Original type:"), FOriginal);
    form->addRow(QStringLiteral("&Target type:"), FTarget);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, this, QStringLiteral("TransferComponent.html"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmTransferComp::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addWidget(buttons);
    resize(380, 180);
}

// Shows the original type as its entry text. The target is reset to the prompt each time, so an
// earlier choice does not carry over.
void TfrmTransferComp::Init(const QString& name, int typeCode)
{
    FFromType = typeCode;
    FName->setText(name);
    FOriginal->setText(Entries().value(PositionOfTypeCode(typeCode)));
    FTarget->setCurrentIndex(0);
}

// Accepts only a real choice that differs from the original type; otherwise a warning shows and
// the dialog stays open. FToType is set only when the dialog is accepted.
void TfrmTransferComp::btnOKClick()
{
    const int position = FTarget->currentIndex();
    if (position <= 0) {
        ShowWarningBox(this, QStringLiteral("Please make a choice where to move to"));
        return;
    }
    const int typeCode = TypeCodeOfPosition(position);
    if (typeCode == FFromType) {
        ShowWarningBox(this, QStringLiteral("Cannot transfer to its own type"));
        return;
    }
    FToType = typeCode;
    accept();
}
