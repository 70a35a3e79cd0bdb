/*
 * Searches the texts of a model or an experiment for a phrase and returns one hit for each field
 * that matches. TSearcher keeps the trimmed search text, the options and the hits found so far.
 * Each Test call checks one field, but only when the option for that field's category is on.
 * SearchMatches does the comparison, folding only ASCII letters and optionally requiring word
 * boundaries. The search functions test their fields in a fixed order and return the hits in that
 * order through TakeHits.
 */
#include "reporting/ModelSearch.h"

#include "access/ModelAccess.h"
#include "access/ModelRights.h"
#include "experiment/Experiment.h"
#include "model/Model.h"
#include "model/ModelComponents.h"
#include "model/ModelTypes.h"
#include "util/Utilities.h"

namespace {

// ASCII letters only are folded, so "É" and "é" stay different, as the program always compared.
QChar FoldAscii(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

// Tries each start position in turn. When the needle is longer than the haystack, last is
// negative, the loop never runs, and the result is -1. For example, "Growth rate" searched for
// "RATE" returns 7.
qsizetype FindFolded(const QString& haystack, const QString& needle) {
  const qsizetype last = haystack.size() - needle.size();
  for (qsizetype i = 0; i <= last; ++i) {
    qsizetype k = 0;
    while (k < needle.size() && FoldAscii(haystack[i + k]) == FoldAscii(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return -1;
}

class TSearcher {
public:
  // The text is trimmed here once. SearchMatches trims it again on every call, which leaves a
  // trimmed text unchanged.
  TSearcher(const QString& text, const TSearchOptions& options) : fText(text.trimmed()), fOptions(options) {}

  // details: what the hit shows when it is not the tested text itself.
  void Test(bool optionOn, const QString& type, const QString& name, const QString& field, const QString& value,
            const QString& details = {}) {
    // A hit stores the details text when one is given, otherwise the tested value itself. When
    // optionOn is false, nothing is tested at all.
    if (optionOn && SearchMatches(value, fText, fOptions.WholeWordsOnly))
      fHits.append({type, name, field, details.isEmpty() ? value : details});
  }

  // An unconditional list tests only formula 1. Otherwise each slot from 1 tests its condition
  // unless IsDefaultText says it is the default, and always tests its formula.
  void Formulas(const QString& type, const QString& name, const TModelFormulas& list) {
    if (!list.Conditional() && !list.IndexConditional()) {
      Test(fOptions.Formulas, type, name, QStringLiteral("Formula"), list.GetFormula(1));
      return;
    }
    for (int i = 1; i <= list.NrOfFormulas(); ++i) {
      const QString number = QString::number(i);
      if (!IsDefaultText(list.GetCondition(i)))
        Test(fOptions.Formulas, type, name, QStringLiteral("Condition ") + number, list.GetCondition(i));
      Test(fOptions.Formulas, type, name, QStringLiteral("Formula ") + number, list.GetFormula(i));
    }
  }

  void Component(const TModelComponent& c, const TModelRights* rights);
  const TSearchOptions& Options() const { return fOptions; }
  // Moves the hits out and leaves fHits empty or unspecified, so it belongs after the last Test.
  QList<TSearchHit> TakeHits() { return std::move(fHits); }

private:
  void KindFields(const QString& type, const TModelComponent& c);

  QString fText;
  TSearchOptions fOptions;
  QList<TSearchHit> fHits;
};

// An invisible component adds no hits. With no rights object, all kind fields are searched. Name,
// indices, description and unit are searched for any visible component, while KindFields needs the
// right to view attributes.
void TSearcher::Component(const TModelComponent& c, const TModelRights* rights) {
  const int group = PrivilegeGroupOfKind(c.Kind());
  if (rights && !rights->IsAvailable(c.Name, group, RightVisible)) return;
  const bool details = !rights || rights->IsAvailable(c.Name, group, RightViewAttributes);
  const QString type = KindAbbreviation(c.Kind());
  const TSearchOptions& o = fOptions;
  Test(o.Name, type, c.Name, QStringLiteral("Name"), c.Name);
  // Each index gives four tests. The family and bound values carry an "Identity: " prefix that is
  // part of the tested text; for example, index "i" with lower offset 1 is tested as "i: 1".
  for (int i = 0; i < c.IndexCount(); ++i) {
    const TIndexVariable& index = *(*c.ArraySpec)[i];
    const QString prefix = index.Identity + QStringLiteral(": ");
    Test(o.Name, type, c.Name, QStringLiteral("Index variable"), index.Identity);
    Test(o.Other, type, c.Name, QStringLiteral("Family name"), prefix + index.FamilyName);
    Test(o.Values, type, c.Name, QStringLiteral("Lower bound"), prefix + QString::number(index.LowerOffset));
    Test(o.Values, type, c.Name, QStringLiteral("Upper bound offset"), prefix + QString::number(index.UpperOffset));
  }
  Test(o.Description, type, c.Name, QStringLiteral("Description"), c.Description);
  Test(o.Unit, type, c.Name, QStringLiteral("Unit"), c.UnitStr);
  if (details) KindFields(type, c);
}

// Each kind tests min and max through the lambda, plus its own fields. Kinds not handled here add
// no kind hits.
void TSearcher::KindFields(const QString& type, const TModelComponent& c) {
  const TSearchOptions& o = fOptions;
  auto minMax = [&] {
    Test(o.Values, type, c.Name, QStringLiteral("Minimum"), c.Minimum);
    Test(o.Values, type, c.Name, QStringLiteral("Maximum"), c.Maximum);
  };
  switch (c.Kind()) {
    case tpStateVar: {
      const auto& v = static_cast<const TStateVariable&>(c);
      minMax();
      Test(o.Formulas, type, c.Name, QStringLiteral("Initial value"), v.InitDefault);
      Formulas(type, c.Name, v.FormulaList);
      break;
    }
    case tpAuxVar:
    case tpPseudo:
      minMax();
      Formulas(type, c.Name, static_cast<const TFormulaComponent&>(c).FormulaList);
      break;
    case tpConPar: {
      const auto& p = static_cast<const TParameter&>(c);
      Test(o.Other, type, c.Name, QStringLiteral("Kind"), CPKindToText(p.ConParKind));
      Test(o.Formulas, type, c.Name, QStringLiteral("Default value"), p.DefaultValue);
      minMax();
      Test(o.Values, type, c.Name, QStringLiteral("Min. accepted"), p.MinAccepted);
      Test(o.Values, type, c.Name, QStringLiteral("Max. accepted"), p.MaxAccepted);
      Test(o.Other, type, c.Name, QStringLiteral("Distribution"), p.Distribution);
      // The integer flag is searchable only as the fixed text "Only integer values", and only when
      // it is set.
      if (p.OnlyIntegerValues)
        Test(o.Other, type, c.Name, QStringLiteral("Integer?"), QStringLiteral("Only integer values"));
      // Unlike the listing, any ValuesList is searched, whether or not it is index-conditional.
      if (p.ValuesList) Formulas(type, c.Name, *p.ValuesList);
      break;
    }
    case tpTabular: {
      const auto& t = static_cast<const TTabular&>(c);
      minMax();
      Test(o.Other, type, c.Name, QStringLiteral("Index variable"), t.IndexVar);
      Test(o.Other, type, c.Name, QStringLiteral("Filename"), t.DefaultFile);
      Test(o.Values, type, c.Name, QStringLiteral("Column number"), QString::number(t.ColumnNumber));
      Test(o.Other, type, c.Name, QStringLiteral("Delimiters"), t.Delimiters);
      Test(o.Other, type, c.Name, QStringLiteral("Interpolation"), t.Interpolation);
      break;
    }
    case tpAuxFunc: {
      const auto& f = static_cast<const TAuxFunction&>(c);
      minMax();
      for (int i = 0; i < f.ArgumentList.Count(); ++i)
        Test(o.Name, type, c.Name, QStringLiteral("Argument ") + QString::number(i + 1), f.ArgumentList[i]->Identity);
      Formulas(type, c.Name, f.FormulaList);
      break;
    }
    case tpSpecStat: {
      const auto& s = static_cast<const TSpecialState&>(c);
      minMax();
      Test(o.Other, type, c.Name, QStringLiteral("Kind"), SpKindToText(s.SpStKind));
      // The fields tested follow the special-state kind. Comment and step-condition states skip
      // depends-on.
      const int k = s.SpStKind;
      if (k != spStepCondition && k != spComment)
        Test(o.Formulas, type, c.Name, QStringLiteral("Depends on"), s.DependsOn);
      if (k == spDelay) Test(o.Formulas, type, c.Name, QStringLiteral("Delay"), s.Delay);
      if (k == spHysteresis || k == spDelay || k == spStepCondition)
        Test(o.Formulas, type, c.Name, QStringLiteral("Initial value"), s.InitialValue);
      if (k == spFreeze || k == spStepCondition)
        Test(o.Formulas, type, c.Name, QStringLiteral("Condition"), s.Condition);
      if (k == spStepCondition) Test(o.Formulas, type, c.Name, QStringLiteral("Step value"), s.StepValue);
      if (k == spHysteresis) Test(o.Formulas, type, c.Name, QStringLiteral("Offset"), s.Offset);
      break;
    }
    default: break;
  }
}

}  // namespace

// An empty or blank search text never matches. Only the first folded occurrence is checked against
// word boundaries. For example, "rates rate" searched for the whole word "rate" finds position 0,
// where 's' follows, and returns false.
bool SearchMatches(const QString& fieldText, const QString& searchText, bool wholeWordsOnly) {
  const QString needle = searchText.trimmed();
  if (needle.isEmpty()) return false;
  const qsizetype at = FindFolded(fieldText, needle);
  if (at < 0) return false;
  if (!wholeWordsOnly) return true;
  const qsizetype end = at + needle.size();
  const bool before = at > 0 && IsWordChar(fieldText[at - 1]);
  const bool after = end < fieldText.size() && IsWordChar(fieldText[end]);
  return !before && !after;
}

QList<TSearchHit> SearchModel(const TModel& model, const QString& searchText, const TSearchOptions& options,
                              const TModelRights* rights) {
  TSearcher s(searchText, options);
  // General model fields and families are reported under type "G". Model fields carry an empty
  // name.
  const QString g = QStringLiteral("G");
  s.Test(options.Name, g, {}, QStringLiteral("Model name"), model.MName);
  s.Test(options.Description, g, {}, QStringLiteral("Model version"), model.MVer);
  s.Test(options.Description, g, {}, QStringLiteral("Creation date"), model.MDate);
  s.Test(options.Description, g, {}, QStringLiteral("Save date"), model.SaveDate);
  s.Test(options.Description, g, {}, QStringLiteral("Description"), model.MDesc);
  s.Test(options.Description, g, {}, QStringLiteral("Author(s)"), model.MAuthors);
  s.Test(options.Description, g, {}, QStringLiteral("References"), model.MReferences);
  s.Test(options.Unit, g, {}, QStringLiteral("Time unit"), model.MTimeUnit);
  if (const auto* families = model.ArrayFamilies()) {
    for (int i = 0; i < families->Count(); ++i) {
      const TFamilyInfo& f = *(*families)[i];
      // The upper-bound test checks only TransName, but the hit shows "Identity: TransName"
      // through the details argument.
      s.Test(options.Name, g, f.Identity, QStringLiteral("Family name"), f.Identity);
      s.Test(options.Values, g, f.Identity, QStringLiteral("Upper bound"), f.TransName,
             f.Identity + QStringLiteral(": ") + f.TransName);
    }
  }
  // Components are searched in the same kind order as the listings.
  for (TComponentType kind : {tpStateVar, tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat}) {
    for (int i = 0; i < model.ComponentCount(kind); ++i) s.Component(*model.Component(kind, i), rights);
  }
  return s.TakeHits();
}

// Reports general fields as "G", state variables as "St", parameters as "CP", tabulars as "T" and
// run settings as "R". Every experiment variable shares the name, description and unit tests of
// common.
QList<TSearchHit> SearchExperimentInputs(const TExperiment& e, const QString& searchText, const TSearchOptions& o) {
  TSearcher s(searchText, o);
  const QString g = QStringLiteral("G");
  s.Test(o.Description, g, {}, QStringLiteral("Model name"), e.ModelName);
  s.Test(o.Description, g, {}, QStringLiteral("Model version"), e.ModelVersion);
  s.Test(o.Description, g, {}, QStringLiteral("Model date"), e.ModelDate);
  s.Test(o.Description, g, {}, QStringLiteral("Description"), e.Description);
  s.Test(o.Description, g, {}, QStringLiteral("Goal"), e.Goal);
  s.Test(o.Description, g, {}, QStringLiteral("Remarks"), e.Remarks);

  auto common = [&](const QString& type, const TExpVariable& v) {
    s.Test(o.Name, type, v.Name, QStringLiteral("Name"), v.Name);
    s.Test(o.Description, type, v.Name, QStringLiteral("Description"), v.Description);
    s.Test(o.Unit, type, v.Name, QStringLiteral("Unit"), v.UnitStr);
  };
  for (int i = 0; i < e.ExpStateVars.Count(); ++i) {
    const TExpStateVar& v = *e.ExpStateVars[i];
    common(QStringLiteral("St"), v);
    s.Test(o.Values, QStringLiteral("St"), v.Name, QStringLiteral("Default value"), v.DefaultValue);
    s.Test(o.Values, QStringLiteral("St"), v.Name, QStringLiteral("Value"), v.Value);
  }
  for (int i = 0; i < e.ExpParameters.Count(); ++i) {
    const TExpParameter& p = *e.ExpParameters[i];
    common(QStringLiteral("CP"), p);
    s.Test(o.Values, QStringLiteral("CP"), p.Name, QStringLiteral("Default value"), p.DefaultValue);
    s.Test(o.Values, QStringLiteral("CP"), p.Name, QStringLiteral("Value"), p.Value);
  }
  for (int i = 0; i < e.ExpTabulars.Count(); ++i) {
    const TExpTabular& t = *e.ExpTabulars[i];
    const QString type = QStringLiteral("T");
    common(type, t);
    s.Test(o.Other, type, t.Name, QStringLiteral("Index variable"), t.IndexVar);
    s.Test(o.Other, type, t.Name, QStringLiteral("Filename"), t.Filename);
    s.Test(o.Values, type, t.Name, QStringLiteral("Column number"), QString::number(t.ColumnNumber));
    s.Test(o.Other, type, t.Name, QStringLiteral("Delimiters"), t.Delimiters);
  }

  const QString r = QStringLiteral("R");
  s.Test(o.Unit, r, {}, QStringLiteral("Time unit"), e.ModelTimeUnit);
  s.Test(o.Other, r, {}, QStringLiteral("Type of method"), StepTypeText(e.MTypeOfTimeStep));
  s.Test(o.Other, r, {}, QStringLiteral("Integr. method"), e.MMethod);
  // Which step fields are tested depends on MTypeOfTimeStep. With 1, only MMaxTimeStep is tested,
  // under the label "Integr. step". With 2, the min and max steps, both errors and the initial
  // step kind are tested, and MIniTimeStep only when MIniStepType is 3. Any other value tests no
  // step fields.
  if (e.MTypeOfTimeStep == 1) {
    s.Test(o.Values, r, {}, QStringLiteral("Integr. step"), e.MMaxTimeStep);
  } else if (e.MTypeOfTimeStep == 2) {
    s.Test(o.Values, r, {}, QStringLiteral("Min. step"), e.MMinTimeStep);
    s.Test(o.Values, r, {}, QStringLiteral("Max. step"), e.MMaxTimeStep);
    s.Test(o.Values, r, {}, QStringLiteral("Max. error (rel)"), e.MMaxErrRel);
    s.Test(o.Values, r, {}, QStringLiteral("Max. error (abs)"), e.MMaxErrAbs);
    s.Test(o.Other, r, {}, QStringLiteral("Initial step kind"), IniStepTypeText(e.MIniStepType));
    if (e.MIniStepType == 3) s.Test(o.Values, r, {}, QStringLiteral("Initial step"), e.MIniTimeStep);
  }
  s.Test(o.Values, r, {}, QStringLiteral("Start time"), e.MStartTime);
  s.Test(o.Other, r, {}, QStringLiteral("End of sim"), TimeSettingText(e.MTimeSetting));
  // MTimeSetting 1 tests the end time; every other value tests the duration.
  if (e.MTimeSetting == 1) s.Test(o.Values, r, {}, QStringLiteral("End time"), e.MEndTime);
  else s.Test(o.Values, r, {}, QStringLiteral("Duration"), e.MDuration);
  s.Test(o.Other, r, {}, QStringLiteral("Output control"), OutputControlText(e.OutputControlNr));
  const int control = e.OutputControlNr;
  // Control 4 tests both the output steps and OutputInterval under the forced-interval label.
  // Control 2 tests the same OutputInterval under the plain label.
  if (control == 1 || control == 4) s.Test(o.Values, r, {}, QStringLiteral("Output steps"), e.OutputSteps);
  if (control == 2) s.Test(o.Values, r, {}, QStringLiteral("Output interval"), e.OutputInterval);
  if (control == 3 || control == 4) s.Test(o.Values, r, {}, QStringLiteral("Forced output interval"), e.OutputInterval);
  return s.TakeHits();
}

QList<TSearchHit> SearchExperimentOutputs(const TExperiment& e, const QString& searchText, const TSearchOptions& o) {
  TSearcher s(searchText, o);
  // The padding blanks put spaces around "yes" and "no", so a whole-word search for either still
  // matches.
  auto yesNo = [](bool flag) { return flag ? QStringLiteral(" yes ") : QStringLiteral(" no "); };
  // The loop starts at 1, so entry 0 of ExpOutput is never searched.
  for (int i = 1; i < e.ExpOutput.Count(); ++i) {
    const TExpOutput& out = *e.ExpOutput[i];
    const QString type = TypeCodeAbbreviation(out.VariableType);
    s.Test(o.Name, type, out.Name, QStringLiteral("Name"), out.Name);
    s.Test(o.Description, type, out.Name, QStringLiteral("Description"), out.Description);
    s.Test(o.Unit, type, out.Name, QStringLiteral("Unit"), out.UnitStr);
    s.Test(o.Values, type, out.Name, QStringLiteral("Graph&Table"), yesNo(out.ShowGraphOrTable));
    s.Test(o.Other, type, out.Name, QStringLiteral("During simulation"), yesNo(out.ShowSimulation));
  }
  return s.TakeHits();
}
