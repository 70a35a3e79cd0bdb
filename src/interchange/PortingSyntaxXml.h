// The XML syntax of interchange documents: a pair is an element with text, a property group or a
// list is an element of elements. The writer produces one fixed layout without a declaration; the
// reader is a small hand-written tokenizer for exactly this tree that also accepts comments,
// declarations, processing instructions and self-closing tags. Attributes are read, checked and
// ignored with an information message.
#pragma once

#include "interchange/PortingSyntax.h"

class TImportExportSyntaxXml : public TImportExportSyntax {
public:
  explicit TImportExportSyntaxXml(bool includeDefault) : TImportExportSyntax(includeDefault) {}

  void PutTagValuePair(const QString& tagS, const QString& valueS) override;
  void PutListStart(const QString& tagS) override;
  void PutPropsStart(const QString& tagS) override;
  void PutListFinish(const QString& tagS) override;
  void PutPropsFinish(const QString& tagS) override;
  void PutPropsFinish2(const QString& tagS) override;

  QString SyntaxName() const override { return QStringLiteral("xml"); }
  void GetTopLevelStart(const QString& tagS) override;
  void GetTopLevelFinish() override;
  void GetTag(QString& tagS) override;
  void GetTagValue(const QString& tagS, QString& valueS, bool required) override;
  void GetListStart(bool& hasMore) override;
  void GetListNext(bool& hasMore) override;
  void GetListFinish(const QString& tagS) override;
  void GetListElemStart(QString& tagS) override;
  void GetPropsStart(bool& hasMore) override;
  void GetPropsNext(bool& hasMore) override;
  void GetPropsFinish(const QString& tagS) override;

  // Tab, line feed, carriage return, double quote, ampersand, apostrophe, semicolon, less-than and
  // greater-than as the entities "&tab;", "&lf;", "&cr;", "&quot;", "&amp;", "&apos;", "&semi;",
  // "&lt;" and "&gt;".
  static QString Escape(const QString& value);
  // The nine entities of Escape as their characters; any other "&...;" stays as written, and so
  // does the rest of a text after an "&" without a following ";".
  static QString DecodeEntities(const QString& text);

protected:
  void InitReading() override;
  void NextToken() override;

private:
  static constexpr int kEndOfInput = -1;
  // The next character; consuming the carriage return that ends a line counts the line.
  int ReadChar();
  // Puts back the character just read (nothing at the end of the input).
  void PutBack(int c);
  // A character ahead in the current line without consuming it; kEndOfInput past the line.
  int Peek(int ahead) const;
  void SkipComment();
  void SkipToTagEnd();
  void ReadTag();
  void ReadAttributes(int& c);
  void ReadText(QString text, int c);
  void CheckClosingTag(const QString& tagS);

  QString Buffer;  // the current input line and a carriage return
  qsizetype BufferPos = 0;
  bool fAtEnd = false;
  bool IsOpeningTag = false;
  bool IsClosingTag = false;
  QString TokenContent;
  QStringList Attributes;
};
