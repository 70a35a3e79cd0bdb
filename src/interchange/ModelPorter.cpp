// Writing and reading the model document: general data, array families and the components of the
// seven kinds with their index specifications and formula blocks.
#include "interchange/ModelPorter.h"

#include "interchange/PortingSyntax.h"
#include "model/Errors.h"
#include "model/Model.h"

namespace {

// Pairs a component kind with the element name that stands for it in the document; the writer and
// the reader both look kinds up in the one table below, so a kind and its element name never
// disagree between export and import.
struct TKindTag {
  TComponentType Kind;
  const char* Tag;
};

// The element of each kind, in the order the kinds are written.
constexpr TKindTag kKindTags[] = {
    {tpStateVar, "StateVariable"},       {tpAuxVar, "AuxiliaryVariable"}, {tpPseudo, "PseudoConstant"},
    {tpConPar, "ConstantOrParameter"},   {tpTabular, "Tabular"},          {tpAuxFunc, "AuxiliaryFunction"},
    {tpSpecStat, "SpecialState"},
};

// Linear search of kKindTags; a kind that is not in the table gives an empty string.
QString TagOfKind(TComponentType kind) {
  for (const TKindTag& k : kKindTags)
    if (k.Kind == kind) return QString::fromLatin1(k.Tag);
  return QString();
}

// Exact, case-sensitive comparison, so "stateVariable" is not accepted. On failure kind is left as
// the caller set it.
bool KindOfTag(const QString& tag, TComponentType& kind) {
  for (const TKindTag& k : kKindTags) {
    if (tag == QLatin1String(k.Tag)) {
      kind = k.Kind;
      return true;
    }
  }
  return false;
}

// The condition of a comment line's pair, as NewComment makes it.
const QString kCommentConditionFiller(7, QLatin1Char('_'));

}  // namespace

// ---- Writing ----

void TModelImporterExporter::WriteModel(const TModel& myModel, const QString& filename) {
  // Output goes to the syntax's in-memory buffer; nothing reaches the file until FinishWriting at
  // the end, so a throw anywhere in between leaves the file untouched.
  Syn->StartWriting(filename);
  Syn->PutPropsStart(QStringLiteral("ZeltoModel"));
  // The general fields are written even when empty; ReadModel accepts the same tag names, plus
  // some older ones it only skips.
  Syn->PutTagValuePair(QStringLiteral("ModelName"), myModel.MName);
  Syn->PutTagValuePair(QStringLiteral("ZeltoVersion"), myModel.ZeltoVersion);
  Syn->PutTagValuePair(QStringLiteral("ModelVersion"), myModel.MVer);
  Syn->PutTagValuePair(QStringLiteral("ModelDate"), myModel.MDate);
  Syn->PutTagValuePair(QStringLiteral("SaveDate"), myModel.SaveDate);
  Syn->PutTagValuePair(QStringLiteral("TimeUnit"), myModel.MTimeUnit);
  Syn->PutTagValuePair(QStringLiteral("ModelDescription"), myModel.MDesc);
  Syn->PutTagValuePair(QStringLiteral("ModelAuthor"), myModel.MAuthors);
  Syn->PutTagValuePair(QStringLiteral("ModelReferences"), myModel.MReferences);
  // The family list appears only when arrays are used and at least one family exists. ReadFamilies
  // turns arrays on whenever it meets this list, so the list is what carries the array setting
  // into an imported model.
  if (myModel.UsesArrays() && myModel.ArrayFamilies()->Count() > 0) {
    Syn->PutListStart(QStringLiteral("FamilySpecs"));
    const TNamedList<TFamilyInfo>& families = *myModel.ArrayFamilies();
    for (int i = 0; i < families.Count(); ++i) {
      Syn->PutPropsStart(QStringLiteral("ArrayFamily"));
      // Identity and TransName become FamilyName and FamilyValue; ReadFamilies rebuilds a
      // TFamilyInfo from the same pair.
      Syn->PutTagValuePair(QStringLiteral("FamilyName"), families.Object(i)->Identity);
      Syn->PutTagValuePair(QStringLiteral("FamilyValue"), families.Object(i)->TransName);
      Syn->PutPropsFinish(QStringLiteral("ArrayFamily"));
    }
    Syn->PutListFinish(QStringLiteral("FamilySpecs"));
  }
  Syn->PutListStart(QStringLiteral("ModelComponents"));
  // Components are grouped by kind in kKindTags order and, within a kind, by their index in the
  // model; a reader that adds them in file order rebuilds that order.
  for (const TKindTag& k : kKindTags)
    for (int i = 0; i < myModel.ComponentCount(k.Kind); ++i) WriteComponent(*myModel.Component(k.Kind, i));
  Syn->PutListFinish(QStringLiteral("ModelComponents"));
  Syn->PutPropsFinish(QStringLiteral("ZeltoModel"));
  Syn->FinishWriting();
}

void TModelImporterExporter::WriteIndexBlock(const TModelComponent& component) {
  // Scalar components get no IndexSpecs element at all, and the reader then adds no indexes.
  if (component.IndexCount() == 0) return;
  Syn->PutListStart(QStringLiteral("IndexSpecs"));
  for (int i = 0; i < component.ArraySpec->Count(); ++i) {
    const TIndexVariable& index = *component.ArraySpec->Object(i);
    Syn->PutPropsStart(QStringLiteral("ArrayIndex"));
    Syn->PutTagValuePair(QStringLiteral("IndexName"), index.Identity);
    Syn->PutTagValuePair(QStringLiteral("IndexFamily"), index.FamilyName);
    // The lower bound is forced, so it is written even at its default of 1. The upper offset is
    // written only when it is not 0 or defaults are included; ReadIndexSpecs starts from 1 and 0,
    // so an omitted member reads back as the same value.
    Syn->PutTagIntValuePair(QStringLiteral("IndexLwb"), index.LowerOffset, 1, true);
    Syn->PutTagIntValuePair(QStringLiteral("IndexUpbOffset"), index.UpperOffset, 0, false);
    Syn->PutPropsFinish(QStringLiteral("ArrayIndex"));
  }
  Syn->PutListFinish(QStringLiteral("IndexSpecs"));
}

void TModelImporterExporter::WriteFormulaBlock(const TModelFormulas& formulas) {
  // False flags are omitted unless defaults are included; true is always written, so a conditional
  // block reads back with flagRead set.
  Syn->PutTagBoolValuePair(QStringLiteral("Conditional"), formulas.Conditional(), false);
  Syn->PutTagBoolValuePair(QStringLiteral("IndexConditional"), formulas.IndexConditional(), false);
  // An unconditional block keeps only formula 1 as a plain "Formula" member; ReadFormulaMember
  // rebuilds it as one pair with the default condition.
  if (!formulas.Conditional() && !formulas.IndexConditional()) {
    Syn->PutTagValuePair(QStringLiteral("Formula"), formulas.GetFormula(1));
    return;
  }
  Syn->PutListStart(QStringLiteral("Formulas"));
  // Formula numbering is 1-based, up to and including NrOfFormulas.
  for (int i = 1; i <= formulas.NrOfFormulas(); ++i) {
    // Pairs with both condition and formula empty are dropped unless defaults are included. The
    // reader numbers the pairs it gets consecutively, so pairs 1, an empty 2 and 3 come back as
    // pairs 1 and 2.
    if (!Syn->IncludeDefault() && formulas.GetCondition(i).isEmpty() && formulas.GetFormula(i).isEmpty()) continue;
    Syn->PutPropsStart(QStringLiteral("FormulaPair"));
    Syn->PutTagValuePair(QStringLiteral("Condition"), formulas.GetCondition(i));
    Syn->PutTagValuePair(QStringLiteral("Formula"), formulas.GetFormula(i));
    Syn->PutPropsFinish(QStringLiteral("FormulaPair"));
  }
  Syn->PutListFinish(QStringLiteral("Formulas"));
}

void TModelImporterExporter::WriteComponent(const TModelComponent& component) {
  const QString tag = TagOfKind(component.Kind());
  // Writes the value even when it is empty; only the Put*IntValuePair and Put*BoolValuePair calls
  // leave out default values.
  auto put = [this](const char* memberTag, const QString& value) {
    Syn->PutTagValuePair(QString::fromLatin1(memberTag), value);
  };
  Syn->PutPropsStart(tag);
  put("Name", component.Name);
  // The index block follows Name directly, before Unit.
  WriteIndexBlock(component);
  put("Unit", component.UnitStr);
  put("Description", component.Description);
  // A parameter's Minimum and Maximum go out below as MinDomain and MaxDomain instead; the reader
  // refuses "Minimum" and "Maximum" inside a parameter.
  if (component.Kind() != tpConPar) {
    put("Minimum", component.Minimum);
    put("Maximum", component.Maximum);
  }
  switch (component.Kind()) {
    case tpStateVar: {
      const auto& state = static_cast<const TStateVariable&>(component);
      put("DefaultInitialValue", state.InitDefault);
      WriteFormulaBlock(state.FormulaList);
      break;
    }
    case tpAuxVar:
    case tpPseudo: WriteFormulaBlock(static_cast<const TFormulaComponent&>(component).FormulaList); break;
    case tpConPar: {
      const auto& parameter = static_cast<const TParameter&>(component);
      // The parameter kind is written as text; ReadComponentBody maps it back with TextToCPKind
      // and reports unknown texts.
      put("Kind", CPKindToText(parameter.ConParKind));
      put("DefaultValue", parameter.DefaultValue);
      put("MinDomain", parameter.Minimum);
      put("MaxDomain", parameter.Maximum);
      put("MinAccepted", parameter.MinAccepted);
      put("MaxAccepted", parameter.MaxAccepted);
      Syn->PutTagBoolValuePair(QStringLiteral("IntegerOnly"), parameter.OnlyIntegerValues, false);
      put("Distribution", parameter.Distribution);
      // Parameters without a values list write no formula block; the reader creates the list only
      // when it meets a member that is not a named parameter field.
      if (parameter.ValuesList) WriteFormulaBlock(*parameter.ValuesList);
      break;
    }
    case tpTabular: {
      const auto& tabular = static_cast<const TTabular&>(component);
      put("Filename", tabular.DefaultFile);
      // The -1 "no column" default is omitted unless defaults are included; the reader presets
      // ColumnNumber to -1 to match.
      Syn->PutTagIntValuePair(QStringLiteral("ColumnNumber"), tabular.ColumnNumber, -1, false);
      put("IndexVariable", tabular.IndexVar);
      put("Delimiters", tabular.Delimiters);
      // Forced, so this flag is always in the document, as true or false.
      Syn->PutTagBoolValuePair(QStringLiteral("TreatMultipleAsOne"), tabular.TreatMultipleAsOne, true);
      put("Interpolation", tabular.Interpolation);
      break;
    }
    case tpAuxFunc: {
      const auto& function = static_cast<const TAuxFunction&>(component);
      // An argument count of -1 is omitted unless defaults are included, and the reader presets
      // -1.
      Syn->PutTagIntValuePair(QStringLiteral("ArgumentCount"), function.NrArguments, -1, false);
      put("ArgumentNames", function.Arguments());
      WriteFormulaBlock(function.FormulaList);
      break;
    }
    case tpSpecStat: {
      const auto& special = static_cast<const TSpecialState&>(component);
      put("Kind", SpKindToText(special.SpStKind));
      put("DependsOn", special.DependsOn);
      put("Delay", special.Delay);
      put("StepValue", special.StepValue);
      put("Offset", special.Offset);
      put("InitialValue", special.InitialValue);
      put("Condition", special.Condition);
      break;
    }
    // Any other kind writes only the shared members.
    default: Q_ASSERT(false && "only the seven user-defined kinds are exported");
  }
  Syn->PutPropsFinish2(tag);
}

// ---- Reading ----

QString TModelImporterExporter::ReadValue(const QString& tag, bool required, bool trim) {
  // GetTagValue fills value and gets required passed through; trimming is done only on request, so
  // descriptions, units and formulas keep their spaces exactly.
  QString value;
  Syn->GetTagValue(tag, value, required);
  return trim ? value.trimmed() : value;
}

// Trims before parsing in base 10 and quotes the raw text in the error: " 12 " gives 12, while
// "12a" with problem "Wrong column number: " fails with "Wrong column number: 12a". ReportError
// throws, so the returned value is used only on success.
int TModelImporterExporter::ReadInteger(const QString& tag, const QString& problem) {
  const QString text = ReadValue(tag);
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok) Syn->ReportError(problem + text);
  return value;
}

void TModelImporterExporter::CheckName(const QString& name, QSet<QString>& names, bool skipComments) {
  // A name of spaces alone counts as empty; this check comes before the comment skip, so a name
  // beginning with "_" must still be non-empty.
  if (name.trimmed().isEmpty()) Syn->ReportError(QStringLiteral("No name for component"));
  // Such names return before the insert, so they are neither checked nor recorded, and any number
  // may share one name.
  if (skipComments && name.startsWith(QLatin1Char('_'))) return;
  // Case-folded keys make "Temp" and "TEMP" collide.
  const QString key = name.toCaseFolded();
  if (names.contains(key)) Syn->ReportError(QStringLiteral("Duplicate name: %1").arg(name));
  names.insert(key);
}

void TModelImporterExporter::ReadModel(const QString& filename, TModel& myModel) {
  // Both name sets are cleared, so a porter used for a second import starts with no names.
  GlobalNames.clear();
  LocalNames.clear();
  Syn->StartReading(filename);
  const QString top = QStringLiteral("ZeltoModel");
  Syn->GetTopLevelStart(top);
  // The lambda gets each member tag of the top-level group and must consume that member's value;
  // reading a tag without consuming it is what the skipped older tags below avoid.
  ReadGroup(*Syn, top, [&](const QString& tag) {
    // A model holds its name, version, dates and time unit empty until they are given (a new
    // model, one never saved) and the export writes them as they are, so they may be read empty.
    if (tag == QLatin1String("ModelName")) myModel.MName = ReadValue(tag, false, true);
    else if (tag == QLatin1String("ZeltoVersion")) myModel.ZeltoVersion = ReadValue(tag, true, true);
    else if (tag == QLatin1String("ModelVersion")) myModel.MVer = ReadValue(tag, false, true);
    else if (tag == QLatin1String("ModelDate")) myModel.MDate = ReadValue(tag, false, true);
    else if (tag == QLatin1String("SaveDate")) myModel.SaveDate = ReadValue(tag, false, true);
    else if (tag == QLatin1String("TimeUnit")) myModel.MTimeUnit = ReadValue(tag);
    else if (tag == QLatin1String("ModelDescription")) myModel.MDesc = ReadValue(tag);
    else if (tag == QLatin1String("ModelAuthor") || tag == QLatin1String("ModelAuthors")) myModel.MAuthors = ReadValue(tag);
    else if (tag == QLatin1String("ModelReferences")) myModel.MReferences = ReadValue(tag);
    else if (tag == QLatin1String("DLLDate") || tag == QLatin1String("ModelStartTime") ||
             tag == QLatin1String("ModelEndTime") || tag == QLatin1String("ModelInterval") ||
             tag == QLatin1String("ModelMethod"))
      ReadValue(tag);
    else if (tag == QLatin1String("FamilySpecs")) ReadFamilies(myModel);
    else if (tag == QLatin1String("ModelComponents")) ReadComponents(myModel);
    else Syn->ReportWrongTag(tag);
  });
  // The top-level group must be closed before the input is released.
  Syn->GetTopLevelFinish();
  Syn->FinishReading();
}

void TModelImporterExporter::ReadFamilies(TModel& myModel) {
  // Arrays are switched on as soon as the list is met, even when it holds no family.
  myModel.setUsesArrays(true);
  ReadList(*Syn, QStringLiteral("FamilySpecs"), [&](const QString& elementTag) {
    // ReportWrongTag throws, so only ArrayFamily elements go on to the group reader.
    if (elementTag != QLatin1String("ArrayFamily")) Syn->ReportWrongTag(elementTag);
    QString name, value;
    ReadGroup(*Syn, elementTag, [&](const QString& tag) {
      if (tag == QLatin1String("FamilyName")) name = ReadValue(tag, true, true);
      else if (tag == QLatin1String("FamilyValue")) value = ReadValue(tag, true, true);
      else Syn->ReportWrongTag(tag);
    });
    // Families share GlobalNames with components, so a family and a component whose names differ
    // only in case are reported as duplicates.
    CheckName(name, GlobalNames, true);
    myModel.ArrayFamilies()->Add(name, new TFamilyInfo(name, value));
  });
}

void TModelImporterExporter::ReadComponents(TModel& myModel) {
  ReadList(*Syn, QStringLiteral("ModelComponents"), [&](const QString& elementTag) {
    TComponentType kind = tpNone;
    // The throw from ReportWrongTag means tpNone never reaches NewComponent.
    if (!KindOfTag(elementTag, kind)) Syn->ReportWrongTag(elementTag);
    // The unique_ptr frees the component if reading its body throws.
    std::unique_ptr<TModelComponent> component = NewComponent(kind);
    ReadComponentBody(*component, elementTag);
    // The name is known only once the body is read, so a duplicate is reported at the line where
    // the element ends.
    CheckName(component->Name, GlobalNames, true);
    if (auto* formulaComponent = dynamic_cast<TFormulaComponent*>(component.get())) {
      TModelFormulas& formulas = formulaComponent->FormulaList;
      formulas.EnsureOneFormula();
      // A comment line's single pair carries the underscore filler the lists show, not "<default>";
      // restoring it keeps an exported and imported model identical to the original.
      if (component->IsComment() && !formulas.Conditional() && !formulas.IndexConditional() &&
          formulas.NrOfFormulas() == 1 && IsDefaultCondition(formulas.GetCondition(1)))
        formulas.SetCondition(1, kCommentConditionFiller);
    }
    // The unit is copied before the component is moved into the model, since component is empty
    // after the move.
    const QString unit = component->UnitStr;
    myModel.AddComponent(std::move(component));
    myModel.AddUnit(unit);
  });
}

void TModelImporterExporter::ReadIndexSpecs(TModelComponent& component) {
  // Index names have to be unique only within one component; they are checked without the comment
  // exception, so "_i" appearing twice is reported.
  LocalNames.clear();
  ReadList(*Syn, QStringLiteral("IndexSpecs"), [&](const QString& elementTag) {
    if (elementTag != QLatin1String("ArrayIndex")) Syn->ReportWrongTag(elementTag);
    QString name, family;
    // These starting values match what WriteIndexBlock leaves out.
    int lower = 1, upperOffset = 0;
    ReadGroup(*Syn, elementTag, [&](const QString& tag) {
      if (tag == QLatin1String("IndexName")) name = ReadValue(tag, true, true);
      else if (tag == QLatin1String("IndexFamily")) family = ReadValue(tag, true, true);
      else if (tag == QLatin1String("IndexLwb")) lower = ReadInteger(tag, QStringLiteral("Wrong index lwb :"));
      else if (tag == QLatin1String("IndexUpbOffset"))
        upperOffset = ReadInteger(tag, QStringLiteral("Wrong index upb offset :"));
      else Syn->ReportWrongTag(tag);
    });
    CheckName(name, LocalNames, false);
    component.AddIndex(name, family, lower, upperOffset);
  });
  // Cleared again so no index name stays behind for the next component.
  LocalNames.clear();
}

// Handles the members of one formula block and returns false for any other tag, so the caller can
// go on to its own members.
bool TModelImporterExporter::ReadFormulaMember(const QString& tag, TModelFormulas& formulas, bool& flagRead) {
  if (tag == QLatin1String("Conditional")) {
    formulas.setConditional(Syn->ValueToBool(ReadValue(tag)));
    flagRead = true;
  } else if (tag == QLatin1String("IndexConditional")) {
    formulas.setIndexConditional(Syn->ValueToBool(ReadValue(tag)));
    flagRead = true;
  } else if (tag == QLatin1String("Formula")) {
    // A plain "Formula" resets the block to one unconditional pair, whatever flags came earlier in
    // the same element: "Conditional" true followed by "Formula" reads back as unconditional.
    formulas.setConditional(false);
    formulas.setIndexConditional(false);
    formulas.setNrOfFormulas(1);
    formulas.SetCondition(1, kDefaultCondition);
    formulas.SetFormula(1, ReadValue(tag));
  } else if (tag == QLatin1String("Formulas")) {
    // A list without flags is conditional; flags read as "false" keep it unconditional.
    if (!flagRead) formulas.setConditional(true);
    // The old pairs are dropped first; each FormulaPair is then stored at the next 1-based
    // position.
    formulas.setNrOfFormulas(0);
    int count = 0;
    ReadList(*Syn, tag, [&](const QString& elementTag) {
      if (elementTag != QLatin1String("FormulaPair")) Syn->ReportWrongTag(elementTag);
      QString condition, formula;
      ReadGroup(*Syn, elementTag, [&](const QString& memberTag) {
        if (memberTag == QLatin1String("Condition")) condition = ReadValue(memberTag);
        else if (memberTag == QLatin1String("Formula")) formula = ReadValue(memberTag);
        else Syn->ReportWrongTag(memberTag);
      });
      ++count;
      formulas.SetCondition(count, condition);
      formulas.SetFormula(count, formula);
    });
    // The final count is the number of pairs read: three FormulaPair elements give 3, and an empty
    // list gives 0.
    formulas.setNrOfFormulas(count);
  } else {
    return false;
  }
  return true;
}

void TModelImporterExporter::ReadComponentBody(TModelComponent& component, const QString& elementTag) {
  const TComponentType kind = component.Kind();
  // The casts follow the kind that NewComponent made, so at most one of these five pointers is
  // non-null; the formula block is found by dynamic_cast because several kinds carry it.
  auto* parameter = kind == tpConPar ? static_cast<TParameter*>(&component) : nullptr;
  auto* tabular = kind == tpTabular ? static_cast<TTabular*>(&component) : nullptr;
  auto* function = kind == tpAuxFunc ? static_cast<TAuxFunction*>(&component) : nullptr;
  auto* special = kind == tpSpecStat ? static_cast<TSpecialState*>(&component) : nullptr;
  auto* state = kind == tpStateVar ? static_cast<TStateVariable*>(&component) : nullptr;
  auto* formulaComponent = dynamic_cast<TFormulaComponent*>(&component);
  // These presets match the defaults that WriteComponent leaves out, or that a document may omit.
  if (parameter) parameter->ConParKind = cpAdjustable;
  if (tabular) tabular->ColumnNumber = -1;
  if (function) function->NrArguments = -1;
  if (special) special->SpStKind = spHysteresis;
  bool flagRead = false;  // of the component's one formula block (its formulas or its values)

  // Order matters: the shared members are tried first, then the formula block, then the members of
  // each kind, so a tag such as "Formula" is consumed by the block before any kind branch sees it.
  ReadGroup(*Syn, elementTag, [&](const QString& tag) {
    auto is = [&tag](const char* name) { return tag == QLatin1String(name); };
    if (is("Name")) component.Name = ReadValue(tag, true, true);
    else if (is("IndexSpecs")) ReadIndexSpecs(component);
    else if (is("Unit")) component.UnitStr = ReadValue(tag);
    else if (is("Description")) component.Description = ReadValue(tag);
    else if (!parameter && is("Minimum")) component.Minimum = ReadValue(tag);
    else if (!parameter && is("Maximum")) component.Maximum = ReadValue(tag);
    else if (formulaComponent && ReadFormulaMember(tag, formulaComponent->FormulaList, flagRead)) return;
    else if (state && is("DefaultInitialValue")) state->InitDefault = ReadValue(tag);
    else if (parameter) {
      if (is("Kind")) {
        const QString text = ReadValue(tag, true);
        // The conversion's own error is replaced by one that carries the document line.
        try {
          parameter->ConParKind = TextToCPKind(text);
        } catch (const EZeltoError&) {
          Syn->ReportError(QStringLiteral("Unknown kind of parameter: ") + text);
        }
      } else if (is("DefaultValue")) parameter->DefaultValue = ReadValue(tag);
      else if (is("MinDomain")) parameter->Minimum = ReadValue(tag);
      else if (is("MaxDomain")) parameter->Maximum = ReadValue(tag);
      else if (is("MinAccepted")) parameter->MinAccepted = ReadValue(tag);
      else if (is("MaxAccepted")) parameter->MaxAccepted = ReadValue(tag);
      else if (is("IntegerOnly")) parameter->OnlyIntegerValues = Syn->ValueToBool(ReadValue(tag));
      else if (is("Distribution")) parameter->Distribution = ReadValue(tag);
      else {
        // The values list is created on the first member that is not a named parameter field; a
        // tag that is not a formula member then still ends in the wrong-tag error.
        if (!parameter->ValuesList) parameter->ValuesList = std::make_unique<TModelFormulas>();
        if (!ReadFormulaMember(tag, *parameter->ValuesList, flagRead)) Syn->ReportWrongTag(tag);
      }
    } else if (tabular) {
      // Both spellings of the file name are accepted.
      if (is("Filename") || is("FileName")) tabular->DefaultFile = ReadValue(tag);
      else if (is("ColumnNumber")) tabular->ColumnNumber = ReadInteger(tag, QStringLiteral("Wrong column number: "));
      else if (is("IndexVariable")) tabular->IndexVar = ReadValue(tag);
      else if (is("Delimiters")) tabular->Delimiters = ReadValue(tag);
      else if (is("TreatMultipleAsOne")) tabular->TreatMultipleAsOne = Syn->ValueToBool(ReadValue(tag));
      else if (is("Interpolation")) tabular->Interpolation = ReadValue(tag);
      else Syn->ReportWrongTag(tag);
    } else if (function) {
      if (is("ArgumentCount")) function->NrArguments = ReadInteger(tag, QStringLiteral("Wrong argument count: "));
      else if (is("ArgumentNames")) function->setArguments(ReadValue(tag));
      else Syn->ReportWrongTag(tag);
    } else if (special) {
      // An unknown text is reported with its line, like the parameter kind above.
      if (is("Kind")) {
        const QString text = ReadValue(tag, true);
        try {
          special->SpStKind = TextToSpKind(text);
        } catch (const EZeltoError&) {
          Syn->ReportError(QStringLiteral("Wrong kind of special state: ") + text);
        }
      } else if (is("DependsOn")) special->DependsOn = ReadValue(tag);
      else if (is("Delay")) special->Delay = ReadValue(tag);
      else if (is("StepValue")) special->StepValue = ReadValue(tag);
      else if (is("Offset")) special->Offset = ReadValue(tag);
      else if (is("InitialValue")) special->InitialValue = ReadValue(tag);
      else if (is("Condition")) special->Condition = ReadValue(tag);
      else Syn->ReportWrongTag(tag);
    } else {
      // Kinds without a branch of their own, such as auxiliary and pseudo variables, refuse every
      // member not handled above.
      Syn->ReportWrongTag(tag);
    }
  });
}

// ---- Boundaries ----

QString ExportModel(const TModel& model, const QString& filename, bool xml, bool includeDefault) {
  // RunPorting makes the syntax and turns any thrown error into the headed text; a new porter is
  // made for each call.
  return RunPorting(xml, includeDefault, QStringLiteral("Error during export: \r\n"),
                    [&](TImportExportSyntax* syntax) { TModelImporterExporter(syntax).WriteModel(model, filename); });
}

// includeDefault matters only to the Put* writers, so the import passes true.
QString ImportModel(const QString& filename, bool xml, TModel& model) {
  return RunPorting(xml, true, QStringLiteral("Error during import: \r\n"),
                    [&](TImportExportSyntax* syntax) { TModelImporterExporter(syntax).ReadModel(filename, model); });
}
