#pragma once
// Coefficient rows of the implicit upwind mass balance of one transported gas or dust
// component, one row per box, in the layout that RELAX solves (util/relax.h).
//
// One sub-step of length DT / NSUB gives for box i, with X the new density and X_old
// the value X holds when the rows are built:
//   VOL (X(i) - X_old(i)) NSUB / DT = sum over inflows of q X(donor)
//                                     - (outflow sum + D(i)) X(i) + explicit terms,
// q = |VEL1| SEC of each junction [m3/s]. The row of box i in CFGL (NBOX, 0:MAXCN + 1)
// holds the diagonal in column 0, q of each junction end k = 1..n that brings flow into
// the box (0 for the others) in column k and the right-hand side in column n + 1, with
// n = MXCONN(i, 0).
//
// Sub-steps: NSUB (in/out) is raised, and every row rebuilt, until in every box the
// inflow sum is below the outflow sum plus VOL NSUB / DT; it never goes beyond 6, and 6
// means that five sub-steps are not enough (the caller rejects the attempt).
#include "core/state.h"

namespace koral {

// Vapour: implicit sink DCONDV; right-hand side
// ROV (V - DCONDW) + SCONDW + SCONDV + SCHMV + GROV + GROVAR - SGPSP.
void ROVCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROV,
           View1<float> VEL1, View1<float> DCONDW, View1<float> SCONDW, View1<float> DCONDV,
           View1<float> SCONDV, View1<float> SCHMV, View1<float> GROV, View1<float> GROVAR,
           View1<float> SGPSP, View1<float> VOL, View1<float> SEC, float DT, View2<float> CFGL,
           I4 &NSUB);

// Hydrogen: ROH2 V - SCHMH2 + GROH2.
void ROH2CF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROH2,
            View1<float> VEL1, View1<float> SCHMH2, View1<float> GROH2, View1<float> VOL,
            View1<float> SEC, float DT, View2<float> CFGL, I4 &NSUB);

// Oxygen: ROO2 V - SCHMO2 + GROO2.
void ROO2CF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROO2,
            View1<float> VEL1, View1<float> SCHMO2, View1<float> GROO2, View1<float> VOL,
            View1<float> SEC, float DT, View2<float> CFGL, I4 &NSUB);

// Nitrogen: ROAR V + GRON2.
void ROARCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROAR,
            View1<float> VEL1, View1<float> GRON2, View1<float> VOL, View1<float> SEC, float DT,
            View2<float> CFGL, I4 &NSUB);

// Argon, krypton, xenon: density V + source.
void ROARGCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROARG,
             View1<float> VEL1, View1<float> GROARG, View1<float> VOL, View1<float> SEC, float DT,
             View2<float> CFGL, I4 &NSUB);
void ROKRCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROKR,
            View1<float> VEL1, View1<float> GROKR, View1<float> VOL, View1<float> SEC, float DT,
            View2<float> CFGL, I4 &NSUB);
void ROXECF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROXE,
            View1<float> VEL1, View1<float> GROXE, View1<float> VOL, View1<float> SEC, float DT,
            View2<float> CFGL, I4 &NSUB);

// Dust component being transported: implicit sink GAMDUSTSED (settling); right-hand
// side RODUST V + GDUST.
void RODUSTCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> RODUST,
              View1<float> VEL1, View1<float> GAMDUSTSED, View1<float> GDUST, View1<float> VOL,
              View1<float> SEC, float DT, View2<float> CFGL, I4 &NSUB);

} // namespace koral
