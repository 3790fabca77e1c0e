#include "walls/spray.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
void SPRAY(State &s) {
    (void)s;
}

} // namespace koral
