#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Spray cascade, run after every accepted step; its terms act in the next step.
void SPRAY(State &s);

} // namespace koral
