// Model source of a model run-time library, generated from a model; compiled together with the
// fixed run-time sources. Do not edit: regenerate the model instead.
#include "RunTimeModel.h"

// The model vectors of one call never overlap, except spIn and spVar (the fixed-step drivers pass
// the same vector), hence __restrict on all the others.
namespace quenta {



template <class TComponent>
void ModelCheckTabulars(TComponent& CurrentComp)
{
}

template <class TComponent>
void ModelInitParams(TComponent& CurrentComp, const double* __restrict params, const uint8_t* __restrict mask,
                     double* __restrict parCon, double* __restrict tabVar)
{

  // omega
  CurrentComp = 6;
  if (mask[1])
    parCon[1] = params[1];
  else
    parCon[1] = 1;
}

template <class TComponent>
void ModelInitStates(TComponent& CurrentComp, const double* __restrict initVals, const uint8_t* __restrict mask,
                     const double* __restrict parCon, const double* __restrict tabVar, double* __restrict stVar)
{

  // x
  CurrentComp = 1;
  if (mask[1])
    stVar[1] = initVals[1];
  else
    stVar[1] = 1;

  // v
  CurrentComp = 2;
  if (mask[2])
    stVar[2] = initVals[2];
  else
    stVar[2] = 0;
}

template <class TComponent>
void ModelCalculateAuxVars(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                           const double* spIn, double* __restrict auxVar, double* __restrict tabVar, double* spVar,
                           int32_t phase)
{
}

template <class TComponent>
void ModelCalculateDerivs(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                          const double* __restrict auxVar, const double* __restrict tabVar,
                          const double* __restrict spVar, double* __restrict rateVar)
{

  // x
  CurrentComp = 1;
  {
    rateVar[1] =
      stVar[2];
  }

  // v
  CurrentComp = 2;
  {
    rateVar[2] =
      -pow(parCon[1],2)*stVar[1];
  }
}

int32_t ModelChecksum()
{
  return 31337;
}

int32_t SizeSt()
{
  return 2;
}

int32_t SizeAv()
{
  return 0;
}

int32_t SizePs()
{
  return 0;
}

int32_t SizeCP()
{
  return 1;
}

int32_t SizeTa()
{
  return 0;
}

int32_t SizeSp()
{
  return 0;
}

int32_t SizeSpEx()
{
  return 0;
}

int32_t SizeSpDelay()
{
  return 0;
}

int32_t SizeOut()
{
  return 7;
}

int32_t OffsetSt()
{
  return 0;
}

int32_t OffsetAv()
{
  return 3;
}

int32_t OffsetCP()
{
  return 5;
}

int32_t OffsetTa()
{
  return 4;
}

int32_t OffsetSp()
{
  return 7;
}

bool MinDefined(int32_t varNumber)
{
  switch (varNumber) {
  }
  return false;
}

bool MaxDefined(int32_t varNumber)
{
  switch (varNumber) {
  }
  return false;
}

bool DefaultFixed(int32_t varNumber)
{
  switch (varNumber) {
  case 1 : return true;
  case 2 : return true;
  case 6 : return true;
  }
  return false;
}

double MinValue(int32_t varNumber)
{
  switch (varNumber) {
  }
  return NoMinimum;
}

double MaxValue(int32_t varNumber)
{
  switch (varNumber) {
  }
  return NoMaximum;
}

double DefaultValue(int32_t varNumber)
{
  switch (varNumber) {
  case 1 : return 1;
  case 2 : return 0;
  case 6 : return 1;
  }
  return NoDefault;
}

QUENTA_NO_SWITCHES
QUENTA_MODEL_ENTRY_POINTS

}  // namespace quenta
