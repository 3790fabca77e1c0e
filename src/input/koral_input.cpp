#include "input/koral_input.h"

namespace koral {

// Placeholder until its subsystem is built: accepts and changes nothing.
std::int32_t KORAL_INPUT(State &s) {
    (void)s;
    return 0;
}

} // namespace koral
