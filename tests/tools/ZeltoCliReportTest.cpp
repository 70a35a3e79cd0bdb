// zelto-cli list and search on a shipped example, and their bad input.
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds the bundle path by appending straight to ShippedExamples(), so that path must already end
// with a separator.
QString Logistic() { return ShippedExamples() + QStringLiteral("Logistic/Logistic.zmd"); }

TEST(ZeltoCliReports, ListPrintsTheListingOrWritesItAsHtml) {
  const TCliResult text = RunCli({"list", Logistic()});
  ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
  EXPECT_TRUE(text.Out.contains("MODEL: \t\tLogistic growth")) << text.Out.toStdString();
  EXPECT_TRUE(text.Out.contains("\tFormula: \tgrowth"));

  // QTemporaryDir deletes its folder when dir goes out of scope. Only the opening of the page is
  // compared, so the body of the HTML listing can change without breaking this test.
  QTemporaryDir dir;
  const QString html = dir.filePath("listing.html");
  ASSERT_EQ(RunCli({"list", Logistic(), "--html", html}).ExitCode, 0);
  QFile page(html);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(page.readAll().startsWith("<HTML><HEAD><TITLE>Model Listing</TITLE></HEAD>"));
}

TEST(ZeltoCliReports, SearchPrintsOneLinePerHit) {
  const TCliResult hits = RunCli({"search", Logistic(), "n", "--whole-words"});
  ASSERT_EQ(hits.ExitCode, 0) << hits.Err.toStdString();
  // With --whole-words the single letter matches only whole names. Only the first non-empty line
  // is compared, so more hits may follow it.
  EXPECT_EQ(hits.Out.split('\n', Qt::SkipEmptyParts).first(), "St\tN\tName\tN");

  const TCliResult units = RunCli({"search", Logistic(), "individuals", "--fields", "unit"});
  ASSERT_EQ(units.ExitCode, 0);
  // The third tab-separated field of each hit names the field that matched. Limiting --fields to
  // unit must therefore leave "Unit" on every line.
  for (const QString& line : units.Out.split('\n', Qt::SkipEmptyParts)) EXPECT_EQ(line.section('\t', 2, 2), "Unit");

  // Finding nothing is not an error: the exit code stays 0, stdout stays empty and only the notice
  // on stderr says so.
  const TCliResult none = RunCli({"search", Logistic(), "no such text"});
  EXPECT_EQ(none.ExitCode, 0);
  EXPECT_EQ(none.Out, "");
  EXPECT_TRUE(none.Err.contains("Nothing found"));
}

TEST(ZeltoCliReports, BadInputGetsOneClearLine) {
  struct Case {
    QStringList arguments;
    int exitCode;
    const char* message;
  };
  // In these cases, exit code 2 marks bad usage: an unknown field name, a search without its text,
  // and an --html path in a folder that does not exist. Exit code 1 marks a model file that cannot
  // be found.
  const Case cases[] = {
      {{"search", Logistic(), "x", "--fields", "names"}, 2, "'names' is not one of"},
      {{"search", Logistic()}, 2, "search"},
      {{"list", "/no/such/model.zmd"}, 1, "Could not find file"},
      {{"list", Logistic(), "--html", "/no/such/folder/l.html"}, 2, "--html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const TCliResult result = RunCli(c.arguments);
    EXPECT_EQ(result.ExitCode, c.exitCode);
    EXPECT_TRUE(result.Err.contains(c.message)) << result.Err.toStdString();
    // Every case points at paths under /no/such, and none of the runs may create that folder.
    EXPECT_FALSE(QDir("/no/such").exists());
  }
}

}  // namespace
