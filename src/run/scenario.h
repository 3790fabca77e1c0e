#pragma once
// The built-in boundary scenario, applied before every attempt of a step.
#include "core/state.h"

namespace koral {

// Sets the external sources of the scenario for model time `time` [s]: a constant
// supply of nitrogen (45 kg/s) and oxygen (12 kg/s) at 299.15 K into box 1 with a forced
// outflow of 57 kg/s, and dust sources into boxes 2 to 5 that act only at time 0 or
// earlier. Touches no other source.
void INPUT(State &s, float &time);

} // namespace koral
