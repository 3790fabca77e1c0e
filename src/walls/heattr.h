#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Box energy equation and wall conduction step; 0 accepts the attempt, 1 rejects it.
std::int32_t HEATTR(State &s);

} // namespace koral
