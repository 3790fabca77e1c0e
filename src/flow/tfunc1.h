#pragma once
#include "core/state.h"

namespace koral {

// End-of-step update after an accepted step: junction flows and inventories, step
// growth, recombiners, combustion diagnostics.
void TFUNC1(State &s);

} // namespace koral
