// The experiment's further dialogs, driven as a user would in the desktop program: moving related
// tabulars to a new data file (and the run reading it), laying out a graph (and the layout
// staying through redraws), and printing the experiment listing. The example "RiverDelay" gets two
// more tabulars that read the same file as its inflow; it is checked and compiled with g++ once
// for all tests of this file.
#include "ui/MainWindow.h"

#include "check/ModelCheck.h"
#include "experiment/Experiment.h"
#include "host/ExperimentExport.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "model/ModelComponents.h"
#include "model/ModelTypes.h"
#include "ui/Compile.h"
#include "ui/DefineExperiment.h"
#include "ui/Graph.h"
#include "ui/GraphLayoutDialog.h"
#include "ui/PrintDialog.h"
#include "ui/RelatedTabulars.h"
#include "ui/SelectVariables.h"
#include "ui/Simulation.h"
#include "ui/TabularSource.h"
#include "util/Utilities.h"

#include "DialogDriving.h"
#include "ModalScript.h"
#include "UiTestSupport.h"

#include <qcustomplot.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The river example with inflow, inflow2 and inflow3 all reading inflow.csv (by its full name),
// and a second file with every inflow doubled.
class TRiverBundle {
public:
    // Taking the canonical path resolves links in the temporary folder's name. The file names
    // built here then match, string for string, what the dialogs show.
    TRiverBundle() : FDir(QDir(FTemp.path()).canonicalPath() + u'/') {}
    QString Bundle() const { return FDir + QStringLiteral("RiverDelay.zmd"); }
    QString OldFile() const { return FDir + QStringLiteral("inflow.csv"); }
    QString NewFile() const { return FDir + QStringLiteral("inflow-doubled.csv"); }
    QString File(const QString& name) const { return FDir + name; }

private:
    // Declared before FDir, so it is constructed first and its path is ready when FDir is
    // initialized.
    QTemporaryDir FTemp;
    QString FDir;
};

// Rewrites inflow.csv with the second field doubled on each line where it parses as a number:
// "3,0.2" becomes "3,0.4". Fields after the second are dropped. Lines whose second field is not a
// number, such as a heading or an empty line, are copied trimmed.
void WriteDoubledInflow(const TRiverBundle& river)
{
    QFile in(river.OldFile());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray doubled;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        bool number = false;
        const double value = fields.value(1).toDouble(&number);
        doubled += number ? fields[0] + ',' + QByteArray::number(2 * value) : line.trimmed();
        doubled += '\n';
    }
    QFile out(river.NewFile());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(doubled);
}

// The function-local static runs the lambda once, on the first call, and the bundle is kept for
// the whole run, so every test shares one compiled copy. Setup failures use EXPECT, so they are
// reported and the bundle is still returned.
TRiverBundle& CompiledRiver()
{
    static TRiverBundle* river = [] {
        auto* bundle = new TRiverBundle;
        // ZELTO_BUILD_DIR comes from the build and points at the installed example models.
        const QString example = QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/RiverDelay/");
        for (const QString& name : {QStringLiteral("RiverDelay.zmd"), QStringLiteral("RiverDelay.mdl"), QStringLiteral("inflow.csv")})
            EXPECT_TRUE(QFile::copy(example + name, bundle->File(name))) << name.toStdString();
        WriteDoubledInflow(*bundle);
        TModalWatcher boxes;
        TKernel kernel;
        QString error;
        kernel.LoadZMD(bundle->Bundle(), error);
        EXPECT_EQ(error, QString());
        TModel& model = *kernel.Model();
        // The static_cast relies on tabular 0 of this example being inflow.
        auto* inflow = static_cast<TTabular*>(model.Component(tpTabular, 0));
        // The full name is stored, so the clones and the related-tabulars dialog all compare
        // against the same OldFile string.
        inflow->DefaultFile = bundle->OldFile();
        for (const QString& name : {QStringLiteral("inflow2"), QStringLiteral("inflow3")}) {
            // Each clone copies inflow, DefaultFile included, so inflow2 and inflow3 read the same
            // file and show up as related tabulars.
            std::unique_ptr<TModelComponent> copy = inflow->Clone();
            copy->Name = name;
            model.AddComponent(std::move(copy));
        }
        model.setChanged(true);
        kernel.SaveZMD(error);
        EXPECT_EQ(error, QString());
        TModelCheck check;
        check.Run(model);
        EXPECT_EQ(check.NrErrors(), 0);
        // btnOkClick runs the compile without showing the dialog; an empty LastError means it
        // succeeded.
        TfrmCompile compile(model);
        compile.btnOkClick();
        EXPECT_EQ(compile.LastError(), QString());
        // Closed again, so each test opens the saved bundle through the window itself.
        kernel.CloseModel();
        return bundle;
    }();
    return *river;
}

void ClickOk(QWidget* dialog)
{
    // findChild returns the first button box found, so this assumes the dialog has exactly one.
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Returns the first row whose cell in the column has exactly this text, or -1. Empty cells are
// skipped instead of dereferenced.
int RowOf(QTableWidget* grid, int column, const QString& text)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, column) && grid->item(row, column)->text() == text) return row;
    return -1;
}

// A user's double click: a click, then the second press that makes it double.
void DoubleClickCell(QTableWidget* grid, int row, int column)
{
    // visualItemRect is in viewport coordinates, so both clicks go to the viewport and not to the
    // table widget.
    const QPoint centre = grid->visualItemRect(grid->item(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

class ExperimentDialogs : public ::testing::Test {
protected:
    // CompiledRiver is called before anything else, so a slow first build of the bundle happens
    // outside the test body.
    void SetUp() override
    {
        CompiledRiver();
        // The window is shown at a fixed size because the tests click at on-screen positions and
        // take screenshots.
        FWindow.resize(1600, 1000);
        FWindow.show();
        // "Experiment has changed" is answered No so closing in TearDown stores nothing; every
        // other question gets Yes.
        FWindow.SetQuestion([](const QString& text, QMessageBox::StandardButtons) {
            return text.startsWith(QStringLiteral("Experiment has changed")) ? QMessageBox::No : QMessageBox::Yes;
        });
        ASSERT_TRUE(FWindow.OpenModel(CompiledRiver().Bundle()));
    }
    void TearDown() override { FWindow.CloseModel(); }

    TExperiment& Experiment() { return *FWindow.Kern().Experiment(); }

    // Starts a run from the menu and waits for its end.
    void RunToTheEnd()
    {
        // The run is started from the menu, then the start button is clicked and the test waits
        // until the simulation is idle. If fewer than 11 rows were stored, the failure shows the
        // collected message texts.
        FWindow.ExpActions().Run->trigger();
        TfrmSimulation* simulation = FWindow.SimulationWindow();
        ASSERT_NE(simulation, nullptr);
        QTest::mouseClick(simulation->StartStopButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return simulation->Idle(); }));
        ASSERT_GT(Experiment().ExperimentData->Rows(), 10) << FScript.Texts().join(QStringLiteral(" | ")).toStdString();
    }

    // The stored values of an output, row by row.
    QVector<double> Stored(const QString& output)
    {
        // Finds the output's column among the stored headings and reads that column for every
        // stored row.
        const TRawDataHeadings headings = ExperimentDataHeadings(Experiment());
        const int column = int(headings.Names.indexOf(output));
        EXPECT_GE(column, 0) << output.toStdString() << " is not stored";
        QVector<double> values;
        for (int row = 0; row < Experiment().ExperimentData->Rows(); ++row)
            values << StoredExperimentValue(Experiment(), row, column);
        return values;
    }

    // Steps queued with Then handle the next modal dialogs in order; StepsDone says whether all of
    // them ran, and Texts holds the message texts seen.
    TModalScript FScript;
    TfrmMain FWindow;
};

TEST_F(ExperimentDialogs, RelatedTabularsMoveOnlyTheTickedOnesAndTheRunReadsTheNewFile)
{
    const TRiverBundle& river = CompiledRiver();
    FWindow.ExpActions().NewExperiment->trigger();
    TfrmDefineExp* editor = FWindow.ExperimentWindow();
    ASSERT_NE(editor, nullptr);
    editor->Pages()->setCurrentIndex(TfrmDefineExp::pgTabulars);
    QTableWidget* tabulars = editor->Grid(TfrmDefineExp::pgTabulars);
    const int inflowRow = RowOf(tabulars, 0, QStringLiteral("inflow"));
    ASSERT_GE(inflowRow, 0);
    tabulars->setCurrentCell(inflowRow, 0);

    // Both steps are queued before the click on btnChangeSource: it opens the source dialog and
    // then the related-tabulars dialog, both modal, and returns only after both close.
    FScript.Then([&](QWidget* dialog) {
        auto* source = qobject_cast<TfrmViewTable*>(dialog);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->windowTitle(), QStringLiteral("Define source for tabular inflow"));
        ASSERT_EQ(source->Chart()->graphCount(), 1) << "the current file is previewed";
        Retype(Field(source, QStringLiteral("edtFilename")), river.NewFile());
        Screenshot(source, QStringLiteral("tabular-source"));
        ClickOk(source);
    });
    FScript.Then([&](QWidget* dialog) {
        auto* related = qobject_cast<TdlgRelTabs*>(dialog);
        ASSERT_NE(related, nullptr);
        EXPECT_EQ(related->windowTitle(), QStringLiteral("Change related tabulars"));
        EXPECT_EQ(Field(related, QStringLiteral("edtTabular"))->text(), QStringLiteral("inflow"));
        EXPECT_EQ(Field(related, QStringLiteral("edtOldFile"))->text(), river.OldFile());
        EXPECT_EQ(Field(related, QStringLiteral("edtNewFile"))->text(), river.NewFile());
        QTableWidget* grid = related->Grid();
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->horizontalHeaderItem(TdlgRelTabs::colChange)->text(), QStringLiteral("Change?"));
        // MasterRow is the tabular whose source was edited. inflow3 reads column 2 with comma
        // delimiters, the same file settings as inflow.
        const int master = RowOf(grid, TdlgRelTabs::colTabular, QStringLiteral("inflow"));
        const int third = RowOf(grid, TdlgRelTabs::colTabular, QStringLiteral("inflow3"));
        EXPECT_EQ(related->MasterRow(), master);
        EXPECT_EQ(grid->item(third, TdlgRelTabs::colColumn)->text(), QStringLiteral("2"));
        EXPECT_EQ(grid->item(third, TdlgRelTabs::colDelimiters)->text(), QStringLiteral("Comma"));
        EXPECT_EQ(grid->item(third, TdlgRelTabs::colTreatAsOne)->text(), QStringLiteral("False"));
        // Double clicking the master's Change cell leaves it " yes ". A double click on another
        // cell of a row, here the name, still toggles that row to " no ".
        DoubleClickCell(grid, master, TdlgRelTabs::colChange);
        EXPECT_EQ(grid->item(master, TdlgRelTabs::colChange)->text(), QStringLiteral(" yes ")) << "the edited one moves anyway";
        DoubleClickCell(grid, third, TdlgRelTabs::colTabular);
        EXPECT_EQ(grid->item(third, TdlgRelTabs::colChange)->text(), QStringLiteral(" no "));
        EXPECT_EQ(grid->item(third, TdlgRelTabs::colChange)->checkState(), Qt::Unchecked);
        Screenshot(related, QStringLiteral("related-tabulars"));
        QString opened;
        // The opener is replaced so Help records its URL instead of starting a browser, and it is
        // reset right after the click.
        SetBrowserOpener([&opened](const QString& url) {
            opened = url;
            return true;
        });
        Click(related, QStringLiteral("btnHelp"));
        SetBrowserOpener({});
        EXPECT_TRUE(opened.endsWith(QStringLiteral("/ChangeRelTab.html"))) << opened.toStdString();
        ClickOk(related);
    });
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnChangeSource")), Qt::LeftButton);
    ASSERT_TRUE(FScript.StepsDone());
    EXPECT_EQ(FScript.Texts(), QStringList()) << "typing the name passes folders, which are no error";

    // Only the ticked tabulars, inflow and inflow2, now name the doubled file; inflow3 keeps the
    // old one.
    EXPECT_EQ(Experiment().ExpTabulars.Find(QStringLiteral("inflow"))->Filename, river.NewFile());
    EXPECT_EQ(Experiment().ExpTabulars.Find(QStringLiteral("inflow2"))->Filename, river.NewFile());
    EXPECT_EQ(Experiment().ExpTabulars.Find(QStringLiteral("inflow3"))->Filename, river.OldFile()) << "not ticked";
    EXPECT_TRUE(tabulars->item(RowOf(tabulars, 0, QStringLiteral("inflow2")), 3)->text().startsWith(river.NewFile()))
        << "the grid shows the moved source";

    // The run reads each tabular from the file it now names: the moved ones see the doubled inflow.
    for (const QString& name : {QStringLiteral("inflow"), QStringLiteral("inflow2"), QStringLiteral("inflow3")})
        Experiment().ExpOutput.Find(name)->ShowGraphOrTable = true;
    RunToTheEnd();
    const QVector<double> moved = Stored(QStringLiteral("inflow")), alsoMoved = Stored(QStringLiteral("inflow2")),
                          kept = Stored(QStringLiteral("inflow3"));
    ASSERT_EQ(moved.size(), kept.size());
    EXPECT_EQ(alsoMoved, moved);
    EXPECT_DOUBLE_EQ(kept.first(), 0.2) << "inflow.csv starts at 0.2";
    // The doubled file holds twice each value, so each moved row is twice the kept one, for
    // example 0.4 against the first 0.2.
    for (int row = 0; row < kept.size(); ++row) EXPECT_DOUBLE_EQ(moved[row], 2 * kept[row]) << "row " << row;

    // Enter in the grid changes the source too; a tabular alone on its old file asks nothing more.
    tabulars->setCurrentCell(RowOf(tabulars, 0, QStringLiteral("inflow3")), 0);
    FScript.Then([&](QWidget* dialog) {
        Retype(Field(dialog, QStringLiteral("edtFilename")), river.NewFile());
        ClickOk(dialog);
    });
    // The window is made active so the Return key press reaches the grid that has focus.
    QApplication::setActiveWindow(&FWindow);
    tabulars->setFocus();
    QTest::keyClick(tabulars, Qt::Key_Return);
    EXPECT_TRUE(FScript.StepsDone());
    EXPECT_EQ(Experiment().ExpTabulars.Find(QStringLiteral("inflow3"))->Filename, river.NewFile());
}

TEST_F(ExperimentDialogs, LayoutReachesTheChartAndSurvivesRedrawing)
{
    FWindow.ExpActions().NewExperiment->trigger();
    for (const QString& name : {QStringLiteral("storage"), QStringLiteral("inflow")})
        Experiment().ExpOutput.Find(name)->ShowGraphOrTable = true;
    RunToTheEnd();
    // Adding a graph opens variable selection; adding all outputs gives at least two curves, the
    // second used for hiding.
    FScript.Then([](QWidget* dialog) {
        auto* select = qobject_cast<TfrmSelecVars*>(dialog);
        ASSERT_NE(select, nullptr);
        QTest::mouseClick(select->AddAllButton(), Qt::LeftButton);
        select->accept();
    });
    FWindow.ExpActions().AddGraph->trigger();
    auto* graph = qobject_cast<TfrmGraph*>(FWindow.ActiveOutputWindow());
    ASSERT_NE(graph, nullptr);
    QCustomPlot* chart = graph->Chart();
    ASSERT_GE(chart->graphCount(), 2);
    // Kept to check that hiding a curve leaves its name unchanged.
    const QString secondCurve = chart->graph(1)->name();

    FScript.Then([&](QWidget* dialog) {
        auto* layout = qobject_cast<TdlgLayoutGraph*>(dialog);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(Field(layout, QStringLiteral("edtXTitle"))->text(), chart->xAxis->label()) << "the titles shown now";
        Retype(Field(layout, QStringLiteral("edtTitle")), QStringLiteral("Reservoir after rain"));
        Retype(Field(layout, QStringLiteral("edtY1Title")), QStringLiteral("Water"));
        auto* scale = Field<QComboBox>(layout, QStringLiteral("Y1Scale"));
        // The manual scale is chosen before Y1Min and Y1Max are typed, so the limits 0.1 and 1e5
        // are what the axis keeps.
        scale->setCurrentIndex(scale->findText(QStringLiteral("manual")));
        Retype(Field(layout, QStringLiteral("Y1Min")), QStringLiteral("0.1"));
        Retype(Field(layout, QStringLiteral("Y1Max")), QStringLiteral("1e5"));
        Click(layout, QStringLiteral("Y1Logarithmic"));
        Click(layout, QStringLiteral("chkLegend"));
        // The colour chooser is replaced by one that always answers this colour, so btnColour0
        // gives a known pen for curve 0.
        layout->SetColourChooser([](const QColor&) { return QColor(0x12, 0x34, 0x56); });
        Click(layout, QStringLiteral("btnColour0"));
        layout->Curves()->item(1, TdlgLayoutGraph::colCurve)->setCheckState(Qt::Unchecked);
        Screenshot(layout, QStringLiteral("layout-graph"));
        ClickOk(layout);
    });
    // A double click in the middle of the chart opens the layout dialog handled by the step above.
    QTest::mouseDClick(chart, Qt::LeftButton, {}, chart->rect().center());
    ASSERT_TRUE(FScript.StepsDone());

    const auto expectLayout = [&](const char* when) {
        SCOPED_TRACE(when);
        // The title is expected as the text element at row 0, column 0 of the plot layout.
        auto* title = qobject_cast<QCPTextElement*>(chart->plotLayout()->element(0, 0));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Reservoir after rain"));
        EXPECT_EQ(chart->yAxis->label(), QStringLiteral("Water"));
        EXPECT_EQ(chart->yAxis->scaleType(), QCPAxis::stLogarithmic);
        EXPECT_DOUBLE_EQ(chart->yAxis->range().lower, 0.1);
        EXPECT_DOUBLE_EQ(chart->yAxis->range().upper, 1e5);
        EXPECT_FALSE(chart->legend->visible());
        EXPECT_EQ(chart->graph(0)->pen().color(), QColor(0x12, 0x34, 0x56));
        EXPECT_FALSE(chart->graph(1)->visible());
        EXPECT_EQ(chart->graph(1)->name(), secondCurve);
    };
    expectLayout("after OK");
    FWindow.MdiArea()->activeSubWindow()->showMaximized();
    Screenshot(&FWindow, QStringLiteral("graph-after-layout"));
    // The layout is checked again after the graph re-reads the experiment and after its output is
    // defined anew. All settings must survive both.
    graph->ProcessChanges();
    expectLayout("after the window re-read the experiment");
    FScript.Then([](QWidget* dialog) { qobject_cast<TfrmSelecVars*>(dialog)->accept(); });
    ASSERT_TRUE(graph->DefineOutput());
    expectLayout("after the output was defined again");

    // Cancel changes nothing; an emptied axis title returns to the one made from the outputs.
    FScript.Then([](QWidget* dialog) {
        Retype(Field(dialog, QStringLiteral("edtTitle")), QStringLiteral("not taken"));
        qobject_cast<QDialog*>(dialog)->reject();
    });
    // LayoutGraph opens the dialog directly; a rejected dialog leaves every earlier setting in
    // place.
    graph->LayoutGraph();
    expectLayout("after Cancel");
    FScript.Then([](QWidget* dialog) {
        Retype(Field(dialog, QStringLiteral("edtY1Title")), QString());
        ClickOk(dialog);
    });
    // With the Y1 title emptied, the axis label is made from the outputs again: neither "Water"
    // nor empty.
    graph->LayoutGraph();
    EXPECT_NE(chart->yAxis->label(), QStringLiteral("Water"));
    EXPECT_FALSE(chart->yAxis->label().isEmpty());
}

// A value typed for an Adjustable parameter outside its accepted range is refused with the same
// message as zelto-cli gives, and the cell shows the value the experiment keeps.
TEST_F(ExperimentDialogs, TheEditorRefusesAValueOutsideTheAcceptedRange)
{
    FWindow.ExpActions().NewExperiment->trigger();
    TfrmDefineExp* editor = FWindow.ExperimentWindow();
    ASSERT_NE(editor, nullptr);
    TExpParameter& k = *Experiment().ExpParameters.Find(QStringLiteral("k"));
    // The accepted range is held as strings, here [0, 0.5], and is set before the editor's grid is
    // used.
    k.MinAccepted = QStringLiteral("0");
    k.MaxAccepted = QStringLiteral("0.5");
    editor->Pages()->setCurrentIndex(TfrmDefineExp::pgParameters);
    QTableWidget* grid = editor->Grid(TfrmDefineExp::pgParameters);
    ASSERT_NE(grid, nullptr);
    const int row = RowOf(grid, 0, QStringLiteral("k"));
    ASSERT_GE(row, 0);
    ASSERT_NE(grid->item(row, 3), nullptr);

    // Setting the cell text directly goes through the grid's change handling. The refusal box
    // comes later, which is why the test waits for a message text.
    grid->item(row, 3)->setText(QStringLiteral("9"));
    ASSERT_TRUE(WaitFor([&] { return !FScript.Texts().isEmpty(); }));
    EXPECT_EQ(FScript.Texts(), QStringList{QStringLiteral("Value for k must be within range [0, 0.5]")});
    // The refused value is not stored, and the cell is emptied to match the experiment.
    EXPECT_TRUE(k.Value.isEmpty());
    EXPECT_EQ(grid->item(row, 3)->text(), QString());

    // A value inside the range is stored at once and adds no message.
    grid->item(row, 3)->setText(QStringLiteral("0.25"));
    EXPECT_EQ(k.Value, QStringLiteral("0.25"));
    EXPECT_EQ(FScript.Texts().size(), 1);
}

// An experiment file of another model is opened only when the user says so, after being told
// whose it is and that its values are matched by name.
TEST_F(ExperimentDialogs, AnExperimentOfAnotherModelIsOpenedOnlyWhenTheUserSaysSo)
{
    // The PredatorPrey experiment belongs to another model; its question is answered from the
    // answer variable.
    const QString foreign = QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/PredatorPrey/PredatorPrey.exp");
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
    FWindow.SetQuestion([&](const QString& text, QMessageBox::StandardButtons) {
        questions << text;
        return text.startsWith(QStringLiteral("Experiment has changed")) ? QMessageBox::No : answer;
    });
    // Answering No opens nothing and leaves the kernel without an experiment; only one question is
    // asked.
    EXPECT_FALSE(FWindow.OpenExperiment(foreign));
    EXPECT_EQ(FWindow.Kern().Experiment(), nullptr);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("The experiment is one of the model [Predator-prey], not of this model [")))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("matched by name"))) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("Use it anyway?")));

    // The same file with Yes opens and becomes the kernel's experiment.
    answer = QMessageBox::Yes;
    EXPECT_TRUE(FWindow.OpenExperiment(foreign));
    EXPECT_NE(FWindow.Kern().Experiment(), nullptr);
    // The hook is replaced because the lambda above refers to locals of this test that are gone
    // when TearDown closes the model.
    FWindow.SetQuestion([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::No; });  // for closing
}

TEST_F(ExperimentDialogs, PrintExperimentPrintsTheListingWithItsPendingEdit)
{
    const TRiverBundle& river = CompiledRiver();
    // Printing is disabled until an experiment exists, and enabled once the editor is open.
    EXPECT_FALSE(FWindow.Actions().ExpPrint->isEnabled()) << "no experiment yet";
    FWindow.ExpActions().NewExperiment->trigger();
    TfrmDefineExp* editor = FWindow.ExperimentWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(FWindow.Actions().ExpPrint->isEnabled());

    // Queues a step that sends the print dialog's output to a PDF file and accepts it; the click
    // or key that opens the dialog must follow.
    const auto printTo = [&](const QString& pdf) {
        FScript.Then([pdf](QWidget* dialog) {
            auto* print = qobject_cast<TdlgPrint*>(dialog);
            ASSERT_NE(print, nullptr);
            EXPECT_EQ(print->windowTitle(), QStringLiteral("Print experiment listing"));
            Screenshot(print, QStringLiteral("print-experiment"));
            print->Printer()->setOutputFormat(QPrinter::PdfFormat);
            print->Printer()->setOutputFileName(pdf);
            ClickOk(print);
        });
    };

    // Ctrl+P in the editor, while a description is still being typed.
    editor->Pages()->setCurrentIndex(TfrmDefineExp::pgGeneral);
    QApplication::setActiveWindow(&FWindow);
    auto* description = editor->findChild<QLineEdit*>(QStringLiteral("edtDescription"));
    // The description is typed but not finished. Ctrl+P must still print the edited text, and
    // Description holds it afterwards.
    Type(description, QStringLiteral("Printed run"));
    printTo(river.File(QStringLiteral("by-key.pdf")));
    QTest::keyClick(description, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(FScript.StepsDone());
    EXPECT_EQ(Experiment().Description, QStringLiteral("Printed run")) << "the edit is taken before printing";
    QFile byKey(river.File(QStringLiteral("by-key.pdf")));
    ASSERT_TRUE(byKey.open(QIODevice::ReadOnly));
    // The file starts with the PDF header and holds more than 1000 bytes, so a listing was written
    // and not an empty file.
    EXPECT_TRUE(byKey.read(4) == "%PDF");
    EXPECT_GT(byKey.size(), 1000);

    // The Experiment menu's command does the same.
    printTo(river.File(QStringLiteral("by-menu.pdf")));
    // The menu command prints through the same dialog to a second file.
    FWindow.Actions().ExpPrint->trigger();
    ASSERT_TRUE(FScript.StepsDone());
    EXPECT_GT(QFileInfo(river.File(QStringLiteral("by-menu.pdf"))).size(), 1000);
}

}  // namespace
