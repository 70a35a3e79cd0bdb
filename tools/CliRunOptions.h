// The run options of zelto-cli (the experiment to start from, method, steps, error bounds, times,
// output control, the stored outputs): one set of rules, checks and the overlay on an experiment, shared by run and the
// parameter studies.
#pragma once

#include "CliSupport.h"

class TExperiment;

// The options, in the order the help texts list them.
QList<TOptionRule> RunOptionRules();

// The run options' help lines, as run and the studies print them.
QString RunOptionsHelp();

// Checks the run options' numbers and names before anything is opened; the error text, empty when
// all is well.
[[nodiscard]] QString CheckRunOptionValues(TCommandLine& line);

// The run options of the command line laid over the experiment's own. Returns the error text
// (an output --store names that the model lacks, more outputs stored than a row holds), empty
// when the experiment can run.
[[nodiscard]] QString ApplyRunOptions(TExperiment& experiment, const TCommandLine& line);

// The ways out for a run whose rows would not fit in memory, in the options' words.
QString FewerRowsHint();
