// The XML and JSON syntaxes: exact layouts, escaping, skipped defaults, round trips, the reading
// rules and their messages, and damaged input (truncated, deeply nested, huge, not UTF-8).
#include "SyntaxTestSupport.h"
#include "interchange/PortingSyntaxJson.h"
#include "interchange/PortingSyntaxXml.h"
#include "model/Errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Pair builds a leaf with a value and no members; Group builds a node with members and an empty
// value.
TTestNode Pair(const QString& tag, const QString& value) { return {tag, value, {}}; }
TTestNode Group(const QString& tag, std::vector<TTestNode> members) { return {tag, {}, std::move(members)}; }

// Doc { A, LItems [ E{N}, E{N} ], B }
TTestNode SmallDocument() {
  return Group("Doc", {Pair("A", "1"),
                       Group("LItems", {Group("E", {Pair("N", "x")}), Group("E", {Pair("N", "y")})}),
                       Pair("B", "2")});
}

// Reads a document and returns the error text, empty when it was read.
QString ReadError(bool xml, const QByteArray& data, const QString& topTag = "Doc") {
  auto syn = CreateSyntax(xml, true);
  try {
    ReadDocument(*syn, data, topTag);
  } catch (const EZeltoError& error) {
    return error.Message();
  }
  return QString();
}

// Indentation is two blanks per level, the document starts with a line break, and list elements
// are separated by ",\n" plus an empty line.
TEST(SyntaxWriting, JsonLayout) {
  TImportExportSyntaxJson syn(true);
  EXPECT_EQ(WriteDocument(syn, SmallDocument()),
            "\n{\"Doc\" : {\n"
            "  \"A\" : \"1\",\n"
            "  \"LItems\" : [\n"
            "    {\"E\" : {\n"
            "      \"N\" : \"x\"\n"
            "    }},\n"
            "\n"
            "    {\"E\" : {\n"
            "      \"N\" : \"y\"\n"
            "    }}\n"
            "  ],\n"
            "  \"B\" : \"2\"\n"
            "}}\n");
}

// XML puts an empty line after every list element, including the last.
TEST(SyntaxWriting, XmlLayout) {
  TImportExportSyntaxXml syn(true);
  EXPECT_EQ(WriteDocument(syn, SmallDocument()),
            "<Doc>\n"
            "  <A>1</A>\n"
            "  <LItems>\n"
            "    <E>\n"
            "      <N>x</N>\n"
            "    </E>\n"
            "\n"
            "    <E>\n"
            "      <N>y</N>\n"
            "    </E>\n"
            "\n"
            "  </LItems>\n"
            "  <B>2</B>\n"
            "</Doc>\n");
}

// JSON escapes only backslash, quote and control characters, writing CR LF as \n. XML uses named
// entities, including &tab;, &cr;, &lf;, &apos; and &semi;, and leaves the backslash alone. Both
// keep non-ASCII text unchanged.
TEST(SyntaxWriting, Escaping) {
  struct Case {
    QString Value, Json, Xml;
  };
  const Case cases[] = {
      {"a\tb", "a\\tb", "a&tab;b"},
      {"line1\r\nline2", "line1\\nline2", "line1&cr;&lf;line2"},
      {"say \"hi\"", "say \\\"hi\\\"", "say &quot;hi&quot;"},
      {"a\\b", "a\\\\b", "a\\b"},
      {"x<y & y>z", "x<y & y>z", "x&lt;y &amp; y&gt;z"},
      {"it's; done", "it's; done", "it&apos;s&semi; done"},
      {"&amp;", "&amp;", "&amp;amp&semi;"},
      {QString::fromUtf8("µ°ü"), QString::fromUtf8("µ°ü"), QString::fromUtf8("µ°ü")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TImportExportSyntaxJson::Escape(c.Value), c.Json) << c.Value.toStdString();
    EXPECT_EQ(TImportExportSyntaxXml::Escape(c.Value), c.Xml) << c.Value.toStdString();
  }
}

// JSON keeps an unknown escape as written and drops a trailing lone backslash. XML decoding is a
// single pass ("&amp;lt;" gives "&lt;") and is case-sensitive, and it leaves unknown entities and
// bare ampersands in place.
TEST(SyntaxReading, Unescaping) {
  struct Case {
    QString Written, Read;
  };
  const Case json[] = {
      {"a\\\"b", "a\"b"},     {"a\\\\b", "a\\b"},   {"a\\nb", "a\r\nb"}, {"a\\tb", "a\tb"},
      {"a\\xb", "a\\xb"},     {"ab\\", "ab"},       {"\\\\n", "\\n"},    {"", ""},
  };
  for (const Case& c : json) EXPECT_EQ(TImportExportSyntaxJson::Unescape(c.Written), c.Read) << c.Written.toStdString();
  const Case xml[] = {
      {"&tab;&quot;&apos;&cr;&lf;&lt;&gt;&amp;&semi;", "\t\"'\r\n<>&;"},
      {"a &unknown; b", "a &unknown; b"},
      {"fish & chips", "fish & chips"},
      {"a &lt; b & c", "a < b & c"},
      {"&amp;lt;", "&lt;"},
      {"&TAB;", "&TAB;"},
  };
  for (const Case& c : xml) EXPECT_EQ(TImportExportSyntaxXml::DecodeEntities(c.Written), c.Read) << c.Written.toStdString();
}

// Only unforced pairs at their default (an empty text, an unforced false, an unforced int equal to
// its default) are skipped. Reading with a syntax that includes defaults shows exactly which pairs
// were written, in write order.
TEST(SyntaxWriting, DefaultsSkippedUnlessIncluded) {
  for (bool xml : {false, true}) {
    for (bool includeDefault : {false, true}) {
      auto syn = CreateSyntax(xml, includeDefault);
      syn->StartWriting(QString());
      syn->PutPropsStart("Doc");
      syn->PutTagValuePair("Empty", "");
      syn->PutTagBoolValuePair("False", false, false);
      syn->PutTagBoolValuePair("ForcedFalse", false, true);
      syn->PutTagBoolValuePair("True", true, false);
      syn->PutTagIntValuePair("Default", -1, -1, false);
      syn->PutTagIntValuePair("ForcedDefault", -1, -1, true);
      syn->PutTagIntValuePair("Other", 5, -1, false);
      syn->PutPropsFinish("Doc");
      syn->FinishWriting();
      TTestNode expected = Group("Doc", {});
      if (includeDefault) expected.Members = {Pair("Empty", ""), Pair("False", "false")};
      expected.Members.push_back(Pair("ForcedFalse", "false"));
      expected.Members.push_back(Pair("True", "true"));
      if (includeDefault) expected.Members.push_back(Pair("Default", "-1"));
      expected.Members.push_back(Pair("ForcedDefault", "-1"));
      expected.Members.push_back(Pair("Other", "5"));
      auto reader = CreateSyntax(xml, true);
      EXPECT_EQ(ReadDocument(*reader, syn->WrittenText().toUtf8(), "Doc"), expected) << xml << includeDefault;
    }
  }
}

// Closing a group other than the innermost open one throws, naming both tags and the depth. Here
// LItems is open at level 2 inside Doc.
TEST(SyntaxWriting, MismatchedTagsAreAnInternalError) {
  for (bool xml : {false, true}) {
    auto syn = CreateSyntax(xml, true);
    syn->StartWriting(QString());
    syn->PutPropsStart("Doc");
    syn->PutListStart("LItems");
    try {
      syn->PutPropsFinish("Doc");
      ADD_FAILURE() << "closing the wrong group was accepted";
    } catch (const EZeltoError& error) {
      EXPECT_EQ(error.Message(), "Internal error: Mismatched tags LItems and Doc at level 2");
    }
    // Closing the list properly leaves Doc as the only open group, which FinishWriting then
    // reports against "endofdata" at level 1.
    syn->PutListFinish("LItems");
    try {
      syn->FinishWriting();
      ADD_FAILURE() << "an open group was accepted";
    } catch (const EZeltoError& error) {
      EXPECT_EQ(error.Message(), "Internal error: Mismatched tags Doc and endofdata at level 1");
    }
  }
}

// Each awkward value appears both as a direct pair and inside a list element next to an empty
// inner list. Together with an empty list, this covers escaping at every nesting depth.
TEST(SyntaxRoundTrip, TreesWithAwkwardValuesReadBackEqual) {
  const QString awkward[] = {"",
                             " padded ",
                             "tab\there",
                             "quote \" and apostrophe '",
                             "back\\slash\\",
                             "<tag> & </tag>; &amp;",
                             "{\"json\" : [1, 2]}",
                             QString::fromUtf8("Grüße µm²"),
                             "<!-- not a comment -->",
                             "two\r\nlines"};
  TTestNode top = Group("Doc", {});
  std::vector<TTestNode> elements;
  for (const QString& value : awkward) {
    top.Members.push_back(Pair("V", value));
    elements.push_back(Group("E", {Pair("W", value), Group("LInner", {})}));
  }
  top.Members.push_back(Group("LEmpty", {}));
  top.Members.push_back(Group("LFull", elements));
  for (bool xml : {false, true}) {
    auto writer = CreateSyntax(xml, true);
    const QString text = WriteDocument(*writer, top);
    auto reader = CreateSyntax(xml, true);
    EXPECT_EQ(ReadDocument(*reader, text.toUtf8(), "Doc"), top) << text.toStdString();
  }
}

TEST(SyntaxRoundTrip, LineBreakReadsBackAsCarriageReturnLineFeed) {
  for (bool xml : {false, true}) {
    auto writer = CreateSyntax(xml, true);
    const QString text = WriteDocument(*writer, Group("Doc", {Pair("A", "one\r\ntwo")}));
    EXPECT_TRUE(text.contains(xml ? "one&cr;&lf;two" : "one\\ntwo"));
    auto reader = CreateSyntax(xml, true);
    EXPECT_EQ(ReadDocument(*reader, text.toUtf8(), "Doc").Members[0].Value, "one\r\ntwo");
  }
}

TEST(SyntaxReading, ErrorsNameTheLineAndTheProblem) {
  struct Case {
    bool Xml;
    QByteArray Input;
    QString Message;
  };
  const Case cases[] = {
      {false, "", "Line 1 in json file: expected {"},
      {false, "{\"Other\" : {}}", "Line 1 in json file: wrong tag Other"},
      {false, "{Doc : {}}", "Line 1 in json file: expected quoted literal"},
      {false, "{\"Doc\" {}}", "Line 1 in json file: expected :"},
      {false, "\n{\"Doc\" : {\n\"A\" : \"1\"\n}", "Line 4 in json file: expected }"},
      {false, "{\"Doc\" : {}}}", "Line 1 in json file: expected end of file"},
      {false, "{\"Doc\" : {\"A\" : \"1\" \"B\" : \"2\"}}", "Line 1 in json file: expected } or ,"},
      {false, "{\"Doc\" : {\"A\" : 1}}", "Line 1 in json file: expected quoted literal"},
      {false, "{\"Doc\" : {\"LItems\" : [{\"E\" : {}}, ]}}", "Line 1 in json file: expected {"},
      {false, "{\"Doc\" : {\"LItems\" : [{\"E\" : {}]}}", "Line 1 in json file: expected }"},
      // A quoted value not closed on its line.
      {false, "\n{\"Doc\" : {\n  \"A\" : \"abc,\n  \"B\" : \"2\"\n}}", "Line 3 in json file: expected quoted literal"},
      {false, "\n{\"Doc\" : {\n  \"A\" : \"abc\\\"\n  \"B\" : \"2\"\n}}", "Line 4 in json file: expected } or ,"},
      {true, "", "Line 1 in xml file: expected opening tag"},
      {true, "<Other></Other>", "Line 1 in xml file: wrong tag Other"},
      {true, "<Doc>\n<A>1</A>\n<B>2</C>\n</Doc>", "Line 3 in xml file: Closing tag does not match opening tag"},
      {true, "<Doc><A>1</A>", "Line 2 in xml file: expected closing tag or opening tag"},
      {true, "<Doc></Doc><Doc>", "Line 1 in xml file: expected end of file"},
      {true, "<Doc>text</Doc>", "Line 1 in xml file: expected closing tag or opening tag"},
      {true, "<Doc><A><B>1</B></A></Doc>", "Line 1 in xml file: expected closing tag"},
      {true, "<Doc><!- x --></Doc>", "Line 1 in xml file: malformed comment"},
      {true, "<Doc><!-- x -- y --></Doc>", "Line 1 in xml file: malformed comment"},
      {true, "<Doc>\n<!-- never closed\n</Doc>\n", "Line 4 in xml file: malformed comment"},
      {true, "<Doc><A>1 > 2</A></Doc>", "Line 1 in xml file: Encountered > out of context"},
      {true, "<Doc>< ></Doc>", "Line 1 in xml file: Tag without element name"},
      {true, "<Doc><A x></A></Doc>", "Line 1 in xml file: expected equal sign after attribute name"},
      {true, "<Doc><A x=1></A></Doc>", "Line 1 in xml file: attribute value must be quoted"},
      {true, "<Doc><A x=\"1></A></Doc>", "Line 1 in xml file: attribute value not properly closed"},
      {true, "<Doc><A x='1' x='2'></A></Doc>", "Line 1 in xml file: Duplicate attribute x"},
      {true, "<Doc></A/></Doc>", "Line 1 in xml file: Tag cannot have </ and />"},
      {true, "<Doc><A</A></Doc>", "Line 1 in xml file: Tag not properly closed"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.Xml, c.Input), c.Message) << c.Input.toStdString();
}

// A prolog, DOCTYPE, comments, a self-closing tag and CR LF line ends must read like the plain
// document. A comment between "1" and "2" reads as one blank, matching "1 2".
TEST(SyntaxReading, XmlExtrasReadLikeThePlainDocument) {
  const QByteArray plain = "<Doc><A>1 2</A><B></B><LItems><E><N>x</N></E></LItems></Doc>";
  const QByteArray decorated =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<!DOCTYPE Doc>\r\n"
      "<!-- exported -->\r\n"
      "<Doc>\r\n"
      "  <!-- inner -->\r\n"
      "  <A>1<!-- between -->2</A>\r\n"
      "  <B/>\r\n"
      "  <LItems><E><N>x</N></E></LItems>\r\n"
      "</Doc>\r\n"
      "<!-- trailing -->\r\n";
  TImportExportSyntaxXml a(true), b(true);
  const TTestNode expected = ReadDocument(a, plain, "Doc");
  EXPECT_EQ(ReadDocument(b, decorated, "Doc"), expected);
  EXPECT_TRUE(b.InformationMessages().isEmpty());
}

// One information message is sent per element that carries attributes, so A's two attributes still
// produce a single message; the values stay as read.
TEST(SyntaxReading, XmlAttributesAreReportedAndIgnored) {
  TImportExportSyntaxXml syn(true);
  QStringList shown;
  syn.OnInformation = [&](const QString& message) { shown.append(message); };
  const TTestNode doc = ReadDocument(syn, "<Doc version='2'><A unit=\"m\" xml:lang='en'>1</A></Doc>", "Doc");
  EXPECT_EQ(doc, Group("Doc", {Pair("A", "1")}));
  EXPECT_EQ(shown, QStringList({"XML attributes not supported (yet)", "XML attributes not supported (yet)"}));
}

TEST(SyntaxReading, ValueConversions) {
  TImportExportSyntaxJson syn(true);
  // The reader needs some data loaded so that conversion errors can name a line.
  syn.StartReadingData("{}");
  struct IntCase {
    QString Text;
    int Value;
    bool Ok;
  };
  // Blanks and a plus sign are accepted, while decimals, hex, exponents and anything beyond the
  // 32-bit range are rejected.
  const IntCase ints[] = {{"12", 12, true},          {" -3 ", -3, true},     {"+7", 7, true},
                          {"2147483647", 2147483647, true}, {"2147483648", 0, false},
                          {"99999999999999999999", 0, false}, {"1.5", 0, false}, {"", 0, false},
                          {"0x10", 0, false},         {"1e3", 0, false}};
  for (const IntCase& c : ints) {
    try {
      EXPECT_EQ(syn.ValueToInt(c.Text), c.Value);
      EXPECT_TRUE(c.Ok) << c.Text.toStdString();
    } catch (const EZeltoError& error) {
      EXPECT_FALSE(c.Ok) << c.Text.toStdString();
      EXPECT_EQ(error.Message(), "Line 1 in json file: " + c.Text + " is not a valid integer value");
    }
  }
  // Booleans ignore case, and an empty text reads as false. Unlike integers, booleans allow no
  // surrounding blanks.
  EXPECT_TRUE(syn.ValueToBool("TRUE"));
  EXPECT_FALSE(syn.ValueToBool("False"));
  EXPECT_FALSE(syn.ValueToBool(""));
  for (const QString bad : {"yes", "1", " true"}) {
    try {
      syn.ValueToBool(bad);
      ADD_FAILURE() << bad.toStdString();
    } catch (const EZeltoError& error) {
      EXPECT_EQ(error.Message(), "Line 1 in json file: " + bad + " is not a valid boolean value");
    }
  }
}

TEST(SyntaxReading, RequiredValueMustNotBeBlank) {
  for (bool xml : {false, true}) {
    auto syn = CreateSyntax(xml, true);
    // A value of blanks only counts as empty when the value is required; the calls below walk to
    // the pair in the order a reader needs.
    syn->StartReadingData(xml ? "<Doc><A>  </A></Doc>" : "{\"Doc\" : {\"A\" : \"  \"}}");
    syn->GetTopLevelStart("Doc");
    bool hasMore = false;
    syn->GetPropsStart(hasMore);
    QString tag, value;
    syn->GetTag(tag);
    try {
      syn->GetTagValue(tag, value, true);
      ADD_FAILURE();
    } catch (const EZeltoError& error) {
      EXPECT_EQ(error.Message(), QString("Line 1 in %1 file: No empty value allowed for tag A").arg(xml ? "xml" : "json"));
    }
  }
}

// Every cut that ends before the last closing character must fail with a line message, and the cut
// that keeps it must succeed.
TEST(SyntaxDamagedInput, EveryTruncationFailsWithALineMessage) {
  for (bool xml : {false, true}) {
    auto writer = CreateSyntax(xml, true);
    const QByteArray full = WriteDocument(*writer, SmallDocument()).toUtf8();
    // Cutting off the trailing line break and blanks still gives a whole document.
    const qsizetype lastClose = full.lastIndexOf(xml ? '>' : '}');
    for (qsizetype n = 0; n <= lastClose; ++n) {
      const QString error = ReadError(xml, full.left(n));
      EXPECT_TRUE(error.startsWith("Line ")) << n << ": " << error.toStdString();
    }
    EXPECT_EQ(ReadError(xml, full.left(lastClose + 1)), "");
  }
}

TEST(SyntaxDamagedInput, RandomCorruptionNeverCrashes) {
  // The fixed seed makes any failing round reproducible.
  QRandomGenerator random(20240611);
  for (bool xml : {false, true}) {
    auto writer = CreateSyntax(xml, true);
    const QByteArray full = WriteDocument(*writer, SmallDocument()).toUtf8();
    for (int round = 0; round < 2000; ++round) {
      QByteArray damaged = full;
      // Each of the 2000 rounds overwrites three random bytes. Any result other than success or a
      // line message, including another exception, fails the test.
      for (int k = 0; k < 3; ++k) damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
      const QString error = ReadError(xml, damaged);
      EXPECT_TRUE(error.isEmpty() || error.startsWith("Line ")) << error.toStdString();
    }
  }
}

// Each deep input fails where its content first goes wrong, at the second level, so the reader
// never descends 200000 levels.
TEST(SyntaxDamagedInput, DeepNestingFailsAtTheFirstUnexpectedLevel) {
  EXPECT_EQ(ReadError(false, QByteArray(200000, '{')), "Line 1 in json file: expected quoted literal");
  EXPECT_EQ(ReadError(false, "{\"Doc\" : " + QByteArray(200000, '[')), "Line 1 in json file: expected {");
  EXPECT_EQ(ReadError(true, "<Doc>" + QByteArray("<A>").repeated(200000)), "Line 1 in xml file: expected closing tag");
}

TEST(SyntaxDamagedInput, HugeValuesReadWhole) {
  // A value of 5 million characters must come back whole in both syntaxes.
  const QString huge(5'000'000, u'7');
  for (bool xml : {false, true}) {
    auto writer = CreateSyntax(xml, true);
    const QString text = WriteDocument(*writer, Group("Doc", {Pair("A", huge)}));
    auto reader = CreateSyntax(xml, true);
    EXPECT_EQ(ReadDocument(*reader, text.toUtf8(), "Doc").Members[0].Value, huge);
  }
}

// Decoding works line by line: the lone byte E9 is invalid UTF-8, so its line reads as Latin-1,
// while the next line decodes as UTF-8. Both give "café".
TEST(SyntaxDamagedInput, LinesThatAreNotUtf8ReadAsLatin1) {
  struct Case {
    bool Xml;
    QByteArray Input;
  };
  const Case cases[] = {{true, "<Doc>\n<A>caf\xE9</A>\n<B>caf\xC3\xA9</B>\n</Doc>"},
                        {false, "{\"Doc\" : {\n\"A\" : \"caf\xE9\",\n\"B\" : \"caf\xC3\xA9\"\n}}"}};
  for (const Case& c : cases) {
    auto syn = CreateSyntax(c.Xml, true);
    const QString cafe = QString::fromUtf8("café");
    EXPECT_EQ(ReadDocument(*syn, c.Input, "Doc"), Group("Doc", {Pair("A", cafe), Pair("B", cafe)}));
  }
}

TEST(SyntaxDamagedInput, NulCharactersAreOrdinaryInput) {
  // The explicit lengths keep the NUL bytes in the data. In JSON a NUL is an unexpected character;
  // in XML it reads as a blank inside a value.
  EXPECT_EQ(ReadError(false, QByteArray("{\"Doc\" : {\0}}", 13)), "Line 1 in json file: expected quoted literal");
  TImportExportSyntaxXml syn(true);
  EXPECT_EQ(ReadDocument(syn, QByteArray("<Doc><A>a\0b</A></Doc>", 21), "Doc"), Group("Doc", {Pair("A", "a b")}));
}

class SyntaxFiles : public ::testing::Test {
protected:
  QTemporaryDir fDir;
  QString Path(const QString& name) const { return fDir.filePath(name); }
};

// The file must hold exactly the UTF-8 of WrittenText. Reading from a file follows the order
// StartReading, GetTopLevelStart, the group body, GetTopLevelFinish, FinishReading.
TEST_F(SyntaxFiles, WrittenFileIsUtf8AndReadsBack) {
  for (bool xml : {false, true}) {
    const QString file = Path(xml ? "doc.xml" : "doc.json");
    auto writer = CreateSyntax(xml, true);
    const TTestNode doc = Group("Doc", {Pair("A", QString::fromUtf8("Grüße"))});
    writer->StartWriting(file);
    WriteGroup(*writer, doc, false);
    writer->FinishWriting();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(in.readAll()), writer->WrittenText());
    auto reader = CreateSyntax(xml, true);
    reader->StartReading(file);
    reader->GetTopLevelStart("Doc");
    EXPECT_EQ(ReadGroupBody(*reader, "Doc"), doc);
    reader->GetTopLevelFinish();
    reader->FinishReading();
  }
}

TEST_F(SyntaxFiles, FileErrors) {
  auto syn = CreateSyntax(false, true);
  try {
    // StartReading reports a missing file with its path.
    syn->StartReading(Path("missing.json"));
    ADD_FAILURE();
  } catch (const EZeltoError& error) {
    EXPECT_EQ(error.Message(), "Could not find file " + Path("missing.json"));
  }
  try {
    syn->StartWriting(Path("no/such/folder/out.json"));  // the file is written whole at the end
    syn->FinishWriting();
    ADD_FAILURE();
  } catch (const EZeltoError& error) {
    EXPECT_TRUE(error.Message().startsWith("Error saving file\r\n" + Path("no/such/folder/out.json") + "\r\n"));
  }
}

// The first block closes the file when it ends, so "old contents" is on disk before the syntax
// runs. FinishWriting then throws because Doc is still open, and the existing file must be left
// unchanged.
TEST_F(SyntaxFiles, AFailedWriteLeavesTheOldFileAsItWas) {
  const QString file = Path("keep.json");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("old contents");
  }
  {
    auto syn = CreateSyntax(false, true);
    syn->StartWriting(file);
    syn->PutPropsStart("Doc");
    EXPECT_THROW(syn->FinishWriting(), EZeltoError);
  }
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), "old contents");
}

}  // namespace
