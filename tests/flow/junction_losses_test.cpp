#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "flow/junction_losses.h"

namespace koral {

namespace {

// One junction of the test network between boxes 1 and 2.
struct JunctionCase {
    I4 code;
    float c1, c2;
    float vel;    // velocity at the start of the attempt [m/s]
    float dhydr;  // hydraulic diameter [m]
    double pfrom; // from-box pressure [Pa]
    float sec0;   // nominal area [m2]
    float zita;   // expected loss coefficient
    float sec;    // expected flow area; -1 = not touched
};

constexpr float UNTOUCHED = -1.0f;

} // namespace

// Every junction gets its coefficient in one pass; the second constants sit after
// all first constants, so a wrong leading dimension picks the wrong C2.
TEST(JunctionLosses, EachModelInOnePass) {
    const double pto = 1.0e5;
    const std::vector<JunctionCase> cases = {
        {1, 3.0f, 9.0f, 0.0f, 0.0f, pto, 1.0f, 1.5f, UNTOUCHED},
        {0, 3.0f, 9.0f, 0.0f, 0.0f, pto, 1.0f, 1.5f, UNTOUCHED}, // unknown codes act as 1
        {6, 4.0f, 9.0f, 0.0f, 0.0f, pto, 1.0f, 2.0f, UNTOUCHED},
        {-2, 5.0f, 9.0f, 0.0f, 0.0f, pto, 1.0f, 2.5f, UNTOUCHED},
        {2, 3.0f, 7.0f, 0.5f, 0.0f, pto, 1.0f, 1.5f, UNTOUCHED},  // forward flow: C1
        {2, 3.0f, 7.0f, 0.0f, 0.0f, pto, 1.0f, 3.5f, UNTOUCHED},  // at rest: C2
        {2, 3.0f, 7.0f, -0.5f, 0.0f, pto, 1.0f, 3.5f, UNTOUCHED}, // reverse: C2
        {3, 2.0f, 0.7f, 0.0f, 0.5f, pto, 1.0f, 1.7f, UNTOUCHED},  // no factor 0.5
        {3, 0.0f, 0.7f, 0.0f, 0.5f, pto, 1.0f, 0.7f, UNTOUCHED},
        {5, 6.0f, 9.0f, 3.0f, 0.0f, pto, 1.0f, 3.0f, UNTOUCHED},
        {4, 2.0f, 100.0f, 0.0f, 0.0f, pto + 100.0, 1.0f, 1.0f, 0.0f},        // at threshold
        {4, 2.0f, 100.0f, 0.0f, 0.0f, pto + 101.0, 1.0f, 1.0f, 0.49999997f}, // 1 Pa over
        {4, 2.0f, 100.0f, 0.0f, 0.0f, pto + 50.0, 1.0f, 1.0f, 0.0f},         // below
        {4, 2.0f, 0.0f, 0.0f, 0.0f, pto - 500.0, 1.0f, 1.0f, 0.0f},          // reverse
        {4, 2.0f, 0.0f, 0.0f, 0.0f, pto + 1.0, 2.0f, 1.0f, 2 * 0.49999997f},
        {4, 2.0f, 0.0f, 0.0f, 0.0f, pto + 0.3, 1.0f, 1.0f,
         ((2.0f * 1.0f) * static_cast<float>(std::atan(0.3))) / 3.141593f}, // difference kept
                                                                            // in double
    };
    const I4 n = static_cast<I4>(cases.size());
    auto s = std::make_unique<State>();
    // Junctions run into box 1 at the reference pressure: every flap from a box of
    // its own, every other junction from box 2.
    s->NBOX = 10;
    s->NCONN = n;
    s->P1(1) = pto;
    s->P1(2) = pto;
    I4 flap_box = 3;
    for (I4 j = 1; j <= n; ++j) {
        const auto &c = cases[j - 1];
        const I4 from = c.code == 4 ? flap_box++ : 2;
        s->IZITA(j) = c.code;
        s->CONSTZ(j) = c.c1;
        s->CONSTZ(n + j) = c.c2;
        s->VEL1(j) = c.vel;
        s->DHYDR(j) = c.dhydr;
        s->SEC0(j) = c.sec0;
        s->SEC(j) = UNTOUCHED;
        s->IVCONN(j) = from;
        s->IVCONN(n + j) = 1;
        s->P1(from) = c.pfrom;
    }
    ZITACL(*s, s->NCONN, packed(s->CONSTZ, s->NCONN));
    for (I4 j = 1; j <= n; ++j) {
        const auto &c = cases[j - 1];
        EXPECT_FLOAT_EQ(s->ZITA(j), c.zita) << "junction " << j;
        EXPECT_EQ(s->SEC(j), c.sec) << "junction " << j;
    }
}

// The flap opens steadily with the pressure excess over its threshold and stays
// below its nominal area even for an overwhelming excess.
TEST(JunctionLosses, FlapOpensGraduallyAndNeverBeyondNominalArea) {
    auto s = std::make_unique<State>();
    s->NBOX = 2;
    s->NCONN = 1;
    s->IZITA(1) = 4;
    s->IVCONN(1) = 1;
    s->IVCONN(2) = 2;
    s->CONSTZ(1) = 0.0f;
    s->CONSTZ(2) = 200.0f; // opening threshold [Pa]
    s->P1(2) = 1.0e5;
    for (float sec0 : {0.1f, 1.0f, 2.5f, 7.0f, 1000.0f}) {
        s->SEC0(1) = sec0;
        float previous = 0.0f;
        for (double excess : {0.0, 0.25, 1.0, 3.0, 10.0, 1.0e3, 1.0e6, 1.0e9, 1.0e15}) {
            s->P1(1) = 1.0e5 + 200.0 + excess;
            ZITACL(*s, s->NCONN, packed(s->CONSTZ, s->NCONN));
            EXPECT_GE(s->SEC(1), previous) << sec0 << " " << excess;
            EXPECT_LE(s->SEC(1), sec0) << sec0 << " " << excess;
            if (excess > 0.0 && excess < 1.0e3) {
                EXPECT_GT(s->SEC(1), previous) << sec0 << " " << excess;
            }
            previous = s->SEC(1);
        }
        EXPECT_GT(previous, 0.9999f * sec0);
    }
    // A pressure that is not a number keeps the flap shut.
    s->P1(1) = std::numeric_limits<double>::quiet_NaN();
    ZITACL(*s, s->NCONN, packed(s->CONSTZ, s->NCONN));
    EXPECT_EQ(s->SEC(1), 0.0f);
}

} // namespace koral
