// INI text files read whole, queried and changed in memory, written whole or not at all.
#include "IniFile.h"

#include "Utilities.h"
#include "WholeFile.h"

#include <QFile>
#include <QStringConverter>

#include <algorithm>

namespace {

// Section and key names match without regard to case, so "[Model]" and "[MODEL]" name the same
// section and "Alpha" finds "ALPHA".
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes a line that is already trimmed. A line starting with ";" or "#" stays a raw line even when
// it holds "=", so "; a=b" is never read as the key "; a".
bool IsBlankOrComment(const QString& trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {}

// Clear runs first, so each early return leaves the content empty. Reading and decoding errors
// also set the error text.
TIniFile::TLoadResult TIniFile::Load()
{
    Clear();
    FErrorString.clear();
    QFile file(FFileName);
    if (!file.exists()) {
        FErrorString = QStringLiteral("Could not find file ") + FFileName;
        return TLoadResult::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        FErrorString = file.errorString();
        return TLoadResult::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        FErrorString = file.errorString();
        return TLoadResult::Unreadable;
    }
    // Checked before decoding: bytes can be valid UTF-8 and still hold NUL, which marks binary
    // content here.
    if (bytes.contains('\0')) {
        FErrorString = QStringLiteral("The file is not a text file");
        return TLoadResult::NotText;
    }
    auto decoder = QStringDecoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        FErrorString = QStringLiteral("The file is not a text file");
        return TLoadResult::NotText;
    }
    Parse(text);
    return TLoadResult::Ok;
}

// CR LF, a lone CR and LF all become "\n" before splitting, so a file from any system splits the
// same way. The original break is not remembered: ToText writes FLineBreak.
void TIniFile::Parse(const QString& text)
{
    Clear();
    QString all = text;
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(u'\r', u'\n');
    QStringList lines = all.split(u'\n');
    // Without this, "a=1\n" would split into "a=1" and "", and each load and save would add one
    // more blank line at the end.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the line break that ends the last line

    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // The name inside the brackets is trimmed again, so "[ Model ]" names "Model". "[]" makes
        // a section with a header and an empty name.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && trimmed.size() >= 2) {
            FSections.push_back(TSection{trimmed.mid(1, trimmed.size() - 2).trimmed(), true, {}});
            continue;
        }
        // Lines before the first header go into a section without a header. FindSection never
        // matches it, so these lines are only kept to be written back.
        if (FSections.empty())
            FSections.push_back(TSection{QString(), false, {}});
        TLine entry;
        const qsizetype equals = line.indexOf(u'=');
        // equals > 0 and the non-empty key require text before "=": "=x" and " =x" stay raw lines.
        // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
        if (!IsBlankOrComment(trimmed) && equals > 0 && !line.left(equals).trimmed().isEmpty()) {
            entry.IsEntry = true;
            entry.Key = line.left(equals).trimmed();
            entry.Value = line.mid(equals + 1).trimmed();
        } else {
            entry.Raw = line;
        }
        FSections.back().Lines.push_back(entry);
    }
}

// Entries are rebuilt as Key=Value, losing the blanks they had around "=". Raw lines come out
// exactly as read. Every line, the last one too, ends with FLineBreak.
QString TIniFile::ToText() const
{
    QString text;
    for (const TSection& section : FSections) {
        if (section.HasHeader)
            text += u'[' + section.Name + u']' + FLineBreak;
        for (const TLine& line : section.Lines)
            text += (line.IsEntry ? line.Key + u'=' + line.Value : line.Raw) + FLineBreak;
    }
    return text;
}

QString TIniFile::Save() const
{
    return WriteWholeFile(FFileName, ToText().toUtf8());
}

void TIniFile::Clear()
{
    FSections.clear();
}

TIniFile::TSection* TIniFile::FindSection(const QString& section)
{
    for (TSection& s : FSections)
        if (s.HasHeader && SameName(s.Name, section))
            return &s;
    return nullptr;
}

// The const overload reuses the non-const search. That search changes nothing; only its pointer is
// returned as const.
const TIniFile::TSection* TIniFile::FindSection(const QString& section) const
{
    return const_cast<TIniFile*>(this)->FindSection(section);
}

const TIniFile::TLine* TIniFile::FindEntry(const TSection& section, const QString& key)
{
    for (const TLine& line : section.Lines)
        if (line.IsEntry && SameName(line.Key, key))
            return &line;
    return nullptr;
}

QStringList TIniFile::Sections() const
{
    QStringList names;
    for (const TSection& s : FSections)
        if (s.HasHeader)
            names << s.Name;
    return names;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::KeyExists(const QString& section, const QString& key) const
{
    const TSection* s = FindSection(section);
    return s && FindEntry(*s, key);
}

QStringList TIniFile::Keys(const QString& section) const
{
    QStringList keys;
    if (const TSection* s = FindSection(section))
        for (const TLine& line : s->Lines)
            if (line.IsEntry)
                keys << line.Key;
    return keys;
}

QList<QPair<QString, QString>> TIniFile::Entries(const QString& section) const
{
    QList<QPair<QString, QString>> entries;
    if (const TSection* s = FindSection(section))
        for (const TLine& line : s->Lines)
            if (line.IsEntry)
                entries.append({line.Key, line.Value});
    return entries;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& deflt) const
{
    const TSection* s = FindSection(section);
    const TLine* line = s ? FindEntry(*s, key) : nullptr;
    return line ? line->Value : deflt;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int deflt) const
{
    return ToIntegerDef(ReadString(section, key), deflt);
}

// Goes through ReadInteger, so "2" and "-1" read as true, while "true" or "yes" are not integers
// and give the default.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool deflt) const
{
    return ReadInteger(section, key, deflt ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A value is one line: a line break would turn the rest into lines of their own.
    QString flat = value;
    // Each CR and each LF becomes one blank: "a\r\nb" is stored as "a  b".
    flat.replace(u'\r', u' ').replace(u'\n', u' ');

    TSection* s = FindSection(section);
    if (!s) {
        FSections.push_back(TSection{section, true, {}});
        // The pointer is taken after push_back, so a reallocation caused by the push cannot leave
        // it pointing at freed memory.
        s = &FSections.back();
    }
    for (TLine& line : s->Lines)
        if (line.IsEntry && SameName(line.Key, key)) {
            line.Value = flat;
            return;
        }
    // Append before the blank lines that separate this section from the next.
    auto at = s->Lines.end();
    while (at != s->Lines.begin() && !(at - 1)->IsEntry && (at - 1)->Raw.trimmed().isEmpty())
        --at;
    TLine entry;
    entry.IsEntry = true;
    entry.Key = key;
    entry.Value = flat;
    s->Lines.insert(at, entry);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString& section)
{
    // Removes every section with that name, not just the first one that the lookups use.
    std::erase_if(FSections, [&](const TSection& s) { return s.HasHeader && SameName(s.Name, section); });
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    // Only the first section with that name is searched. The same key in a later section of that
    // name stays.
    if (TSection* s = FindSection(section))
        std::erase_if(s->Lines, [&](const TLine& l) { return l.IsEntry && SameName(l.Key, key); });
}
