// The error table of the model check: one row per problem (type, component, source, message),
// rendered as the HTML table the check window shows, and the reverse step, finding the component
// behind a clicked link of that table.
//
// Every text that comes from the model is escaped before it enters the HTML: component names and
// formula texts may hold "<", quotes or line breaks, and none of that may turn into markup or a
// different link. Link targets carry the name percent-encoded, which leaves ordinary names (letters,
// digits, "_") exactly as they are.
#pragma once

#include "model/ModelTypes.h"

#include <QList>
#include <QString>

class TModel;

struct TCheckError {
  TComponentTypeExtended Type = tpNone;  // tpNone for problems of the model as a whole
  QString Component;                     // " " for problems of the model as a whole
  QString Source;                        // the field label or the offending text
  QString Message;
  bool operator==(const TCheckError&) const = default;
};

// The abbreviation of the type column: "St", "Av", "Ps", "CP", "T", "Af", "Sp", "F", "Ag", "Ix",
// "Fm"; empty for tpNone.
QString CheckTypeAbbreviation(TComponentTypeExtended type);

// The opening of the table: its header row.
QString CheckTableHeader();
// The four lines of one row.
QString CheckTableRow(const TCheckError& error);
// The closing of the table and the document.
QString CheckTableFooter();
// Header, every row and footer: the whole text for the HTML viewer.
QString CheckTableHtml(const QList<TCheckError>& errors);

// The link target of a component cell: the encoded name, "#" and the encoded name again.
QString CheckLinkTarget(const QString& componentName);
// The component a clicked link refers to: the part before the first "#", decoded; while the model
// has no component of that name and the name is longer than one character, its last character is
// dropped. Empty when no component is found.
QString ComponentOfLink(const TModel& model, const QString& linkTarget);
