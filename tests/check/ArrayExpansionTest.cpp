// Array expansion: element order and names, formula lists by kind of list, per-kind fields, a
// whole array model that expands into a model passing the check, the check window's hook, bad
// array models that fail with a clear message and leave the array model untouched, and saving an
// expansion as a new bundle.
#include "check/ArrayExpansion.h"

#include "CheckFixture.h"
#include "check/CheckSession.h"
#include "formula/Transform.h"
#include "model/ModelIndex.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Also switches the model to arrays, so any model given a family counts as an array model.
void AddFamily(TModel& model, const QString& name, const QString& size) {
  model.setUsesArrays(true);
  model.ArrayFamilies()->Add(name, new TFamilyInfo(name, size));
}

std::unique_ptr<TModel> Expanded(const TModel& model, QStringList* messages = nullptr) {
  return ExpandModel(model, messages);
}

// Names in the order the model holds the components of that kind.
QStringList Names(const TModel& model, TComponentType kind) {
  QStringList names;
  for (int i = 0; i < model.ComponentCount(kind); ++i) names << model.Component(kind, i)->Name;
  return names;
}

// Looks the name up with FindVariable and returns the first formula; a component without a formula
// list gives the placeholder text.
QString Formula(const TModel& model, const QString& name) {
  int type = 0, index = 0;
  model.FindVariable(name, type, index);
  const auto* component = dynamic_cast<const TFormulaComponent*>(model.Component(KindOfTypeCode(type), index));
  return component ? component->FormulaList.GetFormula(1) : QStringLiteral("<no such component>");
}

// The array model as the model file would hold it, to show that an expansion changed nothing.
QByteArray Saved(TModel& model) {
  // Saving would change the model's own flags, so Changed and ChangedSinceSave are stored first
  // and put back afterwards; the snapshot must not alter the model it describes. An empty result
  // means the save or the read failed.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.mdl"));
  QString error;
  const bool changed = model.Changed(), sinceSave = model.ChangedSinceSave;
  model.SaveModel(file, error);
  model.setChanged(changed);
  model.ChangedSinceSave = sinceSave;
  QFile f(file);
  if (!error.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
  // The save date changes from one second to the next: it is left out of the comparison.
  static const QRegularExpression date(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\(\\d{2}:\\d{2}:\\d{2}\\)"));
  // Reading and writing as Latin-1 keeps every byte, so only the date text differs from the file.
  return QString::fromLatin1(f.readAll()).replace(date, QStringLiteral("(save date)")).toLatin1();
}

}  // namespace

// A model without arrays is copied. The name gains " (expanded)", and metadata, units and password
// carry over. UsesArrays is false, and Changed is false while ChangedSinceSave is true, with
// ChangedSinceCheck and CheckOk false. Formulas lose their blanks and a padded <default> condition
// is trimmed.
TEST(ArrayExpansion, ModelWithoutArraysBecomesAPlainCopy) {
  auto model = NewModel();
  model->MDesc = "desc";
  model->MAuthors = "me";
  model->MReferences = "refs";
  model->MDate = "2024-01-01 (10:00:00)";
  model->Password = "secret";
  AddState(*model, "x", "-k*x", "2")->UnitStr = "kg";
  AddParameter(*model, "k", "0.5")->UnitStr = "1/d";
  model->AddUnit("d");
  model->AddUnit("kg");
  model->AddUnit("1/d");
  TAuxVariable* a = AddAux(*model, "a", "x");
  // A conditional list with a padded default condition, to show how conditions are normalised.
  a->FormulaList.setConditional(true);
  a->FormulaList.SetCondition(1, "x > 1");
  a->FormulaList.SetFormula(1, "2 * x");
  a->FormulaList.SetCondition(2, " <default> ");
  a->FormulaList.SetFormula(2, "x");
  model->setChanged(true);

  std::unique_ptr<TModel> expanded = Expanded(*model);
  ASSERT_TRUE(expanded);
  EXPECT_EQ(expanded->MName, "Test (expanded)");
  EXPECT_EQ(expanded->MVer, model->MVer);
  EXPECT_EQ(expanded->MDate, model->MDate);
  EXPECT_EQ(expanded->MTimeUnit, "d");
  EXPECT_EQ(expanded->MDesc, "desc");
  EXPECT_EQ(expanded->MAuthors, "me");
  EXPECT_EQ(expanded->MReferences, "refs");
  EXPECT_EQ(expanded->Password, "secret");
  EXPECT_FALSE(expanded->UsesArrays());
  EXPECT_FALSE(expanded->Changed());
  EXPECT_TRUE(expanded->ChangedSinceSave);
  EXPECT_FALSE(expanded->ChangedSinceCheck);
  EXPECT_FALSE(expanded->CheckOk);
  EXPECT_EQ(expanded->UnitList, model->UnitList);

  const TStateVariable* x = expanded->StateVars.Find("x");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->InitDefault, "2");
  EXPECT_FALSE(x->FormulaList.Conditional());
  EXPECT_EQ(x->FormulaList.GetCondition(1), "<default>");
  EXPECT_EQ(x->FormulaList.GetFormula(1), "-k*x");
  const TAuxVariable* ea = expanded->AuxVars.Find("a");
  ASSERT_TRUE(ea);
  EXPECT_TRUE(ea->FormulaList.Conditional());
  EXPECT_EQ(ea->FormulaList.NrOfFormulas(), 2);
  EXPECT_EQ(ea->FormulaList.GetCondition(1), "x>1");
  EXPECT_EQ(ea->FormulaList.GetFormula(1), "2*x");
  EXPECT_EQ(ea->FormulaList.GetCondition(2), "<default>");
  EXPECT_TRUE(CheckRows(*expanded).isEmpty());
}

// Elements run with the last index fastest. Each index runs from lower to the family size plus
// upperOffset: size 3 with lower 0 gives 0 to 3, and size 1 with lower -2 gives -2 to 1, where -2
// and -1 are written m2 and m1. Size 3 with offset -1 gives 1 to 2, and size 1 with offset 1 also
// gives 1 to 2.
TEST(ArrayExpansion, ElementsFollowTheIndicesLikeAnOdometer) {
  struct Index {
    const char* family;
    const char* size;
    int lower;
    int upperOffset;
  };
  struct Case {
    const char* what;
    std::vector<Index> indices;
    QStringList names;
  };
  const Case cases[] = {
      {"two families of sizes 2 and 3", {{"f", "2", 1, 0}, {"g", "3", 1, 0}},
       {"x_1_1", "x_1_2", "x_1_3", "x_2_1", "x_2_2", "x_2_3"}},
      {"lower bound 0", {{"f", "3", 0, 0}}, {"x_0", "x_1", "x_2", "x_3"}},
      {"negative lower bound", {{"f", "1", -2, 0}}, {"x_m2", "x_m1", "x_0", "x_1"}},
      {"upper offsets below and above the size", {{"f", "3", 1, -1}, {"g", "1", 1, 1}},
       {"x_1_1", "x_1_2", "x_2_1", "x_2_2"}},
      {"a size that is no number counts as 1", {{"f", "many", 1, 0}}, {"x_1"}},
      {"one family twice", {{"f", "2", 1, 0}, {"f", "2", 1, 0}}, {"x_1_1", "x_1_2", "x_2_1", "x_2_2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = NewModel();
    TAuxVariable* x = AddAux(*model, "x", "1");
    int n = 0;
    for (const Index& index : c.indices) {
      // A family that is used twice is added only once.
      if (!model->UsesArrays() || !model->ArrayFamilies()->Contains(index.family))
        AddFamily(*model, index.family, index.size);
      // Indices are named i1, i2 and so on in the order added, with lower bound and offset taken
      // from the case.
      x->AddIndex(QString("i%1").arg(++n), index.family, index.lower, index.upperOffset);
    }
    std::unique_ptr<TModel> expanded = Expanded(*model);
    ASSERT_TRUE(expanded);
    EXPECT_EQ(Names(*expanded, tpAuxVar), c.names);
  }
}

// In bracket subscripts, index names become element values, family names become their sizes and
// the arithmetic is evaluated. Outside brackets, an index name becomes its value, in parentheses
// when negative. For z_m1, i is -1, so i * i ^ 2 becomes (-1)*(-1)^2 and k[i + 1] becomes k_0.
TEST(ArrayExpansion, IndexArithmeticAndIndexValuesInTexts) {
  auto model = NewModel();
  AddFamily(*model, "n", "3");
  AddFamily(*model, "m", "2");
  // Lower bound 0 gives k_0 to k_3, so k[i-1] for i = 1 and k[n] both exist.
  AddParameter(*model, "k", "1")->AddIndex("i", "n", 0);
  TAuxVariable* y = AddAux(*model, "y", "k[i-1] + k[n] * j + i");
  y->AddIndex("i", "n", 1);
  y->AddIndex("j", "m", 1);
  // Unindexed, so only literal subscripts: y[n, m] becomes y_3_2 and y[1, 1+1] becomes y_1_2.
  AddAux(*model, "total", "y[n, m] + y[1, 1+1]");
  AddAux(*model, "z", "2 - i * i ^ 2 + k[i + 1]")->AddIndex("i", "m", -1, -1);
  TAuxVariable* w = AddAux(*model, "w", "");
  // Family m has size 2, so w and z both run from -1 to 1. For w_m1 both parts of the condition
  // hold (-(-1) = 1 > 0) and z[-i] gives z_1. For w_0 the condition fails and the default gives
  // z_0.
  w->AddIndex("i", "m", -1, -1);
  w->FormulaList.setIndexConditional(true);
  w->FormulaList.SetCondition(1, "i = -1 & -i > 0");
  w->FormulaList.SetFormula(1, "z[-i]");
  w->FormulaList.SetCondition(2, "<default>");
  w->FormulaList.SetFormula(2, "z[i]");

  std::unique_ptr<TModel> expanded = Expanded(*model);
  ASSERT_TRUE(expanded);
  EXPECT_EQ(Formula(*expanded, "y_1_1"), "k_0+k_3*1+1");
  EXPECT_EQ(Formula(*expanded, "y_3_2"), "k_2+k_3*2+3");
  EXPECT_EQ(Formula(*expanded, "total"), "y_3_2+y_1_2");
  EXPECT_EQ(Formula(*expanded, "z_m1"), "2-(-1)*(-1)^2+k_0");
  EXPECT_EQ(Formula(*expanded, "z_1"), "2-1*1^2+k_2");
  EXPECT_EQ(Formula(*expanded, "w_m1"), "z_1");
  EXPECT_EQ(Formula(*expanded, "w_0"), "z_0");
  EXPECT_EQ(CheckRows(*expanded), QList<TCheckError>());
}

// An index-conditional list becomes one plain formula per element: the formula of the first
// condition that holds for that element's indices, or else the default. A conditional list keeps
// its conditions, with index values put in.
TEST(ArrayExpansion, FormulaListsByKindOfList) {
  auto model = NewModel();
  AddFamily(*model, "n", "4");
  AddParameter(*model, "c", "1");
  // Index conditions for the first and the last element and a default.
  TAuxVariable* a = AddAux(*model, "a", "");
  a->AddIndex("i", "n", 1);
  TModelFormulas& list = a->FormulaList;
  list.setIndexConditional(true);
  list.SetCondition(1, "i = 1");
  list.SetFormula(1, "c * i");
  list.SetCondition(2, "i = n");
  // With n of size 4, a_4 takes this formula and a_2 and a_3 take the default, so a_4 is a_3+1.
  list.SetFormula(2, "a[i-1] + 1");
  list.SetCondition(3, "<default>");
  list.SetFormula(3, "a[i-1]");
  // A conditional list: index values are put into the conditions too.
  TAuxVariable* b = AddAux(*model, "b", "");
  b->AddIndex("i", "n", 1);
  b->FormulaList.setConditional(true);
  b->FormulaList.SetCondition(1, "time > i");
  b->FormulaList.SetFormula(1, "a[i]");
  b->FormulaList.SetCondition(2, "<default>");
  b->FormulaList.SetFormula(2, "0");
  // Both flags: the index condition decides, the element has one plain formula.
  TAuxVariable* d = AddAux(*model, "d", "");
  d->AddIndex("i", "n", 1);
  d->FormulaList.setConditional(true);
  d->FormulaList.setIndexConditional(true);
  d->FormulaList.SetCondition(1, "<default>");
  d->FormulaList.SetFormula(1, "1");
  // The default comes first here, yet d_3 and d_4 take this later condition, because the default
  // is used only when no condition holds.
  d->FormulaList.SetCondition(2, "i >= 3");
  d->FormulaList.SetFormula(2, "b[i]");

  std::unique_ptr<TModel> expanded = Expanded(*model);
  ASSERT_TRUE(expanded);
  const struct {
    const char* name;
    const char* formula;
  } expected[] = {
      {"a_1", "c*1"}, {"a_2", "a_1"}, {"a_3", "a_2"}, {"a_4", "a_3+1"},
      {"d_1", "1"},   {"d_2", "1"},   {"d_3", "b_3"}, {"d_4", "b_4"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const TAuxVariable* element = expanded->AuxVars.Find(e.name);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->FormulaList.GetFormula(1), e.formula);
    EXPECT_EQ(element->FormulaList.NrOfFormulas(), 1);
    EXPECT_EQ(element->FormulaList.GetCondition(1), "<default>");
    EXPECT_FALSE(element->FormulaList.Conditional());
    EXPECT_FALSE(element->FormulaList.IndexConditional());
  }
  // b keeps its two-entry conditional list, with 3 put in for i in both the condition and the
  // formula.
  const TAuxVariable* b3 = expanded->AuxVars.Find("b_3");
  ASSERT_TRUE(b3);
  EXPECT_TRUE(b3->FormulaList.Conditional());
  EXPECT_EQ(b3->FormulaList.GetCondition(1), "time>3");
  EXPECT_EQ(b3->FormulaList.GetFormula(1), "a_3");
  EXPECT_EQ(b3->FormulaList.GetCondition(2), "<default>");
  EXPECT_EQ(b3->FormulaList.GetFormula(2), "0");
  EXPECT_TRUE(CheckRows(*expanded).isEmpty());
}

// Tabular elements get column numbers counting up from the array's own, 2 to 5, while the plain u
// keeps 7. Parameter elements take their DefaultValue from the index-conditional ValuesList and
// lose both the list and ArraySpec. The function f has no indices; it keeps its conditions
// untranslated and has IndexConditional cleared. s starts its index at 2, which gives s_2 to s_4.
TEST(ArrayExpansion, FieldsOfEachKind) {
  auto model = NewModel();
  AddFamily(*model, "n", "4");
  TTabular* t = AddTabular(*model, "t", "time");
  t->AddIndex("i", "n", 1);
  t->ColumnNumber = 2;
  t->DefaultFile = "data.txt";
  t->Delimiters = "Tab";
  t->TreatMultipleAsOne = true;
  t->Interpolation = "Linear";
  AddTabular(*model, "u", "time")->ColumnNumber = 7;

  TParameter* p = AddParameter(*model, "p", "5", cpAdjustable);
  p->AddIndex("i", "n", 1);
  p->MinAccepted = "0";
  p->MaxAccepted = "100";
  p->OnlyIntegerValues = true;
  p->Distribution = "normal";
  p->UnitStr = "kg";
  p->Minimum = "-1";
  p->Maximum = "1000";
  p->Description = "a parameter";
  p->ValuesList = std::make_unique<TModelFormulas>();
  p->ValuesList->setIndexConditional(true);
  p->ValuesList->SetCondition(1, "i = 1");
  p->ValuesList->SetFormula(1, "10");
  p->ValuesList->SetCondition(2, "i > 2");
  p->ValuesList->SetFormula(2, "i");

  TAuxFunction* f = AddFunction(*model, "f", "u, v", "u");
  f->FormulaList.setConditional(true);
  f->FormulaList.setIndexConditional(true);
  f->FormulaList.SetCondition(1, "u > v");
  f->FormulaList.SetFormula(1, "u");
  f->FormulaList.SetCondition(2, "<default>");
  f->FormulaList.SetFormula(2, "v");

  AddState(*model, "x", "-x[i]", "p[i]")->AddIndex("i", "n", 1);
  TSpecialState* s = AddSpecial(*model, "s", spStepCondition);
  s->AddIndex("i", "n", 2);
  s->DependsOn = "x[i]";
  s->InitialValue = "p[i-1]";
  s->StepValue = "i";
  s->Condition = "x[i] > p[i] + i";

  std::unique_ptr<TModel> expanded = Expanded(*model);
  ASSERT_TRUE(expanded);
  EXPECT_EQ(Names(*expanded, tpTabular), QStringList({"t_1", "t_2", "t_3", "t_4", "u"}));
  for (int i = 0; i < 4; ++i) {
    const TTabular* e = expanded->Tabulars.Object(i);
    EXPECT_EQ(e->ColumnNumber, 2 + i);
    EXPECT_EQ(e->IndexVar, "time");
    EXPECT_EQ(e->DefaultFile, "data.txt");
    EXPECT_EQ(e->Delimiters, "Tab");
    EXPECT_TRUE(e->TreatMultipleAsOne);
    EXPECT_EQ(e->Interpolation, "Linear");
  }
  EXPECT_EQ(expanded->Tabulars.Find("u")->ColumnNumber, 7);

  // Traced: p_1 meets i = 1 and takes 10, while p_3 and p_4 meet i > 2 and take their own index
  // values.
  const QString defaults[] = {"10", "5", "3", "4"};  // p_2: no condition holds, the default value stays
  for (int i = 0; i < 4; ++i) {
    const TParameter* e = expanded->Parameters.Object(i);
    SCOPED_TRACE(e->Name.toStdString());
    EXPECT_EQ(e->DefaultValue, defaults[i]);
    EXPECT_FALSE(e->ValuesList);
    EXPECT_EQ(e->ConParKind, cpAdjustable);
    EXPECT_EQ(e->MinAccepted, "0");
    EXPECT_EQ(e->MaxAccepted, "100");
    EXPECT_TRUE(e->OnlyIntegerValues);
    EXPECT_EQ(e->Distribution, "normal");
    EXPECT_EQ(e->UnitStr, "kg");
    EXPECT_EQ(e->Minimum, "-1");
    EXPECT_EQ(e->Maximum, "1000");
    EXPECT_EQ(e->Description, "a parameter");
    EXPECT_FALSE(e->ArraySpec);
  }

  const TAuxFunction* ef = expanded->AuxFuncs.Find("f");
  ASSERT_TRUE(ef);
  EXPECT_EQ(ef->Arguments(), "u, v");
  EXPECT_EQ(ef->NrArguments, 2);
  EXPECT_TRUE(ef->FormulaList.Conditional());
  EXPECT_FALSE(ef->FormulaList.IndexConditional());
  EXPECT_EQ(ef->FormulaList.GetCondition(1), "u > v");  // untranslated
  EXPECT_EQ(ef->FormulaList.GetFormula(2), "v");

  // The initial value p[i] is translated like a formula.
  EXPECT_EQ(expanded->StateVars.Find("x_3")->InitDefault, "p_3");
  EXPECT_EQ(Names(*expanded, tpSpecStat), QStringList({"s_2", "s_3", "s_4"}));
  const TSpecialState* s3 = expanded->SpecStates.Find("s_3");
  EXPECT_EQ(s3->SpStKind, spStepCondition);
  EXPECT_EQ(s3->DependsOn, "x_3");
  // InitialValue p[i-1] with i = 3 gives p_2.
  EXPECT_EQ(s3->InitialValue, "p_2");
  EXPECT_EQ(s3->StepValue, "3");
  EXPECT_EQ(s3->Condition, "x_3>p_3+3");
  EXPECT_TRUE(s3->Delay.isEmpty());
  EXPECT_EQ(CheckRows(*expanded), QList<TCheckError>());
}

// The heading-named auxiliary and the cpComment parameter are copied once, without an ArraySpec.
// Every text is kept as written, conditions and flags included, even though none of them would
// parse.
TEST(ArrayExpansion, CommentIsCopiedUntouched) {
  auto model = NewModel();
  AddFamily(*model, "n", "3");
  TAuxVariable* comment = AddAux(*model, "_____ Heading", "not a [ formula");
  comment->AddIndex("i", "n", 1);
  comment->FormulaList.setIndexConditional(true);
  comment->FormulaList.SetCondition(1, "i ==== 1");
  comment->Description = "words";
  TParameter* pc = AddParameter(*model, "_params", "?? text", cpComment);
  pc->UnitStr = "u";

  std::unique_ptr<TModel> expanded = Expanded(*model);
  ASSERT_TRUE(expanded);
  ASSERT_EQ(Names(*expanded, tpAuxVar), QStringList({"_____ Heading"}));
  const TAuxVariable* copy = expanded->AuxVars.Object(0);
  EXPECT_EQ(copy->FormulaList.GetFormula(1), "not a [ formula");
  EXPECT_EQ(copy->FormulaList.GetCondition(1), "i ==== 1");
  EXPECT_TRUE(copy->FormulaList.IndexConditional());
  EXPECT_EQ(copy->Description, "words");
  EXPECT_FALSE(copy->ArraySpec);
  EXPECT_EQ(expanded->Parameters.Object(0)->DefaultValue, "?? text");
  EXPECT_EQ(expanded->Parameters.Object(0)->UnitStr, "u");
}

// A small population model over age classes: the kinds together, as a modeller writes them.
std::unique_ptr<TModel> AgeClassModel() {
  // Three age classes, each with its own mortality mu. The first class gains births, the last one
  // (c = classes) has no ageing loss of its own, and the classes between take the default formula.
  // births reads the last class, and peak follows each class.
  auto model = NewModel();
  model->MName = "Age classes";
  AddFamily(*model, "classes", "3");
  TParameter* mortality = AddParameter(*model, "mu", "0.1");
  mortality->AddIndex("c", "classes", 1);
  AddParameter(*model, "ageing", "0.5");
  TStateVariable* n = AddState(*model, "N", "", "10");
  n->AddIndex("c", "classes", 1);
  n->FormulaList.setIndexConditional(true);
  n->FormulaList.SetCondition(1, "c = 1");
  n->FormulaList.SetFormula(1, "births - (mu[c] + ageing) * N[c]");
  n->FormulaList.SetCondition(2, "c = classes");
  n->FormulaList.SetFormula(2, "ageing * N[c-1] - mu[c] * N[c]");
  n->FormulaList.SetCondition(3, "<default>");
  n->FormulaList.SetFormula(3, "ageing * N[c-1] - (mu[c] + ageing) * N[c]");
  AddAux(*model, "births", "0.8 * N[classes]");
  TSpecialState* peak = AddSpecial(*model, "peak", spMaximum);
  peak->AddIndex("c", "classes", 1);
  peak->DependsOn = "N[c]";
  return model;
}

// Elements take their array's place in the component order, so mu_1 to mu_3 come before ageing.
// N_3 takes the c = classes formula because classes has size 3. Saving and loading keep the
// checksum and a clean check.
TEST(ArrayExpansion, ArrayModelExpandsIntoAModelThatPassesTheCheck) {
  auto model = AgeClassModel();
  ASSERT_TRUE(CheckRows(*model).isEmpty());

  std::unique_ptr<TModel> expanded = Expanded(*model);
  ASSERT_TRUE(expanded);
  EXPECT_EQ(Names(*expanded, tpStateVar), QStringList({"N_1", "N_2", "N_3"}));
  EXPECT_EQ(Names(*expanded, tpConPar), QStringList({"mu_1", "mu_2", "mu_3", "ageing"}));
  EXPECT_EQ(Formula(*expanded, "N_1"), "births-(mu_1+ageing)*N_1");
  EXPECT_EQ(Formula(*expanded, "N_2"), "ageing*N_1-(mu_2+ageing)*N_2");
  EXPECT_EQ(Formula(*expanded, "N_3"), "ageing*N_2-mu_3*N_3");
  EXPECT_EQ(Formula(*expanded, "births"), "0.8*N_3");
  EXPECT_EQ(expanded->SpecStates.Find("peak_2")->DependsOn, "N_2");
  EXPECT_TRUE(CheckRows(*expanded).isEmpty());

  // The expansion survives the model file.
  QTemporaryDir dir;
  QString error;
  const QString file = dir.filePath("expanded.mdl");
  expanded->SaveModel(file, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  TModel loaded;
  loaded.LoadModel(file, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(loaded.Checksum(), expanded->Checksum());
  EXPECT_TRUE(CheckRows(loaded).isEmpty());
}

TEST(ArrayExpansion, CheckSessionExpandsThroughItsHook) {
  auto model = AgeClassModel();
  TCheckSession session;
  ASSERT_TRUE(session.Init(model.get(), false));
  EXPECT_TRUE(session.ExpandVisible());
  EXPECT_EQ(session.ExpandCaption(), "&Expand");

  int saves = 0;
  auto save = [&saves](TModel&) { ++saves; };
  // "from before" is there to show that a successful expansion clears the list.
  QStringList messages{"from before"};
  // Before this call the session offers &Expand. A successful expansion checks the expanded model
  // and changes the caption to &Save..., and the next ExpandOrSave calls the save callback instead
  // of expanding.
  session.ExpandOrSave(ExpansionHook(&messages), save);
  ASSERT_TRUE(session.ExpandedModel());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(session.Caption(), "Expansion Check: Error list");
  EXPECT_EQ(session.NrErrors(), 0);
  EXPECT_EQ(session.StatusText(), " No errors found");
  EXPECT_TRUE(session.ExpandedModel()->CheckOk);
  EXPECT_EQ(session.ExpandCaption(), "&Save...");
  session.ExpandOrSave(ExpansionHook(), save);
  EXPECT_EQ(saves, 1);

  // An expansion that finds a cycle the array model could not show.
  auto cyclic = NewModel();
  // a[n + 1 - i] with n of size 2 makes a_1 depend on a_2 and a_2 depend on a_1. The array model
  // has only one a, so only the expansion shows the cycle.
  AddFamily(*cyclic, "n", "2");
  AddAux(*cyclic, "a", "a[n + 1 - i]")->AddIndex("i", "n", 1);
  ASSERT_TRUE(session.Init(cyclic.get(), false));
  session.ExpandOrSave(ExpansionHook(), save);
  // The expansion is held even though its check reports an error.
  ASSERT_TRUE(session.ExpandedModel());
  ASSERT_EQ(session.NrErrors(), 1);
  EXPECT_EQ(session.Errors()[0].Message, "Cyclical dependency of components");
}

TEST(ArrayExpansion, BlankOptionalTextsCountAsEmpty) {
  // The check takes an initial value of blanks as none; the expansion must not stumble over it.
  auto model = NewModel();
  AddFamily(*model, "n", "2");
  AddAux(*model, "v", "time * i")->AddIndex("i", "n", 1);
  TSpecialState* h = AddSpecial(*model, "h", spHysteresis);
  h->AddIndex("i", "n", 1);
  h->DependsOn = "v[i]";
  h->Offset = "1";
  // Only blanks, which the expansion turns into an empty InitialValue.
  h->InitialValue = "   ";
  ASSERT_TRUE(CheckRows(*model).isEmpty());
  QStringList messages;
  const auto expanded = Expanded(*model, &messages);
  ASSERT_TRUE(expanded) << messages.join("; ").toStdString();
  ASSERT_EQ(Names(*expanded, tpSpecStat), QStringList({"h_1", "h_2"}));
  EXPECT_EQ(expanded->SpecStates.Object(1)->InitialValue, "");
  EXPECT_EQ(expanded->SpecStates.Object(1)->DependsOn, "v_2");
  EXPECT_TRUE(CheckRows(*expanded).isEmpty());
}

// For each bad model, TModelExpander and ExpandModel must both fail with the same messages, the
// first one as given, and produce no model. The saved array model must stay identical apart from
// its date, and the shared TransformSystem must report lngDepend afterwards.
TEST(ArrayExpansion, BadArrayModelsFailClearlyAndStayUnchanged) {
  struct Case {
    const char* what;
    std::function<void(TModel&)> build;
    const char* message;
  };
  const Case cases[] = {
      {"a family too small for the index",
       [](TModel& m) {
         AddFamily(m, "n", "2");
         // Lower bound 3 is above the family size 2.
         AddAux(m, "x", "1")->AddIndex("i", "n", 3);
       },
       "x[i]: Size of family 'n' too small for index i"},
      {"an unknown family",
       [](TModel& m) {
         AddFamily(m, "n", "2");
         AddAux(m, "x", "1")->AddIndex("i", "nn", 1);
       },
       "x[i]: Unknown name nn"},
      {"index conditions that never hold and no default",
       [](TModel& m) {
         AddFamily(m, "n", "3");
         TAuxVariable* x = AddAux(m, "x", "");
         x->AddIndex("i", "n", 1);
         x->FormulaList.setIndexConditional(true);
         x->FormulaList.SetCondition(1, "i = 1");
         x->FormulaList.SetFormula(1, "1");
         // Elements run from 1 to 3, so i > 3 never holds and x_2 matches neither condition.
         x->FormulaList.SetCondition(2, "i > 3");
         x->FormulaList.SetFormula(2, "2");
       },
       "x_2: No index condition holds and there is no default formula"},
      {"a model that would explode",
       [](TModel& m) {
         // Three indices over 1000 each would give 1000^3 elements, far above the limit of 100000.
         AddFamily(m, "n", "1000");
         TAuxVariable* x = AddAux(m, "x", "1");
         x->AddIndex("i", "n", 1);
         x->AddIndex("j", "n", 1);
         x->AddIndex("k", "n", 1);
       },
       "The expanded model would have more than 100000 components; the largest array is x[i,j,k] with more "
       "than 100000 elements"},
      {"many small arrays that together explode",
       [](TModel& m) {
         AddFamily(m, "n", "300");
         // 400 arrays of 300 elements make 120000 components. The message names x0, the first of
         // these equal-sized arrays.
         for (int c = 0; c < 400; ++c) AddAux(m, QString("x%1").arg(c), "1")->AddIndex("i", "n", 1);
       },
       "The expanded model would have more than 100000 components; the largest array is x0[i] with 300 elements"},
      {"index arithmetic that overflows",
       [](TModel& m) {
         // The only element has index 2147483647, the largest 32-bit int, so i + 1 overflows when
         // the subscript is evaluated.
         AddFamily(m, "n", "2147483647");
         AddAux(m, "x", "x[i + 1]")->AddIndex("i", "n", 2147483647);
       },
       "x_2147483647: \"x[i + 1]\": Integer overflow"},
      {"a formula that does not parse",
       [](TModel& m) {
         AddFamily(m, "n", "2");
         // The formula ends with an operator.
         AddAux(m, "x", "1 +")->AddIndex("i", "n", 1);
       },
       "x_1: \"1 +\": Incomplete formula"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = NewModel();
    c.build(*model);
    // Snapshot of the array model before either expansion, compared after both.
    const QByteArray before = Saved(*model);
    ASSERT_FALSE(before.isEmpty());

    TModelExpander expander(model.get());
    EXPECT_FALSE(expander.Expand());
    EXPECT_FALSE(expander.Success());
    EXPECT_FALSE(expander.ExpandedModel());
    EXPECT_FALSE(expander.TransferExpansion());
    ASSERT_FALSE(expander.Messages().isEmpty());
    EXPECT_EQ(expander.Messages().first(), c.message);

    QStringList messages;
    EXPECT_FALSE(ExpandModel(*model, &messages));
    EXPECT_EQ(messages, expander.Messages());
    EXPECT_EQ(Saved(*model), before);
    EXPECT_EQ(TransformSystem().CurrLang(), lngDepend);
  }
}

// The check already fails at Init, yet ExpandOrSave still runs the expansion hook. When it fails,
// no expansion is held, the status says so and the messages reach the caller's list.
TEST(ArrayExpansion, FailedExpansionLeavesTheCheckWindowWithoutOne) {
  auto model = NewModel();
  AddFamily(*model, "n", "2");
  AddAux(*model, "x", "1")->AddIndex("i", "n", 3);  // the check reports the family too small
  TCheckSession session;
  EXPECT_FALSE(session.Init(model.get(), false));
  QStringList messages;
  session.ExpandOrSave(ExpansionHook(&messages), nullptr);
  EXPECT_FALSE(session.ExpandedModel());
  EXPECT_EQ(session.StatusText(), " Could not expand model");
  EXPECT_EQ(messages, QStringList({"x[i]: Size of family 'n' too small for index i"}));
}

// An expander without a model can neither expand nor hand anything over. Success is false until
// Expand succeeds. TransferExpansion hands the model over once, after which the expander holds
// nothing and reports no success.
TEST(ArrayExpansion, ExpanderLifecycle) {
  TModelExpander none(nullptr);
  EXPECT_FALSE(none.Expand());
  EXPECT_FALSE(none.TransferExpansion());

  auto model = AgeClassModel();
  TModelExpander expander(model.get());
  EXPECT_FALSE(expander.Success());
  ASSERT_TRUE(expander.Expand());
  EXPECT_TRUE(expander.Success());
  EXPECT_TRUE(expander.Messages().isEmpty());
  std::unique_ptr<TModel> taken = expander.TransferExpansion();
  EXPECT_TRUE(taken);
  EXPECT_FALSE(expander.Success());
  EXPECT_FALSE(expander.ExpandedModel());
  EXPECT_FALSE(expander.TransferExpansion());
  // The array model's index variables still carry their own names.
  EXPECT_EQ(model->StateVars.Find("N")->ArraySpec->Object(0)->TransName, "c");
}
