// Setting a value of an experiment by component name, with the rules of the experiment editor:
// only the initial values of state variables and the values of adjustable and free parameters
// belong to an experiment.
#pragma once

#include <QString>
#include <QStringList>

#include "study/StudyRun.h"

#include <vector>

class TExperiment;
class TExperimentContext;
class TKernel;

// Sets the named initial value or parameter value as text. Returns the error text ("r is a fixed
// constant ...", "the model has no component named ...", a value outside an Adjustable parameter's
// accepted range), empty on success.
[[nodiscard]] QString AssignExperimentValue(TExperiment& experiment, const TExperimentContext* context,
                                            const QString& name, const QString& value);

// Makes the named outputs (without regard to case) the only ones stored and shown during a run,
// with time, which every run stores. Returns the error text ("the model has no output named ..."),
// empty on success; the experiment is unchanged then.
[[nodiscard]] QString StoreOnlyOutputs(TExperiment& experiment, const QStringList& names);

// As AssignExperimentValue, and an estimated constant too: a study draws values for it, so it is
// given to the run as a parameter of this experiment only (the model library takes estimated
// constants as parameters).
[[nodiscard]] QString AssignStudyValue(TExperiment& experiment, const TExperimentContext* context, const QString& name,
                                       const QString& value);

// The value the kernel's experiment gives name (an initial value, a parameter or an estimated
// constant's expected value) as a number. Returns the error text, empty on success.
[[nodiscard]] QString StudyValueOf(TKernel& kernel, const QString& name, double& value);

using TAssignValue = QString (*)(TExperiment&, const TExperimentContext*, const QString&, const QString&);

// A fresh experiment of the kernel's context, set up by setup (when given), with names[i] set to
// values[i] by assign. The error text starts with the option that named the value ("--vary r: ..."),
// empty on success.
[[nodiscard]] QString PrepareStudyExperiment(TKernel& kernel, const QStringList& names, const std::vector<double>& values,
                                             TAssignValue assign, const QString& option,
                                             const TExperimentSetup& setup);
