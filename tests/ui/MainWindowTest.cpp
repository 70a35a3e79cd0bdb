// The main window's model commands, the model definition window and the check window, offscreen.
#include "ui/MainWindow.h"

#include "model/Model.h"
#include "ui/CheckSyntax.h"
#include "ui/DefModComp.h"
#include "ui/DefineModel.h"
#include "ui/ExpansionSave.h"
#include "kernel/Kernel.h"
#include "workspace/RootContainer.h"

#include "TestHome.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The question hook records each question text and answers with FAnswer, which is Cancel unless a
// test sets it. The file chooser always returns an empty path. FExample is declared before
// FWindow, so the window is destroyed before the bundle's files.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWindow.SetQuestion([this](const QString& text, QMessageBox::StandardButtons) {
            FQuestions << text;
            return FAnswer;
        });
        FWindow.SetFileChooser([](bool, const QString&) { return QString(); });
    }

    // This dereferences the kernel's model without a null check, so it may only be called after a
    // successful OpenModel.
    TModel& Model() { return *FWindow.Kern().Model(); }

    TExampleBundle FExample;
    TModalWatcher FBoxes;
    TfrmMain FWindow;
    QStringList FQuestions;
    QMessageBox::StandardButton FAnswer = QMessageBox::Cancel;
};

TEST_F(MainWindow, OpenShowsTheModelWindowWithTheComponentsInOrder)
{
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    TfrmDefineMod* modelWindow = FWindow.ModelWindow();
    ASSERT_NE(modelWindow, nullptr);
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagModelDefinition)->windowTitle(),
              QStringLiteral("Model definition - Logistic.zmd"));
    // The title holds the program name and version, then the model's name and version in quotes.
    EXPECT_EQ(FWindow.windowTitle(), QStringLiteral("Zelto 1.3.4   \"") + Model().MName + u' ' + Model().MVer + u'"');

    // For each of the seven kinds, the grid has as many rows as components, but at least one.
    // Columns 0 to 2 show display name, unit and summary.
    for (TComponentType kind : {tpStateVar, tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat}) {
        QTableWidget* grid = modelWindow->Grid(kind);
        // An empty list shows one empty row.
        ASSERT_EQ(grid->rowCount(), qMax(1, Model().ComponentCount(kind))) << int(kind);
        for (int row = 0; row < Model().ComponentCount(kind); ++row) {
            const TModelComponent* component = Model().Component(kind, row);
            EXPECT_EQ(grid->item(row, 0)->text(), component->DisplayName());
            EXPECT_EQ(grid->item(row, 1)->text(), component->UnitStr);
            EXPECT_EQ(grid->item(row, 2)->text(), component->SummaryString());
        }
    }
    EXPECT_EQ(modelWindow->Grid(tpStateVar)->item(0, 0)->text(), QStringLiteral("N"));
    // A single ampersand in a Qt tab label marks a mnemonic, so "&&" shows one ampersand.
    EXPECT_EQ(modelWindow->Tabs()->tabText(3), QStringLiteral("Constants && Parameters"));
}

TEST_F(MainWindow, CommentLinesAreShownAsComments)
{
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    // The comment component is handed to StateVars through release(). After Refresh, row 0 shows
    // it in italics across every column, and N moves to row 1.
    std::unique_ptr<TModelComponent> comment = NewComment(tpStateVar, QStringLiteral("Population"));
    const QString name = comment->Name;
    Model().StateVars.Insert(0, name, static_cast<TStateVariable*>(comment.release()));
    FWindow.ModelWindow()->Refresh();
    QTableWidget* grid = FWindow.ModelWindow()->Grid(tpStateVar);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Population"));
    EXPECT_TRUE(grid->item(0, 0)->font().italic());
    EXPECT_EQ(grid->columnSpan(0, 0), grid->columnCount());
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("N"));
}

TEST_F(MainWindow, CommandsFollowTheState)
{
    const TfrmMain::TActions& act = FWindow.Actions();
    // These four commands are checked as a group through three states: disabled with no model,
    // enabled after opening, disabled again after closing.
    const auto modelCommands = {act.SaveModel, act.SaveModelAs, act.CheckModel, act.CompileModel};
    for (QAction* action : modelCommands) EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(act.CloseModel->isEnabled());
    EXPECT_TRUE(act.NewModel->isEnabled());
    EXPECT_TRUE(act.OpenModel->isEnabled());
    EXPECT_EQ(FWindow.windowTitle(), QStringLiteral("Zelto 1.3.4"));

    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    for (QAction* action : modelCommands) EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(act.CloseModel->isEnabled());
    // Opening puts the bundle into history slot 0, labelled with the "&1 " mnemonic prefix.
    EXPECT_TRUE(act.HistMod[0]->isVisible());
    EXPECT_EQ(act.HistMod[0]->text(), QStringLiteral("&1 ") + FExample.Bundle());

    ASSERT_TRUE(FWindow.CloseModel());
    for (QAction* action : modelCommands) EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(act.CloseModel->isEnabled());
    EXPECT_EQ(FWindow.ModelWindow(), nullptr);
}

TEST_F(MainWindow, BlackBoxModelCanBeClosedButNotEdited)
{
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    QString error;
    // Saving and then deleting the .mdl leaves a bundle with no model source. Reopening it gives a
    // black box: a different title, saving and checking disabled, closing still allowed.
    FWindow.Kern().SaveZMD(error);  // leaves the experiment context file next to the bundle
    ASSERT_EQ(error, QString());
    ASSERT_TRUE(FWindow.CloseModel());
    QFile::remove(FExample.Folder() + QStringLiteral("Logistic.mdl"));

    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    EXPECT_TRUE(FWindow.ModelWindow()->IsBlackBox());
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagModelDefinition)->windowTitle(), QStringLiteral("Black box model"));
    EXPECT_FALSE(FWindow.Actions().SaveModel->isEnabled());
    EXPECT_FALSE(FWindow.Actions().CheckModel->isEnabled());
    EXPECT_TRUE(FWindow.Actions().CloseModel->isEnabled());
}

TEST_F(MainWindow, FailedOpenShowsTheErrorAndLeavesNoModel)
{
    // A missing bundle gives exactly one box with the path, and no model or model window.
    const QString missing = FExample.Folder() + QStringLiteral("Missing.zmd");
    EXPECT_FALSE(FWindow.OpenModel(missing));
    EXPECT_EQ(FBoxes.Texts(), QStringList{QStringLiteral("Could not find file ") + missing});
    EXPECT_EQ(FWindow.Kern().Model(), nullptr);
    EXPECT_EQ(FWindow.ModelWindow(), nullptr);
}

TEST_F(MainWindow, ABundleThatFailsToOpenStaysOutOfTheHistory)
{
    // The broken bundle is a copy of the good one whose .mdl holds junk. Its failed open must
    // neither change the history count nor add its path. A good open afterwards still lands in
    // slot 0.
    const QString broken = FExample.Folder() + QStringLiteral("Broken.zmd");
    QFile::copy(FExample.Bundle(), broken);
    QFile model(FExample.Folder() + QStringLiteral("Broken.mdl"));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("not a model file");
    model.close();
    const int before = RootContainer().ModelHistoryCount();
    EXPECT_FALSE(FWindow.OpenModel(broken));
    EXPECT_EQ(RootContainer().ModelHistoryCount(), before);
    for (int i = 0; i < RootContainer().ModelHistoryCount(); ++i) EXPECT_NE(RootContainer().ModelHistory(i), broken);
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    EXPECT_EQ(RootContainer().ModelHistory(0), FExample.Bundle());
}

TEST_F(MainWindow, CommandLineOpensABundleAndEnablesCustomizing)
{
    // A bare .mdl on the command line is refused. A bundle with "--customize" opens and turns on
    // customizing.
    EXPECT_FALSE(FWindow.ProcessCommandLine({FExample.Folder() + QStringLiteral("Logistic.mdl")}));
    EXPECT_EQ(FWindow.Kern().Model(), nullptr);
    EXPECT_FALSE(FWindow.Customizable());

    EXPECT_TRUE(FWindow.ProcessCommandLine({FExample.Bundle(), QStringLiteral("--customize")}));
    EXPECT_TRUE(FWindow.Customizable());
    EXPECT_NE(FWindow.ModelWindow(), nullptr);
}

TEST_F(MainWindow, ChangedModelAsksBeforeClosing)
{
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    Model().setChanged(true);

    // With the model changed, Cancel keeps it open after exactly one question, and No closes it
    // without saving.
    FAnswer = QMessageBox::Cancel;
    EXPECT_FALSE(FWindow.CloseModel());
    EXPECT_NE(FWindow.Kern().Model(), nullptr);
    EXPECT_EQ(FQuestions, QStringList{QStringLiteral("Model has changed, do you want to save it?")});

    FAnswer = QMessageBox::No;
    EXPECT_TRUE(FWindow.CloseModel());
    EXPECT_EQ(FWindow.Kern().Model(), nullptr);
}

TEST_F(MainWindow, CheckShowsTheErrorRowsAndLinksToTheComponent)
{
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    // CheckModel returns true when no errors are found, and false below once errors exist.
    ASSERT_TRUE(FWindow.CheckModel());
    TfrmCheckSyntax* check = FWindow.CheckWindow();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->StatusText(), QStringLiteral(" No errors found"));
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagCheck)->windowTitle(), QStringLiteral("Check: Error list"));

    // An unknown name in the state variable's second formula and an empty model name make two
    // errors. The check window must be reused, and the component is linked as "N#N".
    auto* stateVar = static_cast<TFormulaComponent*>(Model().StateVars.Object(0));
    stateVar->FormulaList.SetFormula(1, QStringLiteral("growth + nowhere"));
    Model().MName.clear();
    EXPECT_FALSE(FWindow.CheckModel());
    EXPECT_EQ(FWindow.CheckWindow(), check) << "the check window is reused";
    const QString html = check->Html();
    EXPECT_TRUE(html.contains(QStringLiteral("Model has no name"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Unknown name nowhere"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=\"N#N\">N</A>"))) << html.toStdString();
    EXPECT_EQ(check->StatusText(), QStringLiteral(" Finished checking, 2 errors found"));

    // A link shows its component in the model window, on its kind's tab, and opens it for editing.
    FWindow.ModelWindow()->Tabs()->setCurrentIndex(2);
    QString edited;
    // The next component dialog records which component it opened and is rejected, so nothing is
    // edited.
    OnNextModal<TfrmDefModComp>([&edited](TfrmDefModComp* dialog) {
        edited = dialog->OldIdentity();
        dialog->reject();
    });
    check->LinkClicked(QUrl(QStringLiteral("N#N")));
    EXPECT_EQ(edited, QStringLiteral("N"));
    EXPECT_EQ(FWindow.ModelWindow()->Tabs()->currentIndex(), 0);
    EXPECT_EQ(FWindow.ModelWindow()->Grid(tpStateVar)->currentRow(), 0);
}

TEST_F(MainWindow, CheckWindowSavesTheExpansionOfAnArrayExampleAsANewBundle)
{
    // The array example gets a help page beside it so that its copy into the new bundle's folder
    // can be checked.
    TExampleBundle patches(QStringLiteral("Patches"));
    TBoxRecorder boxes;
    const QString target = patches.Folder() + QStringLiteral("flat/PatchesFlat");
    {
        QFile help(patches.Folder() + QStringLiteral("Patches.html"));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.write("<p>patches</p>");
    }
    QStringList dialog;
    // The hook records the dialog's title, extension, filter and start folder, and returns the
    // target without an extension; ".zmd" and ".mdl" are added to it.
    FWindow.ExpansionSave().SetSaveDialog(
        [&](const QString& title, const QString& extension, const QString& filter, const QString& start) {
            dialog = {title, extension, filter, start};
            return target;
        });
    FWindow.show();
    ASSERT_TRUE(FWindow.OpenModel(patches.Bundle()));
    ASSERT_TRUE(FWindow.CheckModel());
    TfrmCheckSyntax* check = FWindow.CheckWindow();
    QPushButton* button = check->ExpandButton();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("&Expand"));

    // The first click expands and turns the button into "&Save...". The second click saves.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagCheck)->windowTitle(), QStringLiteral("Expansion Check: Error list"));
    EXPECT_EQ(check->StatusText(), QStringLiteral(" No errors found"));
    ASSERT_EQ(button->text(), QStringLiteral("&Save..."));
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(dialog, QStringList({QStringLiteral("Save Expanded Model"), QStringLiteral("zmd"),
                                   QStringLiteral("Zelto Model Definition|*.zmd|All files|*.*"), patches.Folder()}));
    EXPECT_EQ(boxes.Texts,
              QStringList({QStringLiteral("Expanded model has successfully been saved\r\nOpen it for running the model")}));
    const QString bundle = target + QStringLiteral(".zmd");
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".mdl")));
    // The new bundle takes history slot 0, while the array model stays the open one.
    EXPECT_EQ(RootContainer().ModelHistory(0), bundle);
    EXPECT_TRUE(FWindow.Actions().HistMod[0]->text().endsWith(bundle)) << FWindow.Actions().HistMod[0]->text().toStdString();
    EXPECT_EQ(Model().MName, QStringLiteral("Logistic growth in patches")) << "the array model stays open";

    // The new bundle opens as a plain model that keeps the array model's help page, copied into its
    // own folder (a bundle names only files there).
    ASSERT_TRUE(FWindow.OpenModel(bundle));
    // The expanded model has no arrays, and its name gets " (expanded)" appended.
    EXPECT_FALSE(Model().UsesArrays());
    EXPECT_EQ(Model().MName, QStringLiteral("Logistic growth in patches (expanded)"));
    // The help page is copied into the "flat" folder next to the new bundle.
    EXPECT_EQ(RootContainer().ModelHelpFilename(), patches.Folder() + QStringLiteral("flat/Patches.html"));
    EXPECT_TRUE(QFileInfo(RootContainer().ModelHelpFilename()).isFile());
}

TEST_F(MainWindow, AFailedExpansionShowsItsReasons)
{
    TExampleBundle patches(QStringLiteral("Patches"));
    FWindow.show();
    ASSERT_TRUE(FWindow.OpenModel(patches.Bundle()));
    // This element count passes the check but exceeds the expansion limit. So expanding leaves no
    // expanded model, and the HTML states the reason.
    Model().ArrayFamilies()->Object(0)->TransName = QStringLiteral("200000");  // checks, but too many elements
    ASSERT_TRUE(FWindow.CheckModel());
    TfrmCheckSyntax* check = FWindow.CheckWindow();
    QTest::mouseClick(check->ExpandButton(), Qt::LeftButton);
    EXPECT_EQ(check->StatusText(), QStringLiteral(" Could not expand model"));
    EXPECT_EQ(check->Session().ExpandedModel(), nullptr);
    const QString html = check->Html();
    EXPECT_TRUE(html.contains(QStringLiteral("The expanded model would have more than 100000 components; the largest "
                                             "array is N[i] with more than 100000 elements")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Expansion"))) << html.toStdString();

    // Checking again shows the check's table again.
    check->btnCheckClick();
    // Checking again replaces the expansion's report with the check table, so the limit text is
    // gone.
    EXPECT_FALSE(check->Html().contains(QStringLiteral("100000")));
}

}  // namespace
