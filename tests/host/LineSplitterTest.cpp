// Splitting lines into fields: runs of delimiters, empty fields, blanks and quotes.
#include "host/LineSplitter.h"

#include <gtest/gtest.h>

namespace {

// One row of the parameter table: the line and delimiter set given to the constructor, the
// run-merging and quoting switches, and the exact fields expected; name becomes the test's suffix,
// so it must be unique and use only letters, digits and underscores.
struct SplitCase {
  const char* name;
  QString line;
  QString delimiters;
  bool treatAsOne;
  bool useQuote;
  QStringList expected;
};

class LineSplitterCases : public testing::TestWithParam<SplitCase> {};

// Quoting is turned on through the setter rather than the constructor, so this also relies on the
// setter splitting again; Count is checked against the list size so the two never disagree.
TEST_P(LineSplitterCases, GivesTheFields) {
  const SplitCase& c = GetParam();
  TLineSplitter splitter(c.line, c.delimiters, c.treatAsOne);
  splitter.setUseQuote(c.useQuote);
  EXPECT_EQ(splitter.Words(), c.expected);
  EXPECT_EQ(splitter.Count(), c.expected.size());
}

// Worth tracing: "a,,b" gives an empty middle field unless runs count as one; an empty line gives
// one empty field normally but none when runs merge; blanks around a field are stripped but tabs
// are kept; with quoting, a doubled quote inside quotes becomes one quote, an unclosed quote takes
// the rest of the line, and a quote that is also a delimiter only splits.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineSplitterCases,
    testing::Values(
        SplitCase{"EmptyFieldBetween", "a,,b", ",", false, false, {"a", "", "b"}},
        SplitCase{"RunCountsAsOne", "a,,b", ",", true, false, {"a", "b"}},
        SplitCase{"TrailingDelimiter", "a,", ",", false, false, {"a", ""}},
        SplitCase{"LeadingDelimiter", ",a", ",", false, false, {"", "a"}},
        SplitCase{"LeadingAndTrailingRunsAsOne", ",,a,,", ",", true, false, {"a"}},
        SplitCase{"EmptyLineOneEmptyField", "", ",", false, false, {""}},
        SplitCase{"EmptyLineNoFieldAsOne", "", ",", true, false, {}},
        SplitCase{"SpacesStripped", "  a , b  ", ",", false, false, {"a", "b"}},
        SplitCase{"TabsAreNotStripped", "\ta\t;b", ";", false, false, {"\ta\t", "b"}},
        SplitCase{"SeveralDelimiters", "a;b,c", ";,", false, false, {"a", "b", "c"}},
        SplitCase{"AlignedBySpaces", "  0    1.5   2", " ", true, false, {"0", "1.5", "2"}},
        SplitCase{"QuotedComma", "\"x,y\",z", ",", false, true, {"x,y", "z"}},
        SplitCase{"DoubledQuote", "\"say \"\"hi\"\"\",2", ",", false, true, {"say \"hi\"", "2"}},
        SplitCase{"QuotesIgnoredUnlessAsked", "\"x,y\",z", ",", false, false, {"\"x", "y\"", "z"}},
        SplitCase{"UnclosedQuoteKeepsTheRest", "\"open,a", ",", false, true, {"open,a"}},
        SplitCase{"TextAfterClosingQuoteContinues", "\"ab\"c,d\",e", ",", false, true, {"abc,d", "e"}},
        SplitCase{"QuoteInsideFieldIsText", "a\"b,c", ",", false, true, {"a\"b", "c"}},
        SplitCase{"EmptyQuotedField", "\"\",1", ",", false, true, {"", "1"}},
        SplitCase{"QuoteAsDelimiterIsDelimiter", "a\"b", "\"", false, true, {"a", "b"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// GetWord counts from zero: with two fields, 1 is the last, and both 2 and -1 lie outside and give
// an empty string.
TEST(LineSplitter, WordOutsideTheFieldsIsEmpty) {
  TLineSplitter splitter("a,b", ",", false);
  EXPECT_EQ(splitter.GetWord(1), "b");
  EXPECT_EQ(splitter.GetWord(2), "");
  EXPECT_EQ(splitter.GetWord(-1), "");
}

// Each setter splits the current line again at once, and the settings carry over to a new line:
// after setAllowEmpty(false) the empty field is gone, after setStripSpaces(false) the blanks stay,
// and a delimiter absent from the line leaves it as one field.
TEST(LineSplitter, EverySetterSplitsAgain) {
  TLineSplitter splitter(" a ,, b ", ",", false);
  EXPECT_EQ(splitter.Words(), QStringList({"a", "", "b"}));
  splitter.setAllowEmpty(false);
  EXPECT_EQ(splitter.Words(), QStringList({"a", "b"}));
  splitter.setStripSpaces(false);
  EXPECT_EQ(splitter.Words(), QStringList({" a ", " b "}));
  splitter.setDelimiters(";");
  EXPECT_EQ(splitter.Words(), QStringList({" a ,, b "}));
  splitter.setLine("x;;y");
  splitter.setAllowEmpty(true);
  splitter.setMultipleDelimitersAsOne(true);
  EXPECT_EQ(splitter.Words(), QStringList({"x", "y"}));
  // Quoting is on, but the apostrophe is not yet the quote character, so it splits like text;
  // after setQuote makes it the quote, "p;q" stays one field.
  splitter.setLine("'p;q';r");
  splitter.setUseQuote(true);
  EXPECT_EQ(splitter.Words(), QStringList({"'p", "q'", "r"}));
  splitter.setQuote(u'\'');
  EXPECT_EQ(splitter.Words(), QStringList({"p;q", "r"}));
}

}  // namespace
