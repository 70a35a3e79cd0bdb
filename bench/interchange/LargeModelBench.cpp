// Loading and importing a model of 100,000 components, each with a unit of its own: the unit list
// and the import's name check used to scan a list for every entry, which made both quadratic.
#include "interchange/ModelPorter.h"
#include "model/Model.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Every parameter gets its own unit ("unit0" to "unit99999"), so the unit list grows to 100,000
// entries.
constexpr int kComponents = 100000;

void BuildModel(TModel& model) {
  for (int i = 0; i < kComponents; ++i) {
    auto p = std::make_unique<TParameter>();
    p->Name = QStringLiteral("p%1").arg(i);
    p->DefaultValue = QStringLiteral("0.5");
    p->UnitStr = QStringLiteral("unit%1").arg(i);
    model.AddComponent(std::move(p));
  }
}

// The constructor saves the model as a model file and exports it as XML and as JSON into Dir; any
// error throws, so no benchmark runs on a missing file.
struct TFiles {
  TFiles() {
    TModel model;
    BuildModel(model);
    QString error;
    model.SaveModel(Model(), error);
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    for (const bool xml : {true, false}) {
      const QString exportError = ExportModel(model, Exchange(xml), xml, false);
      if (!exportError.isEmpty()) throw std::runtime_error(exportError.toStdString());
    }
  }
  QString Model() const { return Dir.filePath(QStringLiteral("large.mdl")); }
  QString Exchange(bool xml) const { return Dir.filePath(xml ? QStringLiteral("large.xml") : QStringLiteral("large.json")); }
  QTemporaryDir Dir;
};

// A function-local static: the files are written on the first call, before that benchmark's timed
// loop, and Dir is removed at program exit.
const TFiles& Files() {
  static const TFiles files;
  return files;
}

void BM_LoadModelFile100k(benchmark::State& state) {
  const QString file = Files().Model();
  for (auto _ : state) {
    TModel model;
    QString error;
    model.LoadModel(file, error);
    // The count check also catches a load that reports no error but drops components.
    if (!error.isEmpty() || model.Parameters.Count() != kComponents) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadModelFile100k)->Unit(benchmark::kMillisecond);

void BM_Import100k(benchmark::State& state) {
  const bool xml = state.range(0) != 0;
  const QString file = Files().Exchange(xml);
  for (auto _ : state) {
    TModel model;
    const QString error = ImportModel(file, xml, model);
    if (!error.isEmpty() || model.Parameters.Count() != kComponents) state.SkipWithError("import failed");
  }
}
// xml=1 imports the XML file, xml=0 the JSON file.
BENCHMARK(BM_Import100k)->Arg(1)->Arg(0)->ArgNames({"xml"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
