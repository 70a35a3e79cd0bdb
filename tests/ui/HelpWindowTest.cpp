// The manual inside the program: the help window's pages, history and search, and F1 opening the
// page of the window that has the focus.
#include "ui/HelpWindow.h"

#include "ui/MainWindow.h"
#include "ui/SearchWindow.h"
#include "util/Utilities.h"

#include "UiTestSupport.h"

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

TEST(HelpWindow, ShowsTheManualGoesBackAndForthAndSearchesEveryPage)
{
    // The help window is reached through Instance rather than built here, so the test closes it
    // again at the end.
    TfrmHelp& help = TfrmHelp::Instance();
    help.ShowContents();
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.Browser()->documentTitle(), QStringLiteral("Zelto manual"));

    // A link followed, then back and forward.
    const QUrl contents = help.Browser()->source();
    // The page is resolved against the contents page's own URL, so going backward must bring back
    // exactly that URL and going forward the graph page's title.
    help.Browser()->setSource(contents.resolved(QUrl(QStringLiteral("GraphWindow.html"))));
    const QString graphTitle = help.Browser()->documentTitle();
    EXPECT_NE(graphTitle, QStringLiteral("Zelto manual"));
    help.Browser()->backward();
    EXPECT_EQ(help.Browser()->source(), contents);
    help.Browser()->forward();
    EXPECT_EQ(help.Browser()->documentTitle(), graphTitle);

    // The query is in mixed case and must still find the page titled "Parameter studies and
    // fitting", so the search ignores case.
    help.Search(QStringLiteral("monte CARLO"));
    QStringList titles;
    for (int i = 0; i < help.Hits()->count(); ++i) titles << help.Hits()->item(i)->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Parameter studies and fitting"))) << titles.join(u'|').toStdString();
    emit help.Hits()->itemActivated(help.Hits()->item(int(titles.indexOf(QStringLiteral("Parameter studies and fitting")))));
    EXPECT_EQ(help.Browser()->documentTitle(), QStringLiteral("Parameter studies and fitting"));

    // With no match, the hit list holds a single message row instead of being empty, and
    // activating that row leaves the page that was shown before.
    help.Search(QStringLiteral("no page has this"));
    ASSERT_EQ(help.Hits()->count(), 1);
    EXPECT_EQ(help.Hits()->item(0)->text(), QStringLiteral("No page contains \"no page has this\""));
    emit help.Hits()->itemActivated(help.Hits()->item(0));  // nothing to open
    EXPECT_EQ(help.Browser()->documentTitle(), QStringLiteral("Parameter studies and fitting"));
    help.close();
}

TEST(HelpWindow, F1OpensThePageOfTheActiveWindow)
{
    QStringList opened;
    // The recorder keeps only each URL's file name and reports success; it is cleared at the end
    // so it does not outlive this test.
    SetBrowserOpener([&](const QString& url) {
        opened << QUrl(url).fileName();
        return true;
    });
    TExampleBundle example;
    TModalWatcher boxes;
    TfrmMain main;
    ASSERT_TRUE(main.OpenModel(example.Bundle()));
    // Each Help trigger opens the page of the window the command before it opened: first the
    // search window, then the listing, which gives the expected order.
    main.Actions().ModelSearch->trigger();
    main.Actions().Help->trigger();
    main.Actions().ModelListing->trigger();
    main.Actions().Help->trigger();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("SearchWindow.html"), QStringLiteral("Listing.html")}));
    EXPECT_EQ(boxes.Texts(), QStringList());
    SetBrowserOpener({});
}

}  // namespace
