#pragma once
// Entry operations of the simulator and the console program around them.
#include <cstdint>

#include "core/state.h"

namespace koral {

// Runs the console program on `s`: KORAL_INIT, then KORAL_STEP to 625 s. Returns the
// process exit status.
int run_console(State &s);

} // namespace koral
