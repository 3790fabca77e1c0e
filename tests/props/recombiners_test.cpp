#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "props/recombiners.h"

namespace koral {

namespace {

// A gas of hydrogen, oxygen and nitrogen given by volume fractions [vol%], as
// partial densities of one mole per cubic metre.
struct Gas {
    float roh2, roo2, rogas, amju;
};

Gas gas(float h2, float o2) {
    const float n2 = 100.0f - h2 - o2;
    Gas g;
    g.roh2 = h2 / 100.0f * 0.002f;
    g.roo2 = o2 / 100.0f * 0.032f;
    g.rogas = g.roh2 + g.roo2 + n2 / 100.0f * 0.028f;
    g.amju = g.rogas; // one mole per cubic metre
    return g;
}

constexpr double AT = 98068.0; // 1 technical atmosphere [Pa]
constexpr float T20 = 293.15f; // 20 C [K]

struct RateCase {
    const char *what;
    I4 units, type;
    float h2, o2; // vol%
    double p;
    float t;
    float rate; // expected [kg/s]
};

} // namespace

// Removal rates of the unit types and the two concentration branches, at 1 at and
// 20 C unless given: 1e-6 * k * C * (u + v x + w x^2) from 2 vol% up, and
// 1e-6 * k * C * u * (C - 0.1) / 1.9 below.
TEST(Recombiners, RateByTypeAndConcentration) {
    const std::vector<RateCase> cases = {
        {"type 1000", 1, 1000, 4.0f, 20.0f, AT, T20, 1e-6f * 18.3f * 4 * (1.43f + 0.24f)},
        {"two units", 2, 1000, 4.0f, 20.0f, AT, T20, 2 * 1e-6f * 18.3f * 4 * (1.43f + 0.24f)},
        {"type 500", 1, 500, 4.0f, 20.0f, AT, T20, 1e-6f * 7.7f * 4 * 1.67f},
        {"type 65", 1, 65, 4.0f, 20.0f, AT, T20, 1e-6f * 1.0f * 4 * 1.67f},
        {"type 2", 1, 2, 4.0f, 20.0f, AT, T20, 1e-6f * 36.0f * 4 * 1.67f},
        {"type 3", 1, 3, 4.0f, 20.0f, AT, T20, 1e-6f * 80.0f * 4 * 1.67f},
        {"type 4", 1, 4, 4.0f, 20.0f, AT, T20, 1.0688e-3f},
        {"unknown type", 3, 7, 4.0f, 20.0f, AT, T20, 0.0f},
        {"1 vol%", 1, 1000, 1.0f, 20.0f, AT, T20, 1e-6f * 18.3f * 1 * 1.43f * 0.9f / 1.9f},
        {"2 vol%", 1, 1000, 2.0f, 20.0f, AT, T20, 1e-6f * 18.3f * 2 * 1.43f},
        {"0.1 vol%", 1, 1000, 0.1f, 20.0f, AT, T20, 0.0f},
        {"0.05 vol%", 1, 1000, 0.05f, 20.0f, AT, T20, 0.0f},
        {"a hydrogen density below 0", 1, 1000, -1.0f, 20.0f, AT, T20, 0.0f},
        {"too little oxygen", 1, 1000, 4.0f, 0.04f, AT, T20, 0.0f},
        // 2 at and 40 C: a = 1, b = 20, u = 1.77, v = 0.157, w = 0.010852; x = 4.
        {"2 at, 40 C", 1, 1000, 6.0f, 20.0f, 2 * AT, T20 + 20.0f,
         1e-6f * 18.3f * 6 * (1.77f + 0.157f * 4 + 0.010852f * 16)},
    };
    for (const auto &c : cases) {
        const Gas g = gas(c.h2, c.o2);
        float rate = 0.0f;
        RECRVKCL(c.units, c.type, g.roh2, g.roo2, g.amju, g.rogas, c.p, c.t, 0.002f, 0.032f, rate);
        EXPECT_NEAR(rate, c.rate, 1e-5f * c.rate + 1e-12f) << c.what;
    }
}

// Both branches give the same rate at 2 vol%: approaching from below meets the
// value at 2 vol%.
TEST(Recombiners, BranchesMeetAtTwoPercent) {
    float below = 0.0f, at = 0.0f;
    const Gas g1 = gas(1.9999f, 20.0f), g2 = gas(2.0f, 20.0f);
    RECRVKCL(1, 1000, g1.roh2, g1.roo2, g1.amju, g1.rogas, AT, T20, 0.002f, 0.032f, below);
    RECRVKCL(1, 1000, g2.roh2, g2.roo2, g2.amju, g2.rogas, AT, T20, 0.002f, 0.032f, at);
    EXPECT_NEAR(below, at, 1e-3f * at);
}

// Oxygen at exactly 0.05 vol% still feeds the recombiner. Molar masses of 1 kg/mol
// make each fraction 100 times the partial density of a gas of 1 kg/m3.
TEST(Recombiners, OxygenAtTheThresholdIsEnough) {
    float rate = 0.0f;
    RECRVKCL(1, 1000, 0.04f, 0.0005f, 1.0f, 1.0f, AT, T20, 1.0f, 1.0f, rate);
    EXPECT_NEAR(rate, 1e-6f * 18.3f * 4 * 1.67f, 1e-8f);
}

// A gas of no density leaves the fractions undefined: neither concentration branch
// applies and the rate keeps the value it held on entry.
TEST(Recombiners, NoGasKeepsTheEntryRate) {
    float rate = 3e-5f;
    RECRVKCL(1, 1000, 0.0f, 0.0f, 0.029f, 0.0f, AT, T20, 0.002f, 0.032f, rate);
    EXPECT_EQ(rate, 3e-5f);
}

// The driver fills the rates of boxes with a positive type code from each box's
// own state and leaves the others alone; a box with only a trace of hydrogen (far
// below 0.1 vol%) removes nothing.
TEST(Recombiners, DriverUsesEachBoxAndSkipsBoxesWithoutRecombiners) {
    auto s = std::make_unique<State>();
    s->NBOX = 4;
    const float h2[] = {4.0f, 1.0f, 4.0f, 0.0f};
    for (I4 i = 1; i <= 4; ++i) {
        const Gas g = gas(h2[i - 1], 20.0f);
        s->ROH2(i) = g.roh2;
        s->ROO2(i) = g.roo2;
        s->ROGAS(i) = g.rogas;
        s->AMJU(i) = g.amju;
        s->P1(i) = AT;
        s->T1(i) = T20;
        s->NUMREK(i) = 1;
        s->IRVKBX(i) = 1000;
        s->SCHREC(i) = -7.0f;
    }
    s->IRVKBX(3) = 0;   // no recombiners: keeps its rate
    s->ROH2(4) = 5e-6f; // about 0.006 vol% in a gas of 1.2 kg/m3
    s->ROGAS(4) = 1.2f;
    s->AMJU(4) = 0.029f;
    RECRVK(*s);
    EXPECT_NEAR(s->SCHREC(1), 1.2224e-4f, 1e-8f);
    EXPECT_NEAR(s->SCHREC(2), 1.2396e-5f, 1e-9f);
    EXPECT_EQ(s->SCHREC(3), -7.0f);
    EXPECT_EQ(s->SCHREC(4), 0.0f);
}

} // namespace koral
