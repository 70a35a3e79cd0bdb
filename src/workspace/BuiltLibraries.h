// The record of the model libraries this installation built. A model library is native code that
// runs inside the program, so only a library compiled here is ever loaded: a bundle received from
// someone else brings its own library file, and that file is compiled again from the bundle's
// model before anything runs. The record lies in the user's cache folder, one small file per
// library, named by the SHA-256 of the library's bytes and holding the build key of what it was
// built from (the generated source, the template, the compiler and its flags; see
// TCompilerController::BuildKey). Whether a library can be reused is decided by that key alone.
#pragma once

#include <QByteArray>
#include <QString>

// The program's own folder in the user's cache folder ("<cache>/Zelto/"), or empty when the
// system names none.
QString ZeltoCacheFolder();

// The SHA-256 of a regular file's bytes (32 bytes), empty when it cannot be read; error (may be
// null) then says why.
QByteArray FileSha256(const QString& fileName, QString* error = nullptr);

// Records that the library whose bytes hash to libraryHash was built from buildKey. Returns the
// error text, empty on success.
[[nodiscard]] QString RecordBuiltLibrary(const QByteArray& libraryHash, const QByteArray& buildKey);
// The build key recorded for a library hash; empty when this installation never built it.
QByteArray RecordedBuildKey(const QByteArray& libraryHash);

// Whether the file is a library this installation built (its current bytes are in the record).
// Answers from memory for a file unchanged since the last question in this process.
bool BuiltHere(const QString& libraryFile);
// The message for a library that was not built here.
QString NotBuiltHereMessage(const QString& libraryFile);

// The lock file that serialises the compiles and library checks of one library file, kept in the
// cache folder (never beside the bundle): one per library path.
QString LibraryLockFile(const QString& libraryFile);
