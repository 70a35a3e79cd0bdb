// The kernel's access rights and customisation: a protected bundle opens with its privileges
// applied until the password is given, an unreadable privileges file opens the model without
// rights, and a customisation written through the kernel takes effect when the rights are read
// again.
#include "kernel/Kernel.h"

#include "access/CustomModel.h"
#include "access/ModelRights.h"
#include "access/PasswordScramble.h"
#include "model/Model.h"
#include "model/ModelIndex.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString ExampleDir()
{
    return QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/Logistic/");
}

class KernelRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        FDir = QDir(FTemp.path()).canonicalPath() + u'/';
        FPreviousDir = QDir::currentPath();
        for (const QString& name : {QStringLiteral("Logistic.zmd"), QStringLiteral("Logistic.mdl")})
            ASSERT_TRUE(QFile::copy(ExampleDir() + name, FDir + name));
        SetWarningHandler([this](const QString& message) { FWarnings.append(message); });
    }
    void TearDown() override
    {
        SetWarningHandler({});
        QDir::setCurrent(FPreviousDir);
    }

    QString Bundle() const { return FDir + QStringLiteral("Logistic.zmd"); }

    void Open()
    {
        QString error;
        FKernel.LoadZMD(Bundle(), error);
        ASSERT_EQ(error, QString());
        ASSERT_NE(FKernel.Rights(), nullptr);
    }

    // Gives the example a password and rights that hide the state variable N and let the user see
    // the rest; saved through the kernel as the customizer's close does.
    void Protect()
    {
        Open();
        ASSERT_EQ(FKernel.Rights()->SetPassword(QStringLiteral("teacher")), QString());
        QString error;
        FKernel.SaveZMD(error);
        ASSERT_EQ(error, QString());
        ASSERT_EQ(FKernel.LoadCustomModel(), QString());
        ASSERT_NE(FKernel.CustomModel(), nullptr);
        TPrivileges& privileges = FKernel.CustomModel()->Privileges();
        privileges.setProtectionMode(1);
        privileges.PrivStateVars()->setForAllComponents(true);
        privileges.PrivStateVars()->SetComponent(QStringLiteral("N"), 0);
        ASSERT_EQ(FKernel.SaveCustomModel(), QString());
        FKernel.CloseCustomModel();
    }

    QTemporaryDir FTemp;
    QString FDir;
    QString FPreviousDir;
    QStringList FWarnings;
    TKernel FKernel;
};

TEST_F(KernelRights, ModelWithoutPasswordGrantsEveryRight)
{
    Open();
    EXPECT_TRUE(FKernel.Rights()->ValidPassword());
    EXPECT_TRUE(FKernel.Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));
    FKernel.CloseModel();
    EXPECT_EQ(FKernel.Rights(), nullptr);
    FKernel.CreateModel();
    EXPECT_TRUE(FKernel.Rights()->ValidPassword());
}

TEST_F(KernelRights, ProtectedBundleHidesUntilThePasswordIsGiven)
{
    Protect();
    FKernel.CloseModel();
    Open();
    TModelRights& rights = *FKernel.Rights();
    EXPECT_FALSE(rights.ValidPassword());
    EXPECT_FALSE(rights.IsAvailable(QStringLiteral("N"), 1, RightVisible));
    EXPECT_TRUE(rights.IsAvailable(QStringLiteral("r"), 3, RightVisible));
    EXPECT_EQ(rights.VerifyPassword(QStringLiteral("wrong")), QString());
    EXPECT_FALSE(rights.IsAvailable(QStringLiteral("N"), 1, RightVisible));
    EXPECT_EQ(rights.VerifyPassword(QStringLiteral("teacher")), QString());
    EXPECT_TRUE(rights.IsAvailable(QStringLiteral("N"), 1, RightVisible));
    EXPECT_TRUE(FWarnings.isEmpty());
}

TEST_F(KernelRights, ProtectedBundleWithoutPrivilegesFileRefusesEverything)
{
    Protect();
    FKernel.CloseModel();
    ASSERT_TRUE(QFile::remove(FDir + QStringLiteral("Logistic.prv")));
    Open();
    EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("r"), 3, RightVisible));
    EXPECT_TRUE(FWarnings.isEmpty());  // a missing file is silent
}

TEST_F(KernelRights, UnreadablePrivilegesOpenTheModelWithoutRightsAndSayWhy)
{
    Protect();
    FKernel.CloseModel();
    QFile damaged(FDir + QStringLiteral("Logistic.prv"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("\x01\x02");
    damaged.close();
    Open();
    ASSERT_NE(FKernel.Model(), nullptr);
    EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("r"), 3, RightVisible));
    ASSERT_EQ(FWarnings.size(), 1);
    EXPECT_TRUE(FWarnings[0].startsWith(QStringLiteral("Error loading file\r\n") + FDir + QStringLiteral("Logistic.prv")));
}

TEST_F(KernelRights, CustomisationIsReadAfreshAndItsRightsTakeEffectOnReload)
{
    Protect();
    EXPECT_EQ(FKernel.Rights()->VerifyPassword(QStringLiteral("teacher")), QString());
    ASSERT_EQ(FKernel.LoadCustomModel(), QString());
    ASSERT_NE(FKernel.CustomModel(), nullptr);
    const TPrivilegeComponent* n = FKernel.CustomModel()->Privileges().PrivStateVars()->GroupList().Find(QStringLiteral("N"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Protection, 0u);
    EXPECT_TRUE(QFile::exists(FDir + QStringLiteral("Logistic.cst")));
    FKernel.CloseCustomModel();
    EXPECT_EQ(FKernel.CustomModel(), nullptr);
    EXPECT_EQ(FKernel.SaveCustomModel(), QString());  // nothing to save

    ASSERT_EQ(FKernel.ReloadRights(), QString());
    EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));
}

// The privileges file is sealed to the model's password record: one taken from elsewhere, written
// by an earlier version or by hand, or a record removed from the model file, protects everything.
TEST_F(KernelRights, APrivilegesFileThatDoesNotVerifyProtectsEverything)
{
    Protect();
    const QString prv = FDir + QStringLiteral("Logistic.prv");
    QFile sealed(prv);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const QByteArray bytes = sealed.readAll();
    sealed.close();
    // Everything granted, sealed with another key (as from another model) or not sealed at all.
    TPrivileges permissive;
    permissive.Init(nullptr);
    permissive.setModelProtection(kAllRights);
    permissive.setBindingKey(PrivilegesBindingKey(QStringLiteral("$argon2id$another model")));
    const QString swapped = FDir + QStringLiteral("swapped.prv");
    ASSERT_EQ(permissive.Save(swapped), QString());
    QFile swappedFile(swapped);
    ASSERT_TRUE(swappedFile.open(QIODevice::ReadOnly));
    const QByteArray other = swappedFile.readAll();
    const QByteArray variants[] = {other, other.left(other.size() - 40), bytes.left(bytes.size() - 40)};
    for (const QByteArray& variant : variants) {
        FKernel.CloseModel();
        QFile::remove(prv);
        QFile file(prv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(variant);
        file.close();
        FWarnings.clear();
        Open();
        EXPECT_FALSE(FKernel.Rights()->ValidPassword());
        EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("r"), 3, RightVisible));
        EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("growth"), 2, RightVisible));
        ASSERT_EQ(FWarnings.size(), 1);
        EXPECT_TRUE(FWarnings[0].contains(QStringLiteral("every component stays protected"))) << FWarnings[0].toStdString();
    }

    // The model file without its password record, the sealed rights beside it: still protected.
    FKernel.CloseModel();
    QFile::remove(prv);
    QFile restored(prv);
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    restored.write(bytes);
    restored.close();
    Open();
    FKernel.Model()->Password.clear();
    QString error;
    FKernel.Model()->SaveModel(FDir + QStringLiteral("Logistic.mdl"), error);
    ASSERT_EQ(error, QString());
    FKernel.CloseModel();
    Open();
    EXPECT_FALSE(FKernel.Rights()->ValidPassword());
    EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("r"), 3, RightVisible));
}

// A new password seals the privileges file again when the model is saved: the rights still hold.
TEST_F(KernelRights, ANewPasswordKeepsTheRightsValid)
{
    Protect();
    FKernel.CloseModel();
    Open();
    ASSERT_EQ(FKernel.Rights()->VerifyPassword(QStringLiteral("teacher")), QString());
    ASSERT_EQ(FKernel.Rights()->SetPassword(QStringLiteral("professor")), QString());
    QString error;
    FKernel.SaveZMD(error);
    ASSERT_EQ(error, QString());
    FKernel.CloseModel();
    FWarnings.clear();
    Open();
    EXPECT_TRUE(FWarnings.isEmpty()) << FWarnings.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));
    EXPECT_TRUE(FKernel.Rights()->IsAvailable(QStringLiteral("r"), 3, RightVisible));
    EXPECT_EQ(FKernel.Rights()->VerifyPassword(QStringLiteral("professor")), QString());
    EXPECT_TRUE(FKernel.Rights()->ValidPassword());
}

// A password kept in the old scrambled form is stored again as Argon2id once it is given; the
// rights sealed to the old record are sealed again when the model is saved.
TEST_F(KernelRights, AnOldScrambledPasswordIsStoredAgainAsArgon2id)
{
    Protect();
    const std::optional<QString> scrambled = PasswordScramble().Scramble(QStringLiteral("teacher"));
    ASSERT_TRUE(scrambled.has_value());
    FKernel.Model()->Password = *scrambled;
    QString error;
    FKernel.Model()->SaveModel(FDir + QStringLiteral("Logistic.mdl"), error);
    ASSERT_EQ(error, QString());
    // The rights on file are sealed to the Argon2id record, which is gone: they are set again and
    // sealed to the scrambled one, as an earlier version kept them.
    EXPECT_FALSE(FKernel.LoadCustomModel().isEmpty());
    TPrivileges& privileges = FKernel.CustomModel()->Privileges();
    privileges.setProtectionMode(1);
    privileges.PrivStateVars()->setForAllComponents(true);
    privileges.PrivStateVars()->SetComponent(QStringLiteral("N"), 0);
    ASSERT_EQ(FKernel.SaveCustomModel(), QString());
    FKernel.CloseCustomModel();
    FKernel.CloseModel();

    Open();
    EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));
    EXPECT_EQ(FKernel.Rights()->VerifyPassword(QStringLiteral("wrong")), QString());
    EXPECT_EQ(FKernel.Model()->Password, *scrambled);
    EXPECT_EQ(FKernel.Rights()->VerifyPassword(QStringLiteral("teacher")), QString());
    EXPECT_TRUE(FKernel.Rights()->ValidPassword());
    EXPECT_EQ(TPasswordScramble::FormOf(FKernel.Model()->Password), TPasswordScramble::TForm::Argon2id);
    EXPECT_TRUE(FKernel.Model()->Changed());
    FKernel.SaveZMD(error);
    ASSERT_EQ(error, QString());
    FKernel.CloseModel();
    FWarnings.clear();
    Open();
    EXPECT_TRUE(FWarnings.isEmpty()) << FWarnings.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));
    EXPECT_TRUE(FKernel.Rights()->IsAvailable(QStringLiteral("r"), 3, RightVisible));
    EXPECT_EQ(FKernel.Rights()->VerifyPassword(QStringLiteral("teacher")), QString());
    EXPECT_TRUE(FKernel.Rights()->ValidPassword());
}

}  // namespace
