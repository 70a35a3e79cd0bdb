/*
 * Sets and reads experiment values by component name for the study tools. AssignExperimentValue
 * applies the editor's rules. AssignStudyValue first adds a context parameter of Kind 1 as an
 * experiment parameter, so those rules then accept it. PrepareStudyExperiment builds a fresh
 * experiment of the kernel and applies a list of values with either function. StudyValueOf reads a
 * value back as a number, and StoreOnlyOutputs chooses which outputs a run keeps.
 */
#include "study/ExperimentAssignment.h"

#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"
#include "kernel/Kernel.h"
#include "study/Sweep.h"

#include <QSet>

#include <cmath>
#include <memory>

QString AssignExperimentValue(TExperiment& experiment, const TExperimentContext* context, const QString& name,
                              const QString& value) {
  // State variables are looked up before parameters, so a name held by both sets the initial
  // value; a state value is stored as text without any check.
  if (TExpStateVar* state = experiment.ExpStateVars.Find(name)) {
    state->Value = value;
  } else if (TExpParameter* parameter = experiment.ExpParameters.Find(name)) {
    // Only a parameter's value is checked against its accepted range, and a problem leaves the old
    // value in place.
    if (QString problem = parameter->AcceptedRangeProblem(value); !problem.isEmpty()) return problem;
    parameter->Value = value;
  } else if (context && context->FindParameter(name)) {
    return QStringLiteral("%1 is a fixed constant of the model and cannot be changed in an experiment").arg(name);
  } else if (context && context->FindComponent(name)) {
    return QStringLiteral("%1 is neither a state variable nor a parameter").arg(name);
  } else {
    return QStringLiteral("the model has no component named %1").arg(name);
  }
  return QString();
}

QString StoreOnlyOutputs(TExperiment& experiment, const QStringList& names) {
  QSet<const TExpOutput*> chosen;
  // Every name is looked up before any output is touched, so one unknown name returns with all
  // flags as they were.
  for (const QString& name : names) {
    const TExpOutput* output = experiment.ExpOutput.Find(name);
    if (!output) return QStringLiteral("the model has no output named %1").arg(name);
    chosen.insert(output);
  }
  for (int i = 0; i < experiment.ExpOutput.Count(); ++i) {
    TExpOutput& output = *experiment.ExpOutput[i];
    // The time output always stays in graphs and tables whatever the names, but its ShowSimulation
    // flag is always cleared.
    const bool isTime = output.Name.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0;
    output.ShowGraphOrTable = isTime || chosen.contains(&output);
    output.ShowSimulation = !isTime && chosen.contains(&output);
  }
  return QString();
}

QString AssignStudyValue(TExperiment& experiment, const TExperimentContext* context, const QString& name,
                         const QString& value) {
  const TExpCxtParameter* estimated = context ? context->FindParameter(name) : nullptr;
  // Only a Kind 1 context parameter the experiment lacks is added, taking the context's index and
  // its value as default; a second call finds it present and adds nothing.
  if (estimated && estimated->Kind == 1 && !experiment.ExpParameters.Contains(name)) {
    auto parameter = std::make_unique<TExpParameter>();
    parameter->Name = name;
    parameter->ParamIndex = estimated->ParamIndex;
    parameter->DefaultValue = estimated->Value;
    experiment.ExpParameters.Add(name, std::move(parameter));
  }
  return AssignExperimentValue(experiment, context, name, value);
}

QString PrepareStudyExperiment(TKernel& kernel, const QStringList& names, const std::vector<double>& values,
                               TAssignValue assign, const QString& option, const TExperimentSetup& setup) {
  QString error;
  kernel.CreateExperiment(error);
  if (!error.isEmpty()) return error;
  // The setup runs before the values, so a value given here wins over one the setup sets for the
  // same name.
  if (setup) error = setup(*kernel.Experiment());
  if (!error.isEmpty()) return error;
  for (qsizetype i = 0; i < names.size(); ++i) {
    // values is read by the index of names, so it must hold at least as many entries.
    error = assign(*kernel.Experiment(), kernel.ExpContext(), names[i], ExactNumber(values[size_t(i)]));
    if (!error.isEmpty()) return QStringLiteral("%1 %2: %3").arg(option, names[i], error);
  }
  return QString();
}

QString StudyValueOf(TKernel& kernel, const QString& name, double& value) {
  QString text;
  if (const TExpStateVar* state = kernel.Experiment()->ExpStateVars.Find(name)) {
    // An empty value means the default applies.
    text = state->Value.isEmpty() ? state->DefaultValue : state->Value;
  } else if (const TExpParameter* parameter = kernel.Experiment()->ExpParameters.Find(name)) {
    text = parameter->Value.isEmpty() ? parameter->DefaultValue : parameter->Value;
  } else if (const TExpCxtParameter* constant = kernel.ExpContext() ? kernel.ExpContext()->FindParameter(name) : nullptr;
             constant && constant->Kind == 1) {
    text = constant->Value;
  } else {
    // Names found above have already returned, so this call serves names that are none of them;
    // assigning the empty value yields the matching error text.
    return AssignStudyValue(*kernel.Experiment(), kernel.ExpContext(), name, QString());  // says why not
  }
  bool ok = false;
  // Text that does not read as a finite number is refused.
  value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return QStringLiteral("%1 has the value '%2', not a number").arg(name, text);
  return QString();
}
