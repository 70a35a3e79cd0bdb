// The raw-data export of an experiment's stored outputs.
#include "host/ExperimentExport.h"

#include "experiment/Experiment.h"
#include "workspace/Preferences.h"

#include <QtEndian>

#include <cmath>
#include <limits>

// Reads the global preferences at each call and copies them field by field, so options built
// earlier keep the values they had then.
TRawDataOptions RawDataOptionsFromPreferences() {
  const TPreferences& prefs = Preferences();
  TRawDataOptions options;
  options.InclNames = prefs.InclRowNames();
  options.InclUnits = prefs.InclRowUnits();
  options.InclSources = prefs.InclRowSources();
  options.Scientific = prefs.FormatScientific();
  options.NumDigits = prefs.FormatNumDigits();
  return options;
}

TRawDataHeadings ExperimentDataHeadings(const TExperiment& experiment) {
  TRawDataHeadings headings;
  // Without stored data the headings stay empty.
  if (!experiment.ExperimentData) return headings;
  for (const QString& name : experiment.ExperimentData->ColNames) {
    headings.Names << name;
    const TExpOutput* output = experiment.ExpOutput.Find(name);
    QString unit = output ? output->UnitStr : QString();
    // A column named "time" in any letter case that has no unit of its own takes the model's time
    // unit.
    if (unit.isEmpty() && name.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0)
      unit = experiment.ModelTimeUnit;
    headings.Units << unit;
    // A column with no matching output uses its stored name as its source heading.
    headings.Sources << (output ? output->TechName : name);
  }
  return headings;
}

double StoredExperimentValue(const TExperiment& experiment, int row, int column) {
  const TExperimentData* data = experiment.ExperimentData.get();
  // Without stored data every cell is NaN; with data, ValueAt alone decides what a row or column
  // outside the stored range gives.
  return data ? data->ValueAt(row, column) : std::numeric_limits<double>::quiet_NaN();
}

QString ExportExperimentData(const TExperiment& experiment, const QString& filename, const TRawDataOptions& options) {
  const TExperimentData* data = experiment.ExperimentData.get();
  // With no stored data the row count is zero.
  const int rows = data ? data->Rows() : 0;
  // The value lambda holds a reference to experiment, so it is only usable while experiment lives.
  return ExportRawData(filename, ExperimentDataHeadings(experiment), rows,
                       [&experiment](int row, int column) { return StoredExperimentValue(experiment, row, column); },
                       options);
}
