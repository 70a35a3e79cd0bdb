#include "CliRunOptions.h"

#include "experiment/Experiment.h"

namespace {

const QStringList kMethods = {QStringLiteral("Euler"), QStringLiteral("RK4fixed"), QStringLiteral("RKqs"),
                              QStringLiteral("RKqc"), QStringLiteral("BDF")};
const QStringList kOutputControls = {QStringLiteral("steps"), QStringLiteral("time"), QStringLiteral("sync"),
                                     QStringLiteral("steps+sync")};

}  // namespace

QList<TOptionRule> RunOptionRules() {
  QList<TOptionRule> rules;
  for (const char* name : {"--method", "--start", "--end", "--step", "--min-step", "--max-step", "--rel-error",
                           "--abs-error", "--output-control", "--output-step", "--output-steps"})
    rules << TOptionRule{QString::fromLatin1(name), true, false, false};
  return rules;
}

QString RunOptionsHelp() {
  return QStringLiteral(
    "  --method METHOD          Euler, RK4fixed, RKqs, RKqc or BDF (for stiff models)\n"
    "  --start T, --end T       start and end time\n"
    "  --step H                 the integration step (fixed-step methods) or the initial step\n"
    "  --min-step H, --max-step H  the step bounds of the variable-step methods\n"
    "  --rel-error E, --abs-error E  the error bounds of the variable-step methods\n"
    "  --output-control KIND    steps, time, sync or steps+sync\n"
    "  --output-step DT         the output interval\n"
    "  --output-steps N         an output every N integration steps\n");
}

QString CheckRunOptionValues(TCommandLine& line) {
  double number = 0;
  for (const char* name : {"--start", "--end"})
    if (!line.Number(QString::fromLatin1(name), number, false)) return line.Error();
  for (const char* name : {"--step", "--min-step", "--max-step", "--rel-error", "--abs-error", "--output-step"})
    if (!line.Number(QString::fromLatin1(name), number, true)) return line.Error();
  if (line.Has(QStringLiteral("--output-steps"))) {
    const QString text = line.Value(QStringLiteral("--output-steps"));
    bool ok = false;
    if (text.toInt(&ok) < 1 || !ok) return QStringLiteral("--output-steps must be a whole number of at least 1, not %1").arg(text);
  }
  if (line.Has(QStringLiteral("--method"))) {
    const QString method = line.Value(QStringLiteral("--method"));
    if (!kMethods.contains(method, Qt::CaseInsensitive))
      return QStringLiteral("--method: unknown method '%1' (Euler, RK4fixed, RKqs, RKqc or BDF)").arg(method);
  }
  if (line.Has(QStringLiteral("--output-control")) &&
      !kOutputControls.contains(line.Value(QStringLiteral("--output-control"))))
    return QStringLiteral("--output-control: unknown kind '%1' (steps, time, sync or steps+sync)")
        .arg(line.Value(QStringLiteral("--output-control")));
  return QString();
}

void ApplyRunOptions(TExperiment& e, const TCommandLine& line) {
  const auto has = [&line](const char* name) { return line.Has(QString::fromLatin1(name)); };
  const auto value = [&line](const char* name) { return line.Value(QString::fromLatin1(name)).trimmed(); };
  if (has("--method")) {
    for (const QString& method : kMethods)
      if (method.compare(value("--method"), Qt::CaseInsensitive) == 0) e.MMethod = method;
    e.MTypeOfTimeStep = (e.MMethod == QLatin1String("Euler") || e.MMethod == QLatin1String("RK4fixed")) ? 1 : 2;
  }
  if (has("--start")) e.MStartTime = value("--start");
  if (has("--end")) {
    e.MEndTime = value("--end");
    e.MTimeSetting = 1;
  }
  if (has("--max-step")) e.MMaxTimeStep = value("--max-step");
  if (has("--min-step")) e.MMinTimeStep = value("--min-step");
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
  if (has("--output-control")) e.OutputControlNr = int(kOutputControls.indexOf(value("--output-control"))) + 1;
  if (has("--output-step")) e.OutputInterval = value("--output-step");
  if (has("--output-steps")) e.OutputSteps = value("--output-steps");
}
