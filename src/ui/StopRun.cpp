// The stop dialog of a run.
#include "ui/StopRun.h"

#include "experiment/Experiment.h"
#include "ui/ChildWindowSupport.h"
#include "workspace/Preferences.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The Abort button has the accept role, but its click goes through btnStopClick, which accepts the
// dialog only at its end. Cancel rejects and leaves the run paused. Save only emits a command and
// leaves the dialog open.
TfrmStopRun::TfrmStopRun(QWidget* parent) : QDialog(parent), FTimes(new QLabel), chkAskSave(new QCheckBox)
{
    setWindowTitle(QStringLiteral("Stop run"));
    chkAskSave->setText(QStringLiteral("&Give save message"));
    auto* buttons = new QDialogButtonBox;
    QPushButton* stop = buttons->addButton(QStringLiteral("&Abort run"), QDialogButtonBox::AcceptRole);
    stop->setObjectName(QStringLiteral("btnStop"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QPushButton* save = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("btnSave"));
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    connect(stop, &QPushButton::clicked, this, &TfrmStopRun::btnStopClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &TfrmStopRun::btnSaveClick);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpPage(this, QStringLiteral("StopRun.html")); });
    // Each toggle writes the preference at once, so the choice holds even when the dialog is then
    // cancelled.
    connect(chkAskSave, &QCheckBox::toggled, this, [](bool on) { Preferences().SetAskSaveAbort(on); });
    AddHelpShortcut(this, QStringLiteral("StopRun.html"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The run is paused. Abort it, or cancel to keep it paused.")));
    layout->addWidget(FTimes);
    layout->addWidget(chkAskSave);
    layout->addWidget(buttons);
}

void TfrmStopRun::Init(TExperiment* Expmt, const QString& StartTime, const QString& CurrTime, const QString& EndTime)
{
    FExperiment = Expmt;
    const bool ask = Preferences().AskSaveAbort();
    // Signals are blocked while the box is set from the preference, so the toggled handler does
    // not write the same value back.
    chkAskSave->blockSignals(true);
    chkAskSave->setChecked(ask);
    chkAskSave->blockSignals(false);
    FTimes->setText(QStringLiteral("Start time: %1\nCurrent time: %2\nEnd time: %3").arg(StartTime, CurrTime, EndTime));
}

void TfrmStopRun::btnStopClick()
{
    // The question comes only when the box is checked, Init gave an experiment and that experiment
    // reports a change. If any of these is missing, the run is aborted without asking.
    if (chkAskSave->isChecked() && FExperiment && FExperiment->DataOrDefChanged()) {
        // Answering no marks the experiment data as unchanged instead of saving it. In both cases
        // the dialog is then accepted.
        if (YesNoBox(this, QStringLiteral("Simulation stopped, save experiment definition and simulation data?")))
            emit command(cmdSaveExperiment);
        else
            FExperiment->ExperimentData->Changed = false;
    }
    accept();
}

void TfrmStopRun::btnSaveClick()
{
    // Saving leaves the dialog open, so the user can still abort or cancel afterwards.
    emit command(cmdSaveExperiment);
}
