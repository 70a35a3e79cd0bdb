/*
 * Builds the program's two listing forms. TTextListing collects lines in memory behind a fixed
 * margin of blanks, and SaveListingText writes the finished text through the whole-file writer.
 * THtmlListing writes each row straight into the caller's text stream and escapes values with
 * HtmlText. Rule and HeadingBlock go through Line, so their lines get the margin as well.
 */
#include "util/ListingWriter.h"

#include "util/Utilities.h"
#include "util/WholeFile.h"

#include <QTextStream>

#include <algorithm>

QString ListingProductLine() { return QStringLiteral("Zelto 1.3.4 (2024-07-25)"); }

TTextListing::TTextListing(int margin) : fMargin(std::clamp(margin, 0, 43), u' ') {}

void TTextListing::Line(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // CR LF becomes LF before the split, so "a\r\nb" gives two lines, each behind the margin. An
  // empty text still gives one line holding only the margin.
  for (const QString& line : lines.split(u'\n')) fText += fMargin + line + u'\n';
}

void TTextListing::Rule() {
  Line(QString(73, u'_'));
  Line();
}

void TTextListing::HeadingBlock(const QString& heading) {
  Rule();
  Line(heading);
  Rule();
}

QString SaveListingText(const QString& text, const QString& fileName) {
  const QString cause = WriteWholeFile(fileName, text.toUtf8());
  if (cause.isEmpty()) return {};
  return QStringLiteral("Error creating file\r\n") + fileName + QStringLiteral("\r\n") + cause;
}

void THtmlListing::Raw(const QString& line) { fDest << line << "\r\n"; }

void THtmlListing::Row(const QString& label, const QString& value) {
  Raw(QStringLiteral("<TR><TD WIDTH=110 VALIGN=TOP><A>") + label + QStringLiteral("</A></TD><TD VALIGN=TOP><B>") +
      HtmlText(value) + QStringLiteral("</B></TD><TR>"));
}

void THtmlListing::Anchor(const QString& text, const QString& target) { Row(HtmlLink(text, target)); }
