#pragma once
// Small tests on lists of integers.
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// The smallest k in 1..m that does not occur among IVECT(1..n); 0 when every k occurs
// or when m < 1.
std::int32_t NATTST(View1<std::int32_t> IVECT, std::int32_t n, std::int32_t m);

// How many of the numbers 1..n occur among IVECT(1..n), each counted once.
std::int32_t NDIFFR(View1<std::int32_t> IVECT, std::int32_t n);

// How many of IVECT(1..n) are not zero.
std::int32_t NSIGN(View1<std::int32_t> IVECT, std::int32_t n);

} // namespace koral
