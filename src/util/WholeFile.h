// The one way the program writes a file: whole or not at all. Every save (model file, bundle,
// settings, experiment files and context, privileges, exports, listings) goes through here. The
// bytes go to a new file beside the target; every write, the flush to the disk, the close and the
// final rename are checked, and on any failure the new file is removed and the previous file stays
// exactly as it was. A full disk is therefore an error text, never a truncated or empty file
// reported as saved.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A file written as a stream (for output too large to build in memory first): open, write, then
// Commit. Without a successful Commit (a failed write, or the object destroyed) nothing replaces
// the target. A symbolic link is followed, so the file it points to is replaced; an existing file
// keeps its permissions, a new one gets the usual ones (0666 less the umask). The folder must
// exist.
class TWholeFile : public QIODevice {
public:
    explicit TWholeFile(const QString& fileName);
    ~TWholeFile() override;

    // Creates the new file beside the target; open mode must be WriteOnly. False on failure, with
    // the reason in ErrorText().
    [[nodiscard]] bool open(OpenMode mode) override;
    // Flushes the new file to the disk and renames it over the target. Returns the error text of
    // the first failure since open (for example "No space left on device"), empty on success.
    [[nodiscard]] QString Commit();
    // The operating system's text of the first failure, empty while there is none.
    const QString& ErrorText() const { return FErrorText; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void Fail(int error);
    void Discard();

    QByteArray FTargetPath;
    QByteArray FTempPath;
    int FDescriptor = -1;
    QString FErrorText;
};

// Replaces (or creates) fileName with exactly these bytes, as TWholeFile does. Returns the error
// text, empty on success.
[[nodiscard]] QString WriteWholeFile(const QString& fileName, const QByteArray& bytes);
