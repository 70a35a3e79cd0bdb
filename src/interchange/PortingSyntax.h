// The abstract syntax of interchange documents. Porters write and read a document as a tree of
// three kinds of node (tag-value pairs, property groups and lists) through this interface and never
// see characters; TImportExportSyntaxXml and TImportExportSyntaxJson turn the tree into text and
// back. Every reading error is raised as EZeltoError with the text "Line <n> in <xml|json> file:
// <problem>"; writers raise EZeltoError for groups closed in the wrong order and for file errors.
//
// Files are written as UTF-8, the platform's text encoding, whole or not at all: the file appears
// only when FinishWriting succeeds. On reading, a line that is not valid UTF-8 is taken as Latin-1,
// so files written in an 8-bit code page by other tools read without loss.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>


// The token texts no file content can produce; in messages they end at the NUL.
extern const QString kStartOfFileToken;
extern const QString kEndOfFileToken;
extern const QString kOpeningTagToken;
extern const QString kClosingTagToken;

class TImportExportSyntax {
public:
  explicit TImportExportSyntax(bool includeDefault);
  virtual ~TImportExportSyntax();
  TImportExportSyntax(const TImportExportSyntax&) = delete;
  TImportExportSyntax& operator=(const TImportExportSyntax&) = delete;

  // Write empty and default values too.
  bool IncludeDefault() const { return InclDflt; }

  // ---- Writing ----
  // Creates the file (an empty name writes to memory only, see WrittenText) at nesting level 0.
  virtual void StartWriting(const QString& filename);
  // Checks that all groups are closed, then puts the file in place.
  virtual void FinishWriting();
  // Everything written since StartWriting.
  const QString& WrittenText() const { return fWritten; }

  virtual void PutTagValuePair(const QString& tagS, const QString& valueS) = 0;
  // The decimal text of valueI, unless it equals dfltI and neither defaults nor forced are set.
  void PutTagIntValuePair(const QString& tagS, int valueI, int dfltI, bool forced);
  // "true"; for false "false" only when forced or defaults are included.
  void PutTagBoolValuePair(const QString& tagS, bool valueB, bool forced);
  virtual void PutListStart(const QString& tagS) = 0;
  virtual void PutPropsStart(const QString& tagS) = 0;
  virtual void PutListFinish(const QString& tagS) = 0;
  virtual void PutPropsFinish(const QString& tagS) = 0;
  // As PutPropsFinish, with an empty line before whatever follows.
  virtual void PutPropsFinish2(const QString& tagS) = 0;

  // ---- Reading ----
  // Opens the file and resets the reader. A missing file raises "Could not find file <name>".
  virtual void StartReading(const QString& filename);
  // Reads from bytes in memory instead of a file.
  void StartReadingData(const QByteArray& data);
  virtual void FinishReading();

  // Raises EZeltoError "Line <LineNumber> in <SyntaxName> file: <message>".
  [[noreturn]] void ReportError(const QString& message) const;
  // "xml" or "json", as the messages name the file.
  virtual QString SyntaxName() const = 0;
  [[noreturn]] void ReportWrongTag(const QString& tagS);

  virtual void GetTopLevelStart(const QString& tagS) = 0;
  virtual void GetTopLevelFinish() = 0;
  virtual void GetTag(QString& tagS) = 0;
  // With required set, a value that is empty after trimming blanks fails.
  virtual void GetTagValue(const QString& tagS, QString& valueS, bool required) = 0;
  virtual void GetListStart(bool& hasMore) = 0;
  virtual void GetListNext(bool& hasMore) = 0;
  virtual void GetListFinish(const QString& tagS) = 0;
  virtual void GetListElemStart(QString& tagS) = 0;
  virtual void GetPropsStart(bool& hasMore) = 0;
  virtual void GetPropsNext(bool& hasMore) = 0;
  virtual void GetPropsFinish(const QString& tagS) = 0;

  // A decimal integer (optional sign, 32-bit range); otherwise "<value> is not a valid integer value".
  int ValueToInt(const QString& valueS);
  // "true"/"false" in any case, empty is false; otherwise "<value> is not a valid boolean value".
  bool ValueToBool(const QString& valueS);

  int LineNumber() const { return fLineNumber; }
  const QString& CurrToken() const { return fCurrToken; }

  // Receives information messages of the reader (such as ignored XML attributes); every message
  // is also kept in InformationMessages.
  std::function<void(const QString&)> OnInformation;
  const QStringList& InformationMessages() const { return fInformation; }

protected:
  virtual void PushTag(const QString& tagS);
  virtual void PopTag(const QString& tagS);
  virtual void InitReading();
  virtual void NextToken() = 0;
  void Expect(const QString& token, const QString& alternative = QString());
  void NextAndExpect(const QString& token);

  void Write(const QString& text);
  // Two blanks per nesting level.
  static QString Indentation(int level);
  // The next input line without its line end; false at the end of the input.
  [[nodiscard]] bool ReadLine(QString& line);
  void Inform(const QString& message);
  // The text of a token for messages: up to its NUL.
  static QString TokenText(const QString& token);

  bool InclDflt;
  int NestingLevel = 0;
  QStringList OpenTags;  // OpenTags[level] is the tag opened at that level; index 0 unused
  int fLineNumber = 1;
  QString fCurrToken;

private:
  QString fOutFileName;
  bool fOutFileOpen = false;
  QString fWritten;
  QByteArray fInput;
  qsizetype fInputPos = 0;
  bool fInFileOpen = false;
  QStringList fInformation;
};

// The syntax of the chosen format: XML when xml is set, else JSON.
std::unique_ptr<TImportExportSyntax> CreateSyntax(bool xml, bool includeDefault);

// Calls readMember(tag) for every member of the group whose start is the current position, then
// checks the group's end.
template <typename F>
void ReadGroup(TImportExportSyntax& syn, const QString& groupTag, F readMember) {
  bool hasMore = false;
  syn.GetPropsStart(hasMore);
  while (hasMore) {
    QString tag;
    syn.GetTag(tag);
    readMember(tag);
    syn.GetPropsNext(hasMore);
  }
  syn.GetPropsFinish(groupTag);
}

// Calls readElement(tag) for every element of the list whose tag was read.
template <typename F>
void ReadList(TImportExportSyntax& syn, const QString& listTag, F readElement) {
  bool hasMore = false;
  syn.GetListStart(hasMore);
  while (hasMore) {
    QString tag;
    syn.GetListElemStart(tag);
    readElement(tag);
    syn.GetListNext(hasMore);
  }
  syn.GetListFinish(listTag);
}

// Runs an import or export with the syntax of the chosen format and turns what it throws into the
// text shown to the user: the heading ("Error during export: ") and the reason; empty on success.
[[nodiscard]] QString RunPorting(bool xml, bool includeDefault, const QString& heading,
                                 const std::function<void(TImportExportSyntax*)>& work);
