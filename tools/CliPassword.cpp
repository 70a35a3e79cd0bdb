// Reading the model password for zelto-cli.
#include "CliPassword.h"
#include "CliSupport.h"

#include "access/ModelRights.h"
#include "kernel/Kernel.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// A password is one line; a file much longer than that is not a password file.
constexpr qint64 kMaxPasswordFileBytes = 4096;

// Only the first line of the file is the password; the file is looked at before it is opened, so
// nothing unsuitable is ever read.
QString PasswordFromFile(const QString& fileName, QString& error) {
  const QFileInfo info(fileName);
  // A missing path, a directory and a file over kMaxPasswordFileBytes all get the same message,
  // before any open is tried.
  if (!info.isFile() || info.size() > kMaxPasswordFileBytes) {
    error = QStringLiteral("%1: %2 is not a password file (one line of text)").arg(kPasswordFileOption, fileName);
    return QString();
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1: %2").arg(kPasswordFileOption, file.errorString());
    return QString();
  }
  // Text after the first newline is dropped and a trailing carriage return is removed, so
  // "secret\r\nmore" gives "secret"; an empty file gives an empty password and no error, which is
  // then checked like any other.
  QString text = QString::fromUtf8(file.readAll());
  const qsizetype end = text.indexOf(u'\n');
  if (end >= 0) text.truncate(end);
  if (text.endsWith(u'\r')) text.chop(1);
  return text;
}

// Reads a line from the terminal with echo off; false when standard input is not a terminal.
bool PasswordFromTerminal(QString& password) {
  if (!::isatty(STDIN_FILENO)) return false;
  std::fputs("Model password: ", stderr);
  std::fflush(stderr);
  termios saved{};
  // When the terminal settings cannot be read the prompt still works but the typed text is echoed;
  // only settings that were read are restored afterwards.
  const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  QByteArray line;
  // Reading stops at a newline or end of input, and the newline is not kept.
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) line.append(char(c));
  if (quiet) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // Ends the prompt line, since the Enter the user typed was not echoed.
  std::fputs("\n", stderr);
  password = QString::fromUtf8(line);
  return true;
}

}  // namespace

bool UnlockProtectedModel(TKernel& kernel, const TCommandLine& line, const QString& command) {
  TModelRights* rights = kernel.Rights();
  // Without a rights object the result is false and nothing is printed.
  if (!rights) return false;
  // Returns at once when the rights already report a valid password, so no prompt or file read
  // happens.
  if (rights->ValidPassword()) return true;
  QString password, error;
  if (line.Has(kPasswordFileOption)) {
    password = PasswordFromFile(line.Value(kPasswordFileOption), error);
  } else if (!PasswordFromTerminal(password)) {
    error = QStringLiteral("the model is protected: give its password with %1 FILE (or run on a terminal to be "
                           "asked for it)")
                .arg(kPasswordFileOption);
  }
  if (error.isEmpty()) {
    // A non-empty text from VerifyPassword is reported as it is; otherwise the outcome is read
    // from ValidPassword after the verification, and a still invalid state is reported as a wrong
    // password.
    const QString damage = rights->VerifyPassword(password);
    if (!damage.isEmpty())
      error = damage;
    else if (!rights->ValidPassword())
      error = QStringLiteral("Password incorrect");
  }
  if (error.isEmpty()) return true;
  PrintError(command, error);
  return false;
}
