#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Water pools and species and dust transport; 0 accepts the attempt, 1 rejects it.
std::int32_t TRANS(State &s);

} // namespace koral
