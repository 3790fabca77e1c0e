#include "transport/pools.h"

#include <cstdlib>

#include "props/steam_table.h"

namespace koral {

namespace {

// A rate that is negative (evaporation, or no condensation) brings no water.
float inflow(float rate) {
    return rate < 0.0f ? 0.0f : rate;
}

} // namespace

void SWATER(State &s, View1<float> WORKV, View1<float> WORKT) {
    const float t = static_cast<float>(s.TIME);
    const auto SPG = packed(s.SPG, s.NBOX);
    const auto SPT = packed(s.SPT, s.NBOX);
    const auto MXSYSS = packed(s.MXSYSS, s.NBOX + 1, 0, 1);
    const bool spray = t < s.TSPEND && s.NSPLEV > 0;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const float GW = inflow(s.GROW(i));                            // break water
        const float CW = inflow(s.ROV(i) * s.DCONDW(i) - s.SCONDW(i)); // wall condensate
        const float CV = inflow(s.ROV(i) * s.DCONDV(i) - s.SCONDV(i)); // bulk condensate
        // Wall condensate for which the source terms give no surface temperature enters
        // at the gas temperature.
        const float TC = s.TCOND(i) > 0.0f ? s.TCOND(i) : s.T1(i);
        WORKV(i) = (GW + CW) + CV;
        // Any water that arrives, however little, carries its own temperature.
        if (WORKV(i) > 0.0f)
            WORKT(i) = (GW * s.TGROW(i) + CW * TC + CV * s.T1(i)) / WORKV(i);
        else
            WORKT(i) = 0.0f;

        // Spray leaving a box of the last cascade level falls into that box's pool.
        if (spray) {
            for (I4 k = 1; k <= MXSYSS(0, s.NSPLEV); ++k) {
                if (MXSYSS(k, s.NSPLEV) != i)
                    continue;
                const float H = WORKV(i) * WORKT(i) + SPG(i, 2) * SPT(i, 2);
                WORKV(i) = WORKV(i) + SPG(i, 2);
                if (WORKV(i) > 0.0f)
                    WORKT(i) = H / WORKV(i);
                else
                    WORKT(i) = 0.0f;
            }
        }
        WORKV(i) = WORKV(i) * s.DT; // the rate becomes the mass of the attempt
    }
}

void WATCAL(I4 NBOX, I4 MAXCW, View2<I4> MXCONW, View1<float> FPOOL, View1<float> VWAT0,
            View1<float> VWAT1, View1<float> TWAT0, View1<float> TWAT1, View1<float> EWAT0,
            View1<float> HWAT0, View1<float> VHOLE, View1<float> FWV, View1<float> FWT,
            float EPSDEG) {
    (void)MAXCW;
    for (I4 i = 1; i <= NBOX; ++i) {
        FWV(i) = 0.0f;
        FWT(i) = 0.0f;
    }
    // Drainage: the whole pool of a from-end box, in equal shares per connection.
    for (I4 i = 1; i <= NBOX; ++i) {
        const I4 n = MXCONW(i, 0);
        I4 nd = 0;
        for (I4 k = 1; k <= n; ++k)
            if (MXCONW(i, k) < 0)
                ++nd;
        if (nd == 0)
            continue;
        const float share = VWAT0(i) / static_cast<float>(nd);
        for (I4 k = 1; k <= n; ++k) {
            const I4 m = MXCONW(i, k);
            if (m >= 0)
                continue;
            VWAT0(i) = VWAT0(i) - share;
            FWV(std::abs(m)) = FWV(std::abs(m)) + share;
            FWT(std::abs(m)) = FWT(std::abs(m)) + share * TWAT0(i);
        }
    }
    for (I4 i = 1; i <= NBOX; ++i) {
        // Holes take only from the water that stayed in the box, never below empty.
        float x = VWAT0(i) - VHOLE(i);
        if (x < 0.0f)
            x = 0.0f;
        VWAT0(i) = (x + FWV(i)) + VWAT1(i);
        // A pool without water keeps its temperature.
        if (VWAT0(i) > EPSDEG)
            TWAT0(i) = (TWAT0(i) * x + FWT(i) + TWAT1(i)) / VWAT0(i);
        // Enthalpy and depth from the steam table, which starts at 273.16 K; below it
        // they keep their values. Above the table the enthalpy keeps its value and the
        // depth takes the table's hottest liquid. Without a pool area the depth keeps
        // its value.
        if (TWAT0(i) > 273.16f) {
            PROPWS(1, 3, TWAT0(i), EWAT0(i));
            float density = PROPMX(60, 6);
            PROPWS(1, 6, TWAT0(i), density);
            if (FPOOL(i) > 0.0f)
                HWAT0(i) = (VWAT0(i) / density) / FPOOL(i);
        }
    }
}

} // namespace koral
