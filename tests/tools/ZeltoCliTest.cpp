// The command-line program end to end: the shipped example from its model to stored results and
// a plot, through the real template and g++.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

QString BuildDir() { return QStringLiteral(ZELTO_BUILD_DIR); }

struct TCliResult {
  int ExitCode = -1;
  QString Output;
};

TCliResult RunCli(const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(BuildDir() + QStringLiteral("/bin/zelto-cli"), arguments);
  process.waitForFinished(120000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAll())};
}

// A copy of the shipped example in a folder whose name a shell would misread.
QString CopyExample(const QTemporaryDir& temporary) {
  const QString folder = temporary.path() + QStringLiteral("/it's a $HOME folder/");
  QDir().mkpath(folder);
  const QString shipped = BuildDir() + QStringLiteral("/share/zelto/Example Models/Logistic/");
  for (const QString& name : {QStringLiteral("Logistic.zmd"), QStringLiteral("Logistic.mdl")})
    QFile::copy(shipped + name, folder + name);
  return folder;
}

}  // namespace

TEST(ZeltoCli, RunsTheExampleToResultsAndAPlot) {
  QTemporaryDir temporary;
  const QString folder = CopyExample(temporary);
  const TCliResult result = RunCli({QStringLiteral("run"), folder + QStringLiteral("Logistic.zmd"),
                                    QStringLiteral("--end"), QStringLiteral("20")});
  ASSERT_EQ(result.ExitCode, 0) << result.Output.toStdString();

  QFile csv(folder + QStringLiteral("Logistic.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(csv.readAll()).trimmed().split(u'\n');
  ASSERT_EQ(lines.size(), 202);  // header, t = 0, 0.1, ..., 20
  const QStringList header = lines.first().split(u',');
  const QStringList last = lines.last().split(u',');
  ASSERT_EQ(header.mid(0, 2), (QStringList{"time", "N"}));
  EXPECT_NEAR(last[0].toDouble(), 20.0, 1e-9);
  // N' = r N (1 - N/K) with N0 = 10, r = 0.5, K = 1000.
  const double exact = 1000.0 / (1.0 + 99.0 * std::exp(-0.5 * 20.0));
  EXPECT_NEAR(last[1].toDouble(), exact, exact * 1e-8);

  QFile svg(folder + QStringLiteral("Logistic.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QString picture = QString::fromUtf8(svg.readAll());
  EXPECT_TRUE(picture.startsWith(QStringLiteral("<svg")));
  EXPECT_EQ(picture.count(QStringLiteral("<polyline")), 2);  // N and growth
}

TEST(ZeltoCli, RefusesBadCommandsAndMissingModels) {
  QTemporaryDir temporary;
  struct Case {
    QStringList Arguments;
    int ExitCode;
  };
  const QString missing = temporary.path() + QStringLiteral("/none.zmd");
  const Case cases[] = {
      {{QStringLiteral("run")}, 2},
      {{QStringLiteral("run"), missing, QStringLiteral("--end")}, 2},
      {{QStringLiteral("run"), missing, QStringLiteral("--end"), QStringLiteral("x")}, 2},
      {{QStringLiteral("run"), missing, QStringLiteral("--end"), QStringLiteral("-1")}, 2},
      {{QStringLiteral("run"), missing, QStringLiteral("--step"), QStringLiteral("0")}, 2},
      {{QStringLiteral("run"), missing, QStringLiteral("--colour"), QStringLiteral("red")}, 2},
      {{QStringLiteral("run"), missing}, 1},
  };
  for (const Case& c : cases) {
    const TCliResult result = RunCli(c.Arguments);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Arguments.join(u' ').toStdString() << "\n"
                                           << result.Output.toStdString();
  }
}
