// The zelto-cli commands that read a model for people: its listing and a search over its fields.
// Both show what the desktop program's listing and search windows show, with the same rights: a
// protected model's hidden components stay hidden.
#include "CliCommands.h"
#include "CliSupport.h"

#include "kernel/Kernel.h"
#include "model/Model.h"
#include "reporting/ModelListing.h"
#include "reporting/ModelSearch.h"
#include "util/WholeFile.h"

#include <QTextStream>

#include <memory>

namespace {

// Opens the bundle named on the command line; prints why not and gives nullptr on failure.
std::unique_ptr<TKernel> OpenForReading(const TCommandLine& line, const QString& command) {
  // The bundle path is the first positional word left by the caller's Parse; every failure prints
  // its reason under the command's name before nullptr is returned.
  std::unique_ptr<TKernel> kernel = StartKernel();
  const QString error = OpenBundle(*kernel, line.Positional().first());
  if (!error.isEmpty()) {
    PrintError(command, error);
    return nullptr;
  }
  // A bundle whose model reports Blackbox has nothing these commands can list or search, so it is
  // refused after it has been opened.
  if (kernel->Model()->Blackbox()) {
    PrintError(command, QStringLiteral("the bundle has no model file to read"));
    return nullptr;
  }
  return kernel;
}

}  // namespace

int ListCommand(const QStringList& words) {
  const QString command = QStringLiteral("list");
  TCommandLine line;
  // A parse failure and --help both go to HelpOrUsage with the same usage text, and its result is
  // the command's exit status.
  if (!line.Parse(words, {{QStringLiteral("--html"), true, false, true}}, 1) || line.HelpAsked())
    return HelpOrUsage(line, command,
                       QStringLiteral("usage: zelto-cli list BUNDLE.zmd [--html OUT.html]\n\n"
                                      "Prints the model's listing: general data, array families and every component\n"
                                      "with its unit, description, bounds and formulas. With --html the listing is\n"
                                      "written as an HTML page instead. Components the model's rights hide are\n"
                                      "listed as \"Variable is protected\".\n"));
  const QString html = line.Value(QStringLiteral("--html"));
  if (line.Has(QStringLiteral("--html"))) {
    // The output path is checked before the bundle is opened, so a bad --html path costs no load
    // and exits with kExitUsage rather than kExitFailure.
    const QString problem = OutputFileProblem(html, QStringLiteral("--html"));
    if (!problem.isEmpty()) {
      PrintError(command, problem);
      return kExitUsage;
    }
  }
  const std::unique_ptr<TKernel> kernel = OpenForReading(line, command);
  if (!kernel) return kExitFailure;
  if (html.isEmpty()) {
    QTextStream(stdout) << TextListing(*kernel->Model(), kernel->Rights(), 0);
    return 0;
  }
  QString page;
  // The page is built whole in memory and written in one WriteWholeFile call; the flush matters
  // because QTextStream buffers, and without it the page converted to UTF-8 could miss its end.
  QTextStream stream(&page);
  HTMLListing(*kernel->Model(), kernel->Rights(), stream);
  stream.flush();
  const QString error = WriteWholeFile(html, page.toUtf8());
  if (!error.isEmpty()) {
    PrintError(command, error);
    return kExitFailure;
  }
  return 0;
}

int SearchCommand(const QStringList& words) {
  const QString command = QStringLiteral("search");
  TCommandLine line;
  const QList<TOptionRule> options = {{QStringLiteral("--fields"), true, false, false},
                                      {QStringLiteral("--whole-words"), false, false, false}};
  if (!line.Parse(words, options, 2) || line.HelpAsked())
    return HelpOrUsage(line, command,
                       QStringLiteral("usage: zelto-cli search BUNDLE.zmd TEXT [--whole-words]\n"
                                      "                        [--fields name,description,unit,formulas,values,other]\n\n"
                                      "Finds TEXT (letters compared without regard to case) in the model's fields and\n"
                                      "prints one line per hit: kind, component, field and the field's text, separated\n"
                                      "by tabs. By default names, descriptions and formulas are searched.\n"
                                      "--whole-words  the first place TEXT occurs in a field must be a whole word\n"
                                      "--fields       which fields to search, comma separated\n"));
  // Starts from TSearchOptions' defaults; WholeWordsOnly is set whether or not --fields is given.
  TSearchOptions searchOptions;
  searchOptions.WholeWordsOnly = line.Has(QStringLiteral("--whole-words"));
  if (line.Has(QStringLiteral("--fields"))) {
    // Giving --fields replaces the default set rather than adding to it: name, description and
    // formulas are cleared first and only the listed fields are set, so "--fields unit" searches
    // units alone.
    searchOptions.Name = searchOptions.Description = searchOptions.Formulas = false;
    for (const QString& field : line.Value(QStringLiteral("--fields")).split(u',', Qt::SkipEmptyParts)) {
      // Trimmed and lowercased, so " Name" matches name; the error message still shows the word as
      // it was typed.
      const QString f = field.trimmed().toLower();
      // Maps each word to the flag it turns on; any other word gives nullptr and ends the command
      // with kExitUsage before the bundle is opened.
      bool* flag = f == u"name"          ? &searchOptions.Name
                   : f == u"description" ? &searchOptions.Description
                   : f == u"unit"        ? &searchOptions.Unit
                   : f == u"formulas"    ? &searchOptions.Formulas
                   : f == u"values"      ? &searchOptions.Values
                   : f == u"other"       ? &searchOptions.Other
                                         : nullptr;
      if (!flag) {
        PrintError(command, QStringLiteral("--fields: '%1' is not one of name, description, unit, formulas, "
                                           "values, other").arg(field));
        return kExitUsage;
      }
      *flag = true;
    }
  }
  const std::unique_ptr<TKernel> kernel = OpenForReading(line, command);
  if (!kernel) return kExitFailure;
  // The second positional word is the search text; the rights are passed so hidden components are
  // treated as the listing treats them.
  const QList<TSearchHit> hits = SearchModel(*kernel->Model(), line.TypedPositional().at(1), searchOptions, kernel->Rights());
  QTextStream out(stdout);
  for (const TSearchHit& hit : hits)
    out << hit.Type << '\t' << hit.Name << '\t' << hit.Field << '\t' << OneLine(hit.Details) << '\n';
  // No hits still exits with 0; "Nothing found" goes through PrintStatus, not into the
  // tab-separated lines on standard output.
  if (hits.isEmpty()) PrintStatus(QStringLiteral("Nothing found"));
  return 0;
}
