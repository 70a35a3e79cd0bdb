// INI text files: the bundle file, the settings file, the template definitions, the experiment
// context and the customisation are all kept in this form. Sections and keys are found without
// regard to case and the first match counts; values are plain text after the "=" with the
// surrounding blanks removed, never escaped or quoted. A file is read whole into memory, changed
// there, and written back whole or not at all, in the order of its sections and keys, with its
// comment and blank lines kept, so a person can still read and edit it.
#pragma once

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <vector>

class TIniFile {
public:
    // How reading the file went. A missing file reads as empty; so does a file that is not text
    // (it holds NUL bytes or is not valid UTF-8), which can then be written over.
    enum class TLoadResult { Ok, Missing, NotText, Unreadable };

    explicit TIniFile(const QString& fileName = QString());

    const QString& FileName() const { return FFileName; }
    void setFileName(const QString& fileName) { FFileName = fileName; }

    // Reads the file. On any result other than Ok the content is empty; ErrorString() then says
    // why (the operating system's text for Unreadable).
    [[nodiscard]] TLoadResult Load();
    // Reads INI text from memory.
    void Parse(const QString& text);
    const QString& ErrorString() const { return FErrorString; }

    // Writes the whole content through the whole-file writer: on any failure the previous file
    // stays as it was. Returns the error text, empty on success. The folder must exist.
    [[nodiscard]] QString Save() const;
    // The content as text, each line ended by the line break ("\n" unless set otherwise; files
    // whose format has CR LF set "\r\n").
    QString ToText() const;
    void setLineBreak(const QString& lineBreak) { FLineBreak = lineBreak; }

    QStringList Sections() const;
    bool SectionExists(const QString& section) const;
    bool KeyExists(const QString& section, const QString& key) const;
    // Keys of the first section of that name, in file order.
    QStringList Keys(const QString& section) const;
    // Keys with their values of the first section of that name, in file order (a repeated key
    // appears again). Reads a large section in one pass, where ReadString per key would not.
    QList<QPair<QString, QString>> Entries(const QString& section) const;

    // The value of the first matching key in the first matching section, or the default when the
    // key is missing. A key that is present with an empty value reads as empty.
    QString ReadString(const QString& section, const QString& key, const QString& deflt = QString()) const;
    // A value that is not a 32-bit integer (see IsValidInteger) reads as the default.
    int ReadInteger(const QString& section, const QString& key, int deflt) const;
    // Read as an integer: any value other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool deflt) const;

    // Sets the first matching key, or appends the key to the first matching section, or appends
    // a new section with the key.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Written "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);

    // Removes every section of that name with all its keys.
    void EraseSection(const QString& section);
    // Removes every occurrence of the key in the first matching section.
    void DeleteKey(const QString& section, const QString& key);

    void Clear();

private:
    // A line of a section: a key with its value, or a comment or blank line kept as written.
    struct TLine {
        bool IsEntry = false;
        QString Key;
        QString Value;
        QString Raw;
    };
    struct TSection {
        QString Name;  // empty for the lines before the first section
        bool HasHeader = true;
        std::vector<TLine> Lines;
    };

    TSection* FindSection(const QString& section);
    const TSection* FindSection(const QString& section) const;
    static const TLine* FindEntry(const TSection& section, const QString& key);

    QString FFileName;
    QString FErrorString;
    QString FLineBreak = QStringLiteral("\n");
    std::vector<TSection> FSections;
};
