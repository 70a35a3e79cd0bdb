// Exceptions that end a formula parse early. They never reach the user as such: the formula
// service turns them into an ordinary first error of the parse.
#pragma once

#include <stdexcept>

// A parser stack is full ("Translation stack full") or empty ("Translation stack exhausted").
class ETranslationStackError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Index arithmetic of the array expansion left the integer range.
class EIntOverflow : public std::overflow_error {
public:
  EIntOverflow() : std::overflow_error("Integer overflow") {}
};
