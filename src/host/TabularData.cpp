// Reading data columns from delimited text files (see TabularData.h).
#include "host/TabularData.h"

#include "host/LineSplitter.h"
#include "util/Utilities.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Given back for a point that does not exist, by a column or by the list.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Columns that one pass over a file can serve; the column number is not compared, so columns 2 and
// 5 of one file with the same delimiters and flag share a read.
bool SameGroup(const TTabularColumn& a, const TTabularColumn& b) {
  return a.Filename() == b.Filename() && a.Delimiters() == b.Delimiters() &&
         a.TreatMultipleAsOne() == b.TreatMultipleAsOne();
}

}  // namespace

// ---- TTabularColumn ----

TTabularColumn::TTabularColumn(const QString& filename, int columnNumber, const QString& delimiters,
                               bool treatMultipleAsOne)
    : fFilename(filename),
      fColumnNumber(columnNumber),
      fDelimiters(delimiters),
      fTreatMultipleAsOne(treatMultipleAsOne) {}

void TTabularColumn::AddEntry(double indexValue, double value) {
  // When the lists are full both get 2 * capacity + 1 reserved, so requests go 1, 3, 7, 15 and so
  // on; fNumEntries stays equal to the size of each list.
  if (size_t(fNumEntries) == fIndexList.capacity()) {
    const size_t capacity = 2 * fIndexList.capacity() + 1;
    fIndexList.reserve(capacity);
    fValueList.reserve(capacity);
  }
  fIndexList.push_back(indexValue);
  fValueList.push_back(value);
  ++fNumEntries;
}

void TTabularColumn::ClearData() {
  fIndexList = {};
  fValueList = {};
  fNumEntries = 0;
  fDataValid = false;
  fHeader1.clear();
  fHeader2.clear();
}

void TTabularColumn::MarkValid() {
  fIndexList.shrink_to_fit();
  fValueList.shrink_to_fit();
  fDataValid = true;
}

void TTabularColumn::GetEntry(int n, double& indexValue, double& value) const {
  if (n < 0 || n >= fNumEntries) {
    indexValue = kNaN;
    value = kNaN;
    return;
  }
  indexValue = fIndexList[size_t(n)];
  value = fValueList[size_t(n)];
}

void TTabularColumn::GetAllEntries(std::vector<double>& indexArray, std::vector<double>& valueArray) const {
  indexArray.assign(fIndexList.begin(), fIndexList.begin() + fNumEntries);
  valueArray.assign(fValueList.begin(), fValueList.begin() + fNumEntries);
}

// fDataValid is not copied: ReadGroup marks each column valid afterwards, once it is seen to hold
// points.
void TTabularColumn::CopyDataFrom(const TTabularColumn& other) {
  fIndexList = other.fIndexList;
  fValueList = other.fValueList;
  fNumEntries = other.fNumEntries;
  fHeader1 = other.fHeader1;
  fHeader2 = other.fHeader2;
}

// ---- TTabularList ----

std::unique_ptr<TTabularList> TTabularList::CopyFrom(const TTabularList& other) {
  // Only definitions go over, in the same order; AddColumnInfo cannot throw here, since other's
  // identifiers were already checked distinct without regard to case.
  auto list = std::make_unique<TTabularList>();
  for (const auto& [id, column] : other.ColList)
    list->AddColumnInfo(id, column->Filename(), column->ColumnNumber(), column->Delimiters(),
                        column->TreatMultipleAsOne());
  return list;
}

// A linear scan without regard to case, so "Rain" finds a column added as "RAIN".
TTabularColumn* TTabularList::Find(const QString& colID) const {
  for (const auto& [id, column] : ColList)
    if (id.compare(colID, Qt::CaseInsensitive) == 0) return column.get();
  return nullptr;
}

void TTabularList::AddColumnInfo(const QString& colID, const QString& filename, int columnNumber,
                                 const QString& delimiters, bool treatMultipleAsOne) {
  if (ColumnExists(colID)) throw ETabularDataError(QStringLiteral("Duplicate data column: %1").arg(colID));
  ColList.emplace_back(colID,
                       std::make_unique<TTabularColumn>(filename, columnNumber, delimiters, treatMultipleAsOne));
}

QString TTabularList::GetColFilename(const QString& colID) const {
  const TTabularColumn* column = Find(colID);
  return column ? column->Filename() : QString();
}

QString TTabularList::GetColHeader1(const QString& colID) const {
  const TTabularColumn* column = Find(colID);
  return column ? column->Header1() : QString();
}

QString TTabularList::GetColHeader2(const QString& colID) const {
  const TTabularColumn* column = Find(colID);
  return column ? column->Header2() : QString();
}

void TTabularList::ClearData() {
  for (auto& entry : ColList) entry.second->ClearData();
}

bool TTabularList::DataValid(const QString& colID) const {
  const TTabularColumn* column = Find(colID);
  return column && column->DataValid();
}

int TTabularList::NumEntries(const QString& colID) const {
  const TTabularColumn* column = Find(colID);
  return column ? column->NumEntries() : 0;
}

void TTabularList::GetEntry(const QString& colID, int n, double& indexValue, double& value) const {
  if (const TTabularColumn* column = Find(colID)) {
    column->GetEntry(n, indexValue, value);
  } else {
    indexValue = kNaN;
    value = kNaN;
  }
}

void TTabularList::GetAllEntries(const QString& colID, std::vector<double>& indexArray,
                                 std::vector<double>& valueArray) const {
  if (const TTabularColumn* column = Find(colID)) {
    column->GetAllEntries(indexArray, valueArray);
    return;
  }
  // The arrays keep their size and only their elements become NaN, so arrays passed in empty stay
  // empty.
  std::fill(indexArray.begin(), indexArray.end(), kNaN);
  std::fill(valueArray.begin(), valueArray.end(), kNaN);
}

void TTabularList::ReadAllData(QString& errorMessage) {
  // Clearing first leaves every column invalid, so the loop below reads each one.
  errorMessage.clear();
  ClearData();
  // Stops at the first group that fails; its message is the result and the columns after it are
  // left unread.
  for (size_t i = 0; i < ColList.size() && errorMessage.isEmpty(); ++i) {
    const TTabularColumn& column = *ColList[i].second;
    if (column.DataValid()) continue;
    std::vector<TTabularColumn*> group;
    // The group is this column and every later unread one of the same file, delimiters and flag;
    // e.g. A (f.txt col 2), B (g.txt col 2), C (f.txt col 3) give groups {A, C} then {B}, and C is
    // later skipped as already valid.
    for (size_t j = i; j < ColList.size(); ++j) {
      TTabularColumn* other = ColList[j].second.get();
      if (!other->DataValid() && SameGroup(column, *other)) group.push_back(other);
    }
    errorMessage = ReadGroup(group);
  }
}

QString TTabularList::ReadGroup(const std::vector<TTabularColumn*>& group) {
  const TTabularColumn& first = *group.front();
  const QString& filename = first.Filename();

  // One reader per distinct column number; the other columns of that number copy its data.
  std::vector<TTabularColumn*> readers;
  // E.g. columns numbered 3, 2, 3 make the first 3 and the 2 readers; the second 3 gets its data
  // by CopyDataFrom below.
  for (TTabularColumn* column : group) {
    bool seen = false;
    for (const TTabularColumn* reader : readers) seen = seen || reader->ColumnNumber() == column->ColumnNumber();
    if (!seen) readers.push_back(column);
  }

  // A device or a pipe in place of a data file would be read without end.
  if (QFileInfo::exists(filename) && !QFileInfo(filename).isFile())
    return QStringLiteral("Error opening file: ") + filename + QStringLiteral(" is not a regular file");
  QFile file(filename);
  // Nothing is cleared on this failure, as ReadAllData cleared the columns before; FilesRead
  // counts only files that opened.
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("Error opening file: ") + filename;
  ++fFilesRead;

  // Drops the partial points and headers of every column in the group, so none keeps half a file.
  const auto fail = [&](const QString& message) {
    for (TTabularColumn* column : group) column->ClearData();
    return message;
  };

  bool dataSeen = false;
  bool header1Taken = false;
  bool header2Taken = false;
  bool decreasing = false;
  double lastIndex = 0.0;
  try {
    TLineSplitter splitter(QString(), first.Delimiters(), first.TreatMultipleAsOne());
    splitter.setUseQuote(true);
    while (!file.atEnd()) {
      const QByteArray raw = file.readLine();
      if (file.error() != QFileDevice::NoError) return fail(QStringLiteral("Error loading file: ") + filename);
      splitter.setLine(DecodeDataLine(raw));
      // Lines with no words count neither as header nor as data.
      if (splitter.Count() == 0) continue;

      const QString indexText = splitter.GetWord(0);
      const bool indexIsNumber = IsValidFloat(indexText);
      const double indexValue = indexIsNumber ? ToFloat(indexText) : 0.0;
      bool gavePoint = false;
      bool isText = false;
      for (TTabularColumn* reader : readers) {
        const int c = reader->ColumnNumber();
        // Column 1 is the index itself and gets no points, so a column numbered 1 always ends with
        // the "No valid index-value pairs" error; a line too short for column c gives c nothing.
        if (c < 2 || c > splitter.Count()) continue;
        const QString field = splitter.GetWord(c - 1);
        const bool fieldIsNumber = IsValidFloat(field);
        // Only a numeric index with a numeric field makes a point; a number in one of the two and
        // text in the other gives this column neither a point nor a header.
        if (indexIsNumber && fieldIsNumber) {
          reader->AddEntry(indexValue, ToFloat(field));
          gavePoint = true;
        } else if (!indexIsNumber && !fieldIsNumber) {
          const QString text = TrimBlanks(field);
          if (!text.isEmpty()) isText = true;
          // Header texts are taken only before the first point: the first text row sets Header1,
          // the second Header2, and further ones are ignored.
          if (!dataSeen) {
            if (!header1Taken)
              reader->setHeader1(text);
            else if (!header2Taken)
              reader->setHeader2(text);
          }
        }
      }
      // A row whose column fields are all blank still writes its empty texts but does not use up a
      // header slot, so the next text row overwrites them.
      if (!dataSeen && !indexIsNumber && isText) {
        if (!header1Taken)
          header1Taken = true;
        else
          header2Taken = true;
      }
      if (gavePoint) {
        // Equal index values pass; only a fall fails, e.g. indexes 0, 1, 1, 0.5 stop at 0.5. Rows
        // that gave no point are not compared.
        if (dataSeen && indexValue < lastIndex) {
          decreasing = true;
          break;
        }
        lastIndex = indexValue;
        dataSeen = true;
      }
    }
  } catch (const std::exception&) {  // out of memory on a huge file, among others
    return fail(QStringLiteral("Error loading file: ") + filename);
  }

  if (decreasing)
    return fail(QStringLiteral("Decreasing index values invalid for tabular data\n\rFile %1").arg(filename));

  // Done after the whole file is read, so every column sharing a reader's number ends with that
  // reader's points and header texts.
  for (TTabularColumn* column : group)
    for (const TTabularColumn* reader : readers)
      if (reader != column && reader->ColumnNumber() == column->ColumnNumber()) column->CopyDataFrom(*reader);

  for (TTabularColumn* column : group) {
    // A column without points ends the check: columns before it in the group are already marked
    // valid, while it and those after it stay invalid.
    if (column->NumEntries() == 0)
      return QStringLiteral("No valid index-value pairs found\n\rFile %1 column %2")
          .arg(filename, QString::number(column->ColumnNumber()));
    column->MarkValid();
  }
  return QString();
}
