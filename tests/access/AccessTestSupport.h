// A small model with one component of each kind the privilege tests use, and a writer of raw
// privileges-file bytes that does not go through the code under test.
#pragma once

#include "model/Model.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace access_test {

template <class T>
inline void Add(TModel& model, const QString& name) {
  auto component = std::make_unique<T>();
  component->Name = name;
  model.AddComponent(std::move(component));
}

// State variable "x", auxiliary "a", parameter "k", pseudo constant "p", tabular "tab".
inline void FillModel(TModel& model) {
  Add<TStateVariable>(model, QStringLiteral("x"));
  Add<TAuxVariable>(model, QStringLiteral("a"));
  Add<TParameter>(model, QStringLiteral("k"));
  Add<TPseudoConstant>(model, QStringLiteral("p"));
  Add<TTabular>(model, QStringLiteral("tab"));
}

struct TRawGroup {
  quint32 Id = 0;
  quint32 Mask = 0xFFFF;
  quint8 ForAll = 0;
  std::vector<std::pair<QByteArray, quint32>> Components;
};

inline void PutU32(QByteArray& out, quint32 v) {
  for (int s = 0; s < 32; s += 8) out.append(char((v >> s) & 0xFF));
}

// Seven groups numbered 1 to 7 unless the caller changes them.
inline std::vector<TRawGroup> DefaultGroups() {
  std::vector<TRawGroup> groups;
  for (quint32 i = 1; i <= 7; ++i) { TRawGroup g; g.Id = i; groups.push_back(g); }
  return groups;
}

inline QByteArray RawPrivileges(quint32 modelMask, quint8 mode, const std::vector<TRawGroup>& groups) {
  QByteArray out;
  PutU32(out, modelMask);
  out.append(char(mode));
  for (const TRawGroup& g : groups) {
    PutU32(out, g.Id);
    PutU32(out, g.Mask);
    out.append(char(g.ForAll));
    PutU32(out, quint32(g.Components.size()));
    for (const auto& [name, mask] : g.Components) {
      out.append(char(name.size()));
      out.append(name);
      PutU32(out, mask);
    }
  }
  return out;
}

inline void WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

inline QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

}  // namespace access_test
