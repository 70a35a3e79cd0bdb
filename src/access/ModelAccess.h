// Privileges: what a user without the model password may see and change, component by component
// or kind by kind. A rights mask is a 32-bit set; bit n grants right n (the Right* constants). The
// privileges file (".prv") keeps them in binary, little-endian, without a header: the model mask
// and mode, then one record per kind in the fixed order of the seven groups, then a seal: the tag
// "ZPRVMAC1" and an HMAC-SHA256 of everything before it, keyed by the model's stored password
// (PrivilegesBindingKey). The seal binds the file to the model's password record: a privileges file
// taken from another model, written by hand or left behind after the password record was removed
// does not verify, and then every component is protected. The key can be derived from the model
// file, so the seal keeps out accidents and casual edits, not someone who rebuilds it on purpose.
#pragma once

#include "model/NamedList.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class TSymbolTable;

using TRightsMask = quint32;

// The rights, as bit numbers of a mask.
enum : int {
  RightVisible = 0,          // "Component visible"
  RightViewAttributes = 1,   // "View component attributes"
  RightEditText = 2,         // "Edit text attributes"
  RightEditValues = 3,       // "Edit values"
  RightEditFormulas = 4,     // "Edit formulas"
  RightDeleteCopyRename = 5, // per component "Delete/copy/rename"; per group or model "Add/delete"
  RightAddComponents = 100,  // asks for the group-level right to add components (bit 5)
};
constexpr TRightsMask kAllRights = 0xFFFF;  // a new mask grants bits 0 to 15

// What views show in place of a component the user may not see: the editor's cells and listings.
inline QString ProtectedCellText() { return QStringLiteral("protected"); }
inline QString ProtectedListingText() { return QStringLiteral("Variable is protected"); }
// The group number of a component kind (its type code): constants 3, pseudo constants 4.
int PrivilegeGroupOfKind(int componentTypeExtended);

class TPrivilegeComponent {
public:
  explicit TPrivilegeComponent(const QString& name, TRightsMask protection = kAllRights)
      : Name(name), Protection(protection) {}
  QString Name;
  TRightsMask Protection;
};

// The rights of one kind of component. GroupID is the kind's type code 1 to 7.
class TPrivilegeGroup {
public:
  TPrivilegeGroup(int groupID, const TSymbolTable* modelInfo);

  int GroupID() const { return FGroupID; }
  QString GroupName() const;
  TRightsMask GroupProtection() const { return FGroupProtection; }
  void setGroupProtection(TRightsMask value) { FGroupProtection = value; }
  // True: rights are kept per component ("Model rights per component").
  bool ForAllComponents() const { return FForAllComponents; }
  void setForAllComponents(bool value) { FForAllComponents = value; }
  TNamedList<TPrivilegeComponent>& GroupList() { return FGroupList; }
  const TNamedList<TPrivilegeComponent>& GroupList() const { return FGroupList; }

  // Replaces the entry of the same name (without regard to case), or appends one.
  void SetComponent(const QString& name, TRightsMask protection);

private:
  int FGroupID;
  TRightsMask FGroupProtection = kAllRights;
  bool FForAllComponents = false;
  TNamedList<TPrivilegeComponent> FGroupList{true};
  const TSymbolTable* theModelInfo;  // not owned
};

// The group numbers, in the order of the file.
constexpr int kPrivilegeGroupCount = 7;

// The key that seals a privileges file to a model's stored password form (empty: no password).
QByteArray PrivilegesBindingKey(const QString& storedPassword);

class TPrivileges {
public:
  // Model rights 0, mode 0, password flag false, no data, no groups until Init.
  TPrivileges();
  ~TPrivileges();
  TPrivileges(const TPrivileges&) = delete;
  TPrivileges& operator=(const TPrivileges&) = delete;

  // Takes the model's symbol table and creates the seven groups with a full-rights record for every
  // component of the seven user kinds (time names excluded). Sets DataPresent.
  void Init(std::unique_ptr<TSymbolTable> modelInfo);

  // The privileges file. Both return the error text, empty on success. Load reads the whole file
  // before it changes anything: on any failure the rights stay as they were and DataPresent is
  // false. A missing file is silent (empty text, no data). A file whose seal does not verify with
  // the binding key is a failure too (Seal() Broken). Save writes the file whole or not at all,
  // sealed with the binding key.
  [[nodiscard]] QString Load(const QString& someFilename);
  [[nodiscard]] QString Save(const QString& someFilename) const;

  // The key Load verifies and Save seals with (PrivilegesBindingKey of the model's password).
  void setBindingKey(const QByteArray& key) { FBindingKey = key; }
  // The seal of the file of the last Load: none (no file, or one of an earlier version), verified
  // or broken.
  enum class TSeal { None, Verified, Broken };
  TSeal Seal() const { return FSeal; }
  // Drops the rights read: only the password grants rights then.
  void DropData() { FDataPresent = false; }

  // Whether right whichBit is granted for the component name of group groupNr (type code 1 to 7);
  // whichBit RightAddComponents asks for the group-level right to add.
  bool IsAvailable(const QString& name, int groupNr, int whichBit) const;
  // The inner test, ignoring the password flag and DataPresent.
  bool IsProtected(const QString& name, int groupNr, int whichBit) const;

  TRightsMask ModelProtection() const { return FModelProtection; }
  void setModelProtection(TRightsMask value) { FModelProtection = value; }
  // 0: the model rights apply; 1: rights per group.
  quint8 ProtectionMode() const { return FProtectionMode; }
  void setProtectionMode(quint8 value) { FProtectionMode = value; }
  bool PasswordOK() const { return FPasswordOK; }
  void setPasswordOK(bool value) { FPasswordOK = value; }
  bool DataPresent() const { return FDataPresent; }

  // The group of a type code 1 to 7, or nullptr (also before Init).
  TPrivilegeGroup* Group(int groupNr) const;
  TPrivilegeGroup* PrivStateVars() const { return Group(1); }
  TPrivilegeGroup* PrivAuxVars() const { return Group(2); }
  TPrivilegeGroup* PrivParameters() const { return Group(3); }
  TPrivilegeGroup* PrivPseudoConstants() const { return Group(4); }
  TPrivilegeGroup* PrivTabulars() const { return Group(5); }
  TPrivilegeGroup* PrivAuxFunctions() const { return Group(6); }
  TPrivilegeGroup* PrivSpecStates() const { return Group(7); }
  const TSymbolTable* ModelInfo() const { return theModelInfo.get(); }

private:
  TRightsMask FModelProtection = 0;
  quint8 FProtectionMode = 0;
  bool FPasswordOK = false;
  bool FDataPresent = false;
  QByteArray FBindingKey = PrivilegesBindingKey(QString());
  TSeal FSeal = TSeal::None;
  std::array<std::unique_ptr<TPrivilegeGroup>, kPrivilegeGroupCount> FGroups;
  std::unique_ptr<TSymbolTable> theModelInfo;
};
