// The password dialog: asks for the model password (enter mode) or for a new one typed twice
// (change mode). Typed characters show as "*". It only collects the text; the main window checks
// or sets the password through the model's rights.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class TdlgPassword : public QDialog {
    Q_OBJECT

public:
    enum class TMode { Enter, Change };

    explicit TdlgPassword(TMode mode, QWidget* parent = nullptr);

    TMode Mode() const { return FMode; }
    // The typed password (after OK).
    QString Password() const;
    QLineEdit* PasswordField() const { return FPassword; }
    // None in enter mode.
    QLineEdit* ConfirmField() const { return FConfirm; }

    void accept() override;

private:
    TMode FMode;
    QLineEdit* FPassword;
    QLineEdit* FConfirm = nullptr;
};
