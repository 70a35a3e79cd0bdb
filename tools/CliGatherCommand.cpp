// zelto-cli gather: the slices of a sweep or Monte Carlo study run as shards, merged into the
// table and chart of the single run.
#include "CliCommands.h"
#include "CliRunOptions.h"
#include "CliStudySupport.h"

#include "experiment/ExperimentContext.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "study/MonteCarlo.h"

namespace {

// The command's name, used as the prefix of its error messages and in its help.
const QString kGather = QStringLiteral("gather");

const QString kGatherHelp = QStringLiteral(
    "usage: zelto-cli gather BUNDLE.zmd --study sweep|montecarlo [study options] SLICE_FILES...\n\n"
    "Merges the slices that sweep or montecarlo --shard K/N wrote with --shard-out into the table and\n"
    "chart that one run of the study gives. The study options (--vary and --log, or --runs, --seed,\n"
    "--sample and --lhs) and the run options (--method, --step, ...) must be those of the shards;\n"
    "--csv, --plot and --outputs are as for the study.\n"
    "Refused: a missing or repeated slice, and a slice of another study or another version of the model.\n");

// The options of both studies are accepted here. GatherCommand then refuses those that do not
// belong to the chosen study. The run option rules are appended so that the shards' run options
// can be given again and go into the fingerprint.
QList<TOptionRule> GatherOptions() {
  return QList<TOptionRule>{{QStringLiteral("--study"), true, false, false},  {QStringLiteral("--vary"), true, true, false},
          {QStringLiteral("--log"), true, true, false},     {QStringLiteral("--outputs"), true, false, false},
          {QStringLiteral("--runs"), true, false, false},   {QStringLiteral("--seed"), true, false, false},
          {QStringLiteral("--sample"), true, true, false},  {QStringLiteral("--lhs"), false, false, false},
          {QStringLiteral("--csv"), true, false, true},     {QStringLiteral("--plot"), true, false, true}} +
         RunOptionRules();
}

}  // namespace

int GatherCommand(const QStringList& words) {
  TCommandLine line;
  if (!line.Parse(words, GatherOptions(), 1, true) || line.HelpAsked()) return HelpOrUsage(line, kGather, kGatherHelp);
  const QString study = line.Value(QStringLiteral("--study"));
  const bool sweep = study == kSweep;
  if (!sweep && study != kMonteCarlo) {
    PrintError(kGather, QStringLiteral("--study must be sweep or montecarlo, not '%1'").arg(study));
    return kExitUsage;
  }
  // The options of the other study. For example, --runs with --study sweep, or --vary with --study
  // montecarlo, is a usage error.
  const QStringList foreign = sweep ? QStringList{"--runs", "--seed", "--sample", "--lhs"}
                                    : QStringList{"--vary", "--log", "--outputs"};
  for (const QString& option : foreign)
    if (line.Has(option)) {
      PrintError(kGather, QStringLiteral("%1 is not an option of a %2 study").arg(option, study));
      return kExitUsage;
    }
  // Holders for both studies' options. Only the chosen study's reader fills its own, and the
  // others keep these defaults.
  std::vector<TSweepAxis> axes;
  int runCount = 0;
  uint64_t seed = 0;
  std::vector<TSampledValue> given;
  QString error = sweep ? ReadSweepOptions(line, axes) : ReadMonteCarloOptions(line, runCount, seed, given);
  if (error.isEmpty()) error = CheckRunOptionValues(line);
  // The first positional word is the bundle, so fewer than two words means no slice was named. For
  // example, "gather m.zmd --study sweep" stops here.
  if (error.isEmpty() && line.Positional().size() < 2) error = QStringLiteral("no slice files given");
  if (!error.isEmpty()) {
    PrintError(kGather, error);
    return kExitUsage;
  }
  // Nothing runs here, so the library is not needed: the model's checksum tells its version.
  const std::unique_ptr<TKernel> kernel = KernelWithBundle(kGather, line.Positional().first());
  if (!kernel) return kExitFailure;
  // The origin that the slices are compared against: the first field stays empty, the model
  // checksum is taken from the bundle, and the study fingerprint is filled in below.
  TStudyRunOrigin origin{QString(), kernel->ExpContext()->ModelChecksum()};
  std::unique_ptr<TSweep> sweepStudy;
  std::unique_ptr<TMonteCarlo> monteCarlo;
  if (sweep) {
    // The study is built with an empty library name, only for its fingerprint and run count. No
    // run is made here.
    sweepStudy = std::make_unique<TSweep>(*kernel, QString(), axes, StudyPrefs());
    origin.Fingerprint = WithRunOptions(sweepStudy->Fingerprint(), line);
    // A sweep's run count follows from its axes, while a Monte Carlo study takes the count read
    // from --runs.
    runCount = sweepStudy->RunCount();
  } else {
    QStringList notes;
    // The notes are not printed by gather. The sampled values only shape the fingerprint and the
    // drawn values that are written with the results.
    monteCarlo = std::make_unique<TMonteCarlo>(*kernel, QString(), SampledValues(*kernel->Model(), given, notes), runCount,
                                               seed, line.Has(QStringLiteral("--lhs")), StudyPrefs());
    origin.Fingerprint = WithRunOptions(monteCarlo->Fingerprint(), line);
  }
  std::vector<TSweepRun> runs;
  // Every positional word after the bundle is a slice file. Together they must yield runCount runs
  // for the origin built above.
  error = GatherShards(line.Positional().mid(1), origin, runCount, runs);
  if (!error.isEmpty()) {
    PrintError(kGather, error);
    return kExitUsage;
  }
  // The gathered runs go through the same writers as a single run of the study, so the table and
  // chart have the same form.
  return sweep ? WriteSweepResults(kGather, line, axes, runs)
               : WriteMonteCarloResults(kGather, line, monteCarlo->Sampled(), runs);
}
