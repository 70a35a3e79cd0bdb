// The table of the 33 built-in functions.
#include "model/InternalFunctions.h"

#include <array>

namespace {

// Rows stay in the order the header promises, and each row becomes one internal function of every
// new model, in this same order. The array's size must equal the number of rows: one row too many
// does not compile. An empty Java or Delphi name leaves the function its own name in that code.
// Arguments is shown after the name in parentheses only when NrOfArguments is above zero, so "sin"
// is listed as "sin(«x»)" and "pi" as plain "pi".
constexpr std::array<TBuiltInFunction, 33> kFunctions{{
    {"sin", "Sine", 1, "«x»", "", ""},
    {"cos", "Cosine", 1, "«x»", "", ""},
    {"tan", "Tangent", 1, "«x»", "", ""},
    {"asin", "Arc sine", 1, "«x»", "", ""},
    {"acos", "Arc cosine", 1, "«x»", "", ""},
    {"atan", "Arc tangent", 1, "«x»", "", ""},
    {"atan2", "Arc tangent (y / x)", 2, "«y», «x»", "", ""},
    {"sinh", "Hyperbolic sine", 1, "«x»", "", ""},
    {"cosh", "Hyperbolic cosine", 1, "«x»", "", ""},
    {"tanh", "Hyperbolic tangent", 1, "«x»", "", ""},
    {"asinh", "Inverse hyperbolic sine", 1, "«x»", "", ""},
    {"acosh", "Inverse hyperbolic cosine", 1, "«x»", "", ""},
    {"atanh", "Inverse hyperbolic tangent", 1, "«x»", "", ""},
    {"pi", "PI", 0, "«»", "", ""},
    {"pi1", "PI", 1, "«dummy»", "", ""},
    {"sqrt", "Positive square root", 1, "«x»", "", ""},
    {"exp", "Exponential", 1, "«x»", "", ""},
    {"pow", "x to the power of y", 2, "«x», «y»", "pow", "power"},
    {"ln", "Natural logarithm", 1, "«x»", "log", "ln"},
    {"log10", "Logarithm", 1, "«x»", "", ""},
    {"abs", "Absolute value", 1, "«x»", "fabs", "abs"},
    {"min2", "Minimum of two values", 2, "«x», «y»", "min", "min2"},
    {"max2", "Maximum of two values", 2, "«x», «y»", "max", "max2"},
    {"limit", "Limit between bounds", 3, "«x», «low», «high»", "", ""},
    {"modulo", "Remainder with division", 2, "«x», «divisor»", "", ""},
    {"trunc", "Truncate", 1, "«x»", "trunc1", "trunc1"},
    {"round", "Round", 1, "«x»", "round1", "round1"},
    {"ceil", "Ceiling", 1, "«x»", "ceil1", "ceil1"},
    {"floor", "Floor", 1, "«x»", "floor1", "floor1"},
    {"trunc2", "2-argument Truncate", 2, "«x», «precision»", "", ""},
    {"round2", "2-argument Round", 2, "«x», «precision»", "", ""},
    {"ceil2", "2-argument Ceiling", 2, "«x», «precision»", "", ""},
    {"floor2", "2-argument Floor", 2, "«x», «precision»", "", ""},
}};

}  // namespace

// The span views the static array itself and copies no row, so it stays valid for the whole run;
// TModel's constructor walks it front to back.
std::span<const TBuiltInFunction> BuiltInFunctions() { return kFunctions; }
