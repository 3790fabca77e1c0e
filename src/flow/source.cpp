#include "flow/source.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
void SOURCE(State &s) {
    (void)s;
}

} // namespace koral
