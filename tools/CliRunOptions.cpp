/*
 * Defines the run options the run command shares with the experiment source options: their rules,
 * their help text, a check of their raw values and the step that writes them into an experiment.
 * CheckRunOptionValues must run before ApplyRunOptions, which takes the method and output-control
 * words as already matching kMethods and kOutputControls. ApplyRunOptions ends by choosing the
 * stored outputs and refusing a row wider than kMaxColumns.
 */
#include "CliRunOptions.h"

#include "CliExperimentSource.h"

#include "experiment/Experiment.h"
#include "study/ExperimentAssignment.h"

namespace {

// Matched without regard to case; the spelling stored in the experiment is the one in this list.
const QStringList kMethods = {QStringLiteral("Euler"), QStringLiteral("RK4fixed"), QStringLiteral("RKqs"),
                              QStringLiteral("RKqc"), QStringLiteral("BDF")};
// The order matters: OutputControlNr is the index plus one, so steps is 1 and steps+sync is 4.
const QStringList kOutputControls = {QStringLiteral("steps"), QStringLiteral("time"), QStringLiteral("sync"),
                                     QStringLiteral("steps+sync")};

// The output names of --store.
QStringList StoredOutputNames(const TCommandLine& line) {
  // Empty and blank names are dropped: "a,, b" gives a and b.
  QStringList names;
  for (const QString& name : line.Value(QStringLiteral("--store")).split(u',', Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) names << name.trimmed();
  return names;
}

// --store, and a check that a row holds what the experiment stores, so that a large model's run
// says what to do before it starts rather than stop at its first row.
QString ChooseStoredOutputs(TExperiment& experiment, const TCommandLine& line) {
  // --store is applied before counting, so the count reflects the outputs chosen.
  if (line.Has(QStringLiteral("--store")))
    if (const QString error = StoreOnlyOutputs(experiment, StoredOutputNames(line)); !error.isEmpty())
      return QStringLiteral("--store: ") + error;
  // StoredNames counts time as one column, hence the minus one in both numbers of the message.
  const qsizetype columns = experiment.StoredNames().size();
  if (columns <= kMaxColumns) return QString();
  return QStringLiteral("the experiment stores %1 outputs, more than the %2 a row holds with time: choose the "
                        "outputs to store with --store")
      .arg(columns - 1)
      .arg(kMaxColumns - 1);
}

}  // namespace

QList<TOptionRule> RunOptionRules() {
  // Starts from the experiment source rules; each option added here takes a value.
  QList<TOptionRule> rules = ExperimentSourceRules();
  for (const char* name : {"--method", "--start", "--end", "--step", "--min-step", "--max-step", "--rel-error",
                           "--abs-error", "--output-control", "--output-step", "--output-steps", "--store"})
    rules << TOptionRule{QString::fromLatin1(name), true, false, false};
  return rules;
}

QString RunOptionsHelp() {
  return ExperimentSourceHelp() + QStringLiteral(
    "  --method METHOD          Euler, RK4fixed, RKqs, RKqc or BDF (for stiff models)\n"
    "  --start T, --end T       start and end time\n"
    "  --step H                 the integration step (fixed-step methods) or the initial step\n"
    "  --min-step H, --max-step H  the step bounds of the variable-step methods\n"
    "  --rel-error E, --abs-error E  the error bounds of the variable-step methods\n"
    "  --output-control KIND    steps, time, sync or steps+sync\n"
    "  --output-step DT         the output interval\n"
    "  --output-steps N         an output every N integration steps\n"
    "  --store X,Y,...          store (and draw) only these outputs, with time; a row holds time and\n"
    "                           at most %1 outputs (default: the outputs the experiment stores)\n")
      .arg(kMaxColumns - 1);
}

QString CheckRunOptionValues(TCommandLine& line) {
  if (QString problem = CheckExperimentOption(line); !problem.isEmpty()) return problem;
  double number = 0;
  for (const char* name : {"--start", "--end"})
    if (!line.Number(QString::fromLatin1(name), number, false)) return line.Error();
  for (const char* name : {"--step", "--min-step", "--max-step", "--rel-error", "--abs-error", "--output-step"})
    if (!line.Number(QString::fromLatin1(name), number, true)) return line.Error();
  if (line.Has(QStringLiteral("--output-steps"))) {
    const QString text = line.Value(QStringLiteral("--output-steps"));
    bool ok = false;
    // "0", "-3", "2.5" and "abc" are all refused; toInt leaves ok false for anything that is not a
    // whole number.
    if (text.toInt(&ok) < 1 || !ok) return QStringLiteral("--output-steps must be a whole number of at least 1, not %1").arg(text);
  }
  if (line.Has(QStringLiteral("--method"))) {
    const QString method = line.Value(QStringLiteral("--method"));
    // The method is matched without regard to case; the output-control kind below must match
    // exactly.
    if (!kMethods.contains(method, Qt::CaseInsensitive))
      return QStringLiteral("--method: unknown method '%1' (Euler, RK4fixed, RKqs, RKqc or BDF)").arg(method);
  }
  if (line.Has(QStringLiteral("--output-control")) &&
      !kOutputControls.contains(line.Value(QStringLiteral("--output-control"))))
    return QStringLiteral("--output-control: unknown kind '%1' (steps, time, sync or steps+sync)")
        .arg(line.Value(QStringLiteral("--output-control")));
  // "--store ,," leaves no names and is refused.
  if (line.Has(QStringLiteral("--store")) && StoredOutputNames(line).isEmpty())
    return QStringLiteral("--store needs the names of the outputs to store, separated by commas");
  return QString();
}

QString ApplyRunOptions(TExperiment& e, const TCommandLine& line) {
  const auto has = [&line](const char* name) { return line.Has(QString::fromLatin1(name)); };
  const auto value = [&line](const char* name) { return line.Value(QString::fromLatin1(name)).trimmed(); };
  if (has("--method")) {
    for (const QString& method : kMethods)
      if (method.compare(value("--method"), Qt::CaseInsensitive) == 0) e.MMethod = method;
    // Euler and RK4fixed are the fixed-step methods (1); the rest take variable steps (2).
    e.MTypeOfTimeStep = (e.MMethod == QLatin1String("Euler") || e.MMethod == QLatin1String("RK4fixed")) ? 1 : 2;
  }
  if (has("--start")) e.MStartTime = value("--start");
  if (has("--end")) {
    e.MEndTime = value("--end");
    // Switches the period to an absolute end time, as CheckPeriod reads it.
    e.MTimeSetting = 1;
  }
  if (has("--max-step")) e.MMaxTimeStep = value("--max-step");
  if (has("--min-step")) e.MMinTimeStep = value("--min-step");
  // --step depends on the step type after --method: for variable steps it is the initial step
  // (MIniStepType 3); for fixed steps it is written to MMaxTimeStep after --max-step, so it wins
  // over --max-step.
  if (has("--step")) {
    if (e.MTypeOfTimeStep == 2) {
      e.MIniTimeStep = value("--step");
      e.MIniStepType = 3;
    } else {
      e.MMaxTimeStep = value("--step");
    }
  }
  if (has("--rel-error")) e.MMaxErrRel = value("--rel-error");
  if (has("--abs-error")) e.MMaxErrAbs = value("--abs-error");
  // Index plus one: "sync" gives 3.
  if (has("--output-control")) e.OutputControlNr = int(kOutputControls.indexOf(value("--output-control"))) + 1;
  if (has("--output-step")) e.OutputInterval = value("--output-step");
  if (has("--output-steps")) e.OutputSteps = value("--output-steps");
  return ChooseStoredOutputs(e, line);
}

// Handed to the run control through its preferences.
QString FewerRowsHint() {
  return QStringLiteral("--output-step or --output-steps for fewer rows, --store for fewer outputs");
}
