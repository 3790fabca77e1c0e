#include "output/boxout.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
void BOXOUT(State &s, float &TIME) {
    (void)s;
    (void)TIME;
}

} // namespace koral
