#include "run/entry.h"

namespace koral {

int run_console(State &s) {
    s.channels.flush_1000();
    return 0;
}

} // namespace koral
