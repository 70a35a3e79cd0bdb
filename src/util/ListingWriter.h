// The two forms every listing of the program takes: a text for printing, each line behind a margin
// of blanks and with rules of underscores between its sections, and an HTML table of label and value
// rows for the listing window. Model and experiment listings write through these, so both look alike.
#pragma once

#include <QString>

class QTextStream;

// The product line at the head of every listing.
QString ListingProductLine();

// Lines of the text listing, each behind the margin (at most 43 blanks).
class TTextListing {
public:
  explicit TTextListing(int margin);
  // A text of several lines (a description, say) gets the margin on each of them.
  void Line(const QString& text = {});
  // A rule of 73 underscores and an empty line.
  void Rule();
  // Rule, empty line, the heading, rule, empty line.
  void HeadingBlock(const QString& heading);
  const QString& Text() const { return fText; }

private:
  QString fMargin;
  QString fText;
};

// Writes a text listing to a new file as UTF-8. Returns "Error creating file", the file name and the
// cause, each on its own line, or the empty text on success.
[[nodiscard]] QString SaveListingText(const QString& text, const QString& fileName);

// Rows of the HTML listing. Labels are written as given (they may hold markup); values are escaped.
class THtmlListing {
public:
  explicit THtmlListing(QTextStream& dest) : fDest(dest) {}
  void Raw(const QString& line);
  void Row(const QString& label, const QString& value = {});
  // A row holding a link to target whose visible text is the escaped text.
  void Anchor(const QString& text, const QString& target);

private:
  QTextStream& fDest;
};
