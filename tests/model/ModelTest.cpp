// The model and its components: lookups, renaming, arguments, summaries, enumerations, built-ins.
#include "ModelBuilding.h"
#include "model/Errors.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

// A new model lists 33 built-in functions in a fixed order, and the spot checks pin the indices
// other code relies on, such as pi at 13 with no arguments and pi1 at 14 with one. The remaining
// checks cover the default data: version texts, a unit list holding one empty unit, and arrays
// switched off.
TEST(Model, NewModelHasTheBuiltInFunctionsInOrderAndDefaultData) {
  TModel model;
  ASSERT_EQ(model.InternalFuncs.Count(), 33);
  EXPECT_EQ(model.InternalFuncs[0]->Name, "sin");
  EXPECT_EQ(model.InternalFuncs[13]->Name, "pi");
  EXPECT_EQ(model.InternalFuncs[13]->NrOfArguments, 0);
  EXPECT_EQ(model.InternalFuncs[14]->Name, "pi1");
  EXPECT_EQ(model.InternalFuncs[14]->NrOfArguments, 1);
  EXPECT_EQ(model.InternalFuncs[18]->NameInJava, "log");
  EXPECT_EQ(model.InternalFuncs[17]->NameInDelphi, "power");
  EXPECT_EQ(model.InternalFuncs[23]->Arguments, QString::fromUtf8("«x», «low», «high»"));
  EXPECT_EQ(model.InternalFuncs[32]->Name, "floor2");
  EXPECT_EQ(model.ZeltoVersion, "1.3.4");
  EXPECT_EQ(model.MVer, "1.0");
  EXPECT_EQ(model.UnitList, QStringList{""});
  EXPECT_TRUE(model.Compat13Checked);
  EXPECT_FALSE(model.UsesArrays());
}

// FindVariable answers with a type code and an index, and names match without regard to case. The
// time names give codes 1, 3, 2 and 7 with index -1. A state variable gives 1 with its list
// position. A parameter gives 3. A built-in function gives 8 with its position, so ln gives 18. An
// unknown name gives 0 and -1. "both" resolves to the parameter, so parameters are searched before
// state variables.
TEST(Model, FindVariableSearchesParametersFirstThenTimeNames) {
  TModel model;
  AddComponent<TStateVariable>(model, "x");
  AddComponent<TStateVariable>(model, "both");
  AddComponent<TParameter>(model, "both");
  struct Case {
    const char* name;
    int type;
    int index;
  } cases[] = {{"Time", 1, -1}, {"STARTTIME", 3, -1}, {"endtime", 2, -1}, {"deltatime", 7, -1},
               {"X", 1, 0},     {"both", 3, 0},      {"ln", 8, 18},      {"nothing", 0, -1}};
  for (const Case& c : cases) {
    int type = -5, index = -5;
    model.FindVariable(c.name, type, index);
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
  // A parameter named time wins over the built-in time name. The result is type 3 with index 1,
  // the second parameter after "both".
  AddComponent<TParameter>(model, "time");
  int type, index;
  model.FindVariable("time", type, index);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(index, 1);
  // Array families count as model names, found without regard to case, once arrays are on.
  model.setUsesArrays(true);
  model.ArrayFamilies()->Add("fam", new TFamilyInfo("fam", "3"));
  EXPECT_TRUE(model.ExistsInModel("FAM"));
}

// setUsesArrays accepts false to false, false to true and true to true, and the families added in
// between survive. Only true to false throws an EZeltoError with the exact message.
TEST(Model, UsesArraysOnlyGoesFromFalseToTrue) {
  TModel model;
  model.setUsesArrays(false);
  model.setUsesArrays(true);
  model.ArrayFamilies()->Add("f", new TFamilyInfo("f", "2"));
  model.setUsesArrays(true);  // same value: the families stay
  EXPECT_EQ(model.ArrayFamilies()->Count(), 1);
  try {
    model.setUsesArrays(false);
    // FAIL is reached only if the call returns instead of throwing.
    FAIL();
  } catch (const EZeltoError& e) {
    EXPECT_EQ(e.Message(), "Cannot set UsesArrays from True to False");
  }
}

// ReplaceIdentifier swaps whole identifiers without regard to case, after trimming both names, and
// strips control characters from the text. In the second row " k " and " q" are trimmed, so both K
// and k become q. A bracketed name is replaced literally, so only x[i] changes and x[j] stays.
TEST(Model, ReplaceIdentifierRenamesWholeWordsOnly) {
  struct Case {
    const char* text;
    const char* oldID;
    const char* newID;
    const char* result;
  } cases[] = {
      {"k*kk + K_1 + k", "k", "k2", "k2*kk + K_1 + k2"},
      {"K+k", " k ", " q", "q+q"},
      {"a +\r\n b\t", "zz", "y", "a + b"},  // control characters go even without a match
      {"x[i]+x[j]", "x[i]", "y[i]", "y[i]+x[j]"},
      {"abc", "", "q", "abc"},  // an empty name replaces nothing
      {"k\u00e9", "k", "m", "m"},  // é is no word character, and it is removed afterwards
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceIdentifier(QString::fromUtf8(c.text), c.oldID, c.newID), c.result) << c.text;
}

// ChangeFormulas renames k in every formula field of every kind. That covers the state formula and
// its InitDefault, a parameter default, the tabular IndexVar, the special state DependsOn and
// Delay, and function formulas. The comment parameter's DefaultValue is expected to stay a run of
// 28 underscores.
TEST(Model, ChangeFormulasVisitsEveryKindButLeavesCommentsAlone) {
  TModel model;
  auto* x = AddComponent<TStateVariable>(model, "x");
  x->FormulaList.SetFormula(1, "k*x");
  x->InitDefault = "k";
  auto* p = AddComponent<TParameter>(model, "p");
  p->DefaultValue = "2*k";
  auto* comment = static_cast<TParameter*>(nullptr);
  model.AddComponent(NewComment(tpConPar, "note k"));
  // The comment is the second parameter added, after p, so it sits at Parameters[1].
  comment = model.Parameters[1];
  comment->ValuesList = std::make_unique<TModelFormulas>();
  comment->ValuesList->SetFormula(1, "k");
  auto* t = AddComponent<TTabular>(model, "t");
  t->IndexVar = "k+time";
  auto* s = AddComponent<TSpecialState>(model, "s");
  s->DependsOn = "k";
  s->Delay = "k";
  auto* f = AddComponent<TAuxFunction>(model, "f");
  f->FormulaList.SetFormula(1, "k");
  model.ChangeFormulas("k", "rate");
  EXPECT_EQ(x->FormulaList.GetFormula(1), "rate*x");
  EXPECT_EQ(x->InitDefault, "rate");
  EXPECT_EQ(p->DefaultValue, "2*rate");
  EXPECT_EQ(comment->DefaultValue, QString(28, '_'));
  EXPECT_EQ(comment->ValuesList->GetFormula(1), "rate");  // a comment's values are renamed too
  EXPECT_EQ(t->IndexVar, "rate+time");
  EXPECT_EQ(s->DependsOn, "rate");
  EXPECT_EQ(s->Delay, "rate");
  EXPECT_EQ(f->FormulaList.GetFormula(1), "rate");  // k is no model name: functions are renamed

  // Once q is a parameter it is a model name. The rename then leaves function formulas alone,
  // unlike the earlier rename of k.
  AddComponent<TParameter>(model, "q");
  f->FormulaList.SetFormula(1, "q");
  model.ChangeFormulas("q", "w");  // q is a parameter: function formulas keep it
  EXPECT_EQ(f->FormulaList.GetFormula(1), "q");
}

// setArguments splits on commas and trims each piece. The test pins the resulting counts: three
// for "a, b,,c" and two for ",x, ,", the second with an empty identity. Each argument's TransName
// numbers it from one, so the third is arg3. DisplayName joins the identities without spaces and
// falls back to the bare name when there are none.
TEST(Model, ArgumentsAreSplitTrimmedAndNumbered) {
  TAuxFunction f;
  f.Name = "f";
  f.setArguments("a, b,,c");
  ASSERT_EQ(f.ArgumentList.Count(), 3);
  EXPECT_EQ(f.ArgumentList[1]->Identity, "b");
  EXPECT_EQ(f.ArgumentList[2]->TransName, "arg3");
  EXPECT_EQ(f.ArgumentList[2]->CompType, tpArgument);
  EXPECT_EQ(f.DisplayName(), "f(a,b,c)");
  f.setArguments(",x, ,");
  ASSERT_EQ(f.ArgumentList.Count(), 2);
  EXPECT_EQ(f.ArgumentList[1]->Identity, "");
  f.setArguments("");
  EXPECT_EQ(f.DisplayName(), "f");
}

// Condition and formula pairs are numbered from 1. EnsureOneFormula adds a "<default>" condition
// with an empty formula only to an empty list, so a later call keeps "a". Indices 0 and 2, beyond
// the one pair, read as empty. SetCondition(3) grows the list to three pairs, and
// setNrOfFormulas(1) shrinks it back so the third condition reads empty.
TEST(Model, FormulaPairsAreNumberedFromOne) {
  TModelFormulas formulas;
  formulas.EnsureOneFormula();
  EXPECT_EQ(formulas.NrOfFormulas(), 1);
  EXPECT_EQ(formulas.GetCondition(1), "<default>");
  EXPECT_EQ(formulas.GetFormula(1), "");
  formulas.SetFormula(1, "a");
  formulas.EnsureOneFormula();
  EXPECT_EQ(formulas.GetFormula(1), "a");
  EXPECT_EQ(formulas.GetFormula(0), "");
  EXPECT_EQ(formulas.GetFormula(2), "");
  formulas.SetCondition(3, "c");
  EXPECT_EQ(formulas.NrOfFormulas(), 3);
  EXPECT_EQ(formulas.GetFormula(2), "");
  formulas.setNrOfFormulas(1);
  EXPECT_EQ(formulas.GetCondition(3), "");
}

// GetDependents collects names in the order the fields are read, and repeats are kept. A
// conditional state variable adds the names of each condition and formula, then InitDefault. A
// pair with no formula adds nothing, and a padded "<default>" condition adds no name. Each later
// block checks another kind's rule on the same model.
TEST(Model, DependentsFollowTheRulesOfEachKind) {
  TModel model;
  auto* x = AddComponent<TStateVariable>(model, "x");
  x->FormulaList.setConditional(true);
  x->FormulaList.SetCondition(1, "c1 > 0");
  x->FormulaList.SetFormula(1, "f1");
  x->FormulaList.SetCondition(2, "skipped");  // no formula: contributes nothing
  x->FormulaList.SetCondition(3, " <default> ");
  x->FormulaList.SetFormula(3, "f3 + f3");
  x->InitDefault = "x0";
  EXPECT_EQ(x->GetDependents(), (QStringList{"c1", "f1", "f3", "f3", "x0"}));

  auto* a = AddComponent<TAuxVariable>(model, "a");
  a->FormulaList.SetFormula(1, "p");
  a->FormulaList.SetFormula(2, "ignored");  // not conditional: only formula 1
  EXPECT_EQ(a->GetDependents(), QStringList{"p"});

  auto* p = AddComponent<TParameter>(model, "p");
  p->DefaultValue = "q";
  p->ValuesList = std::make_unique<TModelFormulas>();
  p->ValuesList->setIndexConditional(true);
  p->ValuesList->SetCondition(1, "i = 1");
  p->ValuesList->SetFormula(1, "r");
  // A parameter lists its default value first, then the index condition and the value of each
  // pair.
  EXPECT_EQ(p->GetDependents(), (QStringList{"q", "i", "r"}));

  auto* f = AddComponent<TAuxFunction>(model, "f");
  f->setArguments("u, V");
  f->FormulaList.SetFormula(1, "U*v + w");
  // Argument names are left out without regard to case, so U and v drop and only w remains.
  EXPECT_EQ(f->GetDependents(), QStringList{"w"});

  auto* s = AddComponent<TSpecialState>(model, "s");
  s->SpStKind = spStepCondition;
  s->DependsOn = "unused";
  s->InitialValue = "i0";
  s->StepValue = "st";
  s->Condition = "cond";
  // For a step condition DependsOn is not listed; InitialValue, StepValue and Condition are listed
  // in that order.
  EXPECT_EQ(s->GetDependents(), (QStringList{"i0", "st", "cond"}));

  model.AddComponent(NewComment(tpAuxVar, "heading"));
  EXPECT_TRUE(model.AuxVars[1]->GetDependents().isEmpty());
}

// SummaryString drops line breaks, so "a +\nb" becomes "a +b". A conditional formula gets its
// first condition in braces. A condition over nine characters is cut to seven plus "..", so
// "temperature > 5" shows as "tempera..", while a nine-character condition shows whole. Comments
// show as 21 underscores.
TEST(Model, SummaryStringsPerKind) {
  TStateVariable x;
  x.FormulaList.SetFormula(1, "a +\nb");
  EXPECT_EQ(x.SummaryString(), "a +b");
  x.FormulaList.setConditional(true);
  x.FormulaList.SetCondition(1, "temperature > 5");
  EXPECT_EQ(x.SummaryString(), "{tempera..} a +b");
  x.FormulaList.SetCondition(1, "123456789");
  EXPECT_EQ(x.SummaryString(), "{123456789} a +b");

  TParameter p;
  p.DefaultValue = "3";
  p.ConParKind = cpFree;
  EXPECT_EQ(p.SummaryString(), "3 (Free)");
  p.ValuesList = std::make_unique<TModelFormulas>();
  // Having a ValuesList alone brings the brace prefix, here with the "<default>" condition of the
  // first pair.
  EXPECT_EQ(p.SummaryString(), "{<default>} 3 (Free)");
  p.ConParKind = cpComment;
  EXPECT_EQ(p.SummaryString(), QString(21, '_'));

  TTabular t;
  t.Name = "t";
  t.IndexVar = "time";
  t.DefaultFile = "a.csv";
  t.ColumnNumber = 2;
  t.Delimiters = "Comma";
  t.TreatMultipleAsOne = true;
  t.Interpolation = "Linear";
  EXPECT_EQ(t.SummaryString(),
            "Index: time   File: a.csv (Column 2)   Delimiters: Comma (multiple)   Interpolation: Linear");

  TSpecialState s;
  s.SpStKind = spHysteresis;
  s.DependsOn = "u";
  s.InitialValue = "0";
  s.Offset = "1";
  // The fields shown depend on the special state kind: hysteresis adds the initial value and
  // offset, while maximum shows only DependsOn.
  EXPECT_EQ(s.SummaryString(), "Hysteresis  Depends On: u  Initial Value: 0  Offset: 1");
  s.SpStKind = spMaximum;
  EXPECT_EQ(s.SummaryString(), "Maximum  Depends On: u");
  s.SpStKind = spComment;
  EXPECT_EQ(s.SummaryString(), QString(21, '_'));
}

// Each conversion maps between exact texts and numbers in both directions. Any text or value
// outside the known set throws an EZeltoError with the message in the table.
TEST(Model, EnumerationConversionsUseExactTextsAndMessages) {
  EXPECT_EQ(CPKindToText(100), "Comment");
  EXPECT_EQ(TextToCPKind("Adjustable"), 2);
  EXPECT_EQ(SpKindToText(3), "Step Condition");
  EXPECT_EQ(TextToOutContr("At integration steos by time"), 2);
  EXPECT_EQ(OutContrToText(2), "At integration steps by time");
  EXPECT_EQ(TextToIniStep("Geometric Mean"), 2);
  EXPECT_EQ(TextToOutputType("Ending at"), 1);
  struct Case {
    std::function<void()> convert;
    const char* message;
  } cases[] = {
      {[] { TextToCPKind("fixed"); }, "Unknown CPKind: fixed"},
      {[] { CPKindToText(7); }, "Unknown CPKind value: 7"},
      {[] { TextToSpKind("delay"); }, "Unknown SpKind: delay"},
      {[] { SpKindToText(-1); }, "Unknown SpKind value: -1"},
      {[] { TextToDriverType("fixed"); }, "Unknown DriverType: fixed"},
      {[] { DriverTypeToText(3); }, "Unknown DriverType value: 3"},
      {[] { TextToOutputType("during"); }, "Unknown Driver: during"},
      {[] { OutputTypeToText(2); }, "Unknown OutputType value: 2"},
      {[] { TextToOutContr("x"); }, "Unknown OutContr: x"},
      {[] { OutContrToText(0); }, "Unknown OutContr value: 0"},
      {[] { TextToIniStep("x"); }, "Unknown IniStep: x"},
      {[] { IniStepToText(4); }, "Unknown IniStep value: 4"},
  };
  // ADD_FAILURE runs only when a conversion returns instead of throwing, and the loop then goes on
  // to the next case.
  for (const Case& c : cases) {
    try {
      c.convert();
      ADD_FAILURE() << c.message;
    } catch (const EZeltoError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// Kind type codes: tpConPar is 3, tpPseudo 4 and tpIndex 102. Code 101 maps back to a family, and
// 9 maps to tpNone with an empty abbreviation. DriverName and DriverNumber use different
// numberings, as RKqs is name 2 but number 4. DriverNumber matches case exactly and returns 0 for
// "rkqs". An unknown interpolation gives 255, and an unknown delimiter name falls back to a comma.
TEST(Model, KindNumberingsDriversAndTabularTexts) {
  EXPECT_EQ(TypeCodeOfKind(tpConPar), 3);
  EXPECT_EQ(TypeCodeOfKind(tpPseudo), 4);
  EXPECT_EQ(TypeCodeOfKind(tpIndex), 102);
  EXPECT_EQ(KindOfTypeCode(101), tpFamily);
  EXPECT_EQ(KindOfTypeCode(9), tpNone);
  EXPECT_EQ(TypeCodeAbbreviation(100), "Ag");
  EXPECT_EQ(TypeCodeAbbreviation(55), "");
  EXPECT_EQ(KindAbbreviation(tpPseudo), "Ps");
  EXPECT_EQ(DriverCount(), 5);
  EXPECT_EQ(DriverName(2), "RKqs");
  EXPECT_EQ(DriverName(4), "BDF");
  EXPECT_EQ(DriverName(5), "Unknown");
  EXPECT_EQ(DriverNumber("RKqs"), 4);
  EXPECT_EQ(DriverNumber("BDF"), 5);
  EXPECT_EQ(DriverTypeOfName("BDF"), dtVariable);
  EXPECT_EQ(DriverNumber("rkqs"), 0);
  EXPECT_EQ(DriverTypeOfName("RK4fixed"), dtFixed);
  EXPECT_EQ(DriverTypeOfName("RKqc"), dtVariable);
  EXPECT_EQ(InterpolationCode("step function"), 0);
  EXPECT_EQ(InterpolationCode("cubic"), 255);
  EXPECT_EQ(DelimiterChar("tab"), QChar('\t'));
  EXPECT_EQ(DelimiterChar("pipe"), QChar(','));
}

// AddUnit skips the empty unit, names starting with an underscore and a case-only repeat such as
// "M" after "m". The list keeps only the default empty entry and "m".
TEST(Model, UnitsCommentsAndChangeNotification) {
  TModel model;
  model.AddUnit("");
  model.AddUnit("_x");
  model.AddUnit("m");
  model.AddUnit("M");
  EXPECT_EQ(model.UnitList, (QStringList{"", "m"}));

  auto comment = NewComment(tpSpecStat, "Delays");
  // NewComment pads the heading with underscores, and CommentText recovers the plain text from
  // that name.
  EXPECT_EQ(comment->Name, "_______Delays______________");
  EXPECT_TRUE(comment->IsComment());
  EXPECT_EQ(CommentText(comment->Name), "Delays");
  EXPECT_EQ(static_cast<TSpecialState*>(comment.get())->SpStKind, spComment);

  int notified = 0;
  QObject::connect(&model, &TModel::modelChanged, [&notified] { ++notified; });
  // Setting false and then true yields a single modelChanged notification.
  model.setChanged(false);
  model.setChanged(true);
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(model.Changed());
}

// AvailableNames returns rows of kind abbreviation and display text for the selected kinds. time
// is put before the components and starttime after them, both marked "*". A state variable shows
// its index and a function its arguments, while the comment is left out. A selection with no
// matching names gives one blank row.
TEST(Model, AvailableNamesListsSelectedKindsInOrder) {
  TModel model;
  AddComponent<TStateVariable>(model, "x")->AddIndex("i", "fam");
  AddComponent<TParameter>(model, "p");
  AddComponent<TAuxFunction>(model, "f")->setArguments("u,v");
  model.AddComponent(NewComment(tpConPar, "c"));
  const QList<TNameRow> rows = model.AvailableNames(KindBit(tpStateVar) | KindBit(tpConPar) | KindBit(tpAuxFunc));
  EXPECT_EQ(rows, (QList<TNameRow>{{"*", "time"}, {"St", "x[i]"}, {"CP", "p"}, {"Af", "f(u,v)"}, {"*", "starttime"}}));
  const QList<TNameRow> functions = model.AvailableNames(KindBit(tpIntFunc));
  EXPECT_EQ(functions.size(), 33);
  EXPECT_EQ(functions[13], (TNameRow{"F", "pi"}));
  // Built-in functions show their argument placeholders, except argumentless ones such as pi.
  EXPECT_EQ(functions[0], (TNameRow{"F", QString::fromUtf8("sin(«x»)")}));
  EXPECT_EQ(model.AvailableNames(KindBit(tpTabular)), (QList<TNameRow>{{"", ""}}));
}

// ExtFileList resolves each DefaultFile against the current directory, so the test switches into a
// temporary one. "sub/../here.csv" resolves to the same file as "here.csv" and is dropped as a
// repeat. The tabular without a file adds nothing, and a missing file carries the suffix.
TEST(Model, ExtFileListMarksMissingFilesAndDropsDuplicates) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  QFile existing(dir.filePath("here.csv"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  TModel model;
  AddComponent<TTabular>(model, "a")->DefaultFile = "here.csv";
  AddComponent<TTabular>(model, "b")->DefaultFile = "gone.csv";
  AddComponent<TTabular>(model, "c")->DefaultFile = "sub/../here.csv";
  AddComponent<TTabular>(model, "d");
  AddComponent<TTabular>(model, "e")->DefaultFile = "GONE.csv";  // the same entry without regard to case
  const QStringList files = model.ExtFileList(KindBit(tpTabular));
  // The directory is restored before any ASSERT can return early and leave the process in the
  // deleted temporary directory.
  QDir::setCurrent(previous);
  ASSERT_EQ(files.size(), 2);
  EXPECT_TRUE(files[0].endsWith("/here.csv"));
  EXPECT_TRUE(files[1].endsWith("/gone.csv     (does not exist)"));
  EXPECT_TRUE(model.ExtFileList(KindBit(tpAuxVar)).isEmpty());
}

// Clone copies the values list and the array index specification, so changing the original
// afterwards leaves the copy unchanged. A cloned function keeps its arguments.
TEST(Model, CloneCopiesDeeply) {
  TParameter p;
  p.Name = "p";
  p.AddIndex("i", "fam", 1, 2);
  p.ValuesList = std::make_unique<TModelFormulas>();
  p.ValuesList->SetFormula(1, "v");
  auto copy = p.Clone();
  auto* q = static_cast<TParameter*>(copy.get());
  p.ValuesList->SetFormula(1, "changed");
  p.ArraySpec->Object(0)->LowerOffset = 9;
  EXPECT_EQ(q->ValuesList->GetFormula(1), "v");
  EXPECT_EQ(q->ArraySpec->Object(0)->LowerOffset, 1);
  TAuxFunction f;
  f.setArguments("a,b");
  auto g = f.Clone();
  EXPECT_EQ(static_cast<TAuxFunction*>(g.get())->ArgumentList.Count(), 2);
}

// RenameQuestion chooses its first line by what changed. If only the identity changed, it quotes
// the short names. If the indexing changed, it quotes the long names. A case-only change of
// identity counts as no identity change, so x to X[i,j] reads "Indexing changed". The quoted names
// are also returned through oldText and newText.
TEST(Model, RenameQuestionNamesWhatChanged) {
  struct Case {
    const char* oldName;
    const char* oldLong;
    const char* newName;
    const char* newLong;
    const char* first;
    const char* oldText;
    const char* newText;
  } cases[] = {
      {"x", "x[i]", "y", "y[i]", "Identity changed,", "x", "y"},
      {"x", "x[i]", "y", "y[j]", "Identity and indexing changed,", "x[i]", "y[j]"},
      {"x", "x[i]", "X", "X[i,j]", "Indexing changed,", "x[i]", "X[i,j]"},
  };
  for (const Case& c : cases) {
    QString oldText, newText;
    const QString question = RenameQuestion(c.oldName, c.oldLong, c.newName, c.newLong, oldText, newText);
    EXPECT_EQ(question, QString(c.first) + "\n\rreplace \"" + c.oldText + "\" by \"" + c.newText +
                            "\"\n\rin all formulas as well?\n\rNote: only literal occurrences are replaced.");
    EXPECT_EQ(oldText, c.oldText);
    EXPECT_EQ(newText, c.newText);
  }
  QString oldText, newText;
  // Names that differ only in case, short and long, produce no question.
  EXPECT_EQ(RenameQuestion("x", "x[i]", "X", "x[I]", oldText, newText), "");
}
