#pragma once
#include <cstdint>

#include "core/arrays.h"
#include "core/state.h"

namespace koral {

// Box energy equation and wall conduction step; 0 accepts the attempt, 1 rejects it.
// It solves one implicit energy row per box for the new gas temperatures T1; on
// acceptance it runs the wall conduction step with them, on rejection it puts back
// T1, P1, PDL1 and VEL1 and halves the proposed step. A box that holds no matter at all
// stops the run with a RunFault.
std::int32_t HEATTR(State &s);

// Energy rows of boxes 1..NBOX in the row format of the point-relaxation solver: row i
// of CFGL(NBOX, 0:MAXCN+1) states
//   CFGL(i,0) T1(i) + sum_k CFGL(i,k) T1(|MXCONN(i,k)|) + CFGL(i,n+1) = 0,
// backward Euler in time and upwind between boxes: storage of gas, drops, spray water
// and dust, inflows at the donor temperature, sources entering at their own temperature,
// wall heat exchange, bulk condensation, recombiner heat, spray, heat input and pressure
// work. Two-index arguments take NBOX as leading dimension; entries of a row past n+1 are
// left alone.
void TCF(const std::int32_t &NSPEC, const std::int32_t &NBOX, const std::int32_t &MAXCN,
         View2<std::int32_t> MXCONN, View2<std::int32_t> MXIV, const std::int32_t &NCONN,
         View1<float> VEL1, View1<float> T0, View1<float> TGROV, View1<float> TGROAR,
         View1<double> P0, View1<double> P1, View1<float> ROGAS, View1<float> RODROP,
         View1<float> ROV, View1<float> SPROD, View1<float> DRODDT, View1<float> CGAS,
         View2<float> CPCOEF, View1<float> RV, const float &HRH2, View1<float> DHEATW,
         View1<float> SHEATW, View1<float> DQSP, View1<float> SQSP, View1<float> DCONDV,
         View1<float> SCONDV, View1<float> SCHMH2, View1<float> GROV, View1<float> GROH2,
         View1<float> GRON2, View1<float> GROO2, View1<float> GROVAR, View1<float> GROARG,
         View1<float> GROKR, View1<float> GROXE, View1<float> QHEAT, View1<float> VOL,
         View1<float> SEC, const float &DT, View2<float> CFGL, const std::int32_t &NDUST,
         View2<float> RODUSTCOMP, View1<float> CDUST);

// TCF on the members of the shared state, as the heat step calls it.
void energy_rows(State &s);

// Total density [kg/m3] of the contents of box b: gas, suspended drops, held-up spray
// water and the four dust components, added in this order.
float RTOT(View1<float> ROGAS, View1<float> RODROP, View1<float> SPROD, View2<float> RODUSTCOMP,
           std::int32_t b);

} // namespace koral
