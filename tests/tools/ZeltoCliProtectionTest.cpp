// zelto-cli and protected models: a command that writes a model's hidden components asks for the
// password as the desktop program does, from a file or a terminal and never from the command line.
#include "CliTestSupport.h"

#include "access/CustomModel.h"
#include "access/ModelAccess.h"
#include "access/ModelRights.h"
#include "kernel/Kernel.h"
#include "model/ModelIndex.h"
#include "util/Utilities.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh copy of the shipped bundle and model file. It is protected in process
// through the kernel before any command runs.
class ZeltoCliProtection : public ::testing::Test {
protected:
  // The logistic example with the password "teacher" and rights that hide the state variable N.
  void SetUp() override {
    ASSERT_TRUE(FScratch.isValid());
    const QString shipped = ShippedExamples() + QStringLiteral("Logistic/");
    for (const QString& name : {QStringLiteral("Logistic.zmd"), QStringLiteral("Logistic.mdl")})
      ASSERT_TRUE(QFile::copy(shipped + name, Scratch(name)));
    // Warnings while the bundle is loaded and saved are dropped until the setup ends.
    SetWarningHandler([](const QString&) {});
    TKernel kernel;
    QString error;
    kernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    // The password is set and the bundle saved before the custom model's privileges are changed
    // and saved.
    ASSERT_EQ(kernel.Rights()->SetPassword(QStringLiteral("teacher")), QString());
    kernel.SaveZMD(error);
    ASSERT_EQ(error, QString());
    ASSERT_EQ(kernel.LoadCustomModel(), QString());
    TPrivileges& privileges = kernel.CustomModel()->Privileges();
    privileges.setProtectionMode(1);
    privileges.PrivStateVars()->setForAllComponents(true);
    privileges.PrivStateVars()->SetComponent(QStringLiteral("N"), 0);
    ASSERT_EQ(kernel.SaveCustomModel(), QString());
    kernel.CloseModel();
    SetWarningHandler({});
  }
  QString Scratch(const QString& name) const { return FScratch.path() + u'/' + name; }
  QString Bundle() const { return Scratch(QStringLiteral("Logistic.zmd")); }
  // Always writes the same file, truncated first, so the refused case's wrong password is
  // overwritten by the accepted one. EXPECT rather than ASSERT, because the function returns a
  // value.
  QString PasswordFile(const QByteArray& text) const {
    const QString name = Scratch(QStringLiteral("password.txt"));
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return name;
  }

  QTemporaryDir FScratch;
};

TEST_F(ZeltoCliProtection, ExportWritesAProtectedModelOnlyWithItsPassword) {
  const QString out = Scratch(QStringLiteral("out.json"));
  const QStringList exportIt = {QStringLiteral("export"), Bundle(), QStringLiteral("--json"), out};
  struct Case {
    QStringList Extra;
    const char* Message;
  };
  const Case refused[] = {
      {{}, "the model is protected: give its password with --password-file FILE"},
      {{QStringLiteral("--password-file"), PasswordFile("pupil\n")}, "Password incorrect"},
      {{QStringLiteral("--password-file"), Scratch(QStringLiteral("missing.txt"))}, "is not a password file"},
  };
  for (const Case& c : refused) {
    const TCliResult result = RunCli(exportIt + c.Extra);
    EXPECT_EQ(result.ExitCode, 1) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains(QString::fromLatin1(c.Message))) << result.Err.toStdString();
    // No refusal may leave an exported file behind.
    EXPECT_FALSE(QFile::exists(out));
  }
  // The trailing \r\n is not taken as part of the password: "teacher" with that line ending is
  // accepted.
  const TCliResult given = RunCli(exportIt + QStringList{QStringLiteral("--password-file"), PasswordFile("teacher\r\n")});
  ASSERT_EQ(given.ExitCode, 0) << given.Err.toStdString();
  QFile written(out);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The export includes N, the component the rights hide.
  EXPECT_TRUE(written.readAll().contains("\"Name\" : \"N\""));

  // The listing keeps N hidden without the password.
  const TCliResult listed = RunCli({QStringLiteral("list"), Bundle()});
  ASSERT_EQ(listed.ExitCode, 0) << listed.Err.toStdString();
  EXPECT_TRUE(listed.Out.contains(QStringLiteral("Variable is protected")));
}

// A privileges file put in place of the sealed one (granting everything) hides every component.
TEST_F(ZeltoCliProtection, ASwappedPrivilegesFileHidesEverything) {
  // Privileges with every right, built in memory with no model attached.
  TPrivileges permissive;
  permissive.Init(nullptr);
  permissive.setModelProtection(kAllRights);
  const QString prv = Scratch(QStringLiteral("Logistic.prv"));
  // The bundle's own privileges file is removed so Save writes the permissive one in its place.
  QFile::remove(prv);
  ASSERT_EQ(permissive.Save(prv), QString());
  const TCliResult listed = RunCli({QStringLiteral("list"), Bundle()});
  ASSERT_EQ(listed.ExitCode, 0) << listed.Err.toStdString();
  // The listing still succeeds, warns, and hides the growth formula.
  EXPECT_TRUE(listed.Err.contains(QStringLiteral("every component stays protected"))) << listed.Err.toStdString();
  EXPECT_FALSE(listed.Out.contains(QStringLiteral("r*N*(1 - N/K)"))) << listed.Out.toStdString();
  // At least four listed components show the protected text, not just N.
  EXPECT_GE(listed.Out.count(QStringLiteral("Variable is protected")), 4) << listed.Out.toStdString();
}

}  // namespace
