// INI files: case-insensitive first-match lookup, plain values, order kept, whole-file writes.
#include "util/IniFile.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as "<missing>", so it never compares equal to an empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // A failed ASSERT in a void helper returns from this helper only; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(IniFile, LooksUpSectionsAndKeysWithoutRegardToCaseFirstMatch)
{
    TIniFile ini;
    // The input mixes CRLF ends, blanks around names and values, the same key twice in different
    // case, an empty value, a line without '=', a second section whose name differs only in case,
    // and values that hold '=', '?' and backslashes.
    ini.Parse(QStringLiteral("; a comment\r\n"
                             "  [ ModelFiles ]  \r\n"
                             "  MDL   =   ../m/x y.mdl  \r\n"
                             "mdl=second\r\n"
                             "empty=\r\n"
                             "novalue line\r\n"
                             "[modelfiles]\r\n"
                             "dll=later section\r\n"
                             "[Other]\r\n"
                             "url=http://a/b?c=d\r\n"
                             "path=C:\\x\\y\r\n"));
    // Outer blanks are trimmed and the inner space is kept; of MDL and mdl the first line wins.
    EXPECT_EQ(ini.ReadString(QStringLiteral("MODELFILES"), QStringLiteral("mdl")), QStringLiteral("../m/x y.mdl"));
    // A key that is present with an empty value gives the empty text, not the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("modelfiles"), QStringLiteral("EMPTY"), QStringLiteral("d")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelFiles"), QStringLiteral("dll"), QStringLiteral("d")),
              QStringLiteral("d"));  // only the first section of a name counts
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("url")), QStringLiteral("http://a/b?c=d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("path")), QStringLiteral("C:\\x\\y"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Missing"), QStringLiteral("k"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // All keys of the first matching section, in file order and with their own spelling,
    // duplicates included; the line without '=' is not a key.
    EXPECT_EQ(ini.Keys(QStringLiteral("modelFILES")),
              (QStringList{QStringLiteral("MDL"), QStringLiteral("mdl"), QStringLiteral("empty")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("OTHER")));
    EXPECT_TRUE(ini.KeyExists(QStringLiteral("other"), QStringLiteral("URL")));
}

TEST(IniFile, IntegersAndBooleans)
{
    TIniFile ini;
    ini.Parse(QStringLiteral("[S]\nint=42\nhex=$10\nbad=4x\nfloat=1.5\nzero=0\ntwo=2\nblank=\n"));
    struct Case {
        const char* key;
        int value;
    };
    // "$10" reads as hex 16; "4x", "1.5", an empty value and a missing key all give the default.
    for (const Case& c : {Case{"int", 42}, Case{"hex", 16}, Case{"bad", -1}, Case{"float", -1}, Case{"zero", 0},
                          Case{"blank", -1}, Case{"missing", -1}})
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), QString::fromLatin1(c.key), -1), c.value) << c.key;
    // Zero reads as false and other integers as true; "bad" cannot be read, so the default true
    // comes back.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("zero"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("two"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("bad"), true));

    // Booleans are written as "1" and integers as plain decimal text.
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("flag"), true);
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("n"), -7);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("flag")), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("n")), QStringLiteral("-7"));
}

TEST(IniFile, WritingKeepsOrderCommentsAndPlainValues)
{
    TIniFile ini;
    // A key found without regard to case is changed in place, a new key goes to the end of its
    // section and a new section to the end of the file; a line break in a value becomes a space,
    // and nothing is quoted or escaped.
    ini.Parse(QStringLiteral("; settings\n[A]\nx=1\n\n[B]\ny=2\n"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("changed"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("50% \"quoted\" = \\ ; #"));
    ini.WriteString(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("line1\nline2"));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(ini.ToText(), QStringLiteral("; settings\n[A]\nx=changed\nz=50% \"quoted\" = \\ ; #\n\n[C]\nw=line1 line2\n"));

    TIniFile again;
    // Reading the written text back gives the value unchanged, so ';', '#' and '=' inside a value
    // are not taken as comments or separators.
    again.Parse(ini.ToText());
    EXPECT_EQ(again.ReadString(QStringLiteral("A"), QStringLiteral("z")), QStringLiteral("50% \"quoted\" = \\ ; #"));

    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("x"));
    EXPECT_FALSE(ini.KeyExists(QStringLiteral("A"), QStringLiteral("x")));
}

TEST(IniFile, LoadAndSaveFiles)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/settings.ini");

    TIniFile missing(name);
    // A missing file is its own result, not an error, and leaves no sections.
    EXPECT_EQ(missing.Load(), TIniFile::TLoadResult::Missing);
    EXPECT_TRUE(missing.Sections().isEmpty());

    WriteBytes(name, "\xEF\xBB\xBF[S]\r\nk=v\xC3\xA9\r\n");  // UTF-8 with a byte order mark
    TIniFile ini(name);
    ASSERT_EQ(ini.Load(), TIniFile::TLoadResult::Ok);
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("K")), QString::fromUtf8("v\xC3\xA9"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("n"), QStringLiteral("1"));
    // Save returns an empty text on success and an error text otherwise.
    EXPECT_EQ(ini.Save(), QString());
    // The byte order mark and the CRLF line ends of the loaded file are not written back.
    EXPECT_EQ(ReadBytes(name), QByteArray("[S]\nk=v\xC3\xA9\nn=1\n"));

    // The length is given so the NUL byte stays in the data; a failed Load also drops the sections
    // read earlier.
    WriteBytes(name, QByteArray("[S]\nk=v\n\0\x01\x02", 11));
    EXPECT_EQ(ini.Load(), TIniFile::TLoadResult::NotText);
    EXPECT_TRUE(ini.Sections().isEmpty());
    // Bytes that are not valid UTF-8 count as not text as well.
    WriteBytes(name, "[S]\nk=\xFF\xFE\n");
    EXPECT_EQ(ini.Load(), TIniFile::TLoadResult::NotText);

    const QString folder = dir.path() + QStringLiteral("/a folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    TIniFile unreadable(folder);
    // A folder under the file name cannot be read; Save fails with an error and leaves the folder
    // in place.
    EXPECT_EQ(unreadable.Load(), TIniFile::TLoadResult::Unreadable);
    EXPECT_FALSE(unreadable.ErrorString().isEmpty());
    EXPECT_FALSE(unreadable.Save().isEmpty());  // cannot replace a folder
    EXPECT_TRUE(QFileInfo(folder).isDir());

    TIniFile nowhere(dir.path() + QStringLiteral("/no folder/x.ini"));
    // Save does not create a missing parent folder.
    EXPECT_FALSE(nowhere.Save().isEmpty());
}
