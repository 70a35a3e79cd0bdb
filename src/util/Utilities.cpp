// Shared utilities: numbers, texts, HTML, stored choices, files and processes.
#include "Utilities.h"

#include "WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QtDebug>

#include <locale.h>  // newlocale, strtod_l: reading numbers with the C locale's "."
#include <signal.h>  // kill: ending a process group
#include <unistd.h>  // setpgid
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

EWorkspaceError::EWorkspaceError(const QString& message) : std::runtime_error(message.toStdString()) {}

// ---- Number texts ----

namespace {

// The text after its leading blanks, as ASCII, when it has the form of a decimal number; empty
// otherwise. The form is checked by hand so that no locale can change what is accepted.
std::string DecimalForm(const QString& text)
{
    // Example: "  -1.5e3" skips two blanks and counts the digits "1" and "5", then one exponent
    // digit, returning "-1.5e3". Only the space character counts as a leading blank; a tab does
    // not.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i, ++digits;
    }
    // digits counts the digits on both sides of the point, so ".5" and "5." pass and a lone "." or
    // "e5" fails.
    if (digits == 0)
        return {};
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return {};
    }
    // Anything left after the number, trailing blanks included, rejects the whole text.
    if (i != n)
        return {};
    return text.mid(start).toStdString();
}

// Parses a decimal form with the C locale's "."; false when the value lies outside the range of
// a double. A value too small to represent reads as (nearly) zero: it lies within the range.
bool ParseDecimal(const std::string& form, double& value)
{
    // The C locale is created on the first call and kept for the rest of the run. With it,
    // strtod_l reads "." as the decimal point whatever locale the user has.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double parsed = strtod_l(form.c_str(), &end, cLocale);
    // An overflow such as "1e999" gives infinity and is rejected here. An underflow such as
    // "1e-999" gives zero or a tiny value and is accepted.
    if (end != form.c_str() + form.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

}  // namespace

bool IsValidFloat(const QString& text)
{
    const std::string form = DecimalForm(text);
    double value = 0;
    return !form.empty() && ParseDecimal(form, value);
}

namespace {

// Reads a 32-bit signed integer: leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X" or "0x". False for anything else or a value out of range.
bool ParseInteger(const QString& text, int& value)
{
    // Examples: "-$ff" gives -255, " 0x10" gives 16, and "-2147483648" passes because the negative
    // limit is one larger than the positive one.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    QString rest = text.mid(i);
    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.startsWith(u'-');
        rest.remove(0, 1);
    }
    int base = 10;
    for (const char* prefix : {"0x", "0X", "$", "x", "X"})
        if (rest.startsWith(QLatin1StringView(prefix))) {
            rest.remove(0, qstrlen(prefix));
            base = 16;
            break;
        }
    // Each character is checked before toULongLong, so nothing else that conversion might tolerate
    // (blanks, a second sign, non-ASCII digits) gets through. An empty rest, as in "0x" or "-",
    // makes toULongLong report failure.
    for (QChar c : rest)
        if (!(c.isDigit() && c.unicode() < 128) && !(base == 16 && QStringLiteral("abcdefABCDEF").contains(c)))
            return false;
    bool ok = false;
    const qulonglong magnitude = rest.toULongLong(&ok, base);
    // 2147483648 passes only with a minus sign. The negation is done in qlonglong so that
    // producing the smallest int does not overflow.
    if (!ok || magnitude > 2147483648ull || (!negative && magnitude > 2147483647ull))
        return false;
    value = static_cast<int>(negative ? -static_cast<qlonglong>(magnitude) : static_cast<qlonglong>(magnitude));
    return true;
}

}  // namespace

bool IsValidInteger(const QString& text)
{
    int value = 0;
    return ParseInteger(text, value);
}

int ToIntegerDef(const QString& text, int deflt)
{
    int value = 0;
    return ParseInteger(text, value) ? value : deflt;
}

double ToFloat(const QString& text)
{
    const std::string form = DecimalForm(text);
    double value = 0;
    if (form.empty() || !ParseDecimal(form, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid value").arg(text));
    return value;
}

double ToFloatDef(const QString& text, double deflt)
{
    const std::string form = DecimalForm(text);
    double value = 0;
    return !form.empty() && ParseDecimal(form, value) ? value : deflt;
}

// Scientific to_chars with digits-1 fraction digits gives exactly digits significant digits.
// Example with digits 5: 123.45 becomes "1.2345e+02", and its exponent 2 is at most 3, so the
// plain form "123.45" results. With 12345 the exponent 4 is too large, so the result is
// "1.2345E+4".
QString FormatExportFloat(bool scientific, int digits, const QString& missing, double value)
{
    if (std::isnan(value))
        return missing;
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // 17 significant digits are enough to read any double back exactly. With digits 1, no exponent
    // is at most -1, so only the E form is produced: 100 gives "1E+2".
    digits = std::clamp(digits, 1, 17);

    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    const std::string text(buffer, result.ptr);  // e.g. "-1.2345e+02"
    const size_t e = text.find('e');
    const bool negative = text[0] == '-';
    const std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    const int exponent = std::stoi(text.substr(e + 1));
    const QString sign = negative ? QStringLiteral("-") : QString();

    if (!scientific && exponent >= 0 && exponent <= digits - 2) {
        std::string plain;
        for (char c : mantissa)
            if (c != '.')
                plain += c;
        // The mantissa has digits digits once its point is removed, and exponent+1 is at most
        // digits-1, so the point never ends the text. Trailing zeros stay: 100 with digits 5 gives
        // "100.00".
        plain.insert(static_cast<size_t>(exponent) + 1, 1, '.');
        return sign + QString::fromStdString(plain);
    }
    return sign + QString::fromStdString(mantissa) + u'E' + (exponent < 0 ? u'-' : u'+')
           + QString::number(std::abs(exponent));
}

// ---- Texts ----

bool SameTextNoCase(const QString& a, const QString& b)
{
    // Compares the upper-case forms, unlike ContainsText and ContainsWord, which use Qt's
    // case-insensitive search.
    return a.toUpper() == b.toUpper();
}

bool ContainsText(const QString& pattern, const QString& text)
{
    // An empty pattern matches any text here, while ContainsWord returns false for it.
    return pattern.isEmpty() || text.contains(pattern, Qt::CaseInsensitive);
}

bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool ContainsWord(const QString& pattern, const QString& text, bool wholeWord)
{
    if (pattern.isEmpty())
        return false;
    // Only the first case-insensitive occurrence is examined. In "xab ab", "ab" fails as a whole
    // word because its first hit follows "x".
    const qsizetype at = text.indexOf(pattern, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    if (!wholeWord)
        return true;
    const qsizetype after = at + pattern.size();
    return !(at > 0 && IsWordChar(text[at - 1])) && !(after < text.size() && IsWordChar(text[after]));
}

// Example: replacing "k" with "k2" in "k*kx+K" gives "k2*kx+k2". Matching ignores case, and "kx"
// is left alone because a word character follows the hit.
QString ReplaceWord(const QString& text, const QString& oldName, const QString& newName)
{
    const QString oldId = TrimBlanks(oldName);
    const QString newId = TrimBlanks(newName);
    QString result;
    if (oldId.isEmpty()) {
        result = text;
    } else {
        qsizetype from = 0;
        while (true) {
            const qsizetype at = text.indexOf(oldId, from, Qt::CaseInsensitive);
            if (at < 0) {
                result += text.mid(from);
                break;
            }
            const qsizetype after = at + oldId.size();
            const bool whole = !(at > 0 && IsWordChar(text[at - 1])) && !(after < text.size() && IsWordChar(text[after]));
            result += text.mid(from, at - from);
            result += whole ? newId : text.mid(at, oldId.size());
            // The search goes on after the match in both cases, so a hit that is not a whole word
            // is copied once and not examined again.
            from = after;
        }
    }
    // Only printable ASCII (codes 32 to 126) is kept, in the untouched text and in newId alike:
    // tabs, line breaks and non-ASCII letters are dropped.
    return StripControlChars(result);
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only the space character is removed, unlike QString::trimmed, which also removes tabs and
    // line breaks.
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString StripControlChars(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 32 && c.unicode() <= 126)
            result += c;
    return result;
}

QString FirstLine(const QString& text)
{
    qsizetype end = 0;
    // The line also ends after 100 characters, even when no line break has come by then.
    while (end < text.size() && end < 100 && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.left(end);
}

bool IsIdentifier(const QString& text)
{
    if (text.isEmpty())
        return false;
    // The first character must be an ASCII letter or an underscore. The loop then checks every
    // character, the first one again, with IsWordChar.
    const char16_t first = text[0].unicode();
    if (!((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z') || first == u'_'))
        return false;
    for (QChar c : text)
        if (!IsWordChar(c))
            return false;
    return true;
}

QString Shorten(const QString& text, int n)
{
    // Shorten("abcdef", 3) gives "abc..", five characters in all. A negative n gives "..".
    return text.size() > n ? text.left(std::max(n, 0)) + QStringLiteral("..") : text;
}

QString QuoteText(const QString& text)
{
    QString doubled = text;
    // Quotes inside are doubled: a"b becomes "a""b".
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

bool IsCommentName(const QString& text)
{
    return text.startsWith(u'_');
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The forms are tried in this order: True or False in any case, then an integer, then a decimal.
// So "0x1" reads as true and "0.0" as false; anything else throws EConvertError.
bool TextBool(const QString& text)
{
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (IsValidInteger(text))
        return ToIntegerDef(text, 0) != 0;
    if (IsValidFloat(text))
        return ToFloat(text) != 0;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

// ---- HTML ----

QString HtmlChar(QChar c)
{
    switch (c.unicode()) {
    case u'<': return QStringLiteral("&lt;");
    case u'>': return QStringLiteral("&gt;");
    case u'&': return QStringLiteral("&amp;");
    case u'"': return QStringLiteral("&quot;");
    default: return QString(c);
    }
}

QString HtmlText(const QString& text)
{
    QString html;
    html.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the CR LF pair becomes <BR>. A lone CR or LF is copied unchanged.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            html += QStringLiteral("<BR>");
            ++i;
        } else {
            html += HtmlChar(text[i]);
        }
    }
    return html;
}

QString HtmlLink(const QString& text, const QString& target)
{
    // target goes into the HREF as given; only the visible text is escaped.
    return QStringLiteral("<A HREF=\"") + target + QStringLiteral("\">") + HtmlText(text) + QStringLiteral("</A>");
}

// ---- Choices stored as text ----

quint8 InterpolationKind(const QString& name)
{
    if (SameTextNoCase(name, QStringLiteral("Step Function")))
        return 0;
    if (SameTextNoCase(name, QStringLiteral("Linear")))
        return 1;
    if (SameTextNoCase(name, QStringLiteral("Quadratic")))
        return 2;
    // Any other name returns 255, which is outside the three kinds.
    return 255;
}

QString DelimiterChars(const QString& name)
{
    if (SameTextNoCase(name, QStringLiteral("Space")))
        return QStringLiteral(" ");
    if (SameTextNoCase(name, QStringLiteral("Tab")))
        return QStringLiteral("\t");
    if (SameTextNoCase(name, QStringLiteral("Colon")))
        return QStringLiteral(":");
    if (SameTextNoCase(name, QStringLiteral("SemiColon")))
        return QStringLiteral(";");
    // Any other name, "Comma" included, gives the comma.
    return QStringLiteral(",");
}

QString DefaultText()
{
    return QStringLiteral("<default>");
}

bool IsDefaultText(const QString& text)
{
    // Surrounding spaces are ignored, so " <default> " counts as the default text.
    return TrimBlanks(text) == DefaultText();
}

QString NormaliseCondition(const QString& text)
{
    return text == QStringLiteral("<otherwise>") ? text : DefaultText();
}

QString TimeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd (HH:mm:ss)"));
}

// ---- Files and folders ----

QString AddBackslash(const QString& folder)
{
    // An empty folder stays empty rather than becoming "/", which would name the root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString ExpandFileName(const QString& name)
{
    if (name.isEmpty())
        return name;
    // A relative name is resolved against the current working folder, and "." and ".." parts are
    // removed. cleanPath drops a trailing "/", so it is put back for names that had one.
    QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(name));
    if (name.endsWith(u'/'))
        absolute = AddBackslash(absolute);
    return absolute;
}

QString ExtractFilePath(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

QString ChangeFileExt(const QString& fileName, const QString& ext)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder: ChangeFileExt("a.b/c", ".txt") gives
    // "a.b/c.txt", not "a.txt".
    if (dot > slash)
        return fileName.left(dot) + ext;
    return fileName + ext;
}

// Example: "/home/u/m/x.ini" against the base "/home/u/p" shares "home" and "u". One "../" is
// added for "p", and the result is "../m/x.ini".
QString RelativePath(const QString& fileName, const QString& baseFolder)
{
    const QString absolute = ExpandFileName(fileName);
    if (absolute.isEmpty() || baseFolder.isEmpty())
        return absolute;
    // Parts are taken exactly as written: on this system blanks and ":" belong to file names.
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    const QStringList base = ExpandFileName(baseFolder).split(u'/', Qt::SkipEmptyParts);
    // When the first parts differ, no relative path is attempted and the absolute name is
    // returned.
    if (parts.isEmpty() || base.isEmpty() || parts[0] != base[0])
        return absolute;
    qsizetype equal = 1;
    while (equal < parts.size() && equal < base.size() && parts[equal] == base[equal])
        ++equal;
    if (equal == parts.size())
        return absolute;  // the name is the base folder itself or one of its parents
    QString relative;
    for (qsizetype i = equal; i < base.size(); ++i)
        relative += QStringLiteral("../");
    relative += parts.mid(equal).join(u'/');
    return relative;
}

QString MapNetworkShare(const QString& folder)
{
    // A name starting with "//" throws EWorkspaceError; any other name is returned unchanged.
    if (!folder.startsWith(QStringLiteral("//")))
        return folder;
    throw EWorkspaceError(QStringLiteral("Cannot convert network share"));
}

namespace {

// Copies one file, read whole, through the whole-file writer. Returns the reason of a
// failure, empty on success.
QString CopyOneFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return in.errorString();
    const QString error = WriteWholeFile(target, bytes);
    if (!error.isEmpty())
        return error;
    // Permissions are copied only after the content is in place. A failure to set them is not
    // reported.
    QFile::setPermissions(target, in.permissions());
    return QString();
}

}  // namespace

QString CopyFiles(const QStringList& sources, const QStringList& targets)
{
    // Names are paired by position, and the extra names of a longer list are ignored. The first
    // failed copy stops the loop; files already copied stay.
    const qsizetype count = std::min(sources.size(), targets.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString reason = CopyOneFile(sources[i], targets[i]);
        if (!reason.isEmpty())
            return QStringLiteral("Error copying\r\n") + sources[i] + QStringLiteral("\r\nto\r\n") + targets[i]
                   + QStringLiteral("\r\n") + reason;
    }
    return QString();
}

QString ExceptionText(const std::exception& error)
{
    // For a system error, the error code's own message is returned instead of what().
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return QString::fromLocal8Bit(system->code().message());
    return QString::fromLocal8Bit(error.what());
}

// ---- Processes ----

bool ProcessGroupRunning(qint64 group)
{
    // A non-positive id is reported as not running without reading /proc.
    if (group <= 0)
        return false;
    // Field 3 of /proc/<pid>/stat is the state, field 5 the process group; the name in field 2
    // is in parentheses and may hold blanks, so the fields are counted after its closing one.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        // Only entries whose names are numbers are processes; any other entry is skipped.
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0)
            continue;
        // After ") " the fields begin with the state, so index 0 is the state and index 2 the
        // group. Zombie (Z) and dead (X) processes are not counted as running.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z" && fields[0] != "X")
            return true;
    }
    return false;
}

namespace {

// Ends every process of the group: a polite request first, so that a compiler can remove its
// temporary files, then a kill for whatever still runs after the grace period.
void EndProcessGroup(QProcess& process, qint64 group)
{
    // Up to 2 s waiting for the leader, then up to 2 s checking the group every 20 ms, before
    // SIGKILL; the same waits follow the kill.
    constexpr int kGraceMs = 2000;
    constexpr int kPollMs = 20;
    ::kill(pid_t(-group), SIGTERM);
    process.waitForFinished(kGraceMs);
    // waited counts only the sleeps, not the time spent scanning /proc, so the real wait can be
    // longer than 2 s.
    for (int waited = 0; waited < kGraceMs && ProcessGroupRunning(group); waited += kPollMs)
        QThread::msleep(kPollMs);
    if (ProcessGroupRunning(group) || process.state() != QProcess::NotRunning) {
        ::kill(pid_t(-group), SIGKILL);
        process.waitForFinished(kGraceMs);
        for (int waited = 0; waited < kGraceMs && ProcessGroupRunning(group); waited += kPollMs)
            QThread::msleep(kPollMs);
    }
}

}  // namespace

bool RunAndWait(const QString& program, const QStringList& arguments, const QString& folder,
                const TWaitProgress& progress, int pollMs, QString* errorText)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // The child's output goes straight to this program's own output channels; nothing is captured.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // A group of its own, led by the program: its children can be ended with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted()) {
        if (errorText)
            *errorText = process.errorString();
        return false;
    }
    const qint64 group = process.processId();
    // Each turn waits up to pollMs, then asks progress. A false answer ends the whole group.
    // Without a progress function the loop simply waits for the program to end.
    while (!process.waitForFinished(pollMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (progress && !progress()) {
            EndProcessGroup(process, group);
            if (errorText)
                *errorText = QStringLiteral("Stopped");
            return false;
        }
    }
    // true means the program ran until it ended; its exit code is not examined.
    if (errorText)
        errorText->clear();
    return true;
}

// ---- Hooks of the desktop program ----

namespace {

TUrlOpener& BrowserOpener()
{
    // A function-local static is built on first use, so a hook can be set before the other statics
    // of the program exist.
    static TUrlOpener opener;
    return opener;
}

TFileOpener& TextEditorOpener()
{
    static TFileOpener opener;
    return opener;
}

TWarningHandler& WarningHandler()
{
    static TWarningHandler handler;
    return handler;
}

}  // namespace

void SetBrowserOpener(TUrlOpener opener)
{
    BrowserOpener() = std::move(opener);
}

void SetTextEditorOpener(TFileOpener opener)
{
    TextEditorOpener() = std::move(opener);
}

void SetWarningHandler(TWarningHandler handler)
{
    WarningHandler() = std::move(handler);
}

void ShowWarning(const QString& message)
{
    // Without a handler the message goes to Qt's warning output, without quotes.
    if (WarningHandler())
        WarningHandler()(message);
    else
        qWarning().noquote() << message;
}

QString OpenInBrowser(const QString& page)
{
    // The text after "#" is a place within the page: for "help.html#top", help.html must exist and
    // is opened with the fragment "top".
    const QString filePart = page.section(u'#', 0, 0);
    if (!QFileInfo::exists(filePart))
        return QStringLiteral("Could not find file ") + filePart;
    const qsizetype hash = page.indexOf(u'#');
    QUrl url = QUrl::fromLocalFile(ExpandFileName(filePart));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    // An unset opener counts as a failure, the same as one that returns false.
    if (!BrowserOpener() || !BrowserOpener()(url.toString()))
        return QStringLiteral("Could not locate browser for ") + page;
    return QString();
}

void OpenInNotepad(const QString& fileName)
{
    // Without an opener nothing happens, and nothing is reported.
    if (TextEditorOpener())
        TextEditorOpener()(fileName);
}
