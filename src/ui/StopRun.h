// The "Stop run" dialog of the simulation window: shows when the run started, where it is and
// where it would end, and lets the user abort the run (asking about saving when the experiment
// changed), save the experiment while deciding, or go back to the paused run.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class TExperiment;

class TfrmStopRun : public QDialog {
    Q_OBJECT

public:
    explicit TfrmStopRun(QWidget* parent = nullptr);
    void Init(TExperiment* Expmt, const QString& StartTime, const QString& CurrTime, const QString& EndTime);

signals:
    // A command to the main window (61: save the experiment).
    void command(int code);

private:
    void btnStopClick();
    void btnSaveClick();

    TExperiment* FExperiment = nullptr;
    QLabel* FTimes;
    QCheckBox* chkAskSave;
};
