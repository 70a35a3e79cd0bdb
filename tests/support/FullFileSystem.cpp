// Mounts and fills the tmpfs of the full-disk tests.
#include "FullFileSystem.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

TFullFileSystem::TFullFileSystem()
{
    // Mounting needs an effective user id of 0; any other user gets only the skip reason and no
    // mount.
    if (::geteuid() != 0) {
        FSkipReason = QStringLiteral("a full file system needs root to mount a tmpfs");
        return;
    }
    if (!FDir.isValid()) {
        FSkipReason = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray path = QFile::encodeName(FDir.path());
    // The size option caps the tmpfs at 256 KiB, so Fill needs only a few dozen writes of 4 KiB.
    if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
        FSkipReason = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // FMounted is set only after a mount that worked, so the destructor unmounts only what was
    // mounted.
    FMounted = true;
}

TFullFileSystem::~TFullFileSystem()
{
    // MNT_DETACH detaches the mount even while files are still open on it. The body runs before
    // FDir is destroyed, so the folder is unmounted before it is removed.
    if (FMounted)
        ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
}

void TFullFileSystem::Fill()
{
    const QByteArray path = QFile::encodeName(Folder() + QStringLiteral("filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray block(4096, 'x');
    // Whole blocks are written until a write fails or writes nothing; the single bytes after them
    // take up the space left in a last partial block.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {}
    while (::write(fd, block.constData(), 1) > 0) {}
    ::close(fd);
}

QByteArray FileBytes(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void PutFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    // A short write fails the test, so the set-up never goes on with a partial file.
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
}
