// The 33 built-in functions every model offers, in their fixed order: name, description, number of
// arguments, argument display text and the names in generated Java (C-syntax) and Delphi code.
// An empty target name means the function keeps its own name there.
#pragma once

#include <QString>

#include <span>

struct TBuiltInFunction {
  const char* Name;
  const char* Description;
  int NrOfArguments;
  const char* Arguments;  // UTF-8; each argument name between « and »
  const char* NameInJava;
  const char* NameInDelphi;
};

std::span<const TBuiltInFunction> BuiltInFunctions();
