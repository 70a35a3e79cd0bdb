// XML writing and reading of interchange documents.
#include "interchange/PortingSyntaxXml.h"

#include "model/Errors.h"

namespace {

// A carriage return counts as white space because ReadChar ends every line with one, so tags and
// attributes may span lines.
bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\r'; }

// The check c > 0 keeps kEndOfInput (-1) and NUL out before a QChar is built.
bool IsAttributeStart(int c) { return c > 0 && (QChar(c).isLetter() || c == ':' || c == '_'); }

bool IsAttributeNameChar(int c) {
  return c > 0 && (QChar(c).isLetterOrNumber() || c == ':' || c == '_' || c == '-' || c == '.');
}

struct TEntity {
  const char16_t* Name;
  char16_t Character;
};

// In the order Escape tries them.
constexpr TEntity kEntities[] = {
    {u"&tab;", u'\t'}, {u"&lf;", u'\n'},   {u"&cr;", u'\r'}, {u"&quot;", u'"'}, {u"&amp;", u'&'},
    {u"&apos;", u'\''}, {u"&semi;", u';'}, {u"&lt;", u'<'},  {u"&gt;", u'>'},
};

}  // namespace

// ---- Writing ----

QString TImportExportSyntaxXml::Escape(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value) {
    const TEntity* entity = nullptr;
    // The entities have distinct characters, so at most one of them matches.
    for (const TEntity& e : kEntities)
      if (e.Character == c.unicode()) entity = &e;
    // For example, "a;b&c" becomes "a&semi;b&amp;c"; every '&' and ';' in the output belongs to an
    // entity, so DecodeEntities pairs each '&' with its own ';'.
    if (entity) out += QString::fromUtf16(entity->Name);
    else out += c;
  }
  return out;
}

void TImportExportSyntaxXml::PutTagValuePair(const QString& tagS, const QString& valueS) {
  // An empty value leaves the element out unless defaults are included.
  if (valueS.isEmpty() && !InclDflt) return;
  // A pair takes one line, <tag>value</tag>; only the value is escaped.
  Write(Indentation(NestingLevel) + u'<' + tagS + u'>' + Escape(valueS) + QStringLiteral("</") + tagS +
        QStringLiteral(">\n"));
}

void TImportExportSyntaxXml::PutListStart(const QString& tagS) {
  // The opening line is written before PushTag, so it keeps the level it is written at.
  Write(Indentation(NestingLevel) + u'<' + tagS + QStringLiteral(">\n"));
  PushTag(tagS);
}

// Groups and lists are written alike; only the reader's calls tell them apart.
void TImportExportSyntaxXml::PutPropsStart(const QString& tagS) { PutListStart(tagS); }

void TImportExportSyntaxXml::PutListFinish(const QString& tagS) {
  // PopTag comes first, so the closing tag is indented like its opening tag.
  PopTag(tagS);
  Write(Indentation(NestingLevel) + QStringLiteral("</") + tagS + QStringLiteral(">\n"));
}

void TImportExportSyntaxXml::PutPropsFinish(const QString& tagS) { PutListFinish(tagS); }

void TImportExportSyntaxXml::PutPropsFinish2(const QString& tagS) {
  PutPropsFinish(tagS);
  // Adds an empty line after the closing tag.
  Write(QStringLiteral("\n"));
}

// ---- Characters ----

int TImportExportSyntaxXml::ReadChar() {
  // Refills from the next input line when the current one is used up; fAtEnd stops ReadLine from
  // being called again after the end.
  if (BufferPos >= Buffer.size()) {
    QString line;
    if (fAtEnd || !ReadLine(line)) {
      fAtEnd = true;
      return kEndOfInput;
    }
    // The appended '\r' marks the line end whatever the file used, so the rest of the reader sees
    // only '\r' as a line end.
    Buffer = line + u'\r';
    BufferPos = 0;
  }
  const int c = Buffer[BufferPos++].unicode();
  // A line is counted when its end is consumed, so fLineNumber is the line of the next character
  // to be read.
  if (c == '\r') ++fLineNumber;
  return c;
}

void TImportExportSyntaxXml::PutBack(int c) {
  // At BufferPos 0 nothing has been read from this buffer, so there is nothing to put back;
  // putting back a '\r' undoes its line count.
  if (c == kEndOfInput || BufferPos == 0) return;
  --BufferPos;
  if (c == '\r') --fLineNumber;
}

int TImportExportSyntaxXml::Peek(int ahead) const {
  // Only the current line is visible: looking past its '\r' gives kEndOfInput even when more lines
  // follow.
  const qsizetype i = BufferPos + ahead;
  return i < Buffer.size() ? Buffer[i].unicode() : kEndOfInput;
}

// ---- Tokens ----

void TImportExportSyntaxXml::InitReading() {
  TImportExportSyntax::InitReading();
  // Clears the tokenizer state left over from any earlier reading.
  Buffer.clear();
  BufferPos = 0;
  fAtEnd = false;
  IsOpeningTag = false;
  IsClosingTag = false;
  TokenContent.clear();
  Attributes.clear();
}

// "<!-" has been read: the rest of "<!--" ... "-->".
void TImportExportSyntaxXml::SkipComment() {
  // The fourth character of "<!--" must be '-'.
  if (ReadChar() != '-') ReportError(QStringLiteral("malformed comment"));
  int previous = 0;
  for (;;) {
    const int c = ReadChar();
    if (c == kEndOfInput) ReportError(QStringLiteral("malformed comment"));
    // The first "--" ends the comment and must be followed by '>', so "<!-- a -- b -->" is
    // reported as malformed.
    if (previous == '-' && c == '-') {
      if (ReadChar() != '>') ReportError(QStringLiteral("malformed comment"));
      return;
    }
    previous = c;
  }
}

void TImportExportSyntaxXml::SkipToTagEnd() {
  // Declarations and processing instructions are skipped up to and including the first '>'.
  int c = ReadChar();
  while (c != '>' && c != kEndOfInput) c = ReadChar();
}

void TImportExportSyntaxXml::NextToken() {
  // For example, <a/> gives an opening token and, on the next call, a closing token with the same
  // TokenContent, as if <a></a> had been read.
  if (IsOpeningTag && IsClosingTag) {  // the second half of a self-closing tag
    IsOpeningTag = false;
    fCurrToken = kClosingTagToken;
    return;
  }
  IsOpeningTag = false;
  IsClosingTag = false;
  Attributes.clear();
  // Collects the white space before the token; it is dropped when a tag follows and becomes the
  // start of a text token otherwise, with each line end as "\r\n".
  QString pending;
  for (;;) {
    const int c = ReadChar();
    if (c == kEndOfInput) {
      fCurrToken = kEndOfFileToken;
      TokenContent.clear();
      return;
    }
    if (c == ' ' || c == '\t') {
      pending += QChar(c);
    } else if (c == '\r') {
      pending += QStringLiteral("\r\n");
    } else if (c == '<') {
      const int next = Peek(0);
      if (next == '!' && Peek(1) == '-') {
        // Consumes the "!-" already seen through Peek.
        ReadChar();
        ReadChar();
        SkipComment();
        // A skipped comment or declaration counts as one blank.
        pending += u' ';
      } else if (next == '!' || next == '?') {
        SkipToTagEnd();
        pending += u' ';
      } else {
        if (next == '/') {
          // IsClosingTag is set here for "</"; ReadTag may also set it, for "/>".
          ReadChar();
          IsClosingTag = true;
        } else {
          IsOpeningTag = true;
        }
        ReadTag();
        fCurrToken = IsOpeningTag ? kOpeningTagToken : kClosingTagToken;
        // Attribute names are collected by ReadTag; any attributes give one message per tag.
        if (!Attributes.isEmpty()) Inform(QStringLiteral("XML attributes not supported (yet)"));
        return;
      }
    } else if (c == '>') {
      // ReadText stops at a '>' and puts it back, so a '>' outside a tag is reported here on the
      // next call.
      ReportError(QStringLiteral("Encountered > out of context"));
    } else {
      // Any other character starts text, and the pending white space becomes its beginning.
      ReadText(pending, c);
      return;
    }
  }
}

void TImportExportSyntaxXml::ReadTag() {
  QString name;
  int c = ReadChar();
  // The name ends at '>', '/', white space or the end of the input.
  while (c != kEndOfInput && c != '>' && c != '/' && !IsWhite(c)) {
    name += QChar(c);
    c = ReadChar();
  }
  if (name.isEmpty()) ReportError(QStringLiteral("Tag without element name"));
  TokenContent = name;
  if (IsWhite(c)) ReadAttributes(c);
  if (c == '/') {
    // With "</a/>", both forms of closing would apply to one tag.
    if (IsClosingTag) ReportError(QStringLiteral("Tag cannot have </ and />"));
    IsClosingTag = true;
    c = ReadChar();
  }
  // The end of the input inside a tag is reported here as well.
  if (c != '>') ReportError(QStringLiteral("Tag not properly closed"));
}

// c is the white space after the tag name; on return it is the first character after the last
// attribute and its white space.
void TImportExportSyntaxXml::ReadAttributes(int& c) {
  while (IsWhite(c)) c = ReadChar();
  while (IsAttributeStart(c)) {
    QString name;
    while (IsAttributeNameChar(c)) {
      name += QChar(c);
      c = ReadChar();
    }
    while (IsWhite(c)) c = ReadChar();
    if (c != '=') ReportError(QStringLiteral("expected equal sign after attribute name"));
    c = ReadChar();
    while (IsWhite(c)) c = ReadChar();
    if (c != '"' && c != '\'') ReportError(QStringLiteral("attribute value must be quoted"));
    const int quote = c;
    do {
      c = ReadChar();
      if (c == '\r' || c == kEndOfInput) {
        PutBack(c);  // the message names the tag's line
        ReportError(QStringLiteral("attribute value not properly closed"));
      }
    } while (c != quote);
    // Names are kept only to find duplicates; the values are read and dropped.
    if (Attributes.contains(name)) ReportError(QStringLiteral("Duplicate attribute %1").arg(name));
    Attributes.append(name);
    c = ReadChar();
    while (IsWhite(c)) c = ReadChar();
  }
}

// Text runs to the next "<" or ">", which is put back; a comment inside counts as one blank.
void TImportExportSyntaxXml::ReadText(QString text, int c) {
  for (;;) {
    if (c == kEndOfInput) break;
    if (c == '<') {
      if (Peek(0) == '!' && Peek(1) == '-') {
        ReadChar();
        ReadChar();
        SkipComment();
        text += u' ';
        c = ReadChar();
        continue;
      }
      // The '<' of the next tag is put back for NextToken.
      PutBack(c);
      break;
    }
    if (c == '>') {
      PutBack(c);
      break;
    }
    // Line ends inside text become "\r\n": "a" on one line and "b" on the next give "a\r\nb".
    if (c == '\r') text += QStringLiteral("\r\n");
    else text += QChar(c ? c : ' ');  // a NUL in the input must not make a token text
    c = ReadChar();
  }
  // For text, the token is the text itself, which can never equal the tag or end-of-file tokens.
  fCurrToken = text;
  TokenContent = text;
}

// ---- The reading protocol ----

QString TImportExportSyntaxXml::DecodeEntities(const QString& text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype amp = text.indexOf(u'&', i);
    if (amp < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    out += QStringView(text).mid(i, amp - i);
    // The first ';' after the '&' ends the candidate: in "a&b c;d", "&b c;" is no entity, so it is
    // kept unchanged and decoding goes on after its ';'.
    const qsizetype semi = text.indexOf(u';', amp);
    if (semi < 0) {
      out += QStringView(text).mid(amp);
      break;
    }
    const QStringView entity = QStringView(text).mid(amp, semi - amp + 1);
    bool known = false;
    for (const TEntity& e : kEntities) {
      if (entity == QStringView(e.Name)) {
        out += QChar(e.Character);
        known = true;
        break;
      }
    }
    if (!known) out += entity;
    i = semi + 1;
  }
  return out;
}

void TImportExportSyntaxXml::CheckClosingTag(const QString& tagS) {
  // Only a closing token can be checked, and its name must be the tag the caller expects.
  if (fCurrToken != kClosingTagToken) ReportError(QStringLiteral("Checking tags in wrong context"));
  if (TokenContent != tagS) ReportError(QStringLiteral("Closing tag does not match opening tag"));
}

void TImportExportSyntaxXml::GetTopLevelStart(const QString& tagS) {
  NextAndExpect(kOpeningTagToken);
  // TokenContent holds the name of the opening tag just read.
  if (TokenContent != tagS) ReportWrongTag(TokenContent);
}

// Nothing but the end of the input may follow the current token.
void TImportExportSyntaxXml::GetTopLevelFinish() { NextAndExpect(kEndOfFileToken); }

void TImportExportSyntaxXml::GetTag(QString& tagS) {
  // Uses the current token without reading; after GetPropsStart has read an opening tag, this
  // gives that tag's name.
  if (fCurrToken != kOpeningTagToken && fCurrToken != kClosingTagToken)
    ReportError(QStringLiteral("Trying to obtain tag id form non-tag token"));
  tagS = TokenContent;
}

void TImportExportSyntaxXml::GetTagValue(const QString& tagS, QString& valueS, bool required) {
  NextToken();
  valueS.clear();
  // Text between the tags is the value; <t></t> or <t/> gives an empty value.
  if (fCurrToken != kOpeningTagToken && fCurrToken != kClosingTagToken && fCurrToken != kEndOfFileToken) {
    valueS = DecodeEntities(TokenContent);
    NextToken();
  }
  Expect(kClosingTagToken);
  CheckClosingTag(tagS);
  if (required && valueS.trimmed().isEmpty())
    ReportError(QStringLiteral("No empty value allowed for tag %1").arg(tagS));
}

void TImportExportSyntaxXml::GetPropsStart(bool& hasMore) {
  // An opening tag starts a member; any other token ends the group and must be the closing tag
  // that GetPropsFinish checks.
  NextToken();
  hasMore = fCurrToken == kOpeningTagToken;
}

void TImportExportSyntaxXml::GetPropsNext(bool& hasMore) { GetPropsStart(hasMore); }

void TImportExportSyntaxXml::GetListStart(bool& hasMore) { GetPropsStart(hasMore); }

void TImportExportSyntaxXml::GetListNext(bool& hasMore) { GetPropsStart(hasMore); }

// GetPropsStart or GetListStart has already read the element's opening tag.
void TImportExportSyntaxXml::GetListElemStart(QString& tagS) { GetTag(tagS); }

void TImportExportSyntaxXml::GetPropsFinish(const QString& tagS) {
  Expect(kClosingTagToken, kOpeningTagToken);
  CheckClosingTag(tagS);
}

void TImportExportSyntaxXml::GetListFinish(const QString& tagS) { GetPropsFinish(tagS); }
