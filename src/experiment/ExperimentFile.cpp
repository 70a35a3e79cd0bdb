// The experiment file (".exp"): a plain sequence of tagged records without a header. Reading
// lays the file over the experiment initialised from the context, matching variables by component
// name, so values of components the model no longer has are dropped. A file is checked for
// damaged records before anything is taken from it, so a failed load changes nothing.
#include "experiment/Experiment.h"

#include "model/Errors.h"
#include "model/Storage.h"
#include "util/Utilities.h"
#include "util/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QBuffer>

#include <limits>

namespace {

// Items of the general group.
enum : uint16_t {
  // These numbers are the item codes stored in the file. Changing one stops existing files from
  // reading that item.
  kItemModelName = 1,
  kItemModelVersion = 2,
  kItemDescription = 5,
  kItemModelDate = 31,
  kItemStartTime = 36,
  kItemEndTime = 37,
  kItemOutputInterval = 38,
  kItemMethod = 39,
  kItemGoal = 104,
  kItemRemarks = 105,
  kItemTypeOfTimeStep = 106,
  kItemMaxTimeStep = 107,
  kItemMinTimeStep = 108,
  kItemMaxErrRel = 109,
  kItemMaxErrAbs = 110,
  kItemTimeSetting = 111,
  kItemDuration = 112,
  kItemOutputSteps = 113,
  kItemOutputControl = 115,
  kItemIniStepType = 116,
  kItemIniTimeStep = 117,
  kItemVersion = 130,
};

// Items of the variable groups and of the stored outputs.
enum : uint16_t {
  // These codes reuse numbers from the general group. For example, kItemTechName and
  // kItemModelName are both 1, and only the record's group tells them apart.
  kItemTechName = 1,
  kItemValue = 14,
  kItemFilename = 21,
  kItemColumnNumber = 23,
  kItemDelimiters = 24,
  kItemOldTabularText = 25,
  kItemTreatAsOne = 41,
  kItemVariableType = 100,
  kItemShowGraphOrTable = 101,
  kItemShowSimulation = 102,
  kItemOldOutputNumber = 103,
  kItemDataCount = 120,
  kItemDataOld = 121,
  kItemDataRows = 122,
  kItemColumnName = 123,
};

// Throws unless every record lies within the bytes. Only the rows of the stored outputs may end
// early: the stream then ends with them.
void CheckRecords(const QByteArray& bytes) {
  // The walk reads only the headers and skips the payloads, so nothing is decoded or stored.
  TStorageReader reader(bytes);
  uint16_t group = 0, item = 0;
  uint32_t length = 0;
  while (reader.ReadHeader(group, item, length)) {
    // For example, if the rows record announces 1000 bytes and 600 remain, the check succeeds at
    // once. The rows are read later up to the end of the bytes.
    if (group == kExpGroupData && item == kItemDataRows && qint64(length) > reader.Size() - reader.Position()) return;
    reader.Skip(length);
  }
  reader.ExpectEnd();
}

// The experiment's variable the file's variable stands for: the entry listed under its component
// name when that entry has exactly this name, else the first with exactly this name.
template <class T>
T* MatchingVariable(const TNamedList<T>& list, const QString& techName) {
  // An empty name never matches, and Merge does not list it as unmatched.
  if (techName.isEmpty()) return nullptr;
  T* byName = list.Find(techName);
  // The list look-up by name may return an entry whose TechName is spelled differently. Such a hit
  // is rejected in favour of the exact scan below.
  if (byName && byName->TechName == techName) return byName;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i]->TechName == techName) return list[i];
  return nullptr;
}

void Merge(TExperiment& e, const TExpVariable& read, uint16_t group) {
  // Names of the file's variables that have no counterpart are collected, so the caller can report
  // which values were dropped.
  const auto unmatched = [&e, &read] {
    if (!read.TechName.isEmpty()) e.Unmatched << read.TechName;
  };
  switch (group) {
    case kExpGroupStateVar:
      if (auto* v = MatchingVariable(e.ExpStateVars, read.TechName))
        v->Value = static_cast<const TExpStateVar&>(read).Value;
      else
        unmatched();
      break;
    case kExpGroupParameter:
      if (auto* v = MatchingVariable(e.ExpParameters, read.TechName))
        v->Value = static_cast<const TExpParameter&>(read).Value;
      else
        unmatched();
      break;
    case kExpGroupTabular:
      if (auto* v = MatchingVariable(e.ExpTabulars, read.TechName)) {
        const auto& t = static_cast<const TExpTabular&>(read);
        v->Filename = t.Filename;
        v->ColumnNumber = t.ColumnNumber;
        v->Delimiters = t.Delimiters;
        v->TreatMultipleAsOne = t.TreatMultipleAsOne;
      } else {
        unmatched();
      }
      break;
    case kExpGroupOutput:
      if (auto* v = MatchingVariable(e.ExpOutput, read.TechName)) {
        const auto& o = static_cast<const TExpOutput&>(read);
        v->ShowSimulation = o.ShowSimulation;
        // An output shown during a run is always shown in a graph or table too. For example, a
        // file with show-simulation true and graph-or-table false gives true for both.
        v->ShowGraphOrTable = o.ShowGraphOrTable || o.ShowSimulation;
      } else {
        unmatched();
      }
      break;
  }
}

// This is only called with the four variable groups; the default branch serves the output group.
std::unique_ptr<TExpVariable> NewVariable(uint16_t group) {
  switch (group) {
    case kExpGroupStateVar: return std::make_unique<TExpStateVar>();
    case kExpGroupParameter: return std::make_unique<TExpParameter>();
    case kExpGroupTabular: return std::make_unique<TExpTabular>();
    default: return std::make_unique<TExpOutput>();
  }
}

}  // namespace

// ---- Variables ----

void TExpVariable::SaveToStream(TStorageWriter& writer, uint16_t group) const {
  // The begin and end records bracket the items. On reading, begin starts a new variable and end
  // merges it into the experiment.
  writer.WriteInteger(group, kExpItemBegin, true, 1);
  SaveItems(writer, group);
  writer.WriteInteger(group, kExpItemEnd, true, 1);
}

void TExpVariable::SaveItems(TStorageWriter& writer, uint16_t group) const {
  writer.WriteString(group, kItemTechName, false, TechName);
}

bool TExpVariable::LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) {
  // Returning false tells the caller to skip the item's bytes. Each override tries its own items
  // and then hands the rest to its base.
  if (item != kItemTechName) return false;
  TechName = reader.ReadString(length);
  return true;
}

void TExpStateVar::SaveItems(TStorageWriter& writer, uint16_t group) const {
  TExpVariable::SaveItems(writer, group);
  writer.WriteString(group, kItemValue, false, Value);
}

bool TExpStateVar::LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) {
  if (item != kItemValue) return TExpVariable::LoadFromStream(reader, item, length);
  Value = reader.ReadString(length);
  return true;
}

void TExpParameter::SaveItems(TStorageWriter& writer, uint16_t group) const {
  TExpVariable::SaveItems(writer, group);
  writer.WriteString(group, kItemValue, false, Value);
}

bool TExpParameter::LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) {
  if (item != kItemValue) return TExpVariable::LoadFromStream(reader, item, length);
  Value = reader.ReadString(length);
  return true;
}

void TExpTabular::SaveItems(TStorageWriter& writer, uint16_t group) const {
  TExpVariable::SaveItems(writer, group);
  writer.WriteString(group, kItemFilename, false, Filename);
  writer.WriteInteger(group, kItemColumnNumber, true, ColumnNumber);
  writer.WriteString(group, kItemDelimiters, false, Delimiters);
  writer.WriteBoolean(group, kItemTreatAsOne, true, TreatMultipleAsOne);
}

bool TExpTabular::LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) {
  switch (item) {
    case kItemFilename: Filename = reader.ReadString(length); return true;
    case kItemColumnNumber: ColumnNumber = reader.ReadInteger(length); return true;
    case kItemDelimiters: Delimiters = reader.ReadString(length); return true;
    case kItemTreatAsOne: TreatMultipleAsOne = reader.ReadBoolean(length); return true;
    // The text is read only to consume its bytes.
    case kItemOldTabularText: reader.ReadString(length); return true;  // older files; not used
    default: return TExpVariable::LoadFromStream(reader, item, length);
  }
}

void TExpOutput::SaveItems(TStorageWriter& writer, uint16_t group) const {
  TExpVariable::SaveItems(writer, group);
  writer.WriteInteger(group, kItemVariableType, true, VariableType);
  writer.WriteBoolean(group, kItemShowGraphOrTable, false, ShowGraphOrTable);
  writer.WriteBoolean(group, kItemShowSimulation, false, ShowSimulation);
}

bool TExpOutput::LoadFromStream(TStorageReader& reader, uint16_t item, uint32_t length) {
  switch (item) {
    // Only the low 8 bits of the stored integer are kept.
    case kItemVariableType: VariableType = uint8_t(reader.ReadInteger(length)); return true;
    case kItemShowGraphOrTable: ShowGraphOrTable = reader.ReadBoolean(length); return true;
    case kItemShowSimulation: ShowSimulation = reader.ReadBoolean(length); return true;
    case kItemOldOutputNumber: reader.ReadInteger(length); return true;  // older files; not used
    default: return TExpVariable::LoadFromStream(reader, item, length);
  }
}

// ---- Stored outputs ----

void TExperimentData::SaveToStream(QIODevice& device) const {
  TStorageWriter writer(&device);
  // Column names come first, because reading defines the columns from the names seen before the
  // rows.
  for (const QString& name : ColNames) writer.WriteString(kExpGroupData, kItemColumnName, true, name);
  writer.WriteInteger(kExpGroupData, kItemDataCount, true, Cols);
  // Both counts use the same item code. The reader skips them and counts rows from the bytes it
  // receives.
  writer.WriteInteger(kExpGroupData, kItemDataCount, true, Rows());
  // The record length field is 32 bits, so larger data cannot be described.
  if (Data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
    throw EZeltoError(QStringLiteral("The stored outputs are too large for an experiment file"));
  // The raw rows follow their header directly as the last record. That is what lets CheckRecords
  // tolerate a shortened file.
  writer.WriteHeader(kExpGroupData, kItemDataRows, uint32_t(Data.size()));
  if (device.write(Data) != Data.size()) throw EZeltoError(device.errorString());
}

// ---- The experiment ----

void TExperiment::SaveToStream(QIODevice& device) const {
  TStorageWriter w(&device);
  const uint16_t g = kExpGroupGeneral;
  w.WriteString(g, kItemVersion, false, ZeltoExeVersion);
  w.WriteString(g, kItemModelName, false, ModelName);
  w.WriteString(g, kItemModelVersion, false, ModelVersion);
  w.WriteString(g, kItemModelDate, false, ModelDate);
  w.WriteString(g, kItemDescription, false, Description);
  w.WriteString(g, kItemGoal, false, Goal);
  w.WriteString(g, kItemRemarks, false, Remarks);
  w.WriteInteger(g, kItemTypeOfTimeStep, true, MTypeOfTimeStep);
  w.WriteString(g, kItemMethod, false, MMethod);
  w.WriteInteger(g, kItemIniStepType, true, MIniStepType);
  w.WriteString(g, kItemIniTimeStep, false, MIniTimeStep);
  w.WriteString(g, kItemMaxTimeStep, false, MMaxTimeStep);
  w.WriteString(g, kItemMinTimeStep, false, MMinTimeStep);
  w.WriteString(g, kItemMaxErrRel, false, MMaxErrRel);
  w.WriteString(g, kItemMaxErrAbs, false, MMaxErrAbs);
  for (int i = 0; i < ExpStateVars.Count(); ++i)
    if (!ExpStateVars[i]->Value.isEmpty()) ExpStateVars[i]->SaveToStream(w, kExpGroupStateVar);
  for (int i = 0; i < ExpParameters.Count(); ++i)
    if (!ExpParameters[i]->Value.isEmpty()) ExpParameters[i]->SaveToStream(w, kExpGroupParameter);
  for (int i = 0; i < ExpTabulars.Count(); ++i) ExpTabulars[i]->SaveToStream(w, kExpGroupTabular);
  for (int i = 0; i < ExpOutput.Count(); ++i) ExpOutput[i]->SaveToStream(w, kExpGroupOutput);
  w.WriteString(g, kItemStartTime, false, MStartTime);
  w.WriteInteger(g, kItemTimeSetting, true, MTimeSetting);
  w.WriteInteger(g, kItemOutputControl, true, OutputControlNr);
  w.WriteString(g, kItemDuration, false, MDuration);
  w.WriteString(g, kItemEndTime, false, MEndTime);
  w.WriteString(g, kItemOutputInterval, false, OutputInterval);
  w.WriteString(g, kItemOutputSteps, false, OutputSteps);
  // The stored outputs must come last, because only the rows may run to a shortened end of the
  // file.
  ExperimentData->SaveToStream(device);
}

void TExperiment::LoadFromStream(const QByteArray& bytes) {
  // The check throws before any field or Unmatched is touched, so a damaged file leaves the
  // experiment as it was.
  CheckRecords(bytes);
  Unmatched.clear();

  // Files without an initial-step type used the geometric mean.
  MIniStepType = 2;
  // The initial step starts from the maximum step as it stood before reading. A file that has
  // kItemIniTimeStep overrides it.
  MIniTimeStep = MMaxTimeStep;

  TStorageReader reader(bytes);
  uint16_t group = 0, item = 0;
  uint32_t length = 0;
  // The variable is owned here from its begin record to its end record, and is then merged and
  // dropped.
  std::unique_ptr<TExpVariable> variable;  // the file's variable being read
  uint16_t variableGroup = 0;
  QStringList columnNames;
  while (reader.ReadHeader(group, item, length)) {
    switch (group) {
      case kExpGroupGeneral: {
        QString* text = nullptr;
        int* number = nullptr;
        switch (item) {
          case kItemVersion: text = &ZeltoExeVersion; break;
          case kItemModelName: text = &ModelName; break;
          case kItemModelVersion: text = &ModelVersion; break;
          case kItemModelDate: text = &ModelDate; break;
          case kItemDescription: text = &Description; break;
          case kItemGoal: text = &Goal; break;
          case kItemRemarks: text = &Remarks; break;
          case kItemMethod: text = &MMethod; break;
          case kItemIniTimeStep: text = &MIniTimeStep; break;
          case kItemMaxTimeStep: text = &MMaxTimeStep; break;
          case kItemMinTimeStep: text = &MMinTimeStep; break;
          case kItemMaxErrRel: text = &MMaxErrRel; break;
          case kItemMaxErrAbs: text = &MMaxErrAbs; break;
          case kItemStartTime: text = &MStartTime; break;
          case kItemDuration: text = &MDuration; break;
          case kItemEndTime: text = &MEndTime; break;
          case kItemOutputInterval: text = &OutputInterval; break;
          case kItemOutputSteps: text = &OutputSteps; break;
          case kItemTypeOfTimeStep: number = &MTypeOfTimeStep; break;
          case kItemIniStepType: number = &MIniStepType; break;
          case kItemTimeSetting: number = &MTimeSetting; break;
          case kItemOutputControl: number = &OutputControlNr; break;
        }
        // Unknown general items are skipped, so newer files still load.
        if (text) *text = reader.ReadString(length);
        else if (number) *number = reader.ReadInteger(length);
        else reader.Skip(length);
        break;
      }
      case kExpGroupStateVar:
      case kExpGroupParameter:
      case kExpGroupTabular:
      case kExpGroupOutput:
        // A new begin record discards an unfinished variable without merging it.
        if (item == kExpItemBegin) {
          reader.Skip(length);
          variable = NewVariable(group);
          variableGroup = group;
        } else if (item == kExpItemEnd && variable && variableGroup == group) {
          reader.Skip(length);
          Merge(*this, *variable, group);
          variable.reset();
        } else if (!variable || variableGroup != group || !variable->LoadFromStream(reader, item, length)) {
          reader.Skip(length);
        }
        break;
      case kExpGroupData:
        if (item == kItemColumnName) {
          columnNames << reader.ReadString(length);
        } else if (item == kItemDataRows) {
          // The columns are defined from the names collected so far, so names that appear after
          // the rows are not used.
          DefineColumns(columnNames);
          TExperimentData& data = *ExperimentData;
          // The length is clamped to the bytes that remain, for the shortened rows record that
          // CheckRecords allowed.
          const uint32_t available = uint32_t(std::min<qint64>(length, reader.Size() - reader.Position()));
          const QByteArray rows = reader.ReadBytes(available);
          // Only whole rows are appended. For example, with ColSize 16 and 40 bytes, two rows are
          // kept and the last 8 bytes are dropped.
          if (data.ColSize > 0)
            for (qsizetype at = 0; at + data.ColSize <= rows.size(); at += data.ColSize)
              data.AppendRawRow(rows.constData() + at);
        } else {
          reader.Skip(length);
        }
        break;
      default: reader.Skip(length);
    }
  }
  if (!VariableNames.empty()) FilterOutputCategories();
}

void TExperiment::LoadExperiment(const QString& someFilename, QString& errorMessage) {
  errorMessage.clear();
  QFile file(someFilename);
  // Checking isFile rejects directories as well as missing paths.
  if (!QFileInfo(someFilename).isFile()) {
    errorMessage = QStringLiteral("Could not find file ") + someFilename;
  } else if (!file.open(QIODevice::ReadOnly)) {
    errorMessage = file.errorString();
  } else {
    try {
      LoadFromStream(file.readAll());
      // The change flag is cleared only after a load succeeds.
      Changed = false;
    } catch (const std::exception& error) {
      errorMessage = ExceptionText(error);
    }
  }
  // Every failure gets the same heading and the file name before its cause.
  if (!errorMessage.isEmpty())
    errorMessage = QStringLiteral("Error loading file\r\n") + someFilename + QStringLiteral("\r\n") + errorMessage;
}

void TExperiment::SaveExperiment(const QString& filename, QString& errorMessage) {
  errorMessage.clear();
  // The running program's version is stored in the file being written.
  ZeltoExeVersion = QString::fromLatin1(kZeltoExeVersion);
  try {
    // The file is built in memory first, so an exception while streaming leaves the file on disk
    // untouched.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    SaveToStream(file);
    const QString error = WriteWholeFile(filename, file.data());
    if (!error.isEmpty()) throw EZeltoError(error);
    Changed = false;
    // Both change flags are cleared only after the whole file was written.
    ExperimentData->Changed = false;
  } catch (const std::exception& error) {
    errorMessage = QStringLiteral("Error saving file\r\n") + filename + QStringLiteral("\r\n") + ExceptionText(error);
  }
}
