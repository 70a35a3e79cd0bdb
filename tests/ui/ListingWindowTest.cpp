// The listing window, its print dialog and the search window, driven as a user would.
#include "ui/Listing.h"
#include "ui/PrintDialog.h"
#include "ui/SearchWindow.h"

#include "kernel/Kernel.h"
#include "ui/DefineModel.h"
#include "ui/MainWindow.h"
#include "model/Model.h"

#include "TestHome.h"
#include "ModalScript.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh example bundle loaded into its own kernel. The members are built in
// declaration order, so the bundle exists before the constructor loads it. They are destroyed in
// reverse, so the kernel goes before the bundle's files.
class ListingWindowTest : public ::testing::Test {
protected:
    ListingWindowTest()
    {
        QString error;
        // A constructor can't use fatal assertions, so a load failure is only recorded and the
        // test still runs.
        kernel.LoadZMD(example.Bundle(), error);
        EXPECT_EQ(error, QString());
    }
    ~ListingWindowTest() override { kernel.CloseModel(); }

    // An unopenable file gives an empty string, so a missing output fails the later startsWith
    // checks instead of stopping the test.
    QString ReadAll(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }

    TExampleBundle example;
    TKernel kernel;
};

TEST_F(ListingWindowTest, ListsTheModelFollowsLinksAndFreezes)
{
    TfrmListing window;
    QStringList shown;
    // The callback gets the section and name of a followed link, recorded as "section|name"; "|N"
    // below therefore means an empty section and the name N.
    window.InitModel(kernel.Model(), nullptr, [&](const QString& section, const QString& name) { shown << section + "|" + name; });
    EXPECT_EQ(window.windowTitle(), "Model listing");
    EXPECT_TRUE(window.Html().contains("<A HREF=\"N\">N</A>"));
    EXPECT_TRUE(window.Browser()->toPlainText().contains("State variables"));

    window.LinkClicked(QUrl("N"));
    EXPECT_EQ(shown, QStringList{"|N"});

    // Freezing marks the title, and ProcessChanges then leaves the HTML as it was. A new InitModel
    // lists the current model again and drops the mark.
    window.Freeze();
    EXPECT_EQ(window.windowTitle(), "Model listing [Frozen]");
    kernel.Model()->StateVars[0]->Description = "changed meanwhile";
    window.ProcessChanges();
    EXPECT_FALSE(window.Html().contains("changed meanwhile")) << "a frozen listing keeps its content";
    window.InitModel(kernel.Model(), nullptr, {});
    EXPECT_TRUE(window.Html().contains("changed meanwhile"));
    EXPECT_EQ(window.windowTitle(), "Model listing");
}

TEST_F(ListingWindowTest, FindGoesDownwardsAndSaysWhenThereIsNoMore)
{
    TfrmListing window;
    QStringList told;
    // The message about no further occurrences goes to this hook, so the test can count it.
    window.SetInform([&](const QString& text) { told << text; });
    window.InitModel(kernel.Model(), nullptr, {});
    // The first search from the start finds the heading and moves the cursor past it. The second
    // finds nothing further down and informs once. Back at the start, the upper-case query fails
    // only because case must match.
    EXPECT_TRUE(window.FindNext("State variables", false));
    EXPECT_FALSE(window.FindNext("State variables", false));
    EXPECT_EQ(told, QStringList{"No further occurrences of \"State variables\""});
    window.Browser()->moveCursor(QTextCursor::Start);
    EXPECT_FALSE(window.FindNext("STATE VARIABLES", true)) << "match case";
}

TEST_F(ListingWindowTest, PrintToFileWritesHtmlOrTextByTheExtension)
{
    // The extension picks the format. "listing.HTM" in capitals still gives HTML, while ".txt" and
    // a name with no extension give plain text.
    struct Case {
        const char* file;
        bool html;
    };
    for (const Case& c : {Case{"listing.HTM", true}, Case{"listing.txt", false}, Case{"listing", false}}) {
        SCOPED_TRACE(c.file);
        const QString file = QDir(TestHome()).filePath(c.file);
        TdlgPrint dialog;
        dialog.InitModel(kernel.Model(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Print model listing");
        // The chooser stands in for the file dialog, checks its caption and returns this case's
        // path.
        dialog.SetFileChooser([&](const QString& caption, const QString&, const QString&) {
            EXPECT_EQ(caption, "Print to File");
            return file;
        });
        // With Print to file checked, Execute writes to the chosen file instead of a printer.
        dialog.PrintToFile()->setChecked(true);
        ASSERT_TRUE(dialog.Execute());
        const QString written = ReadAll(file);
        EXPECT_EQ(written.startsWith("<HTML>"), c.html);
        if (!c.html) {
            // Plain text starts with the margin the message names, followed by a rule line.
            EXPECT_TRUE(written.startsWith(QString(8, QChar(32)) + QString(73, QChar(95)))) << "a margin of 8";
        }
    }

    // A path in a folder that does not exist makes Execute return false. The error hook is called
    // once, with "Error saving file" and the path on CRLF-separated lines.
    TdlgPrint dialog;
    QStringList errors;
    dialog.InitModel(kernel.Model(), nullptr);
    dialog.SetErrorBox([&](const QString& text) { errors << text; });
    dialog.SetFileChooser([](const QString&, const QString&, const QString&) { return QString("/no/such/folder/l.html"); });
    dialog.PrintToFile()->setChecked(true);
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Error saving file\r\n/no/such/folder/l.html\r\n")) << errors[0].toStdString();
}

TEST_F(ListingWindowTest, PrintingWithoutAPrinterWritesAPdf)
{
    TdlgPrint dialog;
    dialog.InitModel(kernel.Model(), nullptr);
    // When not printing to file and with no printer, the typed name gets ".pdf" appended. Nothing
    // appears under the bare name, and a PDF appears under name.pdf.
    const QString pdf = QDir(TestHome()).filePath("typed-listing");  // typed without its extension
    dialog.SetFileChooser([&](const QString&, const QString&, const QString&) { return pdf; });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(ReadAll(pdf + ".pdf").startsWith("%PDF"));
}

TEST_F(ListingWindowTest, SearchFiltersByTypeAndJumpsToTheHit)
{
    TfrmSearch window;
    QStringList shown;
    window.InitModel(kernel.Model(), nullptr, [&](const QString& section, const QString& name) { shown << section + "|" + name; });
    EXPECT_EQ(window.windowTitle(), "Search in model");
    // Before anything is typed, the grid shows one row whose fourth column says "Nothing to show".
    EXPECT_EQ(window.Grid()->item(0, 3)->text(), "Nothing to show") << "the empty text finds nothing";

    // Return runs the search for N. The loop takes the first row of type "St" in column 0, whose
    // name in column 1 must be N.
    QTest::keyClicks(window.SearchText(), "N");
    QTest::keyClick(window.SearchText(), Qt::Key_Return);
    int stateRow = -1;
    for (int row = 0; row < window.Grid()->rowCount() && stateRow < 0; ++row) {
        if (window.Grid()->item(row, 0)->text() == "St") stateRow = row;
    }
    ASSERT_GE(stateRow, 0);
    EXPECT_EQ(window.Grid()->item(stateRow, 1)->text(), "N");

    // Go with that row current opens it through the callback, in the same "|N" form as the
    // listing.
    window.Grid()->setCurrentCell(stateRow, 0);
    QTest::mouseClick(window.GoButton(), Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{"|N"});

    // Unchecking every enabled type filter leaves only the "Nothing to show" row. The R filter
    // stays disabled for a model search.
    for (const char* type : {"G", "St", "Av", "Ps", "CP", "T", "Af", "Sp"}) window.TypeButton(type)->setChecked(false);
    EXPECT_EQ(window.Grid()->rowCount(), 1);
    EXPECT_EQ(window.Grid()->item(0, 3)->text(), "Nothing to show");
    EXPECT_FALSE(window.TypeButton("R")->isEnabled()) << "run options are not part of a model";

    // Freezing also disables Go, so a frozen search can't open a hit.
    window.Freeze();
    EXPECT_FALSE(window.GoButton()->isEnabled());
    EXPECT_EQ(window.windowTitle(), "Search in model [Frozen]");
}

TEST(ReportCommands, ListingAndSearchOpenFromTheModelMenuAndFreezeOnChanges)
{
    TExampleBundle example;
    TModalWatcher boxes;
    TfrmMain main;
    // The listing command needs an open model, and the experiment listing needs an experiment as
    // well.
    EXPECT_FALSE(main.Actions().ModelListing->isEnabled()) << "no model yet";
    ASSERT_TRUE(main.OpenModel(example.Bundle()));
    ASSERT_TRUE(main.Actions().ModelListing->isEnabled());
    EXPECT_FALSE(main.Actions().ExpListing->isEnabled()) << "no experiment yet";

    main.Actions().ModelListing->trigger();
    // FindChild looks up the MDI subwindow by its tag. The pointer is kept so the same subwindow
    // can be checked after the model changes.
    QMdiSubWindow* listing = main.FindChild(TfrmListing::tagModelListing);
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), "Model listing");
    main.Actions().ModelSearch->trigger();
    ASSERT_NE(main.FindChild(TfrmSearch::tagModelSearch), nullptr);

    // Marking the model changed is enough to freeze the open listing. Triggering the command again
    // relists it in the same subwindow.
    main.Kern().Model()->setChanged(true);
    EXPECT_EQ(listing->windowTitle(), "Model listing [Frozen]");
    main.Actions().ModelListing->trigger();
    EXPECT_EQ(listing->windowTitle(), "Model listing") << "opening it again lists the current model";
    EXPECT_EQ(boxes.Texts(), QStringList());
}

TEST(ReportCommands, ClosingTheModelClosesItsListingAndSearch)
{
    // They keep pointers into the model: searching in one after the model was closed crashed.
    TExampleBundle example;
    TModalWatcher boxes;
    TfrmMain main;
    ASSERT_TRUE(main.OpenModel(example.Bundle()));
    main.Actions().ModelListing->trigger();
    main.Actions().ModelSearch->trigger();
    // Closing the model must remove both windows. After reopening, a new search window is looked
    // up again, and it must find rows.
    ASSERT_TRUE(main.CloseModel());
    EXPECT_EQ(main.FindChild(TfrmListing::tagModelListing), nullptr);
    EXPECT_EQ(main.FindChild(TfrmSearch::tagModelSearch), nullptr);

    ASSERT_TRUE(main.OpenModel(example.Bundle()));
    main.Actions().ModelSearch->trigger();
    // The subwindow's widget is the search form itself.
    auto* search = qobject_cast<TfrmSearch*>(main.FindChild(TfrmSearch::tagModelSearch)->widget());
    QTest::keyClicks(search->SearchText(), "N");
    QTest::keyClick(search->SearchText(), Qt::Key_Return);
    EXPECT_GT(search->Grid()->rowCount(), 0);
    EXPECT_EQ(boxes.Texts(), QStringList());
}

TEST(ReportCommands, PrintModelPrintsTheListingFromTheMenuAndTheModelWindow)
{
    TExampleBundle example;
    TModalScript script;
    TfrmMain main;
    EXPECT_FALSE(main.Actions().ModelPrint->isEnabled()) << "no model yet";
    ASSERT_TRUE(main.OpenModel(example.Bundle()));
    EXPECT_TRUE(main.Actions().ModelPrint->isEnabled());

    // printTo queues a step for the next modal dialog. The step checks that it is the print
    // dialog, points its printer at a PDF file and clicks OK, so no real printer is involved.
    const auto printTo = [&](const QString& pdf) {
        script.Then([pdf](QWidget* dialog) {
            auto* print = qobject_cast<TdlgPrint*>(dialog);
            ASSERT_NE(print, nullptr);
            EXPECT_EQ(print->windowTitle(), QStringLiteral("Print model listing"));
            print->Printer()->setOutputFormat(QPrinter::PdfFormat);
            print->Printer()->setOutputFileName(pdf);
            auto* buttons = print->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    };
    const QString byMenu = example.Folder() + QStringLiteral("by-menu.pdf");
    printTo(byMenu);
    main.Actions().ModelPrint->trigger();
    // StepsDone is asserted after each command, so the dialog really opened and the queued step
    // ran.
    ASSERT_TRUE(script.StepsDone());
    QFile printed(byMenu);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(4) == "%PDF");
    // The size bound asks for more than a bare file header.
    EXPECT_GT(printed.size(), 1000);

    // Ctrl+P in the model window asks the main window for the same.
    const QString byWindow = example.Folder() + QStringLiteral("by-window.pdf");
    printTo(byWindow);
    ASSERT_NE(main.ModelWindow(), nullptr);
    // The window is shown and made active so that the key click on the grid reaches the Ctrl+P
    // shortcut. That shortcut must open the same print dialog as the menu.
    main.show();
    QApplication::setActiveWindow(&main);
    main.ModelWindow()->Grid(tpStateVar)->setFocus();
    QTest::keyClick(main.ModelWindow()->Grid(tpStateVar), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(script.StepsDone());
    EXPECT_GT(QFileInfo(byWindow).size(), 1000);
    EXPECT_EQ(script.Texts(), QStringList());
}

}  // namespace
