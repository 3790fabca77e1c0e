#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Wall set-up: grid, initial wall temperatures and constant conduction coefficients.
void TWINIT(State &s);

} // namespace koral
