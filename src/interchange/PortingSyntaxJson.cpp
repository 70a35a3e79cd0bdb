// JSON writing and reading of interchange documents.
#include "interchange/PortingSyntaxJson.h"

#include "model/Errors.h"

namespace {

// Each value of this quote is placed on both sides of tag names and values in the written lines.
const QString kQuote = QStringLiteral("\"");

// These are JSON's six structural characters; ReadToken returns each of them as a token of its
// own.
bool IsPunctuation(QChar c) {
  return c == u',' || c == u':' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

}  // namespace

// ---- Writing ----

void TImportExportSyntaxJson::StartWriting(const QString& filename) {
  // FirstEntry starts true so that the first entry gets no separating comma, and an empty line
  // requested during an earlier writing is dropped.
  TImportExportSyntax::StartWriting(filename);
  FirstEntry = true;
  PendingEmptyLine = false;
}

void TImportExportSyntaxJson::FinishWriting() {
  // Ends the last closing line, which PutFinish leaves without its line end.
  Write(QStringLiteral("\n"));
  TImportExportSyntax::FinishWriting();
}

// Every entry starts by ending the line before it: with a bare line end for the first entry of a
// group, with a comma otherwise, so no entry ever gets a trailing comma. Because FirstEntry is
// true after StartWriting, the first output is an empty line.
void TImportExportSyntaxJson::EndPreviousLine() { Write(FirstEntry ? QStringLiteral("\n") : QStringLiteral(",\n")); }

QString TImportExportSyntaxJson::Escape(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value) {
    switch (c.unicode()) {
      case '\t': out += QStringLiteral("\\t"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      // The carriage return is dropped so that the program's "\r\n" is written as \n alone, which
      // Unescape turns back into "\r\n"; "a\r\nb" is written as a\nb.
      case '\r': break;
      case '"': out += QStringLiteral("\\\""); break;
      case '\\': out += QStringLiteral("\\\\"); break;
      default:
        // Other control characters as \u escapes, so that every reader takes the text back.
        if (c.unicode() < 0x20)
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
          out += c;
    }
  }
  return out;
}

void TImportExportSyntaxJson::PutTagValuePair(const QString& tagS, const QString& valueS) {
  // An empty value leaves the member out of the file altogether unless defaults are included.
  if (valueS.isEmpty() && !InclDflt) return;
  EndPreviousLine();
  // For example, tag name and value say "hi" give "name" : "say \"hi\"".
  Write(Indentation(NestingLevel) + kQuote + tagS + QStringLiteral("\" : \"") + Escape(valueS) + kQuote);
  FirstEntry = false;
}

void TImportExportSyntaxJson::PushTag(const QString& tagS) {
  EndPreviousLine();
  // The empty line requested by PutPropsFinish2 appears only before the next group or list start,
  // after that start's separator; a pair written in between neither emits it nor clears it.
  if (PendingEmptyLine) {
    Write(QStringLiteral("\n"));
    PendingEmptyLine = false;
  }
  // The new group's first member gets no comma.
  FirstEntry = true;
  TImportExportSyntax::PushTag(tagS);
}

void TImportExportSyntaxJson::PopTag(const QString& tagS) { TImportExportSyntax::PopTag(tagS); }

void TImportExportSyntaxJson::PutStart(const QString& tagS, const QString& opening, const QString& closing) {
  // The indentation is taken before PushTag, so the opening line keeps the level it is written at.
  const QString indentation = Indentation(NestingLevel);
  PushTag(tagS);
  Write(indentation + opening + kQuote + tagS + kQuote + closing);
}

// A list is a member with an array value: "tag" : [.
void TImportExportSyntaxJson::PutListStart(const QString& tagS) { PutStart(tagS, QString(), QStringLiteral(" : [")); }

void TImportExportSyntaxJson::PutPropsStart(const QString& tagS) {
  // A group is a one-member object, {"tag" : {, which is why PutPropsFinish closes with two
  // braces.
  PutStart(tagS, QStringLiteral("{"), QStringLiteral(" : {"));
}

void TImportExportSyntaxJson::PutFinish(const QString& tagS, const QString& closing) {
  // FirstEntry is set false so that the next sibling starts with a comma; the closing bracket goes
  // on a line of its own.
  PopTag(tagS);
  Write(QStringLiteral("\n"));
  FirstEntry = false;
  Write(Indentation(NestingLevel) + closing);
}

void TImportExportSyntaxJson::PutListFinish(const QString& tagS) { PutFinish(tagS, QStringLiteral("]")); }

// Closes the members' object and the one-member object that PutPropsStart opened.
void TImportExportSyntaxJson::PutPropsFinish(const QString& tagS) { PutFinish(tagS, QStringLiteral("}}")); }

void TImportExportSyntaxJson::PutPropsFinish2(const QString& tagS) {
  PutPropsFinish(tagS);
  PendingEmptyLine = true;
}

// ---- Reading ----

void TImportExportSyntaxJson::InitReading() {
  // Primes the one-token look-ahead: the start-of-file token moves into the current token and the
  // first real token becomes LookaheadToken.
  TImportExportSyntax::InitReading();
  LookaheadLineNumber = 1;
  LookaheadToken = kStartOfFileToken;
  fLinePos = 0;
  fHaveLine = ReadLine(fLine);
  NextToken();
}

void TImportExportSyntaxJson::NextToken() {
  // The look-ahead becomes current together with the line it was read on, so messages name the
  // line of the current token.
  fCurrToken = LookaheadToken;
  fLineNumber = LookaheadLineNumber;
  LookaheadToken = ReadToken();
}

QString TImportExportSyntaxJson::ReadToken() {
  for (;;) {
    // At the end of the input, every further call returns the end-of-file token.
    if (!fHaveLine) return kEndOfFileToken;
    while (fLinePos < fLine.size() && (fLine[fLinePos] == u' ' || fLine[fLinePos] == u'\t')) ++fLinePos;
    if (fLinePos < fLine.size()) break;
    fLinePos = 0;
    fHaveLine = ReadLine(fLine);
    // The count rises only when a line was read, so at the end of the input the number stays on
    // the last line.
    if (fHaveLine) ++LookaheadLineNumber;
  }
  const qsizetype start = fLinePos;
  const QChar c = fLine[fLinePos++];
  // Anything but a double quote becomes a one-character token, so unquoted JSON values such as
  // numbers or true are split into characters, which ExpectQuotedLiteral rejects.
  if (IsPunctuation(c) || c != u'"') return QString(c);
  // A quoted literal runs to the next unescaped double quote or to the end of the line.
  while (fLinePos < fLine.size()) {
    const QChar d = fLine[fLinePos++];
    if (d == u'\\') {
      // The escaped character is skipped so that an escaped quote does not end the literal; the
      // token keeps its quotes and escapes for Unescape.
      if (fLinePos < fLine.size()) ++fLinePos;
    } else if (d == u'"') {
      break;
    }
  }
  // Without a closing quote, the token runs to the line end and lacks its final quote.
  return fLine.mid(start, fLinePos - start);
}

namespace {

// The code unit of the four hexadecimal digits at literal[at], or -1 when they are not four.
int HexUnit(const QString& literal, qsizetype at) {
  if (at + 4 > literal.size()) return -1;
  int unit = 0;
  for (qsizetype i = at; i < at + 4; ++i) {
    const char16_t d = literal[i].unicode();
    const int digit = d >= u'0' && d <= u'9' ? d - u'0'
                      : d >= u'a' && d <= u'f' ? d - u'a' + 10
                      : d >= u'A' && d <= u'F' ? d - u'A' + 10
                                                 : -1;
    if (digit < 0) return -1;
    // The digits build up in base 16: 00e9 gives 0xE9, which is 233.
    unit = unit * 16 + digit;
  }
  return unit;
}

}  // namespace

// Every escape of JSON: \" \\ \/ \b \f \n \r \t and \uXXXX, a character outside the basic plane
// as its surrogate pair. A line break ("\n", "\r\n" or a lone "\r") becomes the program's "\r\n";
// a lone surrogate becomes U+FFFD. An escape JSON does not have is kept as written.
QString TImportExportSyntaxJson::Unescape(const QString& literal) {
  QString out;
  out.reserve(literal.size());
  for (qsizetype i = 0; i < literal.size(); ++i) {
    const QChar c = literal[i];
    if (c != u'\\') {
      out += c;
      continue;
    }
    if (i + 1 >= literal.size()) break;  // a backslash at the very end is dropped
    const QChar next = literal[++i];
    switch (next.unicode()) {
      case '"':
      case '\\':
      case '/': out += next; break;
      case 'b': out += QChar(0x08); break;
      case 'f': out += QChar(0x0C); break;
      case 't': out += QLatin1Char('\t'); break;
      case 'n': out += QStringLiteral("\r\n"); break;
      case 'r':
        out += QStringLiteral("\r\n");
        // \r followed by \n counts as one break: \r\n gives a single "\r\n", not two.
        if (literal.mid(i + 1, 2) == QLatin1String("\\n")) i += 2;
        break;
      case 'u': {
        const int unit = HexUnit(literal, i + 1);
        if (unit < 0) {
          // When four hex digits do not follow, the backslash and u are kept and the following
          // characters are copied as ordinary text.
          out += u'\\';
          out += next;
          break;
        }
        i += 4;
        const QChar high(static_cast<char16_t>(unit));
        if (high.isHighSurrogate() && literal.mid(i + 1, 2) == QLatin1String("\\u")) {
          const int low = HexUnit(literal, i + 3);
          if (low >= 0 && QChar(static_cast<char16_t>(low)).isLowSurrogate()) {
            out += high;
            out += QChar(static_cast<char16_t>(low));
            i += 6;
            break;
          }
        }
        out += high.isSurrogate() ? QChar(QChar::ReplacementCharacter) : high;
        break;
      }
      default:
        out += u'\\';
        out += next;
    }
  }
  return out;
}

void TImportExportSyntaxJson::ExpectQuotedLiteral() {
  // A lone quote is shorter than two characters, so it is rejected as well.
  if (fCurrToken.size() < 2 || !fCurrToken.startsWith(u'"') || !fCurrToken.endsWith(u'"'))
    ReportError(QStringLiteral("expected quoted literal"));
}

void TImportExportSyntaxJson::GetTopLevelStart(const QString& tagS) {
  // The document opens with "{" followed by the top tag and its colon; the group's own "{" is left
  // for GetPropsStart.
  NextAndExpect(QStringLiteral("{"));
  QString tag;
  GetTag(tag);
  if (tag != tagS) ReportWrongTag(tag);
}

void TImportExportSyntaxJson::GetTopLevelFinish() {
  // Closes the outer one-member object, then requires the end of the input.
  NextAndExpect(QStringLiteral("}"));
  NextAndExpect(kEndOfFileToken);
}

void TImportExportSyntaxJson::GetTag(QString& tagS) {
  NextToken();
  ExpectQuotedLiteral();
  // Tag names are taken between their quotes without being unescaped.
  tagS = fCurrToken.mid(1, fCurrToken.size() - 2);
  NextAndExpect(QStringLiteral(":"));
}

void TImportExportSyntaxJson::GetTagValue(const QString& tagS, QString& valueS, bool required) {
  NextToken();
  ExpectQuotedLiteral();
  valueS = Unescape(fCurrToken.mid(1, fCurrToken.size() - 2));
  if (required && valueS.trimmed().isEmpty())
    ReportError(QStringLiteral("No empty value allowed for tag %1").arg(tagS));
}

void TImportExportSyntaxJson::GetPropsStart(bool& hasMore) {
  NextAndExpect(QStringLiteral("{"));
  // Peeks at the look-ahead: for an empty group "{}" the "}" is consumed here, so GetPropsFinish
  // finds it as the current token.
  hasMore = LookaheadToken != QStringLiteral("}");
  if (!hasMore) NextToken();
}

void TImportExportSyntaxJson::GetPropsNext(bool& hasMore) {
  NextToken();
  // After a member, "," means another member follows; any other token stays current for
  // GetPropsFinish to check.
  hasMore = fCurrToken == QStringLiteral(",");
}

void TImportExportSyntaxJson::GetPropsFinish(const QString& tagS) {
  Q_UNUSED(tagS)
  Expect(QStringLiteral("}"), QStringLiteral(","));
}

void TImportExportSyntaxJson::GetListStart(bool& hasMore) {
  NextAndExpect(QStringLiteral("["));
  hasMore = LookaheadToken != QStringLiteral("]");
  if (!hasMore) NextToken();
}

void TImportExportSyntaxJson::GetListElemStart(QString& tagS) {
  // Each element is a one-member object whose member name is the element's tag.
  NextAndExpect(QStringLiteral("{"));
  GetTag(tagS);
}

void TImportExportSyntaxJson::GetListNext(bool& hasMore) {
  // After the element's own group, this reads the "}" that closes the one-member wrapper, then ","
  // or the token that GetListFinish checks.
  NextAndExpect(QStringLiteral("}"));
  NextToken();
  hasMore = fCurrToken == QStringLiteral(",");
}

void TImportExportSyntaxJson::GetListFinish(const QString& tagS) {
  Q_UNUSED(tagS)
  Expect(QStringLiteral("]"), QStringLiteral(","));
}
