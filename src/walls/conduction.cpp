#include "walls/conduction.h"

namespace koral {

// Placeholder until its subsystem is built: changes nothing.
void TWALCL(State &s) {
    (void)s;
}

} // namespace koral
