// The parser through its translators: translations per language and level, binding and
// associativity, comparison chains, name checks, every error message with its position, the
// compatibility message, the index arithmetic and the stack limit.
#include "FormulaFixture.h"

#include "formula/FormulaErrors.h"
#include "formula/Parser.h"
#include "formula/ParserTable.h"
#include "formula/Reporter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One expected translation for one text at one level.
struct TranslationCase {
  TTransLevel level;
  const char* text;
  const char* expected;
};

// All cases share one set of options. On failure the message and its position are printed, so an
// unexpected error shows why the translation differs.
void ExpectTranslations(TTransLang language, const std::vector<TranslationCase>& cases,
                        const ParseOptions& options = {}) {
  for (const TranslationCase& c : cases) {
    const ParseOutcome out = Parse(language, c.level, QString::fromUtf8(c.text), options);
    EXPECT_EQ(out.count, 0) << c.text << ": " << out.message.toStdString() << " at " << out.position;
    EXPECT_EQ(out.translation, QString::fromUtf8(c.expected)) << c.text;
  }
}

}  // namespace

TEST(ParserTranslation, Delphi) {
  // For Delphi, ^ and ** become power() and each comparison is put in parentheses. # becomes <>
  // between the bracketed sides, a chain a<b<=c becomes a conjunction that repeats b, and pi()
  // loses its empty parentheses.
  ExpectTranslations(lngDelphi, {
      {lvlFormula, "a^b/c*(d-e)", "power(a,b)/c*(d-e)"},
      {lvlCondition, "a < b & !(c = d)", "(a<b) and not(((c=d)))"},
      {lvlCondition, "x < 1 # y < 2", "((x<1))<>((y<2))"},
      {lvlCondition, "x <> 1 | y /= 2 & z != 3", "(x<>1) or (y<>2) and (z<>3)"},
      {lvlCondition, "a < b <= c", "(a<b) and (b<=c)"},
      {lvlFormula, "pi()", "pi"},
      {lvlFormula, "pi", "pi"},
      {lvlFormula, "pow(x, 2) + g(a, b)", "pow(x,2)+g(a,b)"},
      {lvlFormula, "x**y", "power(x,y)"},
      {lvlValue, "-5", "-5"},
  });
}

TEST(ParserTranslation, Java) {
  // For Java, / becomes divide(), = becomes ==, the logical operators become && || !, pi gets
  // parentheses, and numbers are written as reals (1 becomes 1.0).
  ExpectTranslations(lngJava, {
      {lvlFormula, "a^b/c*(d-e)", "divide(pow(a,b),c)*(d-e)"},
      {lvlCondition, "a < b & !(c = d)", "(a<b)&&!(((c==d)))"},
      {lvlCondition, "x < 1 # y < 2", "((x<1.0))!=((y<2.0))"},
      {lvlCondition, "~(x == 1) | y <> 2", "!(((x==1.0)))||(y!=2.0)"},
      {lvlCondition, "a < b <= c", "(a<b)&&(b<=c)"},
      {lvlFormula, "pi()", "pi()"},
      {lvlFormula, "pi", "pi()"},
      {lvlFormula, "-x^2", "-pow(x,2.0)"},
      {lvlFormula, "sin(x)/2.5E-3", "divide(sin(x),2.5E-3)"},
      {lvlFormula, ".5*time", "0.5*time"},
  });
}

// In C syntax "--" and "++" are operators of their own: a blank keeps the signs apart.
TEST(ParserTranslation, JavaKeepsRepeatedSignsApart) {
  // A blank is only inserted when the two signs are equal; "a - +b" and "a + -b" stay joined.
  ExpectTranslations(lngJava, {
      {lvlFormula, "a - -b", "a- -b"},
      {lvlFormula, "a + +b", "a+ +b"},
      {lvlFormula, "- -b", "- -b"},
      {lvlFormula, "a - +b", "a-+b"},
      {lvlFormula, "a + -b", "a+-b"},
      {lvlFormula, "a - (-b)", "a-(-b)"},
      {lvlValue, "-5", "-5.0"},
  });
}

// Every number of the formula language is real: in C syntax a whole number becomes a floating
// literal with the same value, never an int (overflow, integer division) or an octal number.
TEST(ParserTranslation, JavaWritesEveryNumberAsARealLiteral) {
  // Leading zeros are dropped from whole numbers ("010" becomes 10.0, "000" becomes 0.0) so they
  // cannot be read as octal. Numbers with a fraction or exponent keep their digits ("010.5").
  ExpectTranslations(lngJava, {
      {lvlFormula, "7/2", "divide(7.0,2.0)"},
      {lvlFormula, "100000*100000", "100000.0*100000.0"},
      {lvlFormula, "010 + 1", "10.0+1.0"},
      {lvlFormula, "09", "9.0"},
      {lvlFormula, "0", "0.0"},
      {lvlFormula, "000", "0.0"},
      {lvlFormula, "99999999999999999999", "99999999999999999999.0"},
      {lvlFormula, "010.5 + 1e3 + 5.", "010.5+1e3+5.0"},
      {lvlFormula, "g(2, x)", "g(2.0,x)"},
      {lvlValue, "-010", "-10.0"},
      {lvlNumberOnly, "010", "10.0"},
      {lvlCondition, "x > 1", "(x>1.0)"},
  });
  // The other targets keep the number as the lexer hands it on.
  ExpectTranslations(lngDelphi, {{lvlFormula, "010 + 1", "010+1"}});
  // The expand form also keeps "010" as written.
  ExpectTranslations(lngExpandArr, {{lvlFormula, "010 + 1", "010+1"}});
}

TEST(ParserTranslation, CheckFormShowsTheGrouping) {
  // The tree shows binding: unary minus binds looser than ^ (-x^2 is neg{pwr}). ^ groups to the
  // right, while - and / group to the left. & binds tighter than |, and # groups outside |. A
  // longer chain becomes right-nested and{}. At value level a signed number becomes nsg{} or psg{}
  // rather than neg{} or pos{}.
  ExpectTranslations(lngCheck, {
      {lvlFormula, "-x^2", "neg{pwr{x,2}}"},
      {lvlFormula, "+x^2", "pos{pwr{x,2}}"},
      {lvlFormula, "-x*y", "mul{neg{x},y}"},
      {lvlFormula, "x*-y^2", "mul{x,neg{pwr{y,2}}}"},
      {lvlFormula, "x^-y*z", "mul{pwr{x,neg{y}},z}"},
      {lvlFormula, "2^3^2", "pwr{2,pwr{3,2}}"},
      {lvlFormula, "2**3^2", "pwr{2,pwr{3,2}}"},
      {lvlFormula, "a-b-c", "sub{sub{a,b},c}"},
      {lvlFormula, "a/b*c", "mul{div{a,b},c}"},
      {lvlFormula, "a+b*c^d", "add{a,mul{b,pwr{c,d}}}"},
      {lvlFormula, "a*b+c", "add{mul{a,b},c}"},
      {lvlFormula, "--a", "neg{neg{a}}"},
      {lvlFormula, "a - -b", "sub{a,neg{b}}"},
      {lvlFormula, "(a+b)*c", "mul{par{add{a,b}},c}"},
      {lvlFormula, "sin(x)*k", "mul{fun{sin,x},k}"},
      {lvlFormula, "g(a, b+1) + pi + pi()", "add{add{fun{g,a,add{b,1}},fun{pi}},fun{pi}}"},
      {lvlFormula, "atan2(y, -x)", "fun{atan2,y,neg{x}}"},
      {lvlCondition, "a < b <= c", "and{lt{a,b},le{b,c}}"},
      {lvlCondition, "a < b <= c = d", "and{lt{a,b},and{le{b,c},eq{c,d}}}"},
      {lvlCondition, "!a<b & c<d", "and{not{lt{a,b}},lt{c,d}}"},
      {lvlCondition, "a<1 & b<1 | c<1 & d<1", "or{and{lt{a,1},lt{b,1}},and{lt{c,1},lt{d,1}}}"},
      {lvlCondition, "a<1 | b<1 # c<1", "xor{or{lt{a,1},lt{b,1}},lt{c,1}}"},
      {lvlCondition, "a<1 & b<1 & c<1", "and{and{lt{a,1},lt{b,1}},lt{c,1}}"},
      {lvlCondition, "(a+1) < b", "lt{par{add{a,1}},b}"},
      {lvlCondition, "((a < b))", "par{par{lt{a,b}}}"},
      {lvlCondition, "!!(a < b)", "not{not{par{lt{a,b}}}}"},
      {lvlCondition, "a + 1 >= -b * 2", "ge{add{a,1},mul{neg{b},2}}"},
      {lvlInequality, "a < b > c", "and{lt{a,b},gt{b,c}}"},
      {lvlValue, "-5", "nsg{5}"},
      {lvlValue, "+2.5", "psg{2.5}"},
      {lvlValue, "x", "x"},
      {lvlNumberOnly, "-.5", "nsg{0.5}"},
      {lvlNameOnly, "y", "y"},
  });
}

TEST(ParserTranslation, DependencyFormListsOperandsWithBlanks) {
  // Only operands are listed, separated by blanks, with function names included; a chain repeats
  // its shared operand b.
  ExpectTranslations(lngDepend, {
      {lvlFormula, "sin(x)*k", "sin x k"},
      {lvlFormula, "pi", "pi"},
      {lvlCondition, "a < b <= c", "a b b c"},
  });
}

TEST(ParserTranslation, ExpandFormKeepsTheLanguageWithoutBlanks) {
  // With fully off, index expressions are copied as written instead of computed, and blanks are
  // removed; ".5" is still normalized to "0.5".
  const ParseOptions notFully{.fully = false};
  ExpectTranslations(lngExpandArr, {
      {lvlFormula, " - x ^ 2 ", "-x^2"},
      {lvlFormula, "a ** b / ( c - .5 )", "a**b/(c-0.5)"},
      {lvlFormula, "arr[i + 1] * m2[i, -j]", "arr[i+1]*m2[i,-j]"},
      {lvlFormula, "pi() + pi + g(a, b)", "pi()+pi+g(a,b)"},
      {lvlCondition, "a < b <= c", "a<b<=c"},
      {lvlCondition, "~(a == b) # c /= d", "~(a==b)#c/=d"},
      {lvlValue, "- 5", "-5"},
      {lvlValue, "arr[ 1 ]", "arr[1]"},
      {lvlIndexCondition, "i < j <= 4", "i<j<=4"},
  }, notFully);
}

// A full parse replaces each index list by computed values, joined with "_", and writes a negative
// value with "m": arr[-(i+j)] is arr_m5. An index condition becomes 1 or 0.
TEST(ParserTranslation, IndexContextsAreComputedInAFullParse) {
  // i is 2 and j is 3 in the fixture.
  ExpectTranslations(lngExpandArr, {
      {lvlFormula, "m2[i+1, j]", "m2_3_3"},
      {lvlFormula, "arr[i-3]", "arr_m1"},
      {lvlFormula, "arr[-(i+j)] + arr[+1]", "arr_m5+arr_1"},
      {lvlValue, "arr[j]", "arr_3"},
      {lvlFormula, "arr[fam]", "arr_5"},
      {lvlIndexCondition, "i > 1", "1"},
      {lvlIndexCondition, "i = j", "0"},
      {lvlIndexCondition, "i <> j & j >= 3", "1"},
      {lvlIndexCondition, "!(i > 1) | j = 3", "1"},
      {lvlIndexCondition, "i > 1 # j > 1", "0"},
      {lvlIndexCondition, "(i + 1) = j", "1"},
      // A computed chain must be the conjunction of its comparisons.
      {lvlIndexCondition, "1 < i < j", "1"},
      {lvlIndexCondition, "1 < j < i", "0"},
  });
  // Java also gets the computed array names; only the factor 2 is written as a real.
  ExpectTranslations(lngJava, {{lvlFormula, "arr[i] * 2", "arr_2*2.0"}, {lvlFormula, "arr[1]", "arr_1"}});
}

TEST(ParserTranslation, IndexOverflowBecomesAnError) {
  // 2147483647 plus i (2) exceeds the int range, so the parse reports "Integer overflow" and gives
  // no translation.
  const ParseOutcome out = Parse(lngExpandArr, lvlFormula, QStringLiteral("arr[2147483647 + i]"));
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.message, QStringLiteral("Integer overflow"));
  EXPECT_TRUE(out.translation.isEmpty());
}

TEST(ParserErrors, MessagesAndPositions) {
  struct Case {
    TTransLevel level;
    const char* text;
    const char* message;
    int position;
  };
  // Positions are 1-based columns. An error at the end of the text points one past its last
  // character: "(1" gives 3 and an empty text gives 1. A name error points past the name or its
  // closing bracket, as in "nobody + 1" giving 8.
  const Case cases[] = {
      // Lexical
      {lvlFormula, ".", "Need digits before or after decimal separator", 1},
      {lvlFormula, "x + 1e+", "Need digits after exponent", 5},
      {lvlFormula, "_x", "Unexpected character: _", 1},
      {lvlFormula, "a + \xc3\xa9", "Unexpected character: \xc3\xa9", 5},
      // Structure
      {lvlFormula, "1 2", "Missing operator", 3},
      {lvlFormula, "* 2", "Missing operand", 1},
      {lvlFormula, "a + * 2", "Missing operand", 5},
      {lvlFormula, "(1", "Incomplete formula", 3},
      {lvlFormula, "", "Incomplete formula", 1},
      {lvlFormula, "1 +", "Incomplete formula", 4},
      {lvlFormula, "(1, 2)", "Parenthesis not closed", 3},
      {lvlFormula, "arr[1 2]", "Missing operator", 7},
      {lvlFormula, "x > 1", "Comparison not allowed here", 3},
      {lvlFormula, "x & 1", "Logical operator not allowed here", 3},
      {lvlFormula, "! x", "Misplaced operator: !", 1},
      {lvlFormula, ")", "Misplaced parenthesis: )", 1},
      {lvlFormula, "1 (", "Misplaced parenthesis: (", 3},
      {lvlFormula, "x (", "Incomplete formula", 4},
      {lvlFormula, "x]", "Misplaced array bracket: ]", 2},
      {lvlFormula, "1, 2", "Misplaced separator: ,", 2},
      {lvlFormula, "arr[1", "Incomplete formula", 6},
      {lvlCondition, "x", "Incomplete condition", 2},
      {lvlCondition, "x + 1 & y < 2", "Logical operator not allowed here", 7},
      {lvlCondition, "(a < b) < c", "Misplaced operator: <", 9},
      {lvlInequality, "x = 1", "Only proper comparisons allowed here", 3},
      {lvlInequality, "a < b == c", "Only proper comparisons allowed here", 7},
      {lvlInequality, "(x <> 1)", "Only proper comparisons allowed here", 4},
      {lvlIndexCondition, "", "Incomplete condition", 1},
      // Values
      {lvlValue, "x y", "No formula allowed here", 3},
      {lvlValue, "1 + 2", "No formula allowed here", 3},
      {lvlValue, "-x", "No formula allowed here", 2},
      {lvlValue, "", "Incomplete value", 1},
      {lvlNumberOnly, "x", "Only numbers allowed here", 1},
      {lvlNumberOnly, "arr[1]", "Only numbers allowed here", 1},
      {lvlNameOnly, "1", "Only components allowed here", 1},
      {lvlNameOnly, "-1", "Only components allowed here", 1},
      {lvlNameOnly, "", "Incomplete value", 1},
      // Index expressions
      {lvlFormula, "arr[1.5]", "Real number not allowed in index expression", 5},
      {lvlFormula, "arr[i*2]", "Only addition and subtraction allowed in index expression", 6},
      {lvlFormula, "arr[-i^2]", "Only addition and subtraction allowed in index expression", 7},
      {lvlFormula, "m2[1, 2.0]", "Real number not allowed in index expression", 7},
      {lvlValue, "arr[.5]", "Real number not allowed in index expression", 5},
      {lvlIndexCondition, "i > 1.5", "Real number not allowed in index expression", 5},
      {lvlIndexCondition, "i * 2 > 1", "Only addition and subtraction allowed in index expression", 3},
      {lvlIndexCondition, "i > j / 2", "Only addition and subtraction allowed in index expression", 7},
      {lvlIndexCondition, "x > 1", "Variable not allowed here: x", 3},
      {lvlFormula, "arr[x]", "Variable not allowed here: x", 6},
      {lvlFormula, "arr[pi]", "Function not allowed here: pi", 7},
      // Names
      {lvlFormula, "sin", "Function sin requires arguments", 4},
      {lvlFormula, "arr + 1", "Component arr requires index list", 5},
      {lvlFormula, "nobody + 1", "Unknown name nobody", 8},
      {lvlFormula, "x(1)", "Name x is not a function", 5},
      {lvlFormula, "sin[1]", "Name sin is not an array", 7},
      {lvlFormula, "i(1)", "Name i is not a function", 5},
      {lvlFormula, "fam[1]", "Name fam is not an array", 7},
      {lvlFormula, "arr[1, 2]", "Too many indices to array arr", 10},
      {lvlFormula, "x[1]", "Too many indices to array x", 5},
      {lvlFormula, "m2[1] * 2", "Not enough indices to array m2", 7},
      {lvlFormula, "sin(1, 2)", "Too many arguments to function sin", 10},
      {lvlFormula, "pi(1)", "Too many arguments to function pi", 6},
      {lvlFormula, "atan2(1)", "Not enough arguments to function atan2", 9},
      {lvlFormula, "g()", "Not enough arguments to function g", 4},
      {lvlFormula, "nobody(1)", "Unknown name nobody", 10},
      {lvlValue, "sin", "Function not allowed here: sin", 4},
      {lvlNameOnly, "arr", "Component arr requires index list", 4},
  };
  for (const Case& c : cases) {
    // Every case uses the check form and the default error limit of 1, so only the first error is
    // compared.
    const ParseOutcome out = Parse(lngCheck, c.level, QString::fromUtf8(c.text));
    EXPECT_EQ(out.message, QString::fromUtf8(c.message)) << c.text;
    EXPECT_EQ(out.position, c.position) << c.text;
    EXPECT_GE(out.count, 1) << c.text;
    // Any error leaves the translation empty.
    EXPECT_TRUE(out.translation.isEmpty()) << c.text;
  }
}

TEST(ParserErrors, NamesAreCheckedOnlyInAFullParse) {
  // Without a full parse, unknown names, call arity and arrays such as q[3] are not checked.
  const ParseOptions notFully{.fully = false};
  for (const char* text : {"nobody + 1", "nobody(1, 2) + q[3]"}) {
    const ParseOutcome out = Parse(lngCheck, lvlFormula, QString::fromLatin1(text), notFully);
    EXPECT_EQ(out.count, 0) << text << out.message.toStdString();
  }
  // Known names are still checked.
  EXPECT_EQ(Parse(lngCheck, lvlFormula, QStringLiteral("sin"), notFully).message,
            QStringLiteral("Function sin requires arguments"));
}

TEST(ParserErrors, FirstErrorIsTheSameWithAHigherLimitAndTheParseEnds) {
  // Each text holds several errors, and each is tried at four levels.
  const char* texts[] = {"1 2 3", "* * 2", "(1, 2", "x > 1 > 2 & 3", "sin(1,,2))]", "_$_",
                         "((((", "a ! b ~ c", "arr[1 2 3", "1 e 2 . 3"};
  for (const char* text : texts) {
    for (TTransLevel level : {lvlValue, lvlFormula, lvlCondition, lvlIndexCondition}) {
      const ParseOutcome one = Parse(lngCheck, level, QString::fromLatin1(text));
      // A limit of 50 may count more errors, but the first message and position must stay the same
      // as with a limit of 1.
      const ParseOutcome many =
          Parse(lngCheck, level, QString::fromLatin1(text), ParseOptions{.errorLimit = 50});
      EXPECT_EQ(many.message, one.message) << text;
      EXPECT_EQ(many.position, one.position) << text;
      EXPECT_GE(many.count, one.count) << text;
      EXPECT_TRUE(many.translation.isEmpty()) << text;
    }
  }
}

TEST(ParserCompatibility, NegatedPowerIsReportedWhenAsked) {
  // The message is raised only with checkCompat and points at the power operator: column 3 in
  // "-x^2" and column 8 in "a * -x ** 2". Plus signs, negative exponents and a parenthesized minus
  // are not reported.
  const ParseOptions compat{.checkCompat = true};
  ParseOutcome out = Parse(lngCheck, lvlFormula, QStringLiteral("-x^2"), compat);
  EXPECT_EQ(out.message, QStringLiteral("Compatibility problem: -x^y means -(x^y) now; has been (-x)^y"));
  EXPECT_EQ(out.position, 3);
  out = Parse(lngCheck, lvlFormula, QStringLiteral("a * -x ** 2"), compat);
  EXPECT_EQ(out.message, QStringLiteral("Compatibility problem: -x**y means -(x**y) now; has been (-x)**y"));
  EXPECT_EQ(out.position, 8);
  for (const char* text : {"+x^2", "x^-2", "-(x)*2", "(-x)^2"}) {
    out = Parse(lngCheck, lvlFormula, QString::fromLatin1(text), compat);
    EXPECT_EQ(out.count, 0) << text;
  }
  // Without checkCompat the same text is accepted.
  EXPECT_EQ(Parse(lngCheck, lvlFormula, QStringLiteral("-x^2")).count, 0);
}

TEST(ParserStacks, DeepNestingRaisesTheStackExceptionNotACrash) {
  // The parser is used directly with no symbols and no full parse, so names are not checked.
  TReporter reporter;
  TLexer lexer(&reporter);
  TParser parser(lngCheck, &lexer, &reporter);
  parser.setLevel(lvlFormula);
  // 100 nested parentheses fit, giving 100 par{ groups; 300 overflow the translation stack and
  // raise ETranslationStackError.
  parser.Parse(QString(100, u'(') + u'1' + QString(100, u')'));
  EXPECT_EQ(reporter.ErrorCount(), 0);
  EXPECT_EQ(parser.Translation().count(QStringLiteral("par{")), 100);
  try {
    parser.Parse(QString(300, u'(') + u'1' + QString(300, u')'));
    FAIL() << "no exception";
  } catch (const ETranslationStackError& e) {
    EXPECT_STREQ(e.what(), "Translation stack full");
  }
  // The parser is usable again afterwards.
  parser.Parse(QStringLiteral("1+2"));
  EXPECT_EQ(parser.Translation(), QStringLiteral("add{1,2}"));

  // Through the service the exception becomes the parse's error.
  const ParseOutcome out = Parse(lngCheck, lvlFormula, QString(5000, u'-') + u'x');
  EXPECT_EQ(out.message, QStringLiteral("Translation stack full"));
  EXPECT_EQ(out.count, 1);
}

TEST(ParserStacks, BoundedStacksRaiseOnOverflowAndUnderflow) {
  // The stack holds 255 entries: the 256th push throws, and Pop returns the last one pushed,
  // "254".
  TStringStack stack;
  EXPECT_TRUE(stack.IsEmpty());
  for (int i = 0; i < 255; ++i) stack.Push(QString::number(i));
  EXPECT_THROW(stack.Push(QStringLiteral("x")), ETranslationStackError);
  EXPECT_EQ(stack.Pop(), QStringLiteral("254"));
  stack.Reset();
  EXPECT_TRUE(stack.IsEmpty());
  try {
    // Popping an empty stack throws, with a different message from overflow.
    stack.Pop();
    FAIL() << "no exception";
  } catch (const ETranslationStackError& e) {
    EXPECT_STREQ(e.what(), "Translation stack exhausted");
  }
}

TEST(ParserTable, HasTheReferenceShapeAndRejectsAWrongStateCount) {
  // Checks a few fixed entries of the built table, including one with no transition. State 10 is
  // in both the shift and the reduce set, 20 only in reduce and 48 only in shift, and the two sets
  // together count 116.
  const TStateTable table = BuildStateTable(FormulaStateRows());
  EXPECT_EQ(table.Entry(1, tokenInt), 8);
  EXPECT_EQ(table.Entry(2, tokenId), -10);
  EXPECT_EQ(table.Entry(14, tokenEnd), 0);
  EXPECT_EQ(table.Entry(14, tokenAdd), TStateTable::NoTransition);
  EXPECT_EQ(table.Entry(94, nontermL), 99);
  EXPECT_TRUE(table.ShiftStates[10] && table.ReduceStates[10]);
  EXPECT_TRUE(table.ReduceStates[20] && !table.ShiftStates[20]);
  EXPECT_TRUE(table.ShiftStates[48] && !table.ReduceStates[48]);
  EXPECT_EQ(table.ShiftStates.count() + table.ReduceStates.count(), 100u + 16u);

  std::vector<TStateRow> rows = FormulaStateRows();
  // One row fewer makes BuildStateTable throw std::logic_error; one row more throws as well.
  rows.pop_back();
  try {
    BuildStateTable(rows);
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "insufficient states in parser");
  }
  rows = FormulaStateRows();
  rows.push_back({"reduce", ""});
  EXPECT_THROW(BuildStateTable(rows), std::logic_error);
}

TEST(ParserState, FlagCountPassesThroughAndWarningsStayClear) {
  // The flag count set before Parse reads back unchanged afterwards, and no warnings are reported.
  TReporter reporter;
  TLexer lexer(&reporter);
  TParser parser(lngJava, &lexer, &reporter);
  parser.setNumberOfFlags(7);
  parser.Parse(QStringLiteral("1"));
  EXPECT_EQ(parser.NumberOfFlags(), 7);
  EXPECT_EQ(parser.GetWarnings(), 0);
  // Without symbols a full parse knows no names.
  parser.setFully(true);
  parser.Parse(QStringLiteral("x"));
  EXPECT_EQ(reporter.ErrorMessage(), QStringLiteral("Unknown name x"));
  EXPECT_TRUE(parser.Translation().isEmpty());
}
