#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Flow solution of the junction network; 0 accepts the attempt, 1 rejects it.
std::int32_t PVEL(State &s);

} // namespace koral
