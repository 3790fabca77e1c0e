#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/critical_flow.h"
#include "flow/flow_network.h"

namespace koral {

using testing::EPSMCH;
using testing::network;

namespace {

I4 limit(State &s) {
    I4 NVLIM = 0;
    VELMAX(s.NCONN, packed(s.IVCONN, s.NCONN), s.NBOX, view(s.ROGAS), s.AKAPPA, s.EPSMCH,
           view(s.P0), view(s.P1), view(s.VEL0), view(s.VEL1), view(s.VELGAS), view(s.VELF), NVLIM,
           view(s.memo.IVMAX));
    return NVLIM;
}

// Choked mass flux of the nozzle for K = 1.33 from 200000 Pa at 2.3 kg/m3 [kg/(m2 s)].
constexpr double CHOKED_FLUX = 456.2;

} // namespace

// One junction from box 1 to box 2 on each branch of the limit: the limited velocity
// has the direction of the pressure drop, whatever the direction of the flow, and the
// throat velocity carries the same mass flux at the throat density rho (p*/p)^(1/K).
TEST(CriticalFlow, LimitOnEachBranch) {
    struct Case {
        const char *name;
        double pf, pt;
        float v;
        float expected; // 0: not limited
    };
    const float u = static_cast<float>(CHOKED_FLUX / 2.3);
    const std::vector<Case> cases = {
        {"forward, faster than the limit", 2.0e5, 1.0e5, 250.0f, u},
        {"forward, slower than the limit", 2.0e5, 1.0e5, 150.0f, 0.0f},
        {"below the critical ratio the flux stays choked", 2.0e5, 0.5e5, 250.0f, u},
        {"backward", 1.0e5, 2.0e5, -250.0f, -u},
        {"against the pressure drop: turned round", 2.0e5, 1.0e5, -300.0f, u},
        {"against the backward drop: turned round", 1.0e5, 2.0e5, 300.0f, -u},
        {"ratio above 0.9999", 1.0e5, 0.99995e5, 1.0e4f, 0.0f},
        {"at rest", 2.0e5, 1.0e5, 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = network({{1.0e5}, {1.0e5}}, {{1, 2}});
        s->P1(1) = c.pf;
        s->P1(2) = c.pt;
        const bool backward = c.pt > c.pf;
        s->ROGAS(backward ? 2 : 1) = 2.3f;
        s->ROGAS(backward ? 1 : 2) = 0.5f;
        s->VEL0(1) = 7.0f;
        s->VEL1(1) = c.v;
        s->VELF(1) = 5.0f;
        const I4 count = limit(*s);
        if (c.expected == 0.0f) {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(s->memo.IVMAX(1), 0);
            EXPECT_EQ(s->VEL1(1), c.v);
            EXPECT_EQ(s->VELGAS(1), c.v);
            EXPECT_EQ(s->VEL0(1), 7.0f);
            EXPECT_EQ(s->VELF(1), 5.0f);
            EXPECT_EQ(s->P1(1), c.pf);
            continue;
        }
        EXPECT_EQ(count, 1);
        EXPECT_EQ(s->memo.IVMAX(1), 1);
        EXPECT_NEAR(s->VEL1(1), c.expected, 0.1f);
        EXPECT_EQ(s->VEL0(1), s->VEL1(1));
        EXPECT_EQ(s->VELF(1), s->VEL1(1));
        // Throat: p* = rc p, rho* = rho rc^(1/K), the same mass flux at the throat speed.
        const double rc = std::pow(2.0 / 2.33, 1.33 / 0.33);
        EXPECT_NEAR(s->VELGAS(1) * 2.3 * std::pow(rc, 1.0 / 1.33), s->VEL1(1) * 2.3, 1.0e-2);
        EXPECT_NEAR(s->VELGAS(1),
                    (c.expected > 0 ? 1 : -1) *
                        std::sqrt(1.33 * rc * 2.0e5 / 2.3 / std::pow(rc, 1.0 / 1.33)),
                    0.05);
        // The pressures go back to the start of the pass.
        EXPECT_EQ(s->P1(1), 1.0e5);
        EXPECT_EQ(s->P1(2), 1.0e5);
    }
}

// Within one call: a junction already fixed is not examined; a junction between boxes
// of equal pressure has no nozzle and is never limited, however fast; when a junction
// is limited every other velocity goes back to its pass start value.
TEST(CriticalFlow, FixedAndBalancedJunctionsAndThePutBack) {
    auto s = network({{1.0e5}, {1.0e5}, {1.0e5}, {1.0e5}}, {{3, 4}, {1, 2}, {2, 3}, {2, 4}});
    s->P1(1) = 2.0e5;
    s->P1(2) = 1.0e5;
    s->P1(3) = 1.0e5;
    s->P1(4) = 3.0e5;
    s->ROGAS(1) = 2.3f;
    s->ROGAS(2) = 1.1f;
    s->ROGAS(3) = 1.1f;
    s->ROGAS(4) = 3.5f;
    s->memo.IVMAX(1) = 1; // fixed earlier in the call, far above any limit
    s->VEL0(1) = 4000.0f;
    s->VEL1(1) = 4000.0f;
    s->VEL1(2) = 250.0f; // limited
    s->VEL0(3) = 2.0f;
    s->VEL1(3) = 1.0e7f; // equal pressures: rho v far above 1/EPSMCH, still unlimited
    s->VEL0(4) = -3.0f;
    s->VEL1(4) = -1.0f; // slower than its limit
    EXPECT_EQ(limit(*s), 1);
    EXPECT_EQ(s->VELGAS(1), 4000.0f);
    EXPECT_EQ(s->VEL1(1), 4000.0f);
    EXPECT_NEAR(s->VEL1(2), CHOKED_FLUX / 2.3, 0.1);
    EXPECT_EQ(s->memo.IVMAX(3), 0);
    EXPECT_EQ(s->VELGAS(3), 1.0e7f);
    EXPECT_EQ(s->VEL1(3), 2.0f);
    EXPECT_EQ(s->VELGAS(4), -1.0f);
    EXPECT_EQ(s->VEL1(4), -3.0f);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(s->P1(i), 1.0e5);
    EXPECT_GT(1.1f * 1.0e7f, 1.0f / EPSMCH);
}

} // namespace koral
