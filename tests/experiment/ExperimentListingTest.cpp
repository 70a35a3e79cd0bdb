// The text and HTML listings of an experiment.
#include "experiment/Experiment.h"

#include "ExperimentFixture.h"
#include "ListingTestSupport.h"

#include <QRegularExpression>
#include <QTextStream>

namespace {

class ExperimentListingTest : public ExperimentFixture {
protected:
  ExperimentListingTest() {
    // The display name is set before NewExperiment because Init takes variable names from the
    // context. Its '&' shows whether a listing escapes it: the text listing prints "Second & last"
    // as it is, and the HTML link text prints "Second &amp; last".
    context->FindComponent("x2")->DisplayName = "Second & last";
    e = NewExperiment();
    // The description holds markup and a CRLF. The text listing breaks it into the lines "Dose
    // <b>" and "repeated". The HTML listing escapes the markup to "&lt;b&gt;" and turns the line
    // break into "<BR>".
    e->Description = "Dose <b>\r\nrepeated";
    e->ExpStateVars.Find("x1")->Value = "10";
    e->ExpParameters.Find("k")->Value = "0.7";
    // The outputs start time, x1, x2. So i < 3 stores time, x1 and "Second & last", and only i ==
    // 1, x1, is shown during simulation. These flags yield the last two lines the text test
    // expects.
    for (int i = 0; i < e->ExpOutput.Count(); ++i) {
      e->ExpOutput[i]->ShowGraphOrTable = i < 3;
      e->ExpOutput[i]->ShowSimulation = i == 1;
    }
  }

  // Writes the listing with the given margin to a file in the temporary directory and returns its
  // lines. Because the split is on '\n', a file ending with a line end leaves an empty last
  // element.
  QStringList TextLines(int margin) {
    // PrintListing returns an empty string when the file was written, or a message otherwise, as
    // the uncreatable-file test shows.
    EXPECT_EQ(e->PrintListing(Path("l.txt"), margin), "");
    return QString::fromLatin1(ReadFile(Path("l.txt"))).split('\n');
  }

  // Builds the HTML listing in memory and splits it at CRLF. The bundle path lets the listing look
  // for a picture beside the bundle file, as the HTML test shows with Decay.gif.
  QStringList HtmlLines(const QString& bundle = {}) {
    QString html;
    QTextStream stream(&html);
    e->HTMLListing(stream, bundle);
    // QTextStream buffers its output, so the string holds the whole listing only after the flush.
    stream.flush();
    // Every row ends with CRLF, so the split below leaves an empty last element.
    EXPECT_TRUE(html.endsWith("\r\n"));
    return html.split("\r\n");
  }

  std::unique_ptr<TExperiment> e;
};

TEST_F(ExperimentListingTest, TextListingHasEverySectionBehindTheMargin) {
  const QStringList lines = TextLines(8);
  ASSERT_EQ(lines.last(), "");  // the file ends with a line end
  const QString m(8, ' ');
  // The loop stops before the empty element that follows the final line end, since only that
  // element lacks the margin.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].startsWith(m)) << i;
  // A section rule is the margin followed by 73 underscores.
  const QString rule = m + QString(73, '_');
  EXPECT_EQ(lines.mid(0, 3), QStringList({rule, m, m + "Zelto 1.3.4 (2024-07-25)"}));
  // The printed line carries the current date and time, so it is matched by pattern rather than by
  // exact text.
  EXPECT_TRUE(QRegularExpression(R"(^ {8}Printed: \t\d{4}-\d\d-\d\d \(\d\d:\d\d:\d\d\)$)").match(lines[3]).hasMatch());
  // The text listing keeps the description's "Dose <b>" unescaped. The empty description of k
  // still takes a line of its own ("\t"), and the tabular's delimiters carry "[Treat multiple
  // delimiters as one]" because the fixture's tabular treats multiple delimiters as one.
  EXPECT_TRUE(InOrder(lines, {m + "MODEL", rule, m, m + "Name: \t\tDecay", m + "Version: \t2.1",
                              m + "Date: \t\t2024-05-01 (10:11:12)", m, rule, m, m + "EXPERIMENT", rule, m,
                              m + "Description: \tDose <b>", m + "repeated", m + "Goal: \t\t", m + "Remarks: \t", m, rule, m, m, rule,
                              m, m + "State Variables", m, m + "x1 [mg]", m + "\tAmount in the gut", m + "before absorption",
                              m + "\tDefault initial value:\t1", m + "\tExperiment value:\t10", m + "Second & last [mg]",
                              m + "\tDefault initial value:\t2", m + "x3 [mg]", m, rule, m, m + "Parameters", m,
                              m + "k []", m + "\t", m + "\tDefault value:\t\t0.5", m + "\tExperiment value:\t0.7", m,
                              rule, m, m + "Tabulars", m, m + "dose []", m + "\tFilename: \t\tdoses, week 1.csv",
                              m + "\tColumn number: \t\t3",
                              m + "\tDelimiters: \t\tSemiColon [Treat multiple delimiters as one]",
                              m + "Run options", rule, m, m + "Timestep: \t\tFixed", m + "Integration method: \tEuler",
                              m + "Timestep: \t1", m + "Start time: \t\t0", m + "Duration: \t\t10",
                              m + "Output by steps: \t1", m, rule, m, m + "Output", m,
                              m + "Stored output variables:time, x1, Second & last ",
                              m + "Show during simulation:x1 "}));
  // The last line before the final line end is the live-graph list, with a blank after each name.
  EXPECT_EQ(lines[lines.size() - 2], m + "Show during simulation:x1 ");
  // The second state variable has no experiment value: its default is followed by the next name.
  const qsizetype second = lines.indexOf(m + "Second & last [mg]");
  EXPECT_EQ(lines[second + 3], m + "x3 [mg]");
}

TEST_F(ExperimentListingTest, MarginIsAtMost43Blanks) {
  // A margin of 0 writes no blanks at all, so the first rule starts at the first character.
  EXPECT_TRUE(TextLines(0)[0].startsWith("_"));
  // A margin of 100 is cut down to 43 blanks.
  EXPECT_TRUE(TextLines(100)[0].startsWith(QString(43, ' ') + "_"));
}

// Each case sets the four run-option selectors and checks which lines follow "Integration method:"
// in the text and HTML listings. With step type 2, the minimum and maximum timestep and the two
// error lines appear. Initial step type 3 adds the manual step line, and 2 shows "Geometric Mean".
// Time setting 1 gives an end time and 0 gives a duration. Output control 3, 4 and 2 give forced,
// steps-with-forcing and by-time output. With step type 0, no timestep line appears at all.
TEST_F(ExperimentListingTest, RunOptionsFollowTheChosenSettings) {
  struct TCase {
    int stepType, iniStepType, timeSetting, outputControl;
    QStringList text;  // the lines after "Integration method:", up to the empty line
    QStringList html;  // the matching rows' labels
  };
  const std::vector<TCase> cases{
      {2, 3, 1, 3,
       {"Minimum timestep: \t0.001", "Maximum timestep: \t1", "Maximum error (rel): \t\t1E-3",
        "Maximum error (abs): \t\t1E-10", "Type of initial step:\t\tManual initial step size",
        "Manual initial timestep: \t1", "Start time: \t\t0", "End time: \t\t10", "Output forced: \t\t1"},
       {"Minimum timestep:", "Maximum timestep:", "Maximum error (rel):", "Maximum error (abs):",
        "Type of initial step:", "Manual initial timestep:", "Start time:", "End time:", "Output forced:"}},
      {2, 2, 0, 4,
       {"Minimum timestep: \t0.001", "Maximum timestep: \t1", "Maximum error (rel): \t\t1E-3",
        "Maximum error (abs): \t\t1E-10", "Type of initial step:\t\tGeometric Mean", "Start time: \t\t0",
        "Duration: \t\t10", "Output by steps: \t1", "... forced every: \t1"},
       {"Minimum timestep:", "Maximum timestep:", "Maximum error (rel):", "Maximum error (abs):",
        "Type of initial step:", "Start time:", "Duration:", "Output by steps:", "... forced every:"}},
      {0, 1, 0, 2, {"Start time: \t\t0", "Duration: \t\t10", "Output by time: \t1"},
       {"Start time:", "Duration:", "Output by time:"}},
  };
  for (const TCase& c : cases) {
    e->MTypeOfTimeStep = c.stepType;
    e->MIniStepType = c.iniStepType;
    e->MTimeSetting = c.timeSetting;
    e->OutputControlNr = c.outputControl;
    const QStringList lines = TextLines(0);
    const qsizetype method = lines.indexOf("Integration method: \tEuler");
    ASSERT_GE(method, 0);
    // The line above the integration method names the step type, so each case also checks which
    // step type text was chosen.
    EXPECT_EQ(lines[method - 1], "Timestep: \t\t" + StepTypeText(c.stepType));
    // The empty line that ends the section is compared as well, so an extra line before it would
    // fail the case.
    EXPECT_EQ(lines.mid(method + 1, c.text.size() + 1), c.text + QStringList{""});

    const QStringList rows = HtmlLines();
    const qsizetype htmlMethod = rows.indexOf(Row("Integration method:", "Euler"));
    ASSERT_GE(htmlMethod, 0);
    // Only a leading part of each expected row, reaching through its label, is compared. The
    // values are then left to the text check above.
    for (qsizetype i = 0; i < c.html.size(); ++i)
      EXPECT_TRUE(rows[htmlMethod + 1 + i].startsWith(Row(c.html[i]).left(33 + c.html[i].size())))
          << rows[htmlMethod + 1 + i].toStdString();
    // In HTML, the run-option section ends with a "<BR>" row right after the last label.
    EXPECT_EQ(rows[htmlMethod + 1 + c.html.size()], Row("<BR>"));
  }
}

// The target's parent is a plain file, so the listing file cannot be created under it.
TEST_F(ExperimentListingTest, UncreatableFileIsReportedAndNothingWritten) {
  WriteFile(Path("plain"), "x");
  const QString target = Path("plain") + "/l.txt";
  const QString error = e->PrintListing(target, 8);
  // The message starts with "Error creating file", CRLF, the target path and CRLF; any text after
  // that is not checked.
  EXPECT_TRUE(error.startsWith("Error creating file\r\n" + target + "\r\n")) << error.toStdString();
  // The file that blocked the path keeps its one byte, so the failed listing wrote nothing into
  // it.
  EXPECT_EQ(ReadFile(Path("plain")), "x");
}

TEST_F(ExperimentListingTest, HtmlListingEscapesValuesAndLinksEveryVariable) {
  // A .gif with the bundle's base name, Decay, beside the bundle makes the listing add a picture
  // row that points to it.
  WriteFile(Path("Decay.gif"), "GIF89a");
  const QStringList rows = HtmlLines(Path("Decay.zmb"));
  EXPECT_EQ(rows.mid(0, 3), QStringList({"<HTML><HEAD><TITLE>Experiment Listing</TITLE></HEAD>", "<BODY>",
                                          "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0>"}));
  // The final CRLF leaves an empty element after the closing tags.
  EXPECT_EQ(rows.mid(rows.size() - 3), QStringList({"</TABLE>", "</BODY></HTML>", ""}));
  EXPECT_EQ(rows[3], Row("<B>Zelto</B>"));
  EXPECT_EQ(rows[4], Row("Zelto version:", "Zelto 1.3.4 (2024-07-25)"));
  // This row holds the creation time, so only the start of the row is compared.
  EXPECT_TRUE(rows[5].startsWith(Row("Ouput created:", "").left(47)));
  // The anchors carry the raw display name ("STATEVAR#Second & last"), while the visible link text
  // is HTML-escaped. The description's CRLF becomes "<BR>" in both the experiment and x1
  // descriptions.
  EXPECT_TRUE(InOrder(
      rows,
      {Row("<BR>"), Row("<B>Model</B>"), Row("<IMG SRC =\"" + Path("Decay.gif") + "\">"), Row("Name:", "Decay"),
       Row("Version:", "2.1"), Row("Date:", "2024-05-01 (10:11:12)"), Row("<BR>"), Row("<B>Experiment</B>"),
       Row("<A HREF=\"GENERAL\">General</A>"), Row("Description:", "Dose &lt;b&gt;<BR>repeated"), Row("Goal:"),
       Row("Remarks:"), Row("<BR>"), Row("<A HREF=\"STATEVAR\">State Variables</A>"), Row("<BR>"),
       Row("<A HREF=\"STATEVAR#x1\">x1</A>"), Row("Unit:", "mg"),
       Row("Description:", "Amount in the gut<BR>before absorption"), Row("Default initial value:", "1"),
       Row("Experiment value:", "10"), Row("<BR>"), Row("<A HREF=\"STATEVAR#Second & last\">Second &amp; last</A>"),
       Row("<BR>"), Row("<A HREF=\"PARAMETER\">Parameters</A>"), Row("<BR>"), Row("<A HREF=\"PARAMETER#k\">k</A>"),
       Row("Default value:", "0.5"), Row("Experiment value:", "0.7"), Row("<BR>"),
       Row("<A HREF=\"TABULAR\">Tabulars</A>"), Row("<BR>"), Row("<A HREF=\"TABULAR#dose\">dose</A>"),
       Row("Filename:", "doses, week 1.csv"), Row("Column number:", "3"),
       Row("Delimiters:", "SemiColon [Treat multiple delimiters as one]"), Row("<BR>"),
       Row("<A HREF=\"RUNCONTROL\">Run options</A>"), Row("Timestep:", "Fixed"), Row("Integration method:", "Euler"),
       Row("Timestep:", "1"), Row("<BR>"), Row("<A HREF=\"OUTPUT\">Output</A>"), Row("Stored output variables:"),
       Row("<A HREF=\"OUTPUT#time\">time</A>, <A HREF=\"OUTPUT#x1\">x1</A>, "
           "<A HREF=\"OUTPUT#Second & last\">Second &amp; last</A> "),
       Row("<BR>"), Row("Show during simulation:"), Row("<A HREF=\"OUTPUT#x1\">x1</A> ")}));
  // Without a picture beside the bundle there is no picture row.
  for (const QString& row : HtmlLines(Path("Other.zmb"))) EXPECT_FALSE(row.contains("<IMG"));
}

}  // namespace
