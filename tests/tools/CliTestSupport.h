// Running zelto-cli as a user would from a terminal, for the tests of its commands.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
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

// The shipped logistic example with r and K adjustable parameters, accepted from 0.01 to 2 and from
// 100 to 5000, defaults 0.3 and 800 (away from the values the tests fit), as an interchange document.
inline QString AdjustableLogisticJson() {
  QFile shipped(ShippedExamples() + QStringLiteral("Logistic/Logistic.json"));
  if (!shipped.open(QIODevice::ReadOnly)) return QString();
  QString json = QString::fromUtf8(shipped.readAll());
  const struct {
    const char* Name;
    const char* Value;
    const char* Min;
    const char* Max;
  } parameters[] = {{"r", "0.3", "0.01", "2"}, {"K", "800", "100", "5000"}};
  for (const auto& p : parameters) {
    const qsizetype at = json.indexOf(QStringLiteral("\"Name\" : \"%1\"").arg(QLatin1String(p.Name)));
    if (at < 0) return QString();
    const qsizetype end = json.indexOf(u'}', at);
    QString block = json.mid(at, end - at);
    block.replace(QStringLiteral("\"Fixed\""), QStringLiteral("\"Adjustable\""));
    block.replace(QRegularExpression(QStringLiteral("\"DefaultValue\" : \"[^\"]*\"")),
                  QStringLiteral("\"DefaultValue\" : \"%1\"").arg(QLatin1String(p.Value)));
    block.replace(QStringLiteral("\"MinAccepted\" : \"\""), QStringLiteral("\"MinAccepted\" : \"%1\"").arg(QLatin1String(p.Min)));
    block.replace(QStringLiteral("\"MaxAccepted\" : \"\""), QStringLiteral("\"MaxAccepted\" : \"%1\"").arg(QLatin1String(p.Max)));
    json.replace(at, end - at, block);
  }
  return json;
}
