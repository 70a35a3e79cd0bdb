// zelto-cli on models with switches, as a user meets them: the Thermostat example with the
// error-controlled methods, a heater switched on its own temperature, a short pulse in time, and
// the accuracy audit on them. Each test copies or imports its bundle into a scratch folder, so the
// model is compiled there with the current template.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The rows of a CSV as numbers, the names line left out.
std::vector<std::vector<double>> Rows(const QString& csv) {
  std::vector<std::vector<double>> rows;
  const QStringList lines = csv.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    std::vector<double> row;
    for (const QString& field : lines[i].split(u',')) row.push_back(field.toDouble());
    rows.push_back(row);
  }
  return rows;
}

class ZeltoCliSwitches : public ::testing::Test {
protected:
  QString Scratch(const QString& name) const { return FScratch.path() + u'/' + name; }
  QString ThermostatBundle() const {
    const QString from = ShippedExamples() + QStringLiteral("Thermostat/");
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files))
      QFile::copy(entry.absoluteFilePath(), Scratch(entry.fileName()));
    return Scratch(QStringLiteral("Thermostat.zmd"));
  }
  // One state y whose rate is `conditional` (condition, formula pairs) or a heater T.
  QString Imported(const QString& name, const QString& components) const {
    QFile file(Scratch(name + QStringLiteral(".json")));
    const QString json = QString::fromUtf8(R"({"ZeltoModel": {"ModelName": "%1", "ModelVersion": "1.0",
      "ModelDate": "2026-12-14", "TimeUnit": "h", "ModelDescription": "", "ModelAuthor": "",
      "ModelReferences": "", "ModelComponents": [%2]}})").arg(name, components);
    if (!file.open(QIODevice::WriteOnly) || file.write(json.toUtf8()) < 0) return QString();
    file.close();
    const QString bundle = Scratch(name + QStringLiteral(".zmd"));
    const TCliResult imported = RunCli({QStringLiteral("import"), file.fileName(), QStringLiteral("--bundle"), bundle});
    EXPECT_EQ(imported.ExitCode, 0) << imported.Err.toStdString();
    return bundle;
  }
  QTemporaryDir FScratch;
};

const char* const kVariableStep[] = {"RKqs", "RKqc", "BDF"};

QStringList Arguments(const QString& bundle, const char* method, const QStringList& options) {
  return QStringList{QStringLiteral("run"), bundle, QStringLiteral("--method"), QString::fromLatin1(method)} + options;
}

// The heater switches on the backlashed reading: after warming up the room stays between 19.5 and
// 20.5 degrees at every stored moment, with each error-controlled method and bound (it reached
// 42,987 degrees with BDF before steps ended at switches), one row per output moment.
TEST_F(ZeltoCliSwitches, TheThermostatStaysInItsBandWithEveryErrorControlledMethod) {
  const QString bundle = ThermostatBundle();
  for (const char* method : kVariableStep) {
    for (const char* bound : {"1e-5", "1e-8"}) {
      SCOPED_TRACE(std::string(method) + " " + bound);
      const TCliResult result =
          RunCli(Arguments(bundle, method, {"--rel-error", bound, "--end", "24", "--output-control", "sync", "--output-step", "0.25"}));
      ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
      EXPECT_FALSE(result.Err.contains(QStringLiteral("warning"))) << result.Err.toStdString();
      const auto rows = Rows(result.Out);
      ASSERT_EQ(rows.size(), 97u);
      for (const auto& row : rows) {
        const double t = row[0], T = row[1];
        if (t > 3) {
          EXPECT_GE(T, 19.5 - 1e-3) << t;
          EXPECT_LE(T, 20.5 + 1e-3) << t;
        }
      }
    }
  }
}

// heat = 4 while T < 20: at 20 the heater switches itself back at once. The run ends there with
// one line naming the condition and the moment (t = 10 ln 1.2), exit status 1, and the rows
// stored until then within the band; it used to run on to T(24) = -12.6 with heat 4, or for
// 16 minutes and 5 GB.
TEST_F(ZeltoCliSwitches, AHeaterOnItsOwnTemperatureEndsTheRunWhereItSlides) {
  const QString bundle = Imported(QStringLiteral("Heater"), QString::fromUtf8(R"json(
    {"StateVariable": {"Name": "T", "Unit": "", "Description": "", "DefaultInitialValue": "15",
      "Formula": "heat - 0.1*(T - 5)"}},
    {"AuxiliaryVariable": {"Name": "heat", "Unit": "", "Description": "", "Conditional": "true", "Formulas": [
      {"FormulaPair": {"Condition": "T < 20", "Formula": "4"}},
      {"FormulaPair": {"Condition": "<default>", "Formula": "0"}}]}})json"));
  for (const char* method : kVariableStep) {
    for (const char* bound : {"1e-6", "1e-9"}) {
      SCOPED_TRACE(std::string(method) + " " + bound);
      const QString csv = Scratch(QStringLiteral("heater.csv"));
      const TCliResult result = RunCli(Arguments(bundle, method, {"--rel-error", bound, "--min-step", "1e-5", "--end", "24",
                                                            "--output-control", "sync", "--output-step", "0.25", "--csv", csv}));
      EXPECT_EQ(result.ExitCode, 1);
      EXPECT_TRUE(result.Err.contains(
          QStringLiteral("the condition T < 20 switches faster than the minimum step from t = 1.823")))
          << result.Err.toStdString();
      QFile file(csv);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const auto rows = Rows(QString::fromUtf8(file.readAll()));
      EXPECT_EQ(rows.size(), 8u);
      for (const auto& row : rows) EXPECT_LE(row[1], 20 + 1e-6) << row[0];
    }
  }
}

// y' = 1 while 5 <= time < 5.08: every error-controlled method lands on both moments, however long
// its largest step, and integrates the pulse to 1e-9 (BDF stepped over it and the audit agreed).
// The audit then compares the moments both runs stored: RK4 with step 0.2 and an output every 0.5
// is no longer judged between stored moments.
TEST_F(ZeltoCliSwitches, AShortPulseIsNeverSteppedOverAndTheAuditComparesTheSameMoments) {
  const QString bundle = Imported(QStringLiteral("Pulse"), QString::fromUtf8(R"json(
    {"StateVariable": {"Name": "y", "Unit": "", "Description": "", "DefaultInitialValue": "0", "Conditional": "true",
      "Formulas": [{"FormulaPair": {"Condition": "time >= 5 & time < 5.08", "Formula": "1"}},
                   {"FormulaPair": {"Condition": "<default>", "Formula": "0"}}]}})json"));
  for (const char* method : kVariableStep) {
    SCOPED_TRACE(method);
    const TCliResult result = RunCli(Arguments(bundle, method, {"--end", "10", "--max-step", "10", "--output-control", "sync",
                                                          "--output-step", "1", "--audit"}));
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    EXPECT_NEAR(Rows(result.Out).back().at(1), 0.08, 1e-9);
    EXPECT_TRUE(result.Err.contains(QStringLiteral("at 11 moments"))) << result.Err.toStdString();
  }
  const QStringList coarse = Arguments(bundle, "RK4fixed", {"--step", "0.2", "--end", "4", "--output-control", "sync",
                                                      "--output-step", "0.5", "--audit"});
  const TCliResult agreed = RunCli(coarse);
  EXPECT_EQ(agreed.ExitCode, 0) << agreed.Err.toStdString();
  EXPECT_TRUE(agreed.Err.contains(QStringLiteral("audit: all outputs agree to 1e-06 at"))) << agreed.Err.toStdString();
  const TCliResult strict = RunCli(coarse + QStringList{"--audit-tolerance", "abc"});
  EXPECT_EQ(strict.ExitCode, 2) << strict.Err.toStdString();
  EXPECT_TRUE(strict.Err.contains(QStringLiteral("--audit-tolerance: 'abc' is not a positive number")));
}

}  // namespace
