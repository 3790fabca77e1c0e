#include "model/bxinit.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
void BXINIT(State &s) {
    (void)s;
}

} // namespace koral
