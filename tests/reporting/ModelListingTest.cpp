// The text and HTML listings of a model, with the rights that hide components or their details.
#include "reporting/ModelListing.h"

#include "access/ModelRights.h"
#include "access/PasswordScramble.h"
#include "model/Model.h"
#include "model/ModelComponents.h"
#include "model/ModelIndex.h"

#include "TestHome.h"
#include "ListingTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// A model with one component of each kind, a comment, a conditional formula with a gap, an array
// family and index variables.
class ModelListingTest : public ::testing::Test {
protected:
  // Components are added in the order the listings show them within their sections. The comment is
  // made with tpConPar, so it appears under Constants and Parameters, above r, as the ruled line
  // '_______Rates______________'.
  ModelListingTest() {
    model.MName = "Growth";
    model.MVer = "2.1";
    model.MTimeUnit = "d";
    // The angle brackets and the ampersand are for the HTML test, which expects them as &lt;, &gt;
    // and &amp;.
    model.MDesc = "Logistic <growth> & decay";
    model.setUsesArrays(true);
    // Family n has size 4, which the text listing shows under Array families as 'Size: 4'.
    model.ArrayFamilies()->Add("n", new TFamilyInfo("n", "4"));

    auto x = std::make_unique<TStateVariable>();
    x->Name = "x";
    x->UnitStr = "kg m-2";
    x->Description = "biomass";
    x->InitDefault = "0.5";
    x->Minimum = "0";
    // Bounds 1 and -1 are listed as 'i : 1 .. n-1', so the negative upper bound shows as an offset
    // from the family name n.
    x->AddIndex("i", "n", 1, -1);
    // Conditional, so each pair is listed as Condition-k and Formula-k with its own number k.
    x->FormulaList.setConditional(true);
    x->FormulaList.SetCondition(1, "t < 5");
    x->FormulaList.SetFormula(1, "r*x");
    x->FormulaList.SetCondition(3, "<default>");
    x->FormulaList.SetFormula(3, "0");
    model.AddComponent(std::move(x));
    model.AddComponent(NewComment(tpConPar, "Rates"));

    auto r = std::make_unique<TParameter>();
    r->Name = "r";
    r->ConParKind = cpFree;
    r->DefaultValue = "0.3";
    // Shown in the text listing after the default as '[Only integer values]'. The minimum and
    // maximum become the 'Min. domain' and 'Max. domain' line.
    r->OnlyIntegerValues = true;
    r->Minimum = "0";
    r->Maximum = "1";
    model.AddComponent(std::move(r));

    auto f = std::make_unique<TAuxFunction>();
    f->Name = "sq";
    // The argument text is printed as it stands, giving 'sq(a, b)' in both listings.
    f->setArguments("a, b");
    f->FormulaList.SetFormula(1, "a*b");
    model.AddComponent(std::move(f));

    auto d = std::make_unique<TSpecialState>();
    d->Name = "lag";
    // spDelay is listed as 'Kind: Delay', followed by the depends-on, delay and initial-value
    // lines in that order.
    d->SpStKind = spDelay;
    d->DependsOn = "x[1]";
    d->Delay = "2";
    d->InitialValue = "0";
    model.AddComponent(std::move(d));
  }

  // A null rights pointer lists every component in full. The flush moves the buffered text into
  // html before the split, and the split is on CRLF because the HTML listing ends its lines that
  // way.
  QStringList HtmlLines(const TModelRights* rights = nullptr) {
    QString html;
    QTextStream stream(&html);
    HTMLListing(model, rights, stream);
    stream.flush();
    return html.split("\r\n");
  }

  TModel model;
};

TEST_F(ModelListingTest, TextListingWalksEveryKindBehindTheMargin) {
  const QString file = QDir(TestHome()).filePath("growth.txt");
  // An empty return means the file was written. On failure the return is the error text, as
  // checked in the last test.
  ASSERT_EQ(PrintListing(model, nullptr, file, 60), "");
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // Splitting on LF leaves a last piece after the final line break. The loop below checks every
  // other piece for the margin.
  const QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
  const QString m(43, ' ');  // a margin of 60 still gives 43 blanks
  for (const QString& line : lines.mid(0, lines.size() - 1)) ASSERT_TRUE(line.startsWith(m)) << line.toStdString();

  QStringList expected;
  for (const char* line :
       {"Zelto 1.3.4 (2024-07-25)", "MODEL: \t\tGrowth 2.1", "Time unit: \td", "Uses Arrays:\tyes", "Array families",
        "n", "\tSize: \t\t4", "State variables", "x [kg m-2]", "\tbiomass", "\tIndex-1: \ti : 1 .. n-1",
        "\tDefault: \t0.5\t\tMin: \t0\t\tMax: \t", "\tCondition-1: \tt < 5", "\tFormula-1: \tr*x",
        // pair 2 is empty: skipped without renumbering pair 3
        "\tCondition-3: \t<default>", "\tFormula-3: \t0", "", "Auxiliary variables", "Pseudo constants",
        "Constants and Parameters", "_______Rates______________", "", "r []", "\tKind:\t\tFree",
        "\tDefault:\t0.3 [Only integer values]", "\tMin. domain:\t0\tMax. domain:\t1", "Tabulars",
        "Auxiliary functions", "sq(a, b)  []", "\tFormula: \ta*b", "Special states", "lag []",
        "\tKind: \t\tDelay", "\tDepends on: \tx[1]", "\tDelay: \t\t2", "\tInitial value: \t0"})
    expected << m + QString::fromUtf8(line);
  EXPECT_TRUE(InOrder(lines, expected));
  // Besides the order, the empty pair 2 must leave no line of its own, not even a condition line
  // with an empty value.
  EXPECT_FALSE(lines.contains(m + "\tCondition-2: \t"));
}

TEST_F(ModelListingTest, HtmlListingEscapesValuesAndLinksComponents) {
  const QStringList lines = HtmlLines();
  EXPECT_EQ(lines.first(), "<HTML><HEAD><TITLE>Model Listing</TITLE></HEAD>");
  // Values are HTML-escaped, as in the description and in the condition 't < 5'. Component names
  // become anchors whose HREF is the name itself.
  EXPECT_TRUE(InOrder(lines, {Row("<B>Model:</B>", "Growth 2.1"),
                              Row("Description:", "Logistic &lt;growth&gt; &amp; decay"), Row("Uses Arrays:", "yes"),
                              Row("<B>Array Families</B>"), Row("<A HREF=\"n\">n</A>"), Row("Size:", "4"),
                              Row("<B>State variables</B>"), Row("<BR>"), Row("<A HREF=\"x\">x</A>"),
                              Row("Index-1:", "i : 1 .. n-1"), Row("Unit:", "kg m-2"), Row("Default:", "0.5"),
                              Row("Condition-1:", "t &lt; 5"), Row("Formula-3:", "0"),
                              Row("<A HREF=\"sq\">sq</A>(a, b)"), Row("<A HREF=\"lag\">lag</A>"),
                              Row("Kind:", "Delay"), Row("Depends on:", "x[1]"), "</TABLE>", "</BODY></HTML>"}));
}

TEST_F(ModelListingTest, RightsHideComponentsOrTheirDetails) {
  // The model gets the stored form of 'pw'. Checking 'pw' at the end of the test lifts the
  // restrictions set below.
  model.Password = *PasswordScramble().MakeStoredForm("pw");
  TModelRights rights(model);
  TPrivileges& p = rights.Privileges();
  auto symbols = std::make_unique<TSymbolTable>();
  model.FillSymbolTable(*symbols);
  p.Init(std::move(symbols));  // full rights for every component
  // An empty password is also answered with an empty string, yet unlike 'pw' it leaves the
  // restrictions below in force.
  EXPECT_EQ(rights.VerifyPassword(QString()), QString());
  p.setProtectionMode(1);
  p.PrivStateVars()->setForAllComponents(true);
  // Every state variable first gets all rights; then x alone is set to no rights at all.
  p.PrivStateVars()->SetComponent("x", 0);  // not even visible
  p.PrivParameters()->setForAllComponents(true);
  p.PrivParameters()->SetComponent("r", 1u << RightVisible);  // visible, no details

  // Margin 0 puts no blanks in front of the lines, so they compare as plain text. The text is
  // split on LF.
  const QStringList text = TextListing(model, &rights, 0).split(QChar(10));
  // The hidden x is replaced by 'Variable is protected' between blank lines, while its section
  // heading stays.
  EXPECT_TRUE(InOrder(text, {"State variables", "", "Variable is protected", "", "Auxiliary variables"}));
  EXPECT_FALSE(text.contains("\tFormula-1: \tr*x"));
  // r keeps its name line but loses its kind line.
  EXPECT_TRUE(text.contains("r []"));
  EXPECT_FALSE(text.contains("\tKind:\t\tFree"));

  const QStringList html = HtmlLines(&rights);
  EXPECT_TRUE(html.contains(Row("Variable is protected")));
  // In HTML the placeholder row takes the place of x's anchor. r keeps its anchor but not its Kind
  // row.
  EXPECT_FALSE(html.contains(Row("<A HREF=\"x\">x</A>")));
  EXPECT_TRUE(html.contains(Row("<A HREF=\"r\">r</A>")));
  EXPECT_FALSE(html.contains(Row("Kind:", "Free")));

  EXPECT_EQ(rights.VerifyPassword("pw"), QString());
  EXPECT_TRUE(TextListing(model, &rights, 0).contains("\tFormula-1: \tr*x")) << "the password shows everything";
}

TEST_F(ModelListingTest, HostileNamesCannotBreakOutOfTheirLinks) {
  // StateVars[0] is x, the only state variable. The new name carries a quote and angle brackets.
  model.StateVars[0]->Name = "x\"><script>";
  const QStringList html = HtmlLines();
  // The HREF is percent-encoded and the link text entity-escaped, so neither can close the
  // attribute or open a tag.
  EXPECT_TRUE(html.contains(Row("<A HREF=\"x%22%3E%3Cscript%3E\">x&quot;&gt;&lt;script&gt;</A>")));
  // ComponentOfListingLink undoes the percent-encoding, giving back the exact name for a link.
  EXPECT_EQ(ComponentOfListingLink("x%22%3E%3Cscript%3E"), "x\"><script>");
}

TEST_F(ModelListingTest, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
  // The folder does not exist under the test home, so the file cannot be created.
  const QString file = QDir(TestHome()).filePath("no such folder/growth.txt");
  const QString error = PrintListing(model, nullptr, file, 8);
  // Only the start of the error is fixed: the message, CRLF, the path, CRLF. Anything after that
  // is unchecked.
  EXPECT_TRUE(error.startsWith("Error creating file\r\n" + file + "\r\n")) << error.toStdString();
  EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
