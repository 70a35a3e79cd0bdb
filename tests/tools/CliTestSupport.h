// Running zelto-cli as a user would from a terminal, for the tests of its commands.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

inline QString BuildDir() { return QStringLiteral(ZELTO_BUILD_DIR); }
inline QString ShippedExamples() { return BuildDir() + QStringLiteral("/share/zelto/Example Models/"); }

struct TCliResult {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

inline TCliResult RunCli(const QStringList& arguments, const QString& folder = QString()) {
  QProcess process;
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  // A cache folder of these tests' own for the compiled run-time part, which other tests remove
  // to show that a library runs without it.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), BuildDir() + QStringLiteral("/tests/tools/cache"));
  process.setProcessEnvironment(environment);
  process.start(BuildDir() + QStringLiteral("/bin/zelto-cli"), arguments);
  process.waitForFinished(180000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
