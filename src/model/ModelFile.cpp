// The model file: SaveModel and LoadModel of TModel. Group 1 holds the general data and the array
// families; groups 2 to 8 hold the components of the seven kinds, each a run of records from item 0
// to item 65000. Unknown groups and items are skipped, so files of other versions load.
#include "model/Model.h"

#include "model/Errors.h"
#include "model/Storage.h"
#include "util/WholeFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

// Group 1 holds the general data and the array families; component groups start at
// kFirstComponentGroup (2), so the two ranges do not overlap.
constexpr uint16_t kHeaderGroup = 1;
// SaveModel stores this value in ZeltoVersion, so every saved file carries the version of the
// program that wrote it as item 130.
const QString kThisVersion = QStringLiteral("1.3.4");

}  // namespace

// The whole file is built in memory by Snapshot and written in one call. An empty errorMessage
// means success. On failure it holds "Error saving file", the file name and the cause, and the
// change flags stay as they were.
void TModel::SaveModel(const QString& fileName, QString& errorMessage) {
  errorMessage.clear();
  // Set before the try block, so ZeltoVersion keeps the new value even when writing fails.
  ZeltoVersion = kThisVersion;
  try {
    // Set before Snapshot so that item 43 records the time of this save.
    SaveDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd (HH:mm:ss)"));
    const QString error = WriteWholeFile(fileName, Snapshot());
    if (!error.isEmpty()) throw EZeltoError(error);
  } catch (const EZeltoError& error) {
    errorMessage = QStringLiteral("Error saving file\r\n") + fileName + QStringLiteral("\r\n") + error.Message();
    return;
  } catch (const std::exception& error) {
    errorMessage = QStringLiteral("Error saving file\r\n") + fileName + QStringLiteral("\r\n") +
                   QString::fromLocal8Bit(error.what());
    return;
  }
  // This runs only after a successful write. Changes since the last save mark the model as changed
  // since its check, and delete RunTimeLibraryFile when one is named.
  if (fChanged) {
    ChangedSinceCheck = true;
    if (!RunTimeLibraryFile.isEmpty()) QFile::remove(RunTimeLibraryFile);
  }
  // The catch blocks return before this point, so a failed save leaves the model counted as
  // unsaved.
  fChanged = false;
  ChangedSinceSave = false;
}

// Produces exactly the bytes SaveModel writes and ReadRecords parses. The order is header items,
// then each array family, then the components of groups 2 to 8 in list order.
QByteArray TModel::Snapshot() const {
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  TStorageWriter writer(&file);
  writer.WriteString(kHeaderGroup, 1, false, MName);
  writer.WriteString(kHeaderGroup, 130, false, ZeltoVersion);
  writer.WriteString(kHeaderGroup, 2, false, MVer);
  writer.WriteString(kHeaderGroup, 31, false, MDate);
  writer.WriteString(kHeaderGroup, 43, false, SaveDate);
  writer.WriteString(kHeaderGroup, 33, false, MTimeUnit);
  writer.WriteString(kHeaderGroup, 5, false, MDesc);
  writer.WriteString(kHeaderGroup, 34, false, MAuthors);
  writer.WriteString(kHeaderGroup, 35, false, MReferences);
  writer.WriteString(kHeaderGroup, 114, false, Password);
  writer.WriteBoolean(kHeaderGroup, 48, false, Compat13Checked);
  if (fArrayFamilies) {
    for (int i = 0; i < fArrayFamilies->Count(); ++i) {
      // Item 61 must come before its 62, because ReadRecords gives each 62 to the family most
      // recently opened by a 61.
      writer.WriteString(kHeaderGroup, 61, false, fArrayFamilies->Object(i)->Identity);
      writer.WriteString(kHeaderGroup, 62, true, fArrayFamilies->Object(i)->TransName);
    }
  }
  for (uint16_t group = kFirstComponentGroup; group <= kLastComponentGroup; ++group) {
    const TComponentType kind = KindOfModelFileGroup(group);
    // Each component writes its run, item 0 to item 65000, in the group of its own kind.
    for (int i = 0; i < ComponentCount(kind); ++i) Component(kind, i)->SaveToStream(writer, group);
  }
  return file.data();
}

// Parses into a separate TModel first, so a read error thrown by ReadRecords leaves this model
// untouched. Afterwards every flag marks the restored content as unsaved and unchecked.
void TModel::RestoreSnapshot(const QByteArray& snapshot) {
  TModel restored;
  TStorageReader reader{QByteArray(snapshot)};
  restored.ReadRecords(reader);
  // fBlackBox is not among the records Snapshot writes, so it is carried over from this model
  // before TakeContentsOf replaces the contents.
  restored.fBlackBox = fBlackBox;
  TakeContentsOf(restored);
  ChangedSinceSave = true;
  ChangedSinceCheck = true;
  CheckOk = false;
  setChanged(true);
}

void TModel::LoadModel(const QString& fileName, QString& errorMessage) {
  // Preset so that a missing file returns with this message. It is cleared only after a complete
  // read.
  errorMessage = QStringLiteral("Could not find file ") + fileName;
  if (!QFileInfo::exists(fileName)) return;
  // Reading into a separate model keeps the current one intact when the file is unreadable or cut
  // short.
  TModel loaded;
  try {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw EZeltoError(file.errorString());
    QByteArray bytes = file.readAll();
    // readAll reports no error itself, so the device's error state is checked before parsing.
    if (file.error() != QFileDevice::NoError) throw EZeltoError(file.errorString());
    TStorageReader reader(std::move(bytes));
    loaded.ReadRecords(reader);
  } catch (const EZeltoError& error) {
    errorMessage = QStringLiteral("Error loading file\r\n") + fileName + QStringLiteral("\r\n") + error.Message();
    return;
  } catch (const std::exception& error) {
    errorMessage = QStringLiteral("Error loading file\r\n") + fileName + QStringLiteral("\r\n") +
                   QString::fromLocal8Bit(error.what());
    return;
  }
  TakeContentsOf(loaded);
  errorMessage.clear();
}

void TModel::ReadRecords(TStorageReader& reader) {
  // Cleared first, so a file without item 130 or 48 does not keep this object's old values.
  ZeltoVersion.clear();
  Compat13Checked = false;
  bool versionRead = false;
  // There is one open component per group, at index group - kFirstComponentGroup. For example,
  // group 5 uses open[3].
  std::array<std::unique_ptr<TModelComponent>, kLastComponentGroup - kFirstComponentGroup + 1> open;

  uint16_t group = 0, item = 0;
  uint32_t length = 0;
  while (reader.ReadHeader(group, item, length)) {
    if (group == kHeaderGroup) {
      switch (item) {
        case 1: MName = reader.ReadString(length); break;
        case 2: MVer = reader.ReadString(length); break;
        case 5: MDesc = reader.ReadString(length); break;
        case 31: MDate = reader.ReadString(length); break;
        case 33:
          MTimeUnit = reader.ReadString(length);
          AddUnit(MTimeUnit);
          break;
        case 34: MAuthors = reader.ReadString(length); break;
        case 35: MReferences = reader.ReadString(length); break;
        case 43: SaveDate = reader.ReadString(length); break;
        case 114: Password = reader.ReadString(length); break;
        case 130:
          ZeltoVersion = reader.ReadString(length);
          versionRead = true;
          break;
        case 48: Compat13Checked = reader.ReadBoolean(length); break;
        case 61: {
          // setUsesArrays(true) comes before the Add, which uses fArrayFamilies directly. The
          // family starts with an empty TransName for a following 62 to fill.
          setUsesArrays(true);
          const QString name = reader.ReadString(length);
          fArrayFamilies->Add(name, new TFamilyInfo(name, QString()));
          break;
        }
        case 62: {
          const QString size = reader.ReadString(length);
          // With no family yet, the value is read and dropped.
          if (fArrayFamilies && !fArrayFamilies->IsEmpty())
            fArrayFamilies->Object(fArrayFamilies->Count() - 1)->TransName = size;
          break;
        }
        default: reader.Skip(length); break;  // includes the retired items 36 to 39 and 42
      }
    } else if (group >= kFirstComponentGroup && group <= kLastComponentGroup) {
      std::unique_ptr<TModelComponent>& component = open[group - kFirstComponentGroup];
      // A second item 0 in the same group replaces and destroys a component that was never closed.
      if (item == kComponentStartItem) {
        component = NewComponent(KindOfModelFileGroup(group));
        component->LoadFromStream(reader, item, length);
      } else if (item == kComponentEndItem) {
        if (!component) {
          reader.Skip(length);
          continue;
        }
        component->LoadFromStream(reader, item, length);
        std::unique_ptr<TModelComponent> done = std::move(component);
        // A component without a name is dropped, and it is destroyed at the end of this iteration.
        if (done->Name.isEmpty()) continue;
        // Every loaded formula component has at least one pair; a component with none gets the
        // "<default>" pair.
        if (auto* formulas = dynamic_cast<TFormulaComponent*>(done.get())) formulas->FormulaList.EnsureOneFormula();
        AddUnit(done->UnitStr);
        if (done->IndexCount() > 0) setUsesArrays(true);
        AddComponent(std::move(done));
      } else if (!component || !component->LoadFromStream(reader, item, length)) {
        reader.Skip(length);
      }
    } else {
      reader.Skip(length);
    }
  }
  // A written file ends after a whole record and with every component closed; anything else is a
  // file cut short, which must not open as a model with components silently missing.
  reader.ExpectEnd();
  // A component still held here never received its item 65000.
  for (const std::unique_ptr<TModelComponent>& component : open)
    if (component)
      throw EZeltoError(QStringLiteral("Stream read error: the file ends inside the records of component \"%1\"")
                            .arg(component->Name));
  // Files without item 130 count as version "0.99".
  if (!versionRead) ZeltoVersion = QStringLiteral("0.99");
  fChanged = false;
  ChangedSinceSave = false;
  ChangedSinceCheck = false;
  CheckOk = false;
}
