#include "flow/pressure_equation.h"

#include <cmath>
#include <limits>

namespace koral {

namespace {

// Reciprocals formed once per assembly, in single precision.
struct Factors {
    float rdt;                               // 1 / DT [1/s]
    float rr;                                // 1 / R [mol K/J]
    float rv, rh2, rn2, ro2, rarg, rkr, rxe; // reciprocal molar masses [mol/kg]
};

Factors factors(const State &s) {
    return {1.0f / s.DT,   1.0f / 8.314f,    1.0f / 0.018f,    1.0f / 0.002f,   1.0f / 0.028f,
            1.0f / 0.032f, 1.0f / 0.039948f, 1.0f / 0.083798f, 1.0f / 0.131293f};
}

// Storage coefficient of box i [mol/(Pa s)].
float storage(const State &s, const Factors &c, I4 i) {
    return s.VOL(i) * c.rr * c.rdt * (1.0f / s.T1(i));
}

// Coupling coefficient of junction k [mol/(Pa s)].
float coupling(const State &s, I4 k) {
    return s.SEC(k) * s.ROCONG(k) / s.ROCONM(k) * s.memo.VECMET(k) / s.AMJUC(k);
}

// Molar flow of junction k at velocity v [mol/s], from its from-box to its to-box.
float molar_flow(const State &s, I4 k, float v) {
    return s.SEC(k) * s.ROCONG(k) * v / s.AMJUC(k);
}

// Net molar source of box i [mol/s]: condensation, flashing, spray, recombiners and the
// gas sources of every species, added to the flow sum in this order.
float molar_sources(const State &s, const Factors &c, I4 i, float flows) {
    return flows +
           c.rv * (-(s.DCONDW(i) + s.DCONDV(i)) * s.ROV(i) + s.SCONDW(i) + s.SCONDV(i) + s.GROV(i) -
                   s.SGPSP(i) + s.SCHMV(i)) +
           (s.GROH2(i) - s.SCHMH2(i)) * c.rh2 + s.GRON2(i) * c.rn2 +
           (s.GROO2(i) - s.SCHMO2(i)) * c.ro2 + s.GROVAR(i) * c.rv + s.GROARG(i) * c.rarg +
           s.GROKR(i) * c.rkr + s.GROXE(i) * c.rxe;
}

// The pressure change a temperature change T0 -> T1 at constant amount gives, as the
// factor of P0: 1 - T0 / T1.
float heating_factor(const State &s, I4 i) {
    return 1.0f - s.T0(i) * (1.0f / s.T1(i));
}

// Right-hand side of a row: the single-precision sources plus, in double precision, the
// storage term S (level + P0 (1 - T0 / T1)).
float right_hand_side(const State &s, const Factors &c, I4 i, float flows, float S, float level) {
    const float sources = molar_sources(s, c, i, flows);
    const double stored =
        static_cast<double>(S) *
        (static_cast<double>(level) + s.P0(i) * static_cast<double>(heating_factor(s, i)));
    return static_cast<float>(static_cast<double>(sources) + stored);
}

// Sums over the junction ends of box i: the coupling coefficients written into the
// neighbour columns of its row, and the net molar inflow at the velocities v.
struct JunctionSums {
    float total = 0.0f; // sum of the coupling coefficients [mol/(Pa s)]
    float flows = 0.0f; // net molar inflow [mol/s]
};

// With `fixed_held` a junction held at a fixed velocity (forced outflow, critical flow)
// does not answer the pressures: its column is 0, though its flow still counts.
JunctionSums junction_columns(State &s, View2<I4> mx, View2<I4> iv, View2<float> cf, I4 i,
                              View1<float> v, bool fixed_held) {
    JunctionSums sums;
    for (I4 j = 1; j <= mx(i, 0); ++j) {
        const I4 k = iv(i, j);
        if (fixed_held && s.memo.IVMAX(k) != 0) {
            cf(i, j) = 0.0f;
        } else {
            const float q = coupling(s, k);
            cf(i, j) = q;
            sums.total = sums.total + q;
        }
        const float flow = molar_flow(s, k, v(k));
        sums.flows = mx(i, j) < 0 ? sums.flows - flow : sums.flows + flow;
    }
    return sums;
}

} // namespace

void PCF(State &s) {
    const Factors c = factors(s);
    const auto mx = packed(s.MXCONN, s.NBOX, 1, 0);
    const auto iv = packed(s.MXIV, s.NBOX, 1, 1);
    const auto cf = packed(s.CFP, s.NBOX, 1, 0);
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const JunctionSums sums = junction_columns(s, mx, iv, cf, i, view(s.VELF), true);
        const float S = storage(s, c, i);
        cf(i, 0) = -sums.total - S;
        cf(i, mx(i, 0) + 1) = right_hand_side(s, c, i, sums.flows, S, s.PDL0(i));
    }
}

void DPCF(State &s) {
    const Factors c = factors(s);
    const auto mx = packed(s.MXCONN, s.NBOX, 1, 0);
    const auto iv = packed(s.MXIV, s.NBOX, 1, 1);
    const auto cf = packed(s.CFP, s.NBOX, 1, 0);
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const JunctionSums sums = junction_columns(s, mx, iv, cf, i, view(s.VEL1), false);
        cf(i, 0) = -sums.total;
        const float S = storage(s, c, i);
        cf(i, mx(i, 0) + 1) = right_hand_side(s, c, i, sums.flows, S, s.PDL0(i) - s.PDL1(i));
    }
    // The reference box: the most connections, the last of equal counts.
    I4 reference = 1;
    I4 most = 1;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        if (mx(i, 0) >= most) {
            reference = i;
            most = mx(i, 0);
        }
    }
    const I4 n = mx(reference, 0);
    cf(reference, 0) = 1.0f;
    for (I4 j = 1; j <= n + 1; ++j)
        cf(reference, j) = 0.0f;
}

void BALMCL(State &s) {
    const auto mx = packed(s.MXCONN, s.NBOX, 1, 0);
    const auto cf = packed(s.CFP, s.NBOX, 1, 0);
    float balm = 0.0f;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const float term =
            std::fabs(cf(i, mx(i, 0) + 1)) / (s.VOL(i) * s.ROMIX(i)) * s.DT * s.AMJU(i);
        // An imbalance that is not a number must not pass as balanced.
        if (std::isnan(term))
            balm = std::numeric_limits<float>::quiet_NaN();
        else if (term > balm)
            balm = term;
    }
    s.BALM = balm;
}

std::int32_t RELXDP(I4 N, I4 NC, View1<I4> MX, View1<float> CF, View1<float> F, float OMEGA,
                    float EPS, float SMALL, I4 &SWEEPS, View1<I4> IVMAX, View1<I4> MXIV) {
    (void)NC; // the row counts bound the entries
    constexpr I4 max_sweeps = 10000;
    const View2<I4> nb{MX.base, MX.capacity, N, 1, 0};
    const View2<I4> iv{MXIV.base, MXIV.capacity, N, 1, 1};
    const View2<float> cf{CF.base, CF.capacity, N, 1, 0};
    const float q = 1.0f - OMEGA;
    const float bound = 1.0f / SMALL;
    SWEEPS = 1;
    for (;;) {
        I4 unconverged = 0;
        for (I4 j = 1; j <= N; ++j) {
            const I4 n = nb(j, 0);
            float sum = 0.0f;
            for (I4 m = 1; m <= n; ++m)
                if (IVMAX(iv(j, m)) == 0)
                    sum = sum + cf(j, m) * F(std::abs(nb(j, m)));
            const float diag = cf(j, 0);
            if (!(std::fabs(diag) > SMALL))
                return 1;
            const float old = F(j);
            float x = 0.0f;
            if (sum != 0.0f)
                x = q * old - OMEGA * (sum + cf(j, n + 1)) / diag;
            if (std::fabs(x) >= bound)
                return 1;
            if (x < SMALL)
                x = SMALL; // corrections are kept at least SMALL; only differences count
            if (std::fabs((x - old) / x) > EPS)
                ++unconverged;
            F(j) = x;
        }
        if (unconverged == 0)
            return 0;
        SWEEPS = SWEEPS + 1;
        if (SWEEPS > max_sweeps)
            return 1;
    }
}

} // namespace koral
