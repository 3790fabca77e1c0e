#pragma once
// Dust components carried with the gas: density sums, sources and sedimentation.
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// Total dust density [kg/m3] of box I: RESULT = 0, then RODUSTCOMP(I, k) added for
// k = 1..NCOMP in this order, the table read with NBOX as leading dimension.
void EXTRACT_DATA_DUST(const std::int32_t &NBOX, const std::int32_t &NCOMP, const std::int32_t &I,
                       View2<float> RODUSTCOMP, float &RESULT);

} // namespace koral
