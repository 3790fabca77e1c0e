#pragma once
// The first free file channel.
#include <cstdint>

#include "core/state.h"

namespace koral {

// The first channel from 9 upwards that is not connected to a file. The answer holds
// until the next channel is connected, so the caller connects it at once.
std::int32_t LUNFRI(State &s);

} // namespace koral
