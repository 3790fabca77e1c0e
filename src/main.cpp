// The console program: reads koral.input, runs the model to 625 s, and turns faults
// into a message on stderr and a non-zero exit status.
#include <memory>

#include "run/entry.h"
#include "run/process.h"

int main() {
    // Before any file is opened: the console descriptors are in place, and a file-size
    // limit makes a write fail with a message rather than end the program.
    koral::open_standard_descriptors();
    koral::ignore_file_size_signal();
    auto state = std::make_unique<koral::State>();
    return koral::run_console(*state);
}
