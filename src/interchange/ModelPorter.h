// The model porter: writes a whole model as a "ZeltoModel" document and reads one back, through
// whichever syntax (XML or JSON) it is given. Element names are fixed texts compared exactly.
// Errors are raised as EZeltoError; the boundary functions ExportModel and ImportModel turn them
// into the texts the import/export dialog shows.
#pragma once

#include <QString>
#include <QSet>
#include <QStringList>

class TImportExportSyntax;
class TModel;
class TModelComponent;
class TModelFormulas;

class TModelImporterExporter {
public:
  // The syntax is not owned.
  explicit TModelImporterExporter(TImportExportSyntax* pSyntax) : Syn(pSyntax) {}

  void WriteModel(const TModel& myModel, const QString& filename);
  // Reads into myModel, which the caller has made new and empty; on an error the model holds what
  // was read so far and the caller discards it.
  void ReadModel(const QString& filename, TModel& myModel);

private:
  void WriteComponent(const TModelComponent& component);
  void WriteIndexBlock(const TModelComponent& component);
  void WriteFormulaBlock(const TModelFormulas& formulas);

  void ReadFamilies(TModel& myModel);
  void ReadComponents(TModel& myModel);
  void ReadComponentBody(TModelComponent& component, const QString& tag);
  // True when the member belongs to the formula block and was read into formulas. flagRead tells,
  // across the members of one block, whether "Conditional" or "IndexConditional" was read.
  [[nodiscard]] bool ReadFormulaMember(const QString& tag, TModelFormulas& formulas, bool& flagRead);
  void ReadIndexSpecs(TModelComponent& component);
  QString ReadValue(const QString& tag, bool required = false, bool trim = false);
  int ReadInteger(const QString& tag, const QString& problem);
  // Fails for an empty name and for a name already in the list (without regard to case); names
  // that begin with "_" skip the duplicate check when skipComments is set.
  void CheckName(const QString& name, QSet<QString>& names, bool skipComments);

  TImportExportSyntax* Syn;
  QSet<QString> GlobalNames;  // case-folded, so a large import checks each name in constant time
  QSet<QString> LocalNames;
};

// Exports the model to the file in XML or JSON; empty on success, else "Error during export: "
// CR LF and the cause. A failed export leaves any earlier file of that name as it was.
[[nodiscard]] QString ExportModel(const TModel& model, const QString& filename, bool xml, bool includeDefault);
// Imports a model from the file into model, which should be new and empty; empty on success, else
// "Error during import: " CR LF and the cause (with its line for a syntax or value error).
[[nodiscard]] QString ImportModel(const QString& filename, bool xml, TModel& model);
