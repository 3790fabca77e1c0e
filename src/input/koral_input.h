#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Reads koral.input into the shared state; returns the status 0 to 6.
std::int32_t KORAL_INPUT(State &s);

} // namespace koral
