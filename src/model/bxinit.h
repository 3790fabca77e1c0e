#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Builds the initial model state after a successful read.
void BXINIT(State &s);

} // namespace koral
