// The raw-data export of an experiment's stored outputs: every stored column (time first) with
// its name and unit, in the export format of the user's preferences. zelto-cli writes its CSV
// files with it; the table window exports its own selection through the same RawDataExport.
#pragma once

#include "host/RawDataExport.h"

#include <QString>

class TExperiment;

// The heading lines and number format the preferences ask for.
TRawDataOptions RawDataOptionsFromPreferences();

// The names, units and sources (component names) of the experiment's stored columns.
TRawDataHeadings ExperimentDataHeadings(const TExperiment& experiment);

// The value of a stored column in a stored row; NaN outside the stored rows and columns.
double StoredExperimentValue(const TExperiment& experiment, int row, int column);

// Writes every stored row of the experiment. Returns the error text, empty on success.
[[nodiscard]] QString ExportExperimentData(const TExperiment& experiment, const QString& filename,
                                           const TRawDataOptions& options);
