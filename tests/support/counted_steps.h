#pragma once
// Test, benchmark and fuzz support: the model's own step phases, wrapped so that the
// caller learns where each accepted step begins and ends and can end a run after a
// given number of accepted steps.
#include <functional>
#include <limits>

#include "run/entry.h"

namespace koral::testing_support {

struct CountedSteps {
    // Called before the first attempt of step n (counted from 1) and after the
    // end-of-step update of step n, once it is accepted.
    std::function<void(int)> before_step;
    std::function<void(int)> after_step;
    // The run ends after this many accepted steps, as if the end time were reached;
    // 0 lets it run to its end time.
    int stop_after = 0;

    int started = 0;  // steps whose first attempt has begun
    int accepted = 0; // accepted steps

    // The phases of `inner` with the counting around them. The table refers to this
    // object, which must outlive the run.
    StepPhases phases(const StepPhases &inner = model_phases()) {
        StepPhases p = inner;
        p.INPUT = [this, input = inner.INPUT](State &s, float &time) {
            if (started == accepted) {
                ++started;
                if (before_step)
                    before_step(started);
            }
            input(s, time);
        };
        p.TFUNC1 = [this, tfunc1 = inner.TFUNC1](State &s) {
            tfunc1(s);
            ++accepted;
            if (after_step)
                after_step(accepted);
            // The loop ends a run once the model time TIMEF is at or past the end
            // time; every model time is past the lowest float.
            if (stop_after > 0 && accepted >= stop_after)
                s.TEND = std::numeric_limits<float>::lowest();
        };
        return p;
    }
};

} // namespace koral::testing_support
