// The model password for the zelto-cli commands that show or write a protected model's hidden
// components, as the desktop program asks for it before an export. The password is read from a
// file (--password-file FILE, its first line) or, on a terminal, typed at a prompt without echo;
// never from the command line, where other users and the shell history would see it.
#pragma once

#include <QString>

class TCommandLine;
class TKernel;

// The option rule's name.
inline const QString kPasswordFileOption = QStringLiteral("--password-file");

// Gives the kernel's model its password when it has one: true when the model has none or the
// password given is right; false after printing why (no way to ask, a wrong password, an
// unreadable file).
[[nodiscard]] bool UnlockProtectedModel(TKernel& kernel, const TCommandLine& line, const QString& command);
