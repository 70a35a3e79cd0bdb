// Model source of a model run-time library, generated from a model; compiled together with the
// fixed run-time sources. Do not edit: regenerate the model instead.
#include "RunTimeModel.h"

// The model vectors of one call never overlap, except spIn and spVar (the fixed-step drivers pass
// the same vector), hence __restrict on all the others.
namespace quenta {



template <class TComponent>
void ModelCheckTabulars(TComponent& CurrentComp)
{

  // input
  CurrentComp = 6;
  tabulars[1].checkLinear();

  // steps
  CurrentComp = 7;
  tabulars[2].checkStep();
}

template <class TComponent>
void ModelInitParams(TComponent& CurrentComp, const double* __restrict params, const uint8_t* __restrict mask,
                     double* __restrict parCon, double* __restrict tabVar)
{

  // d
  CurrentComp = 9;
  if (mask[1])
    parCon[1] = params[1];
  else
    parCon[1] = 1;

  // off
  CurrentComp = 10;
  if (mask[2])
    parCon[2] = params[2];
  else
    parCon[2] = 0.5;

  // k
  CurrentComp = 11;
  if (mask[3])
    parCon[3] = params[3];
  else
    parCon[3] = 1.5;

  // level
  CurrentComp = 12;
  if (mask[4])
    parCon[4] = params[4];
  else
    parCon[4] = 0.5;

  // steps
  CurrentComp = 7;
  tabVar[2] = tabulars[2].lookupStep(parCon[3]);

  // hyst
  CurrentComp = 14;
  CheckPositive(parCon[2], ctxtOffset);

  // delayed
  CurrentComp = 15;
  CheckPositive(parCon[1], ctxtDelay);

  // frozen
  CurrentComp = 16;

  // switched
  CurrentComp = 17;

  // avg
  CurrentComp = 18;

  // low
  CurrentComp = 19;

  // high
  CurrentComp = 20;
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
    stVar[1] = 0;

  // y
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

  // input
  CurrentComp = 6;
  tabVar[1] = tabulars[1].lookupLinear(stVar[0]);

  // steps
  CurrentComp = 7;
  tabVar[2] = tabulars[2].lookupStep(parCon[3]);

  // v
  CurrentComp = 4;
  if (
    (stVar[0]<-1))
  {
    auxVar[1] =
      0;
  }
  else
  {
    auxVar[1] =
      tabVar[2];
  }

  // hyst
  CurrentComp = 14;
  if (phase == phaseInitializing)
  {
    spVar[1] = stVar[1];
  }
  else
  {
    if (spIn[1] < stVar[1] - (parCon[2]))
    {
      spVar[1] = stVar[1] - (parCon[2]);
    }
    else
    if (spIn[1] > stVar[1] + (parCon[2]))
    {
      spVar[1] = stVar[1] + (parCon[2]);
    }
    else
      spVar[1] = spIn[1];
  }

  // delayed
  CurrentComp = 15;
  if (phase == phaseInitializing)
  {
    spVar[2] = 0;
    delays[1].Init(stVar[0], 0, parCon[1], spVar[0]);
  }
  else
  {
    if (phase == phaseNormal || phase == phaseEvent)
    {
      delays[1].AddEntry(stVar[0], stVar[1]);
    }
    spVar[2] = delays[1].Lookup(stVar[0]);
  }

  // frozen
  CurrentComp = 16;
  if (phase == phaseInitializing)
  {
    spVar[3] = stVar[1];
    spVar[8] = 0;
  }
  else
  {
    if (spIn[8] == 0)
      spVar[3] = stVar[1];
    else
      spVar[3] = spIn[3];
    if (
        (stVar[0]>=5))
      spVar[8] = 1;
    else
      spVar[8] = spIn[8];
  }

  // switched
  CurrentComp = 17;
  if (phase == phaseInitializing)
  {
    spVar[4] = 0;
  }
  else
  {
    if (
        (stVar[1]>0.9))
      spVar[4] = parCon[4];
    else
      spVar[4] = spIn[4];
  }

  // avg
  CurrentComp = 18;
  if (phase == phaseInitializing)
  {
    spVar[5] = stVar[1];
  }
  else
  {
    if (stVar[0] == parCon[0])
    {
      spVar[5] = spIn[5];
    }
    else
    {
      spVar[5] = spIn[5]
          + (stVar[1] - spIn[5])
          * spIn[0] / (stVar[0] - parCon[0]);
    }
  }

  // low
  CurrentComp = 19;
  if (phase == phaseInitializing)
  {
    spVar[6] = stVar[1];
  }
  else
  {
    if (stVar[1] < spIn[6])
      spVar[6] = stVar[1];
    else
      spVar[6] = spIn[6];
  }

  // high
  CurrentComp = 20;
  if (phase == phaseInitializing)
  {
    spVar[7] = stVar[1];
  }
  else
  {
    if (stVar[1] > spIn[7])
      spVar[7] = stVar[1];
    else
      spVar[7] = spIn[7];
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
      cos(stVar[0]);
  }

  // y
  CurrentComp = 2;
  {
    rateVar[2] =
      tabVar[1];
  }
}

int32_t ModelChecksum()
{
  return 777;
}

int32_t SizeSt()
{
  return 2;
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
  return 4;
}

int32_t SizeTa()
{
  return 2;
}

int32_t SizeSp()
{
  return 7;
}

int32_t SizeSpEx()
{
  return 1;
}

int32_t SizeSpDelay()
{
  return 1;
}

int32_t SizeOut()
{
  return 20;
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
  return 8;
}

int32_t OffsetTa()
{
  return 5;
}

int32_t OffsetSp()
{
  return 13;
}

bool MinDefined(int32_t varNumber)
{
  switch (varNumber) {
  case 10 : return true;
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
  case 9 : return true;
  case 10 : return true;
  case 11 : return true;
  case 12 : return true;
  }
  return false;
}

double MinValue(int32_t varNumber)
{
  switch (varNumber) {
  case 10 : return 0;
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
  case 1 : return 0;
  case 2 : return 0;
  case 9 : return 1;
  case 10 : return 0.5;
  case 11 : return 1.5;
  case 12 : return 0.5;
  }
  return NoDefault;
}

QUENTA_NO_SWITCHES
QUENTA_MODEL_ENTRY_POINTS

}  // namespace quenta
