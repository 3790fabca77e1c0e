#include "walls/conduction.h"

#include "core/fault.h"
#include "walls/tdma.h"

namespace koral {

namespace {

// A box, surface group or node number taken from a table, checked against the range
// the tables are used with (their storage would let a wrong one through).
std::int32_t checked(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    if (v < lo || v > hi)
        index_fault(v, lo, hi);
    return v;
}

// Heat flux [W/m2] of vapour condensing on a box surface: mass-transfer coefficient
// times the excess of the box vapour density over the saturated density at the
// surface, times the latent heat. No excess, no condensation.
float condensation_flux(float beta, float rov, float rovs, float rv) {
    const float excess = rov - rovs;
    const float m = excess > 0.0f ? excess : 0.0f;
    return (beta * m) * rv;
}

} // namespace

void TWCOM1(std::int32_t NBOX, std::int32_t NENV, std::int32_t NWALL, std::int32_t NFLMAX,
            View2<std::int32_t> MXWALL, View2<float> ALFA, View2<float> BETA, View1<float> RV,
            View2<float> ROVS, View1<float> T1, View1<float> ROV, View2<float> ALFENV,
            View2<float> QENVIR, View2<float> TENVIR) {
    for (std::int32_t w = 1; w <= NWALL; ++w) {
        const std::int32_t b1 = checked(MXWALL(w, 1), 1, NBOX);
        const std::int32_t f1 = checked(MXWALL(w, 2), 1, NFLMAX);
        const std::int32_t b2 = checked(MXWALL(w, 3), 1, NBOX + NENV);
        const std::int32_t f2 = checked(MXWALL(w, 4), 1, NFLMAX);
        ALFENV(w, 1) = ALFA(b1, f1);
        ALFENV(w, 2) = ALFA(b2, f2);
        const std::int32_t box[3] = {0, b1, b2};
        const std::int32_t group[3] = {0, f1, f2};
        for (std::int32_t side = 1; side <= 2; ++side) {
            const std::int32_t b = box[side];
            const std::int32_t f = group[side];
            if (b > NBOX)
                QENVIR(w, side) = 0.0f;
            else
                QENVIR(w, side) =
                    QENVIR(w, side) + condensation_flux(BETA(b, f), ROV(b), ROVS(b, f), RV(b));
        }
        TENVIR(w, 1) = T1(b1);
        TENVIR(w, 2) = T1(b2);
    }
}

void TWCCL(std::int32_t NWALL, std::int32_t NLMAX, std::int32_t NPMAX, View1<std::int32_t> NWLAYR,
           View2<std::int32_t> NPLAY, float DT, View2<float> ALFENV, View2<float> QENVIR,
           View2<float> TENVIR, View2<double> TWALL, View2<double> WLCL0, View2<double> WLCC0,
           View2<double> WLCR0, View2<double> WLCF0, View2<double> WLCL, View2<double> WLCC,
           View2<double> WLCR, View2<double> WLCF) {
    // Surface and interface rows are heat balances per unit area, where the heat
    // capacity enters as WLCC0 / DT; interior rows are per unit heat capacity, where
    // it enters as 1 / DT itself.
    const float df = 1.0f / DT;
    const double d = static_cast<double>(df);
    for (std::int32_t w = 1; w <= NWALL; ++w) {
        const std::int32_t n = checked(NWLAYR(w), 1, NLMAX);
        const std::int32_t L = checked(NPLAY(w, n), 1, NPMAX);

        // Side-1 surface: convection from the gas and condensation heat.
        WLCC(w, 0) = WLCC0(w, 0) * d + WLCR0(w, 0) + static_cast<double>(ALFENV(w, 1));
        WLCR(w, 0) = WLCR0(w, 0);
        WLCF(w, 0) = WLCF0(w, 0) * TWALL(w, 0) * d + static_cast<double>(QENVIR(w, 1)) +
                     static_cast<double>(ALFENV(w, 1) * TENVIR(w, 1));
        // Side-2 surface, likewise.
        WLCL(w, L) = WLCL0(w, L);
        WLCC(w, L) = WLCC0(w, L) * d + WLCL0(w, L) + static_cast<double>(ALFENV(w, 2));
        WLCF(w, L) = WLCF0(w, L) * TWALL(w, L) * d + static_cast<double>(QENVIR(w, 2)) +
                     static_cast<double>(ALFENV(w, 2) * TENVIR(w, 2));

        for (std::int32_t j = 1; j <= n; ++j) {
            const std::int32_t Y = NPLAY(w, j);
            if (j < n) {
                // Interface node: the half cells of both layers.
                WLCL(w, Y) = WLCL0(w, Y);
                WLCC(w, Y) = WLCC0(w, Y) * d + WLCL0(w, Y) + WLCR0(w, Y);
                WLCR(w, Y) = WLCR0(w, Y);
                WLCF(w, Y) = WLCF0(w, Y) * TWALL(w, Y) * d;
            }
            for (std::int32_t k = NPLAY(w, j - 1) + 1; k <= Y - 1; ++k) {
                WLCL(w, k) = WLCL0(w, k);
                WLCC(w, k) = WLCC0(w, k) + d;
                WLCR(w, k) = WLCR0(w, k);
                WLCF(w, k) = TWALL(w, k) * d;
            }
        }
    }
}

void TWCALC(std::int32_t NWALL, std::int32_t NPMAX, View1<std::int32_t> NWSTEP, View2<double> WLCL,
            View2<double> WLCC, View2<double> WLCR, View2<double> WLCF, View2<double> TWALL,
            View2<double> CWORK, View1<double> W) {
    // Column c of the work table, nodes 0..NPMAX.
    auto column = [&](std::int32_t c) { return View1<double>{&CWORK(0, c), NPMAX + 1, 0}; };
    for (std::int32_t w = 1; w <= NWALL; ++w) {
        const std::int32_t n = checked(NWSTEP(w), 1, NPMAX);
        for (std::int32_t k = 0; k <= n; ++k) {
            CWORK(k, 1) = WLCL(w, k);
            CWORK(k, 2) = WLCC(w, k);
            CWORK(k, 3) = WLCR(w, k);
            CWORK(k, 4) = WLCF(w, k);
            CWORK(k, 5) = TWALL(w, k);
        }
        TDMA(0, n, column(1), column(2), column(3), column(4), column(5), W);
        for (std::int32_t k = 0; k <= n; ++k)
            TWALL(w, k) = CWORK(k, 5);
    }
}

void TWCOM2(std::int32_t NBOX, std::int32_t NENV, std::int32_t NWALL, std::int32_t NFLMAX,
            std::int32_t NPMAX, View1<std::int32_t> NWSTEP, View2<std::int32_t> MXWALL,
            View2<double> TWALL, View2<float> TW, View1<float> TWOUT) {
    for (std::int32_t w = 1; w <= NWALL; ++w) {
        const std::int32_t L = checked(NWSTEP(w), 1, NPMAX);
        const std::int32_t b1 = checked(MXWALL(w, 1), 1, NBOX);
        const std::int32_t f1 = checked(MXWALL(w, 2), 1, NFLMAX);
        TW(b1, f1) = static_cast<float>(TWALL(w, 0));
        const std::int32_t b2 = checked(MXWALL(w, 3), 1, NBOX + NENV);
        if (b2 <= NBOX)
            TW(b2, checked(MXWALL(w, 4), 1, NFLMAX)) = static_cast<float>(TWALL(w, L));
        else
            TWOUT(b2 - NBOX) = static_cast<float>(TWALL(w, L));
    }
}

void TWALCL(State &s) {
    // Work storage of the solve: five node columns (lower, diagonal, upper coefficients,
    // right-hand sides, temperatures) and the solver's scratch. Nothing in them
    // carries over from one call to the next.
    Mat<double, 0, MXNOD, 1, 5> CWORK;
    Vec<double, 1, 2 * MXNOD> W;

    const std::int32_t rows = s.NBOX + s.NENV;
    TWCOM1(s.NBOX, s.NENV, s.NWALL, s.NFLMAX, packed(s.MXWALL, s.NWALL), packed(s.ALFA, rows),
           packed(s.BETA, s.NBOX), view(s.RV), packed(s.ROVS, s.NBOX), view(s.T1), view(s.ROV),
           packed(s.ALFENV, s.NWALL), packed(s.QENVIR, s.NWALL), packed(s.TENVIR, s.NWALL));
    TWCCL(s.NWALL, s.NLMAX, s.NPMAX, view(s.NWLAYR), packed(s.NPLAY, s.NWALL, 1, 0), s.DT,
          packed(s.ALFENV, s.NWALL), packed(s.QENVIR, s.NWALL), packed(s.TENVIR, s.NWALL),
          packed(s.TWALL, s.NWALL, 1, 0), packed(s.WLCL0, s.NWALL, 1, 0),
          packed(s.WLCC0, s.NWALL, 1, 0), packed(s.WLCR0, s.NWALL, 1, 0),
          packed(s.WLCF0, s.NWALL, 1, 0), packed(s.WLCL, s.NWALL, 1, 0),
          packed(s.WLCC, s.NWALL, 1, 0), packed(s.WLCR, s.NWALL, 1, 0),
          packed(s.WLCF, s.NWALL, 1, 0));
    TWCALC(s.NWALL, s.NPMAX, view(s.NWSTEP), packed(s.WLCL, s.NWALL, 1, 0),
           packed(s.WLCC, s.NWALL, 1, 0), packed(s.WLCR, s.NWALL, 1, 0),
           packed(s.WLCF, s.NWALL, 1, 0), packed(s.TWALL, s.NWALL, 1, 0),
           packed(CWORK, s.NPMAX + 1, 0, 1), view(W));
    TWCOM2(s.NBOX, s.NENV, s.NWALL, s.NFLMAX, s.NPMAX, view(s.NWSTEP), packed(s.MXWALL, s.NWALL),
           packed(s.TWALL, s.NWALL, 1, 0), packed(s.TW, s.NBOX), view(s.TWOUT));
}

} // namespace koral
