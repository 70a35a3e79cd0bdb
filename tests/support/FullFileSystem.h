// A small file system of its own that really runs full, for the tests that a save into a full disk
// fails with an error and keeps the previous file. It mounts a tmpfs, which needs root; where that
// is not possible the test is skipped with the reason.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TFullFileSystem {
public:
    // Mounts a tmpfs of a few hundred KiB on a fresh temporary folder.
    TFullFileSystem();
    ~TFullFileSystem();
    TFullFileSystem(const TFullFileSystem&) = delete;
    TFullFileSystem& operator=(const TFullFileSystem&) = delete;

    bool Mounted() const { return FMounted; }
    // Why there is no file system, for the skip message.
    const QString& SkipReason() const { return FSkipReason; }
    // The mounted folder, ending with "/".
    QString Folder() const { return FDir.path() + QStringLiteral("/"); }
    // Takes every free block with a filler file, so that the next byte written fails.
    void Fill();

private:
    QTemporaryDir FDir;
    bool FMounted = false;
    QString FSkipReason;
};

// The bytes of a file, or an empty array when it cannot be read.
QByteArray FileBytes(const QString& fileName);
// Writes a file directly (test set-up); fails the test when it cannot.
void PutFile(const QString& fileName, const QByteArray& bytes);

// Skips the current test unless the file system is mounted.
#define ZELTO_REQUIRE_FULL_FILE_SYSTEM(fs) \
    if (!(fs).Mounted()) GTEST_SKIP() << (fs).SkipReason().toStdString()
