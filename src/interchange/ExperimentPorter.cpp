// Writing and reading the experiment document: run options, then the state variables,
// parameters, tabulars and outputs, each merged by display name into the experiment.
#include "interchange/ExperimentPorter.h"

#include "experiment/Experiment.h"
#include "interchange/PortingSyntax.h"
#include "model/Errors.h"
#include "model/ModelTypes.h"

namespace {

// The code whose text is the given one among codes low..high; -1 when none.
template <typename F>
int CodeOfText(const QString& text, int low, int high, F textOf) {
  // Exact text comparison over the codes in order, first match wins; a text matching none gives
  // -1, which the callers report.
  for (int code = low; code <= high; ++code)
    if (textOf(code) == text) return code;
  return -1;
}

// The six output type codes and their abbreviations; any other abbreviation reads as 0.
int OutputTypeCode(const QString& abbreviation) {
  // Code 6 is not in the set, so its abbreviation is never recognised and reads as 0 like any
  // unknown one.
  for (int code : {1, 2, 3, 4, 5, 7})
    if (TypeCodeAbbreviation(code) == abbreviation) return code;
  return 0;
}

}  // namespace

// ---- Writing ----

template <class TValueList>
void TExperimentImporterExporter::WriteValueList(const QString& listTag, const QString& elementTag,
                                                 const TValueList& list) {
  // Each element holds only Name and CurrentValue; ReadValueList reports any other tag inside an
  // element.
  Syn->PutListStart(listTag);
  for (int i = 0; i < list.Count(); ++i) {
    Syn->PutPropsStart(elementTag);
    Syn->PutTagValuePair(QStringLiteral("Name"), list[i]->Name);
    Syn->PutTagValuePair(QStringLiteral("CurrentValue"), list[i]->Value);
    Syn->PutPropsFinish(elementTag);
  }
  Syn->PutListFinish(listTag);
}

void TExperimentImporterExporter::WriteExperiment(const TExperiment& MyExp, const QString& Filename) {
  const auto put = [this](const char* tag, const QString& value) {
    Syn->PutTagValuePair(QString::fromLatin1(tag), value);
  };
  Syn->StartWriting(Filename);
  Syn->PutPropsStart(QStringLiteral("ZeltoExperiment"));
  put("ZeltoVersion", MyExp.ZeltoExeVersion);
  put("ModelName", MyExp.ModelName);
  put("ModelVersion", MyExp.ModelVersion);
  put("ModelDate", MyExp.ModelDate);
  put("Description", MyExp.Description);
  put("Goal", MyExp.Goal);
  put("Remarks", MyExp.Remarks);
  // Coded settings are written as their texts; ReadExperiment turns them back with CodeOfText over
  // the same text functions, so the writer and reader must use the same ones.
  put("IntegrationType", StepTypeText(MyExp.MTypeOfTimeStep));
  put("IntegrationMethod", MyExp.MMethod);
  // The maximum step is written twice, as TimeStep and MaxTimeStep; the reader puts both into
  // MMaxTimeStep, so whichever comes last in the file wins.
  put("TimeStep", MyExp.MMaxTimeStep);
  put("MaxTimeStep", MyExp.MMaxTimeStep);
  put("MinTimeStep", MyExp.MMinTimeStep);
  put("MaxErrorRelative", MyExp.MMaxErrRel);
  put("MaxErrorAbsolute", MyExp.MMaxErrAbs);
  put("IniStepType", IniStepTypeText(MyExp.MIniStepType));
  put("IniTimeStep", MyExp.MIniTimeStep);
  put("TimeSetting", TimeSettingText(MyExp.MTimeSetting));
  put("StartTime", MyExp.MStartTime);
  put("Duration", MyExp.MDuration);
  put("EndTime", MyExp.MEndTime);
  put("OutputControl", OutputControlText(MyExp.OutputControlNr));
  put("OutputSteps", MyExp.OutputSteps);
  put("OutputInterval", MyExp.OutputInterval);

  WriteValueList(QStringLiteral("StateVariables"), QStringLiteral("StateVariable"), MyExp.ExpStateVars);
  WriteValueList(QStringLiteral("Parameters"), QStringLiteral("Parameter"), MyExp.ExpParameters);

  Syn->PutListStart(QStringLiteral("Tabulars"));
  for (int i = 0; i < MyExp.ExpTabulars.Count(); ++i) {
    const TExpTabular& v = *MyExp.ExpTabulars[i];
    Syn->PutPropsStart(QStringLiteral("Tabular"));
    put("Name", v.Name);
    put("Filename", v.Filename);
    Syn->PutTagIntValuePair(QStringLiteral("ColumnNumber"), v.ColumnNumber, -1, false);
    put("Delimiters", v.Delimiters);
    Syn->PutTagBoolValuePair(QStringLiteral("TreatMultipleAsOne"), v.TreatMultipleAsOne, true);
    Syn->PutPropsFinish(QStringLiteral("Tabular"));
  }
  Syn->PutListFinish(QStringLiteral("Tabulars"));

  Syn->PutListStart(QStringLiteral("Outputs"));
  for (int i = 0; i < MyExp.ExpOutput.Count(); ++i) {
    const TExpOutput& v = *MyExp.ExpOutput[i];
    Syn->PutPropsStart(QStringLiteral("OutputComponent"));
    put("Name", v.Name);
    // The type goes out as its abbreviation; OutputTypeCode reads it back, giving 0 for code 6 or
    // anything unknown.
    put("ComponentType", TypeCodeAbbreviation(v.VariableType));
    Syn->PutTagBoolValuePair(QStringLiteral("GraphAndTable"), v.ShowGraphOrTable, true);
    Syn->PutTagBoolValuePair(QStringLiteral("DuringSimulation"), v.ShowSimulation, true);
    Syn->PutPropsFinish(QStringLiteral("OutputComponent"));
  }
  Syn->PutListFinish(QStringLiteral("Outputs"));
  // The top-level group is closed only after all four lists, and FinishWriting then ends the
  // output.
  Syn->PutPropsFinish(QStringLiteral("ZeltoExperiment"));
  Syn->FinishWriting();
}

// ---- Reading ----

QString TExperimentImporterExporter::ReadValue(const QString& tag, bool required, bool trim) {
  QString value;
  // required is passed on to the syntax; trimming is the caller's choice, so free texts such as
  // Description can keep their blanks.
  Syn->GetTagValue(tag, value, required);
  return trim ? value.trimmed() : value;
}

void TExperimentImporterExporter::CheckName(const QString& name, QStringList& names) {
  // Blank names are reported and names compare without regard to case, so "Rate" after "rate" is a
  // duplicate; the name is appended even when blank.
  if (name.trimmed().isEmpty()) Syn->ReportError(QStringLiteral("No name for component"));
  if (names.contains(name, Qt::CaseInsensitive)) Syn->ReportError(QStringLiteral("Duplicate name: %1").arg(name));
  names.append(name);
}

void TExperimentImporterExporter::ReadExperiment(const QString& Filename, TExperiment& MyExp) {
  // Name lists restart for each document, so duplicates are judged within it; InputNames serves
  // state variables, parameters and tabulars together, so a parameter and a tabular of one name
  // clash, while outputs have their own list.
  InputNames.clear();
  OutputNames.clear();
  Syn->StartReading(Filename);
  const QString top = QStringLiteral("ZeltoExperiment");
  Syn->GetTopLevelStart(top);
  // Each tag of the top-level group is handled as it comes; a tag not listed here goes to
  // ReportWrongTag.
  ReadGroup(*Syn, top, [&](const QString& tag) {
    const auto is = [&tag](const char* name) { return tag == QLatin1String(name); };
    if (is("ZeltoVersion")) MyExp.ZeltoExeVersion = ReadValue(tag, true, true);
    // The model's name, version and date as the experiment took them from its model, where they
    // may be empty (a new model, one never saved): read as the export wrote them.
    else if (is("ModelName")) MyExp.ModelName = ReadValue(tag, false, true);
    else if (is("ModelVersion")) MyExp.ModelVersion = ReadValue(tag, false, true);
    else if (is("ModelDate")) MyExp.ModelDate = ReadValue(tag, false, true);
    else if (is("Description")) MyExp.Description = ReadValue(tag);
    else if (is("Goal")) MyExp.Goal = ReadValue(tag);
    else if (is("Remarks")) MyExp.Remarks = ReadValue(tag);
    else if (is("IntegrationType")) {
      const QString text = ReadValue(tag, true);
      // Only codes 0 to 2 are searched; the text must equal what StepTypeText gives for one of
      // them.
      const int code = CodeOfText(text, 0, 2, StepTypeText);
      if (code < 0) Syn->ReportError(QStringLiteral("Unknown DriverType: ") + text);
      MyExp.MTypeOfTimeStep = code;
    } else if (is("IntegrationMethod")) MyExp.MMethod = ReadValue(tag, true, true);
    else if (is("TimeStep") || is("MaxTimeStep")) MyExp.MMaxTimeStep = ReadValue(tag);
    else if (is("MinTimeStep")) MyExp.MMinTimeStep = ReadValue(tag);
    else if (is("MaxErrorRelative")) MyExp.MMaxErrRel = ReadValue(tag);
    else if (is("MaxErrorAbsolute")) MyExp.MMaxErrAbs = ReadValue(tag);
    else if (is("IniStepType")) {
      const QString text = ReadValue(tag);
      // Codes 1 to 3 here, so the text of code 0 is never matched.
      const int code = CodeOfText(text, 1, 3, IniStepTypeText);
      if (code < 0) Syn->ReportError(QStringLiteral("Unknown IniStep: ") + text);
      MyExp.MIniStepType = code;
    } else if (is("IniTimeStep")) MyExp.MIniTimeStep = ReadValue(tag);
    else if (is("TimeSetting")) {
      const QString text = ReadValue(tag, true);
      const int code = CodeOfText(text, 0, 1, TimeSettingText);
      if (code < 0) Syn->ReportError(QStringLiteral("Unknown Driver: ") + text);
      MyExp.MTimeSetting = code;
    } else if (is("StartTime")) MyExp.MStartTime = ReadValue(tag);
    else if (is("Duration")) MyExp.MDuration = ReadValue(tag);
    else if (is("EndTime")) MyExp.MEndTime = ReadValue(tag);
    else if (is("OutputControl")) {
      const QString text = ReadValue(tag, true);
      // The older spelling is tested after the lookup, so it replaces the -1 the lookup gives that
      // text.
      int code = CodeOfText(text, 1, 4, OutputControlText);
      if (text == QLatin1String("At integration steos by time")) code = 2;  // a spelling older files use
      if (code < 0) Syn->ReportError(QStringLiteral("Unknown OutContr: ") + text);
      MyExp.OutputControlNr = code;
    } else if (is("OutputSteps")) MyExp.OutputSteps = ReadValue(tag);
    else if (is("OutputInterval")) MyExp.OutputInterval = ReadValue(tag);
    else if (is("StateVariables")) ReadValueList(tag, QStringLiteral("StateVariable"), MyExp.ExpStateVars, MyExp.Unmatched);
    else if (is("Parameters")) ReadValueList(tag, QStringLiteral("Parameter"), MyExp.ExpParameters, MyExp.Unmatched);
    else if (is("Tabulars")) ReadTabulars(MyExp);
    else if (is("Outputs")) ReadOutputs(MyExp);
    else Syn->ReportWrongTag(tag);
  });
  Syn->GetTopLevelFinish();
  Syn->FinishReading();
}

template <class TValueList>
void TExperimentImporterExporter::ReadValueList(const QString& listTag, const QString& elementTag, TValueList& list,
                                                QStringList& unmatched) {
  ReadList(*Syn, listTag, [&](const QString& element) {
    if (element != elementTag) Syn->ReportWrongTag(element);
    // Both start empty, so an element without CurrentValue sets the matched entry's value to
    // empty.
    QString name, value;
    ReadGroup(*Syn, element, [&](const QString& tag) {
      if (tag == QLatin1String("Name")) name = ReadValue(tag, true, true);
      else if (tag == QLatin1String("CurrentValue")) value = ReadValue(tag);
      else Syn->ReportWrongTag(tag);
    });
    CheckName(name, InputNames);
    // The document's spelling of the name replaces the list's; a name the list lacks goes to
    // Unmatched unless it is empty, a case CheckName has already reported.
    if (auto* v = list.Find(name)) {
      v->Name = name;
      v->Value = value;
    } else if (!name.isEmpty()) {
      unmatched << name;
    }
  });
}

void TExperimentImporterExporter::ReadTabulars(TExperiment& MyExp) {
  ReadList(*Syn, QStringLiteral("Tabulars"), [&](const QString& elementTag) {
    if (elementTag != QLatin1String("Tabular")) Syn->ReportWrongTag(elementTag);
    QString name, filename, delimiters;
    int column = 0;
    bool treatAsOne = false;
    ReadGroup(*Syn, elementTag, [&](const QString& tag) {
      // Both "Filename" and "FileName" are taken as the file name tag.
      if (tag == QLatin1String("Name")) name = ReadValue(tag, true, true);
      else if (tag == QLatin1String("Filename") || tag == QLatin1String("FileName")) filename = ReadValue(tag);
      else if (tag == QLatin1String("ColumnNumber")) {
        const QString text = ReadValue(tag);
        bool ok = false;
        // Base 10 after trimming: " 3 " gives 3, while "3.0" or an empty text fails and is
        // reported.
        column = text.trimmed().toInt(&ok, 10);
        if (!ok) Syn->ReportError(QStringLiteral("Wrong column number: ") + text);
      } else if (tag == QLatin1String("Delimiters")) delimiters = ReadValue(tag);
      else if (tag == QLatin1String("TreatMultipleAsOne")) treatAsOne = Syn->ValueToBool(ReadValue(tag));
      else Syn->ReportWrongTag(tag);
    });
    CheckName(name, InputNames);
    // Tags missing from the element still overwrite with the defaults above: no ColumnNumber sets
    // column 0, no TreatMultipleAsOne sets false.
    if (TExpTabular* v = MyExp.ExpTabulars.Find(name)) {
      v->Name = name;
      v->Filename = filename;
      v->ColumnNumber = column;
      v->Delimiters = delimiters;
      v->TreatMultipleAsOne = treatAsOne;
    } else if (!name.isEmpty()) {
      MyExp.Unmatched << name;
    }
  });
}

void TExperimentImporterExporter::ReadOutputs(TExperiment& MyExp) {
  ReadList(*Syn, QStringLiteral("Outputs"), [&](const QString& elementTag) {
    if (elementTag != QLatin1String("OutputComponent")) Syn->ReportWrongTag(elementTag);
    QString name;
    int type = 0;
    bool graphAndTable = false, duringSimulation = false;
    ReadGroup(*Syn, elementTag, [&](const QString& tag) {
      if (tag == QLatin1String("Name")) name = ReadValue(tag, true, true);
      else if (tag == QLatin1String("ComponentType")) type = OutputTypeCode(ReadValue(tag, true, true));
      else if (tag == QLatin1String("GraphAndTable")) graphAndTable = Syn->ValueToBool(ReadValue(tag));
      else if (tag == QLatin1String("DuringSimulation")) duringSimulation = Syn->ValueToBool(ReadValue(tag));
      else Syn->ReportWrongTag(tag);
    });
    CheckName(name, OutputNames);
    // Unlike the inputs, an output with no match in ExpOutput is dropped without a note in
    // Unmatched.
    if (TExpOutput* v = MyExp.ExpOutput.Find(name)) {
      v->Name = name;
      // An unknown abbreviation arrives here as type 0.
      v->VariableType = uint8_t(type);
      v->ShowGraphOrTable = graphAndTable;
      v->ShowSimulation = duringSimulation;
    }
  });
}

// ---- Boundaries ----

QString ExportExperiment(const TExperiment& experiment, const QString& filename, bool xml, bool includeDefault) {
  // A new TExperimentImporterExporter is built on the syntax RunPorting passes in; includeDefault
  // goes to RunPorting as given.
  return RunPorting(xml, includeDefault, QStringLiteral("Error during export: \r\n"),
                    [&](TImportExportSyntax* syntax) { TExperimentImporterExporter(syntax).WriteExperiment(experiment, filename); });
}

QString ImportExperiment(const QString& filename, bool xml, TExperiment& experiment) {
  // Cleared first so that after the import Unmatched lists only this document's names that the
  // experiment lacks; import always passes true where export passes includeDefault.
  experiment.Unmatched.clear();
  return RunPorting(xml, true, QStringLiteral("Error during import: \r\n"),
                    [&](TImportExportSyntax* syntax) { TExperimentImporterExporter(syntax).ReadExperiment(filename, experiment); });
}
