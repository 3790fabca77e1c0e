#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Output call after an accepted step, with the time at its end [s]: the block of
// per-box source lines on channel 1000, the mass tallies, the console status line and
// one record to every selected history file. The first call creates every history
// file with its header line, or deletes it when its switch deselects it.
void BOXOUT(State &s, float &TIME);

} // namespace koral
