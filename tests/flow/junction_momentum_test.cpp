#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/flow_network.h"
#include "flow/junction_momentum.h"

namespace koral {

using testing::BoxSpec;
using testing::JunctionSpec;
using testing::network;

// Valve states to flow areas: closed gives 0 whatever the loss model; an open flap or
// burst junction keeps its current area; any other open junction gets its nominal one.
TEST(JunctionMomentum, ValveStatesSetTheFlowAreas) {
    struct Case {
        I4 iarmat, izita;
        float seccon, sec, sec0, expected;
    };
    const std::vector<Case> cases = {
        {0, 1, 0.0f, 0.3f, 0.5f, 0.0f}, // closed
        {0, 4, 0.0f, 0.3f, 0.5f, 0.0f}, // closed flap
        {0, 1, 2.0f, 2.0f, 0.5f, 0.0f}, // closed burst junction
        {1, 4, 0.0f, 0.3f, 0.5f, 0.3f}, // open flap: its own formula
        {1, 1, 2.0f, 0.5f, 0.5f, 0.5f}, // burst opening not yet reached
        {1, 1, 2.0f, 2.0f, 0.5f, 2.0f}, // burst open
        {1, 1, 0.0f, 0.3f, 0.5f, 0.5f}, // open: nominal area
        {7, 5, 0.0f, 0.0f, 0.5f, 0.5f}, // any nonzero state is open
    };
    State s;
    s.NCONN = static_cast<I4>(cases.size());
    for (int k = 1; k <= s.NCONN; ++k) {
        const Case &c = cases[k - 1];
        s.IARMAT(k) = c.iarmat;
        s.IZITA(k) = c.izita;
        s.SECCON(k) = c.seccon;
        s.SEC(k) = c.sec;
        s.SEC0(k) = c.sec0;
    }
    ARMCL(s);
    for (int k = 1; k <= s.NCONN; ++k)
        EXPECT_EQ(s.SEC(k), cases[k - 1].expected) << "junction " << k;
}

// The whole forced outflow of the from-box leaves through each of its junctions of loss
// model 5, as a fixed velocity of the from-box gas; a closed junction or a from-box
// without gas gives 0 instead of a division by zero. Other junctions are not touched.
TEST(JunctionMomentum, ForcedOutflowVelocityIsFixed) {
    auto s = network({{1.0e5}, {2.0e5}, {1.0e5}}, {{1, 2, 4.0f, 2.0f, 0.0f, 0.0f, 5},
                                                   {1, 3, 0.0f, 2.0f, 0.0f, 0.0f, 5},
                                                   {3, 2, 1.0f, 2.0f, 0.0f, 7.0f, 5},
                                                   {2, 1, 1.0f, 2.0f, 0.0f, 3.0f, 1}});
    s->GROOUT(1) = 57.0f;
    s->GROOUT(3) = 1.0f;
    s->ROGAS(1) = 1.5f;
    s->ROGAS(3) = 0.0f;
    VELOUT(*s);
    const float v = 57.0f / (1.5f * 4.0f);
    const std::vector<float> expected = {v, 0.0f, 0.0f};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s->memo.IVMAX(k), 1);
        EXPECT_EQ(s->VELGAS(k), expected[k - 1]);
        EXPECT_EQ(s->VEL0(k), expected[k - 1]);
        EXPECT_EQ(s->VEL1(k), expected[k - 1]);
        EXPECT_EQ(s->VELF(k), expected[k - 1]);
    }
    EXPECT_EQ(s->memo.IVMAX(4), 0);
    EXPECT_EQ(s->VEL1(4), 3.0f);
    EXPECT_EQ(s->VELGAS(4), 0.0f);
}

// The driving head is the difference of the weights of the two gas columns between the
// junction and each end box: 9.81 (W(from) - W(to)) with, for an isothermal column of
// height m above the box, W = (ROMIX - ROGAS) m + ROGAS (1 - exp(-h m)) / h, h the
// reciprocal scale height. The model's third-order column agrees with it closely.
TEST(JunctionMomentum, DrivingHeadIsTheWeightOfTheGasColumns) {
    struct Case {
        const char *name;
        float hconn, hfrom, hto;
        float romix_from, romix_to; // mixture densities; the gas densities are below
    };
    const float gas_from = 1.3f, gas_to = 0.9f;
    const std::vector<Case> cases = {
        {"junction above both boxes", 60.0f, -20.0f, 10.0f, 1.3f, 0.9f},
        {"junction between the boxes", 0.0f, -80.0f, 90.0f, 1.3f, 0.9f},
        {"junction below both boxes", -40.0f, 50.0f, 20.0f, 1.3f, 0.9f},
        {"drops and dust in the from-box", 30.0f, -30.0f, 30.0f, 3.3f, 0.9f},
        {"drops and dust in the to-box", 30.0f, -30.0f, 30.0f, 1.3f, 2.9f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = network({{1.0e5, 1.0f, 300.0f, c.hfrom}, {1.0e5, 1.0f, 250.0f, c.hto}},
                         {{1, 2, 0.5f, 2.0f, 0.0f, 0.0f, 1, c.hconn}});
        // A heavy gas, so that the compressibility terms are well above rounding.
        s->AMJU(1) = 0.131293f;
        s->AMJU(2) = 0.1f;
        s->ROGAS(1) = gas_from;
        s->ROGAS(2) = gas_to;
        s->ROMIX(1) = c.romix_from;
        s->ROMIX(2) = c.romix_to;
        DPNC(*s, 8.314f);
        auto weight = [&](int b, double romix, double rogas) {
            const double h = s->AMJU(b) * 9.81 / 8.314 / s->T1(b);
            const double m = static_cast<double>(c.hconn) - s->HBOX(b);
            return (romix - rogas) * m + rogas * (1.0 - std::exp(-h * m)) / h;
        };
        const double expected =
            9.81 * (weight(1, c.romix_from, gas_from) - weight(2, c.romix_to, gas_to));
        EXPECT_NEAR(s->DELPNC(1), expected, 2.0e-5 * std::fabs(expected) + 1.0e-4);
        // Leaving out the compressibility of the gas would be far off.
        const double incompressible =
            9.81 * (c.romix_from * (c.hconn - c.hfrom) - c.romix_to * (c.hconn - c.hto));
        EXPECT_GT(std::fabs(s->DELPNC(1) - incompressible), 1.0e-3 * std::fabs(expected));
    }
}

TEST(JunctionMomentum, DrivingHeadVanishesWithoutAColumnOrBetweenEqualBoxes) {
    // The junction at both box elevations.
    auto s = network({{1.0e5, 1.0f, 300.0f, 4.0f}, {1.0e5, 1.0f, 350.0f, 4.0f}},
                     {{1, 2, 0.5f, 2.0f, 0.0f, 0.0f, 1, 4.0f}});
    s->ROMIX(2) = 3.0f;
    DPNC(*s, 8.314f);
    EXPECT_EQ(s->DELPNC(1), 0.0f);
    // Equal boxes at equal elevations, the junction far above them.
    auto e = network({{1.0e5, 1.0f, 300.0f, 4.0f}, {1.0e5, 1.0f, 300.0f, 4.0f}},
                     {{1, 2, 0.5f, 2.0f, 0.0f, 0.0f, 1, 75.0f}});
    DPNC(*e, 8.314f);
    EXPECT_EQ(e->DELPNC(1), 0.0f);
}

namespace {

// One free junction between two boxes with deviations PDL1 [Pa], driving head,
// loss coefficient and start velocity, and a flagged junction after it.
std::unique_ptr<State> momentum_case(float zita, float v0, float dpdl, float delpnc, float epsvel) {
    auto s = network({{1.0e5}, {1.0e5}}, {{1, 2, 0.5f, 2.0f, zita, v0}, {2, 1, 0.5f, 2.0f}});
    s->DT = 0.1f;
    s->ROCONM(1) = 1.2f;
    s->PDL1(1) = 0.0f;
    s->PDL1(2) = dpdl;
    s->DELPNC(1) = delpnc;
    s->EPSVEL = epsvel;
    s->memo.IVMAX(2) = 1;
    s->VEL0(2) = 9.0f;
    s->VEL1(2) = 9.0f;
    s->VELF(2) = 8.0f;
    s->memo.VECMET(2) = 4.0f;
    return s;
}

} // namespace

// The explicit estimate is one Euler step of the momentum equation at the start
// velocity without the pressure deviations; flagged junctions keep their values.
TEST(JunctionMomentum, ExplicitEstimateOfFreeJunctions) {
    auto s = momentum_case(0.5f, 3.0f, 0.0f, 12.0f, 1.0f);
    VFICT(*s);
    EXPECT_FLOAT_EQ(s->memo.VECMET(1), 0.1f / 2.0f);
    EXPECT_FLOAT_EQ(s->VELF(1), 3.0f - (0.5f * 9.0f + 12.0f / 1.2f) * 0.05f);
    EXPECT_EQ(s->VELF(2), 8.0f);
    EXPECT_EQ(s->memo.VECMET(2), 4.0f);
}

// The two-stage update is exact for a constant force, and its two stages are compared
// with EPSVEL times their mean: the attempt is refused just above the bound and
// accepted at it or with a bound of 0.
TEST(JunctionMomentum, TwoStageUpdateAndItsAcceptanceBound) {
    // Without loss the acceleration is constant: v1 = v0 - DT (dp + head) / (rho L).
    auto exact = momentum_case(0.0f, 3.0f, 24.0f, 12.0f, 1.0e-6f);
    EXPECT_EQ(VCL1(*exact), 0);
    EXPECT_NEAR(exact->VEL1(1), 3.0f - 0.1f * (24.0f + 12.0f) / 1.2f / 2.0f, 1.0e-6f);
    EXPECT_EQ(exact->VEL1(2), 9.0f);

    // At rest without force: both accelerations 0, the bound 0, accepted.
    auto rest = momentum_case(0.7f, 0.0f, 0.0f, 0.0f, 1.0e-6f);
    EXPECT_EQ(VCL1(*rest), 0);
    EXPECT_EQ(rest->VEL1(1), 0.0f);

    // With a loss the stages differ by d relative to their mean.
    const double zita = 0.5, v0 = 3.0, r = 1.0 / 2.0, dt = 0.1;
    const double L = (12.0 + 24.0) / 1.2;
    const double a1 = (zita * v0 * v0 + L) * r;
    const double vs = v0 - a1 * dt;
    const double a2 = (zita * std::fabs(vs) * vs + L) * r;
    const double ratio = std::fabs(a1 - a2) / (0.5 * std::fabs(a1 + a2));
    struct Case {
        const char *name;
        float epsvel;
        I4 result;
    };
    const std::vector<Case> cases = {
        {"bound above the difference", static_cast<float>(ratio * 1.001), 0},
        {"bound below the difference", static_cast<float>(ratio * 0.999), 1},
        {"bound 0", 0.0f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = momentum_case(0.5f, 3.0f, 24.0f, 12.0f, c.epsvel);
        s->VEL1(1) = -5.0f;
        EXPECT_EQ(VCL1(*s), c.result);
        // The junction has its new velocity also when it refuses the attempt.
        EXPECT_NEAR(s->VEL1(1), v0 - 0.5 * dt * (a1 + a2), 1.0e-5);
        EXPECT_EQ(s->VEL1(2), 9.0f);
    }
}

// The acceptance test in cases of exact binary arithmetic (DT, RLXL, ROCONM and the
// force all 1, start at rest): a1 = 1 and a2 = 1 - ZITA. The stages are compared with
// EPSVEL times half the magnitude of their signed sum, so stages of opposite sign (a
// flow turning round) have a small bound and stages that cancel have none; a
// difference equal to the bound is accepted.
TEST(JunctionMomentum, AcceptanceBoundOfTheTwoStages) {
    struct Case {
        const char *name;
        float zita, epsvel;
        I4 result;
        float vel1;
    };
    const std::vector<Case> cases = {
        {"difference equal to the bound", 1.0f, 2.0f, 0, -0.5f},
        {"difference just above the bound", 1.0f, std::nextafter(2.0f, 0.0f), 1, -0.5f},
        {"stages of opposite sign, difference above the bound", 3.0f, 4.0f, 1, 0.5f},
        {"stages of opposite sign, difference equal to the bound", 3.0f, 6.0f, 0, 0.5f},
        {"stages that cancel: no bound", 2.0f, 1.0f, 0, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = momentum_case(c.zita, 0.0f, 0.0f, 1.0f, c.epsvel);
        s->DT = 1.0f;
        s->RLXL(1) = 1.0f;
        s->ROCONM(1) = 1.0f;
        EXPECT_EQ(VCL1(*s), c.result);
        EXPECT_EQ(s->VEL1(1), c.vel1);
        // A refusal records the junction and its two accelerations for the message of
        // a run stopped by rejections.
        if (c.result == 1) {
            EXPECT_EQ(s->memo.rejection.test, RejectionTest::velocity_stages);
            EXPECT_EQ(s->memo.rejection.junction, 1);
            EXPECT_EQ(s->memo.rejection.first, 1.0f);
            EXPECT_EQ(s->memo.rejection.second, 1.0f - c.zita);
        }
    }
}

// Junctions after the first that refuses keep their velocity.
TEST(JunctionMomentum, TwoStageUpdateStopsAtTheFirstRefusal) {
    auto s = network({{1.0e5}, {1.0e5}},
                     {{1, 2, 0.5f, 2.0f, 0.5f, 3.0f}, {1, 2, 0.5f, 2.0f, 0.5f, 3.0f}});
    s->DT = 0.1f;
    s->PDL1(2) = 24.0f;
    s->EPSVEL = 1.0e-7f;
    s->VEL1(1) = -5.0f;
    s->VEL1(2) = -5.0f;
    EXPECT_EQ(VCL1(*s), 1);
    EXPECT_NE(s->VEL1(1), -5.0f);
    EXPECT_EQ(s->VEL1(2), -5.0f);
}

// The correction moves a free junction's velocity against the difference of the
// corrections of its to-box and from-box; flagged junctions keep theirs.
TEST(JunctionMomentum, CorrectionOfFreeJunctions) {
    auto s = momentum_case(0.0f, 3.0f, 0.0f, 0.0f, 1.0f);
    s->memo.VECMET(1) = 0.05f;
    s->VEL1(1) = 2.0f;
    s->DP(1) = 10.0f;
    s->DP(2) = 34.0f;
    VCL2(*s);
    EXPECT_FLOAT_EQ(s->VEL1(1), 2.0f - 24.0f / 1.2f * 0.05f);
    EXPECT_EQ(s->VEL1(2), 9.0f);
}

} // namespace koral
