// The state table of the formula parser: for every state and token the next state, and whether
// the state shifts, reduces or both. The table is written as rows of text (one per state, in
// order) so that it reads like the grammar's reference table, and is checked when it is built.
#pragma once

#include "formula/Lexer.h"

#include <array>
#include <bitset>
#include <vector>

// One row of the table: the kind ("shift", "reduce" or "shift/reduce") and the transitions, e.g.
// "Int 8, Real 8, Id -10". A negative entry is a flagged transition: the level forbids the token
// there, the parser reports it and then moves to the absolute value.
struct TStateRow {
  const char* kind;
  const char* transitions;
};

struct TStateTable {
  static constexpr int StateCount = 101;
  static constexpr int NoTransition = -100;
  static constexpr int LastState = 99;  // the rows must number the states 0 to LastState

  std::array<std::array<int, TokenCount>, StateCount> Next;
  std::bitset<104> ShiftStates;
  std::bitset<104> ReduceStates;

  int Entry(int state, TToken token) const { return Next[state][token]; }
  bool Has(int state, TToken token) const { return Next[state][token] != NoTransition; }
};

// The rows of the formula language, states 0 to 99.
const std::vector<TStateRow>& FormulaStateRows();

// Builds a table from rows. Throws std::logic_error("insufficient states in parser") unless the
// rows number exactly the states 0 to 99, and std::logic_error on an unreadable row.
TStateTable BuildStateTable(const std::vector<TStateRow>& rows);
