// The two listings of an experiment: a text file for printing and an HTML page for the listing
// window. Both walk the experiment in the same order: program, model, experiment texts, state
// variables, parameters, tabulars, run options and outputs.
#include "experiment/Experiment.h"

#include "util/ListingWriter.h"
#include "util/Utilities.h"

#include <QFileInfo>
#include <QTextStream>


namespace {

// Builds the heading of one item as name plus unit in brackets, e.g. "Temp" with unit "K" gives
// "Temp [K]"; both listings use it for state variables, parameters and tabulars.
QString NameLine(const TExpVariable& v) { return v.Name + QStringLiteral(" [") + v.UnitStr + u']'; }

// Appends to the delimiter characters a bracketed note saying whether runs of delimiters count as
// one.
QString DelimiterText(const TExpTabular& t) {
  return t.Delimiters + (t.TreatMultipleAsOne ? QStringLiteral(" [Treat multiple delimiters as one]")
                                              : QStringLiteral(" [Don't treat multiple delimiters as one]"));
}

// The items joined by ", " with the last comma taken out (its blank stays).
QString JoinedList(const QStringList& items) {
  // Each item is followed by ", ", so ["a", "b"] first becomes "a, b, " and then "a, b " once the
  // last comma is removed.
  QString text;
  for (const QString& item : items) text += item + QStringLiteral(", ");
  // The last comma is always the one just appended, even when an item itself contains a comma; an
  // empty list gives "", where lastIndexOf returns -1 and nothing is removed.
  const qsizetype comma = text.lastIndexOf(u',');
  if (comma >= 0) text.remove(comma, 1);
  return text;
}

// Collects output names in the order of ExpOutput: with shownDuringRun the outputs flagged
// ShowSimulation, otherwise those flagged ShowGraphOrTable.
QStringList OutputNames(const TExperiment& e, bool shownDuringRun) {
  QStringList names;
  for (int i = 0; i < e.ExpOutput.Count(); ++i) {
    const TExpOutput& o = *e.ExpOutput[i];
    if (shownDuringRun ? o.ShowSimulation : o.ShowGraphOrTable) names << o.Name;
  }
  return names;
}

// The run-option lines shared by both listings: (label, value) pairs.
QList<std::pair<QString, QString>> RunOptionLines(const TExperiment& e, bool forText) {
  // The text listing aligns its values with tabs after the label; the HTML one uses a table.
  auto label = [forText](const char* html, const char* text) { return QString::fromLatin1(forText ? text : html); };
  // The pairs come in a fixed order: step settings, start time, duration or end time, then output
  // control; a value outside the cases tested below adds no line for that setting.
  QList<std::pair<QString, QString>> lines;
  // Step type 1 lists a single "Timestep" value, taken from MMaxTimeStep.
  if (e.MTypeOfTimeStep == 1) {
    lines.append({label("Timestep:", "Timestep: \t"), e.MMaxTimeStep});
  } else if (e.MTypeOfTimeStep == 2) {
    lines.append({label("Minimum timestep:", "Minimum timestep: \t"), e.MMinTimeStep});
    lines.append({label("Maximum timestep:", "Maximum timestep: \t"), e.MMaxTimeStep});
    lines.append({label("Maximum error (rel):", "Maximum error (rel): \t\t"), e.MMaxErrRel});
    lines.append({label("Maximum error (abs):", "Maximum error (abs): \t\t"), e.MMaxErrAbs});
    lines.append({label("Type of initial step:", "Type of initial step:\t\t"), IniStepTypeText(e.MIniStepType)});
    // The manual initial step is listed only for initial step type 3.
    if (e.MIniStepType == 3)
      lines.append({label("Manual initial timestep:", "Manual initial timestep: \t"), e.MIniTimeStep});
  }
  lines.append({label("Start time:", "Start time: \t\t"), e.MStartTime});
  // Time setting 0 shows the duration and 1 the end time; any other value shows neither.
  if (e.MTimeSetting == 0) lines.append({label("Duration:", "Duration: \t\t"), e.MDuration});
  else if (e.MTimeSetting == 1) lines.append({label("End time:", "End time: \t\t"), e.MEndTime});
  // Control 4 combines the lines of controls 1 and 3, two lines in all; controls 2 and 3 both take
  // their value from OutputInterval.
  switch (e.OutputControlNr) {
    case 1: lines.append({label("Output by steps:", "Output by steps: \t"), e.OutputSteps}); break;
    case 2: lines.append({label("Output by time:", "Output by time: \t"), e.OutputInterval}); break;
    case 3: lines.append({label("Output forced:", "Output forced: \t\t"), e.OutputInterval}); break;
    case 4:
      lines.append({label("Output by steps:", "Output by steps: \t"), e.OutputSteps});
      lines.append({label("... forced every:", "... forced every: \t"), e.OutputInterval});
      break;
  }
  return lines;
}

}  // namespace

// Assembles the whole text in a TTextListing with the given margin, then hands the text and the
// file name to SaveListingText and returns what it returns.
QString TExperiment::PrintListing(const QString& filename, int marginInCharacters) const {
  TTextListing l(marginInCharacters);
  l.Rule();
  // The heading block: product line, print time stamp, then the model name, version and date.
  l.Line(ListingProductLine());
  l.Line(QStringLiteral("Printed: \t") + TimeStamp());
  l.Line(QStringLiteral("MODEL"));
  l.Rule();
  l.Line(QStringLiteral("Name: \t\t") + ModelName);
  l.Line(QStringLiteral("Version: \t") + ModelVersion);
  l.Line(QStringLiteral("Date: \t\t") + ModelDate);
  l.Line();
  l.Rule();
  l.Line(QStringLiteral("EXPERIMENT"));
  l.Rule();
  l.Line(QStringLiteral("Description: \t") + Description);
  l.Line(QStringLiteral("Goal: \t\t") + Goal);
  l.Line(QStringLiteral("Remarks: \t") + Remarks);
  l.Line();
  l.Rule();
  l.Line();
  l.Rule();

  // Each state variable gets its name line, its description indented by a tab, its default value,
  // and an experiment value only when one is set.
  l.Line(QStringLiteral("State Variables"));
  l.Line();
  for (int i = 0; i < ExpStateVars.Count(); ++i) {
    const TExpStateVar& v = *ExpStateVars[i];
    l.Line(NameLine(v));
    l.Line(u'\t' + v.Description);
    l.Line(QStringLiteral("\tDefault initial value:\t") + v.DefaultValue);
    if (!v.Value.isEmpty()) l.Line(QStringLiteral("\tExperiment value:\t") + v.Value);
  }
  l.Line();
  l.Rule();
  l.Line(QStringLiteral("Parameters"));
  l.Line();
  // Parameters follow the same layout as the state variables, labelled "Default value".
  for (int i = 0; i < ExpParameters.Count(); ++i) {
    const TExpParameter& p = *ExpParameters[i];
    l.Line(NameLine(p));
    l.Line(u'\t' + p.Description);
    l.Line(QStringLiteral("\tDefault value:\t\t") + p.DefaultValue);
    if (!p.Value.isEmpty()) l.Line(QStringLiteral("\tExperiment value:\t") + p.Value);
  }
  l.Line();
  l.Rule();
  l.Line(QStringLiteral("Tabulars"));
  l.Line();
  // Tabulars add file name, column number and delimiter text in place of the values.
  for (int i = 0; i < ExpTabulars.Count(); ++i) {
    const TExpTabular& t = *ExpTabulars[i];
    l.Line(NameLine(t));
    l.Line(u'\t' + t.Description);
    l.Line(QStringLiteral("\tFilename: \t\t") + t.Filename);
    l.Line(QStringLiteral("\tColumn number: \t\t") + QString::number(t.ColumnNumber));
    l.Line(QStringLiteral("\tDelimiters: \t\t") + DelimiterText(t));
  }

  l.Line(QStringLiteral("Run options"));
  l.Rule();
  // The step type is printed before the shared run-option lines, so with step type 1 two
  // "Timestep" lines follow each other: first the type, then the value.
  l.Line(QStringLiteral("Timestep: \t\t") + StepTypeText(MTypeOfTimeStep));
  l.Line(QStringLiteral("Integration method: \t") + MMethod);
  // forText selects the tab-padded labels.
  for (const auto& [label, value] : RunOptionLines(*this, true)) l.Line(label + value);
  l.Line();
  l.Rule();
  l.Line(QStringLiteral("Output"));
  l.Line();
  // Stored outputs are those flagged ShowGraphOrTable; the next line lists the ShowSimulation
  // ones.
  l.Line(QStringLiteral("Stored output variables:") + JoinedList(OutputNames(*this, false)));
  l.Line(QStringLiteral("Show during simulation:") + JoinedList(OutputNames(*this, true)));

  return SaveListingText(l.Text(), filename);
}

// Writes the listing as HTML straight to dest through THtmlListing; the text is built in the same
// order as PrintListing.
void TExperiment::HTMLListing(QTextStream& dest, const QString& modelBundle) const {
  THtmlListing h(dest);
  h.Raw(QStringLiteral("<HTML><HEAD><TITLE>Experiment Listing</TITLE></HEAD>"));
  h.Raw(QStringLiteral("<BODY>"));
  // Everything below is laid out as rows of this one table, which is closed at the end.
  h.Raw(QStringLiteral("<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0>"));

  h.Row(QStringLiteral("<B>Zelto</B>"));
  h.Row(QStringLiteral("Zelto version:"), ListingProductLine());
  h.Row(QStringLiteral("Ouput created:"), TimeStamp());
  h.Row(QStringLiteral("<BR>"));

  h.Row(QStringLiteral("<B>Model</B>"));
  // With an empty bundle path the model picture is skipped.
  if (!modelBundle.isEmpty()) {
    // The picture is expected next to the bundle under the same name with a ".gif" extension; a
    // row is added only when that file exists.
    const QString picture = QFileInfo(ChangeFileExt(modelBundle, QStringLiteral(".gif"))).absoluteFilePath();
    if (QFileInfo(picture).isFile()) h.Row(QStringLiteral("<IMG SRC =\"") + picture + QStringLiteral("\">"));
  }
  h.Row(QStringLiteral("Name:"), ModelName);
  h.Row(QStringLiteral("Version:"), ModelVersion);
  h.Row(QStringLiteral("Date:"), ModelDate);
  h.Row(QStringLiteral("<BR>"));

  h.Row(QStringLiteral("<B>Experiment</B>"));
  h.Anchor(QStringLiteral("General"), QStringLiteral("GENERAL"));
  h.Row(QStringLiteral("Description:"), Description);
  h.Row(QStringLiteral("Goal:"), Goal);
  h.Row(QStringLiteral("Remarks:"), Remarks);
  h.Row(QStringLiteral("<BR>"));

  // Each item's anchor target is the section target, "#" and the item name, e.g. "STATEVAR#Temp".
  const QString stateTarget = QStringLiteral("STATEVAR");
  h.Anchor(QStringLiteral("State Variables"), stateTarget);
  for (int i = 0; i < ExpStateVars.Count(); ++i) {
    const TExpStateVar& v = *ExpStateVars[i];
    h.Row(QStringLiteral("<BR>"));
    h.Anchor(v.Name, stateTarget + u'#' + v.Name);
    h.Row(QStringLiteral("Unit:"), v.UnitStr);
    h.Row(QStringLiteral("Description:"), v.Description);
    h.Row(QStringLiteral("Default initial value:"), v.DefaultValue);
    if (!v.Value.isEmpty()) h.Row(QStringLiteral("Experiment value:"), v.Value);
  }

  h.Row(QStringLiteral("<BR>"));
  const QString parameterTarget = QStringLiteral("PARAMETER");
  h.Anchor(QStringLiteral("Parameters"), parameterTarget);
  for (int i = 0; i < ExpParameters.Count(); ++i) {
    const TExpParameter& p = *ExpParameters[i];
    h.Row(QStringLiteral("<BR>"));
    h.Anchor(p.Name, parameterTarget + u'#' + p.Name);
    h.Row(QStringLiteral("Unit:"), p.UnitStr);
    h.Row(QStringLiteral("Description:"), p.Description);
    h.Row(QStringLiteral("Default value:"), p.DefaultValue);
    if (!p.Value.isEmpty()) h.Row(QStringLiteral("Experiment value:"), p.Value);
  }

  h.Row(QStringLiteral("<BR>"));
  const QString tabularTarget = QStringLiteral("TABULAR");
  h.Anchor(QStringLiteral("Tabulars"), tabularTarget);
  for (int i = 0; i < ExpTabulars.Count(); ++i) {
    const TExpTabular& t = *ExpTabulars[i];
    h.Row(QStringLiteral("<BR>"));
    h.Anchor(t.Name, tabularTarget + u'#' + t.Name);
    h.Row(QStringLiteral("Unit:"), t.UnitStr);
    h.Row(QStringLiteral("Description:"), t.Description);
    h.Row(QStringLiteral("Filename:"), t.Filename);
    h.Row(QStringLiteral("Column number:"), QString::number(t.ColumnNumber));
    h.Row(QStringLiteral("Delimiters:"), DelimiterText(t));
  }

  h.Row(QStringLiteral("<BR>"));
  h.Anchor(QStringLiteral("Run options"), QStringLiteral("RUNCONTROL"));
  h.Row(QStringLiteral("Timestep:"), StepTypeText(MTypeOfTimeStep));
  h.Row(QStringLiteral("Integration method:"), MMethod);
  // Same lines as the text listing, with the plain HTML labels.
  for (const auto& [label, value] : RunOptionLines(*this, false)) h.Row(label, value);

  h.Row(QStringLiteral("<BR>"));
  const QString outputTarget = QStringLiteral("OUTPUT");
  h.Anchor(QStringLiteral("Output"), outputTarget);
  // Turns each output name into a link to "OUTPUT#name" and joins the links with JoinedList, so
  // the row ends with a blank in place of the last comma.
  auto links = [&outputTarget](const QStringList& names) {
    QStringList anchors;
    for (const QString& name : names) anchors << HtmlLink(name, outputTarget + u'#' + name);
    return JoinedList(anchors);
  };
  h.Row(QStringLiteral("Stored output variables:"));
  h.Row(links(OutputNames(*this, false)));
  h.Row(QStringLiteral("<BR>"));
  h.Row(QStringLiteral("Show during simulation:"));
  h.Row(links(OutputNames(*this, true)));

  // Closes the table and the body opened at the start.
  h.Raw(QStringLiteral("</TABLE>"));
  h.Raw(QStringLiteral("</BODY></HTML>"));
}
