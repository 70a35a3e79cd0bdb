// The sizes, offsets, checksum and bound tables of the compiled model, and the counts derived from
// them. The model source defines the functions declared first (the code generator writes their
// bodies); TRunTimeIndex derives the vector lengths and input checks from them once, on first use.
#pragma once

#include <cstdint>

namespace quenta {

// Written by the code generator into the model source.
int32_t SizeSt();
int32_t SizeAv();
int32_t SizePs();
int32_t SizeCP();
int32_t SizeTa();
int32_t SizeSp();
int32_t SizeSpEx();
int32_t SizeSpDelay();
int32_t SizeOut();
int32_t OffsetSt();
int32_t OffsetAv();
int32_t OffsetCP();
int32_t OffsetTa();
int32_t OffsetSp();
int32_t ModelChecksum();
bool MinDefined(int32_t varNumber);
bool MaxDefined(int32_t varNumber);
bool DefaultFixed(int32_t varNumber);
double MinValue(int32_t varNumber);    // NoMinimum for a number without a plain minimum
double MaxValue(int32_t varNumber);    // NoMaximum for a number without a plain maximum
double DefaultValue(int32_t varNumber);  // NoDefault for a number without a plain default

// Counts of the model vectors (each vector has count + 1 elements) and the five output offsets.
struct TRunTimeIndex {
  int32_t states;
  int32_t auxiliaries;
  int32_t tabulars;
  int32_t parCons;        // constants and parameters, then pseudo constants
  int32_t specialStates;  // special states, then the extra slots of Freeze states
  int32_t specialOutputs; // the special states that reach the outputs
  int32_t delays;
  int32_t parameterInputs;
  int32_t stateInputs;
  int32_t outputs;        // the highest variable number
  int32_t offsetSt, offsetAv, offsetTa, offsetCP, offsetSp;
};

// Computed the first time it is asked for and kept until the library is unloaded.
const TRunTimeIndex& RunTimeIndex();

}  // namespace quenta
