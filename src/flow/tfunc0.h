#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Start-of-step update of the derived quantities, properties and correlations: wall
// surface temperatures, burst openings, latent heat, gas and mixture densities and
// molar masses, break sources, gas-mixture properties, donor-cell values of the
// junctions and the per-step correlations, all from the state at the start of the
// attempt. Stops the run when a box holds no gas.
void TFUNC0(State &s);

// Surface temperatures TW [K] of the box faces covered by wall sides: side 1 of wall w
// gives its node 0 to face MXWALL(w, 2) of box MXWALL(w, 1), side 2 its last node
// NWSTEP(w) to face MXWALL(w, 4) of box MXWALL(w, 3). Sides facing environment boxes
// (box number above NBOX) are passed over; the later wall side wins on a shared face.
// TWALL is read with NWALL rows and nodes 0..NPMAX, MXWALL with NWALL rows, TW with
// NBOX rows.
void TFLCL0(const I4 &NWALL, const I4 &NPMAX, View2<double> TWALL, View1<I4> NWSTEP, const I4 &NBOX,
            const I4 &NFLMAX, View2<I4> MXWALL, View2<float> TW);

// Burst openings: a junction with a positive burst pressure PCON gets the flow area
// SECCON once the pressure difference of its two boxes, taken in single precision,
// exceeds PCON in either direction. An opened junction is never closed here. IVCONN
// is read as NCONN rows (from-box, to-box).
void PCHCON(const I4 &NCONN, View2<I4> IVCONN, const I4 &NBOX, View1<double> P1, View1<float> PCON,
            View1<float> SECCON, View1<float> SEC);

// Row I of the species diffusion coefficients DIFFCF and specific heats CPCOEF (both
// with NBOX rows) from the work vector: places 1..N and N+1..2N.
void DCFILL(const I4 &NBOX, const I4 &I, const I4 &N, View1<float> DIFAUX, View2<float> DIFFCF,
            View2<float> CPCOEF);

// Test of ten vectors of N values. IRES1 = -1; with ISW = 0 it becomes 0 when one of
// vectors 1 to 4 is not constant, and then 1 when one of vectors 6 to 9 has a positive
// maximum. IRES2 = -1, 0 when vector 5 is not constant, 1 when vector 10 has a
// positive maximum.
void MAXTAU(const I4 &ISW, const I4 &N, View1<float> X1, View1<float> X2, View1<float> X3,
            View1<float> X4, View1<float> X5, View1<float> X6, View1<float> X7, View1<float> X8,
            View1<float> X9, View1<float> X10, I4 &IRES1, I4 &IRES2);

} // namespace koral
