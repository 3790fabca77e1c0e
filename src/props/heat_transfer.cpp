#include "props/heat_transfer.h"

#include <cmath>

#include "props/steam_table.h"

namespace koral {

void ALFACL(State &s, const I4 &NBOX, const I4 &NFLMAX, const I4 &NENV, View2<I4> IALFA,
            View1<I4> IVBXFL) {
    (void)NFLMAX;
    for (I4 i = 1; i <= NBOX + NENV; ++i) {
        // An environment box has one surface.
        const I4 groups = i <= NBOX ? IVBXFL(i) : 1;
        for (I4 j = 1; j <= groups; ++j)
            ALFAIK(s, i, j, IALFA(i, j));
    }
}

void ALFAIK(State &s, const I4 &i, const I4 &j, const I4 &k) {
    const auto ALFA = packed(s.ALFA, s.NBOX + s.NENV);
    const I4 n = s.MXVIEW(k, 0);
    ALF0(ALFA, i, j);
    for (I4 t = 1; t <= n; ++t) {
        switch (s.MXVIEW(k, t)) {
        case 2:
            ALF2(ALFA, s.ALFCO2, i, j);
            break;
        case 3:
            ALF3(s, ALFA, i, j);
            break;
        default:
            ALF1(ALFA, s.ALFCO1, i, j);
            break;
        }
    }
}

void ALF0(View2<float> ALFA, const I4 &i, const I4 &j) {
    ALFA(i, j) = 0.0f;
}

void ALF1(View2<float> ALFA, const float &ALFCO1, const I4 &i, const I4 &j) {
    ALFA(i, j) = ALFCO1;
}

void ALF2(View2<float> ALFA, const float &ALFCO2, const I4 &i, const I4 &j) {
    ALF1(ALFA, ALFCO2, i, j);
}

void ALF3(State &s, View2<float> ALFA, const I4 &i, const I4 &j) {
    if (i > s.NBOX)
        return;
    const auto ROVS = packed(s.ROVS, s.NBOX);
    const auto TW = packed(s.TW, s.NBOX);
    // The square root of the box volume serves as the height of the surface [m].
    const float L = std::sqrt(s.VOL(i));
    float delta = 0.0f;
    DELRO(delta, ROVS(i, j), s.ROV(i), s.ROGAS(i), s.P1(i), s.AMJUN(i), 8.314f, TW(i, j), s.T1(i));
    const float q = s.ROGAS(i) / s.VISCG(i);
    float Ra = 9.81f * (L * L * L) * (q * q) * s.PRGAS(i) * delta;
    // Floor keeps the power defined without a driving difference; not-a-number stays.
    if (Ra < 1e-30f)
        Ra = 1e-30f;
    const float Nu = 0.15f * std::pow(Ra, 0.333f) * 1.36f + 2.0f;
    const float alpha = s.ALAMG(i) * Nu / L;
    if (alpha > ALFA(i, j))
        ALFA(i, j) = alpha;
}

void DELRO(float &delta, const float &ROVS, const float &ROV, const float &ROGAS, const double &P1,
           const float &AMJUN, const float &rgas, const float &TW, const float &T1) {
    if (!(ROVS < ROV)) {
        // Dry surface: the temperature difference drives.
        delta = std::fabs(TW - T1) / T1;
    } else if (TW > 273.16f) {
        // Condensing surface: the wall layer holds saturated vapour plus the
        // non-condensable gases at the remaining pressure, at the gas temperature.
        float psat = 0.0f;
        PROPWS(1, 2, TW, psat);
        const double noncond = (P1 - static_cast<double>(psat)) * static_cast<double>(AMJUN) /
                               static_cast<double>(rgas * T1);
        const float row = ROVS + static_cast<float>(noncond);
        delta = std::fabs(ROGAS - row) / ROGAS;
    } else {
        delta = 0.0f;
    }
}

} // namespace koral
