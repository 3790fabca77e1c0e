#pragma once
// Donor-cell values of the flow junctions.
#include "core/state.h"

namespace koral {

// For every junction j = 1..NCONN the donor box is its from-box IVCONN(j) when
// VEL1(j) > 0 and its to-box IVCONN(NCONN + j) otherwise (also at rest); the junction
// takes the donor's gas density ROCONG, mixture density ROCONM and molar mass AMJUC.
void CONROM(const I4 &NCONN, const I4 &NBOX, View1<I4> IVCONN, View1<float> VEL1,
            View1<float> ROCONG, View1<float> ROCONM, View1<float> ROGAS, View1<float> ROMIX,
            View1<float> AMJU, View1<float> AMJUC);

} // namespace koral
