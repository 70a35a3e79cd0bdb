// zelto-cli fit: least-squares estimates of chosen values from measured data sets, with their
// standard errors, the residuals and a chart of model and data; the fit is the study layer's.
#include "CliCommands.h"
#include "CliExperimentSource.h"
#include "CliRunOptions.h"
#include "CliStudySupport.h"

#include "experiment/Experiment.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "study/Fit.h"
#include "ui/ChartBuilder.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <QFileInfo>
#include <qcustomplot.h>

#include <cmath>

namespace {

const QString kFit = QStringLiteral("fit");

QString FitHelp() {
  return QStringLiteral(
             "usage: zelto-cli fit BUNDLE.zmd --estimate A,B,... --data FILE [--data ...] [options]\n\n"
             "Estimates the named values (parameters, initial values, estimated constants) by least squares\n"
             "within their accepted bounds: NLopt's BOBYQA, bounded and without derivatives, minimises the sum\n"
             "over all data sets of the squared (weighted) differences between the measured points and the\n"
             "run's outputs, linear between the output times. Each data set runs on its own experiment.\n"
             "The standard errors come from the Jacobian at the estimates by finite differences,\n"
             "sqrt(diag(s^2 (J^T J)^-1)) with s^2 the sum of squares over (points - estimates). A run that\n"
             "fails during the fit counts as a very poor fit and the fit goes on. The estimates go to\n"
             "standard output as a table.\n\n"
             "  --estimate A,B,...       the values estimated\n"
             "  --data FILE[,NAME=V...]  a data set: a data file (column 1 the time, the first row naming the\n"
             "                           output each other column measures; comma, semicolon, tab or blank\n"
             "                           separated) run on a new experiment, or an experiment file (.exp) whose\n"
             "                           stored results are the data and whose settings its runs take; the\n"
             "                           NAME=V after the file are this data set's own values (may be repeated)\n"
             "  --bounds NAME=LOW:HIGH   bounds for a value the model gives none for, or narrower ones\n"
             "                           (may be repeated)\n"
             "  --weights OUT=W,...      each residual of output OUT counts W times (default 1)\n"
             "  --max-evals N            the largest number of evaluations (default 2000)\n"
             "  --csv OUT.csv            the estimates as CSV: name, estimate, standard error, bounds\n"
             "  --residuals OUT.csv      data set, output, time, measured, model, weight, residual\n"
             "  --plot OUT.png|.svg|.pdf model lines and measured points, per data set\n"
             "%1")
      .arg(RunOptionsHelp());
}

QList<TOptionRule> FitOptions() {
  return QList<TOptionRule>{{QStringLiteral("--estimate"), true, false, false},
                            {QStringLiteral("--data"), true, true, true},
                            {QStringLiteral("--bounds"), true, true, false},
                            {QStringLiteral("--weights"), true, false, false},
                            {QStringLiteral("--max-evals"), true, false, false},
                            {QStringLiteral("--csv"), true, false, true},
                            {QStringLiteral("--residuals"), true, false, true},
                            {QStringLiteral("--plot"), true, false, true}} +
         RunOptionRules();
}

// "FILE,N=20,K=900": the file and the data set's own values after it.
QString ReadDataSetText(const QString& text, TFitDataSet& set) {
  // Trailing NAME=V parts are peeled from the end, so a file name holding commas survives as long
  // as its last part has no '='. Example: "a.csv,N=20,K=900" takes K=900, then N=20; prepend keeps
  // Names as N, K with Values 20, 900.
  QStringList parts = text.split(u',');
  // size() > 1 always leaves at least one part as the file.
  while (parts.size() > 1 && parts.last().contains(u'=')) {
    const QString setting = parts.takeLast();
    const qsizetype equals = setting.indexOf(u'=');
    const QString name = setting.left(equals).trimmed(), value = setting.mid(equals + 1).trimmed();
    if (name.isEmpty() || !IsValidFloat(value))
      return QStringLiteral("--data: '%1' is not NAME=NUMBER").arg(setting);
    set.Names.prepend(name);
    set.Values.insert(set.Values.begin(), ToFloat(value));
  }
  set.Source = parts.join(u',');
  // The .exp test ignores case. Such a set's data are read later, after the bundle is open, by
  // ReadExperimentDataSets.
  set.FromExperiment = QFileInfo(set.Source).suffix().compare(QLatin1String("exp"), Qt::CaseInsensitive) == 0;
  return InputFileProblem(set.Source);
}

// Everything that can be checked before the bundle is opened.
QString ReadFitOptions(TCommandLine& line, QStringList& names, std::vector<TFitDataSet>& sets,
                       QHash<QString, std::pair<double, double>>& bounds, QHash<QString, double>& weights,
                       int& maxEvaluations) {
  // Names are split on commas, skipping empty parts and trimming each.
  for (const QString& name : line.Value(QStringLiteral("--estimate")).split(u',', Qt::SkipEmptyParts))
    names << name.trimmed();
  if (names.isEmpty()) return QStringLiteral("nothing to estimate (give --estimate A,B,...)");
  // removeDuplicates returns how many names it dropped, so any positive count means a name was
  // repeated.
  if (names.removeDuplicates() > 0) return QStringLiteral("--estimate names a value twice");
  if (!line.Has(QStringLiteral("--data"))) return QStringLiteral("no measured data (give --data FILE)");
  for (const QString& text : line.Values(QStringLiteral("--data"))) {
    // The set is added before it is parsed; on an error the caller stops, so the partial entry is
    // never used.
    TFitDataSet& set = sets.emplace_back();
    const QString error = ReadDataSetText(text, set);
    if (!error.isEmpty()) return error;
    if (!set.FromExperiment) {
      // Only plain data files are read here; .exp sets wait for the kernel.
      const QString readError = ReadMeasuredFile(set.Source, set.Series);
      if (!readError.isEmpty()) return QStringLiteral("--data: ") + readError;
    }
  }
  for (const QString& text : line.Values(QStringLiteral("--bounds"))) {
    const qsizetype equals = text.indexOf(u'=');
    const QStringList range = text.mid(equals + 1).split(u':');
    // equals <= 0 rejects both a missing '=' (-1) and an empty name (0). The range must split into
    // exactly two numbers on ':'.
    if (equals <= 0 || range.size() != 2 || !IsValidFloat(range[0].trimmed()) || !IsValidFloat(range[1].trimmed()))
      return QStringLiteral("--bounds needs NAME=LOW:HIGH, not '%1'").arg(text);
    const QString name = text.left(equals).trimmed();
    if (!names.contains(name)) return QStringLiteral("--bounds %1: %1 is not estimated").arg(name);
    // A later --bounds for the same name replaces an earlier one.
    bounds[name] = {ToFloat(range[0].trimmed()), ToFloat(range[1].trimmed())};
  }
  for (const QString& text : line.Value(QStringLiteral("--weights")).split(u',', Qt::SkipEmptyParts)) {
    const qsizetype equals = text.indexOf(u'=');
    const QString value = text.mid(equals + 1).trimmed();
    // A weight of 0 is accepted and -1 is refused; keys are stored lowercase.
    if (equals <= 0 || !IsValidFloat(value) || ToFloat(value) < 0)
      return QStringLiteral("--weights needs OUTPUT=W with W at least 0, not '%1'").arg(text);
    weights[text.left(equals).trimmed().toLower()] = ToFloat(value);
  }
  // The default is set before the option is read, so it holds when --max-evals is absent.
  maxEvaluations = 2000;
  if (line.Has(QStringLiteral("--max-evals"))) {
    const QString error = WholeNumberProblem(line, QStringLiteral("--max-evals"), 1, maxEvaluations);
    if (!error.isEmpty()) return error;
  }
  // All output paths are checked now, before any fitting time is spent.
  const QString error = OutputFilesProblem(line, {"--csv", "--residuals", "--plot"});
  if (!error.isEmpty()) return error;
  return CheckRunOptionValues(line);
}

// The bounds of each estimate: the model's accepted ones, narrowed by --bounds. The error text,
// empty when every --bounds lies within the model's.
QString FitParameters(const TModel& model, const QStringList& names,
                      const QHash<QString, std::pair<double, double>>& bounds, std::vector<TFitParameter>& parameters) {
  for (const QString& name : names) {
    TFitParameter& p = parameters.emplace_back();
    p.Name = name;
    // The model's accepted bounds come first; --bounds may only narrow them.
    ModelBounds(model, name, p.Lower, p.Upper);
    if (!bounds.contains(name)) continue;
    const auto [low, high] = bounds.value(name);
    // Example: model bounds 0:10 with --bounds 2:20 is refused, while 2:8 replaces them. On
    // refusal, parameters keeps the entries added so far.
    if (low < p.Lower || high > p.Upper)
      return QStringLiteral("--bounds %1: %2:%3 goes beyond the model's accepted bounds %4:%5")
          .arg(name, ExactNumber(low), ExactNumber(high), ExactNumber(p.Lower), ExactNumber(p.Upper));
    p.Lower = low;
    p.Upper = high;
  }
  return QString();
}

// The measured data of the experiment files, read through the kernel.
QString ReadExperimentDataSets(TKernel& kernel, std::vector<TFitDataSet>& sets) {
  // Plain data-file sets are skipped; each .exp set gets a fresh kernel experiment that loads the
  // file.
  for (TFitDataSet& set : sets) {
    if (!set.FromExperiment) continue;
    QString error;
    // Read without making it the experiment the bundle lists first.
    kernel.CreateExperiment(error);
    if (error.isEmpty()) kernel.Experiment()->LoadExperiment(set.Source, error);
    if (!error.isEmpty()) return QStringLiteral("--data: ") + OneLine(error);
    set.Series = StoredSeries(*kernel.Experiment());
    // An experiment with no stored results cannot be fitted and is refused.
    if (set.Series.empty()) return QStringLiteral("--data: %1 holds no stored results to fit").arg(set.Source);
  }
  return QString();
}

// One line on standard error that follows the fit, when it is a terminal.
class TFitProgressLine {
public:
  // The line is shown only when standard error is a terminal, so redirected output gets no
  // carriage-return updates.
  TFitProgressLine() : FShown(isatty(STDERR_FILENO) == 1) {}
  ~TFitProgressLine() { End(); }
  void Show(int evaluations, double best) {
    if (!FShown) return;
    // The '\r' rewrites the same line, and the trailing spaces blank what a longer previous text
    // left behind.
    QTextStream(stderr) << "\rfit: evaluation " << evaluations << ", smallest sum of squares "
                        << QString::number(best, 'g', 8) << "   ";
    FOpen = true;
  }
  void End() {
    // The newline is added only if something was shown, so later messages start on a fresh line.
    if (FOpen) QTextStream(stderr) << "\n";
    FOpen = false;
  }

private:
  bool FShown;
  bool FOpen = false;
};

// NaN, such as a missing standard error, prints as "-"; other values print at 8 significant
// digits.
QString Number(double value) { return std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'g', 8); }

void PrintEstimates(const TFitResult& result) {
  QTextStream out(stdout);
  out << "Estimates (" << result.Residuals.size() << " points, sum of squares " << Number(result.SumOfSquares)
      << ", " << result.Evaluations << " evaluations, " << result.Stop << "):\n";
  const QStringList heading{QStringLiteral("name"), QStringLiteral("estimate"), QStringLiteral("standard error"),
                            QStringLiteral("lower"), QStringLiteral("upper")};
  std::vector<QStringList> rows{heading};
  for (const TFitEstimate& e : result.Estimates)
    rows.push_back({e.Name, Number(e.Value), e.AtBound != 0 ? e.BoundText() : Number(e.StandardError), Number(e.Lower),
                    Number(e.Upper)});
  // Each column's width is the widest cell, heading included. Names are left-justified and numbers
  // right-justified.
  std::vector<qsizetype> widths(heading.size(), 0);
  for (const QStringList& row : rows)
    for (qsizetype c = 0; c < row.size(); ++c) widths[size_t(c)] = std::max(widths[size_t(c)], row[c].size());
  for (const QStringList& row : rows) {
    out << " ";
    for (qsizetype c = 0; c < row.size(); ++c)
      out << " " << (c == 0 ? row[c].leftJustified(widths[0]) : row[c].rightJustified(widths[size_t(c)]));
    out << "\n";
  }
}

QString WriteFitPlot(const std::vector<TFitDataSet>& sets, const TFitResult& result, const QString& filename) {
  TChartContent chart;
  chart.XName = result.TimeName;
  chart.XUnit = result.TimeUnit;
  // Each curve appends two series, model then measured, and the colour loop below pairs graph i
  // with i+1 on that order.
  for (const TFitCurve& curve : result.Curves) {
    const QString set = QFileInfo(sets[size_t(curve.DataSet)].Source).fileName();
    TChartSeries model, measured;
    model.Name = QStringLiteral("%1 model (%2)").arg(curve.Output, set);
    measured.Name = QStringLiteral("%1 measured (%2)").arg(curve.Output, set);
    model.Unit = measured.Unit = curve.Unit;
    measured.Points = true;
    model.X = QVector<double>(curve.Times.begin(), curve.Times.end());
    model.Y = QVector<double>(curve.Values.begin(), curve.Values.end());
    // The measured points are gathered from the residuals of the same data set and output, with
    // names compared case-insensitively.
    for (const TFitResidual& r : result.Residuals)
      if (r.DataSet == curve.DataSet && r.Output.compare(curve.Output, Qt::CaseInsensitive) == 0) {
        measured.X << r.Time;
        measured.Y << r.Measured;
      }
    chart.Series << model << measured;
  }
  // A legend is shown only up to 12 series, that is 6 curves.
  chart.ShowLegend = chart.Series.size() <= 12;
  SplitUnitsOverAxes(chart);
  QCustomPlot plot;
  plot.resize(900, 600);
  BuildChart(plot, chart);
  // A data set's points in the colour of its model line.
  for (int i = 0; i + 1 < plot.graphCount(); i += 2) {
    // The model line's colour is copied to the measured series, which is drawn as discs of size 6.
    const QColor colour = plot.graph(i)->pen().color();
    plot.graph(i + 1)->setPen(QPen(colour));
    plot.graph(i + 1)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 6));
  }
  // The same 900 by 600 size is passed for the saved file.
  return SaveChart(plot, filename, 900, 600);
}

}  // namespace

int FitCommand(const QStringList& words) {
  TCommandLine line;
  // Option errors exit with kExitUsage before the bundle is opened, since ReadFitOptions needs no
  // kernel.
  if (!line.Parse(words, FitOptions(), 1) || line.HelpAsked()) return HelpOrUsage(line, kFit, FitHelp());
  QStringList names;
  std::vector<TFitDataSet> sets;
  QHash<QString, std::pair<double, double>> bounds;
  QHash<QString, double> weights;
  int maxEvaluations = 0;
  QString error = ReadFitOptions(line, names, sets, bounds, weights, maxEvaluations);
  if (!error.isEmpty()) {
    PrintError(kFit, error);
    return kExitUsage;
  }
  // The bundle's library must be present before any run; a failure here has already been printed.
  const std::unique_ptr<TKernel> kernel = KernelWithLibrary(kFit, line.Positional().first());
  if (!kernel) return kExitFailure;
  TExperimentSource source;
  error = ChooseExperiment(*kernel, line, source);
  if (!error.isEmpty()) {
    PrintError(kFit, error);
    return kExitUsage;
  }
  std::vector<TFitParameter> parameters;
  // Bounds are checked against the model first, then the .exp data sets are read through the
  // kernel.
  error = FitParameters(*kernel->Model(), names, bounds, parameters);
  if (error.isEmpty()) error = ReadExperimentDataSets(*kernel, sets);
  if (!error.isEmpty()) {
    PrintError(kFit, error);
    return kExitUsage;
  }
  // parameters and sets are moved into the fit, so the fit's DataSets() is used from here on.
  TFit fit(*kernel, RootContainer().dllFilename(), std::move(parameters), std::move(sets), weights, StudyPrefs(),
           RunOptionsSetup(line), maxEvaluations, SourceSetup(source));
  // Problems the fit finds before running count as usage errors, like the option checks.
  error = fit.Check();
  if (!error.isEmpty()) {
    PrintError(kFit, OneLine(error));
    return kExitUsage;
  }
  // The experiment is named only once every check has passed.
  SayExperiment(line, source);
  TFitResult result;
  {
    TFitProgressLine progress;
    error = fit.Run([&progress](int evaluations, double best) { progress.Show(evaluations, best); }, result);
  }
  // Failed runs are reported even when the fit then ends with an error.
  if (result.FailedRuns > 0)
    PrintStatus(QStringLiteral("warning: %1 of %2 evaluations failed and counted as a very poor fit; the first: %3")
                    .arg(result.FailedRuns)
                    .arg(result.Evaluations)
                    .arg(OneLine(result.FirstFailure)));
  if (!error.isEmpty()) {
    PrintError(kFit, OneLine(error));
    return kExitFailure;
  }
  PrintEstimates(result);
  // Exit failure without writing any file, though the table is already on standard output.
  if (!result.Converged) {
    // The estimates are shown, for where the search got to, but nothing is written as a result.
    PrintError(kFit, QStringLiteral("the fit did not converge: %1 after %2 evaluations (raise --max-evals, or start "
                                    "nearer with the experiment's values)")
                         .arg(result.Stop)
                         .arg(result.Evaluations));
    return kExitFailure;
  }
  if (!result.Note.isEmpty()) PrintStatus(QStringLiteral("warning: ") + OneLine(result.Note));
  // Files are written in the order CSV, residuals, plot; the first error skips the rest.
  if (line.Has(QStringLiteral("--csv")))
    error = WriteFileWhole(line.Value(QStringLiteral("--csv")),
                           [&](QIODevice& file) { return WriteEstimatesCsv(file, result.Estimates); });
  if (error.isEmpty() && line.Has(QStringLiteral("--residuals")))
    error = WriteFileWhole(line.Value(QStringLiteral("--residuals")), [&](QIODevice& file) {
      return WriteResidualsCsv(file, fit.DataSets(), result.Residuals);
    });
  if (error.isEmpty() && line.Has(QStringLiteral("--plot")))
    error = WriteFitPlot(fit.DataSets(), result, line.Value(QStringLiteral("--plot")));
  if (!error.isEmpty()) {
    PrintError(kFit, error);
    return kExitFailure;
  }
  return 0;
}
