// The JSON syntax of interchange documents. A property group is an object with one member, named
// by the group's tag, whose value is an object of the group's members; a list is a member whose
// value is an array of such one-member objects; a pair is a member with a string value. The
// writer produces one fixed layout; the reader is a small tokenizer that always holds one token
// ahead and reports the first deviation with its line.
#pragma once

#include "interchange/PortingSyntax.h"

class TImportExportSyntaxJson : public TImportExportSyntax {
public:
  explicit TImportExportSyntaxJson(bool includeDefault) : TImportExportSyntax(includeDefault) {}

  void StartWriting(const QString& filename) override;
  void FinishWriting() override;
  void PutTagValuePair(const QString& tagS, const QString& valueS) override;
  void PutListStart(const QString& tagS) override;
  void PutPropsStart(const QString& tagS) override;
  void PutListFinish(const QString& tagS) override;
  void PutPropsFinish(const QString& tagS) override;
  void PutPropsFinish2(const QString& tagS) override;

  QString SyntaxName() const override { return QStringLiteral("json"); }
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

  // Tab, line feed, double quote and backslash escaped with a backslash; carriage returns dropped.
  static QString Escape(const QString& value);
  // The inverse of Escape, except that an escaped line feed gives carriage return and line feed.
  static QString Unescape(const QString& literal);

protected:
  void PushTag(const QString& tagS) override;
  void PopTag(const QString& tagS) override;
  void InitReading() override;
  void NextToken() override;

private:
  void EndPreviousLine();
  void PutStart(const QString& tagS, const QString& opening, const QString& closing);
  void PutFinish(const QString& tagS, const QString& closing);
  // Reads the token after the look-ahead: a punctuation character, a quoted literal or any
  // other single character; the end-of-file token at the end of the input.
  QString ReadToken();
  // The current token is a quoted literal; otherwise "expected quoted literal".
  void ExpectQuotedLiteral();

  bool FirstEntry = true;
  bool PendingEmptyLine = false;
  int LookaheadLineNumber = 1;
  QString LookaheadToken;
  QString fLine;
  qsizetype fLinePos = 0;
  bool fHaveLine = false;
};
