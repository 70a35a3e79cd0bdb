// Tables of the kind numberings and enumeration texts, and their conversions.
#include "model/ModelTypes.h"

#include "model/Errors.h"
#include "util/Utilities.h"

#include <array>

namespace {

// Joins a type code and its abbreviation to a kind ordinal. The two numberings differ for
// constants and pseudo constants: tpConPar (4) has code 3, and tpPseudo (3) has code 4.
struct TKindRow {
  int TypeCode;
  const char* Abbreviation;
  TComponentTypeExtended Kind;
};
// All three conversions below scan these rows linearly and take the first match.
constexpr std::array<TKindRow, 12> kKindRows{{
    {0, "", tpNone},
    {1, "St", tpStateVar},
    {2, "Av", tpAuxVar},
    {3, "CP", tpConPar},
    {4, "Ps", tpPseudo},
    {5, "T", tpTabular},
    {6, "Af", tpAuxFunc},
    {7, "Sp", tpSpecStat},
    {8, "F", tpIntFunc},
    {100, "Ag", tpArgument},
    {101, "Fm", tpFamily},
    {102, "Ix", tpIndex},
}};

struct TEnumText {
  int Value;
  const char* Text;
};

// One enumeration with its texts and the two error prefixes.
template <size_t N>
struct TEnumTable {
  std::array<TEnumText, N> Rows;
  const char* UnknownValue;
  const char* UnknownText;

  // Example: kCPKind.ToText(5) throws "Unknown CPKind value: 5".
  QString ToText(int value) const {
    for (const auto& row : Rows)
      if (row.Value == value) return QString::fromUtf8(row.Text);
    throw EZeltoError(QString::fromUtf8(UnknownValue) + QString::number(value));
  }
  // The comparison is exact and case-sensitive. On failure value is left untouched.
  bool TryToValue(const QString& text, int& value) const {
    for (const auto& row : Rows)
      if (text == QLatin1String(row.Text)) {
        value = row.Value;
        return true;
      }
    return false;
  }
  // Use TryToValue where unknown text must not throw.
  int ToValue(const QString& text) const {
    int value = 0;
    if (!TryToValue(text, value)) throw EZeltoError(QString::fromUtf8(UnknownText) + text);
    return value;
  }
};

const TEnumTable<5> kCPKind{
    {{{0, "Fixed"}, {1, "Estimated"}, {2, "Adjustable"}, {3, "Free"}, {100, "Comment"}}},
    "Unknown CPKind value: ",
    "Unknown CPKind: "};
const TEnumTable<8> kSpKind{{{{0, "Hysteresis"},
                              {1, "Delay"},
                              {2, "Freeze"},
                              {3, "Step Condition"},
                              {4, "Average"},
                              {5, "Minimum"},
                              {6, "Maximum"},
                              {100, "Comment"}}},
                            "Unknown SpKind value: ",
                            "Unknown SpKind: "};
const TEnumTable<3> kDriverType{
    {{{0, "Unknown"}, {1, "Fixed"}, {2, "Variable"}}}, "Unknown DriverType value: ", "Unknown DriverType: "};
const TEnumTable<2> kOutputType{{{{0, "During"}, {1, "Ending at"}}}, "Unknown OutputType value: ", "Unknown Driver: "};
const TEnumTable<4> kOutContr{{{{1, "At integration steps by steps"},
                                {2, "At integration steps by time"},
                                {3, "Synchronize output"},
                                {4, "Steps plus synchronize"}}},
                              "Unknown OutContr value: ",
                              "Unknown OutContr: "};
const TEnumTable<3> kIniStep{{{{1, "Maximum step size"}, {2, "Geometric Mean"}, {3, "Manual initial step size"}}},
                             "Unknown IniStep value: ",
                             "Unknown IniStep: "};

// The list order is what DriverName indexes. It is not the numbering of DriverNumber: RKqs is at
// index 2 but has number 4.
constexpr std::array<const char*, 5> kDriverNames{"Euler", "RK4fixed", "RKqs", "RKqc", "BDF"};

}  // namespace

// A kind with no row gives 0.
int TypeCodeOfKind(TComponentTypeExtended kind) {
  for (const auto& row : kKindRows)
    if (row.Kind == kind) return row.TypeCode;
  return 0;
}

// A code with no row gives tpNone.
TComponentTypeExtended KindOfTypeCode(int typeCode) {
  for (const auto& row : kKindRows)
    if (row.TypeCode == typeCode) return row.Kind;
  return tpNone;
}

// A code with no row gives empty text.
QString TypeCodeAbbreviation(int typeCode) {
  for (const auto& row : kKindRows)
    if (row.TypeCode == typeCode) return QString::fromLatin1(row.Abbreviation);
  return QString();
}

QString CPKindToText(int value) { return kCPKind.ToText(value); }
int TextToCPKind(const QString& text) { return kCPKind.ToValue(text); }
QString SpKindToText(int value) { return kSpKind.ToText(value); }
int TextToSpKind(const QString& text) { return kSpKind.ToValue(text); }

// Only EZeltoError is caught; any other exception passes through.
QString KindTextOrNumber(QString (*toText)(int), int value) {
  try {
    return toText(value);
  } catch (const EZeltoError&) {
    return QString::number(value);
  }
}

QString DriverTypeToText(int value) { return kDriverType.ToText(value); }
int TextToDriverType(const QString& text) { return kDriverType.ToValue(text); }
QString OutputTypeToText(int value) { return kOutputType.ToText(value); }
int TextToOutputType(const QString& text) { return kOutputType.ToValue(text); }
QString OutContrToText(int value) { return kOutContr.ToText(value); }
int TextToOutContr(const QString& text) {
  // This spelling is checked before the table, so it reads as ocStepsByTime.
  if (text == QLatin1String("At integration steos by time")) return ocStepsByTime;  // older versions wrote this
  return kOutContr.ToValue(text);
}
QString IniStepToText(int value) { return kIniStep.ToText(value); }
int TextToIniStep(const QString& text) { return kIniStep.ToValue(text); }

int DriverCount() { return int(kDriverNames.size()); }

QString DriverName(int index) {
  // Out-of-range indices give "Unknown" rather than throwing.
  if (index < 0 || index >= DriverCount()) return QStringLiteral("Unknown");
  return QString::fromLatin1(kDriverNames[size_t(index)]);
}

// Names are compared exactly, and any other name gives 0.
int DriverNumber(const QString& name) {
  if (name == QLatin1String("Euler")) return 1;
  if (name == QLatin1String("RK4fixed")) return 2;
  if (name == QLatin1String("RKqc")) return 3;
  if (name == QLatin1String("RKqs")) return 4;
  if (name == QLatin1String("BDF")) return 5;
  return 0;
}

// Any name outside the five methods gives dtUnknown.
int DriverTypeOfName(const QString& name) {
  if (name == QLatin1String("Euler") || name == QLatin1String("RK4fixed")) return dtFixed;
  if (name == QLatin1String("RKqs") || name == QLatin1String("RKqc") || name == QLatin1String("BDF"))
    return dtVariable;
  return dtUnknown;
}

int InterpolationCode(const QString& text) { return InterpolationKind(text); }

// Takes the first character of the text that DelimiterChars returns for this name.
QChar DelimiterChar(const QString& text) { return DelimiterChars(text).at(0); }
