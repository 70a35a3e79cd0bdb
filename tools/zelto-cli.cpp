// Zelto's command-line program: works on model bundles without the desktop program.
//
//   zelto-cli demo [folder]   builds a small logistic-growth model, saves it to a model file in
//                             folder (a temporary folder when none is given), loads it back and
//                             prints its summary, its symbol table in dependency order and its
//                             checksum.
//   zelto-cli run <bundle.zmd|model.mdl> [--out <folder>] [--start <time>] [--end <time>]
//                 [--step <time step>] [--output-step <time>]
//                             loads a model, checks it (printing the check's rows when it fails),
//                             compiles it into its library next to the model with the installed
//                             template and g++, runs it (by default from 0 to 10) with RK4fixed,
//                             step 0.01 and an output every 0.1 with the model's default values,
//                             and writes every output as CSV into folder (the model's folder when none is
//                             given) as <model file name>.csv, with a line chart of the state and
//                             auxiliary variables beside it (<model file name>.svg). Tabulars read
//                             their default data files (relative to the model's folder).
#include "check/ModelCheck.h"
#include "codegen/CompilerControl.h"
#include "host/CallDLL.h"
#include "host/TabularData.h"
#include "model/Model.h"
#include "model/ModelIndex.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"
#include "util/WholeFile.h"

#include "SvgPlot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace {

void BuildLogisticModel(TModel& model) {
  model.MName = QStringLiteral("Logistic growth");
  model.MTimeUnit = QStringLiteral("d");
  auto n = std::make_unique<TStateVariable>();
  n->Name = QStringLiteral("N");
  n->UnitStr = QStringLiteral("individuals");
  n->Description = QStringLiteral("population size");
  n->InitDefault = QStringLiteral("10");
  n->FormulaList.SetFormula(1, QStringLiteral("growth"));
  model.AddComponent(std::move(n));
  auto growth = std::make_unique<TAuxVariable>();
  growth->Name = QStringLiteral("growth");
  growth->UnitStr = QStringLiteral("individuals/d");
  growth->FormulaList.SetFormula(1, QStringLiteral("r*N*(1 - N/K)"));
  model.AddComponent(std::move(growth));
  auto r = std::make_unique<TParameter>();
  r->Name = QStringLiteral("r");
  r->UnitStr = QStringLiteral("1/d");
  r->DefaultValue = QStringLiteral("0.5");
  model.AddComponent(std::move(r));
  auto k = std::make_unique<TParameter>();
  k->Name = QStringLiteral("K");
  k->UnitStr = QStringLiteral("individuals");
  k->DefaultValue = QStringLiteral("1000");
  model.AddComponent(std::move(k));
}

int RunDemo(const QString& folderArgument) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QTemporaryDir temporary;
  const QString folder = folderArgument.isEmpty() ? temporary.path() : folderArgument;
  if (!QDir().mkpath(folder)) {
    err << "Cannot create the folder " << folder << "\n";
    return 1;
  }
  const QString fileName = QDir(folder).filePath(QStringLiteral("logistic.mdl"));

  TModel built;
  BuildLogisticModel(built);
  QString error;
  built.SaveModel(fileName, error);
  if (error.isEmpty()) {
    TModel loaded;
    loaded.LoadModel(fileName, error);
    if (error.isEmpty()) {
      out << "Model \"" << loaded.MName << "\" saved to and loaded from " << fileName << "\n\n";
      for (TComponentType kind : {tpStateVar, tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat})
        for (int i = 0; i < loaded.ComponentCount(kind); ++i) {
          const TModelComponent* component = loaded.Component(kind, i);
          out << "  " << KindAbbreviation(kind).leftJustified(3) << component->DisplayName().leftJustified(10) << "  "
              << component->SummaryString() << "\n";
        }

      TSymbolTable table;
      loaded.FillSymbolTable(table);
      QStringList cycles;
      table.Sort(cycles);
      out << "\nSymbol table in dependency order (built-in functions left out):\n";
      out << "  name        kind  index  time dependent\n";
      for (int i = 0; i < table.GlobalSymCount(); ++i) {
        const TSymTabEntry* entry = table.GlobalSym(i);
        if (!entry || entry->CompType == tpIntFunc) continue;
        out << "  " << entry->Identity.leftJustified(10) << "  " << KindAbbreviation(entry->CompType).leftJustified(4)
            << "  " << QString::number(entry->VarIndex).rightJustified(5) << "  "
            << (entry->TimeDependent ? "yes" : "no") << "\n";
      }
      for (const QString& cycle : cycles) out << "  cycle: " << cycle << "\n";
      out << "\nChecksum: " << table.Checksum() << "\n";
      return 0;
    }
  }
  err << error << "\n";
  return 1;
}

// Prints model failures as they come back from the library.
class PrintingReporter : public TModelErrorReporter {
public:
  void ReportError(const QString& message, int32_t group, int32_t varNumber) override {
    QTextStream(stderr) << "Model error: " << message << " (group " << group << ", variable " << varNumber << ")\n";
  }
};

class PrintingFeedback : public TCompileFeedback {
public:
  void ShowError(const QString& message) override { QTextStream(stderr) << message << "\n"; }
  void OpenLogFile(const QString& fileName) override {
    QFile log(fileName);
    if (log.open(QIODevice::ReadOnly)) QTextStream(stderr) << "Compiler output:\n" << log.readAll();
  }
};

// The model file and library of a bundle or of a bare model file (library next to it, ".so").
bool ModelFiles(const QString& name, QString& modelFile, QString& libraryFile, QString& error) {
  if (name.endsWith(QLatin1String(".zmd"), Qt::CaseInsensitive)) {
    TRootContainer& root = RootContainer();
    root.SetZMDName(ExpandFileName(name));
    error = root.LoadZMD();
    modelFile = root.mdlFilename();
    libraryFile = root.dllFilename();
  } else {
    modelFile = ExpandFileName(name);
    libraryFile = ChangeFileExt(modelFile, QStringLiteral(".so"));
  }
  return error.isEmpty();
}

// Writes the rows as CSV: a header with the output names, then one line per output moment.
QString WriteCsv(const QString& fileName, const QStringList& header, const std::vector<std::vector<double>>& rows) {
  QByteArray text = header.join(QLatin1Char(',')).toUtf8() + "\n";
  for (const std::vector<double>& row : rows) {
    QStringList cells;
    for (double value : row) cells << QString::number(value, 'g', 15);
    text += cells.join(QLatin1Char(',')).toUtf8() + "\n";
  }
  const QString error = WriteWholeFile(fileName, text);
  return error.isEmpty() ? QString() : QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + error;
}

struct TRunOptions {
  QString OutFolder;
  double StartTime = 0, EndTime = 10, Step = 0.01, OutputStep = 0.1;
};

// Options come in pairs of a name and a value; times must be numbers, steps positive and the end
// after the start.
bool ParseRunOptions(const QStringList& words, TRunOptions& options) {
  if (words.size() % 2 != 0) return false;
  for (int i = 0; i < words.size(); i += 2) {
    const QString& name = words[i];
    const QString& value = words[i + 1];
    if (name == QLatin1String("--out")) {
      options.OutFolder = value;
      continue;
    }
    if (!IsValidFloat(value)) return false;
    const double number = ToFloat(value);
    if (name == QLatin1String("--start")) options.StartTime = number;
    else if (name == QLatin1String("--end")) options.EndTime = number;
    else if (name == QLatin1String("--step")) options.Step = number;
    else if (name == QLatin1String("--output-step")) options.OutputStep = number;
    else return false;
  }
  return options.Step > 0 && options.OutputStep > 0 && options.EndTime > options.StartTime;
}

int RunModel(const QString& name, const TRunOptions& options) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QString modelFile, libraryFile, error;
  TModel model;
  if (ModelFiles(name, modelFile, libraryFile, error)) model.LoadModel(modelFile, error);
  if (!error.isEmpty()) {
    err << error << "\n";
    return 1;
  }
  TModelCheck check;
  if (check.Run(model) > 0) {
    err << "The model check found " << check.NrErrors() << " problem(s):\n";
    for (const TCheckError& row : check.Errors())
      err << "  " << CheckTypeAbbreviation(row.Type).leftJustified(3) << row.Component << "  [" << row.Source << "]  "
          << row.Message << "\n";
    return 1;
  }

  TCompileSettings settings;
  settings.CompilerDirectory = QStringLiteral("/usr/");
  settings.TemplateDirectory = RootContainer().TemplateDir();
  settings.ModelDirectory = ExtractFilePath(modelFile);
  settings.DLLFilename = libraryFile;
  PrintingFeedback feedback;
  TCompilerController compiler(model, settings);
  compiler.Init(&feedback, error);
  if (error.isEmpty()) compiler.DoCompile(error);
  if (!error.isEmpty()) {
    err << error << "\n";
    return 1;
  }
  out << "Compiled " << libraryFile << "\n";

  PrintingReporter reporter;
  TModelWrapper wrapper(libraryFile, true, &reporter);
  if (!wrapper.Connected() || !wrapper.InfoVerifyChecksum(model.Checksum())) {
    err << (wrapper.Connected() ? QStringLiteral("The library was not compiled from this model") : wrapper.LoadMessage())
        << "\n";
    return 1;
  }
  const double startTime = options.StartTime, endTime = options.EndTime;
  const double outputStep = options.OutputStep, step = options.Step;
  constexpr int32_t rk4Fixed = 2, synchronizeOutput = 3;
  wrapper.Setup(rk4Fixed, 3, step, step, step, 1e-3, 1e-10);
  wrapper.SetTimeControl(startTime, endTime, synchronizeOutput, outputStep, 1);
  // Tabulars take their default data files, relative to the model's folder.
  TTabularList data;
  std::vector<const TTabular*> tabulars;
  for (int i = 0; i < model.Tabulars.Count(); ++i) {
    const TTabular* tabular = model.Tabulars.Object(i);
    if (tabular->IsComment()) continue;
    tabulars.push_back(tabular);
    data.AddColumnInfo(tabular->Name, QDir(ExtractFilePath(modelFile)).absoluteFilePath(tabular->DefaultFile),
                       tabular->ColumnNumber, DelimiterChars(tabular->Delimiters), tabular->TreatMultipleAsOne);
  }
  data.ReadAllData(error);
  if (!error.isEmpty()) {
    err << error << "\n";
    return 1;
  }
  for (size_t i = 0; i < tabulars.size(); ++i) {
    std::vector<double> index, values;
    data.GetAllEntries(tabulars[i]->Name, index, values);
    wrapper.FillTabular(int32_t(i + 1), int32_t(index.size()), index, values);
  }
  std::vector<double> params(wrapper.InfoNumPar() + 1), states(wrapper.InfoNumStVar() + 1);
  std::vector<uint8_t> paramMask(params.size()), stateMask(states.size());
  wrapper.SetInitialState(params, paramMask, states, stateMask);

  TSymbolTable table;
  model.FillSymbolTable(table);
  const int numOut = wrapper.InfoNumOut();
  QStringList header;
  for (int i = 0; i <= numOut; ++i) header << QStringLiteral("v%1").arg(i);
  for (int i = 0; i < table.GlobalSymCount(); ++i) {
    const TSymTabEntry* entry = table.GlobalSym(i);
    if (entry && entry->CompType != tpIntFunc && entry->CompType != tpAuxFunc && entry->CompType != tpFamily &&
        entry->VarIndex >= 0 && entry->VarIndex <= numOut)
      header[entry->VarIndex] = entry->Identity;
  }
  std::vector<std::vector<double>> rows;
  std::vector<double> outputs(numOut + 1);
  double time = startTime;
  int32_t status = 0;
  while (wrapper.Initialised()) {
    wrapper.GetOutputs(outputs);
    rows.push_back(outputs);
    if (status != 0) break;
    wrapper.DoOutputInterval(time, status);
  }
  const QString folder = AddBackslash(options.OutFolder.isEmpty() ? ExtractFilePath(modelFile) : ExpandFileName(options.OutFolder));
  QDir().mkpath(folder);
  const QString csv = folder + QFileInfo(modelFile).completeBaseName() + QStringLiteral(".csv");
  error = WriteCsv(csv, header, rows);
  if (!error.isEmpty()) {
    err << error << "\n";
    return 1;
  }
  out << "Wrote " << rows.size() << " rows of " << header.size() << " outputs to " << csv << "\n";

  // The picture: state variables and auxiliary variables (at most six) against time.
  std::vector<double> times;
  for (const std::vector<double>& row : rows) times.push_back(row[0]);
  std::vector<TPlotSeries> series;
  const int offsetAv = table.OffsetAv();
  for (int v = 1; v <= table.OffsetAv() + table.NumAv() && series.size() < 6; ++v) {
    if (v == offsetAv) continue;  // the end time
    TPlotSeries s{header[v], {}};
    for (const std::vector<double>& row : rows) s.Values.push_back(row[size_t(v)]);
    series.push_back(std::move(s));
  }
  const QString svg = ChangeFileExt(csv, QStringLiteral(".svg"));
  error = WriteSvgPlot(svg, model.MName, QStringLiteral("time (%1)").arg(model.MTimeUnit), times, series);
  if (!error.isEmpty()) {
    err << error << "\n";
    return 1;
  }
  out << "Plotted " << series.size() << " outputs to " << svg << "\n";
  return wrapper.Initialised() ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() >= 2 && arguments[1] == QLatin1String("demo"))
    return RunDemo(arguments.size() >= 3 ? arguments[2] : QString());
  if (arguments.size() >= 3 && arguments[1] == QLatin1String("run")) {
    TRunOptions options;
    if (ParseRunOptions(arguments.mid(3), options)) return RunModel(arguments[2], options);
  }
  QTextStream(stdout) << "zelto-cli " << ZELTO_VERSION << "\n"
                      << "usage: zelto-cli demo [folder]\n"
                      << "       zelto-cli run <bundle.zmd|model.mdl> [--out <folder>] [--start <time>] [--end <time>]\n"
                      << "                     [--step <time step>] [--output-step <time>]\n";
  return arguments.size() >= 2 ? 2 : 0;
}
