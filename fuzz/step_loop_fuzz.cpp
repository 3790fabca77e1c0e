// Fuzz target: the model reader and the model build, then the step loop with the
// model's own phases for at most STEPS accepted steps and ATTEMPTS attempts, so that
// the physics meets strange but accepted models. A fault (koral::Fault: a refused model, a run that
// cannot go on) is an expected outcome; a crash, a sanitizer report or a hang is a
// finding.
#include <cstdint>
#include <memory>

#include "core/fault.h"
#include "fuzz_support.h"
#include "run/entry.h"
#include "support/counted_steps.h"

namespace {
// Accepted steps and attempts (accepted or rejected) per input: a step may take up to
// MAX_REJECTED_ATTEMPTS attempts, and the bound on all attempts keeps an input within
// the time limit of the fuzzing run.
constexpr int STEPS = 20;
constexpr int ATTEMPTS = 200;

// Thrown by the scenario phase when an input has used up its attempts.
struct AttemptsUsedUp {};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    koral::fuzzing::make_private_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    koral::fuzzing::InPrivateFolder folder;
    koral::fuzzing::write_model(data, size);
    auto s = std::make_unique<koral::State>();
    try {
        koral::check_init_status(*s, koral::KORAL_INIT(*s));
        koral::testing_support::CountedSteps steps;
        steps.stop_after = STEPS;
        koral::StepPhases phases = steps.phases();
        int attempts = 0;
        phases.INPUT = [&attempts, input = phases.INPUT](koral::State &st, float &time) {
            if (++attempts > ATTEMPTS)
                throw AttemptsUsedUp{};
            input(st, time);
        };
        const float end = 625.0f;
        koral::KORAL_STEP(*s, end, phases);
    } catch (const koral::Fault &) {
    } catch (const AttemptsUsedUp &) {
    }
    return 0;
}
