#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "props/steam_table.h"
#include "transport/trans.h"
#include "transport/transport_model.h"

namespace koral {

using testing::dust_mass;
using testing::mass;
using testing::Pairs;
using testing::transport_model;

namespace {

// The seven gas densities of the state, in solving order.
std::vector<A1<float, 10> State::*> gases() {
    return {&State::ROV,   &State::ROH2, &State::ROO2, &State::ROAR,
            &State::ROARG, &State::ROKR, &State::ROXE};
}
const char *gas_names[] = {"vapour", "hydrogen", "oxygen", "nitrogen", "argon", "krypton", "xenon"};

// Every gas and dust component present in every box, each with its own density; the
// vapour below saturation at 300 K.
void fill_species(State &s) {
    int k = 0;
    for (auto X : gases()) {
        ++k;
        for (int i = 1; i <= s.NBOX; ++i)
            (s.*X)(i) = (k == 1 ? 0.001f : 0.1f * k) * (1.0f + 0.25f * i);
    }
    const auto RODUSTCOMP = packed(s.RODUSTCOMP, s.NBOX);
    for (int c = 1; c <= 4; ++c)
        for (int i = 1; i <= s.NBOX; ++i)
            RODUSTCOMP(i, c) = 0.001f * c * (1.0f + 0.5f * i);
}

// Three boxes in a loop 1 -> 2 -> 3 -> 1 with a second junction 1 -> 2 that carries
// gas back from 2 to 1: the flows circulate. With box 2 of 0.2 m3 the inflow needs
// three sub-steps.
std::unique_ptr<State> loop_network(float vol2) {
    auto s = transport_model(3, {{1, 2}, {2, 3}, {3, 1}, {1, 2}});
    s->VEL1(1) = 1.5f;
    s->VEL1(2) = 0.7f;
    s->VEL1(3) = 1.2f;
    s->VEL1(4) = -0.4f;
    s->VOL(2) = vol2;
    fill_species(*s);
    return s;
}

// Every density of the state, for comparing two states.
std::vector<float> densities(const State &s) {
    std::vector<float> d;
    for (auto X : gases())
        for (int i = 1; i <= s.NBOX; ++i)
            d.push_back((s.*X)(i));
    for (int k = 1; k <= 40; ++k)
        d.push_back(s.RODUSTCOMP.place(k));
    return d;
}

} // namespace

// On a closed network without sources an accepted step keeps the mass of every gas:
// to round-off where the flows do not circulate (the sweeps follow the flow), within a
// bound set by the solver tolerance where they do.
TEST(TransportStep, ConservesEveryGasOnAClosedNetwork) {
    struct Case {
        const char *name;
        std::function<std::unique_ptr<State>()> model;
        float tolerance;
        double bound; // relative
    };
    const Case cases[] = {
        {"chain, one sub-step",
         [] {
             auto s = transport_model(3, {{1, 2}, {2, 3}});
             s->VEL1(1) = 0.6f, s->VEL1(2) = 0.3f;
             fill_species(*s);
             return s;
         },
         1.0e-4f, 2.0e-7},
        {"loop, one sub-step", [] { return loop_network(1.0f); }, 1.0e-3f, 1.0e-3},
        {"loop, one sub-step, tight", [] { return loop_network(1.0f); }, 1.0e-6f, 1.0e-6},
        {"loop, three sub-steps, tight", [] { return loop_network(0.2f); }, 1.0e-6f, 1.0e-6},
    };
    for (const auto &c : cases) {
        auto s = c.model();
        s->RLXEPS = c.tolerance;
        s->ITRMAX = 10000;
        std::vector<double> before;
        for (auto X : gases())
            before.push_back(mass(*s, (*s).*X));
        ASSERT_EQ(TRANS(*s), 0) << c.name;
        int k = 0;
        for (auto X : gases()) {
            const double after = mass(*s, (*s).*X);
            EXPECT_NEAR(after, before[k], c.bound * before[k]) << c.name << " " << gas_names[k];
            ++k;
        }
        // The gas moved: the test is not passed by a step that changes nothing.
        EXPECT_NE(s->ROAR(2), 0.1f * 4 * 1.5f) << c.name;
    }
}

// With sources, every gas changes by source x step.
TEST(TransportStep, SourcesAddSourceTimesStep) {
    auto s = loop_network(0.2f);
    s->RLXEPS = 1.0e-6f;
    s->ITRMAX = 10000;
    s->DT = 0.5f;
    s->GROV(1) = 0.002f;
    s->GROVAR(3) = 0.001f;
    s->GROH2(2) = 0.1f;
    s->GROO2(3) = -0.2f;
    s->GRON2(1) = 0.3f;
    s->GROARG(2) = 0.05f;
    s->GROKR(1) = 0.02f;
    s->GROXE(3) = 0.01f;
    const double added[] = {0.003, 0.1, -0.2, 0.3, 0.05, 0.02, 0.01};
    std::vector<double> before;
    for (auto X : gases())
        before.push_back(mass(*s, (*s).*X));
    ASSERT_EQ(TRANS(*s), 0);
    for (int k = 0; k < 7; ++k) {
        const double after = mass(*s, (*s).*gases()[k]);
        EXPECT_NEAR(after - before[k], added[k] * 0.5, 2.0e-5 * before[k]) << gas_names[k];
    }
}

// The settled dust of the attempt is what the airborne dust lost, in a closed box and
// on a network with sub-steps; the tables of three boxes stay packed.
TEST(TransportStep, SettledDustIsWhatTheAirLost) {
    for (const bool network : {false, true}) {
        auto s = network ? loop_network(0.2f) : transport_model(1, {});
        if (!network)
            fill_species(*s);
        s->RLXEPS = 1.0e-6f;
        s->ITRMAX = 10000;
        s->DT = 2.0f;
        for (int c = 1; c <= 4; ++c)
            s->RDUST(c) = 1.0e-5f * c; // settling 0.1 to 1.5 m3/s per m3
        for (int k = 4 * s->NBOX + 1; k <= 40; ++k) {
            s->RODUSTCOMP.place(k) = -3.0f;
            s->GAMDUSTCOMPSED.place(k) = -3.0f;
        }
        s->memo.DUSTSEDSTEP(1, 1) = 99.0; // left from an earlier attempt
        std::vector<double> before;
        for (int c = 1; c <= 4; ++c)
            before.push_back(dust_mass(*s, c));
        ASSERT_EQ(TRANS(*s), 0);
        for (int c = 1; c <= 4; ++c) {
            double settled = 0.0;
            for (int i = 1; i <= s->NBOX; ++i)
                settled += s->memo.DUSTSEDSTEP(i, c);
            const double fall = before[c - 1] - dust_mass(*s, c);
            EXPECT_GT(fall, 0.1 * before[c - 1]) << network << " component " << c;
            EXPECT_NEAR(settled, fall, 2.0e-5 * before[c - 1]) << network << " component " << c;
        }
        for (int k = 4 * s->NBOX + 1; k <= 40; ++k) {
            EXPECT_EQ(s->RODUSTCOMP.place(k), -3.0f) << k;
            EXPECT_EQ(s->GAMDUSTCOMPSED.place(k), -3.0f) << k;
        }
    }
}

namespace {

// The start of an attempt that a rejection must bring back: densities, box
// temperatures, pressures, deviations, junction velocities, walls and pools.
struct AttemptStart {
    std::vector<float> densities;
    std::vector<double> P1;
    std::vector<float> T1, PDL1, VEL1, pools;
    double wall;

    static std::vector<float> pools_of(const State &s) {
        std::vector<float> p;
        for (const auto *X : {&s.VWAT0, &s.TWAT0, &s.EWAT0, &s.HWAT0, &s.VWAT1, &s.TWAT1, &s.VHOLE})
            for (int i = 1; i <= s.NBOX; ++i)
                p.push_back((*X)(i));
        p.push_back(s.TWATNX);
        return p;
    }
};

// The loop network with every source modest, box temperatures, pressures and junction
// velocities moved away from their start values by the earlier phases, water reaching
// the pools, and walls that the heat step advanced from a kept state.
std::unique_ptr<State> attempt_in_progress() {
    auto s = loop_network(1.0f);
    for (int i = 1; i <= 3; ++i) {
        s->GROV(i) = 0.001f, s->GROH2(i) = 0.01f, s->GROO2(i) = 0.01f, s->GRON2(i) = 0.01f;
        s->GROARG(i) = 0.01f, s->GROKR(i) = 0.01f, s->GROXE(i) = 0.01f;
        s->GCS(i) = 0.01f, s->GSR(i) = 0.01f, s->GI(i) = 0.01f, s->GNULL(i) = 0.01f;
        s->T0(i) = 300.0f;
        s->T1(i) = 305.0f;
        s->P1(i) = s->P0(i) + 100.0;
        s->PDL0(i) = 1.0f;
        s->PDL1(i) = 2.0f;
        s->GROW(i) = 0.5f, s->TGROW(i) = 350.0f, s->GWOUT(i) = 0.01f;
        s->VWAT0(i) = 2.0f;
    }
    for (int j = 1; j <= 4; ++j)
        s->VEL0(j) = 0.1f;
    // Pool updates every second; this attempt, ending at 1 s, runs one and moves the
    // time of the next.
    s->DTWAT = 1.0f;
    s->TWATNX = 1.0f;
    s->memo.walls_before_step.TWALL(1, 0) = 400.0;
    s->memo.walls_before_step.saved = true;
    s->TWALL(1, 0) = 410.0;
    return s;
}

AttemptStart start_of(const State &s) {
    AttemptStart a;
    a.densities = densities(s);
    for (int i = 1; i <= s.NBOX; ++i) {
        a.P1.push_back(s.P0(i));
        a.T1.push_back(s.T0(i));
        a.PDL1.push_back(s.PDL0(i));
    }
    for (int j = 1; j <= s.NCONN; ++j)
        a.VEL1.push_back(s.VEL0(j));
    a.pools = AttemptStart::pools_of(s);
    a.wall = s.memo.walls_before_step.TWALL(1, 0);
    return a;
}

void expect_put_back(const State &s, const AttemptStart &a, const std::string &what) {
    EXPECT_EQ(densities(s), a.densities) << what;
    for (int i = 1; i <= s.NBOX; ++i) {
        EXPECT_EQ(s.P1(i), a.P1[i - 1]) << what;
        EXPECT_EQ(s.T1(i), a.T1[i - 1]) << what;
        EXPECT_EQ(s.PDL1(i), a.PDL1[i - 1]) << what;
    }
    for (int j = 1; j <= s.NCONN; ++j)
        EXPECT_EQ(s.VEL1(j), a.VEL1[j - 1]) << what;
    EXPECT_EQ(AttemptStart::pools_of(s), a.pools) << what;
    EXPECT_EQ(s.TWALL(1, 0), a.wall) << what;
    EXPECT_EQ(s.DTNEW, 0.5f) << what; // DT * DTCUT
}

} // namespace

// A solve that fails in the middle puts back that quantity and all solved before it,
// and the start of the attempt; where the failure stops shows the order of solving.
TEST(TransportStep, FailureInTheMiddlePutsBackTheAttempt) {
    struct Case {
        const char *name;
        std::function<void(State &)> fail; // a source that no box can hold
        bool dust_sources_filled;          // the dust comes after the vapour
        float loaded_dust;                 // RODUST(1) left by the dust solves
        const char *reason;                // the failed solve, as the run's message names it
    };
    const float huge = 1.0e12f;
    const float comp3 = 0.001f * 3 * 1.5f; // component 3 of box 1 at the start
    const Case cases[] = {
        {"vapour", [=](State &s) { s.GROV(1) = huge; }, false, -8.0f, "vapour transport"},
        {"dust component 3", [=](State &s) { s.GI(1) = huge; }, true, comp3, "I dust transport"},
        {"hydrogen", [=](State &s) { s.GROH2(1) = huge; }, true, NAN, "hydrogen transport"},
        {"oxygen", [=](State &s) { s.GROO2(2) = huge; }, true, NAN, "oxygen transport"},
        {"xenon, the last", [=](State &s) { s.GROXE(3) = huge; }, true, NAN, "xenon transport"},
    };
    for (const auto &c : cases) {
        auto s = attempt_in_progress();
        c.fail(*s);
        s->GDUSTCOMP.place(1) = -8.0f;
        s->RODUST(1) = -8.0f;
        const AttemptStart start = start_of(*s);
        EXPECT_EQ(TRANS(*s), 1) << c.name;
        expect_put_back(*s, start, c.name);
        EXPECT_EQ(s->memo.rejection.test, RejectionTest::solve_failed) << c.name;
        EXPECT_STREQ(s->memo.rejection.what, c.reason) << c.name;
        EXPECT_EQ(s->GDUSTCOMP.place(1) == 0.01f, c.dust_sources_filled) << c.name;
        if (std::isnan(c.loaded_dust)) {
            // All four components were solved: RODUST holds the new component 4.
            EXPECT_GT(s->RODUST(1), 0.004f * 1.5f) << c.name;
        } else {
            EXPECT_EQ(s->RODUST(1), c.loaded_dust) << c.name;
        }
    }
}

// Flows that five sub-steps cannot carry reject the attempt before any solve.
TEST(TransportStep, TooManySubStepsRejectsWithNothingSolved) {
    auto s = attempt_in_progress();
    s->VEL1(1) = 10.0f; // box 2 of 1 m3 receives 10 m3 in a step of 1 s
    s->ITRMXO = 3;
    const AttemptStart start = start_of(*s);
    EXPECT_EQ(TRANS(*s), 1);
    expect_put_back(*s, start, "sub-step limit");
    EXPECT_EQ(s->ITRMXO, 3);
    EXPECT_EQ(s->RODUST(1), 0.0f); // no dust was loaded
    EXPECT_EQ(s->memo.rejection.test, RejectionTest::substeps);
    EXPECT_STREQ(s->memo.rejection.what, "vapour transport");
    EXPECT_EQ(s->memo.rejection.count, 5);
}

// Isolated boxes: the vapour with a source takes two sweeps, everything else one.
TEST(TransportStep, SweepLimitAcceptsItsOwnCount) {
    struct Case {
        I4 itrmax;
        std::int32_t status;
    };
    for (const Case c : {Case{2, 0}, Case{1, 1}}) {
        auto s = transport_model(2, {});
        s->ROV(1) = 0.01f;
        s->GROV(1) = 0.001f;
        s->ITRMAX = c.itrmax;
        s->ITRMXO = 0;
        EXPECT_EQ(TRANS(*s), c.status) << c.itrmax;
        EXPECT_EQ(s->ITRMXO, 2) << c.itrmax; // raised also by the solve that rejects
        EXPECT_EQ(s->ROV(1), c.status == 0 ? 0.011f : 0.01f) << c.itrmax;
        EXPECT_EQ(s->memo.rejection.test,
                  c.status == 0 ? RejectionTest::none : RejectionTest::sweeps)
            << c.itrmax;
    }
    // A solve that fails outright does not raise the count.
    auto s = transport_model(2, {});
    s->GROV(1) = 1.0e12f;
    EXPECT_EQ(TRANS(*s), 1);
    EXPECT_EQ(s->ITRMXO, 0);
}

// Vapour and dust stop at zero, the other gases keep negative values, and a value that
// is not a number is kept for the check of the box state to find.
TEST(TransportStep, ClipsVapourAndDustAtZeroOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto s = transport_model(3, {});
    for (int i = 1; i <= 3; ++i)
        s->T1(i) = 450.0f; // far below saturation
    s->ROV(1) = 1.0f;
    s->SGPSP(1) = 1.000001f; // the spray takes a little more than there is
    s->GSR(1) = -1.0e-6f;
    s->GROH2(1) = -1.0e-6f;
    s->GROV(2) = nan;
    s->GCS(3) = nan;
    ASSERT_EQ(TRANS(*s), 0);
    const auto RODUSTCOMP = packed(s->RODUSTCOMP, 3);
    EXPECT_EQ(s->ROV(1), 0.0f);
    EXPECT_EQ(RODUSTCOMP(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(s->ROH2(1), -1.0e-6f);
    EXPECT_EQ(s->ROGAS(1), 0.0f + 1.0f + 0.0f + s->ROH2(1));
    EXPECT_TRUE(std::isnan(s->ROV(2)));
    EXPECT_TRUE(std::isnan(RODUSTCOMP(3, 1)));
}

// The box pressure moves halfway to the ideal-gas pressure of the new gas, with the
// molar mass of the start of the attempt; dust is not part of the gas.
TEST(TransportStep, PressureMovesHalfwayToTheIdealGasValue) {
    auto s = transport_model(2, {});
    packed(s->RODUSTCOMP, 2)(2, 3) = 0.5f;
    // Box 1 is in equilibrium and keeps its pressure exactly.
    const double p1 = s->P1(1);
    // Box 2 gains nitrogen; its molar mass stays the start value given here.
    s->GRON2(2) = 1.0f;
    s->AMJU(2) = 0.02f;
    s->P1(2) = 2.0e5;
    ASSERT_EQ(TRANS(*s), 0);
    EXPECT_EQ(s->P1(1), p1);
    EXPECT_EQ(s->ROGAS(2), 2.0f);
    EXPECT_DOUBLE_EQ(s->P1(2),
                     0.5 * 2.0e5 + 0.5 * static_cast<double>(2.0f / 0.02f * 8.314f * 300.0f));
}

// The bulk condensation is formed anew from the temperatures of the heat step.
TEST(TransportStep, CondensationFollowsTheNewTemperature) {
    auto s = transport_model(1, {});
    s->ROV(1) = 0.05f;
    s->T1(1) = 300.0f; // saturated vapour density about 0.026 kg/m3
    float ros = 0.0f;
    PROPWS(1, 7, 300.0f, ros);
    ASSERT_EQ(TRANS(*s), 0);
    EXPECT_EQ(s->DCONDV(1), 1.0f);
    EXPECT_FLOAT_EQ(s->SCONDV(1), ros);
    EXPECT_FLOAT_EQ(s->ROV(1), (0.05f + ros) / 2.0f); // halfway to saturation in 1 s
}

// A rejected attempt books no pool water: after the repeated attempt the pools are
// those of one accepted attempt of the same length.
TEST(TransportStep, RejectedAttemptLeavesNoPoolWater) {
    auto pools = [](bool reject_first) {
        auto s = transport_model(2, {}, {{1, 2}});
        s->VWAT0(1) = 5.0f;
        s->GROW(1) = 2.0f, s->TGROW(1) = 350.0f, s->GWOUT(2) = 0.1f;
        if (reject_first) {
            s->GROXE(1) = 1.0e12f;
            EXPECT_EQ(TRANS(*s), 1);
            s->GROXE(1) = 0.0f;
        }
        s->DT = 0.5f;
        s->TIME = 0.5;
        EXPECT_EQ(TRANS(*s), 0);
        return AttemptStart::pools_of(*s);
    };
    const auto once = pools(false);
    EXPECT_EQ(pools(true), once);
    EXPECT_FLOAT_EQ(once[0], 1.0f); // box 1 drained and kept the water of the attempt
    EXPECT_FLOAT_EQ(once[1], 5.0f); // box 2 received box 1's pool
}

// A pool takes the mass-weighted mean temperature of its water and of what the attempts
// since the last update brought: 2 kg at 300 K, then 3 kg/s at 340 K and 1 kg/s at
// 370 K over two attempts of 0.5 s.
TEST(TransportStep, PoolMixesTheWaterOfEachAttemptByMass) {
    auto s = transport_model(1, {});
    s->VWAT0(1) = 2.0f;
    s->DTWAT = 1.0f;
    s->TWATNX = 1.0f;
    s->DT = 0.5f;
    const struct { float rate, temperature; } attempts[] = {{3.0f, 340.0f}, {1.0f, 370.0f}};
    for (int a = 0; a < 2; ++a) {
        s->TIME = 0.5 * (a + 1);
        s->GROW(1) = attempts[a].rate;
        s->TGROW(1) = attempts[a].temperature;
        ASSERT_EQ(TRANS(*s), 0);
        if (a == 0) { // collected, not yet mixed
            EXPECT_FLOAT_EQ(s->VWAT1(1), 1.5f);
            EXPECT_EQ(s->TWAT0(1), 300.0f);
        }
    }
    EXPECT_FLOAT_EQ(s->VWAT0(1), 4.0f);
    EXPECT_FLOAT_EQ(s->TWAT0(1), (2.0f * 300.0f + 1.5f * 340.0f + 0.5f * 370.0f) / 4.0f);
}

// With an interval, the pool update runs on the first attempt that reaches its time;
// until then the water is collected.
TEST(TransportStep, PoolUpdateWhenItsTimeIsReached) {
    auto s = transport_model(1, {});
    s->DTWAT = 2.0f;
    s->TWATNX = 2.0f;
    s->GROW(1) = 1.0f, s->TGROW(1) = 340.0f;
    ASSERT_EQ(TRANS(*s), 0); // ends at 1 s
    EXPECT_EQ(s->VWAT0(1), 0.0f);
    EXPECT_EQ(s->VWAT1(1), 1.0f);
    EXPECT_EQ(s->TWATNX, 2.0f);
    s->TIME = 2.0;
    ASSERT_EQ(TRANS(*s), 0);
    EXPECT_EQ(s->VWAT0(1), 2.0f);
    EXPECT_FLOAT_EQ(s->TWAT0(1), 340.0f);
    EXPECT_EQ(s->VWAT1(1), 0.0f);
    EXPECT_EQ(s->TWATNX, 4.0f);
}

} // namespace koral
