// The number rules that the model check and the component dialog's rules share (internal to the
// check layer): which texts count as numbers, and the range an empty bound stands for.
#pragma once

#include "util/Utilities.h"

#include <QString>

// The bounds of an empty domain minimum and maximum.
inline constexpr double kLowest = -1.7e308;
inline constexpr double kHighest = 1.7e308;

// A plain number (surrounding blanks allowed); expressions and names are not.
inline bool IsNumeric(const QString& text) { return IsValidFloat(text.trimmed()); }
// The number of such a text, else the default.
inline double NumberOf(const QString& text, double deflt) { return ToFloatDef(text.trimmed(), deflt); }
