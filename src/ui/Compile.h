// The compile window ("Compile model"): a small modal dialog over the compiler driver. OK runs one
// compile; while the compiler works the status label follows the driver and the event loop keeps
// running, so the program stays responsive. A successful compile closes the dialog with OK.
#pragma once

#include "codegen/CompilerControl.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TModel;

class TfrmCompile : public QDialog, private TCompileFeedback {
    Q_OBJECT

public:
    TfrmCompile(const TModel& model, QWidget* parent = nullptr);

    QString StatusText() const;
    // The error of the last compile, empty after success or before any.
    const QString& LastError() const { return FLastError; }

public slots:
    void btnOkClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StatusChanged(const QString& status) override;
    bool ProcessPendingEvents() override;
    void ShowError(const QString& message) override;

    const TModel& FModel;
    QLabel* FStatus;
    QProgressBar* FProgress;
    QPushButton* FOk;
    QPushButton* FCancel;
    QPushButton* FHelp;
    bool FCompiling = false;
    QString FLastError;
};
