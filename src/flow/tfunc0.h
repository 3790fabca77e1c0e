#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Start-of-step update of the derived quantities, properties and correlations.
void TFUNC0(State &s);

} // namespace koral
