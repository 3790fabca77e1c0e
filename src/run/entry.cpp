#include "run/entry.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "core/fault.h"
#include "flow/pvel.h"
#include "flow/source.h"
#include "flow/tfunc0.h"
#include "flow/tfunc1.h"
#include "input/koral_input.h"
#include "model/bxinit.h"
#include "output/boxout.h"
#include "run/scenario.h"
#include "transport/trans.h"
#include "walls/heattr.h"
#include "walls/spray.h"

namespace koral {

namespace {

// Stops the run when a box pressure, temperature, gas density or dust density is no
// longer a finite number after an accepted step: everything later would be computed
// from it.
void check_box_state(State &s) {
    const auto RODUSTCOMP = packed(s.RODUSTCOMP, s.NBOX);
    for (std::int32_t i = 1; i <= s.NBOX; ++i) {
        std::string quantity;
        double value = 0.0;
        if (!std::isfinite(s.P1(i))) {
            quantity = "pressure P1";
            value = s.P1(i);
        } else if (!std::isfinite(s.T1(i))) {
            quantity = "temperature T1";
            value = s.T1(i);
        } else if (!std::isfinite(s.ROGAS(i))) {
            quantity = "gas density ROGAS";
            value = s.ROGAS(i);
        }
        for (std::int32_t c = 1; c <= 4 && quantity.empty(); ++c)
            if (!std::isfinite(RODUSTCOMP(i, c))) {
                quantity = "dust density RODUSTCOMP of component " + std::to_string(c);
                value = RODUSTCOMP(i, c);
            }
        if (!quantity.empty())
            throw RunFault("box " + std::to_string(i) + ": " + quantity + " is " +
                           message_number(value) + " after the step to model time " +
                           message_number(s.TIMEF) + " s");
    }
}

// How a linear solve failed: no convergence within its sweeps, or a sweep that met a
// diagonal too small or a value too large.
std::string broke_off(const State &s, const std::string &what, I4 sweeps) {
    if (sweeps > 10000)
        return "the " + what + " solve did not converge within 10000 sweeps (RLXEPS " +
               message_number(s.RLXEPS) + ")";
    return "the " + what + " solve broke off in sweep " + std::to_string(sweeps) +
           " on a diagonal not above EPSMCH " + message_number(s.EPSMCH) +
           " or a value of magnitude 1/EPSMCH or more";
}

// A value with its unit, or "not a number": such a value meets no limit and cannot be
// compared with one.
std::string value_text(double v, const char *unit) {
    return std::isnan(v) ? "not a number" : message_number(v) + unit;
}

// The imbalance test: BALM `relation` BALMAX, or BALM not a number.
std::string imbalance(const State &s, float BALM, const char *relation) {
    const std::string BALMAX = "BALMAX " + message_number(s.BALMAX);
    if (std::isnan(BALM))
        return "the largest relative mass imbalance BALM is not a number, so it does not meet " +
               BALMAX;
    return "the largest relative mass imbalance BALM " + message_number(BALM) + " " + relation +
           " " + BALMAX;
}

// The velocity-stage test of a junction: the accelerations of its two stages differ by
// more than EPSVEL of their mean, or one of them is no finite number.
std::string velocity_stages(const State &s, const Rejection &r) {
    const std::string stages = "the two velocity stages of junction " + std::to_string(r.junction) +
                               " disagree: their accelerations ";
    const std::string EPSVEL = "EPSVEL " + message_number(s.EPSVEL) + " of their mean";
    if (!std::isfinite(r.first) || !std::isfinite(r.second))
        return stages + "are " + value_text(r.first, " m/s2") + " and " +
               value_text(r.second, " m/s2") + ", which cannot be compared within " + EPSVEL;
    return stages + message_number(r.first) + " and " + message_number(r.second) +
           " m/s2 differ by more than " + EPSVEL;
}

// What a rejecting test found, and the setting that governs it; empty when the
// rejecting phase recorded no test.
std::string rejection_reason(const State &s, const Rejection &r) {
    const std::string what = r.what;
    switch (r.test) {
    case RejectionTest::none:
        return "";
    case RejectionTest::solve_failed:
        return broke_off(s, what, r.count);
    case RejectionTest::correction_failed:
        return imbalance(s, r.first, "was above") + " and " + broke_off(s, what, r.count);
    case RejectionTest::sweeps:
        return "the " + what + " solve needed " + std::to_string(r.count) +
               " sweeps, more than ITRMAX " + std::to_string(s.ITRMAX);
    case RejectionTest::velocity_stages:
        return velocity_stages(s, r);
    case RejectionTest::imbalance:
        return imbalance(s, r.first, "stayed above");
    case RejectionTest::substeps:
        return "the " + what + " needed more than " + std::to_string(r.count) +
               " sub-steps: the inflow into a box is not below its outflow plus its volume over "
               "a fifth of the step";
    }
    return "";
}

// A rejecting attempt: the phase, the test it recorded and the step length it had.
struct RejectedAttempt {
    const char *by = nullptr;
    Rejection test;
    float length = 0.0f;
};

// The message of a step rejected without end. It names the test behind the last
// rejection and, when another test rejected the step's first attempt, that one too: as
// the step shrinks, the test that started the cuts can give way to another.
std::string rejections_message(const State &s, int rejected, const RejectedAttempt &first,
                               const RejectedAttempt &last) {
    auto described = [&](const RejectedAttempt &a) {
        const std::string reason = rejection_reason(s, a.test);
        return std::string(a.by) + (reason.empty() ? "" : ": " + reason);
    };
    std::string message = "time step rejected " + std::to_string(rejected) +
                          " times in a row at model time " +
                          value_text(s.TIME - static_cast<double>(s.DT), " s") + ": step length " +
                          value_text(last.length, " s") + ", last rejected by " + described(last);
    const bool same_test = std::string_view(first.by) == last.by &&
                           first.test.test == last.test.test &&
                           std::string_view(first.test.what) == last.test.what;
    if (!same_test)
        message += "; the first attempt, of " + value_text(first.length, " s") +
                   ", was rejected by " + described(first);
    return message;
}

} // namespace

const StepPhases &model_phases() {
    static const StepPhases phases{INPUT, TFUNC0, SOURCE, PVEL,  HEATTR,
                                   TRANS, SPRAY,  TFUNC1, BOXOUT};
    return phases;
}

std::int32_t KORAL_INIT(State &s) {
    const std::int32_t status = KORAL_INPUT(s);
    if (status == 0)
        BXINIT(s);
    return status;
}

std::int32_t KORAL_STEP(State &s, const float &end_time, const StepPhases &phases) {
    s.TEND = end_time;
    std::int32_t steps = 0;
    s.TIMEF = 0.0f;
    s.TIME = 0.0;
    for (;;) {
        // Start of a step: a step that is not positive would never reach the end time.
        if (s.DTNEW <= 0.0f)
            throw RunFault("the proposed time step " + message_number(s.DTNEW) +
                           " s is not positive at model time " + message_number(s.TIMEF) + " s");
        // Clip the step to the remaining time; the clipped value stays proposed.
        const float remaining = s.TEND - s.TIMEF;
        if (!(s.DTNEW < remaining))
            s.DTNEW = remaining;
        s.DT = s.DTNEW;
        const double step_start = s.TIME;
        s.TIME = s.TIME + static_cast<double>(s.DT);

        int rejected = 0;
        RejectedAttempt first;
        for (;;) {
            // Start of an attempt: after a rejection, move the end of the step from
            // start + old DT to start + new DT.
            if (s.DT != s.DTNEW) {
                s.TIME = s.TIME - static_cast<double>(s.DT);
                s.DT = s.DTNEW;
                s.TIME = s.TIME + static_cast<double>(s.DT);
            }
            s.TIMEF = static_cast<float>(s.TIME);
            s.memo.rejection = {};
            phases.INPUT(s, s.TIMEF);
            phases.TFUNC0(s);
            phases.SOURCE(s);
            const char *rejected_by = nullptr;
            if (phases.PVEL(s) == 1)
                rejected_by = "PVEL";
            else if (phases.HEATTR(s) == 1)
                rejected_by = "HEATTR";
            else if (phases.TRANS(s) == 1)
                rejected_by = "TRANS";
            if (rejected_by == nullptr)
                break;
            const RejectedAttempt attempt{rejected_by, s.memo.rejection, s.DT};
            if (rejected == 0)
                first = attempt;
            if (++rejected >= MAX_REJECTED_ATTEMPTS)
                throw RunFault(rejections_message(s, rejected, first, attempt));
        }

        // The attempt is accepted. A step too short to move the model time would be
        // repeated without end, never reaching the end time.
        if (s.TIME == step_start)
            throw RunFault("the accepted time step " + message_number(s.DT) +
                           " s does not advance the model time " + message_number(step_start) +
                           " s");
        phases.SPRAY(s);
        phases.TFUNC1(s);
        s.TIMEF = static_cast<float>(s.TIME);
        if (steps % 100 == 0)
            phases.BOXOUT(s, s.TIMEF);
        steps = steps + 1;
        check_box_state(s);
        if (s.TIMEF >= s.TEND)
            return steps;
    }
}

void check_init_status(const State &s, std::int32_t status) {
    const char *meaning = "unknown status";
    switch (status) {
    case 0:
        return;
    case 1:
        meaning = "the file could not be opened";
        break;
    case 2:
        meaning = "in some wall the outer coordinate of a layer is not greater than that of "
                  "the layer before";
        break;
    case 3:
        meaning = "a side-1 box of a wall lies outside 1 to NBOX";
        break;
    case 4:
        meaning = "a side-1 surface group of a wall lies outside 1 to NFLMAX";
        break;
    case 5:
        meaning = "a side-2 box or environment box of a wall lies outside 1 to NBOX + NENV";
        break;
    case 6:
        meaning = "a side-2 surface group of a wall lies outside 1 to NFLMAX";
        break;
    }
    const std::string detail =
        status == 1 ? model_file_open_reason() : wall_status_detail(s, status);
    throw InputError("koral.input: status " + std::to_string(status) + ": " + meaning +
                     (detail.empty() ? "" : " (" + detail + ")") + "; the model was not built");
}

void TEST_KORAL() {
    static const char *const FLAG[4] = {" INIT ", " STEP ", " DUMP ", " ERR  "};
    for (int i = 1; i <= 4; ++i) {
        std::cout << " koral get: " << FLAG[i - 1] << '\n';
        std::cout << " KORAL return: " << i << '\n';
    }
    std::cout.flush();
    std::exit(0);
}

int run_console(State &s) {
    int status = 0;
    try {
        check_init_status(s, KORAL_INIT(s));
        const float end_time = 625.0f;
        KORAL_STEP(s, end_time);
    } catch (const Fault &fault) {
        std::cout.flush();
        std::cerr << "koral: " << fault.what() << std::endl;
        status = fault.status;
    } catch (const std::exception &failure) {
        // A failure of the run-time library (memory, streams) is a run that cannot go
        // on; it ends the same way, so that channel 1000 is still flushed.
        std::cout.flush();
        std::cerr << "koral: " << failure.what() << std::endl;
        status = 2;
    }
    // The log is buffered: a failure to write it may show only now, and a run whose
    // log is lost has not succeeded.
    try {
        s.channels.flush_1000();
    } catch (const Fault &fault) {
        std::cerr << "koral: " << fault.what() << std::endl;
        if (status == 0)
            status = fault.status;
    }
    return status;
}

} // namespace koral
