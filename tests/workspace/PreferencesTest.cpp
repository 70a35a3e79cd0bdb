// The preferences: defaults, reading and writing the settings file, bad settings files.
#include "workspace/Preferences.h"
#include "util/Utilities.h"

#include "util/IniFile.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture giving each test an empty temporary folder with a settings file path two levels down;
// the folder holding the file is made, the file is not. The class name hides the global
// Preferences() function inside the tests, so that function must be called as ::Preferences().
class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes Google Test skip the test body, so no test runs against
        // an unusable path.
        ASSERT_TRUE(FTemp.isValid());
        FIni = FTemp.path() + QStringLiteral("/Zelto1.3/Zelto.ini");
        // Without this folder WriteIni could not open the file; the result is not checked, and a
        // failure shows up in WriteIni's assertion instead.
        QDir().mkpath(QFileInfo(FIni).path());
    }

    // Replaces the whole settings file with the given bytes, so each call starts from exactly that
    // content; the ASSERT inside leaves only this helper, not the calling test.
    void WriteIni(const QByteArray& bytes)
    {
        QFile file(FIni);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes and flushes when it goes out of scope, so the bytes are on disk before
        // LoadIni reads them.
        file.write(bytes);
    }

    // The "<missing>" marker makes a comparison against expected content fail visibly when the
    // file cannot be opened, instead of matching an empty array.
    QByteArray IniBytes()
    {
        QFile file(FIni);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The values a user without a settings file starts with.
    static void ExpectReadingDefaults(const TPreferences& p, const QString& templateDir)
    {
        // Several of these differ from the values a fresh object holds before LoadIni: DomainCheck
        // is true here but false at creation, CompilerDir is "/usr/" instead of empty, and SizeW
        // is -1 instead of 640.
        EXPECT_TRUE(p.SpeedButtons());
        EXPECT_TRUE(p.GiveSaveMessage());
        EXPECT_TRUE(p.AskSaveAbort());
        EXPECT_TRUE(p.DomainCheck());
        EXPECT_EQ(p.CompilerType(), 1);
        EXPECT_EQ(p.CompilerDir(), QStringLiteral("/usr/"));
        // With no settings file, both the template folder and the default folder come from the
        // second argument of LoadIni.
        EXPECT_EQ(p.TemplateDir(), templateDir);
        EXPECT_EQ(p.DefaultDir(), templateDir);
        EXPECT_EQ(p.CodeBlockSize(), 100);
        EXPECT_TRUE(p.ShowRowUnits());
        EXPECT_EQ(p.ShowRowSources(), 1);
        EXPECT_EQ(p.FormatLowerBound(), QStringLiteral("0.001"));
        EXPECT_EQ(p.FormatUpperBound(), QStringLiteral("10000.0"));
        EXPECT_EQ(p.FormatDefault(), QStringLiteral("0.######"));
        EXPECT_EQ(p.FormatSmall(), QStringLiteral("0.####E+0"));
        EXPECT_EQ(p.FormatLarge(), QStringLiteral("0.####E+0"));
        EXPECT_TRUE(p.InclRowNames());
        EXPECT_FALSE(p.InclRowUnits());
        EXPECT_FALSE(p.InclRowSources());
        EXPECT_TRUE(p.ShowPathSources());
        EXPECT_TRUE(p.FormatScientific());
        EXPECT_EQ(p.FormatNumDigits(), 15);
        // Position and size of -1 mean no stored window placement.
        EXPECT_EQ(p.PositionX(), -1);
        EXPECT_EQ(p.PositionY(), -1);
        EXPECT_EQ(p.SizeW(), -1);
        EXPECT_EQ(p.SizeH(), -1);
        EXPECT_EQ(p.WindowState(), 0);
    }

    // Removes its folder, and the settings file in it, when the fixture is destroyed.
    QTemporaryDir FTemp;
    QString FIni;
    // Passed to LoadIni as the template folder; it is never created on disk, and LoadIni does not
    // check it.
    const QString FTemplate = QStringLiteral("/opt/zelto/share/zelto/Template/");
};

}  // namespace

// These are the values held before any LoadIni; reading applies a different set, shown by
// ExpectReadingDefaults.
TEST_F(Preferences, ValuesAtCreation)
{
    TPreferencesImpl p;
    EXPECT_FALSE(p.DomainCheck());
    EXPECT_TRUE(p.UnloadDLLSaveMode());
    EXPECT_TRUE(p.CleanupFiles());
    EXPECT_TRUE(p.SortFormulas());
    EXPECT_FALSE(p.CheckCompat());
    EXPECT_FALSE(p.InclDebugCode());
    EXPECT_FALSE(p.InclConditionCode());
    EXPECT_EQ(p.CompilerType(), 1);
    EXPECT_TRUE(p.CompilerDir().isEmpty());
    EXPECT_TRUE(p.InstallDirectory().isEmpty());
    EXPECT_EQ(p.SizeW(), 640);
    EXPECT_EQ(p.SizeH(), 480);
    EXPECT_EQ(p.PositionX(), -1);
    // Two calls return the same address, so Preferences() hands out one shared instance.
    EXPECT_EQ(&::Preferences(), &::Preferences());
}

TEST_F(Preferences, WithoutASettingsFileTheReadingDefaultsCountAndSavingWritesEveryKey)
{
    TPreferencesImpl p;
    // A missing settings file is not an error: LoadIni returns an empty string.
    EXPECT_EQ(p.LoadIni(FIni, FTemplate), QString());
    ExpectReadingDefaults(p, FTemplate);
    EXPECT_FALSE(QFile::exists(FIni));  // reading never writes

    // Saving writes every key with the values just loaded, including QuickCompile, which the
    // reading defaults do not check.
    EXPECT_EQ(p.SaveIni(FIni), QString());
    // The comparison is byte for byte: sections in a fixed order, the version first, booleans as 1
    // or 0, no spaces around "=", "\n" line ends and no blank lines.
    EXPECT_EQ(IniBytes(), QByteArray("[ZeltoODE]\n"
                                     "Version=1.3.4\n"
                                     "[PrefGeneral]\n"
                                     "ShowSpeedButtons=1\n"
                                     "PromptSaveSimEnd=1\n"
                                     "PromptSaveSimAbort=1\n"
                                     "DomainCheck=1\n"
                                     "[PrefCompiler]\n"
                                     "CompilerType=1\n"
                                     "CompilerDirectory=/usr/\n"
                                     "TemplateDirectory=/opt/zelto/share/zelto/Template/\n"
                                     "CodeBlockSize=100\n"
                                     "QuickCompile=0\n"
                                     "[PrefTableGraph]\n"
                                     "ShowRowUnits=1\n"
                                     "ShowRowSources=1\n"
                                     "FormatLowerBound=0.001\n"
                                     "FormatUpperBound=10000.0\n"
                                     "FormatDefault=0.######\n"
                                     "FormatSmall=0.####E+0\n"
                                     "FormatLarge=0.####E+0\n"
                                     "[PrefRawData]\n"
                                     "InclRowNames=1\n"
                                     "InclRowUnits=0\n"
                                     "InclRowSources=0\n"
                                     "ShowPathSources=1\n"
                                     "FormatScientific=1\n"
                                     "FormatNumDigits=15\n"
                                     "[ScreenRestore]\n"
                                     "LocationX=-1\n"
                                     "LocationY=-1\n"
                                     "SizeX=-1\n"
                                     "SizeY=-1\n"
                                     "WindowState=0\n"));
}

TEST_F(Preferences, EverySettingRoundTrips)
{
    TPreferencesImpl p;
    // The four flags land in SpeedButtons, GiveSaveMessage, AskSaveAbort and DomainCheck, in that
    // order.
    p.SetGeneralPrefs(false, false, false, false);
    // The template folder contains a space, which must survive writing and reading unquoted.
    p.SetCompilerTypeAndDirs(0, QStringLiteral("/opt/fpc/"), QStringLiteral("/home/u/My Template/"));
    p.SetTableGraphPrefs(false, 2, QStringLiteral("1e-6"), QStringLiteral("1e9"), QStringLiteral("0.00"),
                         QStringLiteral("0.0E+0"), QStringLiteral("0.00E+00"));
    // In order: InclRowNames false, InclRowUnits true, InclRowSources true, ShowPathSources false,
    // FormatScientific false, and 7 digits.
    p.SetRawDataPrefs(false, true, true, false, false, 7);
    // In order: X 10, Y 20, width 800, height 600 and window state 2.
    p.SetScreenRestore(10, 20, 800, 600, 2);
    p.SetQuickCompile(true);
    ASSERT_EQ(p.SaveIni(FIni), QString());

    // A second object reads the file, so every value checked below came from disk and not from
    // memory.
    TPreferencesImpl q;
    ASSERT_EQ(q.LoadIni(FIni, FTemplate), QString());
    EXPECT_FALSE(q.SpeedButtons());
    EXPECT_FALSE(q.GiveSaveMessage());
    EXPECT_FALSE(q.AskSaveAbort());
    EXPECT_FALSE(q.DomainCheck());
    EXPECT_EQ(q.CompilerType(), 0);
    EXPECT_EQ(q.CompilerDir(), QStringLiteral("/opt/fpc/"));
    EXPECT_EQ(q.TemplateDir(), QStringLiteral("/home/u/My Template/"));
    // DefaultDir has no key in the file, so it comes from LoadIni's second argument even though
    // TemplateDir was read from the file.
    EXPECT_EQ(q.DefaultDir(), FTemplate);
    EXPECT_TRUE(q.QuickCompile());
    EXPECT_FALSE(q.ShowRowUnits());
    EXPECT_EQ(q.ShowRowSources(), 2);
    EXPECT_EQ(q.FormatLowerBound(), QStringLiteral("1e-6"));
    EXPECT_EQ(q.FormatUpperBound(), QStringLiteral("1e9"));
    EXPECT_EQ(q.FormatDefault(), QStringLiteral("0.00"));
    EXPECT_EQ(q.FormatSmall(), QStringLiteral("0.0E+0"));
    EXPECT_EQ(q.FormatLarge(), QStringLiteral("0.00E+00"));
    EXPECT_FALSE(q.InclRowNames());
    EXPECT_TRUE(q.InclRowUnits());
    EXPECT_TRUE(q.InclRowSources());
    EXPECT_FALSE(q.ShowPathSources());
    EXPECT_FALSE(q.FormatScientific());
    EXPECT_EQ(q.FormatNumDigits(), 7);
    EXPECT_EQ(q.PositionX(), 10);
    EXPECT_EQ(q.PositionY(), 20);
    EXPECT_EQ(q.SizeW(), 800);
    EXPECT_EQ(q.SizeH(), 600);
    EXPECT_EQ(q.WindowState(), 2);
}

TEST_F(Preferences, SettingsWithoutAKeyLiveOnlyWhileTheProgramRuns)
{
    TPreferencesImpl p;
    // In order: CleanupFiles false, SortFormulas false, InclDebugCode true, InclConditionCode
    // true.
    p.SetCompilerPrefs(false, false, true, true);
    p.SetCompatCheck(true);
    p.SetInstallDirectory(QStringLiteral("/dest/"));
    p.SetAskSaveAbort(false);
    EXPECT_FALSE(p.AskSaveAbort());
    ASSERT_EQ(p.SaveIni(FIni), QString());
    // LoadIni does not reset these fields to their creation values, so they keep what was set.
    ASSERT_EQ(p.LoadIni(FIni, FTemplate), QString());  // keeps them
    EXPECT_FALSE(p.CleanupFiles());
    EXPECT_FALSE(p.SortFormulas());
    EXPECT_TRUE(p.InclDebugCode());
    EXPECT_TRUE(p.InclConditionCode());
    EXPECT_TRUE(p.CheckCompat());
    EXPECT_EQ(p.InstallDirectory(), QStringLiteral("/dest/"));
    // Neither the cleanup flag nor the install folder gets a key in the saved file.
    EXPECT_FALSE(IniBytes().contains("Cleanup"));
    EXPECT_FALSE(IniBytes().contains("/dest/"));
}

TEST_F(Preferences, FileValuesAreReadLikeTheProgramWritesThem)
{
    // Section and key names are matched without regard to case, and spaces around a value are
    // dropped. "5" is a nonzero integer, so it reads as true. "no" and "abc" are not integers, so
    // those keys keep their defaults.
    WriteIni("[prefgeneral]\n"
             "showspeedbuttons=5\n"
             "DomainCheck=no\n"
             "[PrefTableGraph]\n"
             "ShowRowSources=2\n"
             "[PrefCompiler]\n"
             "CodeBlockSize=250\n"
             "CompilerType=abc\n"
             "[ScreenRestore]\n"
             "SizeX= 1024 \n");
    TPreferencesImpl p;
    ASSERT_EQ(p.LoadIni(FIni, FTemplate), QString());
    EXPECT_TRUE(p.SpeedButtons());   // any value but 0 is true
    EXPECT_TRUE(p.DomainCheck());    // not an integer: the default
    EXPECT_EQ(p.ShowRowSources(), 2);
    EXPECT_EQ(p.CodeBlockSize(), 250);
    // "abc" is not an integer, so CompilerType stays at its reading default of 1.
    EXPECT_EQ(p.CompilerType(), 1);
    // " 1024 " is trimmed to 1024 before it is converted.
    EXPECT_EQ(p.SizeW(), 1024);

    // The same object is read again from a file that holds only this key.
    WriteIni("[PrefTableGraph]\nShowRowSources=always\n");
    ASSERT_EQ(p.LoadIni(FIni, FTemplate), QString());
    // "always" is not an integer, so the value is 1, not the 2 from the previous load: each
    // LoadIni starts again from the reading defaults.
    EXPECT_EQ(p.ShowRowSources(), 1);
}

TEST_F(Preferences, ValuesOutOfTheirSensibleRangeAreRefusedWithAWarning)
{
    // Each value lies outside its range: 0 digits is below 1, ShowRowSources is 7, and
    // CodeBlockSize is negative.
    WriteIni("[PrefRawData]\nFormatNumDigits=0\n[PrefTableGraph]\nShowRowSources=7\n"
             "[PrefCompiler]\nCodeBlockSize=-5\n");
    QStringList warnings;
    // The handler holds a reference to the local list, so it must be removed before the list goes
    // out of scope.
    SetWarningHandler([&warnings](const QString& message) { warnings << message; });
    TPreferencesImpl p;
    ASSERT_EQ(p.LoadIni(FIni, FTemplate), QString());
    // Restores the default handling, so later code never calls a lambda whose captured list is
    // gone.
    SetWarningHandler({});
    // Each refused value is replaced by its default, not clamped: 0 digits gives 15, not 1.
    EXPECT_EQ(p.FormatNumDigits(), 15);
    EXPECT_EQ(p.ShowRowSources(), 1);
    EXPECT_EQ(p.CodeBlockSize(), 100);
    ASSERT_EQ(p.RefusedSettings().size(), 3);
    // Every refusal goes through the warning handler once, in the same order as RefusedSettings.
    EXPECT_EQ(warnings, p.RefusedSettings());
    EXPECT_TRUE(p.RefusedSettings().join(u'|').contains("FormatNumDigits=0 is outside 1 to 17; the default 15 is used"))
        << p.RefusedSettings().join(u'|').toStdString();

    // 17 is the upper edge of the 1 to 17 range and is accepted unchanged.
    WriteIni("[PrefRawData]\nFormatNumDigits=17\n");  // the edges are fine
    ASSERT_EQ(p.LoadIni(FIni, FTemplate), QString());
    EXPECT_EQ(p.FormatNumDigits(), 17);
    // The refused list is cleared by each LoadIni, so entries from the earlier load do not remain.
    EXPECT_TRUE(p.RefusedSettings().isEmpty());
}

TEST_F(Preferences, SettingsFileVersions)
{
    struct Case {
        const char* content;
        bool accepted;
    };
    // Version 0.99 is refused. 1.0 and 1.3.4 are accepted, and so is a file with no version
    // section. Every file sets ShowSpeedButtons to 0, whose default is true.
    const Case cases[] = {
        {"[ZeltoODE]\nVersion=0.99\n[PrefGeneral]\nShowSpeedButtons=0\n", false},
        {"[ZeltoODE]\nVersion=1.0\n[PrefGeneral]\nShowSpeedButtons=0\n", true},
        {"[ZeltoODE]\nVersion=1.3.4\n[PrefGeneral]\nShowSpeedButtons=0\n", true},
        {"[PrefGeneral]\nShowSpeedButtons=0\n", true},
    };
    for (const Case& c : cases) {
        WriteIni(c.content);
        TPreferencesImpl p;
        // A refused version is an error text rather than a silent fallback to the defaults.
        const QString error = p.LoadIni(FIni, FTemplate);
        EXPECT_EQ(error, c.accepted ? QString() : QStringLiteral("Internal error: wrong settings file version"))
            << c.content;
        EXPECT_EQ(p.SpeedButtons(), !c.accepted) << c.content;  // a refused file is not read at all
    }
}

TEST_F(Preferences, SavingKeepsTheRestOfTheFile)
{
    // The file holds a comment line, a section the preferences do not use, and an unknown key
    // inside a section they do write.
    WriteIni("; my notes\n[ModelHistory]\nModel1=/m/a.zmd\n[PrefGeneral]\nDomainCheck=0\nExtra=kept\n");
    TPreferencesImpl p;
    ASSERT_EQ(p.LoadIni(FIni, FTemplate), QString());
    EXPECT_FALSE(p.DomainCheck());
    ASSERT_EQ(p.SaveIni(FIni), QString());
    TIniFile ini(FIni);
    ASSERT_EQ(ini.Load(), TIniFile::TLoadResult::Ok);
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelHistory"), QStringLiteral("Model1")), QStringLiteral("/m/a.zmd"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("PrefGeneral"), QStringLiteral("Extra")), QStringLiteral("kept"));
    // The comment is still at the top, so saving updates the existing file rather than writing a
    // new one from scratch.
    EXPECT_TRUE(IniBytes().startsWith("; my notes\n"));
}

TEST_F(Preferences, ACorruptSettingsFileGivesTheDefaultsAndStaysUntilSaved)
{
    // Valid lines are followed by a NUL byte and other bytes that are not text.
    static const char bytes[] = "[PrefGeneral]\nDomainCheck=0\n\0\xFF\xFE garbage";
    // Subtracting one drops the terminating NUL the literal adds, while the embedded NUL stays;
    // building the array from the pointer alone would stop at the embedded NUL.
    const QByteArray corrupt(bytes, sizeof bytes - 1);
    WriteIni(corrupt);
    TPreferencesImpl p;
    EXPECT_EQ(p.LoadIni(FIni, FTemplate), QString());
    // DomainCheck=0 comes before the bad bytes, but the whole file is ignored, so DomainCheck is
    // the default true.
    ExpectReadingDefaults(p, FTemplate);
    // Reading leaves the corrupt file exactly as it was.
    EXPECT_EQ(IniBytes(), corrupt);

    ASSERT_EQ(p.SaveIni(FIni), QString());  // the user saves: a clean file replaces it
    TIniFile ini(FIni);
    ASSERT_EQ(ini.Load(), TIniFile::TLoadResult::Ok);
    // The saved value is the default 1, not the 0 from the corrupt file.
    EXPECT_EQ(ini.ReadString(QStringLiteral("PrefGeneral"), QStringLiteral("DomainCheck")), QStringLiteral("1"));
}

TEST_F(Preferences, AnUnreadableSettingsFileGivesTheDefaultsAndIsNotReplaced)
{
    ASSERT_TRUE(QDir().mkpath(FIni));  // a folder in place of the file cannot be read
    TPreferencesImpl p;
    // An unreadable settings file is not reported by LoadIni; the defaults are used.
    EXPECT_EQ(p.LoadIni(FIni, FTemplate), QString());
    ExpectReadingDefaults(p, FTemplate);
    // Saving over a folder fails with an error text, and the folder is left in place.
    EXPECT_FALSE(p.SaveIni(FIni).isEmpty());
    EXPECT_TRUE(QFileInfo(FIni).isDir());
}
