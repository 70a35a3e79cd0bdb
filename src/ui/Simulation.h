// The simulation window: runs the current experiment in the model library and shows the run as it
// goes. It owns the run control (TSimulationRun, which owns the simulator and so the loaded
// library) and answers its feedback with widgets: buttons by run state, the progress gauge, the
// live graph of up to six outputs, message boxes and the stop dialog. The run advances from a
// timer, a few output intervals per event, so the window and the program stay responsive; the
// chart is redrawn at most every kReplotMilliseconds while the run goes on.
#pragma once

#include "host/SimulationRun.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QCPGraph;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TExperiment;

class TfrmSimulation : public QWidget, private TSimulationFeedback {
    Q_OBJECT

public:
    static constexpr int kMaxShown = 6;
    static constexpr int kReplotMilliseconds = 100;
    static constexpr int kThinPenFromRows = 2000;
    static constexpr int kSliceMilliseconds = 20;

    explicit TfrmSimulation(QWidget* parent = nullptr);
    ~TfrmSimulation() override;

    // Loads the model library and prepares the chart. False when the window must close (the
    // library could not be loaded, or it belongs to another version of the model).
    bool Init(TExperiment* someExperiment, const QString& dllFilename, const QString& timeUnit);

    TSimulationRun* Run() const { return FRun.get(); }
    QCustomPlot* Chart() const { return chtSim; }
    QPushButton* StartStopButton() const { return btnStartStop; }
    QPushButton* PauseResumeButton() const { return btnPauseResume; }
    QPushButton* CloseButton() const { return btnClose; }
    bool Idle() const { return !FRun || FRun->FormState() == TSimulationRun::kIdle; }
    // Replaces the stop dialog (for tests and scripted use).
    void SetStopAnswer(std::function<TStopAnswer()> answer) { FStopAnswer = std::move(answer); }

public slots:
    void btnStartStopClick();
    void btnPauseResumeClick();
    void btnSpeedOptionsClick();

signals:
    // A command to the main window (21, 41, 61, 71, 72).
    void command(int code);
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // TSimulationFeedback
    void ShowError(const QString& message) override;
    void ShowWarning(const QString& message) override;
    bool Confirm(const QString& question) override;
    TStepAnswer AskStepSize(const QString& question) override;
    TStopAnswer AskStop(const QString& startTime, const QString& currentTime, const QString& endTime) override;
    void SendCommand(int code) override;
    void RunStarting() override;
    void StateChanged() override;
    void RowStored(double time, const std::vector<double>& shownValues) override;
    void Progress(int percent, const QString& currentTimeText) override;

    void SetUpChart();
    void Replot(bool now);
    void edtDelayExit();
    void edtIntervalExit();

    TExperiment* FExperiment = nullptr;
    std::unique_ptr<TSimulationRun> FRun;
    QString FTimeUnit;
    QCustomPlot* chtSim;
    std::vector<QCPGraph*> FSeries;
    QProgressBar* ggProgress;
    QPushButton* btnStartStop;
    QPushButton* btnPauseResume;
    QPushButton* btnClose;
    QPushButton* btnSpeedOptions;
    QLabel* lblCurrentTime;
    QLabel* lblEndTime;
    QGroupBox* grpSpeedOptions;
    QLineEdit* edtDelay;
    QLineEdit* edtInterval;
    QTimer* tmrTimer;
    QElapsedTimer FSinceReplot, FSinceProgress;
    qint64 FReplotCost = 0;  // milliseconds the last redraw took
    double MinY = 0, MaxY = 100;
    std::function<TStopAnswer()> FStopAnswer;
};
