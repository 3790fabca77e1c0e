#include "flow/pvel.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
std::int32_t PVEL(State &s) {
    (void)s;
    return 0;
}

} // namespace koral
