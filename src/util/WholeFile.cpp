// Whole-file writes through a sibling file that is flushed and renamed over the target. Written
// with the POSIX calls themselves, because QSaveFile::commit() (Qt 6.4) can report success after
// a write failed for lack of space.
#include "util/WholeFile.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a name stands for: the target of a symbolic link, otherwise the name itself.
QString ResolvedTarget(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

// Writes all bytes, going on after partial writes and interruptions. 0 or the errno of the failure.
int WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;  // no progress: the device takes no more
        data += written;
        size -= written;
    }
    return 0;
}

}  // namespace

QString WriteWholeFile(const QString& fileName, const QByteArray& bytes)
{
    const QString target = ResolvedTarget(fileName);
    const QByteArray targetPath = QFile::encodeName(target);

    // A new name in the same folder, so the rename stays on one file system and is atomic.
    static QAtomicInteger<quint32> counter;
    QByteArray tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = targetPath + '.' + QByteArray::number(::getpid()) + '-'
                   + QByteArray::number(counter.fetchAndAddRelaxed(1)) + '-'
                   + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return SystemText(errno);
    }
    if (fd < 0)
        return SystemText(EEXIST);

    int error = 0;
    struct stat previous {};
    if (::stat(targetPath.constData(), &previous) == 0 && ::fchmod(fd, previous.st_mode & 07777) != 0)
        error = errno;
    if (error == 0)
        error = WriteAll(fd, bytes.constData(), bytes.size());
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(tempPath.constData(), targetPath.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tempPath.constData());
        return SystemText(error);
    }
    return QString();
}
