// The whole-file writer and the savers of the base layer on a file system that really runs full:
// every failure is an error text and the previous file stays byte for byte.
#include "util/WholeFile.h"

#include "util/IniFile.h"
#include "util/Utilities.h"

#include "FullFileSystem.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kPrevious = "[Old]\nKept=yes\n";

// Only the file itself and the filler are left: no temporary file stays behind.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

TEST(WholeFile, WritesReplacesAndKeepsPermissions)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_EQ(WriteWholeFile(file, "first"), QString());
    ASSERT_EQ(FileBytes(file), "first");
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QFile::Permissions before = QFile::permissions(file);
    ASSERT_EQ(WriteWholeFile(file, "second, longer"), QString());
    EXPECT_EQ(FileBytes(file), "second, longer");
    EXPECT_EQ(QFile::permissions(file), before);
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("a.txt")});
}

TEST(WholeFile, FollowsASymbolicLink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    PutFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(WriteWholeFile(link, "new"), QString());
    EXPECT_EQ(FileBytes(target), "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(WholeFile, MissingFolderIsAnError)
{
    QTemporaryDir dir;
    EXPECT_EQ(WriteWholeFile(dir.filePath(QStringLiteral("no/such/a.txt")), "x"), QStringLiteral("No such file or directory"));
}

// Each saver of this layer on a full disk: the error names the lack of space, the previous file is
// unchanged and no temporary file is left.
TEST(WholeFile, FullDiskFailsEverySaverOfTheBaseLayerAndKeepsThePreviousFile)
{
    TFullFileSystem fs;
    ZELTO_REQUIRE_FULL_FILE_SYSTEM(fs);
    const QString file = fs.Folder() + QStringLiteral("settings.ini");
    const QString source = TestHome() + QStringLiteral("/source.txt");
    PutFile(file, kPrevious);
    PutFile(source, QByteArray(20000, 's'));
    fs.Fill();

    EXPECT_EQ(WriteWholeFile(file, QByteArray(10000, 'n')), QStringLiteral("No space left on device"));
    EXPECT_EQ(WriteWholeFile(file, "x"), QStringLiteral("No space left on device"));
    {
        TWholeFile stream(file);  // written in pieces: the first failure is kept for Commit
        ASSERT_TRUE(stream.open(QIODevice::WriteOnly));
        EXPECT_EQ(stream.write("abc"), -1);
        EXPECT_EQ(stream.write("def"), -1);
        EXPECT_EQ(stream.Commit(), QStringLiteral("No space left on device"));
    }
    {
        TWholeFile dropped(file);  // destroyed without Commit: nothing replaces the target
        ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
    }

    TIniFile ini(file);
    ini.WriteString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("value"));
    EXPECT_EQ(ini.Save(), QStringLiteral("No space left on device"));

    const QString copyError = CopyFiles({source}, {file});
    EXPECT_TRUE(copyError.startsWith(QStringLiteral("Error copying\r\n"))) << copyError.toStdString();
    EXPECT_TRUE(copyError.endsWith(QStringLiteral("No space left on device"))) << copyError.toStdString();

    EXPECT_EQ(FileBytes(file), kPrevious);
    EXPECT_EQ(FilesIn(fs.Folder()), (QStringList{QStringLiteral("filler"), QStringLiteral("settings.ini")}));
}
