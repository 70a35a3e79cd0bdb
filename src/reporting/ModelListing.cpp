/*
 * Builds the two listings of a model: a tab-aligned text through TTextListing and an HTML table
 * through THtmlListing. Both walk the general model fields, the array families when the model uses
 * arrays, and then each component kind in the order of kSections. For every component,
 * VisibilityOf turns the rights into one of three forms: protected, name and description only, or
 * full details. Both listings take their formula label and value pairs from FormulaLines and
 * differ only in the labels. HTML links carry the percent-encoded name, which
 * ComponentOfListingLink decodes back to the component name.
 */
#include "reporting/ModelListing.h"

#include "access/ModelAccess.h"
#include "access/ModelRights.h"
#include "model/Model.h"
#include "model/ModelComponents.h"
#include "model/ModelTypes.h"
#include "util/ListingWriter.h"
#include "util/Utilities.h"

#include <QTextStream>
#include <QUrl>

#include <functional>

namespace {

// What the user may see of a component: nothing, its name and description, or everything.
enum class TVisibility { Protected, Summary, Details };

// A null rights object shows everything. The visible right is checked first, so a component
// without it is protected even when it has the right to view attributes.
TVisibility VisibilityOf(const TModelRights* rights, const TModelComponent& c) {
  if (!rights) return TVisibility::Details;
  const int group = PrivilegeGroupOfKind(c.Kind());
  if (!rights->IsAvailable(c.Name, group, RightVisible)) return TVisibility::Protected;
  return rights->IsAvailable(c.Name, group, RightViewAttributes) ? TVisibility::Details : TVisibility::Summary;
}

// For example, delimiters "," with TreatMultipleAsOne set give ", [Treat multiple delimiters as
// one]".
QString DelimiterText(const TTabular& t) {
  return t.Delimiters + (t.TreatMultipleAsOne ? QStringLiteral(" [Treat multiple delimiters as one]")
                                              : QStringLiteral(" [Don't treat multiple delimiters as one]"));
}

// Names are percent-encoded in link targets, so that no name can break out of the attribute;
// an ordinary identifier stays as it is.
QString LinkTarget(const QString& name) { return HtmlText(QString::fromLatin1(QUrl::toPercentEncoding(name))); }

// The label and value pairs of a formula list; label texts differ between the two listings.
struct TFormulaLabels {
  // plain labels the single formula of an unconditional list. condition or indexCondition goes
  // before the slot number and separator after it.
  QString plain, condition, indexCondition, formula, separator;
};

// An unconditional list always yields exactly one pair with formula 1, even when it is empty.
// Otherwise the condition label wins over the index-condition label. A slot whose formula and
// condition are both empty is dropped, but later slots keep their own numbers. With the text
// labels, slot 2 gives "\tCondition-2: \t" + condition, then "\tFormula-2: \t" + formula.
QList<std::pair<QString, QString>> FormulaLines(const TModelFormulas& list, const TFormulaLabels& labels) {
  QList<std::pair<QString, QString>> lines;
  if (!list.Conditional() && !list.IndexConditional()) {
    lines.append({labels.plain, list.GetFormula(1)});
    return lines;
  }
  const QString conditionLabel = list.Conditional() ? labels.condition : labels.indexCondition;
  for (int i = 1; i <= list.NrOfFormulas(); ++i) {
    if (list.GetFormula(i).isEmpty() && list.GetCondition(i).isEmpty()) continue;
    lines.append({conditionLabel + QString::number(i) + labels.separator, list.GetCondition(i)});
    lines.append({labels.formula + QString::number(i) + labels.separator, list.GetFormula(i)});
  }
  return lines;
}

// Text labels start with a tab and end with ": \t", so the value lands in the next tab column. The
// HTML labels carry no tabs, because the label and value are handed to Row separately.
const TFormulaLabels kTextFormulaLabels{QStringLiteral("\tFormula: \t"), QStringLiteral("\tCondition-"),
                                        QStringLiteral("\tIndxCondtn-"), QStringLiteral("\tFormula-"),
                                        QStringLiteral(": \t")};
const TFormulaLabels kHtmlFormulaLabels{QStringLiteral("Formula:"), QStringLiteral("Condition-"),
                                        QStringLiteral("IndexCondition-"), QStringLiteral("Formula-"),
                                        QStringLiteral(":")};

// The kinds in the order of both listings, with their headings.
struct TKindSection {
  TComponentType kind;
  QString textHeading;
  QString htmlHeading;
};
// The order of this table is the order of the sections in both listings. A kind that is not in it
// is never listed.
const TKindSection kSections[] = {
    {tpStateVar, QStringLiteral("State variables"), QStringLiteral("<B>State variables</B>")},
    {tpAuxVar, QStringLiteral("Auxiliary variables"), QStringLiteral("<B>Auxiliary variables</B>")},
    {tpPseudo, QStringLiteral("Pseudo constants"), QStringLiteral("<B>Pseudo constants</B>")},
    {tpConPar, QStringLiteral("Constants and Parameters"), QStringLiteral("<B>Constants and Parameters</B>")},
    {tpTabular, QStringLiteral("Tabulars"), QStringLiteral("<B>Tabulars</B>")},
    {tpAuxFunc, QStringLiteral("Auxiliary functions"), QStringLiteral("<B>Auxiliary functions</B>")},
    {tpSpecStat, QStringLiteral("Special states"), QStringLiteral("<B>Special states</B>")},
};

// ---- Text listing ----

void TextIndexLines(TTextListing& l, const TModelComponent& c) {
  // Index lines are numbered from 1, while ArraySpec is read from position 0 up to IndexCount - 1.
  for (int i = 0; i < c.IndexCount(); ++i)
    l.Line(QStringLiteral("\tIndex-") + QString::number(i + 1) + QStringLiteral(": \t") + (*c.ArraySpec)[i]->DisplayText());
}

void TextFormulaLines(TTextListing& l, const TModelFormulas& list) {
  // Each label and value pair becomes one text line.
  for (const auto& [label, value] : FormulaLines(list, kTextFormulaLabels)) l.Line(label + value);
}

// For example, minLabel "\tMin: \t" with limits 0 and 10 gives "\tMin: \t0\t\tMax: \t10".
QString MinMax(const TModelComponent& c, const QString& minLabel) {
  return minLabel + c.Minimum + QStringLiteral("\t\tMax: \t") + c.Maximum;
}

// The lines after the kind line depend on the parameter kind. Only adjustable and free parameters
// get the domain line, and any other kind shows the kind line alone. Conditional values appear
// only when ValuesList exists and is index-conditional. A list that is merely conditional is not
// listed.
void TextParameterDetails(TTextListing& l, const TParameter& p) {
  l.Line(QStringLiteral("\tKind:\t\t") + CPKindToText(p.ConParKind));
  const QString domain = QStringLiteral("\tMin. domain:\t") + p.Minimum + QStringLiteral("\tMax. domain:\t") + p.Maximum;
  switch (p.ConParKind) {
    case cpFixed: l.Line(QStringLiteral("\tDefault:\t") + p.DefaultValue); break;
    case cpEstimated:
      l.Line(QStringLiteral("\tDefault:\t") + p.DefaultValue + QStringLiteral("\tDistribution:\t") + p.Distribution);
      break;
    case cpAdjustable:
      l.Line(QStringLiteral("\tDefault:\t") + p.DefaultValue);
      l.Line(QStringLiteral("\tMin. accepted:\t") + p.MinAccepted + QStringLiteral("\tMax. accepted:\t") + p.MaxAccepted);
      l.Line(domain);
      break;
    case cpFree:
      l.Line(QStringLiteral("\tDefault:\t") + p.DefaultValue +
             (p.OnlyIntegerValues ? QStringLiteral(" [Only integer values]") : QString()));
      l.Line(domain);
      break;
    default: break;
  }
  if (p.ValuesList && p.ValuesList->IndexConditional()) {
    l.Line(QStringLiteral("\tConditional values:\t"));
    TextFormulaLines(l, *p.ValuesList);
  }
}

void TextSpecialStateDetails(TTextListing& l, const TSpecialState& s) {
  l.Line(QStringLiteral("\tMin: \t\t") + s.Minimum + QStringLiteral("\t\tMax: \t") + s.Maximum);
  // Step-condition states have no depends-on line; every other kind, including ones not handled
  // below, gets it.
  if (s.SpStKind != spStepCondition) l.Line(QStringLiteral("\tDepends on: \t") + s.DependsOn);
  switch (s.SpStKind) {
    case spHysteresis:
      l.Line(QStringLiteral("\tInitial value: \t") + s.InitialValue);
      l.Line(QStringLiteral("\tOffset: \t\t") + s.Offset);
      break;
    case spDelay:
      l.Line(QStringLiteral("\tDelay: \t\t") + s.Delay);
      l.Line(QStringLiteral("\tInitial value: \t") + s.InitialValue);
      break;
    case spFreeze: l.Line(QStringLiteral("\tCondition: \t") + s.Condition); break;
    case spStepCondition:
      l.Line(QStringLiteral("\tInitial value: \t") + s.InitialValue);
      l.Line(QStringLiteral("\tStep value: \t") + s.StepValue);
      l.Line(QStringLiteral("\tCondition: \t") + s.Condition);
      break;
    default: break;
  }
}

// Every path ends with a blank line that separates components. Because the protected check comes
// first, a comment component without the visible right is shown as protected, not by its name.
void TextComponent(TTextListing& l, const TModelComponent& c, TVisibility visibility) {
  if (visibility == TVisibility::Protected) {
    l.Line(ProtectedListingText());
    l.Line();
    return;
  }
  if (c.IsComment()) {
    l.Line(c.Name);
    l.Line();
    return;
  }
  const bool details = visibility == TVisibility::Details;
  // For example, a name "Growth" with unit "kg" gives "Growth [kg]".
  const QString nameLine = c.Name + QStringLiteral(" [") + c.UnitStr + u']';
  switch (c.Kind()) {
    // Aux functions get no index lines. Their heading holds the argument text in parentheses, with
    // two blanks before the unit bracket.
    case tpAuxFunc: {
      const auto& f = static_cast<const TAuxFunction&>(c);
      l.Line(c.Name + u'(' + f.Arguments() + QStringLiteral(")  [") + c.UnitStr + u']');
      l.Line(u'\t' + c.Description);
      if (details) {
        l.Line(MinMax(c, QStringLiteral("\tMin: \t")));
        TextFormulaLines(l, f.FormulaList);
      }
      break;
    }
    // For special states the kind and index lines come before the description, while the default
    // branch lists the description first.
    case tpSpecStat: {
      const auto& s = static_cast<const TSpecialState&>(c);
      l.Line(nameLine);
      l.Line(QStringLiteral("\tKind: \t\t") + SpKindToText(s.SpStKind));
      TextIndexLines(l, c);
      l.Line(u'\t' + c.Description);
      if (details) TextSpecialStateDetails(l, s);
      break;
    }
    default:
      l.Line(nameLine);
      l.Line(u'\t' + c.Description);
      TextIndexLines(l, c);
      // Summary visibility stops here, after name, description and indices.
      if (!details) break;
      if (c.Kind() == tpStateVar) {
        const auto& v = static_cast<const TStateVariable&>(c);
        l.Line(QStringLiteral("\tDefault: \t") + v.InitDefault + QStringLiteral("\t\tMin: \t") + c.Minimum +
               QStringLiteral("\t\tMax: \t") + c.Maximum);
        TextFormulaLines(l, v.FormulaList);
      } else if (c.Kind() == tpAuxVar || c.Kind() == tpPseudo) {
        l.Line(MinMax(c, QStringLiteral("\tMin: \t")));
        TextFormulaLines(l, static_cast<const TFormulaComponent&>(c).FormulaList);
      } else if (c.Kind() == tpConPar) {
        TextParameterDetails(l, static_cast<const TParameter&>(c));
      } else if (c.Kind() == tpTabular) {
        const auto& t = static_cast<const TTabular&>(c);
        l.Line(QStringLiteral("\tIndex variable:\t") + t.IndexVar + QStringLiteral("\tMin: \t") + t.Minimum +
               QStringLiteral("\t\tMax: \t") + t.Maximum);
        l.Line(QStringLiteral("\tFilename:\t") + t.DefaultFile);
        l.Line(QStringLiteral("\tColumn number:\t") + QString::number(t.ColumnNumber) +
               QStringLiteral("\tInterpolation: \t") + t.Interpolation);
        l.Line(QStringLiteral("\tDelimiters:\t") + DelimiterText(t));
      }
      break;
  }
  // This blank line closes every non-protected, non-comment component.
  l.Line();
}

// ---- HTML listing ----

void HtmlAnchor(THtmlListing& h, const TModelComponent& c) {
  // The link target is the percent-encoded name, while the visible text is the name escaped by
  // HtmlText. ComponentOfListingLink recovers the name from that target.
  QString anchor = QStringLiteral("<A HREF=\"") + LinkTarget(c.Name) + QStringLiteral("\">") + HtmlText(c.Name) +
                   QStringLiteral("</A>");
  // The argument list is added after the closing tag, so it is not part of the link, and comment
  // components never get it.
  if (c.Kind() == tpAuxFunc && !c.IsComment())
    anchor += HtmlText(u'(' + static_cast<const TAuxFunction&>(c).Arguments() + u')');
  h.Row(anchor);
}

void HtmlFormulaRows(THtmlListing& h, const TModelFormulas& list) {
  for (const auto& [label, value] : FormulaLines(list, kHtmlFormulaLabels)) h.Row(label, value);
}

// Covers the same kinds and values as the text version, but each value gets its own row. The
// domain lambda adds the two domain rows for adjustable and free parameters.
void HtmlParameterDetails(THtmlListing& h, const TParameter& p) {
  h.Row(QStringLiteral("Kind:"), CPKindToText(p.ConParKind));
  auto domain = [&] {
    h.Row(QStringLiteral("Min. domain:"), p.Minimum);
    h.Row(QStringLiteral("Max. domain:"), p.Maximum);
  };
  switch (p.ConParKind) {
    case cpFixed: h.Row(QStringLiteral("Default:"), p.DefaultValue); break;
    case cpEstimated:
      h.Row(QStringLiteral("Default:"), p.DefaultValue);
      h.Row(QStringLiteral("Distribution:"), p.Distribution);
      break;
    case cpAdjustable:
      h.Row(QStringLiteral("Default:"), p.DefaultValue);
      h.Row(QStringLiteral("Min. accepted:"), p.MinAccepted);
      h.Row(QStringLiteral("Max. accepted:"), p.MaxAccepted);
      domain();
      break;
    case cpFree:
      h.Row(QStringLiteral("Default:"),
            p.DefaultValue + (p.OnlyIntegerValues ? QStringLiteral(" [Only integer values]") : QString()));
      domain();
      break;
    default: break;
  }
  // As in the text listing, a ValuesList is shown only when it is index-conditional.
  if (p.ValuesList && p.ValuesList->IndexConditional()) {
    h.Row(QStringLiteral("Conditional values:"));
    HtmlFormulaRows(h, *p.ValuesList);
  }
}

void HtmlSpecialStateDetails(THtmlListing& h, const TSpecialState& s) {
  h.Row(QStringLiteral("Minimum:"), s.Minimum);
  h.Row(QStringLiteral("Maximum:"), s.Maximum);
  // As in the text version, only step-condition states omit the depends-on row.
  if (s.SpStKind != spStepCondition) h.Row(QStringLiteral("Depends on:"), s.DependsOn);
  switch (s.SpStKind) {
    case spHysteresis:
      h.Row(QStringLiteral("Initial value:"), s.InitialValue);
      h.Row(QStringLiteral("Offset:"), s.Offset);
      break;
    case spDelay:
      h.Row(QStringLiteral("Delay:"), s.Delay);
      h.Row(QStringLiteral("Initial value:"), s.InitialValue);
      break;
    case spFreeze: h.Row(QStringLiteral("Condition:"), s.Condition); break;
    case spStepCondition:
      h.Row(QStringLiteral("Initial value:"), s.InitialValue);
      h.Row(QStringLiteral("Step value:"), s.StepValue);
      h.Row(QStringLiteral("Condition:"), s.Condition);
      break;
    default: break;
  }
}

// Every component, protected ones included, opens with a <BR> row. Comment components show only
// their anchor. Unlike the text listing, the unit gets a row of its own and aux functions never
// list indices.
void HtmlComponent(THtmlListing& h, const TModelComponent& c, TVisibility visibility) {
  h.Row(QStringLiteral("<BR>"));
  if (visibility == TVisibility::Protected) {
    h.Row(ProtectedListingText());
    return;
  }
  HtmlAnchor(h, c);
  if (c.IsComment()) return;
  if (c.Kind() != tpAuxFunc) {
    for (int i = 0; i < c.IndexCount(); ++i)
      h.Row(QStringLiteral("Index-") + QString::number(i + 1) + u':', (*c.ArraySpec)[i]->DisplayText());
  }
  h.Row(QStringLiteral("Unit:"), c.UnitStr);
  if (c.Kind() == tpSpecStat)
    h.Row(QStringLiteral("Kind:"), SpKindToText(static_cast<const TSpecialState&>(c).SpStKind));
  h.Row(QStringLiteral("Description:"), c.Description);
  // Summary visibility ends after the description row.
  if (visibility != TVisibility::Details) return;
  switch (c.Kind()) {
    // A state variable adds its default row and then falls through to share the min, max and
    // formula rows with auxiliary and pseudo variables. All three are read as TFormulaComponent.
    case tpStateVar:
      h.Row(QStringLiteral("Default:"), static_cast<const TStateVariable&>(c).InitDefault);
      [[fallthrough]];
    case tpAuxVar:
    case tpPseudo:
      h.Row(QStringLiteral("Min:"), c.Minimum);
      h.Row(QStringLiteral("Max:"), c.Maximum);
      HtmlFormulaRows(h, static_cast<const TFormulaComponent&>(c).FormulaList);
      break;
    case tpConPar: HtmlParameterDetails(h, static_cast<const TParameter&>(c)); break;
    case tpTabular: {
      const auto& t = static_cast<const TTabular&>(c);
      h.Row(QStringLiteral("Index variable:"), t.IndexVar);
      h.Row(QStringLiteral("Minimum:"), t.Minimum);
      h.Row(QStringLiteral("Maximum:"), t.Maximum);
      h.Row(QStringLiteral("Filename:"), t.DefaultFile);
      h.Row(QStringLiteral("Column number:"), QString::number(t.ColumnNumber));
      h.Row(QStringLiteral("Interpolation:"), t.Interpolation);
      h.Row(QStringLiteral("Delimiters:"), DelimiterText(t));
      break;
    }
    case tpAuxFunc:
      h.Row(QStringLiteral("Minimum:"), c.Minimum);
      h.Row(QStringLiteral("Maximum:"), c.Maximum);
      HtmlFormulaRows(h, static_cast<const TAuxFunction&>(c).FormulaList);
      break;
    case tpSpecStat: HtmlSpecialStateDetails(h, static_cast<const TSpecialState&>(c)); break;
    default: break;
  }
}

}  // namespace

QString TextListing(const TModel& model, const TModelRights* rights, int margin) {
  TTextListing l(margin);
  // Rule lines frame the product, model and print-time block.
  l.Rule();
  l.Line(ListingProductLine());
  l.Line(QStringLiteral("MODEL: \t\t") + model.MName + u' ' + model.MVer);
  l.Line(QStringLiteral("Model date: \t") + model.MDate);
  l.Line(QStringLiteral("Printed: \t") + TimeStamp());
  l.Rule();
  l.Line(QStringLiteral("Author(s): \t") + model.MAuthors);
  l.Line(QStringLiteral("Description: \t") + model.MDesc);
  l.Line(QStringLiteral("References: \t") + model.MReferences);
  l.Line(QStringLiteral("Time unit: \t") + model.MTimeUnit);

  if (!model.UsesArrays()) {
    l.Line(QStringLiteral("Uses Arrays:\tno"));
  } else {
    l.Line(QStringLiteral("Uses Arrays:\tyes"));
    l.HeadingBlock(QStringLiteral("Array families"));
    const auto& families = *model.ArrayFamilies();
    for (int i = 0; i < families.Count(); ++i) {
      l.Line(families[i]->Identity);
      l.Line(QStringLiteral("\tSize: \t\t") + families[i]->TransName);
      l.Line();
    }
  }
  // Every kind gets a heading block, even when the model has no component of that kind.
  for (const TKindSection& section : kSections) {
    l.HeadingBlock(section.textHeading);
    for (int i = 0; i < model.ComponentCount(section.kind); ++i) {
      const TModelComponent& c = *model.Component(section.kind, i);
      TextComponent(l, c, VisibilityOf(rights, c));
    }
  }
  return l.Text();
}

// Returns whatever SaveListingText reports; per the header, that is an empty string on success.
QString PrintListing(const TModel& model, const TModelRights* rights, const QString& fileName, int margin) {
  return SaveListingText(TextListing(model, rights, margin), fileName);
}

void HTMLListing(const TModel& model, const TModelRights* rights, QTextStream& dest) {
  // Raw writes the table frame as given, while every line of content is written through Row.
  THtmlListing h(dest);
  h.Raw(QStringLiteral("<HTML><HEAD><TITLE>Model Listing</TITLE></HEAD>"));
  h.Raw(QStringLiteral("<BODY>"));
  h.Raw(QStringLiteral("<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0>"));
  h.Row(QStringLiteral("<B>Zelto</B>"));
  h.Row(QStringLiteral("Zelto version:"), ListingProductLine());
  h.Row(QStringLiteral("Ouput created:"), TimeStamp());
  h.Row(QStringLiteral("<BR>"));
  h.Row(QStringLiteral("<B>Model:</B>"), model.MName + u' ' + model.MVer);
  h.Row(QStringLiteral("Date:"), model.MDate);
  h.Row(QStringLiteral("Author(s):"), model.MAuthors);
  h.Row(QStringLiteral("Description:"), model.MDesc);
  h.Row(QStringLiteral("References:"), model.MReferences);
  h.Row(QStringLiteral("Time unit:"), model.MTimeUnit);
  if (!model.UsesArrays()) {
    h.Row(QStringLiteral("Uses Arrays:"), QStringLiteral("no"));
  } else {
    h.Row(QStringLiteral("Uses Arrays:"), QStringLiteral("yes"));
    h.Row(QStringLiteral("<BR>"));
    h.Row(QStringLiteral("<B>Array Families</B>"));
    const auto& families = *model.ArrayFamilies();
    for (int i = 0; i < families.Count(); ++i) {
      h.Row(QStringLiteral("<BR>"));
      // Array families are anchored like components, by their encoded identity.
      h.Row(QStringLiteral("<A HREF=\"") + LinkTarget(families[i]->Identity) + QStringLiteral("\">") +
            HtmlText(families[i]->Identity) + QStringLiteral("</A>"));
      h.Row(QStringLiteral("Size:"), families[i]->TransName);
    }
  }
  // Each kind gets a break and a heading row, even when it has no components.
  for (const TKindSection& section : kSections) {
    h.Row(QStringLiteral("<BR>"));
    h.Row(section.htmlHeading);
    for (int i = 0; i < model.ComponentCount(section.kind); ++i) {
      const TModelComponent& c = *model.Component(section.kind, i);
      HtmlComponent(h, c, VisibilityOf(rights, c));
    }
  }
  h.Row(QStringLiteral("<BR>"));
  h.Raw(QStringLiteral("</TABLE>"));
  h.Raw(QStringLiteral("</BODY></HTML>"));
}

// Undoes the percent encoding of LinkTarget: the target's UTF-8 bytes are decoded back to the
// name.
QString ComponentOfListingLink(const QString& linkTarget) {
  return QUrl::fromPercentEncoding(linkTarget.toUtf8());
}
