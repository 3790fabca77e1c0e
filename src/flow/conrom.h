#pragma once
// Donor-cell values of the flow junctions.
#include "core/state.h"

namespace koral {

// Donor-cell gas density ROCONG, mixture density ROCONM and molar mass AMJUC of every
// junction j = 1..NCONN. The donor is the from-box IVCONN(j) when the velocity VEL1(j)
// is strictly positive, and the to-box IVCONN(NCONN + j) otherwise, a velocity of
// exactly 0 included. IVCONN is the run of from-boxes then to-boxes.
void CONROM(const I4 &NCONN, const I4 &NBOX, View1<I4> IVCONN, View1<float> VEL1,
            View1<float> ROCONG, View1<float> ROCONM, View1<float> ROGAS, View1<float> ROMIX,
            View1<float> AMJU, View1<float> AMJUC);

// The same with IVCONN read as a table of NCONN rows (from-box, to-box).
void CONROM(const I4 &NCONN, const I4 &NBOX, View2<I4> IVCONN, View1<float> VEL1,
            View1<float> ROCONG, View1<float> ROCONM, View1<float> ROGAS, View1<float> ROMIX,
            View1<float> AMJU, View1<float> AMJUC);

} // namespace koral
