// The one way the program writes a file: whole or not at all. Every save (model file, bundle,
// settings, experiment files and context, privileges, exports, listings) builds its bytes in
// memory and hands them here. The bytes go to a new file beside the target; every write, the
// flush to the disk, the close and the final rename are checked, and on any failure the new file
// is removed and the previous file stays exactly as it was. A full disk is therefore an error
// text, never a truncated or empty file reported as saved.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces (or creates) fileName with exactly these bytes. Returns the operating system's text of
// the first failure (for example "No space left on device"), empty on success. A symbolic link is
// followed, so the file it points to is replaced; an existing file keeps its permissions, a new
// one gets the usual ones (0666 less the umask). The folder must exist.
[[nodiscard]] QString WriteWholeFile(const QString& fileName, const QByteArray& bytes);
