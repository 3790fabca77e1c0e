#pragma once
// Hunt-and-bisect search in a monotonic table (used by the water/steam lookup).
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// Brackets x in the table XX(1..n), ascending or descending (non-strictly). JLO carries
// a starting guess in (any value outside 1..n means none) and the lower index of the
// bracket out; JHI is the upper index. Index 0 stands for the place before the first
// entry and n + 1 for the place after the last; x equal to either end entry lies
// inside the table.
void FINDJ(View1<float> XX, std::int32_t n, float x, std::int32_t &JLO, std::int32_t &JHI);

} // namespace koral
