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

}  // namespace

TWholeFile::TWholeFile(const QString& fileName) : FTargetPath(QFile::encodeName(ResolvedTarget(fileName))) {}

TWholeFile::~TWholeFile()
{
    Discard();
}

bool TWholeFile::open(OpenMode mode)
{
    Q_ASSERT((mode & ReadOnly) == 0 && "a whole file is only written");
    if (isOpen())
        return false;
    FErrorText.clear();
    // A new name in the same folder, so the rename stays on one file system and is atomic.
    static QAtomicInteger<quint32> counter;
    for (int attempt = 0; attempt < 100 && FDescriptor < 0; ++attempt) {
        FTempPath = FTargetPath + '.' + QByteArray::number(::getpid()) + '-'
                    + QByteArray::number(counter.fetchAndAddRelaxed(1)) + '-'
                    + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        FDescriptor = ::open(FTempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FDescriptor < 0 && errno != EEXIST)
            break;
    }
    if (FDescriptor < 0) {
        FErrorText = SystemText(errno);
        FTempPath.clear();
        return false;
    }
    struct stat previous {};
    if (::stat(FTargetPath.constData(), &previous) == 0 && ::fchmod(FDescriptor, previous.st_mode & 07777) != 0)
        Fail(errno);
    return QIODevice::open(mode | Unbuffered);
}

qint64 TWholeFile::readData(char*, qint64)
{
    return -1;
}

qint64 TWholeFile::writeData(const char* data, qint64 size)
{
    if (!FErrorText.isEmpty() || FDescriptor < 0)
        return -1;
    qint64 left = size;
    while (left > 0) {
        const ssize_t written = ::write(FDescriptor, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return -1;
        }
        if (written == 0) {
            Fail(ENOSPC);  // no progress: the device takes no more
            return -1;
        }
        data += written;
        left -= written;
    }
    return size;
}

QString TWholeFile::Commit()
{
    if (FDescriptor < 0 && FErrorText.isEmpty())
        FErrorText = QStringLiteral("The file was not opened");
    if (FErrorText.isEmpty() && ::fsync(FDescriptor) != 0)
        Fail(errno);
    if (FDescriptor >= 0) {
        if (::close(FDescriptor) != 0)
            Fail(errno);
        FDescriptor = -1;
    }
    if (FErrorText.isEmpty() && ::rename(FTempPath.constData(), FTargetPath.constData()) != 0)
        Fail(errno);
    if (FErrorText.isEmpty())
        FTempPath.clear();
    const QString error = FErrorText;
    Discard();
    return error;
}

void TWholeFile::Fail(int error)
{
    if (FErrorText.isEmpty())
        FErrorText = SystemText(error);
}

void TWholeFile::Discard()
{
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    FDescriptor = -1;
    if (!FTempPath.isEmpty())
        ::unlink(FTempPath.constData());
    FTempPath.clear();
    if (isOpen())
        QIODevice::close();
}

QString WriteWholeFile(const QString& fileName, const QByteArray& bytes)
{
    TWholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.ErrorText();
    file.write(bytes);
    return file.Commit();
}
