#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/state.h"
#include "transport/dust.h"

namespace koral {

namespace {

// Stokes-type settling coefficient of the model in double precision [m3/s].
double settling(double vol, double rodst, double visc, double r) {
    return 0.29629 * vol * (19.62 * rodst / visc) * (r * r);
}

} // namespace

// Box i of three holds the case's density of component 2 in a volume of 2 m3; DT = 4 s.
TEST(DustSettling, CoefficientItsCapAndAGasWithoutViscosity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double vol = 2.0, dt = 4.0, rodst = 2000.0, visc = 2.0e-5;
    struct Case {
        const char *name;
        float radius;
        float density;
        float viscosity;
        double expected;
    };
    const double free_small = settling(vol, rodst, visc, 1.0e-6);
    const double free_large = settling(vol, rodst, visc, 1.0e-4);
    // The radius at which one step settles exactly the airborne mass (G DT = VOL), as
    // the single-precision value for which the coefficient comes out as VOL / DT.
    const float r_edge = 2.0737767e-5f;
    ASSERT_LT(free_small * dt, vol);
    ASSERT_GT(free_large * dt, vol);
    ASSERT_NEAR(settling(vol, rodst, visc, r_edge) * dt, vol, 1.0e-6 * vol);
    const Case cases[] = {
        {"within the step", 1.0e-6f, 0.5f, 2.0e-5f, free_small},
        {"capped where present", 1.0e-4f, 0.5f, 2.0e-5f, 0.999 * vol / dt},
        {"removes exactly what is airborne: not capped", r_edge, 0.5f, 2.0e-5f, vol / dt},
        {"absent: not capped", 1.0e-4f, 0.0f, 2.0e-5f, free_large},
        {"no viscosity, present", 1.0e-6f, 0.5f, 0.0f, 0.999 * vol / dt},
        {"no viscosity, absent", 1.0e-6f, 0.0f, 0.0f, 0.999 * vol / dt},
        {"viscosity not a number", 1.0e-6f, 0.5f, nan, 0.999 * vol / dt},
    };
    for (const auto &c : cases) {
        A1<float, 10> VOL, VISCG;
        A1<float, 4> RDUST, RODST;
        Mat<float, 1, 10, 1, 4> RODUSTCOMP, GAMDUSTCOMPSED;
        for (int i = 1; i <= 3; ++i) {
            VOL(i) = static_cast<float>(vol);
            VISCG(i) = c.viscosity;
        }
        for (int k = 1; k <= 4; ++k) {
            RDUST(k) = c.radius;
            RODST(k) = static_cast<float>(rodst);
        }
        const auto ro = packed(RODUSTCOMP, 3);
        ro(2, 2) = c.density;
        const float DT = static_cast<float>(dt);
        GAMDUSTSEDCL(3, 4, view(VOL), view(VISCG), view(RDUST), view(RODST), ro, DT,
                     packed(GAMDUSTCOMPSED, 3));
        const float G = packed(GAMDUSTCOMPSED, 3)(2, 2);
        EXPECT_NEAR(G, c.expected, 1.0e-5 * c.expected) << c.name;
        if (c.density > 0.0f) {
            EXPECT_LE(G * DT, VOL(2)) << c.name; // a step removes at most what is airborne
        }
    }
}

// With three boxes the tables are packed with leading dimension 3: component c of box i
// is place (c - 1) * 3 + i, and places 13 to 40 are never touched.
TEST(DustTables, PackedWithTheBoxCount) {
    const I4 NBOX = 3;
    Mat<float, 1, 10, 1, 4> RODUSTCOMP, GDUSTCOMP, GAMDUSTCOMPSED;
    for (int k = 1; k <= 40; ++k) {
        RODUSTCOMP.place(k) = k <= 12 ? static_cast<float>(k) : -7.0f;
        GDUSTCOMP.place(k) = -7.0f;
        GAMDUSTCOMPSED.place(k) = -7.0f;
    }
    A1<float, 10> GCS, GSR, GI, GNULL, VOL, VISCG, GDUST, RODUST, GAMDUSTSED;
    A1<float, 4> RDUST, RODST;
    for (int i = 1; i <= NBOX; ++i) {
        GCS(i) = 10.0f + i;
        GSR(i) = 20.0f + i;
        GI(i) = 30.0f + i;
        GNULL(i) = 40.0f + i;
        VOL(i) = 1.0f;
        VISCG(i) = 1.8e-5f;
    }
    for (int c = 1; c <= 4; ++c) {
        RDUST(c) = 1.0e-6f;
        RODST(c) = 1000.0f;
    }
    const auto ro = packed(RODUSTCOMP, NBOX);
    const auto g = packed(GDUSTCOMP, NBOX);
    const auto gam = packed(GAMDUSTCOMPSED, NBOX);
    FILL_G_DUST(NBOX, 4, view(GCS), view(GSR), view(GI), view(GNULL), g);
    GAMDUSTSEDCL(NBOX, 4, view(VOL), view(VISCG), view(RDUST), view(RODST), ro, 1.0f, gam);
    FILL_DATA_DUST_1(NBOX, 4, 2, g, ro, gam, view(GDUST), view(RODUST), view(GAMDUSTSED));
    EXPECT_EQ(RODUST(1), 4.0f); // component 2 of box 1: place 4
    EXPECT_EQ(RODUST(3), 6.0f);
    EXPECT_EQ(GDUST(1), 21.0f);
    EXPECT_EQ(GDUSTCOMP.place(4), 21.0f);
    EXPECT_EQ(GDUSTCOMP.place(12), 43.0f);
    EXPECT_EQ(GAMDUSTSED(2), GAMDUSTCOMPSED.place(5));
    EXPECT_GT(GAMDUSTSED(2), 0.0f);

    // Loading and storing back without a solve changes nothing.
    FILL_DATA_DUST_2(NBOX, 4, 2, view(RODUST), ro);
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(RODUSTCOMP.place(k), static_cast<float>(k)) << k;
    RODUST(2) = 0.5f;
    FILL_DATA_DUST_2(NBOX, 4, 2, view(RODUST), ro);
    EXPECT_EQ(RODUSTCOMP.place(5), 0.5f);
    for (int k = 13; k <= 40; ++k) {
        EXPECT_EQ(RODUSTCOMP.place(k), -7.0f) << k;
        EXPECT_EQ(GDUSTCOMP.place(k), -7.0f) << k;
        EXPECT_EQ(GAMDUSTCOMPSED.place(k), -7.0f) << k;
    }
}

} // namespace koral
