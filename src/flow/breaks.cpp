#include "flow/breaks.h"

#include "props/steam_table.h"
#include "util/copies.h"

namespace koral {

namespace {

// Water/steam table columns used here.
constexpr int COL_T = 1;   // temperature [K]
constexpr int COL_P = 2;   // saturation pressure [Pa]
constexpr int COL_HL = 3;  // liquid enthalpy [J/kg]
constexpr int COL_CPV = 9; // vapour heat capacity [J/(kg K)]

// x limited to the range of column k of the table (a value that is not a number stays so).
float clamp_to_column(const int k, const float x) {
    if (x < PROPMX(1, k))
        return PROPMX(1, k);
    if (x > PROPMX(60, k))
        return PROPMX(60, k);
    return x;
}

// Temperature [K] of liquid water at enthalpy h [J/kg], the enthalpy held to the table.
void liquid_temperature(const float h, float &t) {
    PROPWS(COL_HL, COL_T, clamp_to_column(COL_HL, h), t);
}

// a * b / r, the product first; 0 when the product is 0 (whatever r is).
float share_of(const float a, const float b, const float r) {
    const float ab = a * b;
    if (ab == 0.0f)
        return 0.0f;
    return ab / r;
}

} // namespace

void BREAKS(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const float Gw0 = s.GROW0(i);
        const float hw0 = s.EGROW0(i);
        const float Gv0 = s.GROV0(i);
        const float hv0 = s.EGROV0(i);
        const float r = s.RV(i);

        // Saturation state of the box, at its pressure held to the table.
        const float p = clamp_to_column(COL_P, static_cast<float>(s.P1(i)));
        float Ts = 0.0f;
        float hl = 0.0f;
        PROPWS(COL_P, COL_T, p, Ts);
        PROPWS(COL_P, COL_HL, p, hl);

        // Water side. A negative water-side rate is no discharge: the box gets no water
        // source and no flashed vapour from it.
        float Gf = 0.0f;
        if (Gw0 >= 0.0f) {
            const float excess = hw0 - hl > 0.0f ? hw0 - hl : 0.0f;
            Gf = share_of(Gw0, excess, r);
            // Water above the saturated-vapour enthalpy flashes at most completely.
            if (Gf > Gw0)
                Gf = Gw0;
            const float Gw = Gw0 - Gf > 0.0f ? Gw0 - Gf : 0.0f;
            if (hw0 >= hl) {
                s.GROW(i) = Gw;
                s.TGROW(i) = Ts;
            } else {
                s.GROW(i) = Gw0;
                // A discharging rate enters at the temperature of its enthalpy held to
                // the table; without discharge the temperature is looked up as given.
                if (Gw0 > 0.0f)
                    liquid_temperature(hw0, s.TGROW(i));
                else
                    PROPWS(COL_HL, COL_T, hw0, s.TGROW(i));
            }
            s.GROV(i) = Gf;
            s.TGROV(i) = Ts;
        } else {
            s.GROW(i) = 0.0f;
            s.GROV(i) = 0.0f;
            s.TGROV(i) = Ts;
        }

        // Steam side.
        if (!(Gv0 > 0.0f))
            continue;
        const float dh = hv0 - (hl + r);
        if (dh >= 0.0f) {
            // Superheated or saturated vapour.
            float cp = 0.0f;
            CONFMX(s.NBOX, 5, i, 3, view(s.CPCOEF), cp);
            // Before the box's vapour heat capacity is known, that of saturated vapour.
            if (!(cp > 0.0f))
                PROPWS(COL_T, COL_CPV, Ts, cp);
            const float dT = dh / cp;
            const float Gt = Gv0 + Gf;
            if (Gt > s.EPSMCH)
                s.TGROV(i) = ((Ts + dT) * Gv0 + Ts * Gf) / Gt;
            s.GROV(i) = Gt;
        } else if (hv0 - hl > 0.0f) {
            // Wet steam: the vapour share joins the vapour, the rest the water.
            const float Gs = share_of(Gv0, hv0 - hl, r);
            const float Gl = Gv0 - Gs;
            const float Gn = s.GROW(i) + Gl;
            if (Gn > s.EPSMCH)
                s.TGROW(i) = (s.TGROW(i) * s.GROW(i) + Ts * Gl) / Gn;
            s.GROW(i) = Gn;
            s.TGROV(i) = Ts;
            s.GROV(i) = Gf + Gs;
        } else {
            // Sub-cooled: the whole steam-side rate joins the water.
            float Tl = Ts;
            liquid_temperature(hv0, Tl);
            const float Gn = s.GROW(i) + Gv0;
            if (Gn > s.EPSMCH)
                s.TGROW(i) = (s.TGROW(i) * s.GROW(i) + Tl * Gv0) / Gn;
            s.GROW(i) = Gn;
            s.GROV(i) = Gf;
        }
    }
}

} // namespace koral
