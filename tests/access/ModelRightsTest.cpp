// The model password and loading privileges for a model: what a user sees with and without the
// password, with and without a privileges file.
#include "access/ModelRights.h"
#include "access/PasswordScramble.h"

#include "AccessTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace access_test;

namespace {

class ModelRightsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    FillModel(model);
    prv = dir.filePath(QStringLiteral("m.prv"));
  }
  // A privileges file that hides everything except the visibility of state variables.
  void WriteRestrictiveFile() {
    std::vector<TRawGroup> groups = DefaultGroups();
    for (TRawGroup& g : groups) g.Mask = 0;
    groups[0].Mask = 0x1;
    WriteBytes(prv, RawPrivileges(0, 1, groups));
  }
  QTemporaryDir dir;
  TModel model;
  QString prv;
};

}  // namespace

TEST_F(ModelRightsTest, NewModelGrantsEverythingAndMayGetAPassword) {
  TModelRights rights(model);
  EXPECT_TRUE(rights.ValidPassword());
  EXPECT_TRUE(rights.IsAvailable(QStringLiteral("x"), 1, 4));
  EXPECT_EQ(rights.SetPassword(QStringLiteral("secret")), "");
  EXPECT_TRUE(model.Changed());
  EXPECT_FALSE(model.Password.isEmpty());
  EXPECT_FALSE(model.Password.contains(QStringLiteral("secret"))) << "never kept in the clear";
}

TEST_F(ModelRightsTest, OpeningAModel) {
  struct Case {
    const char* what;
    bool hasPassword;
    enum { Missing, Restrictive, Damaged } file;
    bool xVisible, xFormulas, loadError;
  };
  const Case cases[] = {
      {"no password, no file: every right", false, Case::Missing, true, true, false},
      {"no password, restrictive file: every right", false, Case::Restrictive, true, true, false},
      {"no password, damaged file: every right", false, Case::Damaged, true, true, true},
      {"password, restrictive file: the file's rights", true, Case::Restrictive, true, false, false},
      {"password, no file: nothing", true, Case::Missing, false, false, false},
      {"password, damaged file: nothing", true, Case::Damaged, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(prv);
    if (c.file == Case::Restrictive) WriteRestrictiveFile();
    if (c.file == Case::Damaged) WriteBytes(prv, QByteArray("\x01\x02\x03", 3));
    model.Password = c.hasPassword ? *PasswordScramble().MakeStoredForm(QStringLiteral("pw")) : QString();

    TModelRights rights(model);
    const QString error = rights.LoadPrivileges(prv);
    EXPECT_EQ(!error.isEmpty(), c.loadError) << error.toStdString();
    rights.VerifyPassword(QString());
    EXPECT_EQ(rights.IsAvailable(QStringLiteral("x"), 1, 0), c.xVisible);
    EXPECT_EQ(rights.IsAvailable(QStringLiteral("x"), 1, 4), c.xFormulas);
    EXPECT_EQ(rights.IsAvailable(QStringLiteral("k"), 3, 0), c.xFormulas);

    rights.VerifyPassword(QStringLiteral("wrong"));
    EXPECT_EQ(rights.ValidPassword(), false);
    rights.VerifyPassword(c.hasPassword ? QStringLiteral("pw") : QString());
    EXPECT_TRUE(rights.ValidPassword());
    EXPECT_TRUE(rights.IsAvailable(QStringLiteral("k"), 3, 100)) << "the password lifts every restriction";
  }
}

TEST_F(ModelRightsTest, PasswordChanges) {
  TModelRights rights(model);
  ASSERT_EQ(rights.SetPassword(QStringLiteral("one")), "");
  rights.VerifyPassword(QStringLiteral("two"));
  EXPECT_FALSE(rights.ValidPassword());
  EXPECT_EQ(rights.SetPassword(QStringLiteral("mine")), "Cannot change password before verifiyng old one");
  rights.VerifyPassword(QStringLiteral("one"));
  EXPECT_TRUE(rights.ValidPassword());
  rights.VerifyPassword(QStringLiteral("ONE"));
  EXPECT_FALSE(rights.ValidPassword()) << "compared exactly";
  rights.VerifyPassword(QStringLiteral("one"));

  // The empty text removes the password: only the empty text verifies afterwards.
  ASSERT_EQ(rights.SetPassword(QString()), "");
  EXPECT_TRUE(model.Password.isEmpty());
  rights.VerifyPassword(QStringLiteral("one"));
  EXPECT_FALSE(rights.ValidPassword());
  rights.VerifyPassword(QString());
  EXPECT_TRUE(rights.ValidPassword());

  // Characters beyond one byte cannot be part of a password; the old one stays.
  ASSERT_EQ(rights.SetPassword(QStringLiteral("keep")), "");
  const QString kept = model.Password;
  EXPECT_FALSE(rights.SetPassword(QString::fromUtf8("\xce\xb1")).isEmpty());
  EXPECT_EQ(model.Password, kept);
  rights.VerifyPassword(QString::fromUtf8("\xce\xb1"));
  EXPECT_FALSE(rights.ValidPassword());
  rights.VerifyPassword(QString::fromLatin1("k\xe9") + QStringLiteral("ep"));
  EXPECT_FALSE(rights.ValidPassword());
}

TEST_F(ModelRightsTest, PasswordSurvivesTheModelFile) {
  TModelRights rights(model);
  ASSERT_EQ(rights.SetPassword(QString::fromLatin1("p\xe4ss")), "");
  const QString file = dir.filePath(QStringLiteral("m.mdl"));
  QString error;
  model.SaveModel(file, error);
  ASSERT_EQ(error, "");
  TModel reopened;
  reopened.LoadModel(file, error);
  ASSERT_EQ(error, "");
  TModelRights reopenedRights(reopened);
  reopenedRights.LoadPrivileges(prv);
  reopenedRights.VerifyPassword(QString());
  EXPECT_FALSE(reopenedRights.ValidPassword());
  reopenedRights.VerifyPassword(QString::fromLatin1("p\xe4ss"));
  EXPECT_TRUE(reopenedRights.ValidPassword());
}

TEST(PasswordScramble, EarlierScrambledFormsStillVerify) {
  const TPasswordScramble scramble;
  struct Case {
    QString typed;
  };
  for (const QString& typed : {QStringLiteral("a"), QStringLiteral("secret"), QString::fromLatin1("\xff\x01 x"),
                               QString(300, QLatin1Char('z'))}) {
    SCOPED_TRACE(typed.left(10).toStdString());
    const QString scrambled = *scramble.Scramble(typed);
    EXPECT_EQ(scrambled.size(), typed.size());
    for (QChar c : scrambled) EXPECT_LT(c.unicode(), 256);
    EXPECT_EQ(*scramble.Scramble(typed), scrambled) << "the same in every run";
    EXPECT_FALSE(TPasswordScramble::IsDigest(scrambled));
    EXPECT_TRUE(scramble.Matches(scrambled, typed));
    EXPECT_FALSE(scramble.Matches(scrambled, typed + QLatin1Char('!')));
  }
  EXPECT_EQ(*scramble.Scramble(QString()), QString());
  EXPECT_FALSE(scramble.Scramble(QString(QChar(0x100))).has_value()) << "a code of 256 or more";
  // The table depends on its seed, so a different seed reads different files.
  const TPasswordScramble other(TPasswordScramble::kDefaultSeed + 1);
  EXPECT_NE(*other.Scramble(QStringLiteral("secret")), *scramble.Scramble(QStringLiteral("secret")));
}

TEST(PasswordScramble, DigestsAreSaltedAndCheckedByContent) {
  const TPasswordScramble scramble;
  const QString first = *scramble.MakeStoredForm(QStringLiteral("secret"));
  const QString second = *scramble.MakeStoredForm(QStringLiteral("secret"));
  EXPECT_TRUE(TPasswordScramble::IsDigest(first));
  EXPECT_NE(first, second) << "a fresh salt each time";
  EXPECT_TRUE(scramble.Matches(first, QStringLiteral("secret")));
  EXPECT_TRUE(scramble.Matches(second, QStringLiteral("secret")));
  EXPECT_FALSE(scramble.Matches(first, QStringLiteral("Secret")));
  EXPECT_FALSE(scramble.Matches(first, QString()));
  EXPECT_TRUE(scramble.Matches(QString(), QString()));
  EXPECT_FALSE(scramble.Matches(QString(), QStringLiteral("x")));
  // A damaged digest is not a digest; no typed text is likely to match it as a scrambled form.
  QString damaged = first;
  damaged.chop(1);
  EXPECT_FALSE(TPasswordScramble::IsDigest(damaged));
  EXPECT_FALSE(scramble.Matches(damaged, QStringLiteral("secret")));
}

TEST(PasswordScramble, TheSeedIsASettingWithTheEarlierDefault) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("Zelto.ini"));
  const QString expected = *TPasswordScramble().Scramble(QStringLiteral("secret"));

  ConfigurePasswordScramble(ini);  // no settings file: the default seed
  EXPECT_EQ(*PasswordScramble().Scramble(QStringLiteral("secret")), expected);

  WriteBytes(ini, QByteArray("[Security]\nPasswordScrambleSeed=12345\n"));
  ConfigurePasswordScramble(ini);
  EXPECT_EQ(*PasswordScramble().Scramble(QStringLiteral("secret")),
            *TPasswordScramble(12345).Scramble(QStringLiteral("secret")));

  WriteBytes(ini, QByteArray("[Security]\nPasswordScrambleSeed=not a number\n"));
  ConfigurePasswordScramble(ini);
  EXPECT_EQ(*PasswordScramble().Scramble(QStringLiteral("secret")), expected);
}
