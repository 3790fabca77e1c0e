#include "walls/twinit.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
void TWINIT(State &s) {
    (void)s;
}

} // namespace koral
