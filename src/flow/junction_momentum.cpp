#include "flow/junction_momentum.h"

#include <cmath>

namespace koral {

namespace {

// From-box and to-box of junction k.
I4 from_box(const State &s, I4 k) {
    return s.IVCONN(k);
}
I4 to_box(const State &s, I4 k) {
    return s.IVCONN(s.NCONN + k);
}

// Weight per flow area [kg/m2] of the gas column between a box's reference elevation
// and the junction elevation, m = HCONN - HBOX above it, as it enters the driving head:
// ROMIX (0 - m) - ROGAS (0.5 h (0 - m^2) - h^2 / 6 (0 - m^3)), h the reciprocal scale
// height of the gas [1/m]. This is minus the weight of the column.
struct Column {
    float mixture; // ROMIX (0 - m)
    float gas;     // 0.5 h (0 - m^2) - h^2 / 6 (0 - m^3)
};

Column column(float romix, float h, float m) {
    const float m2 = m * m;
    const float m3 = m2 * m;
    return {romix * (0.0f - m), 0.5f * h * (0.0f - m2) - 0.16666667f * (h * h) * (0.0f - m3)};
}

// Rate at which a junction's velocity falls [m/s2]: (ZITA |v| v + s + L) / RLXL, with
// the SVEL term s and the pressure and head force L held fixed.
float deceleration(float zita, float v, float svel_term, float force, float r) {
    return (zita * std::fabs(v) * v + svel_term + force) * r;
}

} // namespace

void ARMCL(State &s) {
    for (I4 k = 1; k <= s.NCONN; ++k) {
        if (s.IARMAT(k) == 0)
            s.SEC(k) = 0.0f;
        else if (s.IZITA(k) == 4)
            continue; // the flap formula sets the area
        else if (s.SECCON(k) != 0.0f)
            continue; // the burst rule sets the area
        else
            s.SEC(k) = s.SEC0(k);
    }
}

void VELOUT(State &s) {
    for (I4 k = 1; k <= s.NCONN; ++k) {
        if (s.IZITA(k) != 5)
            continue;
        s.memo.IVMAX(k) = 1;
        const I4 f = from_box(s, k);
        // A closed junction or a from-box without gas carries no forced outflow.
        const float mass_flux_per_velocity = s.ROGAS(f) * s.SEC(k);
        const float v =
            mass_flux_per_velocity != 0.0f ? s.GROOUT(f) / mass_flux_per_velocity : 0.0f;
        s.VELGAS(k) = v;
        s.VEL0(k) = v;
        s.VEL1(k) = v;
        s.VELF(k) = v;
    }
}

void DPNC(State &s, const float &R) {
    const float c = 9.81f / R;
    for (I4 k = 1; k <= s.NCONN; ++k) {
        const I4 f = from_box(s, k);
        const I4 t = to_box(s, k);
        const float hf = s.AMJU(f) * c / s.T1(f);
        const float ht = s.AMJU(t) * c / s.T1(t);
        const Column cf = column(s.ROMIX(f), hf, s.HCONN(k) - s.HBOX(f));
        const Column ct = column(s.ROMIX(t), ht, s.HCONN(k) - s.HBOX(t));
        s.DELPNC(k) = 9.81f * (ct.mixture - cf.mixture - s.ROGAS(t) * ct.gas + s.ROGAS(f) * cf.gas);
    }
}

void VFICT(State &s) {
    for (I4 k = 1; k <= s.NCONN; ++k) {
        if (s.memo.IVMAX(k) != 0)
            continue;
        const float v = s.VEL0(k);
        s.memo.VECMET(k) = s.DT / s.RLXL(k);
        s.VELF(k) =
            v - (s.SVEL(k) * s.RLXL(k) + s.ZITA(k) * std::fabs(v) * v + s.DELPNC(k) / s.ROCONM(k)) *
                    s.memo.VECMET(k);
    }
}

std::int32_t VCL1(State &s) {
    for (I4 k = 1; k <= s.NCONN; ++k) {
        if (s.memo.IVMAX(k) != 0)
            continue;
        const I4 f = from_box(s, k);
        const I4 t = to_box(s, k);
        const float force = (s.DELPNC(k) + (s.PDL1(t) - s.PDL1(f))) / s.ROCONM(k);
        const float r = 1.0f / s.RLXL(k);
        const float svel_term = s.SVEL(k) * r;
        const float v0 = s.VEL0(k);
        const float a1 = deceleration(s.ZITA(k), v0, svel_term, force, r);
        const float predicted = v0 - a1 * s.DT;
        const float a2 = deceleration(s.ZITA(k), predicted, svel_term, force, r);
        s.VEL1(k) = v0 - (0.5f * s.DT) * (a1 + a2);
        // The step is too long for this junction when the two stages disagree by more
        // than EPSVEL of their mean; a bound of 0 always accepts.
        const float d = std::fabs(a1 - a2);
        const float bound = 0.5f * std::fabs(a1 + a2) * s.EPSVEL;
        if (d > bound && bound != 0.0f) {
            s.memo.rejection = {
                .test = RejectionTest::velocity_stages, .junction = k, .first = a1, .second = a2};
            return 1;
        }
    }
    return 0;
}

void VCL2(State &s) {
    for (I4 k = 1; k <= s.NCONN; ++k) {
        if (s.memo.IVMAX(k) != 0)
            continue;
        const I4 f = from_box(s, k);
        const I4 t = to_box(s, k);
        s.VEL1(k) = s.VEL1(k) - (s.DP(t) - s.DP(f)) / s.ROCONM(k) * s.memo.VECMET(k);
    }
}

} // namespace koral
