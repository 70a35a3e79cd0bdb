// The arithmetic of the Runge-Kutta steps, element by element over the state vectors, with the
// model's sections called at each stage. Compiled in the model source (GenRk4Step,
// GenCashKarpStep from QUENTA_MODEL_ENTRY_POINTS), where the compiler can inline the sections into
// the step and knows the number of states. The drivers call those entry points.
#pragma once

#include "RunTimeModel.h"

namespace quenta {

// The vectors of one classical Runge-Kutta step: the run's own (st, rate = k1, aux, tab, sp) and
// the stage vectors.
struct TRk4Vectors {
  double *st, *rate, *aux, *tab, *sp;
  double *stageSt, *stageAux, *stageTab, *stageSp, *k2, *k3, *k4;
};

// k1[i] := ((2 k2[i] + k1[i]) + 2 k3[i] + k4[i]) / 6 for i = 1..n.
inline void CombineSlopes(double* __restrict k1, const double* __restrict k2, const double* __restrict k3,
                          const double* __restrict k4, int32_t n)
{
  ForEachState(n, [&](int32_t i) { k1[i] = ((2 * k2[i] + k1[i]) + 2 * k3[i] + k4[i]) / 6; });
}

// One classical Runge-Kutta step of size h: three look-ahead stages into the stage vectors, then
// the evaluation of the new state in the run's own vectors. The vectors are distinct objects, and
// saying so (__restrict) lets the compiler keep values in registers from one stage to the next
// instead of reading back what it has just stored.
template <class TSections>
[[gnu::always_inline]] inline void Rk4Stages(const TEvaluationContext& c, double h, const double* __restrict parCon,
                                             double* __restrict st, double* __restrict rate, double* __restrict aux,
                                             double* __restrict tab, double* __restrict sp,
                                             double* __restrict stageSt, double* __restrict stageAux,
                                             double* __restrict stageTab, double* __restrict stageSp,
                                             double* __restrict k2, double* __restrict k3, double* __restrict k4)
{
  const TEvaluationContext known{parCon, c.numSt, c.hasAuxSection, c.endTime};
  EvaluateTrial<TSections>(known, st, rate, sp, h / 2, stageSt, stageAux, stageTab, stageSp, k2, phaseIntermediate);
  EvaluateTrial<TSections>(known, st, k2, sp, h / 2, stageSt, stageAux, stageTab, stageSp, k3, phaseIntermediate);
  EvaluateTrial<TSections>(known, st, k3, sp, h, stageSt, stageAux, stageTab, stageSp, k4, phaseIntermediate);
  CombineSlopes(rate, k2, k3, k4, c.numSt);
  EvaluateTrial<TSections>(known, st, rate, sp, h, st, aux, tab, sp, rate, phaseNormal);
}

// Rk4Stages compiled in the model source (QUENTA_MODEL_ENTRY_POINTS), where the sections can be
// inlined into the step and the number of states is a constant.
// Its parameters are restrict-qualified itself: the compiler honours that on a function's own
// parameters even where it loses it through inlining.
void GenRk4Step(const TEvaluationContext& c, double h, const double* __restrict parCon, double* __restrict st,
                double* __restrict rate, double* __restrict aux, double* __restrict tab, double* __restrict sp,
                double* __restrict stageSt, double* __restrict stageAux, double* __restrict stageTab,
                double* __restrict stageSp, double* __restrict k2, double* __restrict k3, double* __restrict k4);
inline void GenRk4Step(const TEvaluationContext& c, const TRk4Vectors& v, double h)
{
  GenRk4Step(c, h, c.parCon, v.st, v.rate, v.aux, v.tab, v.sp, v.stageSt, v.stageAux, v.stageTab, v.stageSp, v.k2,
             v.k3, v.k4);
}

// The vectors of one Cash-Karp trial: the values saved at the start of the step (y0, k1 and the
// special-state inputs), the work vectors of the stages, the error estimate, and the run's own
// vectors, which receive the fifth-order state.
struct TCashKarpVectors {
  const double *y0, *k1;
  double* spIn;
  double *slope, *stageSt, *stageAux, *stageTab, *stageSp, *k2, *k3, *k4, *k5, *k6, *errorEstimate;
  double *st, *aux, *tab, *sp, *rate;
};

// One Cash-Karp trial of size h: five look-ahead stages, the fifth-order slope and the difference
// to the fourth-order one as the error estimate, then the fifth-order state (also for a trial that
// will be rejected). Each stage slope is divided by the stage's time offset c, so that
// y0 + c*h*slope is the stage state.
template <class TSections>
[[gnu::always_inline]] inline void CashKarpStages(
    const TEvaluationContext& c, double h, const double* __restrict parCon, const double* __restrict y0,
    const double* __restrict k1, double* __restrict spIn, double* __restrict s, double* __restrict stageSt,
    double* __restrict stageAux,
    double* __restrict stageTab, double* __restrict stageSp, double* __restrict k2, double* __restrict k3,
    double* __restrict k4, double* __restrict k5, double* __restrict k6, double* __restrict errorEstimate,
    double* __restrict st, double* __restrict aux, double* __restrict tab, double* __restrict sp,
    double* __restrict rate)
{
  const TEvaluationContext known{parCon, c.numSt, c.hasAuxSection, c.endTime};
  const int32_t n = c.numSt;
  ForEachState(n, [&](int32_t i) { s[i] = (1.0 / 5) * k1[i] / (1.0 / 5); });
  EvaluateTrial<TSections>(known, y0, s, spIn, (1.0 / 5) * h, stageSt, stageAux, stageTab, stageSp, k2,
                           phaseIntermediate);
  ForEachState(n, [&](int32_t i) { s[i] = ((3.0 / 40) * k1[i] + (9.0 / 40) * k2[i]) / (3.0 / 10); });
  EvaluateTrial<TSections>(known, y0, s, spIn, (3.0 / 10) * h, stageSt, stageAux, stageTab, stageSp, k3,
                           phaseIntermediate);
  ForEachState(n, [&](int32_t i) {
    s[i] = ((3.0 / 10) * k1[i] - (9.0 / 10) * k2[i] + (6.0 / 5) * k3[i]) / (3.0 / 5);
  });
  EvaluateTrial<TSections>(known, y0, s, spIn, (3.0 / 5) * h, stageSt, stageAux, stageTab, stageSp, k4,
                           phaseIntermediate);
  ForEachState(n, [&](int32_t i) {
    s[i] = -(11.0 / 54) * k1[i] + (5.0 / 2) * k2[i] - (70.0 / 27) * k3[i] + (35.0 / 27) * k4[i];
  });
  EvaluateTrial<TSections>(known, y0, s, spIn, h, stageSt, stageAux, stageTab, stageSp, k5,
                           phaseIntermediate);
  ForEachState(n, [&](int32_t i) {
    s[i] = ((1631.0 / 55296) * k1[i] + (175.0 / 512) * k2[i] + (575.0 / 13824) * k3[i] +
            (44275.0 / 110592) * k4[i] + (253.0 / 4096) * k5[i]) /
           (7.0 / 8);
  });
  EvaluateTrial<TSections>(known, y0, s, spIn, (7.0 / 8) * h, stageSt, stageAux, stageTab, stageSp, k6,
                           phaseIntermediate);
  ForEachState(n, [&](int32_t i) {
    s[i] = (37.0 / 378) * k1[i] + (250.0 / 621) * k3[i] + (125.0 / 594) * k4[i] + (512.0 / 1771) * k6[i];
    errorEstimate[i] = h * ((37.0 / 378 - 2825.0 / 27648) * k1[i] + (250.0 / 621 - 18575.0 / 48384) * k3[i] +
                            (125.0 / 594 - 13525.0 / 55296) * k4[i] - (277.0 / 14336) * k5[i] +
                            (512.0 / 1771 - 1.0 / 4) * k6[i]);
  });
  EvaluateTrial<TSections>(known, y0, s, spIn, h, st, aux, tab, sp, rate, phaseNormal);
}

// CashKarpStages compiled in the model source, like GenRk4Step.
void GenCashKarpStep(const TEvaluationContext& c, double h, const double* __restrict parCon,
                     const double* __restrict y0, const double* __restrict k1,
                     double* __restrict spIn, double* __restrict slope, double* __restrict stageSt,
                     double* __restrict stageAux, double* __restrict stageTab, double* __restrict stageSp,
                     double* __restrict k2, double* __restrict k3, double* __restrict k4, double* __restrict k5,
                     double* __restrict k6, double* __restrict errorEstimate, double* __restrict st,
                     double* __restrict aux, double* __restrict tab, double* __restrict sp,
                     double* __restrict rate);
inline void GenCashKarpStep(const TEvaluationContext& c, const TCashKarpVectors& v, double h)
{
  GenCashKarpStep(c, h, c.parCon, v.y0, v.k1, v.spIn, v.slope, v.stageSt, v.stageAux, v.stageTab, v.stageSp, v.k2,
                  v.k3, v.k4, v.k5, v.k6, v.errorEstimate, v.st, v.aux, v.tab, v.sp, v.rate);
}

}  // namespace quenta
