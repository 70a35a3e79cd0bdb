// Privileges, their queries and the privileges file.
#include "access/ModelAccess.h"

#include "model/ModelIndex.h"
#include "model/ModelTypes.h"
#include "util/WholeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

#include <optional>
#include <vector>

namespace {

// The bit is taken modulo 32, so bit 32 reads bit 0, and -1 (4294967295 as unsigned) reads bit 31.
bool BitSet(TRightsMask mask, int bit) { return (mask >> (unsigned(bit) % 32u)) & 1u; }

// The bit that answers a query: the add right lives in bit 5.
int EffectiveBit(int whichBit) { return whichBit == RightAddComponents ? RightDeleteCopyRename : whichBit; }

// A symbol of the model that a privilege record may name: a component, not a time name.
const TSymTabEntry* ModelComponent(const TSymbolTable* modelInfo, const QString& name) {
  // With no symbol table every name is rejected, so Load keeps no component records.
  if (!modelInfo) return nullptr;
  const TSymTabEntry* entry = modelInfo->FindSymbol(name);
  if (!entry || entry->ListIndex < 0 || !IsComponentType(entry->CompType)) return nullptr;
  return entry;
}

// The seal at the end of a privileges file: a tag and the HMAC of everything before it.
const QByteArray kSealTag = QByteArrayLiteral("ZPRVMAC1");
// 8 tag bytes plus the 32-byte SHA-256 HMAC.
constexpr qsizetype kSealSize = 8 + 32;
// Far more than any model's privileges take: a bound on what a hostile file can make the program read.
constexpr qint64 kMaxPrivilegesBytes = 64LL << 20;

QByteArray SealOf(const QByteArray& body, const QByteArray& key) {
  return kSealTag + QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256);
}

// Compares two byte arrays in time independent of where they differ.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
  // The only early exit is on length, and lengths are not secret.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Every byte pair is XORed and ORed in, so one differing byte leaves the result nonzero, and the
  // loop always runs to the end.
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

QString FileError(const char* what, const QString& fileName, const QString& cause) {
  return QString::fromLatin1(what) + QStringLiteral("\r\n") + fileName + QStringLiteral("\r\n") + cause;
}

// ---- Reading: the whole file is parsed before anything is taken ----

class TPrvReader {
public:
  // Only a reference is kept, so data must outlive the reader.
  explicit TPrvReader(const QByteArray& data) : fData(data) {}
  // Each read returns nullopt when the file ends too early.
  std::optional<quint32> ReadU32() {
    // fPos never passes the end, so the difference is never negative.
    if (fData.size() - fPos < 4) return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(fData.constData() + fPos);
    fPos += 4;
    // Little-endian: bytes 01 00 00 00 read as 1, matching AppendU32.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
  }
  std::optional<quint8> ReadU8() {
    if (fData.size() - fPos < 1) return std::nullopt;
    return quint8(fData[fPos++]);
  }
  // length comes from one byte, so a name is at most 255 Latin-1 characters.
  std::optional<QString> ReadName(int length) {
    if (fData.size() - fPos < length) return std::nullopt;
    QString name = QString::fromLatin1(fData.constData() + fPos, length);
    fPos += length;
    return name;
  }
  bool AtEnd() const { return fPos == fData.size(); }

private:
  const QByteArray& fData;
  qsizetype fPos = 0;
};

struct TGroupRecord {
  quint32 GroupID = 0;
  quint32 GroupProtection = 0;
  bool ForAllComponents = false;
  std::vector<TPrivilegeComponent> Components;
};

struct TPrvContent {
  quint32 ModelProtection = 0;
  quint8 ProtectionMode = 0;
  std::array<TGroupRecord, kPrivilegeGroupCount> Groups;
};

const QString kTruncated = QStringLiteral("Unexpected end of file: the privileges file is truncated or damaged");

// Parses a whole privileges file; on failure error receives the cause.
std::optional<TPrvContent> ParsePrivileges(const QByteArray& data, QString& error) {
  // Layout: u32 model protection and u8 mode, then per group u32 id, u32 protection, u8 flag and
  // u32 count, followed by count records of u8 length, name and u32 rights. A group with no
  // records takes 13 bytes.
  TPrvReader reader(data);
  TPrvContent content;
  auto model = reader.ReadU32();
  auto mode = reader.ReadU8();
  // The comma operator sets error and then returns an empty result.
  if (!model || !mode) return error = kTruncated, std::nullopt;
  content.ModelProtection = *model;
  content.ProtectionMode = *mode;
  for (TGroupRecord& group : content.Groups) {
    auto id = reader.ReadU32();
    auto protection = reader.ReadU32();
    auto forAll = reader.ReadU8();
    auto count = reader.ReadU32();
    if (!id || !protection || !forAll || !count) return error = kTruncated, std::nullopt;
    group.GroupID = *id;
    group.GroupProtection = *protection;
    // Any nonzero byte counts as true.
    group.ForAllComponents = *forAll != 0;
    // Every record takes at least 5 bytes, so a count larger than the rest of the file is damage;
    // checking each record keeps a huge count from reserving memory.
    for (quint32 i = 0; i < *count; ++i) {
      auto length = reader.ReadU8();
      if (!length) return error = kTruncated, std::nullopt;
      auto name = reader.ReadName(*length);
      auto rights = reader.ReadU32();
      if (!name || !rights) return error = kTruncated, std::nullopt;
      group.Components.emplace_back(*name, *rights);
    }
  }
  // Trailing bytes mean damage and reject the whole file, even when every group parsed.
  if (!reader.AtEnd()) {
    error = QStringLiteral("Unexpected data after the last group record: the privileges file is damaged");
    return std::nullopt;
  }
  return content;
}

// ---- Writing ----

void AppendU32(QByteArray& out, quint32 value) {
  // Least significant byte first, which is the order ReadU32 expects.
  for (int shift = 0; shift < 32; shift += 8) out.append(char((value >> shift) & 0xFF));
}

// The record of one component name; false when the name cannot be stored (a code of 256 or more,
// or more than 255 characters).
bool AppendName(QByteArray& out, const QString& name) {
  // The length must fit in the single byte that AppendName writes before the name.
  if (name.size() > 255) return false;
  for (QChar c : name)
    if (c.unicode() > 255) return false;
  out.append(char(name.size()));
  // This is exact, since every character was just checked to be below 256.
  out.append(name.toLatin1());
  return true;
}

}  // namespace

// Non-component kinds give 0, which Group rejects.
int PrivilegeGroupOfKind(int componentTypeExtended) {
  const auto kind = TComponentTypeExtended(componentTypeExtended);
  return IsComponentType(kind) ? TypeCodeOfKind(kind) : 0;
}

// ---- TPrivilegeGroup ----

TPrivilegeGroup::TPrivilegeGroup(int groupID, const TSymbolTable* modelInfo)
    : FGroupID(groupID), theModelInfo(modelInfo) {}

QString TPrivilegeGroup::GroupName() const {
  switch (FGroupID) {
    case 1: return QStringLiteral("State variables");
    case 2: return QStringLiteral("Auxiliary variables");
    // In Qt labels a single & marks a shortcut key, so it is written doubled to show one.
    case 3: return QStringLiteral("Constants && Parameters");
    case 4: return QStringLiteral("Pseudo constants");
    case 5: return QStringLiteral("Tabulars");
    case 6: return QStringLiteral("Auxiliary functions");
    case 7: return QStringLiteral("Special states");
    default: return QString();
  }
}

// Inserts a component, or overwrites the rights of one already listed.
void TPrivilegeGroup::SetComponent(const QString& name, TRightsMask protection) {
  if (TPrivilegeComponent* existing = FGroupList.Find(name)) {
    existing->Protection = protection;
    return;
  }
  FGroupList.Add(name, std::make_unique<TPrivilegeComponent>(name, protection));
}

// ---- TPrivileges ----

TPrivileges::TPrivileges() = default;
TPrivileges::~TPrivileges() = default;

// All groups are rebuilt, and every component in the table starts with every right. Groups are
// numbered from 1.
void TPrivileges::Init(std::unique_ptr<TSymbolTable> modelInfo) {
  theModelInfo = std::move(modelInfo);
  for (int i = 0; i < kPrivilegeGroupCount; ++i)
    FGroups[size_t(i)] = std::make_unique<TPrivilegeGroup>(i + 1, theModelInfo.get());
  if (theModelInfo) {
    for (int i = 0; i < theModelInfo->GlobalSymCount(); ++i) {
      const TSymTabEntry* entry = theModelInfo->GlobalSym(i);
      if (!entry || entry->ListIndex < 0 || !IsComponentType(entry->CompType)) continue;
      Group(TypeCodeOfKind(entry->CompType))->SetComponent(entry->Identity, kAllRights);
    }
  }
  FDataPresent = true;
}

TPrivilegeGroup* TPrivileges::Group(int groupNr) const {
  if (groupNr < 1 || groupNr > kPrivilegeGroupCount) return nullptr;
  return FGroups[size_t(groupNr - 1)].get();
}

// The key is SHA-256 over a fixed prefix and the UTF-8 password. A different password gives a
// different key, so files sealed under the old one fail the check.
QByteArray PrivilegesBindingKey(const QString& storedPassword) {
  return QCryptographicHash::hash(QByteArrayLiteral("zelto-privileges-1\n") + storedPassword.toUtf8(),
                                  QCryptographicHash::Sha256);
}

QString TPrivileges::Load(const QString& someFilename) {
  // Reset first, so any failure below leaves the data marked absent, and IsAvailable then refuses
  // everything unless the password is known.
  FDataPresent = false;
  FSeal = TSeal::None;
  QFile file(someFilename);
  if (!file.exists()) return QString();
  const QFileInfo info(someFilename);
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (!info.isFile() || info.size() > kMaxPrivilegesBytes)
    return FileError("Error loading file", someFilename, QStringLiteral("Not a privileges file"));
  if (!file.open(QIODevice::ReadOnly)) return FileError("Error loading file", someFilename, file.errorString());
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return FileError("Error loading file", someFilename, file.errorString());
  // A seal is recognised only by its tag 40 bytes before the end. A file without one is parsed
  // unsealed and FSeal stays None.
  if (data.size() >= kSealSize && data.mid(data.size() - kSealSize, kSealTag.size()) == kSealTag) {
    const QByteArray seal = data.right(kSealSize);
    // The seal is removed before the HMAC is computed, because it covers only the bytes before it.
    data.chop(kSealSize);
    if (!SameBytes(seal, SealOf(data, FBindingKey))) {
      FSeal = TSeal::Broken;
      return FileError("Error loading file", someFilename,
                       QStringLiteral("The privileges file does not belong to this model's password (it was "
                                      "changed or replaced): every component stays protected until the password "
                                      "is given"));
    }
    FSeal = TSeal::Verified;
  }

  QString cause;
  // The whole file is parsed before any state changes, so a damaged file leaves the groups as they
  // were.
  const std::optional<TPrvContent> content = ParsePrivileges(data, cause);
  if (!content) return FileError("Error loading file", someFilename, cause);

  // With no table every group starts empty and ModelComponent rejects every name, so only the
  // model and group settings are taken.
  if (!FGroups[0]) Init(nullptr);  // rights read before the model's names are known
  FModelProtection = content->ModelProtection;
  FProtectionMode = content->ProtectionMode;
  for (int i = 0; i < kPrivilegeGroupCount; ++i) {
    const TGroupRecord& record = content->Groups[size_t(i)];
    TPrivilegeGroup* group = FGroups[size_t(i)].get();
    // Group protection and the flag are applied even when the record's id does not match. Only its
    // components are skipped.
    group->setGroupProtection(record.GroupProtection);
    group->setForAllComponents(record.ForAllComponents);
    if (record.GroupID != quint32(group->GroupID())) continue;
    // A record is kept only for a component the model has, in this group's type. Components
    // missing from the file keep the rights Init gave them.
    for (const TPrivilegeComponent& component : record.Components) {
      const TSymTabEntry* entry = ModelComponent(theModelInfo.get(), component.Name);
      if (entry && TypeCodeOfKind(entry->CompType) == group->GroupID())
        group->SetComponent(component.Name, component.Protection);
    }
  }
  FDataPresent = true;
  return QString();
}

QString TPrivileges::Save(const QString& someFilename) const {
  QByteArray out;
  AppendU32(out, FModelProtection);
  out.append(char(FProtectionMode));
  for (int i = 0; i < kPrivilegeGroupCount; ++i) {
    const TPrivilegeGroup* group = FGroups[size_t(i)].get();
    AppendU32(out, quint32(i + 1));
    // A missing group is written with every right and no components.
    AppendU32(out, group ? group->GroupProtection() : kAllRights);
    out.append(char(group && group->ForAllComponents() ? 1 : 0));
    const int count = group ? group->GroupList().Count() : 0;
    AppendU32(out, quint32(count));
    for (int k = 0; k < count; ++k) {
      const TPrivilegeComponent* component = group->GroupList().Object(k);
      // Returning here writes nothing, so the old file stays as it was.
      if (!AppendName(out, component->Name))
        return FileError("Error saving file", someFilename,
                         QStringLiteral("The name \"%1\" cannot be stored: names in this file are at most 255 "
                                        "characters with codes below 256")
                             .arg(component->Name));
      AppendU32(out, component->Protection);
    }
  }

  // Every saved file is sealed with the current binding key.
  out += SealOf(out, FBindingKey);
  const QString error = WriteWholeFile(someFilename, out);
  if (!error.isEmpty()) return FileError("Error saving file", someFilename, error);
  return QString();
}

bool TPrivileges::IsAvailable(const QString& name, int groupNr, int whichBit) const {
  // A known password overrides every right. Without it, no loaded data means nothing is available.
  if (FPasswordOK) return true;
  if (!FDataPresent) return false;
  return !IsProtected(name, groupNr, whichBit);
}

// An unknown group is never protected. Mode 0 checks the model-wide mask, mode 1 the group or its
// components, and any other mode protects nothing.
bool TPrivileges::IsProtected(const QString& name, int groupNr, int whichBit) const {
  const TPrivilegeGroup* group = Group(groupNr);
  if (!group) return false;
  const int bit = EffectiveBit(whichBit);
  switch (FProtectionMode) {
    case 0: return !BitSet(FModelProtection, bit);
    case 1:
      if (group->ForAllComponents()) {
        // Even in per-component mode, the add right is read from the group's bit 5.
        if (whichBit == RightAddComponents) return !BitSet(group->GroupProtection(), RightDeleteCopyRename);
        const TPrivilegeComponent* component = group->GroupList().Find(name);
        // An unlisted component is not protected. Here whichBit equals bit, because the add right
        // was handled above.
        return component && !BitSet(component->Protection, whichBit);
      }
      return !BitSet(group->GroupProtection(), bit);
    default: return false;
  }
}
