/*
 * Scans channels upward from 9 and returns the first unconnected one.
 */
#include "util/free_channel.h"

namespace koral {

std::int32_t LUNFRI(State &s) {
    std::int32_t channel = 9;
    while (s.channels.is_connected(channel))
        ++channel;
    return channel;
}

} // namespace koral
