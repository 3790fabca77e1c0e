#pragma once
// Entry operations of the simulator and the console program around them.
#include <cstdint>
#include <functional>

#include "core/state.h"

namespace koral {

// The phases of one time step, in the order the loop calls them. The run uses the
// model's own phases (model_phases()); a test may put recording phases in their place.
struct StepPhases {
    std::function<void(State &, float &)> INPUT;  // scenario sources for the attempt
    std::function<void(State &)> TFUNC0;          // start-of-step update
    std::function<void(State &)> SOURCE;          // source terms
    std::function<std::int32_t(State &)> PVEL;    // flow solution: 0 accepts, 1 rejects
    std::function<std::int32_t(State &)> HEATTR;  // heat step: 0 accepts, 1 rejects
    std::function<std::int32_t(State &)> TRANS;   // species transport: 0 accepts, 1 rejects
    std::function<void(State &)> SPRAY;           // spray model of the accepted step
    std::function<void(State &)> TFUNC1;          // end-of-step update and step growth
    std::function<void(State &, float &)> BOXOUT; // history records
};

const StepPhases &model_phases();

// Consecutive rejected attempts of one step after which the run stops.
inline constexpr int MAX_REJECTED_ATTEMPTS = 100;

// Reads koral.input and, when the status is 0, builds the initial model. Returns the
// reader's status: 0 success, 1 the file could not be opened, 2 to 6 inconsistent wall
// data.
std::int32_t KORAL_INIT(State &s);

// Advances the model from time 0 to `end_time` [s] and returns the number of accepted
// steps. Faults (RunFault) stop it when a step is rejected MAX_REJECTED_ATTEMPTS times
// in a row, when the proposed step at the start of a step is not positive, when an
// accepted step leaves the model time TIME unchanged, and when a box pressure,
// temperature, gas density or dust density is no longer a finite number after a step.
std::int32_t KORAL_STEP(State &s, const float &end_time, const StepPhases &phases = model_phases());

// Throws an InputError that names a non-zero status of KORAL_INIT and its meaning and,
// for status 1, the system's reason; for the wall statuses 2 to 6, the wall, its side
// and the value found in `s`.
void check_init_status(const State &s, std::int32_t status);

// Writes the eight lines of the entry-point check to the console and ends the program
// with exit status 0.
[[noreturn]] void TEST_KORAL();

// Runs the console program on `s`: KORAL_INIT, then KORAL_STEP to 625 s. A fault ends
// it with "koral: <message>" on stderr. Channel 1000 is flushed on every path. Returns
// the process exit status: 0 success, 1 input problems, 2 run-time faults.
int run_console(State &s);

} // namespace koral
