// The user's cache of compiled run-time parts: one folder per template content, compiler and
// flags (see TCompilerController::RuntimeArchive). Each compile marks the folder it uses; folders
// no compile has used for a while (an earlier template, a replaced compiler) are removed, so that
// the cache does not grow with every update.
#ifndef ZELTO_CODEGEN_RUNTIMECACHE_H
#define ZELTO_CODEGEN_RUNTIMECACHE_H

#include <QDateTime>
#include <QString>

// Marks folder as used now.
void MarkRuntimeFolderUsed(const QString& folder);

// Removes the folders under root other than current that were last used (marked, or else
// changed) before notUsedSince. Returns how many were removed.
int PruneRuntimeFolders(const QString& root, const QString& current, const QDateTime& notUsedSince);

#endif  // ZELTO_CODEGEN_RUNTIMECACHE_H
