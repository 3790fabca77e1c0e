#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "props/steam_table.h"
#include "transport/pools.h"
#include "transport/transport_model.h"

namespace koral {

using testing::Pairs;
using testing::transport_model;

namespace {

// Two levels of spray cascade: box 1 sprays into box 2, the last level.
void two_spray_levels(State &s) {
    const auto MXSYSS = packed(s.MXSYSS, s.NBOX + 1, 0, 1);
    MXSYSS(0, 1) = 1;
    MXSYSS(1, 1) = 1;
    MXSYSS(0, 2) = 1;
    MXSYSS(1, 2) = 2;
    s.NSPLEV = 2;
    packed(s.SPG, s.NBOX)(1, 2) = 3.0f; // leaves box 1 towards box 2: no pool
    packed(s.SPT, s.NBOX)(1, 2) = 310.0f;
    packed(s.SPG, s.NBOX)(2, 2) = 0.5f;
    packed(s.SPT, s.NBOX)(2, 2) = 330.0f;
}

void pool_update(State &s) {
    WATCAL(s.NBOX, s.MAXCW, packed(s.MXCONW, s.NBOX, 1, 0), view(s.FPOOL), view(s.VWAT0),
           view(s.VWAT1), view(s.TWAT0), view(s.TWAT1), view(s.EWAT0), view(s.HWAT0), view(s.VHOLE),
           view(s.memo.WORKV), view(s.memo.WORKT), s.EPSDEG);
}

} // namespace

// Water reaching the pool of box 2 in an attempt of DT = 0.5 s (gas at 300 K).
TEST(PoolInflow, MassAndMixingTemperatureOfTheAttempt) {
    struct Case {
        const char *name;
        std::function<void(State &)> set;
        float mass;
        float temperature;
    };
    const Case cases[] = {
        {"break water", [](State &s) { s.GROW(2) = 2.0f, s.TGROW(2) = 350.0f; }, 1.0f, 350.0f},
        {"break water, wall and bulk condensate",
         [](State &s) {
             s.GROW(2) = 1.0f, s.TGROW(2) = 360.0f;
             s.SCONDW(2) = -1.0f, s.TCOND(2) = 320.0f;
             s.ROV(2) = 0.5f, s.DCONDV(2) = 4.0f;
         },
         2.0f, 320.0f},
        {"evaporation and a negative source bring nothing",
         [](State &s) {
             s.GROW(2) = -1.0f, s.TGROW(2) = 350.0f;
             s.SCONDW(2) = 1.0f;
             s.SCONDV(2) = 0.5f;
         },
         0.0f, 0.0f},
        // However small, water arriving brings its own temperature.
        {"a trickle", [](State &s) { s.GROW(2) = 4.0e-8f, s.TGROW(2) = 350.0f; }, 2.0e-8f, 350.0f},
        {"wall condensate without a surface temperature",
         [](State &s) { s.SCONDW(2) = -0.5f, s.TCOND(2) = 0.0f, s.T1(2) = 310.0f; }, 0.25f, 310.0f},
        {"spray from the last level while it runs",
         [](State &s) {
             two_spray_levels(s);
             s.TSPEND = 1.0e9f;
             s.GROW(2) = 0.5f, s.TGROW(2) = 350.0f;
         },
         0.5f, 340.0f},
        {"spray alone", [](State &s) { two_spray_levels(s), s.TSPEND = 1.0e9f; }, 0.25f, 330.0f},
        {"no spray from its end time on", [](State &s) { two_spray_levels(s), s.TSPEND = 1.0f; },
         0.0f, 0.0f},
    };
    for (const auto &c : cases) {
        auto s = transport_model(2, {});
        s->DT = 0.5f;
        s->TIME = 1.0;
        c.set(*s);
        A1<float, 10> WORKV, WORKT;
        SWATER(*s, view(WORKV), view(WORKT));
        EXPECT_FLOAT_EQ(WORKV(2), c.mass) << c.name;
        EXPECT_FLOAT_EQ(WORKT(2), c.temperature) << c.name;
        // Box 1 is not in the last spray level and books none of its spray.
        EXPECT_EQ(WORKV(1), 0.0f) << c.name;
    }
}

// Box 1 drains into box 2 over two parallel connections and into box 3 over one.
TEST(PoolUpdate, DrainsTheWholePoolInSharesPerConnection) {
    auto s = transport_model(3, {}, {{1, 2}, {1, 3}, {1, 2}});
    s->VWAT0(1) = 9.0f, s->TWAT0(1) = 360.0f;
    s->VWAT0(2) = 2.0f, s->TWAT0(2) = 300.0f;
    s->VWAT1(1) = 1.0f, s->TWAT1(1) = 1.0f * 350.0f;
    s->VWAT1(2) = 2.0f, s->TWAT1(2) = 2.0f * 330.0f;
    s->VHOLE(1) = 5.0f; // nothing stays in box 1 for the holes to take
    pool_update(*s);
    EXPECT_FLOAT_EQ(s->VWAT0(1), 1.0f); // only what was collected since the last update
    EXPECT_FLOAT_EQ(s->TWAT0(1), 350.0f);
    EXPECT_FLOAT_EQ(s->VWAT0(2), 10.0f); // 2 + 6 received + 2 collected
    EXPECT_FLOAT_EQ(s->TWAT0(2), (600.0f + 6.0f * 360.0f + 660.0f) / 10.0f);
    EXPECT_FLOAT_EQ(s->VWAT0(3), 3.0f);
    EXPECT_FLOAT_EQ(s->TWAT0(3), 360.0f);
    float ro = 0.0f;
    PROPWS(1, 6, s->TWAT0(2), ro);
    EXPECT_FLOAT_EQ(s->HWAT0(2), 10.0f / ro / s->FPOOL(2));
    EXPECT_GT(s->EWAT0(2), 0.0f);
}

TEST(PoolUpdate, WaterMovesOneHopPerUpdate) {
    auto s = transport_model(3, {}, {{1, 2}, {2, 3}});
    s->VWAT0(1) = 4.0f;
    pool_update(*s);
    EXPECT_FLOAT_EQ(s->VWAT0(2), 4.0f);
    EXPECT_EQ(s->VWAT0(3), 0.0f);
    pool_update(*s);
    EXPECT_EQ(s->VWAT0(2), 0.0f);
    EXPECT_FLOAT_EQ(s->VWAT0(3), 4.0f);
}

// The pools plus what the holes took hold the water they held plus what was collected.
// Boxes 1 and 2 drain (box 1 into 2 and 3, box 2 into 3); holes in boxes 3 and 4 take
// from the water that stays there.
TEST(PoolUpdate, ConservesWaterWithHoleLosses) {
    auto s = transport_model(4, {}, {{1, 2}, {2, 3}, {1, 3}});
    const float pool[] = {3.0f, 1.5f, 1.0f, 7.0f};
    const float collected[] = {0.5f, 0.0f, 2.0f, 0.125f};
    const float holes[] = {0.0f, 0.0f, 0.5f, 0.25f};
    double before = 0.0, taken = 0.0;
    for (int i = 1; i <= 4; ++i) {
        s->VWAT0(i) = pool[i - 1];
        s->VWAT1(i) = collected[i - 1];
        s->TWAT1(i) = collected[i - 1] * 320.0f;
        s->VHOLE(i) = holes[i - 1];
        before += pool[i - 1] + collected[i - 1];
        taken += holes[i - 1];
    }
    pool_update(*s);
    double after = 0.0;
    for (int i = 1; i <= 4; ++i)
        after += s->VWAT0(i);
    EXPECT_NEAR(after + taken, before, 1.0e-6 * before);
    EXPECT_FLOAT_EQ(s->VWAT0(3), (1.0f - 0.5f) + 1.5f + 1.5f + 2.0f);
}

TEST(PoolUpdate, HoleLossLargerThanThePoolEmptiesIt) {
    auto s = transport_model(1, {});
    s->VWAT0(1) = 2.0f;
    s->VHOLE(1) = 5.0f;
    pool_update(*s);
    EXPECT_EQ(s->VWAT0(1), 0.0f);
    EXPECT_EQ(s->TWAT0(1), 300.0f); // an empty pool keeps its temperature
}

// Enthalpy and depth at the edges of the steam table (273.16 K to 473.15 K).
TEST(PoolUpdate, EnthalpyAndDepthAtTheEdgesOfTheSteamTable) {
    const float last_density = PROPMX(60, 6);
    struct Case {
        const char *name;
        float temperature;
        float area;
        float enthalpy;
        float depth;
    };
    const Case cases[] = {
        {"at the first row: kept", 273.16f, 1.0f, -1.0f, -2.0f},
        {"below the table: kept", 260.0f, 1.0f, -1.0f, -2.0f},
        {"above the table: enthalpy kept, hottest density", 500.0f, 2.0f, -1.0f,
         4.0f / last_density / 2.0f},
        {"no pool area: depth kept", 350.0f, 0.0f, 0.0f /*looked up*/, -2.0f},
    };
    for (const auto &c : cases) {
        auto s = transport_model(1, {});
        s->VWAT1(1) = 4.0f;
        s->TWAT1(1) = 4.0f * c.temperature;
        s->EWAT0(1) = -1.0f;
        s->HWAT0(1) = -2.0f;
        s->FPOOL(1) = c.area;
        pool_update(*s);
        EXPECT_FLOAT_EQ(s->VWAT0(1), 4.0f) << c.name;
        EXPECT_FLOAT_EQ(s->TWAT0(1), c.temperature) << c.name;
        if (c.enthalpy < 0.0f) {
            EXPECT_EQ(s->EWAT0(1), c.enthalpy) << c.name;
        } else {
            EXPECT_GT(s->EWAT0(1), 0.0f) << c.name;
        }
        EXPECT_FLOAT_EQ(s->HWAT0(1), c.depth) << c.name;
    }
}

} // namespace koral
