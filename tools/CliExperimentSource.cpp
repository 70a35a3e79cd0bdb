/*
 * Builds the experiment a command starts from, and the sentence that names it. ChooseExperiment
 * picks the source (the --experiment file, else the first file the bundle lists, else none) and
 * reads an .exp file's bytes once. It then creates the kernel's experiment and lays the source
 * over it through LayExperimentSource, and applies the other-model check. The sentence goes into
 * Said, and SayExperiment prints it later, so a command can finish its own checks before
 * announcing anything.
 */
#include "CliExperimentSource.h"

#include "experiment/Experiment.h"
#include "interchange/ExperimentPorter.h"
#include "kernel/Kernel.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// The run the context's defaults give, in a few words: "Euler with step 1 from 0 to 10".
QString DefaultsText(const TExperiment& e) {
  QString how = e.MMethod;
  // When MTypeOfTimeStep is 2 the text names the relative error and the step range; any other
  // value names only the maximum step.
  if (e.MTypeOfTimeStep == 2)
    how += QStringLiteral(" with relative error %1 and steps from %2 to %3").arg(e.MMaxErrRel, e.MMinTimeStep, e.MMaxTimeStep);
  else
    how += QStringLiteral(" with step %1").arg(e.MMaxTimeStep);
  // MEndTime is kept unless MTimeSetting is not 1 and both start and duration parse; then the end
  // is their sum at 15 significant digits, e.g. start 0 and duration 10 give "from 0 to 10".
  QString end = e.MEndTime;
  if (e.MTimeSetting != 1 && IsValidFloat(e.MStartTime) && IsValidFloat(e.MDuration))
    end = QString::number(ToFloat(e.MStartTime) + ToFloat(e.MDuration), 'g', 15);
  return QStringLiteral("%1 from %2 to %3").arg(how, e.MStartTime, end);
}

// The file the bundle lists first, absolute, and its name as listed; empty when it lists none.
QString StoredExperiment(QString& listed) {
  const TRootContainer& root = RootContainer();
  if (root.ExpHistoryCount() == 0) return QString();
  // listed is written only when the bundle lists something; it may be relative and is resolved
  // against the bundle file's directory, e.g. bundle /a/b/m.zmd listing ../x.exp gives /a/x.exp.
  listed = root.ExpHistory(0);
  return QDir::cleanPath(QFileInfo(root.zmdFilename()).absoluteDir().absoluteFilePath(listed));
}

}  // namespace

QList<TOptionRule> ExperimentSourceRules() {
  return {{QStringLiteral("--experiment"), true, false, true}, {QStringLiteral("--force"), false, false, false}};
}

QString ExperimentSourceHelp() {
  return QStringLiteral(
      "  --experiment FILE        an experiment file (.exp) or experiment document (.json, .xml); without\n"
      "                           it the first experiment the bundle lists, else the model's defaults\n"
      "  --force                  use an experiment made for another model: its values are matched by\n"
      "                           name and those this model lacks are listed\n");
}

QString CheckExperimentOption(const TCommandLine& line) {
  // No --experiment is not an error. The file's own problem is reported before its extension,
  // which is compared case-insensitively, so RUN.EXP passes.
  if (!line.Has(QStringLiteral("--experiment"))) return QString();
  const QString file = line.Value(QStringLiteral("--experiment"));
  if (QString problem = InputFileProblem(file); !problem.isEmpty()) return problem;
  const QString ext = QFileInfo(file).suffix().toLower();
  if (ext != QLatin1String("exp") && ext != QLatin1String("json") && ext != QLatin1String("xml"))
    return QStringLiteral("--experiment: %1 is not an experiment file (.exp, .json or .xml)").arg(file);
  return QString();
}

QString LayExperimentSource(TExperiment& experiment, const TExperimentSource& source) {
  // An empty File leaves the fresh experiment on the context's defaults. Documents are imported
  // from their path, with Xml choosing the format. An .exp is parsed from the bytes already read,
  // so repeated calls do not reread the file.
  if (source.File.isEmpty()) return QString();
  if (source.Document) return ImportExperiment(source.File, source.Xml, experiment);
  try {
    experiment.LoadFromStream(source.Bytes);
  } catch (const std::exception& e) {
    return QStringLiteral("Error loading file\r\n%1\r\n%2").arg(source.File, QString::fromStdString(e.what()));
  }
  // Cleared only after a successful .exp load, so the laid-over values do not count as an unsaved
  // change.
  experiment.Changed = false;
  return QString();
}

QString OtherModelRefusal(const QString& shown, const TExperiment& experiment) {
  return QStringLiteral("%1: %2 (--force uses it anyway: %3)")
      .arg(shown, experiment.OtherModelProblem(), experiment.UnmatchedText());
}

QString ChooseExperiment(TKernel& kernel, const TCommandLine& line, TExperimentSource& source, const QString& auditHint) {
  // Reset first so that no field of an earlier choice survives.
  source = TExperimentSource();
  if (line.Has(QStringLiteral("--experiment"))) {
    source.File = line.Value(QStringLiteral("--experiment"));
    source.Shown = QFileInfo(source.File).fileName();
  } else {
    source.File = StoredExperiment(source.Shown);
  }
  const QString ext = QFileInfo(source.File).suffix().toLower();
  // Any non-.exp file counts as a document, which includes a bundle-listed file with some other
  // extension, since only --experiment is checked by CheckExperimentOption.
  source.Document = !source.File.isEmpty() && ext != QLatin1String("exp");
  source.Xml = ext == QLatin1String("xml");
  if (!source.File.isEmpty() && !source.Document) {
    // Bytes are read before the kernel's experiment is created, so an unreadable file returns
    // without touching the kernel.
    QFile file(source.File);
    if (!file.open(QIODevice::ReadOnly))
      return QStringLiteral("Error loading file\r\n%1\r\n%2").arg(source.File, file.errorString());
    source.Bytes = file.readAll();
  }
  QString error;
  kernel.CreateExperiment(error);
  if (error.isEmpty()) error = LayExperimentSource(*kernel.Experiment(), source);
  if (!error.isEmpty()) return error;
  const TExperiment& experiment = *kernel.Experiment();
  const bool worker = line.Has(QStringLiteral("--worker-slice"));  // the study that started it has said it all
  // An empty OtherModelProblem means the experiment fits this model; otherwise it is refused
  // without --force, and with it a warning is printed only outside a worker.
  if (!experiment.OtherModelProblem().isEmpty()) {
    if (!line.Has(QStringLiteral("--force"))) return OtherModelRefusal(source.Shown, experiment);
    if (!worker)
      PrintStatus(QStringLiteral("warning: %1: %2 (--force): %3")
                      .arg(source.Shown, experiment.OtherModelProblem(), experiment.UnmatchedText()));
  }
  // With no file, the sentence spells out the defaults through DefaultsText and points to
  // auditHint.
  source.Said = source.File.isEmpty()
                    ? QStringLiteral("no stored experiment: the model's defaults, %1; %2 checks the accuracy")
                          .arg(DefaultsText(experiment), auditHint)
                    : QStringLiteral("experiment: %1").arg(source.Shown);
  return QString();
}

void SayExperiment(const TCommandLine& line, const TExperimentSource& source) {
  if (!line.Has(QStringLiteral("--worker-slice"))) PrintStatus(source.Said);
}
