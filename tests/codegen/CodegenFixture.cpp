// Models built in code for the code generator and compiler driver tests.
#include "CodegenFixture.h"

#include <QFile>

namespace {
// Sets only the name and the time unit "d"; the version is left empty.
std::unique_ptr<TModel> NewModel(const QString& name) {
  auto model = std::make_unique<TModel>();
  model->MName = name;
  model->MTimeUnit = QStringLiteral("d");
  return model;
}
}  // namespace

// Every tabular reads column 2 of "<name>.csv", comma-delimited, with the given index variable and
// interpolation.
TTabular* AddTabular(TModel& model, const QString& name, const QString& indexVar, const QString& interpolation) {
  auto* tabular = AddComponent<TTabular>(model, name);
  tabular->IndexVar = indexVar;
  tabular->Interpolation = interpolation;
  tabular->DefaultFile = name + ".csv";
  tabular->ColumnNumber = 2;
  tabular->Delimiters = QStringLiteral("Comma");
  return tabular;
}

// kind is stored as SpStKind, such as spDelay or spMaximum; the kind-specific fields are left for
// the caller to set.
TSpecialState* AddSpecial(TModel& model, const QString& name, int kind, const QString& dependsOn) {
  auto* state = AddComponent<TSpecialState>(model, name);
  state->SpStKind = kind;
  state->DependsOn = dependsOn;
  return state;
}

// Clearing to zero formulas first removes anything already in the list. Pairs go to positions
// i/2+1, and a trailing unpaired element is ignored. For example, {"time <
// 5","1","<default>","0","x > 2","2"} fills positions 1 to 3.
void SetConditional(TModelFormulas& formulas, const QStringList& pairs) {
  formulas.setConditional(true);
  formulas.setNrOfFormulas(0);
  for (int i = 0; i + 1 < pairs.size(); i += 2) {
    formulas.SetCondition(i / 2 + 1, pairs[i]);
    formulas.SetFormula(i / 2 + 1, pairs[i + 1]);
  }
}

// For states = 3 this builds x1' = -k*x1, a1 = twice(k*x1)/2, x2' = a1 - k*x2, a2 and x3, plus
// ratio. With states of 1 or less, only x1 and ratio remain.
std::unique_ptr<TModel> LargeModel(int states) {
  auto model = NewModel(QStringLiteral("Large chain"));
  AddParameter(*model, "k", "0.5", cpAdjustable);
  AddParameter(*model, "divisor", "2", cpAdjustable);
  AddFunction(*model, "twice", "x", "2*x");
  AddState(*model, "x1", "-k*x1", "1");
  for (int i = 2; i <= states; ++i) {
    const QString previous = QString::number(i - 1), name = QString::number(i);
    // twice doubles its argument and the result is halved, so a(i) equals k*x(i).
    AddAux(*model, "a" + previous, "twice(k*x" + previous + ")/2");
    AddState(*model, "x" + name, "a" + previous + " - k*x" + name, "0");
  }
  AddAux(*model, "ratio", "x1/divisor");
  return model;
}

std::unique_ptr<TModel> LogisticModel() {
  auto model = NewModel(QStringLiteral("Logistic growth"));
  AddState(*model, "N", "growth", "10");
  AddAux(*model, "growth", "r*N*(1 - N/K)");
  AddParameter(*model, "r", "0.5", cpAdjustable);
  AddParameter(*model, "K", "1000", cpFixed);
  return model;
}

std::unique_ptr<TModel> NumbersModel() {
  auto model = NewModel(QStringLiteral("Whole numbers"));
  AddState(*model, "n", "0", "010")->Maximum = "010";
  AddParameter(*model, "p", "010", cpFixed)->Maximum = "010";
  AddAux(*model, "half", "7/2");
  // In C++ int arithmetic 7/2 gives 3, 100000*100000 overflows, 010 is octal 8, 09 is not a valid
  // literal, and 2147483647 + 1 overflows a 32-bit int.
  AddAux(*model, "product", "100000*100000");
  AddAux(*model, "octal", "010 + 1");
  AddAux(*model, "wide", "2147483647 + 1");
  AddAux(*model, "huge", "99999999999999999999");
  AddAux(*model, "nine", "09");
  return model;
}

std::unique_ptr<TModel> AllKindsModel() {
  auto model = NewModel(QStringLiteral("All kinds"));
  AddState(*model, "x", "-k*x + f1(x, 2)", "1")->Minimum = "0";
  auto* y = AddState(*model, "y", "0", "k");
  SetConditional(y->FormulaList, {"time < 5", "1", "<default>", "0", "x > 2", "2"});
  AddState(*model, "_ comment", "", "");
  AddAux(*model, "v", "x*2 + tab1")->Maximum = "100";
  AddAux(*model, "w", "longNameAlpha*longNameBeta + longNameAlpha/longNameBeta - sin(longNameAlpha) "
                      "+ cos(longNameBeta) + ln(abs(x) + 1) + pow(x, 2) + min2(x, y)");
  AddPseudo(*model, "p", "k*2");
  AddParameter(*model, "k", "0.5", cpFixed);
  auto* c = AddParameter(*model, "c", "3", cpAdjustable);
  c->Minimum = "0";
  // The maximum of c is given by the name k, not a number.
  c->Maximum = "k";
  AddParameter(*model, "longNameAlpha", "1.5", cpFree);
  AddParameter(*model, "longNameBeta", "2.5", cpEstimated);
  AddTabular(*model, "tab1", "time", "Linear");
  AddTabular(*model, "tab2", "c", "Step Function");
  AddTabular(*model, "tab3", "x", "quadratic");
  AddFunction(*model, "f1", "a, b", "a*b");
  // A function with no arguments.
  AddFunction(*model, "f0", "", "pi()");
  AddSpecial(*model, "hyst", spHysteresis, "x")->Offset = "0.1";
  auto* del = AddSpecial(*model, "del", spDelay, "x");
  del->Delay = "1";
  del->InitialValue = "0";
  AddSpecial(*model, "frz", spFreeze, "x")->Condition = "time > 2";
  auto* sc = AddSpecial(*model, "sc", spStepCondition, "x");
  sc->InitialValue = "0";
  sc->StepValue = "c";
  sc->Condition = "x < 0.5";
  AddSpecial(*model, "avg", spAverage, "x");
  AddSpecial(*model, "mn", spMinimum, "x");
  AddSpecial(*model, "mx", spMaximum, "x");
  return model;
}

std::unique_ptr<TModel> SpecialsModel() {
  auto model = NewModel(QStringLiteral("Specials"));
  AddState(*model, "x", "1", "0");  // x = time
  AddAux(*model, "input", "tab");
  AddAux(*model, "ratio", "(x + 1)/divisor");
  AddParameter(*model, "d", "1", cpAdjustable);
  AddParameter(*model, "divisor", "1", cpAdjustable);
  AddTabular(*model, "tab", "time", "Linear");
  AddSpecial(*model, "delayed", spDelay, "x")->Delay = "d";
  AddSpecial(*model, "high", spMaximum, "input");
  AddSpecial(*model, "frozen", spFreeze, "x")->Condition = "time >= 5";
  return model;
}

QString ReadText(const QString& fileName) {
  QFile file(fileName);
  // An unreadable file yields text that names it rather than an empty string, so a comparison
  // fails and shows which file was missing.
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<cannot read %1>").arg(fileName);
  return QString::fromUtf8(file.readAll());
}

// The name is appended directly to CODEGEN_EXPECTED_DIR, so that path must end with a separator.
QString Expected(const QString& name) { return ReadText(QStringLiteral(CODEGEN_EXPECTED_DIR) + name); }
