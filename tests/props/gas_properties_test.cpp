#include <gtest/gtest.h>

#include <cmath>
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
    struct Case {
        const char *name;
        float T;
        Gas gas;
        float CGAS, VISC, ALAM, PPROP;
        float D[5]; // diffusion coefficients [m2/s], or kept
    };
    const Case cases[] = {
        // One species only: no diffusion coefficients.
        {"nitrogen",
         300.0f,
         {0, 0, 0, 1.138f},
         1055.4f,
         1.808e-5f,
         0.02649f,
         1.000f,
         {kept, kept, kept, kept, kept}},
        {"steam",
         373.15f,
         {0.58f},
         1973.5f,
         1.318e-5f,
         0.02901f,
         0.9858f,
         {kept, kept, kept, kept, kept}},
        // Dry air: hydrogen and vapour as trace species; no noble gas, so place 5 is kept.
        {"dry air",
         300.0f,
         {0, 0.2653f, 0, 0.9094f},
         1020.0f,
         1.863e-5f,
         0.02633f,
         1.003f,
         {7.82e-5f, 2.02e-5f, 2.40e-5f, 2.31e-5f, kept}},
    };
    for (const Case &c : cases) {
        auto s = std::make_unique<State>();
        const Result r = call(*s, c.T, c.gas);
        const std::string n = c.name;
        expect_close(r.CGAS, c.CGAS, 1e-4f, n + " heat capacity");
        expect_close(r.VISC, c.VISC, 1e-3f, n + " viscosity");
        expect_close(r.ALAM, c.ALAM, 1e-3f, n + " conductivity");
        expect_close(s->PPROP, c.PPROP, 1e-3f, n + " pressure");
        for (int i = 1; i <= 5; ++i) {
            if (c.D[i - 1] == kept)
                EXPECT_EQ(r.WORK(i), kept) << n << " place " << i;
            else
                expect_close(r.WORK(i), c.D[i - 1], 3e-3f, n + " diffusion " + std::to_string(i));
        }
        // Species heat capacities of the four named species are always written.
        const float cp[4] = {29.95674f, 28.75261f, 35.55428f, 29.5662f};
        const float mm[4] = {2.016f, 31.9988f, 18.0154f, 28.0134f};
        for (int k = 1; k <= 4; ++k)
            EXPECT_FLOAT_EQ(r.WORK(5 + k), 1000.0f * cp[k - 1] / mm[k - 1]) << n;
        EXPECT_EQ(r.WORK(10), kept) << n;
        EXPECT_EQ(s->NSPEC, 4) << n;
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

TEST(GasProperties, TraceAboveThresholdMakesTwoSpecies) {
    struct Case {
        float ROH2;
        bool diffusion;
    };
    // Hydrogen counts as present above 2^-63 kmol/m3, i.e. about 2.2e-19 kg/m3.
    const Case cases[] = {{0.0f, false}, {1e-19f, false}, {1e-18f, true}, {-0.01f, false}};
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
