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

  // p
  CurrentComp = 8;
  if (mask[1])
    parCon[1] = params[1];
  else
    parCon[1] = 1;

  // c
  CurrentComp = 9;
  if (mask[2])
    parCon[2] = params[2];
  else
    parCon[2] = 1;

  // g
  CurrentComp = 10;
  parCon[3] = 9.81;
  if (mask[3] != 0 &&
      params[3] != parCon[3])
    reportIllegalChangeOfFixedConstant();

  // s
  CurrentComp = 11;
  if (mask[4])
    parCon[4] = params[4];
  else
    parCon[4] = 0;

  // tfault
  CurrentComp = 12;
  if (mask[5])
    parCon[5] = params[5];
  else
    parCon[5] = -1;

  // tlimit
  CurrentComp = 13;
  if (mask[6])
    parCon[6] = params[6];
  else
    parCon[6] = 1e300;

  // q
  CurrentComp = 14;
  {
    parCon[7] =
      sqrt(parCon[2]);
  }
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

  // w
  CurrentComp = 2;
  if (mask[2])
    stVar[2] = initVals[2];
  else
    stVar[2] = 1;
}

template <class TComponent>
void ModelCalculateAuxVars(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                           const double* spIn, double* __restrict auxVar, double* __restrict tabVar, double* spVar,
                           int32_t phase)
{

  // a
  CurrentComp = 4;
  {
    auxVar[1] =
      divide(1,(stVar[0]-parCon[5]));
  }

  // b
  CurrentComp = 5;
  {
    auxVar[2] =
      sqrt(parCon[6]-stVar[0]);
  }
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
      divide(stVar[1],parCon[1]);
  }

  // w
  CurrentComp = 2;
  {
    rateVar[2] =
      -parCon[4]*pow(stVar[2],9);
  }
}

int32_t ModelChecksum()
{
  return 4242;
}

int32_t SizeSt()
{
  return 2;
}

int32_t SizeAv()
{
  return 2;
}

int32_t SizePs()
{
  return 1;
}

int32_t SizeCP()
{
  return 6;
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
  return 15;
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
  return 7;
}

int32_t OffsetTa()
{
  return 6;
}

int32_t OffsetSp()
{
  return 15;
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
  case 8 : return true;
  case 9 : return true;
  case 10 : return true;
  case 11 : return true;
  case 12 : return true;
  case 13 : return true;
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
  case 2 : return 1;
  case 8 : return 1;
  case 9 : return 1;
  case 10 : return 9.81;
  case 11 : return 0;
  case 12 : return -1;
  case 13 : return 1e300;
  }
  return NoDefault;
}

QUENTA_NO_SWITCHES
QUENTA_MODEL_ENTRY_POINTS

}  // namespace quenta
