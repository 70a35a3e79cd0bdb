// Shared helpers of the formula tests: a small symbol table filled by hand and a one-call parse.
#pragma once

#include "formula/Parser.h"
#include "formula/Translator.h"

#include <QString>

#include <memory>
#include <ostream>

class TModelInfo;

// Shows texts readably in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The 33 built-in functions; variables a b c d e k x y z p and time; the arrays arr (1 index)
// and m2 (2 indices); the indices i (value 2) and j (value 3); the family fam (size 5); the
// auxiliary function g with 2 arguments.
std::unique_ptr<TModelInfo> MakeSymbols();

struct ParseOutcome {
  QString translation;
  int count = 0;
  int position = 0;
  QString message;
};

struct ParseOptions {
  bool fully = true;
  TModelInfo* symbols = nullptr;  // MakeSymbols() when none
  bool checkCompat = false;
  int errorLimit = 1;
};

ParseOutcome Parse(TTransLang language, TTransLevel level, const QString& text,
                   const ParseOptions& options = {});
