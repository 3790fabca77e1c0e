#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "props/heat_transfer.h"

namespace koral {

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float SENTINEL = 99.0f;

// The fixed model table: codes 1, 2, 3 with their own single term, no term for the
// others; rows 5 and 6 list a constant and natural convection in either order.
void fill_model_table(State &s) {
    for (I4 c = 0; c <= 20; ++c)
        s.MXVIEW(c, -1) = c;
    for (I4 c = 1; c <= 3; ++c) {
        s.MXVIEW(c, 0) = 1;
        s.MXVIEW(c, 1) = c;
    }
    s.MXVIEW(5, 0) = 2;
    s.MXVIEW(5, 1) = 1;
    s.MXVIEW(5, 2) = 3;
    s.MXVIEW(6, 0) = 2;
    s.MXVIEW(6, 1) = 3;
    s.MXVIEW(6, 2) = 2;
}

// Two boxes and two environment boxes. Box 1: 1000 m3 of gas 30 K warmer than its
// dry walls at 300 K (rho/mu = 6.5e4 s/m2, Pr = 0.7, 0.026 W/(m K)), natural
// convection 7.252 W/(m2 K). Box 2: 8 m3 at the wall temperature, only the floor
// 2 * 0.03 / sqrt(8) W/(m2 K).
std::unique_ptr<State> two_boxes() {
    auto s = std::make_unique<State>();
    fill_model_table(*s);
    s->NBOX = 2;
    s->NENV = 2;
    s->NFLMAX = 5;
    s->IVBXFL(1) = 5;
    s->IVBXFL(2) = 4;
    s->ALFCO1 = 4.5f;
    s->ALFCO2 = 12.0f;
    const float vol[] = {1000.0f, 8.0f}, t1[] = {330.0f, 300.0f}, lam[] = {0.026f, 0.03f};
    auto ROVS = packed(s->ROVS, s->NBOX);
    auto TW = packed(s->TW, s->NBOX);
    for (I4 i = 1; i <= 2; ++i) {
        s->VOL(i) = vol[i - 1];
        s->T1(i) = t1[i - 1];
        s->ROGAS(i) = 1.3f;
        s->VISCG(i) = 2.0e-5f;
        s->PRGAS(i) = 0.7f;
        s->ALAMG(i) = lam[i - 1];
        s->ROV(i) = 0.0f;
        s->P1(i) = 1.0e5;
        for (I4 j = 1; j <= s->NFLMAX; ++j) {
            ROVS(i, j) = 0.1f;
            TW(i, j) = 300.0f;
        }
    }
    for (int k = 1; k <= 200; ++k)
        s->ALFA.place(k) = SENTINEL;
    return s;
}

constexpr float NATCONV1 = 7.252070f;
const float FLOOR2 = 2.0f * 0.03f / std::sqrt(8.0f);

} // namespace

// Every option code on box and environment surfaces, with ALFA and IALFA held with
// NBOX + NENV rows; surfaces outside the loop keep their value.
TEST(SurfaceHeatTransfer, OptionCodesGiveTheirCoefficients) {
    auto s = two_boxes();
    struct Surface {
        I4 i, j, code;
        float alfa;
    };
    const std::vector<Surface> surfaces = {
        {1, 1, 3, NATCONV1},                  // natural convection, dry wall
        {1, 2, 1, 4.5f},                      // ALFCO1
        {1, 3, 5, NATCONV1},                  // constant then convection: the larger
        {1, 4, 0, 0.0f},                      // no model term
        {1, 5, 20, 0.0f},    {2, 1, 5, 4.5f}, // convection floor below the constant
        {2, 2, 6, 12.0f},                     // a later constant replaces convection
        {2, 3, 2, 12.0f},                     // ALFCO2
        {2, 4, 4, 0.0f},     {3, 1, 3, 0.0f}, // natural convection on an environment box
        {4, 1, 1, 4.5f},
    };
    auto IALFA = packed(s->IALFA, s->NBOX + s->NENV);
    for (const auto &f : surfaces)
        IALFA(f.i, f.j) = f.code;
    s->IALFA.place(3 + 4 * 1) = 1; // group 2 of environment box 1: outside the loop
    s->IALFA.place(2 + 4 * 4) = 1; // group 5 of box 2, beyond its groups

    ALFACL(*s, s->NBOX, s->NFLMAX, s->NENV, IALFA, view(s->IVBXFL));

    for (const auto &f : surfaces)
        EXPECT_NEAR(s->ALFA.place(f.i + 4 * (f.j - 1)), f.alfa, 2e-5f * f.alfa + 1e-7f)
            << "surface " << f.i << "," << f.j << " code " << f.code;
    EXPECT_EQ(s->ALFA.place(3 + 4 * 1), SENTINEL);
    EXPECT_EQ(s->ALFA.place(2 + 4 * 4), SENTINEL);
    EXPECT_EQ(s->ALFA.place(4 * 5 + 1), SENTINEL); // beyond the packed table
}

// Natural convection at a single surface: its driving difference and the resulting
// coefficient, including the floor of Ra at a surface without a driving difference.
TEST(SurfaceHeatTransfer, NaturalConvectionDryAndCondensing) {
    struct Case {
        const char *what;
        float tw, rov, rovs;
        float alfa;
    };
    const float floor1 = 2.0f * 0.026f / std::sqrt(1000.0f);
    const std::vector<Case> cases = {
        {"dry, 30 K warmer gas", 300.0f, 0.0f, 0.1f, NATCONV1},
        {"dry, wall at gas temperature", 330.0f, 0.0f, 0.1f, floor1},
        {"saturation density not a number counts as dry", 300.0f, 0.0f, NaN, NATCONV1},
        {"condensing at 273.16 K", 273.16f, 0.05f, 0.00485f, floor1},
        {"condensing below 273.16 K", 250.0f, 0.05f, 0.00485f, floor1},
    };
    for (const auto &c : cases) {
        auto s = two_boxes();
        auto ALFA = packed(s->ALFA, s->NBOX + s->NENV);
        packed(s->TW, s->NBOX)(1, 2) = c.tw;
        packed(s->ROVS, s->NBOX)(1, 2) = c.rovs;
        s->ROV(1) = c.rov;
        ALFA(1, 2) = 0.0f;
        ALF3(*s, ALFA, 1, 2);
        EXPECT_NEAR(ALFA(1, 2), c.alfa, 2e-5f * c.alfa) << c.what;
    }
}

// A Rayleigh number that is not a number is not raised to the floor, so such a
// surface does not get the coefficient of a surface without a driving difference.
TEST(SurfaceHeatTransfer, NotANumberRayleighGetsNoFloor) {
    auto s = two_boxes();
    auto ALFA = packed(s->ALFA, s->NBOX + s->NENV);
    s->T1(2) = NaN;
    ALFA(2, 1) = 0.0f;
    ALF3(*s, ALFA, 2, 1);
    EXPECT_NE(ALFA(2, 1), FLOOR2);
}

// The driving relative difference on its three branches.
TEST(SurfaceHeatTransfer, DrivingDifference) {
    struct Case {
        const char *what;
        float rovs, rov, tw, t1;
        float delta;
    };
    const std::vector<Case> cases = {
        {"dry: temperature difference over gas temperature", 0.1f, 0.05f, 300.0f, 330.0f,
         30.0f / 330.0f},
        {"dry, wall warmer than gas", 0.1f, 0.1f, 340.0f, 320.0f, 20.0f / 320.0f},
        {"not a number counts as dry", NaN, 0.05f, 300.0f, 330.0f, 30.0f / 330.0f},
        {"condensing at 273.16 K", 0.00485f, 0.05f, 273.16f, 330.0f, 0.0f},
    };
    for (const auto &c : cases) {
        float delta = -1.0f;
        DELRO(delta, c.rovs, c.rov, 1.2f, 1.0e5, 0.028f, 8.314f, c.tw, c.t1);
        EXPECT_FLOAT_EQ(delta, c.delta) << c.what;
    }
}

// A condensing wall above the triple point: the wall layer holds saturated vapour
// and the non-condensable gases at the pressure left by the saturation pressure
// (4240 Pa at 303.15 K), taken at the gas temperature.
TEST(SurfaceHeatTransfer, CondensingWallWithSteamTable) {
    float delta = -1.0f;
    DELRO(delta, 0.03037f, 0.05f, 1.2f, 1.0e5, 0.028f, 8.314f, 303.15f, 320.0f);
    EXPECT_NEAR(delta, 0.1348432f, 2e-6f);

    auto s = two_boxes();
    s->VOL(1) = 27.0f;
    s->T1(1) = 320.0f;
    s->ROGAS(1) = 1.2f;
    s->VISCG(1) = 1.8e-5f;
    s->PRGAS(1) = 0.71f;
    s->ALAMG(1) = 0.027f;
    s->ROV(1) = 0.05f;
    s->AMJUN(1) = 0.028f;
    packed(s->TW, s->NBOX)(1, 1) = 303.15f;
    packed(s->ROVS, s->NBOX)(1, 1) = 0.03037f;
    auto ALFA = packed(s->ALFA, s->NBOX + s->NENV);
    ALFA(1, 1) = 0.0f;
    ALF3(*s, ALFA, 1, 1);
    EXPECT_NEAR(ALFA(1, 1), 8.799188f, 2e-4f);
}

} // namespace koral
