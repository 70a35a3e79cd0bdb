// The compile window ("Compile model"): a small modal dialog over the compiler driver. OK runs one
// compile; while the compiler works the status label follows the driver and the event loop keeps
// running, so the program stays responsive. A successful compile closes the dialog with OK.
// Cancel, closing the window or quitting the program during a compile cancels it: the driver
// stops the compiler, and the window closes once it has.
#pragma once

#include "codegen/CompilerControl.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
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
    // The compiler's error lines of the last failed compile, each in the model source with its
    // component; hidden when there are none.
    QPlainTextEdit* CompilerErrorsView() const { return FCompilerErrors; }

public slots:
    void btnOkClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    // Sees the program's quit request while a compile runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StatusChanged(const QString& status) override;
    bool ProcessPendingEvents() override;
    void ShowError(const QString& message) override;
    void ShowCompilerErrors(const QStringList& lines) override;

    const TModel& FModel;
    QLabel* FStatus;
    QProgressBar* FProgress;
    QPlainTextEdit* FCompilerErrors;
    QPushButton* FOk;
    QPushButton* FCancel;
    QPushButton* FHelp;
    bool FCompiling = false;
    bool FCancelRequested = false;  // during the current compile
    bool FQuitRequested = false;    // the program was asked to quit during it
    QString FLastError;
};
