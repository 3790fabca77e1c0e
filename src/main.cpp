// The console program: reads koral.input, runs the model to 625 s, and turns faults
// into a message on stderr and a non-zero exit status.
#include <cstdio>
#include <memory>

#include "core/fault.h"
#include "run/entry.h"

int main() {
    auto state = std::make_unique<koral::State>();
    return koral::run_console(*state);
}
