// The experiment porter: writes the settings of an experiment (run options, values, tabular
// sources and output choices) as a "ZeltoExperiment" document and reads one back into an
// experiment freshly made from the experiment context, through whichever syntax (XML or JSON) it
// is given. Variables are matched by display name without regard to case; elements that match
// nothing are dropped. Stored results are not part of the document.
#pragma once

#include <QString>
#include <QStringList>

class TImportExportSyntax;
class TExperiment;

class TExperimentImporterExporter {
public:
  // The syntax is not owned.
  explicit TExperimentImporterExporter(TImportExportSyntax* pSyntax) : Syn(pSyntax) {}

  void WriteExperiment(const TExperiment& MyExp, const QString& Filename);
  // Reads into MyExp, which the caller has initialised from the context; errors are raised as
  // EZeltoError and the caller discards the half-read experiment.
  void ReadExperiment(const QString& Filename, TExperiment& MyExp);

private:
  QString ReadValue(const QString& tag, bool required = false, bool trim = false);
  void CheckName(const QString& name, QStringList& names);
  // The state variables and the parameters: a list of elements with a name and a value each.
  template <class TValueList>
  void WriteValueList(const QString& listTag, const QString& elementTag, const TValueList& list);
  template <class TValueList>
  void ReadValueList(const QString& listTag, const QString& elementTag, TValueList& list, QStringList& unmatched);
  void ReadTabulars(TExperiment& MyExp);
  void ReadOutputs(TExperiment& MyExp);

  TImportExportSyntax* Syn;
  QStringList InputNames;
  QStringList OutputNames;
};

// Exports the experiment's settings to the file in XML or JSON; empty on success, else
// "Error during export: " CR LF and the cause. A failed export leaves an earlier file as it was.
[[nodiscard]] QString ExportExperiment(const TExperiment& experiment, const QString& filename, bool xml,
                                       bool includeDefault);
// Reads an experiment document into an experiment initialised from the context; empty on
// success, else "Error during import: " CR LF and the cause.
[[nodiscard]] QString ImportExperiment(const QString& filename, bool xml, TExperiment& experiment);
