#include "props/recombiners.h"

namespace koral {

namespace {

// Capacity of one recombiner unit by its type code; unknown codes remove nothing.
float unit_capacity(I4 type) {
    switch (type) {
    case 1000:
        return 18.3f;
    case 500:
        return 7.7f;
    case 65:
        return 1.0f;
    case 2:
        return 36.0f;
    case 3:
        return 80.0f;
    case 4:
        return 160.0f;
    default:
        return 0.0f;
    }
}

} // namespace

void RECRVK(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        if (s.IRVKBX(i) > 0)
            RECRVKCL(s.NUMREK(i), s.IRVKBX(i), s.ROH2(i), s.ROO2(i), s.AMJU(i), s.ROGAS(i), s.P1(i),
                     s.T1(i), 0.002f, 0.032f, s.SCHREC(i));
    }
}

void RECRVKCL(const I4 &units, const I4 &type, const float &roh2, const float &roo2,
              const float &amju, const float &rogas, const double &p1, const float &t1,
              const float &amh2, const float &amo2, float &rate) {
    const float k = unit_capacity(type);
    // Volume fractions [vol%].
    const float ch2 = (100.0f * roh2 * amju) / (rogas * amh2);
    const float co2 = (100.0f * roo2 * amju) / (rogas * amo2);
    // Pressure [at] and temperature [C], as deviations from 1 at and 20 C.
    const float p = 1.0197e-5f * static_cast<float>(p1);
    const float t = t1 - 273.15f;
    const float a = p - 1.0f;
    const float b = t - 20.0f;
    const float u = 0.24f * a + 1.43f + 0.005f * b;
    const float v = 0.031f * a + 0.12f + 0.0003f * b;
    const float w = 0.009f * a + 0.000108f * b - 1.54e-5f * a * b;

    // A fraction that is not a number takes neither branch: r keeps the entry rate.
    float r = rate;
    if (ch2 >= 2.0f) {
        const float x = ch2 - 2.0f;
        r = 1e-6f * k * ch2 * (u + v * x + w * (x * x));
    }
    if (ch2 < 2.0f) {
        // Falls to zero at 0.1 vol% and meets the upper branch at 2 vol%. At or below
        // 0.1 vol% nothing is removed: for a negative hydrogen density the product of the
        // two negative factors would otherwise give a positive rate.
        r = ch2 > 0.1f ? 1e-6f * k * ch2 * u * (ch2 - 0.1f) / 1.9f : 0.0f;
    }
    if (co2 < 0.05f)
        r = 0.0f;
    // No removal below 0.1 vol% hydrogen; a product that is not a number removes
    // nothing either.
    const float total = r * static_cast<float>(units);
    rate = total > 0.0f ? total : 0.0f;
}

} // namespace koral
