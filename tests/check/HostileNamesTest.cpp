// Names from a model file that no editor would accept: the check refuses them, and names that
// collide with the generated code's own identifiers never reach the generated text. The error
// table escapes whatever a model holds.
#include "CheckFixture.h"

#include "formula/Transform.h"
#include "model/ModelIndex.h"

#include <gtest/gtest.h>

namespace {

using Rows = QList<TCheckError>;

// Each parameter is a raw UTF-8 name that is converted with QString::fromUtf8 before it is added
// as a parameter with default value 1.
class RefusedName : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedName, IsReportedAsIllegal) {
  const QString name = QString::fromUtf8(GetParam());
  auto model = NewModel();
  AddParameter(*model, name, "1");
  // The empty name is the only case that gives "Identity blank". Every other listed name gives
  // "Identity contains illegal character". In both cases the check must produce exactly one row,
  // with "Identity" as its field.
  const QString expected = name.isEmpty() ? "Identity blank" : "Identity contains illegal character";
  EXPECT_EQ(CheckRows(*model), Rows({{tpConPar, name, "Identity", expected}}));
}

// The names cover line breaks, a CR LF followed by call text, a quote, a blank, multi-byte UTF-8
// characters, a backslash, a leading digit, a minus, angle brackets, a semicolon, brackets and a
// hash.
INSTANTIATE_TEST_SUITE_P(Names, RefusedName,
                         ::testing::Values("", "a\nb", "a\r\nsystem(\"x\");//", "a\"b", "a b", "gr\xc3\xb6\xc3\x9f" "e",
                                           "x\\", "1x", "a-b", "a<b>", "k;", "p[1]", "a#b"));

// Gives every entry the name generated code uses for it, as the code generator does.
void UseTargetNames(TSymbolTable& table) {
  // Only state variables, auxiliaries, constants, pseudo constants and auxiliary functions get a
  // new TransName. Every other kind keeps the name it already has. CodeIndex gives the number
  // inside the brackets or after the function prefix.
  for (int i = 0; i < table.GlobalSymCount(); ++i) {
    TSymTabEntry* entry = table.GlobalSym(i);
    const QString k = QString::number(entry->CodeIndex);
    switch (entry->CompType) {
      case tpStateVar: entry->TransName = "stVar[" + k + "]"; break;
      case tpAuxVar: entry->TransName = "auxVar[" + k + "]"; break;
      case tpConPar:
      // Constants and pseudo constants share the parCon array, so both are numbered by their own
      // CodeIndex in it.
      case tpPseudo: entry->TransName = "parCon[" + k + "]"; break;
      case tpAuxFunc: entry->TransName = "auxFunction" + k; break;
      default: break;
    }
  }
}

TEST(HostileNames, NamesOfTheGeneratedCodeAreOrdinaryNames) {
  // These are identifiers that the generated code itself uses, together with language keywords.
  // Each one becomes a parameter, so a name that leaked through translation would show up verbatim
  // in the output below.
  const QStringList collisions{"stVar", "parCon", "result", "arg1", "int", "return", "auxFunction1", "rateVar",
                               "phase", "mask", "class", "spVar", "params"};
  auto model = NewModel();
  QString sum = "0";
  for (const QString& name : collisions) {
    AddParameter(*model, name, "1");
    // The sum grows as "0 + stVar + parCon + ...", so the auxiliary "total" names every colliding
    // parameter once.
    sum += " + " + name;
  }
  AddAux(*model, "total", sum);
  // The function's first argument is called "result", which collides with an identifier of the
  // generated code; its body uses it as a local.
  AddFunction(*model, "f", "result, arg2", "result * arg2");
  AddAux(*model, "call", "f(stVar, parCon)");
  // The check must accept all these names; otherwise the translation below would test nothing.
  ASSERT_TRUE(CheckRows(*model).isEmpty());

  // Translated as the generator translates, not one of these names is left in the code.
  TSymbolTable table;
  model->FillSymbolTable(table);
  UseTargetNames(table);
  // The formula service is switched to Java for these translations and set back to lngDepend at
  // the end, which is the language the check expects to find.
  TransformSystem().SetTranslationTable(lngJava);
  auto translate = [&](const QString& formula) {
    int flags = 0, count = 0, position = 0;
    QString translation, message;
    // A nonzero count fails the test and prints the translator's message.
    TransformSystem().TranslateExpr(formula, lvlFormula, &table, flags, translation, count, position, message);
    EXPECT_EQ(count, 0) << message.toStdString();
    return translation;
  };
  const QString total = translate(sum);
  const QString call = translate("f(stVar, parCon)");
  // Entry 0 is f, the only function. Its argument list is installed as locals so "result" and
  // "arg2" resolve as arguments; ClearLocals then returns the table to globals only.
  table.SetLocals(&model->AuxFuncs.Object(0)->ArgumentList);
  const QString body = translate("result * arg2");
  table.ClearLocals();
  TransformSystem().SetTranslationTable(lngDepend);

  QString expected = "0.0";
  // The parameters were added in order and become parCon[1] to parCon[13]. For example, the sum "0
  // + stVar + parCon + ..." translates to "0.0+parCon[1]+parCon[2]+...", with blanks dropped and
  // the 0 written as 0.0.
  for (int k = 1; k <= collisions.size(); ++k) expected += "+parCon[" + QString::number(k) + "]";
  EXPECT_EQ(total, expected);
  // stVar and parCon are the first two parameters, and f is numbered 1 among the functions.
  EXPECT_EQ(call, "auxFunction1(parCon[1],parCon[2])");
  // The local "result" is emitted as arg1 (by position), so the body never contains the word
  // result.
  EXPECT_EQ(body, "arg1*arg2");
}

TEST(CheckTable, RowsAreEscapedAndLinkedByName) {
  // The first column holds the kind abbreviation, and the name column links to "name#name".
  EXPECT_EQ(CheckTableRow({tpAuxVar, "a", "b +", "Unknown name b"}),
            "<TR><TD WIDTH=10% VALIGN=TOP><A>Av</A></TD>\n"
            "<TD WIDTH=20% VALIGN=TOP><A HREF=\"a#a\">a</A></TD>\n"
            "<TD WIDTH=35% VALIGN=TOP><A>b +</A></TD>\n"
            "<TD WIDTH=35% VALIGN=TOP><A>Unknown name b</A></TD></TR>\n");

  // The name carries a quote, angle brackets, an ampersand and CR LF; the field and message carry
  // markup-like text.
  const QString row = CheckTableRow({tpConPar, "x\"><script>&\r\n", "<default>", "a < b & \"c\""});
  EXPECT_FALSE(row.contains("<script>"));
  EXPECT_FALSE(row.contains("<default>"));
  // Shown text is HTML-escaped, and the line break becomes <BR>.
  EXPECT_TRUE(row.contains(">x&quot;&gt;&lt;script&gt;&amp;<BR></A>"));
  // Inside the link each special character is percent-encoded: " as %22, > as %3E, < as %3C, & as
  // %26, CR as %0D and LF as %0A.
  EXPECT_TRUE(row.contains("HREF=\"x%22%3E%3Cscript%3E%26%0D%0A#x%22%3E%3Cscript%3E%26%0D%0A\""));
  EXPECT_TRUE(row.contains("<A>&lt;default&gt;</A>"));
  EXPECT_TRUE(row.contains("<A>a &lt; b &amp; &quot;c&quot;</A>"));

  // An empty row list still yields the header row and the closing tags.
  const QString html = CheckTableHtml({});
  EXPECT_TRUE(html.startsWith("<TABLE BORDER=1 WIDTH=100%><TR><TD WIDTH=10%><B>Type</TD>\n"));
  EXPECT_TRUE(html.endsWith("<TD WIDTH=35%><B>Error message</TD></TR>\n</TABLE></BODY></HTML>"));
}

TEST(CheckTable, LinkTargetsLeadToTheirComponent) {
  auto model = NewModel();
  AddAux(*model, "rate", "1");
  // A component whose own name contains "#", which the link encoding must keep apart from the
  // separator.
  AddAux(*model, "a#b", "1");
  const struct {
    QString link;
    QString component;
  } cases[] = {
      {"rate#rate", "rate"},
      {"rate", "rate"},
      {"rateXYZ#rateXYZ", "rate"},  // characters appended to a name
      {"other#other", ""},
      {"", ""},
      {CheckLinkTarget("a#b"), "a#b"},  // an encoded "#" stays part of the name
  };
  // An unknown or empty link gives an empty component name, while a link with characters appended
  // to a real name still finds that component.
  for (const auto& c : cases) EXPECT_EQ(ComponentOfLink(*model, c.link), c.component) << c.link.toStdString();
}

}  // namespace
