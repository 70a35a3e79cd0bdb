// The simulation window with its live graph.
#include "ui/Simulation.h"

#include "experiment/Experiment.h"
#include "host/GraphTableData.h"
#include "ui/ChartBuilder.h"
#include "ui/ChildWindowSupport.h"
#include "ui/StopRun.h"
#include "util/Utilities.h"
#include "workspace/Preferences.h"

#include <qcustomplot.h>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Gathers the four simulation settings from the global preferences into one value, read each time
// Init creates a run.
TSimulationPrefs CurrentPrefs()
{
    const TPreferences& prefs = Preferences();
    TSimulationPrefs result;
    result.DomainCheck = prefs.DomainCheck();
    result.UnloadDLLSaveMode = prefs.UnloadDLLSaveMode();
    result.GiveSaveMessage = prefs.GiveSaveMessage();
    result.AskSaveAbort = prefs.AskSaveAbort();
    return result;
}

// Six colours that stay apart on white and in print.
const QColor kSeriesColours[] = {QColor(0, 90, 200), QColor(220, 50, 32), QColor(0, 150, 60),
                                 QColor(150, 60, 170), QColor(230, 140, 0), QColor(0, 160, 170)};

}  // namespace

TfrmSimulation::TfrmSimulation(QWidget* parent)
    : QWidget(parent),
      chtSim(new QCustomPlot),
      ggProgress(new QProgressBar),
      btnStartStop(new QPushButton(QStringLiteral("&Start"))),
      btnPauseResume(new QPushButton(QStringLiteral("&Pause"))),
      btnClose(new QPushButton(QStringLiteral("&Close"))),
      btnSpeedOptions(new QPushButton(QStringLiteral("Speed &options"))),
      lblCurrentTime(new QLabel(QStringLiteral("Current time:"))),
      lblEndTime(new QLabel(QStringLiteral("End time:"))),
      grpSpeedOptions(new QGroupBox(QStringLiteral("Speed options"))),
      edtDelay(new QLineEdit(QStringLiteral("0"))),
      edtInterval(new QLineEdit(QStringLiteral("1"))),
      tmrTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Simulation"));
    setMinimumSize(560, 380);
    btnStartStop->setObjectName(QStringLiteral("btnStartStop"));
    btnPauseResume->setObjectName(QStringLiteral("btnPauseResume"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    edtDelay->setObjectName(QStringLiteral("edtDelay"));
    edtInterval->setObjectName(QStringLiteral("edtInterval"));
    // Pause has nothing to act on until a run starts; StateChanged enables it once the run leaves
    // the idle state.
    btnPauseResume->setEnabled(false);
    ggProgress->setRange(0, 100);
    ggProgress->setValue(0);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnStartStop);
    bottom->addWidget(btnPauseResume);
    bottom->addWidget(btnClose);
    bottom->addWidget(btnSpeedOptions);
    bottom->addSpacing(12);
    bottom->addWidget(ggProgress, 1);
    bottom->addSpacing(12);
    bottom->addWidget(lblCurrentTime);
    bottom->addSpacing(12);
    bottom->addWidget(lblEndTime);

    auto* speed = new QHBoxLayout(grpSpeedOptions);
    auto* delayLabel = new QLabel(QStringLiteral("&Delay between outputs:"));
    delayLabel->setBuddy(edtDelay);
    auto* intervalLabel = new QLabel(QStringLiteral("Run &without interrupt for"));
    intervalLabel->setBuddy(edtInterval);
    auto* btnHide = new QPushButton(QStringLiteral("Hide options"));
    edtDelay->setMaximumWidth(70);
    edtInterval->setMaximumWidth(70);
    speed->addWidget(delayLabel);
    speed->addWidget(edtDelay);
    speed->addWidget(new QLabel(QStringLiteral("millisec")));
    speed->addSpacing(20);
    speed->addWidget(intervalLabel);
    speed->addWidget(edtInterval);
    speed->addWidget(new QLabel(QStringLiteral("output steps")));
    speed->addStretch(1);
    speed->addWidget(btnHide);
    // The speed options start hidden, and both Speed options and Hide options toggle them through
    // btnSpeedOptionsClick.
    grpSpeedOptions->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chtSim, 1);
    layout->addLayout(bottom);
    layout->addWidget(grpSpeedOptions);

    chtSim->setMinimumHeight(200);
    chtSim->legend->setVisible(true);
    // Puts the legend in the top-left corner inside the plot area.
    chtSim->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    chtSim->xAxis->setRange(0, 10);
    chtSim->yAxis->setRange(0, 100);
    chtSim->xAxis->setLabel(QStringLiteral("time"));

    connect(btnStartStop, &QPushButton::clicked, this, &TfrmSimulation::btnStartStopClick);
    connect(btnPauseResume, &QPushButton::clicked, this, &TfrmSimulation::btnPauseResumeClick);
    connect(btnClose, &QPushButton::clicked, this, [this] { emit closeRequested(); });
    connect(btnSpeedOptions, &QPushButton::clicked, this, &TfrmSimulation::btnSpeedOptionsClick);
    connect(btnHide, &QPushButton::clicked, this, &TfrmSimulation::btnSpeedOptionsClick);
    connect(edtDelay, &QLineEdit::editingFinished, this, &TfrmSimulation::edtDelayExit);
    connect(edtInterval, &QLineEdit::editingFinished, this, &TfrmSimulation::edtIntervalExit);
    // An interval of zero fires the timer as soon as the event loop is idle; edtDelayExit replaces
    // it with the delay the run accepts.
    tmrTimer->setInterval(0);
    connect(tmrTimer, &QTimer::timeout, this, [this] {
        // The timer is stopped on entry and restarted only at the end, so any delay counts from
        // the end of the work, and a run that paused or finished during the slice leaves it off.
        tmrTimer->stop();
        if (!FRun) return;
        // Without a delay, slices follow each other for up to kSliceMilliseconds before the window
        // answers again: a slice of a few rows alone would spend most of its time in the event loop.
        QElapsedTimer slice;
        slice.start();
        // With a delay of zero and slices of about 2 ms, some ten slices run before the window
        // answers; with any delay set, exactly one slice runs per timeout. FRun is tested again
        // after every slice.
        do FRun->TimerEvent();
        while (FRun && tmrTimer->interval() == 0 && FRun->TimerWanted() && slice.elapsed() < kSliceMilliseconds);
        if (FRun && FRun->TimerWanted()) tmrTimer->start();
        // Throttled redraw: most timeouts add rows without drawing them.
        Replot(false);
    });
    // F1, F4 and F5 are the main window's Help, Add graph and Add table, which act on this window.
    SetHelpPage(this, QStringLiteral("SimulationWindow.html"));
    // These actions also fill the context menu, since contextMenuEvent lists the window's actions.
    auto* addGraph = new QAction(QStringLiteral("Add &graph...\tF4"), this);
    connect(addGraph, &QAction::triggered, this, [this] { emit command(cmdAddGraph); });
    auto* addTable = new QAction(QStringLiteral("Add &table...\tF5"), this);
    connect(addTable, &QAction::triggered, this, [this] { emit command(cmdAddTable); });
    auto* help = new QAction(QStringLiteral("&Help\tF1"), this);
    connect(help, &QAction::triggered, this, [this] { ShowHelpPage(this, QStringLiteral("SimulationWindow.html")); });
    addActions({addGraph, addTable, help});
}

TfrmSimulation::~TfrmSimulation()
{
    // The timer stops before the run goes, so no timeout can reach a run that is being destroyed.
    tmrTimer->stop();
    FRun.reset();  // unloads the library
}

bool TfrmSimulation::Init(TExperiment* someExperiment, const QString& dllFilename, const QString& timeUnit)
{
    FExperiment = someExperiment;
    FTimeUnit = timeUnit;
    // The window itself, through its private base, is the feedback the run reports to.
    TSimulationFeedback& feedback = *this;
    FRun = std::make_unique<TSimulationRun>(*someExperiment, feedback, CurrentPrefs());
    if (!FRun->Init(dllFilename)) {
        // With no run left, Idle() is true and the buttons and edits do nothing.
        FRun.reset();
        return false;
    }
    // The chart and buttons are set up only once the library has loaded.
    SetUpChart();
    StateChanged();
    return true;
}

void TfrmSimulation::SetUpChart()
{
    const QStringList& shown = FRun->ShownVariables();
    TAxis range;
    // The value axis starts from the outputs' declared minimum and maximum; blank or non-numeric
    // bounds are skipped.
    for (const QString& name : shown)
        for (const QString& bound : {FExperiment->SimMaxValue(name), FExperiment->SimMinValue(name)})
            if (!bound.trimmed().isEmpty() && IsValidFloat(bound)) range.ProcessData(ToFloat(bound));
    MinY = range.ScaleMinimum();
    MaxY = range.ScaleMaximum();

    chtSim->clearGraphs();
    FSeries.clear();
    // Series i gets colour i, and kSeriesColours has six entries, so kMaxShown may not exceed six.
    // RowStored writes value i into series i, so the order follows ShownVariables.
    for (int i = 0; i < shown.size() && i < kMaxShown; ++i) {
        QCPGraph* series = chtSim->addGraph();
        series->setPen(QPen(kSeriesColours[i], 2));  // thinner once the series is long: see RowStored
        series->setName(ChartLabel(shown[i], FExperiment->SimUnit(shown[i])));
        // Lets the plot reduce dense data to fewer drawn points, which keeps redraws of long
        // series affordable.
        series->setAdaptiveSampling(true);
        FSeries.push_back(series);
    }
    const TSimulator* simulator = FRun->Simulator();
    // The time axis is fixed to the run's whole span, so the curves grow from left to right.
    chtSim->xAxis->setRange(simulator->StartTime(), simulator->EndTime());
    chtSim->xAxis->setLabel(ChartLabel(QStringLiteral("time"), FTimeUnit));
    chtSim->yAxis->setRange(MinY, MaxY);
    chtSim->yAxis->setLabel(shown.isEmpty() ? QStringLiteral("No outputs shown during simulation")
                                            : QStringLiteral("value (units in the legend)"));
    lblEndTime->setText(QStringLiteral("End time : ") + TSimulationRun::TimeText(simulator->EndTime()));
    Replot(true);
}

// Redraws the chart, either at once or only when enough time has passed since the last redraw.
void TfrmSimulation::Replot(bool now)
{
    // While the run goes on, the graph is redrawn at most every kReplotMilliseconds, counted from
    // the end of the last redraw, and a slow redraw spaces out the next ones: the run never spends
    // more than about a fifth of its time waiting on drawing.
    const qint64 pause = std::max<qint64>(kReplotMilliseconds, 4 * FReplotCost);
    // FSinceReplot is invalid before the first redraw, so the first call always draws.
    if (!now && FSinceReplot.isValid() && FSinceReplot.elapsed() < pause) return;
    QElapsedTimer cost;
    cost.start();
    chtSim->replot(QCustomPlot::rpImmediateRefresh);  // seen now, even while the run keeps the loop busy
    FReplotCost = cost.elapsed();
    FSinceReplot.start();
}

void TfrmSimulation::btnStartStopClick()
{
    if (!FRun) return;
    if (FRun->FormState() == TSimulationRun::kIdle) setFocus();
    FRun->StartStop();
    // Forced so the graph shows the state right after the button acted.
    Replot(true);
}

void TfrmSimulation::btnPauseResumeClick()
{
    if (FRun) FRun->PauseResume();
    Replot(true);
}

void TfrmSimulation::btnSpeedOptionsClick()
{
    // Shows or hides the speed options panel.
    grpSpeedOptions->setVisible(!grpSpeedOptions->isVisible());
}

void TfrmSimulation::edtDelayExit()
{
    if (!FRun) return;
    // The run checks the typed text and returns the text to show. A delay other than zero also
    // ends the several-slices loop in the timer handler, which runs only while the interval is
    // zero.
    edtDelay->setText(FRun->SetTimerIntervalText(edtDelay->text()));
    tmrTimer->setInterval(FRun->TimerInterval());
}

void TfrmSimulation::edtIntervalExit()
{
    // As for the delay, the edit shows the text the run returns for the typed number of output
    // steps.
    if (FRun) edtInterval->setText(FRun->SetAutoIntervalText(edtInterval->text()));
}

void TfrmSimulation::closeEvent(QCloseEvent* event)
{
    // The run may refuse the close, which keeps the window open with the timer untouched.
    if (FRun && !FRun->CloseQuery()) {
        event->ignore();
        return;
    }
    tmrTimer->stop();
    event->accept();
}

void TfrmSimulation::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu offers Add graph, Add table and Help, the actions added in the constructor.
    QMenu menu(this);
    for (QAction* action : actions()) menu.addAction(action);
    menu.exec(event->globalPos());
}

void TfrmSimulation::ShowError(const QString& message)
{
    ErrorBox(this, message);
}

void TfrmSimulation::ShowWarning(const QString& message)
{
    WarningBox(this, message);
}

bool TfrmSimulation::Confirm(const QString& question)
{
    Replot(true);  // the question stands over the whole graph, not the last redraw
    return YesNoBox(this, question);
}

TSimulationFeedback::TStepAnswer TfrmSimulation::AskStepSize(const QString& question)
{
    Replot(true);
    const auto answer = QMessageBox::warning(this, QStringLiteral("Warning"), question,
                                             QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    if (answer == QMessageBox::Retry) return TStepAnswer::Retry;
    if (answer == QMessageBox::Ignore) return TStepAnswer::Ignore;
    return TStepAnswer::Abort;
}

TSimulationFeedback::TStopAnswer TfrmSimulation::AskStop(const QString& startTime, const QString& currentTime,
                                                         const QString& endTime)
{
    // The modal dialog runs its own event loop, so a running timer would keep advancing the run
    // behind it.
    tmrTimer->stop();
    Replot(true);
    // A replacement answer set through SetStopAnswer skips the dialog.
    if (FStopAnswer) return FStopAnswer();
    TfrmStopRun dialog(this);
    dialog.Init(FExperiment, startTime, currentTime, endTime);
    // Commands given from the stop dialog go on as this window's own command signal.
    connect(&dialog, &TfrmStopRun::command, this, &TfrmSimulation::command);
    // Accepting the dialog aborts the run; any other way of closing it cancels the stop.
    return dialog.exec() == QDialog::Accepted ? TStopAnswer::AbortRun : TStopAnswer::Cancel;
}

void TfrmSimulation::SendCommand(int code)
{
    emit command(code);
}

void TfrmSimulation::RunStarting()
{
    // Each run starts with empty series, the bounds' axis range and thick pens again.
    SetUpChart();
}

void TfrmSimulation::StateChanged()
{
    // With no run, the buttons show the idle state. For example, while running they read Stop and
    // Pause, with Close disabled; while paused, Resume.
    const int state = FRun ? FRun->FormState() : TSimulationRun::kIdle;
    btnStartStop->setText(state == TSimulationRun::kIdle ? QStringLiteral("&Start") : QStringLiteral("&Stop"));
    btnPauseResume->setText(state == TSimulationRun::kPaused ? QStringLiteral("&Resume") : QStringLiteral("&Pause"));
    btnPauseResume->setEnabled(state != TSimulationRun::kIdle);
    btnClose->setEnabled(state != TSimulationRun::kRunning);
    if (FRun && FRun->TimerWanted()) {
        // A timer that is already active is left alone, so its pending timeout is not pushed back.
        if (!tmrTimer->isActive()) tmrTimer->start();
    } else {
        tmrTimer->stop();
        // Throttled redraws may have skipped the latest rows, so the graph is drawn in full once
        // the run stops asking for time.
        Replot(true);
    }
}

void TfrmSimulation::RowStored(double time, const std::vector<double>& shownValues)
{
    bool widened = false;
    for (size_t i = 0; i < shownValues.size() && i < FSeries.size(); ++i) {
        const double value = shownValues[i];
        FSeries[i]->addData(time, value);
        // Values beyond the bounds widen the value axis, so no part of a curve is hidden.
        if (std::isfinite(value) && (value < MinY || value > MaxY)) {
            // For example, with the axis at 0 to 100 and a value of 250, the margin is 0.03 × 250
            // = 7.5 and MaxY becomes 257.5. NaN and infinite values are plotted but never widen
            // the axis.
            const double margin = 0.03 * std::max(MaxY - MinY, std::abs(value));
            if (value < MinY) MinY = value - margin;
            if (value > MaxY) MaxY = value + margin;
            widened = true;
        }
    }
    if (widened) chtSim->yAxis->setRange(MinY, MaxY);
    // Wide pens cost a redraw of a long series a hundred times what thin ones do.
    if (!FSeries.empty() && FSeries.front()->dataCount() == kThinPenFromRows)
        for (QCPGraph* series : FSeries) series->setPen(QPen(series->pen().color(), 1));
}

void TfrmSimulation::Progress(int percent, const QString& currentTimeText)
{
    // A fast run reports after every slice; the eye needs no more than a few changes a second.
    if (percent != ggProgress->value() || !FSinceProgress.isValid() || FSinceProgress.elapsed() >= kReplotMilliseconds) {
        ggProgress->setValue(percent);
        lblCurrentTime->setText(currentTimeText);
        FSinceProgress.start();
    }
}
