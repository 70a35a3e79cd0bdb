// The three bounded stacks of the formula parser (states, tokens, operand texts). A formula
// needs more than 255 nested pending tokens to fill one; the stack then raises an exception
// instead of growing, so a hostile text can never exhaust memory or the call stack.
#pragma once

#include "formula/FormulaErrors.h"
#include "formula/Lexer.h"

#include <QString>

#include <array>
#include <utility>

template <typename T>
class TParserStack {
public:
  static constexpr int Capacity = 255;

  void Reset() { fCount = 0; }
  bool IsEmpty() const { return fCount == 0; }
  int Count() const { return fCount; }

  void Push(T item) {
    if (fCount == Capacity) throw ETranslationStackError("Translation stack full");
    fItems[fCount++] = std::move(item);
  }
  T Pop() {
    if (fCount == 0) throw ETranslationStackError("Translation stack exhausted");
    return std::move(fItems[--fCount]);
  }
  // The item depth places below the top (0 = the top); the stack must hold more than depth items.
  const T& Peek(int depth = 0) const {
    if (depth >= fCount) throw ETranslationStackError("Translation stack exhausted");
    return fItems[fCount - 1 - depth];
  }

private:
  std::array<T, Capacity> fItems{};
  int fCount = 0;
};

using TIntegerStack = TParserStack<int>;
using TTokenStack = TParserStack<TToken>;
using TStringStack = TParserStack<QString>;
