/*
 * Builds the explicit source terms of every box from its surface groups: CONDW sums the wall
 * condensation, CONDV follows, then HEATW sums the wall heat-exchange coefficients. CONDW and
 * HEATW each loop over the IVBXFL(i) groups of a box and read only its box row of arrays packed
 * with NBOX + NENV or NBOX rows.
 */
#include "flow/source.h"

#include "props/correlations.h"

namespace koral {

void SOURCE(State &s) {
    const I4 nrows = s.NBOX + s.NENV;
    CONDW(s.NBOX, view(s.ROV), view(s.DCONDW), view(s.SCONDW), view(s.TCOND), s.NFLMAX, s.NENV,
          packed(s.FLAT, nrows), view(s.IVBXFL), packed(s.BETA, s.NBOX), packed(s.ROVS, s.NBOX),
          packed(s.TW, s.NBOX), s.EPSMCH);
    CONDV(s);
    HEATW(s.NBOX, view(s.DHEATW), view(s.SHEATW), s.NFLMAX, packed(s.TW, s.NBOX), s.NENV,
          packed(s.FLAT, nrows), view(s.IVBXFL), packed(s.ALFA, nrows));
}

void CONDW(const I4 &NBOX, View1<float> ROV, View1<float> DCONDW, View1<float> SCONDW,
           View1<float> TCOND, const I4 &NFLMAX, const I4 &NENV, View2<float> FLAT,
           View1<I4> IVBXFL, View2<float> BETA, View2<float> ROVS, View2<float> TW,
           const float &EPSMCH) {
    (void)NFLMAX; // the views carry their extents
    (void)NENV;
    for (I4 i = 1; i <= NBOX; ++i) {
        float a = 0.0f; // conductance [m3/s]
        float b = 0.0f; // conductance times surface saturation density [kg/s]
        float c = 0.0f; // condensation rate [kg/s]
        float d = 0.0f; // condensation rate times surface temperature [kg K/s]
        for (I4 j = 1; j <= IVBXFL(i); ++j) {
            const float e = ROVS(i, j);
            const float x = ROV(i) - e;
            float f = 0.0f;
            // A group whose saturation density is not below the vapour density keeps f = 0, so it
            // adds nothing to a and b either, not only to the rate.
            if (x > 0.0f) {
                f = BETA(i, j) * FLAT(i, j);
                const float g = f * x;
                c = c + g;
                d = d + TW(i, j) * g;
            }
            a = a + f;
            b = b + f * e;
        }
        TCOND(i) = c > EPSMCH ? d / c : 0.0f;
        DCONDW(i) = 0.0f;
        // Since only condensing groups add to a and b, b - a ROV equals -c; for example f = 2, ROV
        // = 0.5, ROVS = 0.3 gives 0.6 - 1.0 = -0.4 = -(2 × 0.2).
        SCONDW(i) = b - a * ROV(i);
    }
}

void HEATW(const I4 &NBOX, View1<float> DHEATW, View1<float> SHEATW, const I4 &NFLMAX,
           View2<float> TW, const I4 &NENV, View2<float> FLAT, View1<I4> IVBXFL,
           View2<float> ALFA) {
    (void)NFLMAX;
    (void)NENV;
    for (I4 i = 1; i <= NBOX; ++i) {
        float A = 0.0f;
        float B = 0.0f;
        for (I4 j = 1; j <= IVBXFL(i); ++j) {
            const float h = ALFA(i, j) * FLAT(i, j);
            A = A + h;
            B = B + h * TW(i, j);
        }
        DHEATW(i) = A;
        SHEATW(i) = B;
    }
}

} // namespace koral
