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

  // k1
  CurrentComp = 7;
  if (mask[1])
    parCon[1] = params[1];
  else
    parCon[1] = 0.04;

  // k2
  CurrentComp = 8;
  if (mask[2])
    parCon[2] = params[2];
  else
    parCon[2] = 3e7;

  // k3
  CurrentComp = 9;
  if (mask[3])
    parCon[3] = params[3];
  else
    parCon[3] = 1e4;
}

template <class TComponent>
void ModelInitStates(TComponent& CurrentComp, const double* __restrict initVals, const uint8_t* __restrict mask,
                     const double* __restrict parCon, const double* __restrict tabVar, double* __restrict stVar)
{

  // y1
  CurrentComp = 1;
  if (mask[1])
    stVar[1] = initVals[1];
  else
    stVar[1] = 1;

  // y2
  CurrentComp = 2;
  if (mask[2])
    stVar[2] = initVals[2];
  else
    stVar[2] = 0;

  // y3
  CurrentComp = 3;
  if (mask[3])
    stVar[3] = initVals[3];
  else
    stVar[3] = 0;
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

  // y1
  CurrentComp = 1;
  {
    rateVar[1] =
      -parCon[1]*stVar[1]+parCon[3]*stVar[2]*stVar[3];
  }

  // y2
  CurrentComp = 2;
  {
    rateVar[2] =
      parCon[1]*stVar[1]-parCon[3]*stVar[2]*stVar[3]-parCon[2]*pow(stVar[2],2);
  }

  // y3
  CurrentComp = 3;
  {
    rateVar[3] =
      parCon[2]*pow(stVar[2],2);
  }
}

int32_t ModelChecksum()
{
  return 31338;
}

int32_t SizeSt()
{
  return 3;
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
  return 3;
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
  return 10;
}

int32_t OffsetSt()
{
  return 0;
}

int32_t OffsetAv()
{
  return 4;
}

int32_t OffsetCP()
{
  return 6;
}

int32_t OffsetTa()
{
  return 5;
}

int32_t OffsetSp()
{
  return 10;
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
  case 3 : return true;
  case 7 : return true;
  case 8 : return true;
  case 9 : return true;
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
  case 3 : return 0;
  case 7 : return 0.04;
  case 8 : return 30000000.0;
  case 9 : return 10000.0;
  }
  return NoDefault;
}

QUENTA_NO_SWITCHES
QUENTA_MODEL_ENTRY_POINTS

}  // namespace quenta
