// The main window's accuracy audit: the experiment run as set and once more finer, with a progress
// dialog, and the verdict with each output's largest difference. Part of TfrmMain (MainWindow.h).
#include "ui/MainWindow.h"

#include "experiment/Experiment.h"
#include "host/AccuracyAudit.h"
#include "kernel/Kernel.h"
#include "ui/ChildWindowSupport.h"
#include "ui/Simulation.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// The two runs' side of the audit: one progress bar over both, errors as message boxes, no
// questions (nothing is saved by an audit).
class TAuditFeedback : public TSimulationFeedback {
public:
    explicit TAuditFeedback(QWidget* parent)
        : FProgress(QStringLiteral("Running the experiment as set..."), QString(), 0, 200, parent)
    {
        FProgress.setWindowTitle(QStringLiteral("Audit accuracy"));
        FProgress.setWindowModality(Qt::WindowModal);
        FProgress.setCancelButton(nullptr);
        FProgress.setMinimumDuration(300);
    }
    void ShowError(const QString& message) override
    {
        QMessageBox::critical(FProgress.parentWidget(), QStringLiteral("Audit accuracy"), message);
    }
    void ShowWarning(const QString& message) override
    {
        QMessageBox::warning(FProgress.parentWidget(), QStringLiteral("Audit accuracy"), message);
    }
    bool Confirm(const QString&) override { return false; }
    TStepAnswer AskStepSize(const QString&) override { return TStepAnswer::Ignore; }
    TStopAnswer AskStop(const QString&, const QString&, const QString&) override { return TStopAnswer::AbortRun; }
    void SendCommand(int) override {}
    void RunStarting() override
    {
        if (++FRun == 2) FProgress.setLabelText(QStringLiteral("Running it again, finer..."));
    }
    void StateChanged() override {}
    void RowStored(double, const std::vector<double>&) override {}
    // The modal progress dialog keeps the window painted while the runs go on.
    void Progress(int percent, const QString&) override { FProgress.setValue((FRun - 1) * 100 + percent); }

private:
    QProgressDialog FProgress;
    int FRun = 0;
};

}  // namespace

bool TfrmMain::AuditAccuracy()
{
    if (!EnsureCompiled()) return false;
    TExperiment* experiment = FKern->Experiment();
    if (!experiment) return false;
    Broadcast(cmdCommitEdits);
    if (!ValidateExperiment(QString())) return false;
    // The library holds one simulation at a time: the simulation window gives it up first.
    if (QMdiSubWindow* simulation = FindChild(tagSimulation); simulation && !simulation->close()) return false;

    TSimulationPrefs prefs;
    prefs.DomainCheck = Preferences().DomainCheck();
    prefs.UnloadDLLSaveMode = Preferences().UnloadDLLSaveMode();
    TAuditReport report;
    QString error;
    {
        TAuditFeedback feedback(this);
        error = RunAccuracyAudit(*experiment, RootContainer().dllFilename(), feedback, prefs, report);
    }
    Broadcast(cmdReread);  // the first run's outputs are the experiment's now
    UpdateCommands();
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    QMessageBox box(report.AllAgree() ? QMessageBox::Information : QMessageBox::Warning, QStringLiteral("Audit accuracy"),
                    report.Verdict().left(1).toUpper() + report.Verdict().mid(1), QMessageBox::Ok, this);
    box.setInformativeText(report.AllAgree()
                               ? QStringLiteral("A finer run (half the step, or a hundredth of the error bounds "
                                                "and a tenth of the largest step) gives the same outputs.")
                               : QStringLiteral("A finer run (half the step, or a hundredth of the error bounds "
                                                "and a tenth of the largest step) gives other outputs: choose a "
                                                "smaller step or error bound."));
    box.setDetailedText(report.Lines().join(u'\n'));
    box.exec();
    return report.AllAgree();
}
