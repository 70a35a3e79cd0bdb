// The password dialog in its two modes.
#include "ui/Password.h"

#include "ui/ShowHelp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// FConfirm exists only in Change mode and stays null in Enter mode; accept relies on this to tell
// the modes apart. The unparented widgets are reparented when the layout is set on the dialog.
TdlgPassword::TdlgPassword(TMode mode, QWidget* parent) : QDialog(parent), FMode(mode), FPassword(new QLineEdit)
{
    setWindowTitle(mode == TMode::Enter ? QStringLiteral("Enter password") : QStringLiteral("Change password"));
    auto* form = new QFormLayout;
    FPassword->setEchoMode(QLineEdit::Password);
    FPassword->setMinimumWidth(240);
    auto* passwordLabel = new QLabel(QStringLiteral("&Enter password:"));
    passwordLabel->setBuddy(FPassword);
    form->addRow(passwordLabel, FPassword);
    if (mode == TMode::Change) {
        FConfirm = new QLineEdit;
        FConfirm->setEchoMode(QLineEdit::Password);
        auto* confirmLabel = new QLabel(QStringLiteral("&Confirm password:"));
        confirmLabel->setBuddy(FConfirm);
        form->addRow(confirmLabel, FConfirm);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgPassword::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowHelpPage(this, QStringLiteral("Password.html")); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The size is fixed only after all rows are in the layout, so the change-mode dialog is taller
    // and neither mode can be resized.
    setFixedSize(sizeHint());
    FPassword->setFocus();
}

QString TdlgPassword::Password() const
{
    return FPassword->text();
}

void TdlgPassword::accept()
{
    // Only change mode compares the two entries. On a mismatch both fields are cleared and the
    // dialog stays open, because QDialog::accept is never reached.
    if (FConfirm && FConfirm->text() != FPassword->text()) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Passwords are not the same, please enter again"));
        FPassword->clear();
        FConfirm->clear();
        FPassword->setFocus();
        return;
    }
    QDialog::accept();
}
