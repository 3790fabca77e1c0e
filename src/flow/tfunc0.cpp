#include "flow/tfunc0.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
void TFUNC0(State &s) {
    (void)s;
}

} // namespace koral
