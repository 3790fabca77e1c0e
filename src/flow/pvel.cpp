#include "flow/pvel.h"

#include "flow/conrom.h"
#include "flow/critical_flow.h"
#include "flow/junction_momentum.h"
#include "flow/pressure_equation.h"
#include "util/relax.h"

namespace koral {

namespace {

// Gas constant of the molar balances and the driving heads [J/(mol K)].
constexpr float R_GAS = 8.314f;

// Mean box pressure PAV [Pa]: each box added in double precision, the sum rounded back
// to single precision after every box.
float mean_pressure(const State &s) {
    float sum = 0.0f;
    for (I4 i = 1; i <= s.NBOX; ++i)
        sum = static_cast<float>(static_cast<double>(sum) + s.P1(i));
    return sum / static_cast<float>(s.NBOX);
}

// Start values of a pass: deviations and pressures at its start, no correction yet,
// velocities at its start.
void save_pass_start(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.PDL0(i) = s.PDL1(i);
        s.P0(i) = s.P1(i);
        s.DP(i) = 0.0f;
    }
    for (I4 k = 1; k <= s.NCONN; ++k)
        s.VEL0(k) = s.VEL1(k);
}

// Moves every box pressure by the change of its deviation solved in the pass (formed in
// single precision, added in double precision) and returns the mean solved deviation.
float apply_deviation_change(State &s) {
    float sum = 0.0f;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        sum = sum + s.PDL1(i);
        s.P1(i) = s.P1(i) + static_cast<double>(s.PDL1(i) - s.PDL0(i));
    }
    return sum / static_cast<float>(s.NBOX);
}

// The imbalance counts as met only when it is a number not above BALMAX.
bool balanced(const State &s) {
    return s.BALM <= s.BALMAX;
}

std::int32_t solve_pressure_equation(State &s, I4 &sweeps) {
    return RELAX(s.NBOX, s.MAXCN, view(s.MXCONN), view(s.CFP), view(s.PDL1), s.RLXOMG, s.RLXEPS,
                 s.EPSMCH, sweeps);
}

std::int32_t solve_correction(State &s, I4 &sweeps) {
    return RELXDP(s.NBOX, s.MAXCN, view(s.MXCONN), view(s.CFP), view(s.DP), s.RLXOMG, s.RLXEPS,
                  s.EPSMCH, sweeps, view(s.memo.IVMAX), view(s.MXIV));
}

void apply_critical_flow_limit(State &s, I4 &NVLIM) {
    VELMAX(s.NCONN, packed(s.IVCONN, s.NCONN), s.NBOX, view(s.ROGAS), s.AKAPPA, s.EPSMCH,
           view(s.P0), view(s.P1), view(s.VEL0), view(s.VEL1), view(s.VELGAS), view(s.VELF), NVLIM,
           view(s.memo.IVMAX));
}

// Rejection after the velocities of the pass were changed: they go back to the pass start.
void restore_velocities(State &s) {
    for (I4 k = 1; k <= s.NCONN; ++k)
        s.VEL1(k) = s.VEL0(k);
}

// Rejection: pressures and deviations back to the pass start, the step cut.
std::int32_t reject(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.P1(i) = s.P0(i);
        s.PDL1(i) = s.PDL0(i);
    }
    s.DTNEW = s.DT * s.DTCUT;
    return 1;
}

} // namespace

std::int32_t PVEL(State &s) {
    // Entry: no junction fixed yet, deviations from the mean pressure, valve areas.
    for (I4 k = 1; k <= s.NCONN; ++k)
        s.memo.IVMAX(k) = 0;
    const float PAV = mean_pressure(s);
    for (I4 i = 1; i <= s.NBOX; ++i)
        s.PDL1(i) = static_cast<float>(s.P1(i) - static_cast<double>(PAV));
    ARMCL(s);

    // Passes: repeated from the pressures at entry while the critical-flow limit fixes
    // further junctions.
    float PDLAV = 0.0f;
    for (;;) {
        VELOUT(s);
        I4 NVLIM = 0;
        save_pass_start(s);
        DPNC(s, R_GAS);
        VFICT(s);

        PCF(s);
        I4 sweeps = 0;
        if (solve_pressure_equation(s, sweeps) != 0) {
            s.memo.rejection = {
                .test = RejectionTest::solve_failed, .what = "pressure", .count = sweeps};
            return reject(s);
        }
        s.ITRMXO = sweeps;
        if (s.ITRMXO > s.ITRMAX) {
            s.memo.rejection = {.test = RejectionTest::sweeps, .what = "pressure", .count = sweeps};
            return reject(s);
        }
        PDLAV = apply_deviation_change(s);

        if (VCL1(s) != 0) {
            restore_velocities(s);
            return reject(s);
        }
        DPCF(s);
        BALMCL(s);
        if (!balanced(s)) {
            I4 correction_sweeps = 0;
            if (solve_correction(s, correction_sweeps) != 0) {
                s.memo.rejection = {.test = RejectionTest::correction_failed,
                                    .what = "pressure correction",
                                    .count = correction_sweeps,
                                    .first = s.BALM};
                restore_velocities(s);
                return reject(s);
            }
            VCL2(s);
        }

        apply_critical_flow_limit(s, NVLIM);
        if (NVLIM == 0)
            break;
        for (I4 i = 1; i <= s.NBOX; ++i)
            s.PDL1(i) = s.PDL0(i);
    }

    // End of the passes: the imbalance of the final velocities, donor values from their
    // directions, and the deviations shifted to zero mean.
    DPCF(s);
    CONROM(s.NCONN, s.NBOX, view(s.IVCONN), view(s.VEL1), view(s.ROCONG), view(s.ROCONM),
           view(s.ROGAS), view(s.ROMIX), view(s.AMJU), view(s.AMJUC));
    BALMCL(s);
    if (!balanced(s)) {
        s.memo.rejection = {.test = RejectionTest::imbalance, .first = s.BALM};
        restore_velocities(s);
        return reject(s);
    }
    for (I4 i = 1; i <= s.NBOX; ++i)
        s.PDL1(i) = s.PDL1(i) - PDLAV;
    return 0;
}

} // namespace koral
