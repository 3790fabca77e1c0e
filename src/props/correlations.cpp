#include "props/correlations.h"

#include "flow/junction_losses.h"
#include "props/heat_transfer.h"
#include "props/steam_table.h"

namespace koral {

namespace {

// Saturated vapour density at the triple point [kg/m3], the first row of the table.
constexpr float ROV_TRIPLE = 0.00485f;

// Saturated vapour density [kg/m3] at temperature t [K].
void saturated_vapour_density(const float &t, float &rov) {
    if (t > 273.16f)
        PROPWS(1, 7, t, rov);
    else
        rov = ROV_TRIPLE;
}

// Raises a strictly negative source to the removal of the box content rho * vol in
// one step dt. A box holding nothing, or less than nothing, allows no removal, but a
// sink never turns into a source. A source that is not a number, or a bound that is
// not, changes nothing.
void limit_source(float &source, const float &rho, const float &vol, const float &dt) {
    if (source < 0.0f) {
        float bound = -(rho * vol / dt);
        if (bound > 0.0f)
            bound = 0.0f;
        if (bound > source)
            source = bound;
    }
}

} // namespace

void EMPIRC(State &s) {
    ZITACL(s, s.NCONN, packed(s.CONSTZ, s.NCONN));
    ROVSCL(s.NBOX, s.NFLMAX, view(s.IVBXFL), packed(s.ROVS, s.NBOX), packed(s.TW, s.NBOX));
    ALFACL(s, s.NBOX, s.NFLMAX, s.NENV, packed(s.IALFA, s.NBOX + s.NENV), view(s.IVBXFL));
    BETACL(s.NBOX, s.NFLMAX, view(s.IVBXFL), view(s.T1), packed(s.TW, s.NBOX), view(s.ROGAS),
           view(s.ROV), packed(s.ROVS, s.NBOX), view(s.RV), packed(s.BETA, s.NBOX), s.EPSMCH);
    limit_negative_sources(s);
}

void ROVSCL(const I4 &NBOX, const I4 &NFLMAX, View1<I4> IVBXFL, View2<float> ROVS,
            View2<float> TW) {
    (void)NFLMAX;
    for (I4 i = 1; i <= NBOX; ++i)
        for (I4 j = 1; j <= IVBXFL(i); ++j)
            saturated_vapour_density(TW(i, j), ROVS(i, j));
}

void BETACL(const I4 &NBOX, const I4 &NFLMAX, View1<I4> IVBXFL, View1<float> T1, View2<float> TW,
            View1<float> ROGAS, View1<float> ROV, View2<float> ROVS, View1<float> RV,
            View2<float> BETA, const float &EPSMCH) {
    (void)NFLMAX;
    for (I4 i = 1; i <= NBOX; ++i) {
        for (I4 j = 1; j <= IVBXFL(i); ++j) {
            const float d = ROV(i) - ROVS(i, j);
            if (d > EPSMCH) {
                const float q = QCONCL(T1(i), TW(i, j), ROGAS(i), ROV(i), EPSMCH);
                BETA(i, j) = q / (RV(i) * d);
            } else {
                BETA(i, j) = 0.0f;
            }
        }
    }
}

float QCONCL(const float &T, const float &TW, const float &rogas, const float &rov,
             const float &eps) {
    // Coefficient growing with the ratio of vapour to non-condensable density
    // [W/(m2 K)]; the 0.001 kg/m3 keeps it finite in pure vapour.
    const float h = 284.0f * (rov / ((rogas - rov) + 0.001f)) + 11.4f;
    if (T - TW > eps)
        return h * (T - TW);
    return 0.0f;
}

void limit_negative_sources(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        limit_source(s.GROV(i), s.ROV(i), s.VOL(i), s.DT);
        limit_source(s.GROH2(i), s.ROH2(i), s.VOL(i), s.DT);
        limit_source(s.GROARG(i), s.ROARG(i), s.VOL(i), s.DT);
        limit_source(s.GROKR(i), s.ROKR(i), s.VOL(i), s.DT);
        limit_source(s.GROXE(i), s.ROXE(i), s.VOL(i), s.DT);
    }
}

void CONDV(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        float ros = 0.0f;
        saturated_vapour_density(s.T1(i), ros);
        if (s.ROV(i) > ros) {
            // Supersaturated gas: the excess vapour condenses within a second.
            s.DCONDV(i) = s.VOL(i);
            s.SCONDV(i) = s.VOL(i) * ros;
        } else if (s.GROW(i) > 0.0f) {
            // Evaporation of at most 2 % of the water source and at most the vapour
            // missing to saturation per second.
            const float share = 0.02f * s.GROW(i);
            const float missing = s.VOL(i) * (ros - s.ROV(i));
            s.DCONDV(i) = 0.0f;
            s.SCONDV(i) = missing < share ? missing : share;
        } else {
            s.DCONDV(i) = 0.0f;
            s.SCONDV(i) = 0.0f;
        }
    }
}

} // namespace koral
