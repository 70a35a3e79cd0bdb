// The model password and loading privileges for a model: what a user sees with and without the
// password, with and without a privileges file.
#include "access/ModelRights.h"
#include "access/PasswordScramble.h"

#include "AccessTestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace access_test;

namespace {

class ModelRightsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Without a usable temporary folder every path below would point nowhere, so the test stops
    // before it touches the model.
    ASSERT_TRUE(dir.isValid());
    FillModel(model);
    prv = dir.filePath(QStringLiteral("m.prv"));
  }
  // A privileges file that hides everything except the visibility of state variables.
  // Sealed for the model's password record as the customizer writes it, or without a seal as an
  // earlier version wrote it.
  void WriteRestrictiveFile(bool sealed) {
    // Every group from DefaultGroups gets a zero mask and only the first group gets a bit back, so
    // a file loaded from these bytes grants less than the defaults.
    std::vector<TRawGroup> groups = DefaultGroups();
    for (TRawGroup& g : groups) g.Mask = 0;
    groups[0].Mask = 0x1;
    // The seal goes after the raw bytes: the marker text ZPRVMAC1, then an HMAC-SHA256 of those
    // bytes keyed by PrivilegesBindingKey of model.Password. The password record must therefore be
    // set before this call, as OpeningAModel does.
    QByteArray bytes = RawPrivileges(0, 1, groups);
    if (sealed)
      bytes += "ZPRVMAC1" + QMessageAuthenticationCode::hash(bytes, PrivilegesBindingKey(model.Password),
                                                             QCryptographicHash::Sha256);
    WriteBytes(prv, bytes);
  }
  // Removed with all its files when the fixture is destroyed.
  QTemporaryDir dir;
  TModel model;
  QString prv;
};

}  // namespace

// A model with no password starts fully open. ValidPassword holds without any VerifyPassword call
// and the formulas query on x is granted. SetPassword succeeds with an empty message, marks the
// model changed and stores a form that does not contain the typed text.
TEST_F(ModelRightsTest, NewModelGrantsEverythingAndMayGetAPassword) {
  TModelRights rights(model);
  EXPECT_TRUE(rights.ValidPassword());
  EXPECT_TRUE(rights.IsAvailable(QStringLiteral("x"), 1, 4));
  EXPECT_EQ(rights.SetPassword(QStringLiteral("secret")), "");
  EXPECT_TRUE(model.Changed());
  EXPECT_FALSE(model.Password.isEmpty());
  EXPECT_FALSE(model.Password.contains(QStringLiteral("secret"))) << "never kept in the clear";
}

// Eight cases cross a password record with four states of the privileges file. Without a password
// every right holds whatever the file. With one, rights come only from a sealed file, and a
// missing, unsealed or damaged file grants nothing. A damaged file gives a load error either way,
// but an unsealed file gives one only when the model has a password.
TEST_F(ModelRightsTest, OpeningAModel) {
  struct Case {
    const char* what;
    bool hasPassword;
    enum { Missing, Restrictive, Unsealed, Damaged } file;
    bool xVisible, xFormulas, loadError;
  };
  const Case cases[] = {
      {"no password, no file: every right", false, Case::Missing, true, true, false},
      {"no password, restrictive file: every right", false, Case::Restrictive, true, true, false},
      {"no password, damaged file: every right", false, Case::Damaged, true, true, true},
      {"password, restrictive file: the file's rights", true, Case::Restrictive, true, false, false},
      {"password, file without a seal: nothing", true, Case::Unsealed, false, false, true},
      {"no password, file without a seal: every right", false, Case::Unsealed, true, true, false},
      {"password, no file: nothing", true, Case::Missing, false, false, false},
      {"password, damaged file: nothing", true, Case::Damaged, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may inherit the file written by the case before, so removing it first makes Missing
    // really missing.
    QFile::remove(prv);
    // The record is set before any file is written, because the seal that WriteRestrictiveFile
    // adds is keyed by it.
    model.Password = c.hasPassword ? *PasswordScramble().MakeStoredForm(QStringLiteral("pw")) : QString();
    if (c.file == Case::Restrictive || c.file == Case::Unsealed) WriteRestrictiveFile(c.file == Case::Restrictive);
    // Three bytes that are not a privileges file, for the Damaged cases.
    if (c.file == Case::Damaged) WriteBytes(prv, QByteArray("\x01\x02\x03", 3));

    TModelRights rights(model);
    const QString error = rights.LoadPrivileges(prv);
    EXPECT_EQ(!error.isEmpty(), c.loadError) << error.toStdString();
    // VerifyPassword returns an empty message whether or not the text matches, so this line only
    // resets the verification. For a model with a password the empty text does not match, so the
    // next three checks see the rights that hold without the password.
    EXPECT_EQ(rights.VerifyPassword(QString()), QString());
    // The table calls the query with 0 the visibility of x and the query with 4 its formulas;
    // component k with 3 is expected to follow the formulas flag.
    EXPECT_EQ(rights.IsAvailable(QStringLiteral("x"), 1, 0), c.xVisible);
    EXPECT_EQ(rights.IsAvailable(QStringLiteral("x"), 1, 4), c.xFormulas);
    EXPECT_EQ(rights.IsAvailable(QStringLiteral("k"), 3, 0), c.xFormulas);

    // A wrong non-empty text leaves ValidPassword false even for a model without a password.
    EXPECT_EQ(rights.VerifyPassword(QStringLiteral("wrong")), QString());
    EXPECT_EQ(rights.ValidPassword(), false);
    // The matching text is "pw", or the empty text when there is no password. After it, even the
    // query with 100 on k is granted, whichever file was loaded.
    EXPECT_EQ(rights.VerifyPassword(c.hasPassword ? QStringLiteral("pw") : QString()), QString());
    EXPECT_TRUE(rights.ValidPassword());
    EXPECT_TRUE(rights.IsAvailable(QStringLiteral("k"), 3, 100)) << "the password lifts every restriction";
  }
}

// Once a password exists, a failed verification withdraws validity. SetPassword then refuses with
// the message shown and leaves the password as it is. Matching is case-sensitive.
TEST_F(ModelRightsTest, PasswordChanges) {
  TModelRights rights(model);
  ASSERT_EQ(rights.SetPassword(QStringLiteral("one")), "");
  EXPECT_EQ(rights.VerifyPassword(QStringLiteral("two")), QString());
  EXPECT_FALSE(rights.ValidPassword());
  EXPECT_EQ(rights.SetPassword(QStringLiteral("mine")), "Cannot change password before verifiyng old one");
  EXPECT_EQ(rights.VerifyPassword(QStringLiteral("one")), QString());
  EXPECT_TRUE(rights.ValidPassword());
  EXPECT_EQ(rights.VerifyPassword(QStringLiteral("ONE")), QString());
  EXPECT_FALSE(rights.ValidPassword()) << "compared exactly";
  // Verifies again so that the SetPassword below is allowed.
  EXPECT_EQ(rights.VerifyPassword(QStringLiteral("one")), QString());

  // The empty text removes the password: only the empty text verifies afterwards.
  ASSERT_EQ(rights.SetPassword(QString()), "");
  // Clearing leaves an empty record. After that a non-empty text fails and the empty text
  // succeeds, as for a new model.
  EXPECT_TRUE(model.Password.isEmpty());
  EXPECT_EQ(rights.VerifyPassword(QStringLiteral("one")), QString());
  EXPECT_FALSE(rights.ValidPassword());
  EXPECT_EQ(rights.VerifyPassword(QString()), QString());
  EXPECT_TRUE(rights.ValidPassword());

  // Characters beyond one byte cannot be part of a password; the old one stays.
  ASSERT_EQ(rights.SetPassword(QStringLiteral("keep")), "");
  // Snapshot of the stored form, to show that a refused SetPassword writes nothing.
  const QString kept = model.Password;
  // For a text with a character code above 255, SetPassword returns a non-empty message, and
  // verifying that text later simply fails.
  EXPECT_FALSE(rights.SetPassword(QString::fromUtf8("\xce\xb1")).isEmpty());
  EXPECT_EQ(model.Password, kept);
  EXPECT_EQ(rights.VerifyPassword(QString::fromUtf8("\xce\xb1")), QString());
  EXPECT_FALSE(rights.ValidPassword());
  // A one-byte text that differs from "keep" only in its second character fails, so characters are
  // compared exactly.
  EXPECT_EQ(rights.VerifyPassword(QString::fromLatin1("k\xe9") + QStringLiteral("ep")), QString());
  EXPECT_FALSE(rights.ValidPassword());
}

// SaveModel writes the password record and LoadModel reads it back, so a fresh TModelRights on the
// reopened model still demands the password. The non-ASCII Latin-1 character checks that such
// codes survive the file. Loading the unwritten prv path for a model with a password returns no
// error.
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
  ASSERT_EQ(reopenedRights.LoadPrivileges(prv), "");
  EXPECT_EQ(reopenedRights.VerifyPassword(QString()), QString());
  EXPECT_FALSE(reopenedRights.ValidPassword());
  EXPECT_EQ(reopenedRights.VerifyPassword(QString::fromLatin1("p\xe4ss")), QString());
  EXPECT_TRUE(reopenedRights.ValidPassword());
}

// A scrambled form keeps the length of the text, uses only codes below 256 and is the same on
// every call with one seed. It is not taken for a digest and matches only its exact text. The
// empty text scrambles to empty, and a code of 256 or more gives no value.
TEST(PasswordScramble, EarlierScrambledFormsStillVerify) {
  const TPasswordScramble scramble;
  struct Case {
    QString typed;
  };
  // Inputs are one letter, a word, a text with codes at both ends of the byte range, and 300
  // copies of one letter.
  for (const QString& typed : {QStringLiteral("a"), QStringLiteral("secret"), QString::fromLatin1("\xff\x01 x"),
                               QString(300, QLatin1Char('z'))}) {
    // Only the first ten characters go into the trace, which keeps the 300-character case
    // readable.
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

// MakeStoredForm writes an Argon2id digest with a fresh salt, so two forms of the same text differ
// while both match it. The empty stored form matches only the empty text, and a digest with its
// last character dropped matches nothing.
TEST(PasswordScramble, DigestsAreSaltedAndCheckedByContent) {
  const TPasswordScramble scramble;
  const QString first = *scramble.MakeStoredForm(QStringLiteral("secret"));
  const QString second = *scramble.MakeStoredForm(QStringLiteral("secret"));
  EXPECT_TRUE(TPasswordScramble::IsDigest(first));
  EXPECT_TRUE(first.startsWith("$argon2id$v=19$")) << first.toStdString();
  EXPECT_NE(first, second) << "a fresh salt each time";
  EXPECT_TRUE(scramble.Matches(first, QStringLiteral("secret")));
  EXPECT_TRUE(scramble.Matches(second, QStringLiteral("secret")));
  EXPECT_FALSE(scramble.Matches(first, QStringLiteral("Secret")));
  EXPECT_FALSE(scramble.Matches(first, QString()));
  EXPECT_TRUE(scramble.Matches(QString(), QString()));
  EXPECT_FALSE(scramble.Matches(QString(), QStringLiteral("x")));
  QString damaged = first;
  damaged.chop(1);
  EXPECT_FALSE(scramble.Matches(damaged, QStringLiteral("secret")));
}

// The PBKDF2 digests of the previous version still verify; the three forms are told apart.
TEST(PasswordScramble, PreviousDigestsStillVerify) {
  const TPasswordScramble scramble;
  // A PBKDF2 form built from a fixed salt and kPbkdf2Iterations is classed Pbkdf2 and matches only
  // its exact text. FormOf also tells scrambled forms and the empty record apart.
  const QString stored = *TPasswordScramble::Pbkdf2StoredForm(QStringLiteral("secret"), "00112233445566778899aabbccddeeff",
                                                              TPasswordScramble::kPbkdf2Iterations);
  EXPECT_EQ(TPasswordScramble::FormOf(stored), TPasswordScramble::TForm::Pbkdf2);
  EXPECT_TRUE(scramble.Matches(stored, QStringLiteral("secret")));
  EXPECT_FALSE(scramble.Matches(stored, QStringLiteral("secreT")));
  EXPECT_EQ(TPasswordScramble::FormOf(*scramble.Scramble(QStringLiteral("secret"))), TPasswordScramble::TForm::Scrambled);
  EXPECT_EQ(TPasswordScramble::FormOf(QString()), TPasswordScramble::TForm::None);
}

// A stored form asking for more work than the program ever wrote is damaged: nothing matches it, it
// is never computed (each of these would take minutes or gigabytes), and it has a message.
TEST(PasswordScramble, HostileCostsAreDamagedAndNeverComputed) {
  const TPasswordScramble scramble;
  // A valid PBKDF2 form of the empty text with 1000 iterations. The replace below relies on it
  // containing "$zpw1$1000$" and raises the count to 10000000.
  const QString pbkdf2 = *TPasswordScramble::Pbkdf2StoredForm(QString(), "00112233", 1000);
  QString hostilePbkdf2 = pbkdf2;
  hostilePbkdf2.replace("$zpw1$1000$", "$zpw1$10000000$");
  const QString argon = *scramble.MakeStoredForm(QStringLiteral("x"));
  QString hostileArgon = argon;
  // Replaces whatever memory and time costs the fresh digest has with far larger ones.
  hostileArgon.replace(QRegularExpression("m=\\d+,t=\\d+"), "m=4194304,t=1000");
  // Besides the two raised costs, the list holds a $zpw1$ form with a field that is not
  // hexadecimal and a digest of the argon2i variant; all four must be classed Damaged.
  for (const QString& stored : {hostilePbkdf2, hostileArgon, QStringLiteral("$zpw1$60000$zz$00"),
                                QStringLiteral("$argon2i$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaA")}) {
    SCOPED_TRACE(stored.toStdString());
    EXPECT_EQ(TPasswordScramble::FormOf(stored), TPasswordScramble::TForm::Damaged);
    // Unlike the empty record, a damaged one does not match even the empty text.
    EXPECT_FALSE(scramble.Matches(stored, QString()));
    EXPECT_FALSE(scramble.Matches(stored, QStringLiteral("x")));
    EXPECT_TRUE(TPasswordScramble::DamageMessage(stored).startsWith("Damaged model file: the stored password"));
  }
  // Through TModelRights, VerifyPassword reports the same damage message instead of the empty one,
  // and ValidPassword stays false.
  TModel model;
  model.Password = hostilePbkdf2;
  TModelRights rights(model);
  EXPECT_TRUE(rights.VerifyPassword(QString()).startsWith("Damaged model file: the stored password"));
  EXPECT_FALSE(rights.ValidPassword());
}

// ConfigurePasswordScramble sets the seed of the shared PasswordScramble() from
// PasswordScrambleSeed in the Security section of the given file. A missing file or a value that
// is no number gives the default seed, and a number replaces it. The test ends with the default in
// effect.
TEST(PasswordScramble, TheSeedIsASettingWithTheEarlierDefault) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("Zelto.ini"));
  // Built directly with the default seed, so it does not depend on what ConfigurePasswordScramble
  // was last given.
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
