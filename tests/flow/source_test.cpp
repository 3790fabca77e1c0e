#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flow/source.h"

namespace koral {

namespace {

constexpr float EPSMCH = 5.9604645e-7f;

struct Face {
    float rovs, beta, flat, tw, alfa;
};

// Four boxes and two environment boxes. The environment rows of the area and
// heat-transfer tables hold large values, and the environment boxes a surface count,
// so that a box row read from the wrong place shows.
struct WallFixture {
    std::unique_ptr<State> s = std::make_unique<State>();
    static constexpr I4 NBOX = 4;
    static constexpr I4 NENV = 2;

    explicit WallFixture(const std::vector<std::vector<Face>> &boxes) {
        s->NBOX = NBOX;
        s->NENV = NENV;
        s->NFLMAX = 3;
        s->EPSMCH = EPSMCH;
        auto FLAT = packed(s->FLAT, NBOX + NENV);
        auto ALFA = packed(s->ALFA, NBOX + NENV);
        auto BETA = packed(s->BETA, NBOX);
        auto ROVS = packed(s->ROVS, NBOX);
        auto TW = packed(s->TW, NBOX);
        for (I4 e = NBOX + 1; e <= NBOX + NENV; ++e) {
            s->IVBXFL(e) = 3;
            for (I4 j = 1; j <= 3; ++j) {
                FLAT(e, j) = 1.0e6f;
                ALFA(e, j) = 1.0e6f;
            }
        }
        for (I4 i = 1; i <= NBOX; ++i) {
            const auto &faces = boxes[i - 1];
            s->IVBXFL(i) = static_cast<I4>(faces.size());
            s->DCONDW(i) = -1.0f;
            s->TCOND(i) = -1.0f;
            for (I4 j = 1; j <= s->IVBXFL(i); ++j) {
                const Face &f = faces[j - 1];
                ROVS(i, j) = f.rovs;
                BETA(i, j) = f.beta;
                FLAT(i, j) = f.flat;
                TW(i, j) = f.tw;
                ALFA(i, j) = f.alfa;
            }
        }
    }
    void condw() {
        CONDW(s->NBOX, view(s->ROV), view(s->DCONDW), view(s->SCONDW), view(s->TCOND), s->NFLMAX,
              s->NENV, packed(s->FLAT, NBOX + NENV), view(s->IVBXFL), packed(s->BETA, NBOX),
              packed(s->ROVS, NBOX), packed(s->TW, NBOX), s->EPSMCH);
    }
    void heatw() {
        HEATW(s->NBOX, view(s->DHEATW), view(s->SHEATW), s->NFLMAX, packed(s->TW, NBOX), s->NENV,
              packed(s->FLAT, NBOX + NENV), view(s->IVBXFL), packed(s->ALFA, NBOX + NENV));
    }
};

} // namespace

// Vapour condenses on a surface only where the box's vapour density lies strictly above
// the surface's saturation density, at BETA * area * (ROV - ROVS); the rate is explicit
// and the condensate takes the rate-weighted temperature of the condensing surfaces.
// Each case runs the routine alone and within the source terms, which hand it the
// tables in the current box and environment counts.
TEST(WallCondensation, CondensesOnlyBelowTheVapourDensity) {
    const std::vector<std::vector<Face>> boxes = {
        // box 1: one condensing face, one at the vapour density, one warmer
        {{0.05f, 0.01f, 20.0f, 310.0f, 0},
         {0.1f, 0.01f, 30.0f, 330.0f, 0},
         {0.2f, 0.01f, 40.0f, 340.0f, 0}},
        // box 2: no surface groups
        {},
        // box 3: two condensing faces
        {{0.02f, 0.002f, 10.0f, 300.0f, 0}, {0.06f, 0.004f, 5.0f, 320.0f, 0}},
        // box 4: a rate too small for a condensate temperature
        {{0.1f - 2e-5f, 0.01f, 1.0f, 300.0f, 0}},
    };
    for (const bool within_source : {false, true}) {
        SCOPED_TRACE(within_source ? "within SOURCE" : "CONDW alone");
        WallFixture f(boxes);
        for (I4 i = 1; i <= 4; ++i)
            f.s->ROV(i) = 0.1f;
        if (within_source)
            SOURCE(*f.s);
        else
            f.condw();
        const float rate1 = 0.01f * 20.0f * 0.05f;
        const float rate3a = 0.002f * 10.0f * 0.08f;
        const float rate3b = 0.004f * 5.0f * 0.04f;
        const float rate4 = 0.01f * 1.0f * 2e-5f;
        const float want_s[] = {-rate1, 0.0f, -(rate3a + rate3b), -rate4};
        const float want_t[] = {310.0f, 0.0f,
                                (300.0f * rate3a + 320.0f * rate3b) / (rate3a + rate3b), 0.0f};
        for (I4 i = 1; i <= 4; ++i) {
            EXPECT_NEAR(f.s->SCONDW(i), want_s[i - 1], 1e-5f * -want_s[i - 1] + 1e-9f)
                << "box " << i;
            EXPECT_FLOAT_EQ(f.s->TCOND(i), want_t[i - 1]) << "box " << i;
            EXPECT_EQ(f.s->DCONDW(i), 0.0f) << "box " << i;
        }
        ASSERT_LT(rate4, EPSMCH);
        EXPECT_LT(f.s->SCONDW(4), 0.0f); // the small rate is still carried
    }
}

// The wall heat exchange sums ALFA * FLAT and ALFA * FLAT * TW over the box's own
// surface groups.
TEST(WallHeatExchange, SumsTheBoxSurfacesOnly) {
    const std::vector<std::vector<Face>> boxes = {
        {{0, 0, 2.0f, 300.0f, 5.0f}, {0, 0, 3.0f, 320.0f, 7.0f}},
        {},
        {{0, 0, 1.5f, 280.0f, 4.0f}},
        {{0, 0, 10.0f, 350.0f, 0.0f}, {0, 0, 1.0f, 290.0f, 2.0f}, {0, 0, 4.0f, 310.0f, 3.0f}},
    };
    const float want_d[] = {2.0f * 5.0f + 3.0f * 7.0f, 0.0f, 6.0f, 2.0f + 12.0f};
    const float want_s[] = {10.0f * 300.0f + 21.0f * 320.0f, 0.0f, 6.0f * 280.0f,
                            2.0f * 290.0f + 12.0f * 310.0f};
    for (const bool within_source : {false, true}) {
        SCOPED_TRACE(within_source ? "within SOURCE" : "HEATW alone");
        WallFixture f(boxes);
        if (within_source)
            SOURCE(*f.s);
        else
            f.heatw();
        for (I4 i = 1; i <= 4; ++i) {
            EXPECT_FLOAT_EQ(f.s->DHEATW(i), want_d[i - 1]) << "box " << i;
            EXPECT_FLOAT_EQ(f.s->SHEATW(i), want_s[i - 1]) << "box " << i;
        }
    }
}

} // namespace koral
