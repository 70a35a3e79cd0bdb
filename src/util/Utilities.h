// Shared utilities: free functions that many parts of the program use, so that numbers, names,
// HTML and files are read and written the same way everywhere. Number texts always use "." as
// the decimal separator, whatever the user's locale. None of the functions keeps state, except
// the process-wide hooks at the end through which the desktop program lets the core open a page
// in the browser or a file in the text editor, and show a warning.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <stdexcept>
#include <string>

// A text that cannot be converted to the value asked for (ToFloat, TextBool).
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);
    QString Message() const { return QString::fromStdString(what()); }
};

// An error of the workspace itself, such as a documents folder that cannot be used.
class EWorkspaceError : public std::runtime_error {
public:
    explicit EWorkspaceError(const QString& message);
    QString Message() const { return QString::fromStdString(what()); }
};

// ---- Number texts ----

// True when the whole text is a decimal number: leading blanks, an optional sign, digits with
// an optional "." and fraction, an optional exponent ("E" or "e", optional sign, digits), and
// a value within the range of a 64-bit float. Trailing characters, "," and empty texts fail.
bool IsValidFloat(const QString& text);
// True when the whole text is a 32-bit signed integer: leading blanks, an optional sign, then
// decimal digits, or hexadecimal digits after "$", "x", "X" or "0x".
bool IsValidInteger(const QString& text);
// The value of a text IsValidFloat accepts; otherwise throws EConvertError
// "'<text>' is not a valid value".
double ToFloat(const QString& text);
// ToFloat of the text when IsValidFloat accepts it, else the default. Never throws.
double ToFloatDef(const QString& text, double deflt);
// The value of a text IsValidInteger accepts, else the default.
int ToIntegerDef(const QString& text, int deflt);
// A number for exported data: NaN gives the missing text; otherwise exponent form with `digits`
// significant digits ("1.23450000000000E+2"); without the scientific flag a value whose
// exponent e lies in 0 .. digits-2 is written with the point moved instead ("123.450000000000").
QString FormatExportFloat(bool scientific, int digits, const QString& missing, double value);

// ---- Texts ----

// Equal after converting both to upper case.
bool SameTextNoCase(const QString& a, const QString& b);
// True when the pattern is empty or occurs in the text, without regard to case.
bool ContainsText(const QString& pattern, const QString& text);
// Finds the first occurrence of the pattern without regard to case. With wholeWord, true only
// when that occurrence has no word character (0-9, A-Z, a-z, "_") right before or after it;
// later occurrences are not examined. An empty pattern is never found.
bool ContainsWord(const QString& pattern, const QString& text, bool wholeWord);
// Renames an identifier: every whole-word occurrence of oldName (without regard to case; both
// names trimmed of blanks) becomes newName; then every character below 32 or from 127 upward
// is removed from the result.
QString ReplaceWord(const QString& text, const QString& oldName, const QString& newName);
// Removes leading and trailing blanks (the character 32 only; tabs stay).
QString TrimBlanks(const QString& text);
// Keeps only the characters 32 to 126.
QString StripControlChars(const QString& text);
// The characters before the first carriage return or line feed, at most 100 of them.
QString FirstLine(const QString& text);
bool IsWordChar(QChar c);
// A letter or "_" first, word characters after; false for an empty text.
bool IsIdentifier(const QString& text);
// The first n characters and ".." when the text is longer than n, else the text.
QString Shorten(const QString& text, int n);
// The text in double quotes with every double quote doubled (fields of exported data).
QString QuoteText(const QString& text);
// A component name that begins with "_" is a comment line.
bool IsCommentName(const QString& text);
// "True" or "False".
QString BoolText(bool value);
// "True" and "False" without regard to case, or any number (non-zero is true); any other text
// throws EConvertError "'<text>' is not a valid boolean value".
bool TextBool(const QString& text);

// ---- HTML ----

// "<", ">", "&" and the double quote as entities; any other character unchanged.
QString HtmlChar(QChar c);
// A carriage return followed by a line feed becomes "<BR>"; everything else goes through HtmlChar.
QString HtmlText(const QString& text);
// <A HREF="target">HtmlText(text)</A>; the target is not escaped.
QString HtmlLink(const QString& text, const QString& target);

// ---- Choices stored as text ----

// "Step Function" 0, "Linear" 1, "Quadratic" 2 (without regard to case); any other name 255.
quint8 InterpolationKind(const QString& name);
// "Comma", "Space", "Tab", "Colon", "SemiColon" (without regard to case) as their characters;
// any other name ",".
QString DelimiterChars(const QString& name);
// "<default>", the condition of a formula's fallback pair.
QString DefaultText();
// The text, trimmed of blanks, is exactly "<default>".
bool IsDefaultText(const QString& text);
// "<otherwise>" stays; any other text becomes "<default>".
QString NormaliseCondition(const QString& text);
// The current local date and time as "yyyy-mm-dd (hh:nn:ss)", hours 00-23.
QString TimeStamp();

// ---- Bit sets of 32 flags ----

constexpr bool TestBit(quint32 set, int bit) { return (set >> bit) & 1u; }
constexpr quint32 SetBit(quint32 set, int bit) { return set | (1u << bit); }
constexpr quint32 ClearBit(quint32 set, int bit) { return set & ~(1u << bit); }
constexpr quint32 ToggleBit(quint32 set, int bit) { return set ^ (1u << bit); }

// ---- Files and folders ----

// Folders are written with a trailing "/". An empty text stays empty; otherwise "/" is appended
// unless the text already ends with one.
QString AddBackslash(const QString& folder);
// The name made absolute against the current directory, with "." and ".." resolved; an empty
// name stays empty.
QString ExpandFileName(const QString& name);
// The folder part of a file name, ending with "/".
QString ExtractFilePath(const QString& fileName);
// The file name with its last extension replaced (ext with its dot, e.g. ".mdl"); a name
// without an extension gets it appended.
QString ChangeFileExt(const QString& fileName, const QString& ext);
// A file name as written into bundle files: relative to the base folder when both share their
// first path part, else absolute. Path parts are compared exactly.
QString RelativePath(const QString& fileName, const QString& baseFolder);
// A documents folder on a network share ("//server/...") cannot be used; every other folder is
// returned unchanged. Throws EWorkspaceError "Cannot convert network share".
QString MapNetworkShare(const QString& folder);
// Copies source i to target i, overwriting, until the first failure, which is returned as
// "Error copying\r\n<source>\r\nto\r\n<target>\r\n<reason>". Each target is written whole or
// not at all. Empty on success.
[[nodiscard]] QString CopyFiles(const QStringList& sources, const QStringList& targets);
// The message of an error; for an input/output error that is the operating system's text.
QString ExceptionText(const std::exception& error);

// ---- Processes ----

// Called while RunAndWait waits; return false to stop the program.
using TWaitProgress = std::function<bool()>;
// Starts a program (no shell: the arguments reach it exactly as given) in a working folder and
// waits for it, calling progress every pollMs milliseconds. The program runs in a process group of
// its own: when progress stops it, every process of the group is ended (asked first, killed after
// a grace period), so that a script's children (a compiler started by it) do not run on and
// write files later. False when the program could not be started or was stopped through
// progress; its exit code is not used. errorText, when given, receives the reason.
bool RunAndWait(const QString& program, const QStringList& arguments, const QString& folder,
                const TWaitProgress& progress = {}, int pollMs = 300, QString* errorText = nullptr);
// Whether a process of the group is still running (zombies waiting for their parent do not count).
bool ProcessGroupRunning(qint64 group);

// ---- Hooks of the desktop program ----

// Opens a file:// URL in the browser; false when no program could take it.
using TUrlOpener = std::function<bool(const QString& url)>;
// Opens a file in the text editor.
using TFileOpener = std::function<void(const QString& fileName)>;
using TWarningHandler = std::function<void(const QString& message)>;

// The core has no browser or editor of its own: until the desktop program installs openers,
// OpenInBrowser reports that no browser was found and OpenInNotepad does nothing.
void SetBrowserOpener(TUrlOpener opener);
void SetTextEditorOpener(TFileOpener opener);
// Warnings that leave the operation going on (shown with an OK button by the desktop program);
// by default they go to the debug log.
void SetWarningHandler(TWarningHandler handler);
void ShowWarning(const QString& message);

// Opens a page ("file" or "file#anchor") in the browser. Returns the error text, empty on
// success: "Could not find file <file>" or "Could not locate browser for <page>".
[[nodiscard]] QString OpenInBrowser(const QString& page);
// Opens a file in the text editor; errors are not reported.
void OpenInNotepad(const QString& fileName);
