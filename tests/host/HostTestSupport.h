// Helpers shared by the host tests: a reporter that records, and questions to the dynamic loader.
#pragma once

#include "host/CallDLL.h"

#include <QFile>
#include <QList>
#include <QString>

#include <dlfcn.h>

#include <ostream>

struct Report {
  QString message;
  int32_t group = 0;
  int32_t varNumber = 0;
  bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Report& r) {
  return out << '"' << r.message.toStdString() << "\" group " << r.group << " variable " << r.varNumber;
}

class RecordingReporter : public TModelErrorReporter {
 public:
  void ReportError(const QString& ErrorMessage, int32_t Group, int32_t VarNumber) override {
    reports.append({ErrorMessage, Group, VarNumber});
  }
  QList<Report> reports;
};

// Whether the library file is mapped into this process (without loading it).
inline bool IsModuleLoaded(const QString& path) {
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// Opens the library behind the wrapper's back and never closes it: a stray copy.
inline void* OpenModule(const QString& path) { return dlopen(QFile::encodeName(path).constData(), RTLD_LAZY); }
