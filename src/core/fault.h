#pragma once
// Faults end a run with a message for a person and a documented exit status:
// 1 for a model file that cannot be used, 2 for a run that cannot go on.
#include <stdexcept>
#include <string>

namespace koral {

struct Fault : std::runtime_error {
    int status;
    Fault(const std::string &message, int exit_status)
        : std::runtime_error(message), status(exit_status) {}
};

// A model file that cannot be read or used as it stands.
struct InputError : Fault {
    explicit InputError(const std::string &message) : Fault(message, 1) {}
};

// A run that cannot go on: an index outside a capacity, a step rejected without
// end, a state that is no longer a number.
struct RunFault : Fault {
    explicit RunFault(const std::string &message) : Fault(message, 2) {}
};

// The system's reason for a failed file operation ("No space left on device") from
// its error number.
std::string system_reason(int error_number);

// A value for a message, with nine significant digits, independent of the locale.
std::string message_number(double v);

// Shortest decimal form of a value that reads back to it, independent of the locale.
std::string real_text(float v);
std::string real_text(double v);

[[noreturn]] void index_fault(long index, long lower, long upper);
[[noreturn]] void place_fault(long place, long capacity);

} // namespace koral
