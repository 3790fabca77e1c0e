#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Wall condensation, bulk condensation and wall heat-exchange source terms.
void SOURCE(State &s);

} // namespace koral
