// Zelto's command-line program: works on model bundles without the desktop program.
//
//   zelto-cli demo [folder]   builds a small logistic-growth model, saves it to a model file in
//                             folder (a temporary folder when none is given), loads it back and
//                             prints its summary, its symbol table in dependency order and its
//                             checksum.
#include "model/Model.h"
#include "model/ModelIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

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

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() >= 2 && arguments[1] == QLatin1String("demo"))
    return RunDemo(arguments.size() >= 3 ? arguments[2] : QString());
  QTextStream(stdout) << "zelto-cli " << ZELTO_VERSION << "\n"
                      << "usage: zelto-cli demo [folder]\n";
  return arguments.size() >= 2 ? 2 : 0;
}
