// Privileges: the right queries in both modes, the privileges file, and damaged files.
#include "access/ModelAccess.h"
#include "access/ModelRights.h"

#include "AccessTestSupport.h"

#include "model/ModelIndex.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace access_test;

namespace {

// Each test gets a new temporary folder, the five-component model from AccessTestSupport, and the
// path m.prv, which no test finds written beforehand.
class PrivilegesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    FillModel(model);
    file = dir.filePath(QStringLiteral("m.prv"));
  }
  // Privileges of the model with every right, not yet unlocked by a password.
  std::unique_ptr<TPrivileges> Fresh() {
    // Each call builds its own symbol table from the model and gives it to TPrivileges through
    // Init. A saved object and a loaded one are therefore independent.
    auto symbols = std::make_unique<TSymbolTable>();
    model.FillSymbolTable(*symbols);
    auto privileges = std::make_unique<TPrivileges>();
    privileges->Init(std::move(symbols));
    return privileges;
  }
  QTemporaryDir dir;
  TModel model;
  QString file;
};

}  // namespace

TEST_F(PrivilegesTest, InitMakesSevenNamedGroupsWithOneFullRecordPerComponent) {
  auto privileges = Fresh();
  // Right after Init, rights data is present but the password is not OK. The model mask is 0,
  // while all seven groups and every component start with kAllRights.
  EXPECT_TRUE(privileges->DataPresent());
  EXPECT_FALSE(privileges->PasswordOK());
  EXPECT_EQ(privileges->ModelProtection(), 0u);
  const char* names[] = {"State variables", "Auxiliary variables", "Constants && Parameters", "Pseudo constants",
                         "Tabulars", "Auxiliary functions", "Special states"};
  for (int g = 1; g <= 7; ++g) {
    EXPECT_EQ(privileges->Group(g)->GroupID(), g);
    EXPECT_EQ(privileges->Group(g)->GroupName(), names[g - 1]);
    EXPECT_EQ(privileges->Group(g)->GroupProtection(), kAllRights);
    EXPECT_FALSE(privileges->Group(g)->ForAllComponents());
  }
  // Time names are not components; constants sit in group 3, pseudo constants in group 4.
  EXPECT_EQ(privileges->PrivStateVars()->GroupList().Count(), 1);
  EXPECT_EQ(privileges->PrivStateVars()->GroupList().Name(0), "x");
  EXPECT_EQ(privileges->PrivParameters()->GroupList().Name(0), "k");
  EXPECT_EQ(privileges->PrivPseudoConstants()->GroupList().Name(0), "p");
  // The model has no special states, so group 7 is empty.
  EXPECT_EQ(privileges->PrivSpecStates()->GroupList().Count(), 0);
  EXPECT_EQ(privileges->PrivStateVars()->GroupList().Object(0)->Protection, kAllRights);
  // Groups are numbered 1 to 7, so indices 0 and 8 return nullptr. Auxiliary functions (tpIntFunc)
  // map to no group.
  EXPECT_EQ(privileges->Group(0), nullptr);
  EXPECT_EQ(privileges->Group(8), nullptr);
  EXPECT_EQ(PrivilegeGroupOfKind(tpConPar), 3);
  EXPECT_EQ(PrivilegeGroupOfKind(tpPseudo), 4);
  EXPECT_EQ(PrivilegeGroupOfKind(tpIntFunc), 0);
}

TEST_F(PrivilegesTest, RightQueries) {
  struct Case {
    const char* what;
    quint8 mode;
    quint32 modelMask, groupMask, componentMask;
    bool perComponent;
    const char* name;
    int group, bit;
    bool available;
  };
  // Every case sets rights on group 1 (state variables) and on component "x". Number 100 is not
  // taken modulo 32, which would give 4; it asks for bit 5. By contrast, 34 gives 34 - 32 = 2. In
  // mode 1 per component, 100 is checked against the group mask, not the component mask.
  const Case cases[] = {
      {"mode 0: bit of the model mask", 0, 0b000011, 0, 0, false, "x", 1, 1, true},
      {"mode 0: clear bit refused", 0, 0b000011, 0xFFFF, 0xFFFF, false, "x", 1, 2, false},
      {"mode 0: 100 asks bit 5", 0, 1u << 5, 0, 0, false, "x", 1, 100, true},
      {"mode 0: 100 refused without bit 5", 0, 0x1F, 0xFFFF, 0xFFFF, false, "x", 1, 100, false},
      {"mode 0: bit numbers modulo 32", 0, 1u << 2, 0, 0, false, "x", 1, 34, true},
      {"group outside 1..7 is never protected", 0, 0, 0, 0, false, "x", 8, 0, true},
      {"group 0 is never protected", 1, 0, 0, 0, true, "x", 0, 3, true},
      {"mode 1 whole group: group mask", 1, 0, 1u << 3, 0, false, "x", 1, 3, true},
      {"mode 1 whole group: clear bit", 1, 0xFFFF, 1u << 3, 0xFFFF, false, "x", 1, 4, false},
      {"mode 1 whole group: 100 asks bit 5", 1, 0, 0x1F, 0xFFFF, false, "x", 1, 100, false},
      {"mode 1 per component: component mask", 1, 0, 0, 1u << 4, true, "x", 1, 4, true},
      {"mode 1 per component: clear bit", 1, 0xFFFF, 0xFFFF, 0x0F, true, "x", 1, 4, false},
      {"mode 1 per component: name without regard to case", 1, 0xFFFF, 0xFFFF, 0x0F, true, "X", 1, 4, false},
      {"mode 1 per component: unlisted name has every right", 1, 0, 0, 0, true, "nobody", 1, 4, true},
      {"mode 1 per component: 100 asks the group's bit 5", 1, 0xFFFF, 0x1F, 0xFFFF, true, "x", 1, 100, false},
      {"mode 1 per component: 100 granted by group bit 5", 1, 0, 1u << 5, 0, true, "x", 1, 100, true},
      {"any other mode is not protected", 2, 0, 0, 0, false, "x", 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object per case keeps one case's mode and masks from leaking into the next.
    auto privileges = Fresh();
    privileges->setProtectionMode(c.mode);
    privileges->setModelProtection(c.modelMask);
    privileges->PrivStateVars()->setGroupProtection(c.groupMask);
    privileges->PrivStateVars()->setForAllComponents(c.perComponent);
    // "x" gets its component mask in every case. That mask decides only in the per-component cases
    // of mode 1.
    privileges->PrivStateVars()->SetComponent(QStringLiteral("x"), c.componentMask);
    EXPECT_EQ(privileges->IsAvailable(QString::fromLatin1(c.name), c.group, c.bit), c.available);
    // IsProtected is expected to be the exact negation of IsAvailable in every case.
    EXPECT_EQ(privileges->IsProtected(QString::fromLatin1(c.name), c.group, c.bit), !c.available);
    privileges->setPasswordOK(true);
    EXPECT_TRUE(privileges->IsAvailable(QString::fromLatin1(c.name), c.group, c.bit)) << "password grants all";
  }
}

TEST_F(PrivilegesTest, WithoutRightsDataEveryRightIsRefused) {
  // Without Init there is no rights data, so even bit 100 is refused. Setting the password then
  // grants everything.
  TPrivileges privileges;
  for (int bit : {0, 1, 5, 100}) EXPECT_FALSE(privileges.IsAvailable(QStringLiteral("x"), 1, bit));
  privileges.setPasswordOK(true);
  EXPECT_TRUE(privileges.IsAvailable(QStringLiteral("x"), 1, 0));
}

TEST_F(PrivilegesTest, SaveAndLoadGiveIdenticalBytesAndTheSameRights) {
  auto privileges = Fresh();
  privileges->setModelProtection(0x13);
  privileges->setProtectionMode(1);
  privileges->PrivAuxVars()->setForAllComponents(true);
  privileges->PrivAuxVars()->SetComponent(QStringLiteral("a"), 0x3);
  privileges->PrivTabulars()->setGroupProtection(0x1);
  // Setting the top bit checks that a component mask survives as a full unsigned 32-bit value.
  privileges->PrivParameters()->SetComponent(QString::fromLatin1("k"), 0x80000001u);
  ASSERT_EQ(privileges->Save(file), "");
  const QByteArray first = ReadBytes(file);

  auto loaded = Fresh();
  ASSERT_EQ(loaded->Load(file), "");
  EXPECT_TRUE(loaded->DataPresent());
  EXPECT_EQ(loaded->ModelProtection(), 0x13u);
  EXPECT_EQ(loaded->ProtectionMode(), 1);
  EXPECT_TRUE(loaded->PrivAuxVars()->ForAllComponents());
  EXPECT_EQ(loaded->PrivAuxVars()->GroupList().Find(QStringLiteral("a"))->Protection, 0x3u);
  EXPECT_EQ(loaded->PrivTabulars()->GroupProtection(), 0x1u);
  EXPECT_EQ(loaded->PrivParameters()->GroupList().Find(QStringLiteral("k"))->Protection, 0x80000001u);

  const QString second = dir.filePath(QStringLiteral("again.prv"));
  ASSERT_EQ(loaded->Save(second), "");
  // Saving the loaded object again must give byte-for-byte the same file.
  EXPECT_EQ(ReadBytes(second), first);
  // The layout: header of 5 bytes, then the first group record with its one component "x".
  EXPECT_EQ(first.left(5), QByteArray::fromHex("1300000001"));
  // The first group record holds id 1, mask ffff0000, ForAll 0 and count 1 (13 bytes). It is
  // followed by the name length 1, the name "x", and the component's protection.
  EXPECT_EQ(first.mid(5, 13 + 1 + 1 + 4), QByteArray::fromHex("01000000ffff00000001000000" "0178" "ffff0000"));
}

// The seal binds the file to a password record: it verifies with that record's key only, and a
// changed byte breaks it; a broken seal gives no rights data. A file without a seal (an earlier
// version's) still reads; the model's rights decide what that means (ModelRights).
TEST_F(PrivilegesTest, TheSealVerifiesOnlyWithItsKeyAndUnchangedBytes) {
  auto privileges = Fresh();
  privileges->setModelProtection(kAllRights);
  privileges->setBindingKey(PrivilegesBindingKey(QStringLiteral("record A")));
  ASSERT_EQ(privileges->Save(file), "");
  const QByteArray sealed = ReadBytes(file);
  // The seal takes the last 40 bytes of the file and begins with this 8-byte tag.
  ASSERT_EQ(sealed.mid(sealed.size() - 40, 8), QByteArray("ZPRVMAC1"));

  auto same = Fresh();
  same->setBindingKey(PrivilegesBindingKey(QStringLiteral("record A")));
  EXPECT_EQ(same->Load(file), "");
  EXPECT_EQ(same->Seal(), TPrivileges::TSeal::Verified);
  EXPECT_TRUE(same->DataPresent());

  QByteArray changed = sealed;
  // Flipping the lowest bit of the first byte changes the model mask, so the seal must fail.
  changed[0] = char(changed[0] ^ 1);
  // This loop covers two cases: a wrong key with intact bytes, and the right key with one changed
  // byte.
  for (const auto& [key, bytes] : {std::pair{QStringLiteral("record B"), sealed}, std::pair{QStringLiteral("record A"), changed}}) {
    WriteBytes(file, bytes);
    auto other = Fresh();
    other->setBindingKey(PrivilegesBindingKey(key));
    const QString error = other->Load(file);
    EXPECT_TRUE(error.contains(QStringLiteral("does not belong to this model's password"))) << error.toStdString();
    EXPECT_EQ(other->Seal(), TPrivileges::TSeal::Broken);
    EXPECT_FALSE(other->DataPresent());
    // A broken seal leaves no rights data, so even the visible right is refused.
    EXPECT_FALSE(other->IsAvailable(QStringLiteral("x"), 1, RightVisible));
  }

  // Cutting off the 40 seal bytes leaves a file that loads with Seal None.
  WriteBytes(file, sealed.left(sealed.size() - 40));
  auto unsealed = Fresh();
  EXPECT_EQ(unsealed->Load(file), "");
  EXPECT_EQ(unsealed->Seal(), TPrivileges::TSeal::None);
}

TEST_F(PrivilegesTest, LoadKeepsOnlyRecordsOfTheGroupsOwnNumberAndKind) {
  std::vector<TRawGroup> groups = DefaultGroups();
  // Only "x" should survive in group 1, keeping 0x1. "a", "ghost" and "time" are not state
  // variables.
  groups[0].Components = {{"x", 0x1}, {"a", 0x1}, {"ghost", 0x1}, {"time", 0x1}};  // only x is a state
  groups[0].ForAll = 1;
  groups[2].Id = 4;  // the third record carries the number of the pseudo constants
  groups[2].Mask = 0x7;
  groups[2].Components = {{"k", 0x1}, {"p", 0x1}};
  groups[3].Components = {{"P", 0x2}};  // replaces "p" without regard to case
  WriteBytes(file, RawPrivileges(0, 1, groups));

  auto privileges = Fresh();
  ASSERT_EQ(privileges->Load(file), "");
  EXPECT_EQ(privileges->PrivStateVars()->GroupList().Count(), 1);
  EXPECT_EQ(privileges->PrivStateVars()->GroupList().Object(0)->Protection, 0x1u);
  // The third record's mask 0x7 lands on the parameters group. Its component records do not, so
  // "k" keeps full rights. The pseudo constants end with the single entry "P" at 0x2.
  EXPECT_EQ(privileges->PrivParameters()->GroupProtection(), 0x7u) << "group mask kept";
  EXPECT_EQ(privileges->PrivParameters()->GroupList().Find(QStringLiteral("k"))->Protection, kAllRights)
      << "component records dropped";
  EXPECT_EQ(privileges->PrivPseudoConstants()->GroupList().Count(), 1);
  EXPECT_EQ(privileges->PrivPseudoConstants()->GroupList().Object(0)->Protection, 0x2u);
}

TEST_F(PrivilegesTest, DamagedFilesGiveTheLoadErrorAndLoseNothing) {
  std::vector<TRawGroup> groups = DefaultGroups();
  groups[0].Components = {{"x", 0x1}};
  const QByteArray good = RawPrivileges(0x3, 1, groups);
  QByteArray huge = good;
  // Offset 5 + 9 skips the 5-byte header, then the id (4), mask (4) and ForAll (1) of the first
  // group. It hits the low byte of the component count, so 1 becomes 255.
  huge[5 + 9] = char(0xFF);  // component count of the first group far beyond the file
  QByteArray random(300, Qt::Uninitialized);
  // A fixed seed makes the 300 random bytes the same on every run.
  QRandomGenerator generator(42);
  for (char& c : random) c = char(generator.bounded(256));

  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The cut at 5 + 14 = 19 bytes keeps the first group's 13-byte header and the name length byte,
  // but drops the name itself.
  std::vector<Case> cases = {{"empty", QByteArray()},       {"four bytes", good.left(4)},
                             {"header only", good.left(5)}, {"inside a name", good.left(5 + 14)},
                             {"last byte missing", good.chopped(1)}, {"one byte too many", good + 'x'},
                             {"huge count", huge},          {"random bytes", random}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, c.bytes);
    auto privileges = Fresh();
    // Set before loading, to show that a failed Load keeps 0x21 instead of taking anything from
    // the file.
    privileges->setModelProtection(0x21);
    const QString error = privileges->Load(file);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error loading file\r\n") + file + QStringLiteral("\r\n"))) << error.toStdString();
    // The error must be longer than the prefix, so it carries a reason after the path.
    EXPECT_GT(error.size(), (QStringLiteral("Error loading file\r\n") + file + QStringLiteral("\r\n")).size());
    EXPECT_FALSE(privileges->DataPresent());
    EXPECT_FALSE(privileges->IsAvailable(QStringLiteral("x"), 1, 0));
    EXPECT_EQ(privileges->ModelProtection(), 0x21u) << "nothing taken from a damaged file";
    EXPECT_EQ(privileges->PrivStateVars()->GroupList().Object(0)->Protection, kAllRights);
    EXPECT_EQ(ReadBytes(file), c.bytes) << "the file is left as it was";
  }
  // Every cut of a good file is refused.
  for (int n = 0; n < good.size(); ++n) {
    WriteBytes(file, good.left(n));
    EXPECT_FALSE(Fresh()->Load(file).isEmpty()) << n;
  }
}

TEST_F(PrivilegesTest, MissingFileIsSilentAndLeavesNoRightsData) {
  auto privileges = Fresh();
  // A missing file returns an empty error, yet DataPresent becomes false although Init had set it.
  EXPECT_EQ(privileges->Load(dir.filePath(QStringLiteral("none.prv"))), "");
  EXPECT_FALSE(privileges->DataPresent());
}

TEST_F(PrivilegesTest, AFolderInPlaceOfTheFileGivesTheLoadError) {
  auto privileges = Fresh();
  // A folder path is not treated as a missing file: it gives the load error.
  EXPECT_TRUE(privileges->Load(dir.path()).startsWith(QStringLiteral("Error loading file\r\n")));
  EXPECT_FALSE(privileges->DataPresent());
}

TEST_F(PrivilegesTest, UnwritableNamesAreRefusedAndTheOldFileStays) {
  auto privileges = Fresh();
  ASSERT_EQ(privileges->Save(file), "");
  const QByteArray before = ReadBytes(file);
  // The name length is stored in one byte, so 256 characters is one too many.
  const QString longName(256, QLatin1Char('n'));
  // Each bad name, one with a character above code 255, QChar 0x100, and the 256-character name,
  // must be refused. The file from the first save must stay unchanged.
  for (const QString& bad : {QString::fromUtf8("\xce\xb1lpha"), QString(QChar(0x100)), longName}) {
    SCOPED_TRACE(bad.toStdString());
    auto other = Fresh();
    other->PrivAuxVars()->SetComponent(bad, 0x1);
    const QString error = other->Save(file);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error saving file\r\n") + file + QStringLiteral("\r\n")));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be stored")));
    EXPECT_EQ(ReadBytes(file), before);
  }
  // Codes 128 to 255 are one byte each.
  auto latin = Fresh();
  // Characters 128 to 255 fit in one byte each, so this Latin-1 name saves.
  latin->PrivAuxVars()->SetComponent(QString::fromLatin1("\xe9t\xe9"), 0x1);
  EXPECT_EQ(latin->Save(file), "");
}

TEST_F(PrivilegesTest, SaveIntoAMissingFolderFailsWithTheSaveError) {
  const QString target = dir.filePath(QStringLiteral("no/such/folder/m.prv"));
  const QString error = Fresh()->Save(target);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error saving file\r\n") + target + QStringLiteral("\r\n")));
  // A failed save into a missing folder creates no file there.
  EXPECT_FALSE(QFile::exists(target));
}
