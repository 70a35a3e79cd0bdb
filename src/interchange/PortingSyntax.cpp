// The shared part of the interchange syntaxes: files, nesting, the shared value conversions and
// the token expectations. The concrete syntaxes add the characters.
#include "interchange/PortingSyntax.h"

#include "interchange/PortingSyntaxJson.h"
#include "interchange/PortingSyntaxXml.h"
#include "model/Errors.h"
#include "util/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// The NUL appended to each token name means text read from a document that holds no NUL can never
// equal them; TokenText cuts at the NUL for messages, so "start of file" is what the user sees.
const QString kStartOfFileToken = QStringLiteral("start of file") + QChar(0);
const QString kEndOfFileToken = QStringLiteral("end of file") + QChar(0);
const QString kOpeningTagToken = QStringLiteral("opening tag") + QChar(0);
const QString kClosingTagToken = QStringLiteral("closing tag") + QChar(0);

TImportExportSyntax::TImportExportSyntax(bool includeDefault) : InclDflt(includeDefault) {
  // Index 0 holds an empty placeholder, so the tag open at nesting level n is OpenTags[n] and
  // level 0 means nothing is open.
  OpenTags.append(QString());
}

// The output is built in memory and written whole at the end, so an old file of that name stays
// intact when the export fails.
TImportExportSyntax::~TImportExportSyntax() = default;

void TImportExportSyntax::StartWriting(const QString& filename) {
  fWritten.clear();
  NestingLevel = 0;
  // Rebuilt in the same shape the constructor gives, so one syntax object can write more than
  // once.
  OpenTags = QStringList{QString()};
  fOutFileName = filename;
  // With an empty filename the document is built only in memory, and FinishWriting writes no file.
  fOutFileOpen = !filename.isEmpty();
}

void TImportExportSyntax::FinishWriting() {
  // A document left open makes PopTag compare the innermost tag with "endofdata"; unless it has
  // that name, the mismatch error is thrown before anything is written.
  if (NestingLevel != 0) PopTag(QStringLiteral("endofdata"));
  if (!fOutFileOpen) return;
  fOutFileOpen = false;
  const QString error = WriteWholeFile(fOutFileName, fWritten.toUtf8());
  if (!error.isEmpty())
    throw EZeltoError(QStringLiteral("Error saving file\r\n") + fOutFileName + QStringLiteral("\r\n") + error);
}

void TImportExportSyntax::Write(const QString& text) { fWritten += text; }

// Two spaces per level; a negative level gives no indentation.
QString TImportExportSyntax::Indentation(int level) { return QString(2 * qMax(level, 0), QLatin1Char(' ')); }

void TImportExportSyntax::PutTagIntValuePair(const QString& tagS, int valueI, int dfltI, bool forced) {
  // Written when the value differs from the default, when defaults are included, or when forced:
  // IndexLwb 1 with default 1 is written only because it is forced.
  if (valueI != dfltI || InclDflt || forced) PutTagValuePair(tagS, QString::number(valueI));
}

void TImportExportSyntax::PutTagBoolValuePair(const QString& tagS, bool valueB, bool forced) {
  // True is always written; false only when forced or when defaults are included.
  if (valueB) PutTagValuePair(tagS, QStringLiteral("true"));
  else if (forced || InclDflt) PutTagValuePair(tagS, QStringLiteral("false"));
}

void TImportExportSyntax::PushTag(const QString& tagS) {
  ++NestingLevel;
  while (OpenTags.size() <= NestingLevel) OpenTags.append(QString());
  OpenTags[NestingLevel] = tagS;
}

void TImportExportSyntax::PopTag(const QString& tagS) {
  // Closing with nothing open, or with a name other than the one pushed at this level, throws; for
  // example, "Formulas" closed while "FormulaPair" is open.
  const QString recorded = NestingLevel > 0 ? OpenTags.value(NestingLevel) : QString();
  if (NestingLevel <= 0 || recorded != tagS)
    throw EZeltoError(QStringLiteral("Internal error: Mismatched tags %1 and %2 at level %3")
                          .arg(recorded, tagS)
                          .arg(NestingLevel));
  --NestingLevel;
}

void TImportExportSyntax::StartReading(const QString& filename) {
  // A missing file gets its own message, separate from read failures.
  if (!QFileInfo::exists(filename)) throw EZeltoError(QStringLiteral("Could not find file ") + filename);
  QFile file(filename);
  QByteArray data;
  if (file.open(QIODevice::ReadOnly)) data = file.readAll();
  // A file that failed to open also lands here, with Qt's error string.
  if (!file.isOpen() || file.error() != QFileDevice::NoError)
    throw EZeltoError(QStringLiteral("Error loading file\r\n") + filename + QStringLiteral("\r\n") +
                      file.errorString());
  StartReadingData(data);
}

void TImportExportSyntax::StartReadingData(const QByteArray& data) {
  fInput = data;
  fInputPos = 0;
  fInFileOpen = true;
  InitReading();
}

void TImportExportSyntax::FinishReading() {
  fInput.clear();
  fInputPos = 0;
  fInFileOpen = false;
}

void TImportExportSyntax::InitReading() {
  fLineNumber = 1;
  fCurrToken.clear();
  fInformation.clear();
}

// A line ends at LF, CR LF or a lone CR.
bool TImportExportSyntax::ReadLine(QString& line) {
  // Returns false once the input is used up or when no input is loaded.
  if (!fInFileOpen || fInputPos >= fInput.size()) return false;
  qsizetype end = fInputPos;
  while (end < fInput.size() && fInput[end] != '\n' && fInput[end] != '\r') ++end;
  const QByteArrayView bytes(fInput.constData() + fInputPos, end - fInputPos);
  // A stateless decoder decodes each line on its own; a line with invalid UTF-8 is taken as
  // Latin-1 instead of failing.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  line = utf8.decode(bytes);
  if (utf8.hasError()) line = QString::fromLatin1(bytes);
  if (end < fInput.size() && fInput[end] == '\r') ++end;
  else if (end < fInput.size()) ++end;  // the LF of a line that ends in LF alone
  // After a CR, a following LF is consumed too: for "ab\r\ncd" the scan stops at 2, steps past the
  // CR to 3 and past the LF to 4, so the next line starts at "cd".
  if (end < fInput.size() && fInput[end - 1] == '\r' && fInput[end] == '\n') ++end;
  fInputPos = end;
  return true;
}

void TImportExportSyntax::ReportError(const QString& message) const {
  // Always throws, naming the current line number and the syntax, so callers need no code after
  // it.
  throw EZeltoError(QStringLiteral("Line %1 in %2 file: %3").arg(fLineNumber).arg(SyntaxName(), message));
}

void TImportExportSyntax::ReportWrongTag(const QString& tagS) { ReportError(QStringLiteral("wrong tag %1").arg(tagS)); }

void TImportExportSyntax::Inform(const QString& message) {
  fInformation.append(message);
  // Each message is kept for the caller, and it is also passed on at once when a handler is set.
  if (OnInformation) OnInformation(message);
}

QString TImportExportSyntax::TokenText(const QString& token) {
  const qsizetype nul = token.indexOf(QChar(0));
  return nul < 0 ? token : token.left(nul);
}

void TImportExportSyntax::Expect(const QString& token, const QString& alternative) {
  if (fCurrToken == token || (!alternative.isEmpty() && fCurrToken == alternative)) return;
  // With no alternative, this call throws and the two-token message below is never reached.
  if (alternative.isEmpty()) ReportError(QStringLiteral("expected %1").arg(TokenText(token)));
  ReportError(QStringLiteral("expected %1 or %2").arg(TokenText(token), TokenText(alternative)));
}

void TImportExportSyntax::NextAndExpect(const QString& token) {
  NextToken();
  Expect(token);
}

int TImportExportSyntax::ValueToInt(const QString& valueS) {
  bool ok = false;
  // Surrounding spaces are allowed and the base is fixed at 10.
  const int value = valueS.trimmed().toInt(&ok, 10);
  if (!ok) ReportError(valueS + QStringLiteral(" is not a valid integer value"));
  return value;
}

bool TImportExportSyntax::ValueToBool(const QString& valueS) {
  if (valueS.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  // "true" and "false" are matched without regard to case, and empty reads as false; anything
  // else, "1" included, throws.
  if (valueS.isEmpty() || valueS.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  ReportError(valueS + QStringLiteral(" is not a valid boolean value"));
}

std::unique_ptr<TImportExportSyntax> CreateSyntax(bool xml, bool includeDefault) {
  if (xml) return std::make_unique<TImportExportSyntaxXml>(includeDefault);
  return std::make_unique<TImportExportSyntaxJson>(includeDefault);
}

QString RunPorting(bool xml, bool includeDefault, const QString& heading,
                   const std::function<void(TImportExportSyntax*)>& work) {
  try {
    auto syntax = CreateSyntax(xml, includeDefault);
    work(syntax.get());
  } catch (const EZeltoError& error) {
    return heading + error.Message();
  } catch (const std::exception& error) {
    return heading + QString::fromLocal8Bit(error.what());
  }
  return QString();
}
