/*
 * Builds the HTML table the check window shows: a header, one row per TCheckError and a footer.
 * Every cell passes through HtmlText. The component cell links to CheckLinkTarget of the name, and
 * ComponentOfLink reverses that step by decoding the part before the first "#".
 */
#include "check/CheckReport.h"

#include "model/Model.h"
#include "util/Utilities.h"

#include <QByteArray>
#include <QUrl>

QString CheckTypeAbbreviation(TComponentTypeExtended type) {
  switch (type) {
    case tpStateVar: return QStringLiteral("St");
    case tpAuxVar: return QStringLiteral("Av");
    case tpPseudo: return QStringLiteral("Ps");
    case tpConPar: return QStringLiteral("CP");
    case tpTabular: return QStringLiteral("T");
    case tpAuxFunc: return QStringLiteral("Af");
    case tpSpecStat: return QStringLiteral("Sp");
    case tpIntFunc: return QStringLiteral("F");
    case tpArgument: return QStringLiteral("Ag");
    case tpIndex: return QStringLiteral("Ix");
    case tpFamily: return QStringLiteral("Fm");
    case tpNone: break;
  }
  return QString();
}

QString CheckTableHeader() {
  return QStringLiteral(
      "<TABLE BORDER=1 WIDTH=100%><TR><TD WIDTH=10%><B>Type</TD>\n"
      "<TD WIDTH=20%><B>Component</TD>\n"
      "<TD WIDTH=35%><B>Error source</TD>\n"
      "<TD WIDTH=35%><B>Error message</TD></TR>\n");
}

// Examples: "x_1" gives "x_1#x_1", and "a b" gives "a%20b#a%20b". The encoded text is plain ASCII,
// so the Latin-1 conversion loses nothing.
QString CheckLinkTarget(const QString& componentName) {
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(componentName));
  return encoded + QLatin1Char('#') + encoded;
}

QString CheckTableRow(const TCheckError& error) {
  QString row;
  row += QStringLiteral("<TR><TD WIDTH=10% VALIGN=TOP><A>") + HtmlText(CheckTypeAbbreviation(error.Type)) +
         QStringLiteral("</A></TD>\n");
  row += QStringLiteral("<TD WIDTH=20% VALIGN=TOP><A HREF=\"") + HtmlText(CheckLinkTarget(error.Component)) +
         QStringLiteral("\">") + HtmlText(error.Component) + QStringLiteral("</A></TD>\n");
  // The source is often a formula or condition ("a < b", "<default>"); unescaped it would be read
  // as markup and vanish or inject tags, so it is escaped like the other cells.
  row += QStringLiteral("<TD WIDTH=35% VALIGN=TOP><A>") + HtmlText(error.Source) + QStringLiteral("</A></TD>\n");
  row += QStringLiteral("<TD WIDTH=35% VALIGN=TOP><A>") + HtmlText(error.Message) +
         QStringLiteral("</A></TD></TR>\n");
  return row;
}

QString CheckTableFooter() { return QStringLiteral("</TABLE></BODY></HTML>"); }

QString CheckTableHtml(const QList<TCheckError>& errors) {
  QString html = CheckTableHeader();
  for (const TCheckError& error : errors) html += CheckTableRow(error);
  html += CheckTableFooter();
  return html;
}

// Example: when "temp2" decodes but only "temp" exists, one character is dropped and "temp" is
// found. A one-character name is the last one tried.
QString ComponentOfLink(const TModel& model, const QString& linkTarget) {
  const QString encoded = linkTarget.section(QLatin1Char('#'), 0, 0);
  QString name = QUrl::fromPercentEncoding(encoded.toUtf8());
  while (!model.ExistsInModel(name) && name.size() > 1) name.chop(1);
  return model.ExistsInModel(name) ? name : QString();
}
