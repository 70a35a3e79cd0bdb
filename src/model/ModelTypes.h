// The model's kinds and enumerations: the two numberings of component kinds with their
// abbreviations, the enumerated properties (CPKind, SpKind, DriverType, OutputType, OutContr,
// IniStep) with their stored texts, the integration methods and the tabular property texts.
// Conversions from text compare exactly and raise EZeltoError with a fixed message for text or
// values they do not know.
#pragma once

#include <QString>

// Kinds of names a formula can use. Ordinals are stored and used as set bits; keep them fixed.
enum TComponentTypeExtended : int {
  tpNone = 0,
  tpStateVar = 1,
  tpAuxVar = 2,
  tpPseudo = 3,
  tpConPar = 4,
  tpTabular = 5,
  tpAuxFunc = 6,
  tpSpecStat = 7,
  tpIntFunc = 8,
  tpArgument = 9,
  tpIndex = 10,
  tpFamily = 11,
};
// The seven user-defined kinds are the sub-range tpStateVar .. tpSpecStat.
using TComponentType = TComponentTypeExtended;
inline bool IsComponentType(TComponentTypeExtended kind) { return kind >= tpStateVar && kind <= tpSpecStat; }

// A set of kinds: bit n selects ordinal n (0x20 tabulars, 0x1FF ordinals 0 to 8).
using TComponentTypeSet = unsigned;
constexpr TComponentTypeSet KindBit(TComponentTypeExtended kind) { return 1u << unsigned(kind); }
constexpr bool KindInSet(TComponentTypeSet set, TComponentTypeExtended kind) { return (set & KindBit(kind)) != 0; }

// Type codes: the numbering of FindVariable and of the list abbreviations (constants before pseudo
// constants). Unknown values convert to 0 and abbreviate to the empty text.
enum TTypeCode : int {
  tcNone = 0,
  tcStateVar = 1,
  tcAuxVar = 2,
  tcConPar = 3,
  tcPseudo = 4,
  tcTabular = 5,
  tcAuxFunc = 6,
  tcSpecStat = 7,
  tcIntFunc = 8,
  tcArgument = 100,
  tcFamily = 101,
  tcIndex = 102,
};
int TypeCodeOfKind(TComponentTypeExtended kind);
TComponentTypeExtended KindOfTypeCode(int typeCode);
QString TypeCodeAbbreviation(int typeCode);
inline QString KindAbbreviation(TComponentTypeExtended kind) { return TypeCodeAbbreviation(TypeCodeOfKind(kind)); }

// CPKind: the kind of a constant or parameter.
enum : int { cpFixed = 0, cpEstimated = 1, cpAdjustable = 2, cpFree = 3, cpComment = 100 };
QString CPKindToText(int value);
int TextToCPKind(const QString& text);

// SpKind: the kind of a special state.
enum : int {
  spHysteresis = 0,
  spDelay = 1,
  spFreeze = 2,
  spStepCondition = 3,
  spAverage = 4,
  spMinimum = 5,
  spMaximum = 6,
  spComment = 100,
};
QString SpKindToText(int value);
int TextToSpKind(const QString& text);

// The text of an enumerated value (toText is CPKindToText, SpKindToText, ...), or the value as a
// number when it has none: a damaged file must not make a summary, a listing or the checksum throw.
QString KindTextOrNumber(QString (*toText)(int), int value);

// DriverType: whether an integration method has a fixed or a variable step.
enum : int { dtUnknown = 0, dtFixed = 1, dtVariable = 2 };
QString DriverTypeToText(int value);
int TextToDriverType(const QString& text);

// OutputType: outputs during the run or only at its end.
enum : int { otDuring = 0, otEndingAt = 1 };
QString OutputTypeToText(int value);
int TextToOutputType(const QString& text);

// OutContr: output control.
enum : int { ocStepsBySteps = 1, ocStepsByTime = 2, ocSynchronize = 3, ocStepsPlusSynchronize = 4 };
QString OutContrToText(int value);
int TextToOutContr(const QString& text);

// IniStep: how the initial step size is chosen.
enum : int { isMaximumStep = 1, isGeometricMean = 2, isManualStep = 3 };
QString IniStepToText(int value);
int TextToIniStep(const QString& text);

// The integration methods in list order ("Euler", "RK4fixed", "RKqs", "RKqc", "BDF"). DriverName
// gives "Unknown" outside 0..DriverCount()-1. DriverNumber is the number handed to the run-time
// library (Euler 1, RK4fixed 2, RKqc 3, RKqs 4, BDF 5, anything else 0); DriverTypeOfName the step
// type (BDF is a variable-step method).
// The first kOriginalDriverCount methods are the ones files always listed; a later one appears in a
// stored list of offered methods only where it is chosen (or, in the experiment context, refused),
// so that files which do not use it stay as they were.
constexpr int kOriginalDriverCount = 4;
int DriverCount();
QString DriverName(int index);
int DriverNumber(const QString& name);
int DriverTypeOfName(const QString& name);

// Tabular properties, compared without regard to case. Interpolation: "Step Function" 0,
// "Linear" 1, "Quadratic" 2, anything else 255. Delimiter: "Comma", "Space", "Tab", "Colon",
// "SemiColon"; anything else is a comma. The texts are read by InterpolationKind and
// DelimiterChars (util/Utilities.h); these give the same in the model's terms.
constexpr int kInvalidInterpolation = 255;
int InterpolationCode(const QString& text);
QChar DelimiterChar(const QString& text);
