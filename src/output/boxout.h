#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Output call: one record to every selected history file, the source log and the status line.
void BOXOUT(State &s, float &TIME);

} // namespace koral
