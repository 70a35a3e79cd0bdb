// Model source of a model run-time library, generated from a model; compiled together with the
// fixed run-time sources. Do not edit: regenerate the model instead.
#include "RunTimeModel.h"

// The model vectors of one call never overlap, except spIn and spVar (the fixed-step drivers pass
// the same vector), hence __restrict on all the others.
namespace quenta {


double auxFunction1
( double arg1
, double arg2
)
;



double auxFunction1
( double arg1
, double arg2
)
{
  double result;
  {
    result =
      arg1*(1-divide(arg1,arg2));
  }
  return result;
}


template <class TComponent>
void ModelCheckTabulars(TComponent& CurrentComp)
{
}

template <class TComponent>
void ModelInitParams(TComponent& CurrentComp, const double* __restrict params, const uint8_t* __restrict mask,
                     double* __restrict parCon, double* __restrict tabVar)
{

  // r
  CurrentComp = 6;
  if (mask[1])
    parCon[1] = params[1];
  else
    parCon[1] = 0.5;

  // K
  CurrentComp = 7;
  if (mask[2])
    parCon[2] = params[2];
  else
    parCon[2] = 100;
}

template <class TComponent>
void ModelInitStates(TComponent& CurrentComp, const double* __restrict initVals, const uint8_t* __restrict mask,
                     const double* __restrict parCon, const double* __restrict tabVar, double* __restrict stVar)
{

  // N
  CurrentComp = 1;
  if (mask[1])
    stVar[1] = initVals[1];
  else
    stVar[1] = 10;
}

template <class TComponent>
void ModelCalculateAuxVars(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                           const double* spIn, double* __restrict auxVar, double* __restrict tabVar, double* spVar,
                           int32_t phase)
{

  // growth
  CurrentComp = 3;
  {
    auxVar[1] =
      parCon[1]*auxFunction1(stVar[1],parCon[2]);
  }
}

template <class TComponent>
void ModelCalculateDerivs(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                          const double* __restrict auxVar, const double* __restrict tabVar,
                          const double* __restrict spVar, double* __restrict rateVar)
{

  // N
  CurrentComp = 1;
  {
    rateVar[1] =
      auxVar[1];
  }
}

int32_t ModelChecksum()
{
  return 1953;
}

int32_t SizeSt()
{
  return 1;
}

int32_t SizeAv()
{
  return 1;
}

int32_t SizePs()
{
  return 0;
}

int32_t SizeCP()
{
  return 2;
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
  return 8;
}

int32_t OffsetSt()
{
  return 0;
}

int32_t OffsetAv()
{
  return 2;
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
  return 8;
}

bool MinDefined(int32_t varNumber)
{
  switch (varNumber) {
  case 1 : return true;
  case 6 : return true;
  case 7 : return true;
  }
  return false;
}

bool MaxDefined(int32_t varNumber)
{
  switch (varNumber) {
  case 6 : return true;
  }
  return false;
}

bool DefaultFixed(int32_t varNumber)
{
  switch (varNumber) {
  case 1 : return true;
  case 6 : return true;
  case 7 : return true;
  }
  return false;
}

double MinValue(int32_t varNumber)
{
  switch (varNumber) {
  case 1 : return 0;
  case 6 : return 0;
  case 7 : return 1e-3;
  }
  return NoMinimum;
}

double MaxValue(int32_t varNumber)
{
  switch (varNumber) {
  case 6 : return 10;
  }
  return NoMaximum;
}

double DefaultValue(int32_t varNumber)
{
  switch (varNumber) {
  case 1 : return 10;
  case 6 : return 0.5;
  case 7 : return 100;
  }
  return NoDefault;
}

QUENTA_NO_SWITCHES
QUENTA_MODEL_ENTRY_POINTS

}  // namespace quenta
