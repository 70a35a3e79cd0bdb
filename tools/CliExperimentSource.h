// The experiment a zelto-cli run or study starts from: the one --experiment names, else the first
// the bundle lists (the one its author stored with the model), else a new one from the model's
// experiment context. An experiment made for a model of another name is refused unless --force.
#pragma once

#include "CliSupport.h"

#include <QByteArray>

class TExperiment;

struct TExperimentSource {
  QString File;       // absolute; empty: the context's defaults
  QString Shown;      // the name as the user knows it (given, or as the bundle lists it)
  bool Document = false;  // an interchange document (.json, .xml) rather than an experiment file
  bool Xml = false;
  QByteArray Bytes;   // an experiment file's bytes, read once for every run
  QString Said;       // the line that tells the user which experiment it is
};

// The options --experiment and --force, for the commands' rules.
QList<TOptionRule> ExperimentSourceRules();
// Their help lines.
QString ExperimentSourceHelp();
// --experiment names an existing experiment file or document; the error text, empty when it does.
[[nodiscard]] QString CheckExperimentOption(const TCommandLine& line);

// Chooses the source, reads it once on the kernel's experiment and refuses an experiment of another
// model (unless --force, which warns and lists the values this model lacks). Source.Said gets the
// line that names it (auditHint: how the user checks the accuracy of the defaults), for
// SayExperiment once the command's checks have passed. Returns the error text, empty on success;
// the kernel's experiment is then the source's.
[[nodiscard]] QString ChooseExperiment(TKernel& kernel, const TCommandLine& line, TExperimentSource& source,
                                       const QString& auditHint = QStringLiteral("zelto-cli run --audit"));

// Names the experiment the command starts from on standard error (not in a worker process, whose
// study has said it).
void SayExperiment(const TCommandLine& line, const TExperimentSource& source);

// Lays the source over a fresh experiment of the context (nothing for the context's defaults).
[[nodiscard]] QString LayExperimentSource(TExperiment& experiment, const TExperimentSource& source);

// The whole identity-check text for an experiment of another model, for a refusal.
QString OtherModelRefusal(const QString& shown, const TExperiment& experiment);
