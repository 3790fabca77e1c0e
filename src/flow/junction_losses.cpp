#include "flow/junction_losses.h"

#include <cmath>

namespace koral {

void ZITACL(State &s, const I4 &NCONN, View2<float> CONSTZ) {
    for (I4 j = 1; j <= NCONN; ++j) {
        const float C1 = CONSTZ(j, 1);
        const float C2 = CONSTZ(j, 2);
        ZITAJ(s, j, C1, C2);
    }
}

void ZITAJ(State &s, const I4 &j, const float &C1, const float &C2) {
    const auto ZITA = view(s.ZITA);
    switch (s.IZITA(j)) {
    case 2:
        ZITA2(ZITA, view(s.VEL1), C1, C2, j);
        break;
    case 3:
        ZITA3(view(s.DHYDR), C1, C2, j, ZITA);
        break;
    case 4:
        ZITA4(packed(s.IVCONN, s.NCONN), view(s.P1), ZITA, view(s.SEC0), view(s.SEC), C1, C2, j);
        break;
    case 5:
        ZITA5(ZITA, C1, j);
        break;
    default:
        ZITA1(ZITA, C1, j);
        break;
    }
}

void ZITA1(View1<float> ZITA, const float &C1, const I4 &j) {
    ZITA(j) = 0.5f * C1;
}

void ZITA2(View1<float> ZITA, View1<float> VEL1, const float &C1, const float &C2, const I4 &j) {
    if (VEL1(j) > 0.0f)
        ZITA(j) = 0.5f * C1;
    else
        ZITA(j) = 0.5f * C2;
}

void ZITA3(View1<float> DHYDR, const float &C1, const float &C2, const I4 &j, View1<float> ZITA) {
    ZITA(j) = C1 * DHYDR(j) + C2;
}

void ZITA4(View2<I4> IVCONN, View1<double> P1, View1<float> ZITA, View1<float> SEC0,
           View1<float> SEC, const float &C1, const float &C2, const I4 &j) {
    ZITA(j) = 0.5f * C1;
    const I4 a = IVCONN(j, 1);
    const I4 b = IVCONN(j, 2);
    // Pressure excess over the opening threshold, in double precision.
    const double x = (P1(a) - P1(b)) - static_cast<double>(C2);
    const float t = static_cast<float>(std::atan(x));
    // 2/pi * atan maps the excess onto 0..1 of the nominal area; the divisor is the
    // float nearest 3.141593, a hair above pi, so the area stays below SEC0.
    const float area = ((2.0f * SEC0(j)) * t) / 3.141593f;
    // A reverse pressure difference keeps the flap shut; so does a pressure that is
    // not a number.
    SEC(j) = area > 0.0f ? area : 0.0f;
}

void ZITA5(View1<float> ZITA, const float &C1, const I4 &j) {
    ZITA(j) = 0.5f * C1;
}

} // namespace koral
