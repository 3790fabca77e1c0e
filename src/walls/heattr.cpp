#include "walls/heattr.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
std::int32_t HEATTR(State &s) {
    (void)s;
    return 0;
}

} // namespace koral
