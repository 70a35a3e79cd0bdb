// Model source of a model run-time library, generated from a model; compiled together with the
// fixed run-time sources. Do not edit: regenerate the model instead.
//
// Switches of every sort, each in a state of its own with a closed form:
//   d' = -(time < tSwitch ? k1 : k2) * d, d(0) = 1    (a rate that changes at a known time)
//   p' = (time >= pulseAt & time < pulseAt + width) ? 1 : 0, p(0) = 0   (a short pulse in time)
//   T' = heat - 0.1 (T - 5), heat = T < setpoint ? 4 : 0, T(0) = 15    (a heater on its own state)
//   x' = 1, x(0) = 0; q' = x >= 3 ? 1 : 0; r' = (x >= 7 & x < 7.05) ? 1 : 0   (switches on a state)
#include "RunTimeModel.h"

namespace quenta {

template <class TComponent>
void ModelCheckTabulars(TComponent& CurrentComp)
{
}

template <class TComponent>
void ModelInitParams(TComponent& CurrentComp, const double* __restrict params, const uint8_t* __restrict mask,
                     double* __restrict parCon, double* __restrict tabVar)
{
  const double defaults[] = {0, 2.5, 1, 3, 5, 0.08, 100};
  for (int i = 1; i <= 6; ++i) {
    CurrentComp = 7 + i;
    parCon[i] = mask[i] ? params[i] : defaults[i];
  }
}

template <class TComponent>
void ModelInitStates(TComponent& CurrentComp, const double* __restrict initVals, const uint8_t* __restrict mask,
                     const double* __restrict parCon, const double* __restrict tabVar, double* __restrict stVar)
{
  const double defaults[] = {0, 1, 0, 15, 0, 0, 0};
  for (int i = 1; i <= 6; ++i) {
    CurrentComp = i;
    stVar[i] = mask[i] ? initVals[i] : defaults[i];
  }
}

template <class TComponent>
void ModelCalculateAuxVars(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                           const double* spIn, double* __restrict auxVar, double* __restrict tabVar, double* spVar,
                           int32_t phase)
{
  // heat
  CurrentComp = 7;
  if ((stVar[3] < parCon[6]))
    auxVar[1] = 4.0;
  else
    auxVar[1] = 0.0;
}

template <class TComponent>
void ModelCalculateDerivs(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                          const double* __restrict auxVar, const double* __restrict tabVar,
                          const double* __restrict spVar, double* __restrict rateVar)
{
  CurrentComp = 1;
  if ((stVar[0] < parCon[1]))
    rateVar[1] = -parCon[2] * stVar[1];
  else
    rateVar[1] = -parCon[3] * stVar[1];
  CurrentComp = 2;
  if ((stVar[0] >= parCon[4]) && (stVar[0] < parCon[4] + parCon[5]))
    rateVar[2] = 1.0;
  else
    rateVar[2] = 0.0;
  CurrentComp = 3;
  rateVar[3] = auxVar[1] - 0.1 * (stVar[3] - 5.0);
  CurrentComp = 4;
  rateVar[4] = 1.0;
  CurrentComp = 5;
  if ((stVar[4] >= 3.0))
    rateVar[5] = 1.0;
  else
    rateVar[5] = 0.0;
  CurrentComp = 6;
  if ((stVar[4] >= 7.0) && (stVar[4] < 7.05))
    rateVar[6] = 1.0;
  else
    rateVar[6] = 0.0;
}

int32_t ModelChecksum() { return 2022; }
int32_t SizeSt() { return 6; }
int32_t SizeAv() { return 1; }
int32_t SizePs() { return 0; }
int32_t SizeCP() { return 6; }
int32_t SizeTa() { return 0; }
int32_t SizeSp() { return 0; }
int32_t SizeSpEx() { return 0; }
int32_t SizeSpDelay() { return 0; }
int32_t SizeOut() { return 13; }
int32_t OffsetSt() { return 0; }
int32_t OffsetAv() { return 6; }
int32_t OffsetCP() { return 7; }
int32_t OffsetTa() { return 7; }
int32_t OffsetSp() { return 13; }
bool MinDefined(int32_t) { return false; }
bool MaxDefined(int32_t) { return false; }
bool DefaultFixed(int32_t) { return false; }
double MinValue(int32_t) { return NoMinimum; }
double MaxValue(int32_t) { return NoMaximum; }
double DefaultValue(int32_t) { return NoDefault; }

int32_t SwitchCount()
{
  return 7;
}

void SwitchFunctions(const double* __restrict parCon, const double* __restrict stVar,
                     const double* __restrict auxVar, const double* __restrict tabVar,
                     const double* __restrict spVar, double* __restrict g)
{
  g[1] = (stVar[0]) - (parCon[1]);
  g[2] = (stVar[0]) - (parCon[4]);
  g[3] = (stVar[0]) - (parCon[4] + parCon[5]);
  g[4] = (stVar[3]) - (parCon[6]);
  g[5] = (stVar[4]) - (3.0);
  g[6] = (stVar[4]) - (7.0);
  g[7] = (stVar[4]) - (7.05);
}

double SwitchTime(int32_t k, const double* __restrict parCon)
{
  switch (k) {
  case 1: return parCon[1];
  case 2: return parCon[4];
  case 3: return parCon[4] + parCon[5];
  }
  return NoDefault;
}

const char* SwitchText(int32_t k)
{
  switch (k) {
  case 1: return "time < tSwitch";
  case 2: return "time >= pulseAt & time < pulseAt + width";
  case 3: return "time >= pulseAt & time < pulseAt + width";
  case 4: return "T < setpoint";
  case 5: return "x >= 3";
  case 6: return "x >= 7 & x < 7.05";
  case 7: return "x >= 7 & x < 7.05";
  }
  return "";
}

QUENTA_MODEL_ENTRY_POINTS

}  // namespace quenta
