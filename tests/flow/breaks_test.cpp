#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flow/breaks.h"
#include "props/steam_table.h"

namespace koral {

namespace {

constexpr float EPSMCH = 5.9604645e-7f;

// Saturation state at 101300 Pa, a row of the water/steam table.
constexpr double P_ROW = 101300.0;
constexpr float TS = 373.15f;          // saturation temperature [K]
constexpr float HL = 419000.0f;        // saturated-liquid enthalpy [J/kg]
constexpr float R = 2257000.0f;        // latent heat [J/kg]
constexpr float CPV = 2033.0f;         // vapour heat capacity at TS [J/(kg K)]
constexpr float HW_FLASH = 644700.0f;  // flashes a tenth: (644700 - 419000) / 2257000
constexpr float HV_SUPER = 2696330.0f; // 10 K of superheat with CPV
constexpr float HV_WET = 1547500.0f;   // half vapour: 419000 + 2257000 / 2
constexpr float PRIOR_T = 290.0f;      // water source temperature before the call

struct Inputs {
    double p = P_ROW;
    float rv = R;
    float cp = CPV; // CPCOEF(i, 3)
    float gw0 = 0, hw0 = 0, gv0 = 0, hv0 = 0;
    float prior_grow = 0, prior_grov = 0;
};

struct Sources {
    float grov, tgrov, grow, tgrow;
};

std::unique_ptr<State> one_box(const Inputs &in) {
    auto s = std::make_unique<State>();
    s->NBOX = 1;
    s->EPSMCH = EPSMCH;
    s->P1(1) = in.p;
    s->RV(1) = in.rv;
    packed(s->CPCOEF, 1)(1, 3) = in.cp;
    s->GROW0(1) = in.gw0;
    s->EGROW0(1) = in.hw0;
    s->GROV0(1) = in.gv0;
    s->EGROV0(1) = in.hv0;
    s->GROW(1) = in.prior_grow;
    s->GROV(1) = in.prior_grov;
    s->TGROW(1) = PRIOR_T;
    s->TGROV(1) = PRIOR_T;
    return s;
}

Sources sources(const State &s) {
    return {s.GROV(1), s.TGROV(1), s.GROW(1), s.TGROW(1)};
}

} // namespace

// One box per case; every call is repeated to show that the sources depend on the
// inputs of the call alone.
TEST(BreakSources, FlashingWetAndSuperheatedDischarge) {
    struct Case {
        const char *name;
        Inputs in;
        Sources want;
    };
    const float gf6 = 0.2f; // flashed share of 2 kg/s at HW_FLASH
    const std::vector<Case> cases = {
        {"no discharge", {}, {0, TS, 0, PRIOR_T}},
        {"no water-side rate at a sub-cooled enthalpy", {.hw0 = 209360}, {0, TS, 0, 323.15f}},
        {"flashing water", {.gw0 = 2, .hw0 = HW_FLASH}, {gf6, TS, 2 - gf6, TS}},
        {"saturated water", {.gw0 = 2, .hw0 = HL}, {0, TS, 2, TS}},
        {"sub-cooled water", {.gw0 = 1, .hw0 = 209360}, {0, TS, 1, 323.15f}},
        {"superheated steam", {.gv0 = 1, .hv0 = HV_SUPER}, {1, TS + 10, 0, PRIOR_T}},
        {"superheated steam with the box's own heat capacity",
         {.cp = 2 * CPV, .gv0 = 1, .hv0 = HV_SUPER},
         {1, TS + 5, 0, PRIOR_T}},
        {"superheated steam over flashing water",
         {.gw0 = 2, .hw0 = HW_FLASH, .gv0 = 1, .hv0 = HV_SUPER},
         {1 + gf6, ((TS + 10) * 1 + TS * gf6) / (1 + gf6), 2 - gf6, TS}},
        {"saturated steam", {.gv0 = 1, .hv0 = HL + R}, {1, TS, 0, PRIOR_T}},
        {"wet steam", {.gv0 = 1, .hv0 = HV_WET}, {0.5f, TS, 0.5f, TS}},
        {"wet steam into sub-cooled water",
         {.gw0 = 1, .hw0 = 209360, .gv0 = 1, .hv0 = HV_WET},
         {0.5f, TS, 1.5f, (323.15f * 1 + TS * 0.5f) / 1.5f}},
        {"steam side at the liquid enthalpy is water", {.gv0 = 1, .hv0 = HL}, {0, TS, 1, TS}},
        {"sub-cooled steam side into sub-cooled water",
         {.gw0 = 1, .hw0 = 83820, .gv0 = 1, .hv0 = 209360},
         {0, TS, 2, 308.15f}},
        {"superheated steam below the mixing threshold",
         {.gv0 = 1e-7f, .hv0 = HV_SUPER},
         {1e-7f, TS, 0, PRIOR_T}},
        {"no steam-side rate",
         {.gw0 = 2, .hw0 = HW_FLASH, .hv0 = HV_SUPER},
         {gf6, TS, 2 - gf6, TS}},
        // A box whose pressure lies off the table has the saturation state of the
        // nearest end and its latent heat, and no quotient of zero rates is formed.
        {"above the table, no discharge", {.p = 2.0e6, .rv = 1938000}, {0, 473.15f, 0, PRIOR_T}},
        {"no latent heat, no discharge", {.rv = 0}, {0, TS, 0, PRIOR_T}},
        {"above the table, flashing water",
         {.p = 2.0e6, .rv = 1938000, .gw0 = 1, .hw0 = 900000},
         {47560.0f / 1938000, 473.15f, 1 - 47560.0f / 1938000, 473.15f}},
        {"below the table, flashing water",
         {.p = 100.0, .rv = 2500000, .gw0 = 1, .hw0 = 50000},
         {49900.0f / 2500000, 273.16f, 1 - 49900.0f / 2500000, 273.16f}},
        // A negative water-side rate is no discharge: neither stale sources nor a
        // stale flashed rate reach the steam side.
        {"negative water rate with wet steam",
         {.gw0 = -1, .hw0 = HW_FLASH, .gv0 = 1, .hv0 = HV_WET, .prior_grow = 5, .prior_grov = 5},
         {0.5f, TS, 0.5f, TS}},
        {"negative water rate alone",
         {.gw0 = -1, .hw0 = HW_FLASH, .prior_grow = 5, .prior_grov = 5},
         {0, TS, 0, PRIOR_T}},
        // Water above the saturated-vapour enthalpy flashes completely, no more.
        {"water above the vapour enthalpy", {.gw0 = 1, .hw0 = 3.0e6f}, {1, TS, 0, TS}},
        // Without a vapour heat capacity of the box, that of saturated vapour.
        {"superheated steam before the box's heat capacity",
         {.cp = 0, .gv0 = 1, .hv0 = HV_SUPER},
         {1, TS + 10, 0, PRIOR_T}},
        // Discharged water below the table's liquid enthalpy enters at its lowest
        // temperature.
        {"water below the table", {.gw0 = 1, .hw0 = 50}, {0, TS, 1, 273.16f}},
        {"steam side below the table", {.gv0 = 1, .hv0 = -1000}, {0, TS, 1, 273.16f}},
    };
    for (const Case &c : cases) {
        auto s = one_box(c.in);
        for (int call = 1; call <= 2; ++call) {
            BREAKS(*s);
            const Sources got = sources(*s);
            SCOPED_TRACE(std::string(c.name) + ", call " + std::to_string(call));
            EXPECT_FLOAT_EQ(got.grov, c.want.grov);
            EXPECT_FLOAT_EQ(got.tgrov, c.want.tgrov);
            EXPECT_FLOAT_EQ(got.grow, c.want.grow);
            EXPECT_FLOAT_EQ(got.tgrow, c.want.tgrow);
        }
    }
}

// Flashing moves mass between the two sources and creates none: the vapour and water
// sources add up to the two discharge rates. Inside the saturation dome (saturated or
// flashing water, wet steam) the saturated enthalpies of the sources also carry the
// discharged enthalpy.
TEST(BreakSources, MassAndEnthalpyBalance) {
    const float gw[] = {0.0f, 0.5f, 3.0f};
    const float hw[] = {50.0f, 209360.0f, HL, HW_FLASH, HL + R, 3.0e6f};
    const float gv[] = {0.0f, 1e-7f, 1.0f, 4.0f};
    const float hv[] = {50.0f, 300000.0f, HL, HV_WET, HL + R, HV_SUPER, 3.2e6f};
    for (const double p : {P_ROW, 2.0e6})
        for (float gw0 : gw)
            for (float hw0 : hw)
                for (float gv0 : gv)
                    for (float hv0 : hv) {
                        const float rv = p == P_ROW ? R : 1938000.0f;
                        auto s = one_box({.p = p,
                                          .rv = rv,
                                          .gw0 = gw0,
                                          .hw0 = hw0,
                                          .gv0 = gv0,
                                          .hv0 = hv0,
                                          .prior_grow = 9,
                                          .prior_grov = 9});
                        BREAKS(*s);
                        SCOPED_TRACE("p " + std::to_string(p) + " water " + std::to_string(gw0) +
                                     " at " + std::to_string(hw0) + ", steam " +
                                     std::to_string(gv0) + " at " + std::to_string(hv0));
                        const float in = gw0 + gv0;
                        EXPECT_NEAR(s->GROV(1) + s->GROW(1), in, 1e-6f * in + 1e-12f);
                        EXPECT_GE(s->GROV(1), 0.0f);
                        EXPECT_GE(s->GROW(1), 0.0f);
                        if (p == P_ROW && hw0 >= HL && hw0 <= HL + R && hv0 > HL && hv0 <= HL + R) {
                            const double out =
                                double(s->GROV(1)) * (HL + R) + double(s->GROW(1)) * HL;
                            const double put = double(gw0) * hw0 + double(gv0) * hv0;
                            EXPECT_NEAR(out, put, 1e-5 * put + 1e-3);
                        }
                    }
}

} // namespace koral
