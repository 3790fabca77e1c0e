#pragma once
#include "core/state.h"

namespace koral {

// The wall step of an attempt advances the wall node temperatures and adds to the
// condensation heat flux. When a later phase of the same attempt (the transport)
// rejects it, the repeated attempt must start the walls from where this one did.

// Keeps TWALL and QENVIR as they are just before the wall step of the attempt.
void save_walls(State &s);

// Puts back what save_walls kept in this attempt; nothing when nothing was kept.
void restore_walls(State &s);

} // namespace koral
