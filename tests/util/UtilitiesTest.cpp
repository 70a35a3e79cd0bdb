// Shared utilities: number texts under any locale, text tests, HTML, stored choices, file
// copying and starting programs without a shell.
#include "util/Utilities.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <system_error>

#include <unistd.h>

namespace {

// Makes the C library's German locale available: the installed one, or one built once into a
// temporary folder when the system has the locale sources but not the compiled locale.
bool SetGermanCLocale()
{
    // The installed locale is tried first; a locale is built only when it is missing.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    // Static, so the locale is built at most once per run and its folder, which LOCPATH names,
    // lasts until the program ends.
    static QTemporaryDir built;
    static const bool made = [] {
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        // Without localedef or a usable temporary folder there is nothing to build, and the tests
        // run with Qt's German locale only.
        if (localedef.isEmpty() || !built.isValid())
            return false;
        // The exit status is not checked; a failed build shows up as setlocale failing below.
        QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                      QStringLiteral("UTF-8"), built.path() + QStringLiteral("/de_DE.UTF-8")});
        qputenv("LOCPATH", built.path().toUtf8());
        return true;
    }();
    return made && std::setlocale(LC_ALL, "de_DE.UTF-8");
}

// Runs a test under a German locale (decimal comma) and restores the C locale afterwards.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German));
        FHaveGerman = SetGermanCLocale();
        // The strtod check proves that the C library now really expects a decimal comma.
        if (FHaveGerman)
            EXPECT_EQ(std::strtod("1,5", nullptr), 1.5) << "the C library reads a decimal comma now";
    }
    void TearDown() override
    {
        // Both locales go back to C so later tests in the binary see the usual decimal point.
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
    }
    bool FHaveGerman = false;
};

void WriteText(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST_F(GermanLocale, IsValidFloatAcceptsOnlyWholeDecimalTexts)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // A leading space is accepted but a trailing blank, a leading tab and a comma are not;
    // overflow (1e400, 2e308) is rejected while the underflowing 1e-400 and the largest double of
    // either sign pass; inf, nan and hex are refused.
    const Case cases[] = {
        {"  1.5e3", true},  {"1.5", true},     {"-2", true},      {"+.5", true},     {"3.", true},
        {"1E-5", true},     {"1e+10", true},   {"1e-400", true},  {"1.7976931348623157e308", true},
        {"-1.7976931348623157e308", true},     {"1,5", false},    {"1.5 ", false},   {"", false},
        {"1e400", false},   {"-", false},      {".", false},      {"1e", false},     {"e5", false},
        {"\t1", false},     {"inf", false},    {"nan", false},    {"0x10", false},   {"1.5.2", false},
        {"2e308", false},   {"1 000", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidFloat(QString::fromLatin1(c.text)), c.valid) << c.text;
    // Without the C locale only Qt's locale was switched; this is logged, not failed.
    if (!FHaveGerman)
        GTEST_LOG_(INFO) << "de_DE.UTF-8 not installed; tested with the Qt German locale only";
}

TEST_F(GermanLocale, ToFloatReadsPointDecimalsAndRejectsOthers)
{
    EXPECT_DOUBLE_EQ(ToFloat(QStringLiteral("  1.5e3")), 1500.0);
    EXPECT_DOUBLE_EQ(ToFloat(QStringLiteral("-0.25")), -0.25);
    EXPECT_DOUBLE_EQ(ToFloat(QStringLiteral("1.7976931348623157e308")), std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(ToFloatDef(QStringLiteral("abc"), 7), 7);
    // A decimal comma is refused even under the German locale, so the default 7 comes back.
    EXPECT_DOUBLE_EQ(ToFloatDef(QStringLiteral("1,5"), 7), 7);
    // try/catch rather than EXPECT_THROW, so that the message text can be checked as well.
    try {
        ToFloat(QStringLiteral("abc"));
        FAIL() << "no conversion error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("'abc' is not a valid value"));
    }
}

TEST(Utilities, IsValidIntegerTakes32BitDecimalAndHex)
{
    struct Case {
        const char* text;
        bool valid;
        int value;
    };
    // Hex takes "$", "0x" or a bare x or X, and a sign may precede "$"; values outside 32 bits
    // fail, and the minimum is written as -2147483647 - 1 because the literal 2147483648 does not
    // fit an int.
    const Case cases[] = {
        {"42", true, 42},           {"  -7", true, -7},       {"+3", true, 3},
        {"$FF", true, 255},         {"0x10", true, 16},       {"x1f", true, 31},
        {"X1F", true, 31},          {"-$10", true, -16},      {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},                {"2147483648", false, 0},
        {"1.0", false, 0},          {"", false, 0},           {"12 ", false, 0},
        {"abc", false, 0},          {"$", false, 0},          {"--1", false, 0},
        {"0x", false, 0},           {"$G1", false, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(IsValidInteger(text), c.valid) << c.text;
        // ToIntegerDef gives the default exactly in the cases IsValidInteger rejects.
        EXPECT_EQ(ToIntegerDef(text, -99), c.valid ? c.value : -99) << c.text;
    }
}

TEST_F(GermanLocale, FormatExportFloatUsesPointAndTheExponentRules)
{
    struct Case {
        bool scientific;
        int digits;
        double value;
        const char* expected;
    };
    // The digits count significant digits; without scientific, the cases show fixed notation for
    // zero and for magnitudes from 1 up to below 10^(digits-1) (123 with 4 digits gives "123.0")
    // and an exponent otherwise (1234 or 0.5); 9.999 rounds to three digits as "1.00E+1", so the
    // exponent follows the rounding.
    const Case cases[] = {
        {true, 15, 123.45, "1.23450000000000E+2"},
        {false, 15, 123.45, "123.450000000000"},
        {false, 6, -123.5, "-123.500"},
        {false, 15, 0.5, "5.00000000000000E-1"},
        {false, 4, 12346, "1.235E+4"},
        {false, 4, 123, "123.0"},
        {false, 4, 1234, "1.234E+3"},
        {true, 3, 0, "0.00E+0"},
        {false, 3, 0, "0.00"},
        {true, 3, 1e-300, "1.00E-300"},
        {true, 3, 9.999, "1.00E+1"},
        {false, 15, -7, "-7.00000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatExportFloat(c.scientific, c.digits, QStringLiteral("NA"), c.value),
                  QString::fromLatin1(c.expected))
            << c.value << " digits " << c.digits;
    // NaN is written as the text passed in, here "NA".
    EXPECT_EQ(FormatExportFloat(true, 15, QStringLiteral("NA"), std::nan("")), QStringLiteral("NA"));
}

TEST(Utilities, TextTests)
{
    EXPECT_TRUE(SameTextNoCase(QStringLiteral("Rate"), QStringLiteral("rATE")));
    EXPECT_FALSE(SameTextNoCase(QStringLiteral("Rate"), QStringLiteral("Rates")));

    // An empty pattern is found in any text, the empty one included; the search ignores case.
    EXPECT_TRUE(ContainsText(QString(), QStringLiteral("anything")));
    EXPECT_TRUE(ContainsText(QString(), QString()));
    EXPECT_TRUE(ContainsText(QStringLiteral("GROW"), QStringLiteral("growth rate")));
    EXPECT_FALSE(ContainsText(QStringLiteral("x"), QStringLiteral("growth")));

    struct WordCase {
        const char* pattern;
        const char* text;
        bool wholeWord;
        bool found;
    };
    // With wholeWord only the first occurrence is checked, so "rates + rate" fails; underscores
    // count as word characters and parentheses do not; an empty pattern is never found.
    const WordCase words[] = {
        {"rate", "growth RATE", true, true},   {"rate", "rates + rate", true, false},  // only the first counts
        {"rate", "rates + rate", false, true}, {"rate", "x*rate_1", true, false},
        {"rate", "(rate)", true, true},        {"", "rate", false, false},
        {"rate", "growth", false, false},
    };
    for (const WordCase& c : words)
        EXPECT_EQ(ContainsWord(QString::fromLatin1(c.pattern), QString::fromLatin1(c.text), c.wholeWord), c.found)
            << c.pattern << " in " << c.text;

    // The blanks around the pattern are trimmed and matching ignores case; "rate_1" and "xrate"
    // are not whole words and stay, and the tab after RATE is removed from the result.
    EXPECT_EQ(ReplaceWord(QStringLiteral("Rate*rate_1+RATE\t+ xrate"), QStringLiteral(" rate "), QStringLiteral("r2")),
              QStringLiteral("r2*rate_1+r2+ xrate"));
    // Even without a match, the line breaks and the non-ASCII character are dropped from the
    // result.
    EXPECT_EQ(ReplaceWord(QStringLiteral("a\r\nb\x00e9"), QStringLiteral("zz"), QStringLiteral("y")), QStringLiteral("ab"));
    // The replacement is not searched again, so a replacement that holds the pattern cannot loop.
    EXPECT_EQ(ReplaceWord(QStringLiteral("k+k"), QStringLiteral("k"), QStringLiteral("k*k")), QStringLiteral("k*k+k*k"));

    // Only spaces are trimmed; the tabs at either end stay.
    EXPECT_EQ(TrimBlanks(QStringLiteral("  \tx \t  ")), QStringLiteral("\tx \t"));
    // Tab, DEL and the non-ASCII character are removed; space and tilde stay.
    EXPECT_EQ(StripControlChars(QStringLiteral("a\tb\x007f~ \x00e9")), QStringLiteral("ab~ "));
    EXPECT_EQ(FirstLine(QStringLiteral("one\rtwo")), QStringLiteral("one"));
    EXPECT_EQ(FirstLine(QStringLiteral("one\ntwo")), QStringLiteral("one"));
    // The first line ends at a CR or an LF and is capped at 100 characters.
    EXPECT_EQ(FirstLine(QString(150, u'x')).size(), 100);

    for (const char* yes : {"x", "_1", "Rate_2", "A"})
        EXPECT_TRUE(IsIdentifier(QString::fromLatin1(yes))) << yes;
    // The Latin-1 byte becomes a non-ASCII letter, which is not allowed in an identifier.
    for (const char* no : {"", "1x", "a b", "a-b", "\xe9"})
        EXPECT_FALSE(IsIdentifier(QString::fromLatin1(no))) << no;

    EXPECT_EQ(Shorten(QStringLiteral("0123456789"), 10), QStringLiteral("0123456789"));
    // The first n characters are kept and ".." is added; a text of exactly n characters is
    // unchanged.
    EXPECT_EQ(Shorten(QStringLiteral("0123456789"), 4), QStringLiteral("0123.."));
    // The text is wrapped in double quotes, and each quote inside it is doubled.
    EXPECT_EQ(QuoteText(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_TRUE(IsCommentName(QStringLiteral("_____heading")));
    EXPECT_FALSE(IsCommentName(QStringLiteral("x_")));
}

TEST(Utilities, BooleanTexts)
{
    EXPECT_EQ(BoolText(true), QStringLiteral("True"));
    EXPECT_EQ(BoolText(false), QStringLiteral("False"));
    struct Case {
        const char* text;
        bool value;
    };
    // Numbers count by their value, so "0.0" is false and "2" or "-1" true; otherwise only true
    // and false, in any case, are accepted, and anything else throws.
    for (const Case& c : {Case{"TRUE", true}, Case{"false", false}, Case{"0", false}, Case{"2", true},
                          Case{"-1", true}, Case{"0.0", false}})
        EXPECT_EQ(TextBool(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_THROW(TextBool(QStringLiteral("yes")), EConvertError);
    EXPECT_THROW(TextBool(QString()), EConvertError);
}

TEST(Utilities, Html)
{
    // Only a CR LF pair becomes <BR>; a lone CR or LF is kept as it is.
    EXPECT_EQ(HtmlText(QStringLiteral("a\r\nb")), QStringLiteral("a<BR>b"));
    EXPECT_EQ(HtmlText(QStringLiteral("x<y")), QStringLiteral("x&lt;y"));
    EXPECT_EQ(HtmlText(QStringLiteral("a\rb\nc\r")), QStringLiteral("a\rb\nc\r"));
    EXPECT_EQ(HtmlText(QStringLiteral("\"A&B>C\"")), QStringLiteral("&quot;A&amp;B&gt;C&quot;"));
    EXPECT_EQ(HtmlChar(u'e'), QStringLiteral("e"));
    // The caption is escaped and the link target is not.
    EXPECT_EQ(HtmlLink(QStringLiteral("a<b"), QStringLiteral("#x&y")), QStringLiteral("<A HREF=\"#x&y\">a&lt;b</A>"));
}

TEST(Utilities, StoredChoices)
{
    struct Kind {
        const char* name;
        int code;
    };
    // Names match without regard to case; an unknown or empty name gives 255.
    for (const Kind& k : {Kind{"Step Function", 0}, Kind{"linear", 1}, Kind{"QUADRATIC", 2}, Kind{"Cubic", 255},
                          Kind{"", 255}})
        EXPECT_EQ(InterpolationKind(QString::fromLatin1(k.name)), k.code) << k.name;

    struct Delimiter {
        const char* name;
        const char* chars;
    };
    // An unknown name such as "Pipe" falls back to a comma.
    for (const Delimiter& d : {Delimiter{"Comma", ","}, Delimiter{"space", " "}, Delimiter{"TAB", "\t"},
                               Delimiter{"Colon", ":"}, Delimiter{"semicolon", ";"}, Delimiter{"Pipe", ","}})
        EXPECT_EQ(DelimiterChars(QString::fromLatin1(d.name)), QString::fromLatin1(d.chars)) << d.name;

    EXPECT_EQ(DefaultText(), QStringLiteral("<default>"));
    // Surrounding spaces are allowed but a tab is not, and the case must match.
    EXPECT_TRUE(IsDefaultText(QStringLiteral("  <default> ")));
    EXPECT_FALSE(IsDefaultText(QStringLiteral("<Default>")));
    EXPECT_FALSE(IsDefaultText(QStringLiteral("\t<default>")));
    EXPECT_EQ(NormaliseCondition(QStringLiteral("<otherwise>")), QStringLiteral("<otherwise>"));
    // "<otherwise>" is kept and an ordinary condition such as "x > 1" becomes the default text.
    EXPECT_EQ(NormaliseCondition(QStringLiteral("x > 1")), QStringLiteral("<default>"));

    const QString stamp = TimeStamp();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \(\d\d:\d\d:\d\d\)$)")).match(stamp).hasMatch())
        << stamp.toStdString();
}

TEST(Utilities, BitSets)
{
    quint32 set = 0;
    // Bit 31 is the top bit of the 32-bit set; clearing it leaves only bit 5, 0x20.
    set = SetBit(set, 31);
    set = SetBit(set, 5);
    EXPECT_TRUE(TestBit(set, 31));
    EXPECT_TRUE(TestBit(set, 5));
    EXPECT_FALSE(TestBit(set, 4));
    set = ClearBit(set, 31);
    EXPECT_EQ(set, 0x20u);
    // Toggling bit 0 gives 0x21, and toggling bit 5 then leaves 1.
    EXPECT_EQ(ToggleBit(ToggleBit(set, 0), 5), 1u);
}

TEST(Utilities, FolderAndFileNames)
{
    // An empty folder stays empty, and a slash is added only when none is there.
    EXPECT_EQ(AddBackslash(QString()), QString());
    EXPECT_EQ(AddBackslash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/m/crop.zmd"), QStringLiteral(".mdl")), QStringLiteral("/m/crop.mdl"));
    // Only the last path part counts, so the dot in "m.d" is ignored, and of "a.b.zmd" only the
    // last extension is replaced.
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/m.d/crop"), QStringLiteral(".mdl")), QStringLiteral("/m.d/crop.mdl"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/m/a.b.zmd"), QStringLiteral(".so")), QStringLiteral("/m/a.b.so"));
    EXPECT_EQ(ExtractFilePath(QStringLiteral("/m/crop.zmd")), QStringLiteral("/m/"));

    struct Case {
        const char* file;
        const char* base;
        const char* expected;
    };
    // Relative paths climb with ".." from the first differing part; a file with nothing but the
    // root in common stays absolute, parts compare with case, an empty base gives the file
    // unchanged, the file's "//", "." and ".." are normalised, a base without a trailing slash is
    // accepted, and the base folder itself stays absolute.
    const Case cases[] = {
        {"/Models/Crop/run1.exp", "/Models/Crop/", "run1.exp"},
        {"/Models/Data/wheat.exp", "/Models/Crop/", "../Data/wheat.exp"},
        {"/Models/Crop/sub/a.exp", "/Models/Crop/", "sub/a.exp"},
        {"/Models/a.exp", "/Models/Crop/Deep/", "../../a.exp"},
        {"/Other/x.exp", "/Models/Crop/", "/Other/x.exp"},          // another "drive": absolute
        {"/Models/crop/run1.exp", "/Models/Crop/", "../crop/run1.exp"},  // parts compare exactly
        {"/Models/Crop/run1.exp", "", "/Models/Crop/run1.exp"},
        {"/Models//Crop/./x/../run 1:2.exp", "/Models/Crop", "run 1:2.exp"},
        {"/Models/Crop", "/Models/Crop/", "/Models/Crop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativePath(QString::fromLatin1(c.file), QString::fromLatin1(c.base)), QString::fromLatin1(c.expected))
            << c.file << " from " << c.base;
    EXPECT_EQ(RelativePath(QString(), QStringLiteral("/a/")), QString());

    // A local folder passes unchanged; a "//server" share throws EWorkspaceError.
    EXPECT_EQ(MapNetworkShare(QStringLiteral("/home/u/Documents/")), QStringLiteral("/home/u/Documents/"));
    try {
        MapNetworkShare(QStringLiteral("//server/homes/u/My Documents/"));
        FAIL() << "network share accepted";
    } catch (const EWorkspaceError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot convert network share"));
    }
}

TEST(Utilities, CopyFilesStopsAtTheFirstFailure)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    WriteText(d + QStringLiteral("a.txt"), "first");
    WriteText(d + QStringLiteral("c.txt"), "third");
    WriteText(d + QStringLiteral("a2.txt"), "old content that is longer");
    // The middle source is missing, so copying in order fails on the second pair.
    const QStringList sources{d + QStringLiteral("a.txt"), d + QStringLiteral("missing.txt"), d + QStringLiteral("c.txt")};
    const QStringList targets{d + QStringLiteral("a2.txt"), d + QStringLiteral("b2.txt"), d + QStringLiteral("c2.txt")};

    const QString error = CopyFiles(sources, targets);

    EXPECT_EQ(ReadText(d + QStringLiteral("a2.txt")), QByteArray("first"));  // overwritten
    // The header names the failed pair, and more text must follow it, as the size check below
    // shows.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error copying\r\n") + sources[1] + QStringLiteral("\r\nto\r\n")
                                 + targets[1] + QStringLiteral("\r\n")))
        << error.toStdString();
    EXPECT_GT(error.size(), (QStringLiteral("Error copying\r\n") + sources[1] + QStringLiteral("\r\nto\r\n") + targets[1]
                             + QStringLiteral("\r\n")).size());
    // Neither the failed target nor any later one exists; the earlier copy stays.
    EXPECT_FALSE(QFile::exists(targets[1]));
    EXPECT_FALSE(QFile::exists(targets[2]));  // not tried
    // An empty text means every copy succeeded.
    EXPECT_EQ(CopyFiles(sources.mid(0, 1), targets.mid(0, 1)), QString());
}

TEST(Utilities, CopyFilesIntoAMissingFolderKeepsNothingHalfWritten)
{
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/a.txt");
    WriteText(source, "data");
    const QString target = dir.path() + QStringLiteral("/no such folder/a.txt");
    EXPECT_FALSE(CopyFiles({source}, {target}).isEmpty());
    // Copying into a missing folder fails and leaves no partial target behind.
    EXPECT_FALSE(QFile::exists(target));
}

TEST(Utilities, ExceptionTextGivesTheSystemsMessageForInputOutputErrors)
{
    // A system_error gives the system's text for its code, and EConvertError gives its own
    // message.
    EXPECT_EQ(ExceptionText(std::system_error(std::make_error_code(std::errc::no_such_file_or_directory))),
              QStringLiteral("No such file or directory"));
    EXPECT_EQ(ExceptionText(EConvertError(QStringLiteral("'x' is not a valid value"))),
              QStringLiteral("'x' is not a valid value"));
}

TEST(Utilities, RunAndWaitPassesArgumentsWithoutAShell)
{
    QTemporaryDir dir;
    // "$HOME" and quotes in the folder name test that the working folder is passed literally.
    const QString folder = dir.path() + QStringLiteral("/work $HOME \"q\"");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The argument holds blanks, a semicolon, command substitutions and both kinds of quotes.
    const QString odd = QStringLiteral("name with blanks; $(touch pwned) `x` \"q\" 'a'.txt");
    // The program writes its argument and working folder; nothing in either may be interpreted.
    const bool ran = RunAndWait(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$1\" \"$PWD\" > out.txt"),
                                 QStringLiteral("sh"), odd},
                                folder);
    ASSERT_TRUE(ran);
    // "sh" becomes $0 and odd becomes $1, so the file must hold odd and the folder exactly as
    // given.
    EXPECT_EQ(QString::fromUtf8(ReadText(folder + QStringLiteral("/out.txt"))), odd + u'\n' + folder + u'\n');
    // The command substitution in the argument never ran.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pwned")));

    QString error;
    // A program that does not exist gives false and fills the error text.
    EXPECT_FALSE(RunAndWait(dir.path() + QStringLiteral("/no such program"), {}, folder, {}, 300, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Utilities, RunAndWaitPollsAndCanBeStopped)
{
    QTemporaryDir dir;
    int polls = 0;
    // The poll is called every 20 ms; it returns false on its third call, which stops the
    // ten-second sleep, so the call reports it did not finish.
    const bool finished = RunAndWait(QStringLiteral("/bin/sleep"), {QStringLiteral("10")}, dir.path(),
                                     [&] { return ++polls < 3; }, 20);
    EXPECT_FALSE(finished);
    EXPECT_EQ(polls, 3);
}

// A stopped program takes its children with it: a script's compiler must not run on and write a
// library after the failure was reported.
TEST(Utilities, RunAndWaitEndsTheWholeProcessGroupWhenStopped)
{
    QTemporaryDir dir;
    // The file the delayed child writes after one second if it outlives the stop.
    const QString marker = dir.filePath(QStringLiteral("late"));
    // The script starts a child that would write a file later, and one that ignores the polite
    // request to end; it writes its group (its own process number) first.
    const QString script = QStringLiteral(
        "echo $$ > group; (sleep 1; echo x > late) & (trap '' TERM; sleep 30) & wait");
    // The poll allows the run to go on only until "group" exists, so the stop comes as soon as the
    // script has written its number.
    const bool finished = RunAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, dir.path(),
                                     [&] { return !QFile::exists(dir.filePath(QStringLiteral("group"))); }, 50);
    EXPECT_FALSE(finished);
    const qint64 group = QString::fromUtf8(ReadText(dir.filePath(QStringLiteral("group")))).trimmed().toLongLong();
    ASSERT_GT(group, 0);
    // The script runs in a process group other than the test's own.
    EXPECT_NE(group, qint64(::getpgrp()));  // a group of its own
    // No member of the group is left, not even the child that ignores TERM.
    EXPECT_FALSE(ProcessGroupRunning(group));
    // Waiting past the delayed child's one second proves it was ended too, since its file never
    // appears.
    QThread::msleep(1500);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Utilities, OpenInBrowserUsesTheInstalledOpener)
{
    QTemporaryDir dir;
    const QString page = dir.path() + QStringLiteral("/my page.html");
    WriteText(page, "<html/>");

    SetBrowserOpener({});
    // An existing page without an opener names the page; for a missing file the fragment is cut
    // off and the file is named instead.
    EXPECT_EQ(OpenInBrowser(page), QStringLiteral("Could not locate browser for ") + page);
    EXPECT_EQ(OpenInBrowser(page + QStringLiteral(".gone#a")),
              QStringLiteral("Could not find file ") + page + QStringLiteral(".gone"));

    QStringList opened;
    // The opener receives a file URL that keeps the fragment, and success gives an empty text.
    SetBrowserOpener([&](const QString& url) {
        opened << url;
        return true;
    });
    EXPECT_EQ(OpenInBrowser(page + QStringLiteral("#Section2")), QString());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QUrl(opened[0]).toLocalFile(), page);
    EXPECT_EQ(QUrl(opened[0]).fragment(), QStringLiteral("Section2"));
    // Cleared so that later tests see no opener.
    SetBrowserOpener({});

    QStringList edited;
    // Without an editor opener the call does nothing and reports nothing.
    OpenInNotepad(page);  // nothing installed: nothing happens
    SetTextEditorOpener([&](const QString& file) { edited << file; });
    OpenInNotepad(page);
    EXPECT_EQ(edited, QStringList{page});
    SetTextEditorOpener({});
}
