#include "transport/trans.h"

#include "props/correlations.h"
#include "transport/dust.h"
#include "transport/pools.h"
#include "transport/species_rows.h"
#include "util/relax.h"
#include "walls/wall_restore.h"

namespace koral {

namespace {

constexpr I4 NCOMP = 4;    // dust components
constexpr I4 NSUB_MAX = 5; // sub-steps a balance may take

// The transported quantities in the order they are solved.
enum Quantity : int {
    VAPOUR = 1,
    DUST = 2, // components 1 to 4 are quantities 2 to 5
    HYDROGEN = 6,
    OXYGEN,
    NITROGEN,
    ARGON,
    KRYPTON,
    XENON,
};

// Names of the transported quantities in messages, by quantity.
constexpr const char *QUANTITY_NAME[] = {
    "",
    "vapour transport",
    "Cs dust transport",
    "Sr dust transport",
    "I dust transport",
    "nul dust transport",
    "hydrogen transport",
    "oxygen transport",
    "nitrogen transport",
    "argon transport",
    "krypton transport",
    "xenon transport",
};

enum class Outcome { solved, solve_failed, too_many_substeps };

// Pools as they are at the start of the attempt's transport.
void save_pools(State &s) {
    auto &kept = s.memo.pools_before_step;
    kept.VWAT0 = s.VWAT0;
    kept.TWAT0 = s.TWAT0;
    kept.EWAT0 = s.EWAT0;
    kept.HWAT0 = s.HWAT0;
    kept.VWAT1 = s.VWAT1;
    kept.TWAT1 = s.TWAT1;
    kept.VHOLE = s.VHOLE;
    kept.TWATNX = s.TWATNX;
}

// A rejected attempt books no water: the repeated attempt books its own.
void restore_pools(State &s) {
    const auto &kept = s.memo.pools_before_step;
    s.VWAT0 = kept.VWAT0;
    s.TWAT0 = kept.TWAT0;
    s.EWAT0 = kept.EWAT0;
    s.HWAT0 = kept.HWAT0;
    s.VWAT1 = kept.VWAT1;
    s.TWAT1 = kept.TWAT1;
    s.VHOLE = kept.VHOLE;
    s.TWATNX = kept.TWATNX;
}

// Water of the attempt into the pool accumulators, and the pool update when it is due.
void book_pool_water(State &s) {
    const float t = static_cast<float>(s.TIME); // end of the attempted step
    auto WORKV = view(s.memo.WORKV);
    auto WORKT = view(s.memo.WORKT);
    SWATER(s, WORKV, WORKT);
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.VHOLE(i) = s.VHOLE(i) + s.GWOUT(i) * s.DT;
        s.VWAT1(i) = s.VWAT1(i) + WORKV(i);
        s.TWAT1(i) = s.TWAT1(i) + WORKV(i) * WORKT(i);
    }
    if (t >= s.TWATNX) {
        WATCAL(s.NBOX, s.MAXCW, packed(s.MXCONW, s.NBOX, 1, 0), view(s.FPOOL), view(s.VWAT0),
               view(s.VWAT1), view(s.TWAT0), view(s.TWAT1), view(s.EWAT0), view(s.HWAT0),
               view(s.VHOLE), WORKV, WORKT, s.EPSDEG);
        for (I4 i = 1; i <= s.NBOX; ++i) {
            s.VHOLE(i) = 0.0f;
            s.VWAT1(i) = 0.0f;
            s.TWAT1(i) = 0.0f;
        }
        s.TWATNX = s.TWATNX + s.DTWAT;
    }
}

// Start-of-attempt copies of the densities, from which a rejection restores them.
void save_densities(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.ROV0(i) = s.ROV(i);
        s.ROH20(i) = s.ROH2(i);
        s.ROO20(i) = s.ROO2(i);
        s.ROAR0(i) = s.ROAR(i);
        s.ROARG0(i) = s.ROARG(i);
        s.ROKR0(i) = s.ROKR(i);
        s.ROXE0(i) = s.ROXE(i);
    }
    s.RODUSTCOMP0 = s.RODUSTCOMP; // the whole table, whatever NBOX is
}

// Puts back the quantity that failed and every quantity solved before it, in reverse
// solving order; the dust as the whole table.
void restore_densities(State &s, int failed) {
    auto back = [&](int q, A1<float, 10> &X, const A1<float, 10> &X0) {
        if (failed >= q)
            for (I4 i = 1; i <= s.NBOX; ++i)
                X(i) = X0(i);
    };
    back(XENON, s.ROXE, s.ROXE0);
    back(KRYPTON, s.ROKR, s.ROKR0);
    back(ARGON, s.ROARG, s.ROARG0);
    back(NITROGEN, s.ROAR, s.ROAR0);
    back(OXYGEN, s.ROO2, s.ROO20);
    back(HYDROGEN, s.ROH2, s.ROH20);
    if (failed >= DUST)
        s.RODUSTCOMP = s.RODUSTCOMP0;
    back(VAPOUR, s.ROV, s.ROV0);
}

// The rest of a rejection: box temperatures, pressures, pressure deviations, junction
// velocities and walls as at the start of the attempt, and half the step proposed.
std::int32_t reject(State &s, int quantity, Outcome outcome) {
    if (outcome == Outcome::solve_failed)
        restore_densities(s, quantity);
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.T1(i) = s.T0(i);
        s.P1(i) = s.P0(i);
        s.PDL1(i) = s.PDL0(i);
    }
    for (I4 j = 1; j <= s.NCONN; ++j)
        s.VEL1(j) = s.VEL0(j);
    restore_walls(s);
    s.DTNEW = s.DT * s.DTCUT;
    return 1;
}

// The sub-steps of one quantity X: `rows(NSUB)` builds the balance of one sub-step into
// CFGL (raising NSUB where the inflow needs it), RELAX solves it in place, and
// `solved(NSUB)` sees every accepted sub-step solution. A failure is recorded as the
// reason of the rejection.
template <typename Rows, typename Solved>
Outcome substeps(State &s, int quantity, View1<float> X, Rows rows, Solved solved) {
    const char *what = QUANTITY_NAME[quantity];
    I4 NSUB = 1;
    I4 k = 0;
    do {
        k = k + 1;
        rows(NSUB);
        if (NSUB > NSUB_MAX) {
            s.memo.rejection = {.test = RejectionTest::substeps, .what = what, .count = NSUB_MAX};
            return Outcome::too_many_substeps;
        }
        I4 sweeps = 0;
        if (RELAX(s.NBOX, s.MAXCN, view(s.MXCONN), view(s.CFGL), X, s.RLXOMG, s.RLXEPS, s.EPSMCH,
                  sweeps) == 1) {
            s.memo.rejection = {.test = RejectionTest::solve_failed, .what = what, .count = sweeps};
            return Outcome::solve_failed;
        }
        if (sweeps > s.ITRMXO)
            s.ITRMXO = sweeps;
        if (sweeps > s.ITRMAX) {
            s.memo.rejection = {.test = RejectionTest::sweeps, .what = what, .count = sweeps};
            return Outcome::solve_failed;
        }
        solved(NSUB);
    } while (k < NSUB);
    return Outcome::solved;
}

void nothing_more(I4) {}

// Vapour and dust cannot be negative; a value that is not a number stays, so that the
// check of the box state after the step sees it.
void clip_below_zero(View1<float> X, I4 NBOX) {
    for (I4 i = 1; i <= NBOX; ++i)
        if (X(i) < 0.0f)
            X(i) = 0.0f;
}

// Gas density from the new partial densities and box pressure halfway to the
// ideal-gas value, with the molar mass of the start of the attempt.
void update_gas_and_pressure(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.ROGAS(i) =
            s.ROV(i) + s.ROAR(i) + s.ROO2(i) + s.ROH2(i) + s.ROARG(i) + s.ROKR(i) + s.ROXE(i);
        const float p = s.ROGAS(i) / s.AMJU(i) * 8.314f * s.T1(i);
        s.P1(i) = 0.5 * s.P1(i) + 0.5 * static_cast<double>(p);
    }
}

} // namespace

std::int32_t TRANS(State &s) {
    save_pools(s);
    book_pool_water(s);
    const std::int32_t status = TRANSP(s);
    if (status == 1)
        restore_pools(s);
    return status;
}

std::int32_t TRANSP(State &s) {
    const auto MXCONN = packed(s.MXCONN, s.NBOX, 1, 0);
    const auto MXIV = packed(s.MXIV, s.NBOX, 1, 1);
    const auto CFGL = packed(s.CFGL, s.NBOX, 1, 0);
    const auto VEL1 = view(s.VEL1);
    const auto VOL = view(s.VOL);
    const auto SEC = view(s.SEC);

    save_densities(s);
    s.memo.DUSTSEDSTEP = {};
    CONDV(s); // with the box temperatures of the heat step

    // Vapour.
    Outcome outcome = substeps(
        s, VAPOUR, view(s.ROV),
        [&](I4 &NSUB) {
            ROVCF(s.NBOX, s.MAXCN, MXCONN, MXIV, s.NCONN, view(s.ROV), VEL1, view(s.DCONDW),
                  view(s.SCONDW), view(s.DCONDV), view(s.SCONDV), view(s.SCHMV), view(s.GROV),
                  view(s.GROVAR), view(s.SGPSP), VOL, SEC, s.DT, CFGL, NSUB);
        },
        nothing_more);
    if (outcome != Outcome::solved)
        return reject(s, VAPOUR, outcome);
    clip_below_zero(view(s.ROV), s.NBOX);

    // Dust: sources and settling from the densities at the start of the attempt, then
    // each component on its own.
    const auto RODUSTCOMP = packed(s.RODUSTCOMP, s.NBOX);
    const auto GDUSTCOMP = packed(s.GDUSTCOMP, s.NBOX);
    const auto GAMDUSTCOMPSED = packed(s.GAMDUSTCOMPSED, s.NBOX);
    FILL_G_DUST(s.NBOX, NCOMP, view(s.GCS), view(s.GSR), view(s.GI), view(s.GNULL), GDUSTCOMP);
    GAMDUSTSEDCL(s.NBOX, NCOMP, VOL, view(s.VISCG), view(s.RDUST), view(s.RODST), RODUSTCOMP, s.DT,
                 GAMDUSTCOMPSED);
    for (I4 c = 1; c <= NCOMP; ++c) {
        FILL_DATA_DUST_1(s.NBOX, NCOMP, c, GDUSTCOMP, RODUSTCOMP, GAMDUSTCOMPSED, view(s.GDUST),
                         view(s.RODUST), view(s.GAMDUSTSED));
        outcome = substeps(
            s, DUST + c - 1, view(s.RODUST),
            [&](I4 &NSUB) {
                RODUSTCF(s.NBOX, s.MAXCN, MXCONN, MXIV, s.NCONN, view(s.RODUST), VEL1,
                         view(s.GAMDUSTSED), view(s.GDUST), VOL, SEC, s.DT, CFGL, NSUB);
            },
            [&](I4 NSUB) {
                // Settled in this sub-step [kg]: coefficient x new density x sub-step.
                const double length = static_cast<double>(s.DT) / NSUB;
                for (I4 i = 1; i <= s.NBOX; ++i)
                    s.memo.DUSTSEDSTEP(i, c) +=
                        static_cast<double>(s.GAMDUSTSED(i)) * s.RODUST(i) * length;
            });
        if (outcome != Outcome::solved)
            return reject(s, DUST + c - 1, outcome);
        clip_below_zero(view(s.RODUST), s.NBOX);
        FILL_DATA_DUST_2(s.NBOX, NCOMP, c, view(s.RODUST), RODUSTCOMP);
    }

    // The other gases, one after the other until one fails; they keep negative values.
    auto gas = [&](int quantity, A1<float, 10> &X, auto rows) -> bool {
        outcome = substeps(s, quantity, view(X), rows, nothing_more);
        if (outcome == Outcome::solved)
            return true;
        reject(s, quantity, outcome);
        return false;
    };
    const bool gases_solved =
        gas(HYDROGEN, s.ROH2,
            [&](I4 &NSUB) {
                ROH2CF(s.NBOX, s.MAXCN, MXCONN, MXIV, s.NCONN, view(s.ROH2), VEL1, view(s.SCHMH2),
                       view(s.GROH2), VOL, SEC, s.DT, CFGL, NSUB);
            }) &&
        gas(OXYGEN, s.ROO2,
            [&](I4 &NSUB) {
                ROO2CF(s.NBOX, s.MAXCN, MXCONN, MXIV, s.NCONN, view(s.ROO2), VEL1, view(s.SCHMO2),
                       view(s.GROO2), VOL, SEC, s.DT, CFGL, NSUB);
            }) &&
        gas(NITROGEN, s.ROAR,
            [&](I4 &NSUB) {
                ROARCF(s.NBOX, s.MAXCN, MXCONN, MXIV, s.NCONN, view(s.ROAR), VEL1, view(s.GRON2),
                       VOL, SEC, s.DT, CFGL, NSUB);
            }) &&
        gas(ARGON, s.ROARG,
            [&](I4 &NSUB) {
                ROARGCF(s.NBOX, s.MAXCN, MXCONN, MXIV, s.NCONN, view(s.ROARG), VEL1, view(s.GROARG),
                        VOL, SEC, s.DT, CFGL, NSUB);
            }) &&
        gas(KRYPTON, s.ROKR,
            [&](I4 &NSUB) {
                ROKRCF(s.NBOX, s.MAXCN, MXCONN, MXIV, s.NCONN, view(s.ROKR), VEL1, view(s.GROKR),
                       VOL, SEC, s.DT, CFGL, NSUB);
            }) &&
        gas(XENON, s.ROXE, [&](I4 &NSUB) {
            ROXECF(s.NBOX, s.MAXCN, MXCONN, MXIV, s.NCONN, view(s.ROXE), VEL1, view(s.GROXE), VOL,
                   SEC, s.DT, CFGL, NSUB);
        });
    if (!gases_solved)
        return 1;

    update_gas_and_pressure(s);
    return 0;
}

} // namespace koral
