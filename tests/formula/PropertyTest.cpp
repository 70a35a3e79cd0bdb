// Property test over generated formulas at every level. An independent recursive-descent reader
// written from the language's rules (its own tokenizer, grammar, name checks and evaluation)
// is the reference:
//  - a valid formula's expanded form parses again to the same text and keeps its value;
//  - the check form, evaluated by a small prefix-form evaluator, gives the reference's value;
//  - a computed index condition gives the reference's value;
//  - a mutated (mostly invalid) formula is accepted exactly when the reference accepts it, a
//    rejected one reports a position inside the text, and a higher error limit reports the same
//    first error.
// The random generator starts from a fixed value so that a failure repeats.
#include "FormulaFixture.h"

#include "model/InternalFunctions.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// ---------------------------------------------------------------- reference reader

struct RefToken {
  enum Kind { End, Num, Name, Op, Bad } kind;
  QString text;
};

// Splits text into tokens left to right, skipping space, tab, CR and LF between them. A name
// starts with an ASCII letter and goes on with letters, digits and underscores. A number may start
// with a dot and takes an optional fraction and an optional signed exponent. For example "2.5E-1"
// is one Num token, "1e" is Bad because its exponent has no digits, "5." is a valid number and "."
// alone is Bad.
std::vector<RefToken> RefTokenize(const QString& s) {
  std::vector<RefToken> out;
  int i = 0;
  const int n = s.size();
  // Both helpers test k < n first, so they answer false past the end. Letters are ASCII only, so
  // any other letter falls to the operator branch and becomes a Bad token.
  auto isDigit = [&](int k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };
  auto isLetter = [&](int k) {
    return k < n && ((s[k] >= u'a' && s[k] <= u'z') || (s[k] >= u'A' && s[k] <= u'Z'));
  };
  while (true) {
    while (i < n && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\r' || s[i] == u'\n')) ++i;
    if (i >= n) break;
    const int start = i;
    if (isLetter(i)) {
      while (isLetter(i) || isDigit(i) || (i < n && s[i] == u'_')) ++i;
      out.push_back({RefToken::Name, s.mid(start, i - start)});
    } else if (isDigit(i) || s[i] == u'.') {
      bool bad = false;
      const bool leadingDot = s[i] == u'.';
      while (isDigit(i)) ++i;
      if (i < n && s[i] == u'.') {
        ++i;
        const int fracStart = i;
        while (isDigit(i)) ++i;
        // Only a number that began with its dot needs digits after it; without this rule the lone
        // "." would be read as a number.
        if (i == fracStart && leadingDot) bad = true;
      }
      if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
        const int expStart = i;
        while (isDigit(i)) ++i;
        if (i == expStart) bad = true;
      }
      out.push_back({bad ? RefToken::Bad : RefToken::Num, s.mid(start, i - start)});
    } else {
      // Two-character operators are tried before single characters, so "<=" is one token rather
      // than "<" followed by "=", and "**" is one power token.
      static const char* const pairs[] = {"**", "<=", ">=", "==", "<>", "!=", "/="};
      bool matched = false;
      for (const char* p : pairs) {
        if (s.mid(i, 2) == QLatin1String(p)) {
          out.push_back({RefToken::Op, s.mid(i, 2)});
          i += 2;
          matched = true;
          break;
        }
      }
      if (matched) continue;
      const QString one = s.mid(i, 1);
      ++i;
      // Any character outside this list, such as "$" or a leading "_", becomes a one-character Bad
      // token. Read rejects the whole text when it finds one.
      out.push_back({QStringLiteral("()[]^*/+-<>=!~&|#,").contains(one) ? RefToken::Op : RefToken::Bad, one});
    }
  }
  // The End sentinel is always last, so Peek stops on it instead of running off the vector.
  // Primary's look at fTokens[fAt + 1] after a Name also relies on it.
  out.push_back({RefToken::End, QString()});
  return out;
}

// Every grammar rule throws this on input it cannot accept. Read turns it into nullopt, and
// NotCond catches it to back up and retry.
struct RejectError : std::runtime_error {
  RejectError() : std::runtime_error("rejected") {}
};

// Names of the fixture symbol table, with values for evaluation.
struct RefSymbols {
  QHash<QString, double> variables;  // plain variables
  QHash<QString, int> arrays;        // array name -> number of indices
  QHash<QString, int> indices;       // index and family names -> value
  QHash<QString, int> functions;     // built-in functions -> number of arguments

  // Fills the tables the reader and the check-form evaluator share. The function table comes from
  // BuiltInFunctions, then "g" is inserted with two arguments; QHash::insert replaces an existing
  // entry under the same key.
  RefSymbols() {
    const std::pair<const char*, double> vars[] = {{"a", 1.5}, {"b", -2},  {"c", 0.5},   {"d", 3},
                                                   {"e", 2.25}, {"k", -0.75}, {"x", 2},   {"y", -1.25},
                                                   {"z", 4},  {"p", 0.1},   {"time", 1.75}};
    for (const auto& [name, value] : vars) variables.insert(QString::fromLatin1(name), value);
    arrays.insert(QStringLiteral("arr"), 1);
    arrays.insert(QStringLiteral("m2"), 2);
    indices.insert(QStringLiteral("i"), 2);
    indices.insert(QStringLiteral("j"), 3);
    indices.insert(QStringLiteral("fam"), 5);
    for (const TBuiltInFunction& f : BuiltInFunctions()) functions.insert(QString::fromUtf8(f.Name), f.NrOfArguments);
    functions.insert(QStringLiteral("g"), 2);
  }
};

// arr[i] is 10 + i, and m2[i, j] is 100 + 10 * i + j; for example m2[3, -1] gives 129. Any name
// other than "arr" is read as the two-index form, so idx must hold two values.
double ArrayValue(const QString& name, const std::vector<double>& idx) {
  return name == u"arr" ? 10 + idx[0] : 100 + 10 * idx[0] + idx[1];
}

// Maps the generated function names onto the standard math functions. "g" returns a0 - 2 * a1, so
// g(3, 1) is 1. Names not listed here give NaN, and SameNumber counts two NaNs as equal.
double CallFunction(const QString& f, const std::vector<double>& a) {
  if (f == u"sin") return std::sin(a[0]);
  if (f == u"cos") return std::cos(a[0]);
  if (f == u"sqrt") return std::sqrt(a[0]);
  if (f == u"exp") return std::exp(a[0]);
  if (f == u"abs") return std::fabs(a[0]);
  if (f == u"pow") return std::pow(a[0], a[1]);
  if (f == u"atan2") return std::atan2(a[0], a[1]);
  if (f == u"max2") return std::max(a[0], a[1]);
  if (f == u"min2") return std::min(a[0], a[1]);
  if (f == u"pi" || f == u"pi1") return M_PI;
  if (f == u"g") return a[0] - 2 * a[1];
  return std::nan("");  // other built-ins are not generated
}

// Reads and evaluates one text at a level by the language's rules; nullopt when it is invalid.
class RefReader {
public:
  // Keeps a reference to the symbol table, which must outlive the reader. The level chooses the
  // start rule in Read.
  RefReader(const RefSymbols& symbols, TTransLevel level) : fSym(symbols), fLevel(level) {}

  // A reader can be reused: each call replaces the token list and restarts at token 0. The whole
  // input must be consumed. For example, "1 2" at lvlFormula reads 1, then finds a Num instead of
  // End and is rejected.
  std::optional<double> Read(const QString& text) {
    fTokens = RefTokenize(text);
    fAt = 0;
    for (const RefToken& t : fTokens)
      if (t.kind == RefToken::Bad) return std::nullopt;
    try {
      double v = 0;
      switch (fLevel) {
        // lvlValue takes a signed number or a name, lvlNumberOnly only signed numbers, lvlNameOnly
        // only names, lvlFormula an expression, and every other level a condition.
        case lvlValue: v = Value(true, true); break;
        case lvlNumberOnly: v = Value(true, false); break;
        case lvlNameOnly: v = Value(false, true); break;
        case lvlFormula: v = Expr(); break;
        default: v = Cond(); break;
      }
      if (Peek().kind != RefToken::End) throw RejectError();
      return v;
    } catch (const RejectError&) {
      return std::nullopt;
    }
  }

private:
  const RefToken& Peek() const { return fTokens[fAt]; }
  bool IsOp(const char* op) const { return Peek().kind == RefToken::Op && Peek().text == QLatin1String(op); }
  bool Accept(const char* op) {
    if (!IsOp(op)) return false;
    ++fAt;
    return true;
  }
  void Expect(const char* op) {
    if (!Accept(op)) throw RejectError();
  }
  // At the index-condition level, each side of a comparison follows the index grammar of integers
  // and index names.
  bool IndexLevel() const { return fLevel == lvlIndexCondition; }

  // The token holds only ASCII digits, a dot, an exponent letter and a sign, so strtod converts
  // all of it. ".5" gives 0.5 and "5." gives 5.
  double Number() {
    if (Peek().kind != RefToken::Num) throw RejectError();
    return std::strtod(fTokens[fAt++].text.toLatin1().constData(), nullptr);
  }

  double Value(bool numbers, bool names) {
    // A sign is allowed only before a number. At lvlValue, "-a" takes the "-" and then fails in
    // Number on the name. At lvlNameOnly any sign is rejected.
    if (numbers && (Peek().kind == RefToken::Num || IsOp("+") || IsOp("-"))) {
      // Only one sign is taken, so "--3" fails when Number meets the second "-".
      const double sign = Accept("-") ? -1 : (Accept("+"), 1);
      return sign * Number();
    }
    // Call syntax is not allowed in a value, so "sin(x)" at lvlValue leaves "(" unread and is
    // rejected.
    if (names && Peek().kind == RefToken::Name) return NamedValue(/*bareFunctionAllowed=*/false);
    throw RejectError();
  }

  // A name outside an index expression: plain, called, or an array element.
  double NamedValue(bool bareFunctionAllowed) {
    const QString name = fTokens[fAt++].text;
    // Key matches case-insensitively and returns the table's own spelling, so "Y" reads variable
    // "y" and "FAM" reads index "fam".
    const QString key = Key(name);
    if (Accept("[")) {
      std::vector<double> idx{IndexExpr()};
      while (Accept(",")) idx.push_back(IndexExpr());
      Expect("]");
      // The index list always holds at least one index, so any name that is not an array with
      // exactly this many indices is rejected.
      if (!fSym.arrays.contains(key) || fSym.arrays[key] != int(idx.size())) {
        if (!fSym.variables.contains(key) || !idx.empty()) throw RejectError();
      }
      return ArrayValue(key, idx);
    }
    if (bareFunctionAllowed && Accept("(")) {
      std::vector<double> args;
      if (!Accept(")")) {
        args.push_back(Expr());
        while (Accept(",")) args.push_back(Expr());
        Expect(")");
      }
      // The callee must be a known function whose table count equals the number of arguments
      // given. "name()" passes zero arguments.
      if (!fSym.functions.contains(key) || fSym.functions[key] != int(args.size())) throw RejectError();
      return CallFunction(key, args);
    }
    // Lookup order is variables, then index names, then, only where calls are allowed, a function
    // whose table count is 0 written without parentheses.
    if (fSym.variables.contains(key)) return fSym.variables[key];
    if (fSym.indices.contains(key)) return fSym.indices[key];
    if (bareFunctionAllowed && fSym.functions.value(key, -1) == 0) return CallFunction(key, {});
    throw RejectError();
  }

  // Searches variables, arrays, indices and functions in that order and returns the stored
  // spelling of the first case-insensitive match. An unknown name comes back unchanged, so the
  // caller's lookup then fails.
  QString Key(const QString& name) const {
    for (auto* table : {&fSym.variables}) {
      for (auto it = table->begin(); it != table->end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    }
    for (auto it = fSym.arrays.begin(); it != fSym.arrays.end(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    for (auto it = fSym.indices.begin(); it != fSym.indices.end(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    for (auto it = fSym.functions.begin(); it != fSym.functions.end(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    return name;
  }

  // Index expressions: integers, index names, parentheses, signs, + and -.
  double IndexExpr() {
    double v = IndexUnary();
    while (true) {
      if (Accept("+")) v += IndexUnary();
      else if (Accept("-")) v -= IndexUnary();
      else return v;
    }
  }
  double IndexUnary() {
    if (Accept("-")) return -IndexUnary();
    if (Accept("+")) return IndexUnary();
    if (Accept("(")) {
      const double v = IndexExpr();
      Expect(")");
      return v;
    }
    if (Peek().kind == RefToken::Num) {
      // Indices take integers only, so "arr[1.0]" and "arr[1e0]" are rejected, while "10" is read
      // as 10.
      if (Peek().text.contains(u'.') || Peek().text.contains(u'e') || Peek().text.contains(u'E'))
        throw RejectError();
      return Number();
    }
    if (Peek().kind == RefToken::Name) {
      const QString key = Key(fTokens[fAt++].text);
      // Only index names may appear here; a variable such as "a" is rejected even though it has a
      // value.
      if (!fSym.indices.contains(key)) throw RejectError();
      return fSym.indices[key];
    }
    throw RejectError();
  }

  double Expr() {
    // At the index level, a comparison side with a variable, such as "a < 1", is rejected.
    if (IndexLevel()) return IndexExpr();
    double v = Term();
    while (true) {
      if (Accept("+")) v += Term();
      else if (Accept("-")) v -= Term();
      else return v;
    }
  }
  double Term() {
    double v = Unary();
    while (true) {
      if (Accept("*")) v *= Unary();
      else if (Accept("/")) v /= Unary();
      else return v;
    }
  }
  // A sign binds looser than power, so "-2^2" is -(2^2) = -4.
  double Unary() {
    if (Accept("-")) return -Unary();
    if (Accept("+")) return Unary();
    return Power();
  }
  double Power() {
    const double base = Primary();
    // The exponent is read as a Unary, so "2^-1" is 0.5 and powers group to the right: "2^3^2" is
    // 2^(3^2) = 512.
    if (Accept("^") || Accept("**")) return std::pow(base, Unary());
    return base;
  }
  double Primary() {
    if (Peek().kind == RefToken::Num) return Number();
    if (Accept("(")) {
      const double v = Expr();
      Expect(")");
      return v;
    }
    if (Peek().kind == RefToken::Name) {
      const QString key = Key(Peek().text);
      // A bare array name is rejected unless "[" follows. The next token always exists because End
      // follows any Name.
      if (fSym.arrays.contains(key) && !(fTokens[fAt + 1].kind == RefToken::Op && fTokens[fAt + 1].text == u"["))
        throw RejectError();  // an array needs its index list
      return NamedValue(true);
    }
    throw RejectError();
  }

  // "|" (or) and "#" (exclusive or) bind loosest and group to the left, "&" binds tighter, and "!"
  // or "~" tighter still. Every result is 1 or 0.
  double Cond() {
    double v = AndCond();
    while (true) {
      // AndCond is called before v is tested, so its tokens are always consumed. With v tested
      // first, short-circuiting would skip parsing the right side once v is true.
      if (Accept("|")) v = (AndCond() != 0 || v != 0) ? 1 : 0;
      else if (Accept("#")) v = ((AndCond() != 0) != (v != 0)) ? 1 : 0;
      else return v;
    }
  }
  double AndCond() {
    double v = NotCond();
    while (Accept("&")) v = (NotCond() != 0 && v != 0) ? 1 : 0;
    return v;
  }
  double NotCond() {
    if (Accept("!") || Accept("~")) return NotCond() == 0 ? 1 : 0;
    if (IsOp("(")) {
      // "(" opens a condition or an expression: try the condition first.
      const int mark = fAt;
      try {
        ++fAt;
        const double v = Cond();
        Expect(")");
        return v;
      } catch (const RejectError&) {
        fAt = mark;
      }
    }
    return Comparison();
  }
  // Tries the nine operators in order. At lvlInequality only the first four ordering operators are
  // taken, so "=" there leaves Comparison without an operator. Two-character operators are single
  // tokens, so the order does not make "<" shadow "<=".
  bool CompareOp(QString& op) {
    static const char* const all[] = {"<", ">", "<=", ">=", "=", "==", "<>", "!=", "/="};
    for (int k = 0; k < 9; ++k) {
      if (fLevel == lvlInequality && k >= 4) break;
      if (IsOp(all[k])) {
        op = fTokens[fAt++].text;
        return true;
      }
    }
    return false;
  }
  static bool Compare(double l, const QString& op, double r) {
    if (op == u"<") return l < r;
    if (op == u">") return l > r;
    if (op == u"<=") return l <= r;
    if (op == u">=") return l >= r;
    if (op == u"=" || op == u"==") return l == r;
    // The remaining operators "<>", "!=" and "/=" all mean "not equal".
    return l != r;
  }
  // At least one comparison operator is required. A chain holds only when each adjacent pair
  // holds: with a = 1.5, b = -2 and c = 0.5, "a < b < c" fails at 1.5 < -2 and gives 0. Every
  // operand is still read.
  double Comparison() {
    double left = Expr();
    QString op;
    if (!CompareOp(op)) throw RejectError();
    bool all = true;
    do {
      const double right = Expr();
      all = Compare(left, op, right) && all;
      left = right;
    } while (CompareOp(op));
    return all ? 1 : 0;
  }

  const RefSymbols& fSym;
  TTransLevel fLevel;
  std::vector<RefToken> fTokens;
  // Index of the next unread token in fTokens.
  int fAt = 0;
};

// ---------------------------------------------------------------- check-form evaluator

class CheckFormEvaluator {
public:
  // Evaluates the prefix text of a check-form translation. It reads "word{args}" nodes,
  // "name[indices]" array elements, "fun{name,args}" calls, and bare operands. Malformed text or
  // leftover characters throw std::runtime_error, which the tests do not catch.
  explicit CheckFormEvaluator(const RefSymbols& symbols) : fSym(symbols) {}

  double Evaluate(const QString& text) {
    fText = text;
    fAt = 0;
    const double v = Node();
    if (fAt != fText.size()) throw std::runtime_error("trailing text in check form");
    return v;
  }

private:
  // Reads up to the next "{", "}", "[", "]" or "," and may return an empty word. Spaces count as
  // part of a word.
  QString Word() {
    const int start = fAt;
    while (fAt < fText.size() && QStringLiteral("{}[],").indexOf(fText[fAt]) < 0) ++fAt;
    return fText.mid(start, fAt - start);
  }
  void Expect(QChar c) {
    if (fAt >= fText.size() || fText[fAt] != c) throw std::runtime_error("malformed check form");
    ++fAt;
  }
  std::vector<double> Args(QChar close) {
    std::vector<double> args{Node()};
    while (fAt < fText.size() && fText[fAt] == u',') {
      ++fAt;
      args.push_back(Node());
    }
    Expect(close);
    return args;
  }
  // The character after the word decides the case: "[" is an array element, "{" is an operator or
  // function node, and anything else is a leaf.
  double Node() {
    const QString word = Word();
    if (fAt < fText.size() && fText[fAt] == u'[') {
      ++fAt;
      return ArrayValue(word, Args(u']'));
    }
    if (fAt >= fText.size() || fText[fAt] != u'{') {
      // Leaves are tried as a number, then a variable by exact case (no case folding here, unlike
      // RefReader), then a computed element containing "_", then an index name.
      if (!word.isEmpty() && (word[0].isDigit() || word[0] == u'.'))
        return std::strtod(word.toLatin1().constData(), nullptr);
      if (fSym.variables.contains(word)) return fSym.variables[word];
      if (word.contains(u'_')) return FlatElement(word);
      if (fSym.indices.contains(word)) return fSym.indices[word];
      throw std::runtime_error("unknown operand in check form: " + word.toStdString());
    }
    ++fAt;
    // "fun{pow,2,3}" calls pow(2, 3) = 8, while "fun{pi}" passes no arguments.
    if (word == u"fun") {
      const QString f = Word();
      std::vector<double> args;
      if (fText[fAt] == u',') {
        ++fAt;
        args = Args(u'}');
      } else {
        Expect(u'}');
      }
      return CallFunction(f, args);
    }
    // All operator nodes read their arguments first. at() throws std::out_of_range when a node has
    // fewer arguments than its operation uses.
    const std::vector<double> a = Args(u'}');
    auto truth = [](bool b) { return b ? 1.0 : 0.0; };
    // These three return their single argument unchanged, and the next two negate it.
    if (word == u"pos" || word == u"psg" || word == u"par") return a.at(0);
    if (word == u"neg" || word == u"nsg") return -a.at(0);
    if (word == u"not") return truth(a.at(0) == 0);
    if (word == u"add") return a.at(0) + a.at(1);
    if (word == u"sub") return a.at(0) - a.at(1);
    if (word == u"mul") return a.at(0) * a.at(1);
    if (word == u"div") return a.at(0) / a.at(1);
    if (word == u"pwr") return std::pow(a.at(0), a.at(1));
    if (word == u"gt") return truth(a.at(0) > a.at(1));
    if (word == u"lt") return truth(a.at(0) < a.at(1));
    if (word == u"ge") return truth(a.at(0) >= a.at(1));
    if (word == u"le") return truth(a.at(0) <= a.at(1));
    if (word == u"eq") return truth(a.at(0) == a.at(1));
    if (word == u"ne") return truth(a.at(0) != a.at(1));
    if (word == u"and") return truth(a.at(0) != 0 && a.at(1) != 0);
    if (word == u"or") return truth(a.at(0) != 0 || a.at(1) != 0);
    if (word == u"xor") return truth((a.at(0) != 0) != (a.at(1) != 0));
    throw std::runtime_error("unknown node in check form: " + word.toStdString());
  }

  // An array element the index translator has computed, e.g. m2_3_m1 for m2[3, -1].
  static double FlatElement(const QString& word) {
    QStringList parts = word.split(u'_');
    const QString name = parts.takeFirst();
    std::vector<double> idx;
    for (QString part : parts) {
      // A leading "m" becomes a minus sign. "m2_3_m1" splits into "m2", "3" and "m1", giving
      // indices 3 and -1 and the value 129.
      if (part.startsWith(u'm')) part[0] = u'-';
      idx.push_back(part.toInt());
    }
    return ArrayValue(name, idx);
  }

  const RefSymbols& fSym;
  QString fText;
  int fAt = 0;
};

// ---------------------------------------------------------------- generator

class FormulaGenerator {
public:
  // Every draw comes from this one engine, so a given seed yields the same formula sequence on
  // each run.
  explicit FormulaGenerator(unsigned seed) : fRng(seed) {}

  // Builds a token list with a shape that mirrors RefReader's rules for the level. It then joins
  // the tokens, putting a space between two tokens half the time, so the readers also see unspaced
  // text.
  QString Generate(TTransLevel level) {
    fTokens.clear();
    fLevel = level;
    switch (level) {
      case lvlValue: GenValue(true, true); break;
      case lvlNumberOnly: GenValue(true, false); break;
      case lvlNameOnly: GenValue(false, true); break;
      case lvlFormula: GenExpr(3); break;
      default: GenCond(3); break;
    }
    QString text;
    for (const QString& t : fTokens) {
      if (!text.isEmpty() && Chance(0.5)) text += u' ';
      text += t;
    }
    return text;
  }

  // A random change of one character: deletion, insertion or replacement.
  QString Mutate(const QString& text) {
    static const QString pool = QStringLiteral("()[]+-*/^<>=!~&|#,.e1x_ 9i$");
    QString out = text;
    // The position ranges over 0..size, so an insertion can land at the end. A deletion or
    // replacement at that end position leaves the text unchanged.
    const int at = Pick(int(out.size()) + 1);
    const QChar c = pool[Pick(pool.size())];
    switch (Pick(3)) {
      case 0:
        if (at < out.size()) out.remove(at, 1);
        break;
      case 1: out.insert(at, c); break;
      default:
        if (at < out.size()) out[at] = c;
        break;
    }
    return out;
  }

private:
  // Draws uniformly from 0..n-1, so n must be at least 1. Mutate passes size + 1, which also
  // covers an empty text.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(fRng); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(fRng) < p; }
  // N is deduced from the array, so each static option list is picked from uniformly.
  template <size_t N>
  const char* OneOf(const char* const (&options)[N]) { return options[Pick(N)]; }
  void Emit(const QString& t) { fTokens.append(t); }
  void Emit(const char* t) { fTokens.append(QString::fromLatin1(t)); }

  void GenNumber() {
    // The list covers integer, fraction, leading-dot, trailing-dot and exponent forms, each of
    // which RefTokenize reads as one Num token.
    static const char* const numbers[] = {"3", "0", "12", "2.5", ".5", "5.", "1e2", "2.5E-1", "7e+0", "0.125"};
    Emit(OneOf(numbers));
  }
  void GenInteger() {
    // Only plain digits, because index expressions reject dots and exponents.
    static const char* const numbers[] = {"0", "1", "2", "3", "10"};
    Emit(OneOf(numbers));
  }
  void GenVariable() {
    // "Y" and "FAM" differ in case from the table's "y" and "fam", which tests case-insensitive
    // lookup. "i" and "FAM" are index names used as values.
    static const char* const names[] = {"a", "b", "c", "d", "e", "k", "x", "Y", "z", "p", "time", "i", "FAM"};
    Emit(OneOf(names));
  }
  // "arr" gets one index and "m2" gets two, matching their counts in RefSymbols::arrays.
  void GenArrayElement() {
    if (Chance(0.5)) {
      Emit("arr");
      Emit("[");
      GenIndexExpr(2);
    } else {
      Emit("m2");
      Emit("[");
      GenIndexExpr(2);
      Emit(",");
      GenIndexExpr(2);
    }
    Emit("]");
  }
  void GenValue(bool numbers, bool names) {
    // When both kinds are allowed, a number comes out half the time. Otherwise a name is a
    // variable 60% of the time and an array element 40%. A sign comes only before a number, as
    // Value requires.
    if (numbers && (!names || Chance(0.5))) {
      if (Chance(0.4)) Emit(Chance(0.5) ? "-" : "+");
      GenNumber();
    } else if (Chance(0.6)) {
      GenVariable();
    } else {
      GenArrayElement();
    }
  }

  void GenIndexExpr(int depth) {
    // Emits one to three operands joined by "+" or "-".
    const int n = 1 + Pick(3);
    for (int k = 0; k < n; ++k) {
      if (k > 0) Emit(Chance(0.5) ? "+" : "-");
      GenIndexUnary(depth);
    }
  }
  void GenIndexUnary(int depth) {
    if (Chance(0.2)) Emit(Chance(0.5) ? "-" : "+");
    // With depth left, choices 0 and 1 give an integer or an index name, and 2 and 3 a
    // parenthesised sub-expression. At depth 0 only the first two remain, which ends the
    // recursion.
    const int choice = depth > 0 ? Pick(4) : Pick(2);
    if (choice == 0) GenInteger();
    else if (choice == 1) Emit(Chance(0.5) ? "i" : (Chance(0.5) ? "j" : "fam"));
    else {
      Emit("(");
      GenIndexExpr(depth - 1);
      Emit(")");
    }
  }

  void GenExpr(int depth) {
    // At the index-condition level, comparison sides use the index grammar, matching
    // RefReader::Expr.
    if (fLevel == lvlIndexCondition) return GenIndexExpr(depth);
    const int n = 1 + Pick(3);
    for (int k = 0; k < n; ++k) {
      if (k > 0) Emit(Chance(0.5) ? "+" : "-");
      GenTerm(depth);
    }
  }
  void GenTerm(int depth) {
    const int n = 1 + Pick(3);
    for (int k = 0; k < n; ++k) {
      if (k > 0) Emit(Chance(0.5) ? "*" : "/");
      GenUnary(depth);
    }
  }
  void GenUnary(int depth) {
    // A sign does not lower depth, but each extra sign has only a 0.2 chance, so the chain ends.
    if (Chance(0.2)) {
      Emit(Chance(0.5) ? "-" : "+");
      return GenUnary(depth);
    }
    GenPrimary(depth);
    if (Chance(0.25)) {
      Emit(Chance(0.5) ? "^" : "**");
      // Depth can fall below zero here. GenPrimary then still picks only a number or a variable.
      GenUnary(depth - 1);
    }
  }
  void GenPrimary(int depth) {
    // With depth left: 0 is a number, 1 a variable, 2 parentheses, 3 a function call, and 4 or 5
    // an array element.
    const int choice = depth > 0 ? Pick(6) : Pick(2);
    switch (choice) {
      case 0: GenNumber(); break;
      case 1: GenVariable(); break;
      case 2:
        Emit("(");
        GenExpr(depth - 1);
        Emit(")");
        break;
      case 3: {
        static const char* const one[] = {"sin", "cos", "sqrt", "exp", "abs", "pi1"};
        static const char* const two[] = {"pow", "atan2", "max2", "min2", "g"};
        // Arity 0 emits "pi", with or without "()", which relies on RefReader's zero-argument
        // rules. Arity 1 or 2 takes a name from the list with that many arguments and generates
        // one expression per argument.
        const int arity = Pick(3);
        if (arity == 0) {
          Emit("pi");
          if (Chance(0.5)) {
            Emit("(");
            Emit(")");
          }
          break;
        }
        Emit(arity == 1 ? OneOf(one) : OneOf(two));
        Emit("(");
        for (int k = 0; k < arity; ++k) {
          if (k > 0) Emit(",");
          GenExpr(depth - 1);
        }
        Emit(")");
        break;
      }
      default: GenArrayElement(); break;
    }
  }

  void GenCond(int depth) {
    // Mirrors Cond: one or two groups joined by "|" or "#", each holding one or two negatable
    // parts joined by "&".
    const int n = 1 + Pick(2);
    for (int k = 0; k < n; ++k) {
      if (k > 0) Emit(Chance(0.5) ? "|" : "#");
      GenAndCond(depth);
    }
  }
  void GenAndCond(int depth) {
    const int n = 1 + Pick(2);
    for (int k = 0; k < n; ++k) {
      if (k > 0) Emit("&");
      GenNotCond(depth);
    }
  }
  void GenNotCond(int depth) {
    if (Chance(0.2)) {
      Emit(Chance(0.5) ? "!" : "~");
      return GenNotCond(depth);
    }
    // A parenthesised sub-condition is made only while depth remains, so nesting is bounded.
    if (depth > 0 && Chance(0.3)) {
      Emit("(");
      GenCond(depth - 1);
      Emit(")");
      return;
    }
    static const char* const all[] = {"<", ">", "<=", ">=", "=", "==", "<>", "!=", "/="};
    static const char* const proper[] = {"<", ">", "<=", ">="};
    GenExpr(depth - 1);
    // A comparison gets one operator or, 30% of the time, a chain of two. At lvlInequality only
    // the four ordering operators are used, the only ones CompareOp accepts there.
    const int n = Chance(0.3) ? 2 : 1;
    for (int k = 0; k < n; ++k) {
      Emit(fLevel == lvlInequality ? OneOf(proper) : OneOf(all));
      GenExpr(depth - 1);
    }
  }

  std::mt19937 fRng;
  TTransLevel fLevel = lvlFormula;
  QStringList fTokens;
};

// NaN equals only NaN, and infinities must match exactly. Other values may differ by 1e-9 times
// the largest of 1, |a| and |b|. For example, 1000 and 1000.0000005 differ by 5e-7, which is
// within the 1e-6 allowed.
bool SameNumber(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Seven levels; the first test's final count of 7 * 600 depends on this list.
constexpr TTransLevel AllLevels[] = {lvlValue,     lvlNumberOnly, lvlNameOnly,      lvlFormula,
                                     lvlCondition, lvlInequality, lvlIndexCondition};

}  // namespace

TEST(FormulaProperties, GeneratedValidFormulasKeepTextAndValue) {
  const RefSymbols symbols;
  FormulaGenerator generator(20261213);
  CheckFormEvaluator evaluator(symbols);
  // The expanded text and its re-parse use the same options, so their comparison is like for like.
  const ParseOptions notFully{.fully = false};
  int checked = 0;
  for (TTransLevel level : AllLevels) {
    RefReader reference(symbols, level);
    for (int n = 0; n < 600; ++n) {
      const QString text = generator.Generate(level);
      SCOPED_TRACE(text.toStdString());
      const std::optional<double> expected = reference.Read(text);
      // The generator and the reference must agree, so a failure here points at those two, not at
      // Parse.
      ASSERT_TRUE(expected.has_value()) << "generator made an invalid formula";

      // (a) The expanded form parses again to itself and keeps the value.
      const ParseOutcome expanded = Parse(lngExpandArr, level, text, notFully);
      // Every outcome check in this file takes count 0 to mean the text was accepted.
      ASSERT_EQ(expanded.count, 0) << expanded.message.toStdString() << " at " << expanded.position;
      // The expanded form must be a fixed point: parsing it again gives identical text.
      const ParseOutcome again = Parse(lngExpandArr, level, expanded.translation, notFully);
      EXPECT_EQ(again.translation, expanded.translation);
      // The expanded text must itself be valid for the reference and keep the value.
      const std::optional<double> expandedValue = reference.Read(expanded.translation);
      ASSERT_TRUE(expandedValue.has_value()) << expanded.translation.toStdString();
      EXPECT_TRUE(SameNumber(*expandedValue, *expected)) << expanded.translation.toStdString();

      // (b) The check form evaluates to the reference's value.
      const ParseOutcome check = Parse(lngCheck, level, text);
      ASSERT_EQ(check.count, 0) << check.message.toStdString() << " at " << check.position;
      // Evaluate throws on check text it cannot read, which fails the test.
      const double value = evaluator.Evaluate(check.translation);
      EXPECT_TRUE(SameNumber(value, *expected))
          << check.translation.toStdString() << " gives " << value << ", expected " << *expected;

      // A computed index condition gives the reference's truth value.
      if (level == lvlIndexCondition) {
        // This parse uses default options. The expected truth value is 1 or 0, so the translation
        // must be exactly "1" or "0".
        const ParseOutcome computed = Parse(lngExpandArr, level, text);
        ASSERT_EQ(computed.count, 0) << computed.message.toStdString();
        EXPECT_EQ(computed.translation, QString::number(int(*expected)));
      }
      ++checked;
    }
  }
  // Confirms no level or iteration was skipped.
  EXPECT_EQ(checked, 7 * 600);
}

TEST(FormulaProperties, MutatedFormulasAreAcceptedExactlyWhenTheRulesAllow) {
  const RefSymbols symbols;
  // The second test uses its own seed, so its formulas are a separate fixed sequence.
  FormulaGenerator generator(777);
  int rejected = 0, accepted = 0;
  for (TTransLevel level : AllLevels) {
    RefReader reference(symbols, level);
    for (int n = 0; n < 800; ++n) {
      QString text = generator.Generate(level);
      // n % 3 runs through 0, 1 and 2, so each text gets one to three mutations in turn.
      for (int m = 1 + n % 3; m > 0; --m) text = generator.Mutate(text);
      SCOPED_TRACE(QStringLiteral("level %1: %2").arg(int(level)).arg(text).toStdString());
      const bool valid = reference.Read(text).has_value();
      const ParseOutcome one = Parse(lngCheck, level, text);
      // Acceptance must match the reference exactly in both directions.
      EXPECT_EQ(one.count == 0, valid) << one.message.toStdString() << " at " << one.position;
      if (one.count == 0) {
        ++accepted;
        continue;
      }
      ++rejected;
      EXPECT_TRUE(one.translation.isEmpty());
      EXPECT_FALSE(one.message.isEmpty());
      // Positions count from 1 and may point one past the last character. For a 5-character text,
      // 1 through 6 are allowed.
      EXPECT_GE(one.position, 1);
      EXPECT_LE(one.position, text.size() + 1);
      // Raising the error limit must not change which error is reported first, nor produce a
      // translation.
      const ParseOutcome many = Parse(lngCheck, level, text, ParseOptions{.errorLimit = 100});
      EXPECT_EQ(many.message, one.message);
      EXPECT_EQ(many.position, one.position);
      EXPECT_TRUE(many.translation.isEmpty());
    }
  }
  // Both outcomes must be well represented for the comparison to mean something.
  EXPECT_GT(rejected, 1500);
  EXPECT_GT(accepted, 300);
}
