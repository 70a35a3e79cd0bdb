// Translation tables of the five translators and the index arithmetic of the array expansion.
#include "formula/Translator.h"

#include "formula/FormulaErrors.h"

namespace {

// The built-in form of one table entry, with the fields of TTranslationEntry as char16_t literals
// for QString::fromUtf16.
struct BaseRow {
  const char16_t* key;
  bool binary;
  TOpcode opcode;
  const char16_t* leading;
  const char16_t* between;
  const char16_t* trailing;
};

// Entries 1 to 34 of the plain translator; entry 0 is the search sentinel.
constexpr BaseRow BaseRows[TTranslator::TranslationTableLength] = {
    {u"+", false, OpcNop, u"+", u"", u""},      {u"-", false, OpcNeg, u"-", u"", u""},
    {u"S+", false, OpcNop, u"+", u"", u""},     {u"S-", false, OpcNeg, u"-", u"", u""},
    {u"+", true, OpcAdd, u"", u"+", u""},       {u"-", true, OpcSub, u"", u"-", u""},
    {u"*", true, OpcMul, u"", u"*", u""},       {u"/", true, OpcDiv, u"", u"/", u""},
    {u"^", true, OpcExp, u"", u"^", u""},       {u"**", true, OpcExp, u"", u"**", u""},
    {u">", true, OpcGt, u"", u">", u""},        {u"<", true, OpcLt, u"", u"<", u""},
    {u">=", true, OpcGe, u"", u">=", u""},      {u"<=", true, OpcLe, u"", u"<=", u""},
    {u"=", true, OpcEq, u"", u"=", u""},        {u"==", true, OpcEq, u"", u"==", u""},
    {u"<>", true, OpcNe, u"", u"<>", u""},      {u"/=", true, OpcNe, u"", u"/=", u""},
    {u"!=", true, OpcNe, u"", u"!=", u""},      {u"~", false, OpcNot, u"~", u"", u""},
    {u"!", false, OpcNot, u"!", u"", u""},      {u"&", true, OpcAnd, u"", u"&", u""},
    {u"|", true, OpcOr, u"", u"|", u""},        {u"#", true, OpcXor, u"", u"#", u""},
    {u"(", false, OpcNop, u"(", u"", u")"},     {u"[", false, OpcIdx, u"[", u"", u"]"},
    {u",", true, OpcErr, u"", u",", u""},       {u"A,", true, OpcIdx, u"", u",", u""},
    {u"Fl", false, OpcErr, u"", u"", u""},      {u"()", false, OpcErr, u"", u"", u"()"},
    {u"F0", false, OpcErr, u"", u"", u""},      {u"Fn", true, OpcErr, u"", u"(", u")"},
    {u"An", true, OpcIdx, u"", u"[", u"]"},     {u"A-", false, OpcIdx, u"-", u"", u""},
};

// The comparison keys whose Delphi and Java output is the key itself between the operands, in
// parentheses: a>b becomes (a>b).
const QString Comparisons[] = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                               QStringLiteral("<=")};

// An index value; a text that is not a whole number counts as 0.
int IndexValue(QString text) {
  // Only one outer pair of parentheses is removed, so "(-4)" gives -4 while "((4))" keeps "(4)"
  // and counts as 0.
  if (text.startsWith(u'(') && text.endsWith(u')')) text = text.mid(1, text.size() - 2);
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// Row i-1 fills entry i, so entry 0 keeps the TTranslationEntry defaults: key "?", binary, OpcErr,
// Between a blank. That is why an unknown binary key yields "a b" and an unknown unary key the
// operand alone.
TTranslator::TTranslator(TTransLang language) : fLanguage(language) {
  for (int i = 1; i <= TranslationTableLength; ++i) {
    const BaseRow& row = BaseRows[i - 1];
    TTranslationEntry& entry = TranslationTable[i];
    entry.TokenRep = QString::fromUtf16(row.key);
    entry.Binary = row.binary;
    entry.Opcode = row.opcode;
    entry.Leading = QString::fromUtf16(row.leading);
    entry.Between = QString::fromUtf16(row.between);
    entry.Trailing = QString::fromUtf16(row.trailing);
  }
}

// The search runs from the last entry down and ends at entry 0, the sentinel that stands for
// every unknown key; comparing the flag first keeps most string comparisons away.
int TTranslator::FindEntry(const QString& key, bool binary) const {
  // Scanning downward returns the highest match, and the arity separates shared keys: for "-" the
  // binary search stops at entry 6, the unary one at entry 2. Entry 0 is never compared.
  int i = TranslationTableLength;
  while (i > 0 && (TranslationTable[i].Binary != binary || TranslationTable[i].TokenRep != key)) --i;
  return i;
}

// Only the three texts change; key, arity and opcode stay as the base rows set them.
void TTranslator::SetTexts(const QString& key, bool binary, const QString& leading,
                           const QString& between, const QString& trailing) {
  const int i = FindEntry(key, binary);
  Q_ASSERT(i > 0 && "overrides name existing entries only");
  TranslationTable[i].Leading = leading;
  TranslationTable[i].Between = between;
  TranslationTable[i].Trailing = trailing;
}

// With nothing to add the operand is returned as is; otherwise, in the plain table, "(" with x
// gives "(x)".
QString TTranslator::TranslateUnary(const QString& operatorRep, const QString& operand) {
  const TTranslationEntry& entry = TranslationTable[FindEntry(operatorRep, false)];
  if (entry.Leading.isEmpty() && entry.Trailing.isEmpty()) return operand;
  QString result;
  result.reserve(entry.Leading.size() + operand.size() + entry.Trailing.size());
  result.append(entry.Leading).append(operand).append(entry.Trailing);
  return result;
}

// Reserving the summed length lets the appends fill one buffer. In the plain table "Fn" with f and
// x gives "f(x)", "An" with a and i gives "a[i]".
QString TTranslator::TranslateBinary(const QString& operand1, const QString& operatorRep,
                                     const QString& operand2) {
  const TTranslationEntry& entry = TranslationTable[FindEntry(operatorRep, true)];
  QString result;
  result.reserve(entry.Leading.size() + operand1.size() + entry.Between.size() + operand2.size() +
                 entry.Trailing.size());
  result.append(entry.Leading).append(operand1).append(entry.Between).append(operand2).append(entry.Trailing);
  return result;
}

// Every entry, sentinel included, becomes blank-separated operands, so a+b*c gives "b c" first and
// then "a b c"; unary keys give their operand alone.
TDependTranslator::TDependTranslator() : TTranslator(lngDepend) {
  for (TTranslationEntry& entry : TranslationTable) {
    entry.Leading.clear();
    entry.Between = QStringLiteral(" ");
    entry.Trailing.clear();
  }
}

// Keys not set here, such as "[" and the array keys, keep the plain texts. "-" with x gives
// neg{x}; "Fn" with f and x gives fun{f,x}.
TCheckTranslator::TCheckTranslator() : TTranslator(lngCheck) {
  const QString open = QStringLiteral("{"), comma = QStringLiteral(","), close = QStringLiteral("}");
  auto unary = [&](const char* key, const char* name) {
    SetTexts(QString::fromLatin1(key), false, QString::fromLatin1(name) + open, {}, close);
  };
  auto binary = [&](const char* key, const char* name) {
    SetTexts(QString::fromLatin1(key), true, QString::fromLatin1(name) + open, comma, close);
  };
  unary("+", "pos");
  unary("-", "neg");
  unary("S+", "psg");
  unary("S-", "nsg");
  binary("+", "add");
  binary("-", "sub");
  binary("*", "mul");
  binary("/", "div");
  binary("^", "pwr");
  binary("**", "pwr");
  binary(">", "gt");
  binary("<", "lt");
  binary(">=", "ge");
  binary("<=", "le");
  binary("=", "eq");
  binary("==", "eq");
  binary("<>", "ne");
  binary("/=", "ne");
  binary("!=", "ne");
  unary("~", "not");
  unary("!", "not");
  binary("&", "and");
  binary("|", "or");
  binary("#", "xor");
  unary("(", "par");
  unary("()", "fun");
  unary("F0", "fun");
  binary("Fn", "fun");
}

// Through the base methods a^b gives power(a,b), a#b gives (a)<>(b) and a&b "a and b"; "()" loses
// its texts, so f() comes out as f.
TDelphiTranslator::TDelphiTranslator() : TTranslator(lngDelphi) {
  const QString open = QStringLiteral("("), close = QStringLiteral(")");
  for (const char* key : {"^", "**"})
    SetTexts(QString::fromLatin1(key), true, QStringLiteral("power("), QStringLiteral(","), close);
  for (const QString& key : Comparisons) SetTexts(key, true, open, key, close);
  for (const char* key : {"=", "=="}) SetTexts(QString::fromLatin1(key), true, open, QStringLiteral("="), close);
  for (const char* key : {"<>", "/=", "!="})
    SetTexts(QString::fromLatin1(key), true, open, QStringLiteral("<>"), close);
  for (const char* key : {"~", "!"}) SetTexts(QString::fromLatin1(key), false, QStringLiteral("not("), {}, close);
  SetTexts(QStringLiteral("&"), true, {}, QStringLiteral(" and "), {});
  SetTexts(QStringLiteral("|"), true, {}, QStringLiteral(" or "), {});
  SetTexts(QStringLiteral("#"), true, open, QStringLiteral(")<>("), close);
  SetTexts(QStringLiteral("()"), false, {}, {}, {});
}

// Here a/b becomes divide(a,b), a=b (a==b) and a#b (a)!=(b); "F0", bare in the plain table, gains
// "()", so f becomes f().
TJavaTranslator::TJavaTranslator() : TTranslator(lngJava) {
  const QString open = QStringLiteral("("), close = QStringLiteral(")");
  SetTexts(QStringLiteral("/"), true, QStringLiteral("divide("), QStringLiteral(","), close);
  for (const char* key : {"^", "**"})
    SetTexts(QString::fromLatin1(key), true, QStringLiteral("pow("), QStringLiteral(","), close);
  for (const QString& key : Comparisons) SetTexts(key, true, open, key, close);
  for (const char* key : {"=", "=="}) SetTexts(QString::fromLatin1(key), true, open, QStringLiteral("=="), close);
  for (const char* key : {"<>", "/=", "!="})
    SetTexts(QString::fromLatin1(key), true, open, QStringLiteral("!="), close);
  for (const char* key : {"~", "!"}) SetTexts(QString::fromLatin1(key), false, QStringLiteral("!("), {}, close);
  SetTexts(QStringLiteral("&"), true, {}, QStringLiteral("&&"), {});
  SetTexts(QStringLiteral("|"), true, {}, QStringLiteral("||"), {});
  SetTexts(QStringLiteral("#"), true, open, QStringLiteral(")!=("), close);
  SetTexts(QStringLiteral("F0"), false, {}, {}, QStringLiteral("()"));
}

namespace {

// Appends a piece, with a blank first where the two would meet as "--" or "++".
void AppendSeparated(QString& text, const QString& piece) {
  // The blank goes in only when both touching characters are the same sign: "a-" and "-b" give "a-
  // -b", but "a+" and "-b" give "a+-b".
  if (!text.isEmpty() && !piece.isEmpty() && text.back() == piece.front() &&
      (piece.front() == u'-' || piece.front() == u'+'))
    text.append(u' ');
  text.append(piece);
}

}  // namespace

// Unlike the base method, Leading and Trailing are also separated, so unary "-" with "-x" gives "-
// -x".
QString TJavaTranslator::TranslateUnary(const QString& operatorRep, const QString& operand) {
  const TTranslationEntry& entry = TranslationTable[FindEntry(operatorRep, false)];
  QString result = entry.Leading;
  AppendSeparated(result, operand);
  AppendSeparated(result, entry.Trailing);
  return result;
}

// Each piece is checked against the text built so far: a, "-" and "-b" give "a- -b".
QString TJavaTranslator::TranslateBinary(const QString& operand1, const QString& operatorRep,
                                         const QString& operand2) {
  const TTranslationEntry& entry = TranslationTable[FindEntry(operatorRep, true)];
  QString result = entry.Leading;
  for (const QString* piece : {&operand1, &entry.Between, &operand2, &entry.Trailing}) AppendSeparated(result, *piece);
  return result;
}

// Any '.', 'e' or 'E' keeps the number as typed. Otherwise leading zeros go but the last digit
// stays: "000" gives "0.0".
QString TJavaTranslator::TranslateNumber(const QString& number) {
  for (QChar c : number)
    if (c == u'.' || c == u'e' || c == u'E') return number;
  qsizetype zeros = 0;
  while (zeros + 1 < number.size() && number[zeros] == u'0') ++zeros;
  return number.mid(zeros) + QStringLiteral(".0");
}

// '_' joins an array name and an index, 'm' stands for a minus sign, as in x_m2.
TIndexTranslator::TIndexTranslator() : TTranslator(lngExpandArr) {
  SetTexts(QStringLiteral("A,"), true, {}, QStringLiteral("_"), {});
  SetTexts(QStringLiteral("An"), true, {}, QStringLiteral("_"), {});
  SetTexts(QStringLiteral("A-"), false, QStringLiteral("m"), {}, {});
}

// "+", "S+" and "(" (OpcNop) give the value, so "(07)" gives "7"; "~" and "!" give 1 for 0, else
// 0; other opcodes, "[" among them, give "?" before the operand.
QString TIndexTranslator::TranslateUnary(const QString& operatorRep, const QString& operand) {
  const TTranslationEntry& entry = TranslationTable[FindEntry(operatorRep, false)];
  const int value = IndexValue(operand);
  switch (entry.Opcode) {
    case OpcNop: return QString::number(value);
    case OpcNeg: {
      int negated = 0;
      // Only the most negative int fails to negate; the exception reaches RunParse, which records
      // it as the parse's error.
      if (__builtin_sub_overflow(0, value, &negated)) throw EIntOverflow();
      return QString::number(negated);
    }
    case OpcNot: return QString::number(value == 0 ? 1 : 0);
    default: return QStringLiteral("?") + operand;
  }
}

// Both operands are read with IndexValue, so non-numeric text counts as 0, except in the OpcIdx
// case, which uses the texts themselves.
QString TIndexTranslator::TranslateBinary(const QString& operand1, const QString& operatorRep,
                                          const QString& operand2) {
  const TTranslationEntry& entry = TranslationTable[FindEntry(operatorRep, true)];
  const int a = IndexValue(operand1);
  const int b = IndexValue(operand2);
  int result = 0;
  switch (entry.Opcode) {
    case OpcAdd:
      if (__builtin_add_overflow(a, b, &result)) throw EIntOverflow();
      return QString::number(result);
    case OpcSub:
      if (__builtin_sub_overflow(a, b, &result)) throw EIntOverflow();
      return QString::number(result);
    case OpcGt: return QString::number(a > b ? 1 : 0);
    case OpcLt: return QString::number(a < b ? 1 : 0);
    case OpcGe: return QString::number(a >= b ? 1 : 0);
    case OpcLe: return QString::number(a <= b ? 1 : 0);
    case OpcEq: return QString::number(a == b ? 1 : 0);
    case OpcNe: return QString::number(a != b ? 1 : 0);
    // Only 1 counts as true: with a = 2 and b = 0, And, Or and Xor all give 0.
    case OpcAnd: return QString::number(a == 1 && b == 1 ? 1 : 0);
    case OpcOr: return QString::number(a == 1 || b == 1 ? 1 : 0);
    case OpcXor: return QString::number((a == 1) != (b == 1) ? 1 : 0);
    // "A," and "An" join the flat forms with '_': one outer pair of parentheses goes and a leading
    // '-' becomes 'm', so x and "(-2)" give "x_m2".
    case OpcIdx: {
      auto flat = [](QString text) {
        if (text.startsWith(u'(') && text.endsWith(u')')) text = text.mid(1, text.size() - 2);
        if (text.startsWith(u'-')) text[0] = u'm';
        return text;
      };
      return flat(operand1) + u'_' + flat(operand2);
    }
    // Mul, Div, Exp and other opcodes give the operands around '?', e.g. "a?b".
    default: return operand1 + u'?' + operand2;
  }
}
