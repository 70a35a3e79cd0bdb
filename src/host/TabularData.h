// Columns of data points read from delimited text files: the data of the tabular components of a
// run and the measured data that graphs and tables compare with. Column 1 of a file holds the index
// values, column c (c >= 2) the values of column c. Rows before the first data row whose index
// field is a text are header rows: the first two give each column its two header texts. A list
// reads each file once for all the columns taken from it, with the same delimiters.
#pragma once

#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// A column definition the list cannot take (a duplicate identifier).
class ETabularDataError : public std::runtime_error {
public:
  explicit ETabularDataError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

class TTabularColumn {
public:
  TTabularColumn(const QString& filename, int columnNumber, const QString& delimiters, bool treatMultipleAsOne);

  const QString& Filename() const { return fFilename; }
  int ColumnNumber() const { return fColumnNumber; }
  const QString& Delimiters() const { return fDelimiters; }
  bool TreatMultipleAsOne() const { return fTreatMultipleAsOne; }
  const QString& Header1() const { return fHeader1; }
  const QString& Header2() const { return fHeader2; }
  void setHeader1(const QString& text) { fHeader1 = text; }
  void setHeader2(const QString& text) { fHeader2 = text; }

  // Appends a point; the capacity grows to 2 * capacity + 1 as often as needed.
  void AddEntry(double indexValue, double value);
  // No points, not valid, no header texts.
  void ClearData();
  // Cuts the lists to the points held and marks the column as read successfully.
  void MarkValid();
  bool DataValid() const { return fDataValid; }
  int NumEntries() const { return fNumEntries; }
  // Point n (from 0), or NaN and NaN when n is out of range.
  void GetEntry(int n, double& indexValue, double& value) const;
  // Copies of the points' index values and values.
  void GetAllEntries(std::vector<double>& indexArray, std::vector<double>& valueArray) const;
  // Takes the points and header texts of another column (one read for the same file column).
  void CopyDataFrom(const TTabularColumn& other);

private:
  QString fFilename;
  int fColumnNumber;
  QString fDelimiters;
  bool fTreatMultipleAsOne;
  int fNumEntries = 0;
  std::vector<double> fIndexList;
  std::vector<double> fValueList;
  bool fDataValid = false;
  QString fHeader1;
  QString fHeader2;
};

class TTabularList {
public:
  TTabularList() = default;
  // The same identifiers and column definitions as other, without data.
  static std::unique_ptr<TTabularList> CopyFrom(const TTabularList& other);
  TTabularList(const TTabularList&) = delete;
  TTabularList& operator=(const TTabularList&) = delete;

  // Throws ETabularDataError "Duplicate data column: <colID>" when the identifier exists
  // (compared without regard to case).
  void AddColumnInfo(const QString& colID, const QString& filename, int columnNumber, const QString& delimiters,
                     bool treatMultipleAsOne);
  bool ColumnExists(const QString& colID) const { return Find(colID) != nullptr; }
  // Empty for an unknown identifier.
  QString GetColFilename(const QString& colID) const;
  QString GetColHeader1(const QString& colID) const;
  QString GetColHeader2(const QString& colID) const;

  // Clears every column, then reads them all, each file once per set of delimiters. errorMessage is
  // empty on success, else the first failure's message; the columns not read by then stay invalid.
  void ReadAllData(QString& errorMessage);
  void ClearData();

  // False, 0, NaN for an unknown identifier.
  bool DataValid(const QString& colID) const;
  int NumEntries(const QString& colID) const;
  void GetEntry(const QString& colID, int n, double& indexValue, double& value) const;
  // For an unknown identifier every element of the arrays passed in becomes NaN.
  void GetAllEntries(const QString& colID, std::vector<double>& indexArray, std::vector<double>& valueArray) const;

  int Count() const { return int(ColList.size()); }
  QString GetColumnName(int i) const { return ColList.at(size_t(i)).first; }
  // The column of an identifier, or nullptr.
  const TTabularColumn* Column(const QString& colID) const { return Find(colID); }
  // How many times a file was opened by ReadAllData since the list was made (one per group).
  int FilesRead() const { return fFilesRead; }

private:
  TTabularColumn* Find(const QString& colID) const;
  // Reads one file for a group of columns sharing file, delimiters and multiple flag.
  [[nodiscard]] QString ReadGroup(const std::vector<TTabularColumn*>& group);

  std::vector<std::pair<QString, std::unique_ptr<TTabularColumn>>> ColList;
  int fFilesRead = 0;
};
