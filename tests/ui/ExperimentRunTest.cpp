// Running experiments in the desktop program, driven as a user would: the example bundle is
// opened, an experiment created and edited, run to the end, run again with a pause, compared in one
// graph, exported, saved, closed and reopened with its results; a run that fails in model code
// names the component and leaves the program usable. The example's model library is compiled once
// with g++ for all tests of this file.
#include "ui/MainWindow.h"

#include "experiment/Experiment.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "model/ModelComponents.h"
#include "model/ModelTypes.h"
#include "ui/Compile.h"
#include "ui/DefineExperiment.h"
#include "ui/Graph.h"
#include "ui/SelectVariables.h"
#include "ui/Simulation.h"
#include "ui/Table.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include "ModalScript.h"
#include "UiTestSupport.h"

#include <qcustomplot.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The example bundle with its model library, compiled once.
TExampleBundle& CompiledExample()
{
    // The lambda runs once per test program, on the first call, so loading, editing, saving and
    // compiling happen only once; the bundle is heap-allocated so it outlives every test that
    // calls this function.
    static TExampleBundle* example = [] {
        auto* bundle = new TExampleBundle;
        TModalWatcher boxes;
        TKernel kernel;
        QString error;
        // EXPECT rather than ASSERT throughout the lambda: gtest's fatal assertions return void
        // and cannot be used in a lambda that returns the bundle pointer.
        kernel.LoadZMD(bundle->Bundle(), error);
        EXPECT_EQ(error, QString());
        // Experiments may set the example's parameters.
        TModel& model = *kernel.Model();
        // Each constant parameter is switched to adjustable before the bundle is saved, so the
        // parameter grid of every later experiment lists them.
        for (int i = 0; i < model.ComponentCount(tpConPar); ++i)
            static_cast<TParameter*>(model.Component(tpConPar, i))->ConParKind = cpAdjustable;
        // The kind changes above are direct field writes, so the model is flagged as changed by
        // hand before the save.
        model.setChanged(true);
        kernel.SaveZMD(error);
        EXPECT_EQ(error, QString());
        // The compile dialog is driven without a window: pressing OK directly, and an empty
        // LastError is the sign that the g++ build of the model library succeeded.
        TfrmCompile compile(*kernel.Model());
        compile.btnOkClick();
        EXPECT_EQ(compile.LastError(), QString());
        // The kernel lets go of the model before the lambda ends, so the window opened in SetUp is
        // the only holder of the bundle.
        kernel.CloseModel();
        return bundle;
    }();
    return *example;
}

class ExperimentRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called first so the one-time compile is done before the window opens the bundle; later
        // tests get the cached bundle at once.
        CompiledExample();
        // The window must be shown: SetParameter finds the cell editor by visibility, and the
        // screenshots need a painted window.
        FWindow.resize(1600, 1000);
        FWindow.show();
        // Every question box is routed here. The text is recorded, and only questions starting
        // with "Experiment has changed" get No; all others get Yes, e.g. "Model has changed. Save
        // and compile it now?" in the second test.
        FWindow.SetQuestion([this](const QString& text, QMessageBox::StandardButtons) {
            FQuestions << text;
            return text.startsWith(QStringLiteral("Experiment has changed")) ? QMessageBox::No : QMessageBox::Yes;
        });
        // Any save or open of an experiment file gets FNextFile, whatever the chooser's arguments,
        // so tests set FNextFile before triggering a save.
        FWindow.SetExpFileChooser([this](bool, const QString&) { return FNextFile; });
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without an open
        // model.
        ASSERT_TRUE(FWindow.OpenModel(CompiledExample().Bundle()));
    }
    void TearDown() override
    {
        // Each test gets a fresh window, and this closes the model before the window is destroyed.
        FWindow.CloseModel();
    }

    // Dereferences the kernel's experiment unchecked: callers must have created or opened one
    // first.
    TExperiment& Experiment() { return *FWindow.Kern().Experiment(); }
    // Plain concatenation with no separator added: every file a test writes lands beside the
    // compiled bundle.
    QString File(const QString& name) const { return CompiledExample().Folder() + name; }

    // Types a value into the value column of the parameter grid, as a user edits a cell.
    void SetParameter(const QString& name, const QString& value)
    {
        TfrmDefineExp* editor = FWindow.ExperimentWindow();
        // The parameters page is made current first so its grid and cell editors are visible.
        editor->Pages()->setCurrentIndex(TfrmDefineExp::pgParameters);
        QTableWidget* grid = editor->Grid(TfrmDefineExp::pgParameters);
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Column 0 holds the parameter name; the first row whose name matches is edited, and
            // the loop returns there.
            if (grid->item(row, 0)->text() != name) continue;
            // Column 3 is the value column that takes the typed text.
            grid->setCurrentCell(row, 3);
            grid->editItem(grid->item(row, 3));
            QWidget* cellEditor = nullptr;  // the open one: closed editors may wait to be deleted
            // If several line edits are visible, the last one found wins.
            for (QLineEdit* edit : grid->findChildren<QLineEdit*>())
                if (edit->isVisible()) cellEditor = edit;
            // An ASSERT in a helper only returns from the helper; the calling test goes on, so
            // later checks in it fail instead of stopping.
            ASSERT_NE(cellEditor, nullptr);
            // Ctrl+A selects the old value, so the typed text replaces it rather than being
            // appended.
            QTest::keyClick(cellEditor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(cellEditor, value);
            QTest::keyClick(cellEditor, Qt::Key_Return);
            QApplication::processEvents();  // the grid takes the text after the key
            return;
        }
        // Reached only when no row matched: the failure message lists every name in the grid to
        // show what was there.
        QStringList names;
        for (int row = 0; row < grid->rowCount(); ++row) names << grid->item(row, 0)->text();
        FAIL() << "no parameter " << name.toStdString() << " in " << names.join(u',').toStdString();
    }

    // Types into a run option field and leaves it.
    void SetRunOption(const QString& label, const QString& value)
    {
        TfrmDefineExp* editor = FWindow.ExperimentWindow();
        // The run options page is made current so the field can take focus and keys.
        editor->Pages()->setCurrentIndex(TfrmDefineExp::pgRunOptions);
        QLineEdit* field = editor->Field(label);
        ASSERT_NE(field, nullptr) << label.toStdString();
        field->setFocus();
        // selectAll makes the typed value replace the current text, as Ctrl+A does in the grid.
        field->selectAll();
        QTest::keyClicks(field, value);
        // Return ends the edit, and the editor checks the value then; for "0" that is the warning
        // the first test reads from FScript.
        QTest::keyClick(field, Qt::Key_Return);
    }

    TfrmSimulation* StartRun()
    {
        // The Run action opens or raises the simulation window; the run itself starts only with
        // the Start button below.
        FWindow.ExpActions().Run->trigger();
        TfrmSimulation* simulation = FWindow.SimulationWindow();
        // EXPECT, not ASSERT, because this helper returns a pointer; callers ASSERT on the
        // returned value.
        EXPECT_NE(simulation, nullptr);
        if (!simulation) return nullptr;
        // The click only starts the run; callers wait for Idle before reading results.
        QTest::mouseClick(simulation->StartStopButton(), Qt::LeftButton);
        return simulation;
    }

    // Declared before FWindow, so it is built before the window and destroyed after it, and it
    // handles modal boxes for the window's whole life.
    TModalScript FScript;
    TfrmMain FWindow;
    // Texts of every question box the fixture answered, in order.
    QStringList FQuestions;
    // The path the fixture's file choosers hand back.
    QString FNextFile;
};

TEST_F(ExperimentRun, CreateEditRunCompareExportSaveAndReopen)
{
    // A new experiment from the menu opens the editor.
    ASSERT_TRUE(FWindow.ExpActions().NewExperiment->isEnabled());
    // Run stays disabled until an experiment exists, and becomes enabled once NewExperiment has
    // made one.
    EXPECT_FALSE(FWindow.ExpActions().Run->isEnabled());
    FWindow.ExpActions().NewExperiment->trigger();
    TfrmDefineExp* editor = FWindow.ExperimentWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagExpDefinition)->windowTitle(),
              QStringLiteral("Experiment definition - [New Experiment]"));
    EXPECT_TRUE(FWindow.ExpActions().Run->isEnabled());
    Screenshot(&FWindow, QStringLiteral("experiment-editor-parameters"));

    // A wrong entry is put back with the warning; a valid one is what runs.
    SetRunOption(QStringLiteral("integration step"), QStringLiteral("0"));
    // FScript collects the texts of the message boxes it closes; the last one is the warning about
    // the zero step.
    ASSERT_FALSE(FScript.Texts().isEmpty());
    EXPECT_TRUE(FScript.Texts().last().startsWith(
        QStringLiteral("Value for field integration step should be larger than zero.\r\nReverting to ")));
    SetRunOption(QStringLiteral("integration step"), QStringLiteral("0.5"));
    // Setting the integration step also sets the maximal step, in the experiment and in its own
    // field.
    EXPECT_EQ(Experiment().MMaxTimeStep, QStringLiteral("0.5"));
    EXPECT_EQ(editor->Field(QStringLiteral("maximal integration step"))->text(), QStringLiteral("0.5"));
    SetRunOption(QStringLiteral("output interval (at steps)"), QStringLiteral("0.5"));
    Screenshot(&FWindow, QStringLiteral("experiment-editor-run-options"));
    editor->Pages()->setCurrentIndex(TfrmDefineExp::pgOutput);
    Screenshot(&FWindow, QStringLiteral("experiment-editor-output"));
    // r = 0.4 here is the faster growth that the compare step later expects to stay above the run
    // with 0.2.
    SetParameter(QStringLiteral("r"), QStringLiteral("0.4"));
    EXPECT_EQ(Experiment().ExpParameters.Find(QStringLiteral("r"))->Value, QStringLiteral("0.4"));
    Screenshot(&FWindow, QStringLiteral("experiment-editor-parameters"));

    // First run, to the end; the question about saving is answered No.
    TfrmSimulation* simulation = StartRun();
    ASSERT_NE(simulation, nullptr);
    // WaitFor polls until the run is idle; false means it did not get there in time.
    ASSERT_TRUE(WaitFor([&] { return simulation->Idle(); }));
    EXPECT_EQ(simulation->Run()->SimState(), TSimulator::kFinished);
    const int rows = Experiment().ExperimentData->Rows();
    // On failure the message shows every box text seen, which is where a failed run would say why.
    EXPECT_GT(rows, 10) << FScript.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(FScript.Texts().contains(
        QStringLiteral("Simulation has finished, save experiment definition and simulation data?")));
    // The simulation chart's first graph holds one point per stored output row.
    EXPECT_EQ(simulation->Chart()->graph(0)->dataCount(), rows);
    Screenshot(&FWindow, QStringLiteral("simulation-finished"));

    // The fixture's chooser returns this path when the save action asks for a file name.
    FNextFile = File(QStringLiteral("first.exp"));
    FWindow.ExpActions().SaveExperiment->trigger();
    ASSERT_TRUE(QFileInfo::exists(FNextFile));
    EXPECT_EQ(RootContainer().expFilename(), FNextFile);

    // Second run with another growth rate, slowed down, paused and resumed on the way.
    SetParameter(QStringLiteral("r"), QStringLiteral("0.2"));
    // The new value makes the stored outputs of the first run empty again before the second run.
    EXPECT_EQ(Experiment().ExperimentData->Rows(), 0) << "an edit discards the stored outputs";
    // Raises the simulation window before its delay field is edited.
    FWindow.FindChild(TfrmMain::tagSimulation)->widget()->activateWindow();
    // The delay field is found by object name; a value of 3 slows the run enough for the pause to
    // land before the end.
    auto* delay = simulation->findChild<QLineEdit*>(QStringLiteral("edtDelay"));
    delay->setText(QStringLiteral("3"));
    // setText does not emit editingFinished in Qt, so the signal is sent by hand for the window to
    // take the value.
    emit delay->editingFinished();
    QTest::mouseClick(simulation->StartStopButton(), Qt::LeftButton);
    // At least 5 rows are stored before pausing, so the pause falls in the middle of the run.
    ASSERT_TRUE(WaitFor([&] { return Experiment().ExperimentData->Rows() >= 5; }));
    QTest::mouseClick(simulation->PauseResumeButton(), Qt::LeftButton);
    EXPECT_EQ(simulation->Run()->FormState(), TSimulationRun::kPaused);
    EXPECT_EQ(simulation->PauseResumeButton()->text(), QStringLiteral("&Resume"));
    EXPECT_TRUE(simulation->CloseButton()->isEnabled());
    const int pausedRows = Experiment().ExperimentData->Rows();
    // qWait keeps the event loop turning for 60 ms; if the run went on while paused, rows would
    // grow.
    QTest::qWait(60);
    EXPECT_EQ(Experiment().ExperimentData->Rows(), pausedRows) << "nothing runs while paused";
    // Fewer rows than the full run proves the pause came before the end.
    EXPECT_LT(pausedRows, rows);
    Screenshot(&FWindow, QStringLiteral("simulation-paused"));
    QTest::mouseClick(simulation->PauseResumeButton(), Qt::LeftButton);
    EXPECT_EQ(simulation->Run()->FormState(), TSimulationRun::kRunning);
    ASSERT_TRUE(WaitFor([&] { return simulation->Idle(); }));
    // Same time span and output interval as the first run, so the resumed run ends with the same
    // row count.
    EXPECT_EQ(Experiment().ExperimentData->Rows(), rows);

    // Both runs in one graph: the output dialog takes every stored output.
    FScript.Then([](QWidget* dialog) {
        auto* select = qobject_cast<TfrmSelecVars*>(dialog);
        ASSERT_NE(select, nullptr);
        Screenshot(select, QStringLiteral("define-output"));
        QTest::mouseClick(select->AddAllButton(), Qt::LeftButton);
        select->accept();
    });
    FWindow.ExpActions().AddGraph->trigger();
    ASSERT_EQ(FWindow.OutputWindows().size(), 1);
    auto* graph = qobject_cast<TfrmGraph*>(FWindow.OutputWindows().first());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagGraph)->windowTitle(), QStringLiteral("Graph 1"));
    // The graph's own chooser returns first.exp, the file saved after the first run, as the
    // experiment to compare with.
    graph->SetFileChooser([this](const QString&, const QString&, const QString&, bool) { return File(QStringLiteral("first.exp")); });
    FWindow.ExpActions().CompareExperiment->trigger();
    TSelectedVars& vars = *graph->Variables();
    // Columns 1 and 2 are read below, so at least three are required.
    ASSERT_GE(vars.NumColumns(), 3);
    EXPECT_EQ(vars.GetColumnName(1), QStringLiteral("N"));
    // The star prefix marks the output taken from the compared file.
    EXPECT_EQ(vars.GetColumnName(2), QStringLiteral("*N"));
    EXPECT_EQ(graph->Chart()->graph(0)->dataCount(), rows);
    EXPECT_EQ(graph->Chart()->graph(1)->dataCount(), rows);
    EXPECT_EQ(graph->Chart()->graph(1)->pen().color(), graph->Chart()->graph(0)->pen().color())
        << "a compared output keeps its colour, dashed";
    EXPECT_EQ(vars.GetColumnSource(1), QStringLiteral("current run")) << "the run shown is not the one in first.exp";
    EXPECT_EQ(vars.GetColumnSource(2), QStringLiteral("first.exp"));
    // t is the time of the last row; there the run with r = 0.4 from first.exp must lie above the
    // current run with r = 0.2.
    const double t = vars.GetDataTime(rows - 1);
    EXPECT_LT(vars.GetDataValue(t, 1), vars.GetDataValue(t, 2)) << "the slower growth stays below the first run";
    // The x-axis label is built from the experiment's model time unit in brackets.
    EXPECT_EQ(graph->Chart()->xAxis->label(), QStringLiteral("time [") + Experiment().ModelTimeUnit + u']');
    // Maximised only for the screenshot, then put back so later windows open as usual.
    FWindow.FindChild(TfrmMain::tagGraph)->showMaximized();
    Screenshot(&FWindow, QStringLiteral("graph-compared"));
    FWindow.FindChild(TfrmMain::tagGraph)->showNormal();

    // The graph as PNG, SVG and PDF, and printed to a PDF file.
    for (const QString& name : {QStringLiteral("graph.png"), QStringLiteral("graph.svg"), QStringLiteral("graph.pdf")}) {
        // Only the extension differs between the three calls; an empty string back means success,
        // and over 1000 bytes shows the file holds a drawn chart.
        EXPECT_EQ(graph->SaveChart(File(name)), QString());
        EXPECT_GT(QFileInfo(File(name)).size(), 1000) << name.toStdString();
    }
    QFile svg(File(QStringLiteral("graph.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
    QPrinter printer;
    // A PDF-format printer writes to the named file, so printing runs without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File(QStringLiteral("printed-graph.pdf")));
    graph->PrintTo(printer);
    EXPECT_GT(QFileInfo(File(QStringLiteral("printed-graph.pdf"))).size(), 1000);

    // A table from the active graph takes its outputs at once; its raw data and CSV are written.
    FWindow.ExpActions().AddTable->trigger();
    ASSERT_EQ(FWindow.OutputWindows().size(), 2);
    auto* table = qobject_cast<TfrmTable*>(FWindow.ActiveOutputWindow());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagTable)->windowTitle(), QStringLiteral("Table 1"));
    EXPECT_EQ(table->CellText(0, 1), QStringLiteral("N"));
    // The table has its heading rows plus one row per stored output row.
    EXPECT_EQ(table->RowCount(), table->HeadingRows() + rows);
    EXPECT_TRUE(FWindow.ExpActions().ExportRawData->isEnabled());
    // The Save action's text follows the active output window, here the table.
    EXPECT_EQ(FWindow.ExpActions().SaveOutput->text(), QStringLiteral("&Save table..."));
    Screenshot(&FWindow, QStringLiteral("graph-and-table"));
    ASSERT_EQ(table->ExportRawCsv(File(QStringLiteral("raw.csv"))), QString());
    QFile raw(File(QStringLiteral("raw.csv")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = raw.readAll().split('\n');
    // The first line holds the quoted column names: time, the current N and the compared *N.
    EXPECT_TRUE(lines.first().startsWith("\"time\",\"N\",\"*N\"")) << lines.first().toStdString();
    EXPECT_EQ(lines.size(), rows + 2);  // names, rows, and the empty rest after the last line end
    ASSERT_EQ(table->SaveCsv(File(QStringLiteral("table.csv"))), QString());
    EXPECT_GT(QFileInfo(File(QStringLiteral("table.csv"))).size(), 100);
    QPrinter tablePrinter;
    tablePrinter.setOutputFormat(QPrinter::PdfFormat);
    tablePrinter.setOutputFileName(File(QStringLiteral("printed-table.pdf")));
    table->PrintTo(tablePrinter);
    EXPECT_GT(QFileInfo(File(QStringLiteral("printed-table.pdf"))).size(), 1000);

    // Saved under a new name, closed, and opened again from the history with its results.
    FNextFile = File(QStringLiteral("second.exp"));
    // Save As also asks the fixture's chooser, which now returns second.exp.
    FWindow.SaveExperimentAs();
    ASSERT_TRUE(QFileInfo::exists(FNextFile));
    // Cleared so only questions raised by the close are counted.
    FQuestions.clear();
    FWindow.ExpActions().CloseExperiment->trigger();
    EXPECT_EQ(FQuestions, QStringList()) << "a saved experiment closes without asking";
    // Closing removes the experiment along with its editor, simulation and output windows.
    EXPECT_EQ(FWindow.Kern().Experiment(), nullptr);
    EXPECT_TRUE(FWindow.OutputWindows().isEmpty());
    EXPECT_EQ(FWindow.ExperimentWindow(), nullptr);
    EXPECT_EQ(FWindow.SimulationWindow(), nullptr);
    // The first history entry is the most recently used file, second.exp.
    ASSERT_TRUE(FWindow.ExpActions().HistExp[0]->isVisible());
    FWindow.ExpActions().HistExp[0]->trigger();
    ASSERT_NE(FWindow.Kern().Experiment(), nullptr);
    EXPECT_EQ(RootContainer().expFilename(), File(QStringLiteral("second.exp")));
    // The reopened file holds r = 0.2, the value of the second run, and its stored rows.
    EXPECT_EQ(Experiment().ExpParameters.Find(QStringLiteral("r"))->Value, QStringLiteral("0.2"));
    EXPECT_EQ(Experiment().ExperimentData->Rows(), rows);
    EXPECT_TRUE(FWindow.Kern().ExpDataAvailable());
    // With a file behind it, the title shows the file name in place of "[New Experiment]".
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagExpDefinition)->windowTitle(),
              QStringLiteral("Experiment definition - second.exp"));
}

TEST_F(ExperimentRun, RunAfterAModelEditSavesAndCompilesAndTheExperimentStaysOpen)
{
    FWindow.ExpActions().NewExperiment->trigger();
    // A set parameter and a saved file let the test check that both survive the recompile.
    SetParameter(QStringLiteral("r"), QStringLiteral("0.3"));
    FNextFile = File(QStringLiteral("kept.exp"));
    FWindow.ExpActions().SaveExperiment->trigger();
    ASSERT_TRUE(QFileInfo::exists(FNextFile));

    // Flags the model as changed, so Run first asks to save and compile it.
    FWindow.Kern().Model()->setChanged(true);  // an edit in the model window
    // Answers the compile dialog that Run opens after the fixture answers Yes to the
    // save-and-compile question.
    FScript.Then([](QWidget* dialog) {
        auto* compile = qobject_cast<TfrmCompile*>(dialog);
        ASSERT_NE(compile, nullptr);
        compile->btnOkClick();
    });
    TfrmSimulation* simulation = StartRun();
    // StepsDone true means the queued compile handler actually ran.
    ASSERT_TRUE(FScript.StepsDone());
    EXPECT_TRUE(FQuestions.contains(QStringLiteral("Model has changed. Save and compile it now?")))
        << FQuestions.join(u'|').toStdString();
    ASSERT_NE(simulation, nullptr);
    ASSERT_TRUE(WaitFor([&] { return simulation->Idle(); }));
    EXPECT_EQ(simulation->Run()->SimState(), TSimulator::kFinished);
    // The experiment was not closed by the recompile: same file, same parameter value.
    EXPECT_EQ(RootContainer().expFilename(), File(QStringLiteral("kept.exp"))) << "the experiment stayed open";
    EXPECT_EQ(Experiment().ExpParameters.Find(QStringLiteral("r"))->Value, QStringLiteral("0.3"));
    EXPECT_EQ(Experiment().CheckModelInfoValid(), QString()) << "it belongs to the model compiled now";
    // Saving for the compile clears the model's changed flag.
    EXPECT_FALSE(FWindow.Kern().Model()->Changed());
}

TEST_F(ExperimentRun, FailureInModelCodeNamesTheComponentAndTheProgramGoesOn)
{
    FWindow.ExpActions().NewExperiment->trigger();
    ASSERT_NE(FWindow.ExperimentWindow(), nullptr);
    // Value 0 for this parameter makes the model code fail during the run.
    SetParameter(QStringLiteral("K"), QStringLiteral("0"));
    TfrmSimulation* simulation = StartRun();
    ASSERT_NE(simulation, nullptr);
    ASSERT_TRUE(WaitFor([&] { return simulation->Idle(); }));
    // Exactly one error box is expected, and its text names the failing component.
    const QStringList errors = FScript.Texts().filter(QStringLiteral("Simulation cannot be continued"));
    ASSERT_EQ(errors.size(), 1) << FScript.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("growth"))) << errors.first().toStdString();
    // The button is back to Start, so the same window can run again.
    EXPECT_EQ(simulation->StartStopButton()->text(), QStringLiteral("&Start"));

    // The program goes on: a sound value runs to the end in the same window.
    SetParameter(QStringLiteral("K"), QStringLiteral("1000"));
    // Clears the old error text so the check at the end sees only this run's boxes.
    FScript.ClearTexts();
    QTest::mouseClick(simulation->StartStopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return simulation->Idle(); }));
    EXPECT_EQ(simulation->Run()->SimState(), TSimulator::kFinished);
    EXPECT_TRUE(FScript.Texts().filter(QStringLiteral("cannot be continued")).isEmpty());
}

// The audit from the Simulation menu: a coarse step is flagged, a fine one passes, and the
// experiment keeps its settings and the rows of the run as set.
TEST_F(ExperimentRun, AuditAccuracyFlagsACoarseStepAndPassesAFineOne)
{
    FWindow.ExpActions().NewExperiment->trigger();
    ASSERT_NE(FWindow.ExperimentWindow(), nullptr);
    TfrmDefineExp* editor = FWindow.ExperimentWindow();
    editor->Pages()->setCurrentIndex(TfrmDefineExp::pgRunOptions);
    // Fixed step is chosen first, so RK4fixed is among the offered methods.
    editor->FixedStepButton()->click();
    QComboBox* methods = editor->MethodList();
    methods->setCurrentIndex(methods->findText(QStringLiteral("RK4fixed")));
    // setCurrentIndex does not emit activated in Qt; the signal is sent by hand so the editor
    // takes the choice.
    emit methods->activated(methods->currentIndex());  // as a user's choice in the list
    // Each audit sets the step, clears old box texts, runs the audit from the menu, checks that
    // the user's settings are back and returns every box text joined.
    const auto audit = [this](const QString& step) {
        SetRunOption(QStringLiteral("integration step"), step);
        FScript.ClearTexts();
        EXPECT_TRUE(FWindow.ExpActions().Audit->isEnabled());
        FWindow.ExpActions().Audit->trigger();
        EXPECT_EQ(Experiment().MMaxTimeStep, step) << "the settings are the user's again";
        EXPECT_EQ(Experiment().MMethod, QStringLiteral("RK4fixed"));
        return FScript.Texts().join(QStringLiteral(" | "));
    };
    // A step of 2 makes N disagree beyond the tolerance; 0.01 below passes.
    const QString coarse = audit(QStringLiteral("2"));
    EXPECT_TRUE(coarse.startsWith(QStringLiteral("Outputs that do not agree to 1e-06: N ("))) << coarse.toStdString();
    // After the audit, the rows are those of the run with the user's own settings, more than one.
    const int coarseRows = Experiment().ExperimentData->Rows();
    EXPECT_GT(coarseRows, 1);

    const QString fine = audit(QStringLiteral("0.01"));
    EXPECT_TRUE(fine.startsWith(QStringLiteral("All outputs agree to 1e-06 at "))) << fine.toStdString();
    EXPECT_GT(Experiment().ExperimentData->Rows(), 0);
}

// BDF is offered among the variable-step methods; chosen there, it is what runs and what the
// saved experiment says.
TEST_F(ExperimentRun, BdfChosenInTheEditorRunsAndIsSaved)
{
    FWindow.ExpActions().NewExperiment->trigger();
    TfrmDefineExp* editor = FWindow.ExperimentWindow();
    ASSERT_NE(editor, nullptr);
    editor->Pages()->setCurrentIndex(TfrmDefineExp::pgRunOptions);
    editor->FixedStepButton()->click();
    QComboBox* methods = editor->MethodList();
    // findText gives -1 when the item is absent: BDF is not listed among fixed-step methods.
    EXPECT_EQ(methods->findText(QStringLiteral("BDF")), -1) << "not a fixed-step method";
    editor->VariableStepButton()->click();
    ASSERT_NE(methods->findText(QStringLiteral("BDF")), -1);
    methods->setCurrentIndex(methods->findText(QStringLiteral("BDF")));
    // As above, the signal is emitted by hand because setCurrentIndex alone does not emit it.
    emit methods->activated(methods->currentIndex());  // as a user's choice in the list
    EXPECT_EQ(Experiment().MMethod, QStringLiteral("BDF"));

    TfrmSimulation* simulation = StartRun();
    ASSERT_NE(simulation, nullptr);
    ASSERT_TRUE(WaitFor([&] { return simulation->Idle(); }));
    // On failure the box texts show why the BDF run did not finish.
    EXPECT_EQ(simulation->Run()->SimState(), TSimulator::kFinished) << FScript.Texts().join(" | ").toStdString();
    EXPECT_GT(Experiment().ExperimentData->Rows(), 1);

    FNextFile = File(QStringLiteral("bdf.exp"));
    FWindow.ExpActions().SaveExperiment->trigger();
    QFile saved(FNextFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The method name appears in the saved file's text.
    EXPECT_TRUE(saved.readAll().contains("BDF"));
}

TEST_F(ExperimentRun, StopDialogAbortsTheRunAndClosingAsksAboutSaving)
{
    FWindow.ExpActions().NewExperiment->trigger();
    // A fine step and output interval with a delay of 2 keep the run going long enough to stop it
    // midway.
    SetRunOption(QStringLiteral("integration step"), QStringLiteral("0.01"));
    SetRunOption(QStringLiteral("output interval (at steps)"), QStringLiteral("0.01"));
    // Triggered directly rather than through StartRun, so the delay is set before Start is
    // pressed.
    FWindow.ExpActions().Run->trigger();
    TfrmSimulation* simulation = FWindow.SimulationWindow();
    ASSERT_NE(simulation, nullptr);
    auto* delay = simulation->findChild<QLineEdit*>(QStringLiteral("edtDelay"));
    delay->setText(QStringLiteral("2"));
    emit delay->editingFinished();
    QTest::mouseClick(simulation->StartStopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Experiment().ExperimentData->Rows() >= 3; }));
    // Handles the dialog that the Start/Stop click opens during a run, pressing its Stop button.
    FScript.Then([](QWidget* dialog) {
        Screenshot(dialog, QStringLiteral("stop-run"));
        auto* stop = dialog->findChild<QPushButton*>(QStringLiteral("btnStop"));
        ASSERT_NE(stop, nullptr);
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    // Clicking Start/Stop while running opens the stop dialog; the run is aborted before the click
    // returns.
    QTest::mouseClick(simulation->StartStopButton(), Qt::LeftButton);
    EXPECT_TRUE(FScript.StepsDone());
    EXPECT_TRUE(simulation->Idle());
    // An aborted run is idle but not in the finished state.
    EXPECT_NE(simulation->Run()->SimState(), TSimulator::kFinished);
    EXPECT_TRUE(FScript.Texts().contains(
        QStringLiteral("Simulation stopped, save experiment definition and simulation data?")));

    // Help in the simulation window opens its own page.
    QString opened;
    // Help opens its page through this opener, which records the address instead of starting a
    // browser.
    SetBrowserOpener([&opened](const QString& url) {
        opened = url;
        return true;
    });
    // Help opens the page of the active subwindow, so the simulation window is made active first.
    FWindow.MdiArea()->setActiveSubWindow(FWindow.FindChild(TfrmMain::tagSimulation));
    FWindow.Actions().Help->trigger();
    EXPECT_TRUE(opened.endsWith(QStringLiteral("SimulationWindow.html"))) << opened.toStdString();
    // An empty function puts back the default opener for later tests.
    SetBrowserOpener({});

    FQuestions.clear();
    // The fixture answers No to the save question, so the experiment closes without saving; it is
    // the only question asked.
    EXPECT_TRUE(FWindow.CloseExperiment());
    EXPECT_EQ(FQuestions, QStringList{QStringLiteral("Experiment has changed, do you want to save it?")});
}

}  // namespace
