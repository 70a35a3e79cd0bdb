// Rows of the formula parser's state table and the builder that turns them into the table.
#include "formula/ParserTable.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// TokenByName returns an index as the token, so an entry lands in its token's column only while
// this order matches TToken. A, C and L are the nonterminal columns that Goto reads.
const char* const TokenNames[TokenCount] = {"End", "Int", "Real", "Id",  "LPar", "LBrc", "RPar", "RBrc",
                                            "Sign", "Exp", "Mul",  "Add", "Cmp",  "Eq",   "Not",  "And",
                                            "Or",  "Sep", "A",    "C",   "L",    "Err"};

// A linear search runs only while the table is built. A name not in the list throws
// std::logic_error, so a mistyped row fails at construction.
TToken TokenByName(const std::string& name) {
  for (int t = 0; t < TokenCount; ++t) {
    if (name == TokenNames[t]) return static_cast<TToken>(t);
  }
  throw std::logic_error("unknown token in parser table: " + name);
}

// Parses "Int 8, Real -8, ..." into the row of the table.
void ReadTransitions(const char* text, std::array<int, TokenCount>& row) {
  std::string rest = text;
  std::size_t start = 0;
  // Items are split at commas, and the name ends at the first blank after leading blanks: " Real
  // -8" gives first = 1, blank = 5, the name "Real" and atoi("-8") = -8. An empty text reads
  // nothing, and a name given twice keeps the later number.
  while (start < rest.size()) {
    std::size_t end = rest.find(',', start);
    if (end == std::string::npos) end = rest.size();
    const std::string item = rest.substr(start, end - start);
    const std::size_t first = item.find_first_not_of(' ');
    const std::size_t blank = item.find(' ', first);
    // An item of blanks only, as between the commas of ", ,", or a name without a number throws
    // std::logic_error.
    if (first == std::string::npos || blank == std::string::npos)
      throw std::logic_error("unreadable parser table entry: " + item);
    // atoi reads only the leading number after the blank, so negative entries keep their sign.
    row[TokenByName(item.substr(first, blank - first))] = std::atoi(item.c_str() + blank + 1);
    // A trailing comma ends the loop, since start then equals the text size.
    start = end + 1;
  }
}

}  // namespace

// Row i becomes state i. The kind is matched by substring, so "shift/reduce" sets both flags and
// ActionFor then asks Resolve.
TStateTable BuildStateTable(const std::vector<TStateRow>& rows) {
  TStateTable table;
  // Every pair starts as NoTransition, so a token that a row does not name has no transition in
  // that state.
  for (auto& row : table.Next) row.fill(TStateTable::NoTransition);
  int state = -1;
  for (const TStateRow& row : rows) {
    ++state;
    // Rows beyond StateCount are not read; the loop then leaves state equal to StateCount.
    if (state >= TStateTable::StateCount) break;
    table.ShiftStates[state] = std::strstr(row.kind, "shift") != nullptr;
    table.ReduceStates[state] = std::strstr(row.kind, "reduce") != nullptr;
    ReadTransitions(row.transitions, table.Next[state]);
  }
  // state is the index of the last row read, or -1 when there are no rows; only a table ending at
  // LastState passes, and the rows below end at 99.
  if (state != TStateTable::LastState) throw std::logic_error("insufficient states in parser");
  return table;
}

// The rows are built once, on the first call, and shared by every parser. An entry is a target
// state. A negative entry is a transition the level forbids, which the parser reports and then
// takes at its absolute value. End 0 leads to the accepting state.
const std::vector<TStateRow>& FormulaStateRows() {
  // States 1 to 7 start the seven levels (level + 1). The rows using Int 18, Real -18 and Id 20
  // belong to index expressions, where reals are forbidden.
  static const std::vector<TStateRow> rows = {
      /* 0 */ {"reduce", ""},
      /* 1 */ {"shift", "Int 8, Real 8, Id 10, Sign 12, Add 12, A 14"},
      /* 2 */ {"shift", "Int 9, Real 9, Id -10, Sign 13, Add 13, A 15"},
      /* 3 */ {"shift", "Int -8, Real -8, Id 11, Sign -12, Add -12, A 16"},
      /* 4 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 25"},
      /* 5 */ {"shift", "Int 17, Real 17, Id 19, LPar 26, Sign 23, Add 23, Not 29, A 32, C 35"},
      /* 6 */ {"shift", "Int 17, Real 17, Id 19, LPar 27, Sign 23, Add 23, Not 30, A 33, C 36"},
      /* 7 */ {"shift", "Int 18, Real -18, Id 20, LPar 28, Sign 24, Add 24, Not 31, A 34, C 37"},
      /* 8 */ {"reduce", ""},
      /* 9 */ {"reduce", ""},
      /* 10 */ {"shift/reduce", "LBrc 38"},
      /* 11 */ {"shift/reduce", "LBrc 39"},
      /* 12 */ {"shift", "Int 40, Real 40"},
      /* 13 */ {"shift", "Int 41, Real 41"},
      /* 14 */ {"shift", "End 0"},
      /* 15 */ {"shift", "End 0"},
      /* 16 */ {"shift", "End 0"},
      /* 17 */ {"reduce", ""},
      /* 18 */ {"reduce", ""},
      /* 19 */ {"shift/reduce", "LPar 42, LBrc 43"},
      /* 20 */ {"reduce", "LPar -42, LBrc -43"},
      /* 21 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 44"},
      /* 22 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 45"},
      /* 23 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 46"},
      /* 24 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 47"},
      /* 25 */ {"shift", "End 0, Exp 48, Mul 48, Add 48"},
      /* 26 */ {"shift", "Int 17, Real 17, Id 19, LPar 26, Sign 23, Add 23, Not 29, A 50, C 53"},
      /* 27 */ {"shift", "Int 17, Real 17, Id 19, LPar 27, Sign 23, Add 23, Not 30, A 51, C 54"},
      /* 28 */ {"shift", "Int 18, Real -18, Id 20, LPar 28, Sign 24, Add 24, Not 31, A 52, C 55"},
      /* 29 */ {"shift", "Int 17, Real 17, Id 19, LPar 26, Sign 23, Add 23, Not 29, A 32, C 56"},
      /* 30 */ {"shift", "Int 17, Real 17, Id 19, LPar 27, Sign 23, Add 23, Not 30, A 33, C 57"},
      /* 31 */ {"shift", "Int 18, Real -18, Id 20, LPar 28, Sign 24, Add 24, Not 31, A 34, C 58"},
      /* 32 */ {"shift", "Exp 48, Mul 48, Add 48, Cmp 59, Eq 59"},
      /* 33 */ {"shift", "Exp 48, Mul 48, Add 48, Cmp 60, Eq -60"},
      /* 34 */ {"shift", "Exp -49, Mul -49, Add 49, Cmp 61, Eq 61"},
      /* 35 */ {"shift", "End 0, And 62, Or 62"},
      /* 36 */ {"shift", "End 0, And 63, Or 63"},
      /* 37 */ {"shift", "End 0, And 64, Or 64"},
      /* 38 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 66, L 67"},
      /* 39 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 66, L 68"},
      /* 40 */ {"reduce", ""},
      /* 41 */ {"reduce", ""},
      /* 42 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, RPar 69, Sign 23, Add 23, A 65, L 70"},
      /* 43 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 66, L 71"},
      /* 44 */ {"shift", "RPar 72, Exp 48, Mul 48, Add 48"},
      /* 45 */ {"shift", "RPar 73, Exp -49, Mul -49, Add 49"},
      /* 46 */ {"shift/reduce", "Exp 48, Mul 48, Add 48"},
      /* 47 */ {"shift/reduce", "Exp -49, Mul -49, Add 49"},
      /* 48 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 74"},
      /* 49 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 75"},
      /* 50 */ {"shift", "RPar 72, Exp 48, Mul 48, Add 48, Cmp 59, Eq 59"},
      /* 51 */ {"shift", "RPar 72, Exp 48, Mul 48, Add 48, Cmp 60, Eq -60"},
      /* 52 */ {"shift", "RPar 73, Exp -49, Mul -49, Add 49, Cmp 61, Eq 61"},
      /* 53 */ {"shift", "RPar 76, And 62, Or 62"},
      /* 54 */ {"shift", "RPar 77, And 63, Or 63"},
      /* 55 */ {"shift", "RPar 78, And 64, Or 64"},
      /* 56 */ {"shift/reduce", "And 62, Or 62"},
      /* 57 */ {"shift/reduce", "And 63, Or 63"},
      /* 58 */ {"shift/reduce", "And 64, Or 64"},
      /* 59 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 79, L 82"},
      /* 60 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 80, L 83"},
      /* 61 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 81, L 84"},
      /* 62 */ {"shift", "Int 17, Real 17, Id 19, LPar 26, Sign 23, Add 23, Not 29, A 32, C 85"},
      /* 63 */ {"shift", "Int 17, Real 17, Id 19, LPar 27, Sign 23, Add 23, Not 30, A 33, C 86"},
      /* 64 */ {"shift", "Int 18, Real -18, Id 20, LPar 28, Sign 24, Add 24, Not 31, A 34, C 87"},
      /* 65 */ {"shift", "RPar 90, Exp 48, Mul 48, Add 48, Sep 88"},
      /* 66 */ {"shift", "RBrc 91, Exp -49, Mul -49, Add 49, Sep 89"},
      /* 67 */ {"reduce", ""},
      /* 68 */ {"reduce", ""},
      /* 69 */ {"reduce", ""},
      /* 70 */ {"reduce", ""},
      /* 71 */ {"reduce", ""},
      /* 72 */ {"reduce", ""},
      /* 73 */ {"reduce", ""},
      /* 74 */ {"shift/reduce", "Exp 48, Mul 48, Add 48"},
      /* 75 */ {"shift/reduce", "Exp -49, Mul -49, Add 49"},
      /* 76 */ {"reduce", ""},
      /* 77 */ {"reduce", ""},
      /* 78 */ {"reduce", ""},
      /* 79 */ {"shift/reduce", "Exp 48, Mul 48, Add 48, Cmp 92, Eq 92"},
      /* 80 */ {"shift/reduce", "Exp 48, Mul 48, Add 48, Cmp 93, Eq -93"},
      /* 81 */ {"shift/reduce", "Exp -49, Mul -49, Add 49, Cmp 94, Eq 94"},
      /* 82 */ {"reduce", ""},
      /* 83 */ {"reduce", ""},
      /* 84 */ {"reduce", ""},
      /* 85 */ {"shift/reduce", "And 62, Or 62"},
      /* 86 */ {"shift/reduce", "And 63, Or 63"},
      /* 87 */ {"shift/reduce", "And 64, Or 64"},
      /* 88 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 65, L 95"},
      /* 89 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 66, L 96"},
      /* 90 */ {"reduce", ""},
      /* 91 */ {"reduce", ""},
      /* 92 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 79, L 97"},
      /* 93 */ {"shift", "Int 17, Real 17, Id 19, LPar 21, Sign 23, Add 23, A 80, L 98"},
      /* 94 */ {"shift", "Int 18, Real -18, Id 20, LPar 22, Sign 24, Add 24, A 81, L 99"},
      /* 95 */ {"reduce", ""},
      /* 96 */ {"reduce", ""},
      /* 97 */ {"reduce", ""},
      /* 98 */ {"reduce", ""},
      /* 99 */ {"reduce", ""},
  };
  return rows;
}
