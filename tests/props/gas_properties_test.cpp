#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "props/gas_properties.h"

namespace koral {

namespace {

constexpr float kept = -1.0f; // what the caller left in the work vector

// Partial densities [kg/m3] in the argument order of the property call.
struct Gas {
    float ROV = 0, ROO2 = 0, ROH2 = 0, ROAR = 0, ROARG = 0, ROKR = 0, ROXE = 0;
};

struct Result {
    float ALAM = 0, VISC = 0, CGAS = 0;
    A1<float, 10> WORK;
};

Result call(State &s, float T, const Gas &g) {
    Result r;
    for (int i = 1; i <= 10; ++i)
        r.WORK(i) = kept;
    BXPROP(s, 5, T, g.ROV, g.ROO2, g.ROH2, g.ROAR, g.ROARG, g.ROKR, g.ROXE, r.ALAM, r.VISC, r.CGAS,
           view(r.WORK));
    return r;
}

// Relative closeness for values quoted to four or five digits.
void expect_close(float actual, float expected, float rel, const std::string &what) {
    EXPECT_NEAR(actual, expected, rel * std::fabs(expected)) << what;
}

} // namespace

TEST(GasProperties, NitrogenAtRoomConditionsIsPhysical) {
    auto s = std::make_unique<State>();
    Gas n2;
    n2.ROAR = 1.138f;
    const Result r = call(*s, 300.0f, n2);
    // Within 3 % of the measured values of nitrogen at 300 K and 1 atm.
    expect_close(r.CGAS, 1041.0f, 0.03f, "heat capacity");
    expect_close(r.VISC, 1.79e-5f, 0.03f, "viscosity");
    expect_close(r.ALAM, 0.0259f, 0.03f, "conductivity");
    expect_close(s->PPROP, 1.000f, 5e-4f, "pressure [atm]");
}

TEST(GasProperties, MixtureValues) {
    // The single-precision results of the model; the rounded physical values are in the
    // comments. Heat capacity and pressure are plain arithmetic and exact; the values that
    // go through powers and exponentials are equal to a few units in the last place.
    struct Case {
        const char *name;
        float T;
        Gas gas;
        int NSPEC;
        float CGAS, VISC, ALAM, PPROP;
        float D[5]; // diffusion coefficients [m2/s], or kept
        float cp5;  // specific heat of the noble gas [J/(kg K)], or kept
    };
    const Case cases[] = {
        // One species only: no diffusion coefficients. About 1055.4 J/(kg K),
        // 1.808e-5 Pa s, 0.02649 W/(m K), 1.000 atm.
        {"nitrogen",
         300.0f,
         {0, 0, 0, 1.138f},
         4,
         1055.43066f,
         1.80842289e-05f,
         0.0264877677f,
         1.00003135f,
         {kept, kept, kept, kept, kept},
         kept},
        // The polar terms of water act: about 1.318e-5 Pa s and 0.02901 W/(m K).
        {"steam",
         373.15f,
         {0.58f},
         4,
         1973.54932f,
         1.31842671e-05f,
         0.0290100332f,
         0.985787749f,
         {kept, kept, kept, kept, kept},
         kept},
        // Dry air: hydrogen and vapour as trace species; no noble gas, so place 5 is kept.
        // About 1020.0 J/(kg K), 1.863e-5 Pa s, 0.02633 W/(m K), 1.003 atm and diffusion
        // coefficients 7.82e-5, 2.02e-5, 2.40e-5 and 2.31e-5 m2/s.
        {"dry air",
         300.0f,
         {0, 0.2653f, 0, 0.9094f},
         4,
         1020.00055f,
         1.86305842e-05f,
         0.0263257511f,
         1.00324512f,
         {7.81592316e-05f, 2.02109823e-05f, 2.39751698e-05f, 2.30863516e-05f, kept},
         kept},
        // Argon alone, as the lumped noble gas: about 520.4 J/(kg K).
        {"argon",
         300.0f,
         {0, 0, 0, 0, 1.6f},
         5,
         520.400513f,
         1.71984466e-05f,
         0.0134699037f,
         0.985916972f,
         {kept, kept, kept, kept, kept},
         520.400513f},
        // All seven gases, argon, krypton and xenon lumped by mass.
        {"seven gases",
         350.0f,
         {0.2f, 0.2f, 0.01f, 0.7f, 0.05f, 0.02f, 0.01f},
         5,
         1250.84033f,
         1.85552108e-05f,
         0.0379404426f,
         1.40344703f,
         {8.16282845e-05f, 2.07151497e-05f, 2.66227107e-05f, 2.00901177e-05f, 1.29061891e-05f},
         333.540588f},
    };
    for (const Case &c : cases) {
        auto s = std::make_unique<State>();
        const Result r = call(*s, c.T, c.gas);
        const std::string n = c.name;
        EXPECT_EQ(s->NSPEC, c.NSPEC) << n;
        EXPECT_EQ(r.CGAS, c.CGAS) << n << " heat capacity";
        EXPECT_FLOAT_EQ(r.VISC, c.VISC) << n << " viscosity";
        EXPECT_FLOAT_EQ(r.ALAM, c.ALAM) << n << " conductivity";
        EXPECT_EQ(s->PPROP, c.PPROP) << n << " pressure";
        for (int i = 1; i <= 5; ++i) {
            if (c.D[i - 1] == kept)
                EXPECT_EQ(r.WORK(i), kept) << n << " place " << i;
            else
                EXPECT_FLOAT_EQ(r.WORK(i), c.D[i - 1]) << n << " diffusion " << i;
        }
        // Species heat capacities of the four named species are always written.
        const float cp[4] = {29.95674f, 28.75261f, 35.55428f, 29.5662f};
        const float mm[4] = {2.016f, 31.9988f, 18.0154f, 28.0134f};
        for (int k = 1; k <= 4; ++k)
            EXPECT_FLOAT_EQ(r.WORK(5 + k), 1000.0f * cp[k - 1] / mm[k - 1]) << n;
        if (c.cp5 == kept)
            EXPECT_EQ(r.WORK(10), kept) << n;
        else
            EXPECT_FLOAT_EQ(r.WORK(10), c.cp5) << n;
    }
}

TEST(GasProperties, LumpedNobleGasAndWorkPlacesBetweenCalls) {
    auto s = std::make_unique<State>();
    Gas ar;
    ar.ROARG = 1.6f;
    Result r = call(*s, 300.0f, ar);
    EXPECT_EQ(s->NSPEC, 5);
    EXPECT_FLOAT_EQ(s->MMASS(5), 39.95f);
    EXPECT_FLOAT_EQ(s->CP(5), 20.79f);
    expect_close(s->EK(5), 149.76f, 1e-4f, "argon well depth");
    expect_close(s->SIGMA(5), 3.8020f, 1e-4f, "argon diameter");
    expect_close(r.WORK(10), 520.4f, 1e-4f, "argon heat capacity");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(r.WORK(i), kept) << "single species, place " << i;

    // Argon, krypton and xenon lumped with mass-weighted molar mass: all five species
    // get a diffusion coefficient.
    Gas mix;
    mix.ROV = 0.2f;
    mix.ROO2 = 0.2f;
    mix.ROH2 = 0.01f;
    mix.ROAR = 0.7f;
    mix.ROARG = 0.05f;
    mix.ROKR = 0.02f;
    mix.ROXE = 0.01f;
    r = call(*s, 350.0f, mix);
    const float mm5 = (0.05f * 39.95f + 0.02f * 83.8f + 0.01f * 131.3f) / 0.08f;
    EXPECT_FLOAT_EQ(s->MMASS(5), mm5);
    EXPECT_FLOAT_EQ(s->SIGMA(5), 0.02674125f * mm5 + 2.7336733f);
    EXPECT_FLOAT_EQ(s->EK(5), 3.918584f * mm5 - 6.7844043f);
    EXPECT_FLOAT_EQ(r.WORK(10), 1000.0f * 20.79f / mm5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_GT(r.WORK(i), 1e-5f) << "place " << i;
        EXPECT_LT(r.WORK(i), 1e-4f) << "place " << i;
    }
    // Hydrogen diffuses fastest, the heavy noble gas slowest.
    EXPECT_GT(r.WORK(1), r.WORK(3));
    EXPECT_LT(r.WORK(5), r.WORK(4));

    // A following call without noble gas leaves places 5 and 10 as the caller has them
    // and keeps the lumped species data of the last call that had it.
    Result keep = r;
    Gas air;
    air.ROO2 = 0.2653f;
    air.ROAR = 0.9094f;
    BXPROP(*s, 5, 300.0f, air.ROV, air.ROO2, air.ROH2, air.ROAR, air.ROARG, air.ROKR, air.ROXE,
           keep.ALAM, keep.VISC, keep.CGAS, view(keep.WORK));
    EXPECT_EQ(s->NSPEC, 4);
    EXPECT_EQ(keep.WORK(5), r.WORK(5));
    EXPECT_EQ(keep.WORK(10), r.WORK(10));
    EXPECT_NE(keep.WORK(4), r.WORK(4));
    EXPECT_FLOAT_EQ(s->MMASS(5), mm5);
    expect_close(keep.CGAS, 1020.0f, 1e-4f, "dry air after a noble-gas call");
}

TEST(GasProperties, NobleGasWellDepthHasAFloor) {
    // A mean molar mass that gives a well depth below 18.5 K, or none at all, gives 18.5 K.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float krypton[] = {-0.5f, nan};
    for (float rokr : krypton) {
        auto s = std::make_unique<State>();
        Gas g;
        g.ROAR = 1.0f;
        g.ROARG = 1.0f;
        g.ROKR = rokr;
        call(*s, 300.0f, g);
        ASSERT_EQ(s->NSPEC, 5) << "krypton " << rokr;
        EXPECT_EQ(s->EK(5), 18.5f) << "krypton " << rokr;
    }
}

TEST(GasProperties, TraceAboveThresholdMakesTwoSpecies) {
    struct Case {
        float ROH2;
        bool diffusion;
    };
    // Hydrogen counts as present above 2^-63 kmol/m3, i.e. about 2.2e-19 kg/m3.
    const Case cases[] = {{0.0f, false},    {1e-19f, false}, {2.1e-19f, false},
                          {2.3e-19f, true}, {1e-18f, true},  {-0.01f, false}};
    for (const Case &c : cases) {
        auto s = std::make_unique<State>();
        Gas g;
        g.ROAR = 1.138f;
        g.ROH2 = c.ROH2;
        const Result r = call(*s, 300.0f, g);
        EXPECT_EQ(r.WORK(4) != kept, c.diffusion) << "hydrogen " << c.ROH2;
        EXPECT_EQ(r.WORK(1) != kept, c.diffusion) << "hydrogen " << c.ROH2;
    }
}

TEST(GasProperties, DiffusionStopsAtSpeciesWithoutPartner) {
    // Hydrogen and the noble gas count as present, but against an overwhelming amount of
    // nitrogen their mole fractions come out as exactly zero. Hydrogen, oxygen and vapour
    // still have nitrogen as partner; nitrogen has none, so the work ends there and the
    // noble gas after it gets no coefficient either.
    auto s = std::make_unique<State>();
    Gas g;
    g.ROH2 = 2.3e-19f;
    g.ROAR = 2.8e31f;
    g.ROARG = 1e-17f;
    const Result r = call(*s, 300.0f, g);
    ASSERT_EQ(s->NSPEC, 5);
    ASSERT_EQ(s->FRACT(1), 0.0f);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NE(r.WORK(i), kept) << "place " << i;
        EXPECT_TRUE(std::isfinite(r.WORK(i))) << "place " << i;
    }
    EXPECT_EQ(r.WORK(4), kept);
    EXPECT_EQ(r.WORK(5), kept);
}

TEST(GasProperties, MixingFactorsAreReciprocal) {
    auto s = std::make_unique<State>();
    Gas g;
    g.ROV = 0.1f;
    g.ROAR = 1.0f;
    for (int n : {4, 5}) {
        if (n == 5)
            g.ROXE = 0.1f;
        call(*s, 320.0f, g);
        ASSERT_EQ(s->NSPEC, n);
        const auto &F = s->memo.FIJ;
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(F(i, i), 1.0f);
            for (int j = 1; j <= n; ++j)
                EXPECT_NEAR(F(i, j) * F(j, i), 1.0f, 1e-6f) << i << "," << j;
        }
        EXPECT_FLOAT_EQ(F(1, 4), std::sqrt(28.0134f / 2.016f));
    }
}

} // namespace koral
