#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "props/correlations.h"

namespace koral {

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float EPS = 5.9604645e-7f; // 10 machine epsilon

} // namespace

// The condensation heat flux of a surface: the coefficient 284 * rho_v / (rho_n +
// 0.001) + 11.4 W/(m2 K) times the temperature difference, only while the gas is
// warmer than the surface by more than the tolerance.
TEST(Correlations, CondensationHeatFlux) {
    struct Case {
        const char *what;
        float t, tw, rogas, rov;
        float q;
    };
    const std::vector<Case> cases = {
        {"pure vapour at 0.6 kg/m3", 310.0f, 300.0f, 0.6f, 0.6f, 1704114.0f},
        {"air without vapour", 310.0f, 300.0f, 1.2f, 0.0f, 114.0f},
        {"difference equal to the tolerance", 1.0f + EPS, 1.0f, 1.2f, 0.1f, 0.0f},
        {"surface warmer than the gas", 300.0f, 310.0f, 1.2f, 0.6f, 0.0f},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(QCONCL(c.t, c.tw, c.rogas, c.rov, EPS), c.q, 1e-6f * c.q) << c.what;
    // Just above the tolerance, the difference counts.
    EXPECT_GT(QCONCL(1.0f, 0.0f, 1.2f, 0.0f, 0.5f), 0.0f);
}

// Condensation coefficients of the surfaces of two boxes, read with NBOX rows.
TEST(Correlations, CondensationCoefficients) {
    struct Case {
        const char *what;
        float rovs, tw;
        float beta;
    };
    // Box 2: 1.0 kg/m3 of gas with 0.02 kg/m3 vapour at 320 K, latent heat 2.4e6 J/kg.
    const std::vector<Case> cases = {
        {"vapour above saturation, gas warmer", 0.012f, 300.0f, 0.01790626f},
        {"vapour above saturation by the tolerance", 0.02f - EPS, 300.0f, 0.0f},
        {"vapour below saturation", 0.03f, 300.0f, 0.0f},
        {"surface as warm as the gas", 0.012f, 320.0f, 0.0f},
    };
    auto s = std::make_unique<State>();
    s->NBOX = 2;
    s->NFLMAX = 4;
    s->IVBXFL(1) = 1;
    s->IVBXFL(2) = 4;
    s->T1(2) = 320.0f;
    s->ROGAS(2) = 1.0f;
    s->ROV(2) = 0.02f;
    s->RV(2) = 2.4e6f;
    auto ROVS = packed(s->ROVS, s->NBOX);
    auto TW = packed(s->TW, s->NBOX);
    auto BETA = packed(s->BETA, s->NBOX);
    for (I4 j = 1; j <= 4; ++j) {
        ROVS(2, j) = cases[j - 1].rovs;
        TW(2, j) = cases[j - 1].tw;
        BETA(2, j) = -1.0f;
    }
    // Box 1 has one surface without vapour in its gas.
    s->T1(1) = 300.0f;
    s->ROGAS(1) = 1.2f;
    s->RV(1) = 2.4e6f;
    TW(1, 1) = 290.0f;
    BETA(1, 1) = -1.0f;
    BETA(1, 2) = -1.0f;
    BETACL(s->NBOX, s->NFLMAX, view(s->IVBXFL), view(s->T1), TW, view(s->ROGAS), view(s->ROV), ROVS,
           view(s->RV), BETA, EPS);
    for (I4 j = 1; j <= 4; ++j)
        EXPECT_NEAR(s->BETA.place(2 + 2 * (j - 1)), cases[j - 1].beta, 1e-6f) << cases[j - 1].what;
    EXPECT_EQ(BETA(1, 1), 0.0f);
    EXPECT_EQ(BETA(1, 2), -1.0f); // beyond the groups of box 1
}

// Saturation densities of cold surfaces take the triple-point value without a
// table lookup.
TEST(Correlations, SaturationDensityOfColdSurfaces) {
    auto s = std::make_unique<State>();
    s->NBOX = 1;
    s->NFLMAX = 4;
    s->IVBXFL(1) = 3;
    auto ROVS = packed(s->ROVS, s->NBOX);
    auto TW = packed(s->TW, s->NBOX);
    const float tw[] = {250.0f, 273.16f, NaN};
    for (I4 j = 1; j <= 3; ++j)
        TW(1, j) = tw[j - 1];
    ROVS(1, 4) = -1.0f;
    ROVSCL(s->NBOX, s->NFLMAX, view(s->IVBXFL), ROVS, TW);
    for (I4 j = 1; j <= 3; ++j)
        EXPECT_EQ(ROVS(1, j), 0.00485f) << "group " << j;
    EXPECT_EQ(ROVS(1, 4), -1.0f);
}

// Negative sources of vapour, hydrogen, argon, krypton and xenon are raised to
// what each box holds of that species per step; nitrogen, oxygen and the vapour of
// the air-source group are never limited.
TEST(Correlations, SourceLimit) {
    auto s = std::make_unique<State>();
    s->NBOX = 2;
    s->DT = 0.1f;
    s->VOL(1) = 10.0f;
    s->VOL(2) = 20.0f;
    // Box 1: bounds -5, -1, -2, -3, -4 kg/s; box 2 twice as large.
    s->ROV(1) = 0.05f;
    s->ROH2(1) = 0.01f;
    s->ROARG(1) = 0.02f;
    s->ROKR(1) = 0.03f;
    s->ROXE(1) = 0.04f;
    for (auto *m : {&s->ROV, &s->ROH2, &s->ROARG, &s->ROKR, &s->ROXE})
        (*m)(2) = (*m)(1);
    struct Case {
        const char *what;
        float box1, box2; // source of box 1 and box 2 [kg/s]
    };
    // Each member: the sources set, and the sources expected.
    struct Member {
        A1<float, 10> *source;
        Case set, expected;
    };
    const std::vector<Member> members = {
        {&s->GROV, {"vapour", -8.0f, -1.0f}, {"vapour", -5.0f, -1.0f}},
        {&s->GROH2, {"hydrogen", -100.0f, -100.0f}, {"hydrogen", -1.0f, -2.0f}},
        {&s->GROARG, {"argon", -100.0f, 3.0f}, {"argon", -2.0f, 3.0f}},
        {&s->GROKR, {"krypton", -100.0f, 0.0f}, {"krypton", -3.0f, 0.0f}},
        {&s->GROXE, {"xenon", -100.0f, NaN}, {"xenon", -4.0f, NaN}},
        {&s->GRON2, {"nitrogen", -100.0f, -100.0f}, {"nitrogen", -100.0f, -100.0f}},
        {&s->GROO2, {"oxygen", -100.0f, -100.0f}, {"oxygen", -100.0f, -100.0f}},
        {&s->GROVAR, {"air-group vapour", -100.0f, -100.0f}, {"", -100.0f, -100.0f}},
    };
    for (const auto &m : members) {
        (*m.source)(1) = m.set.box1;
        (*m.source)(2) = m.set.box2;
    }
    limit_negative_sources(*s);
    for (const auto &m : members) {
        EXPECT_FLOAT_EQ((*m.source)(1), m.expected.box1) << m.set.what << " box 1";
        if (std::isnan(m.expected.box2))
            EXPECT_TRUE(std::isnan((*m.source)(2))) << m.set.what << " box 2";
        else
            EXPECT_FLOAT_EQ((*m.source)(2), m.expected.box2) << m.set.what << " box 2";
    }
}

// A box that holds a negative amount of a species allows no removal of it; the sink
// must not turn into a source.
TEST(Correlations, SourceLimitNeverTurnsSinkIntoSource) {
    auto s = std::make_unique<State>();
    s->NBOX = 1;
    s->DT = 0.1f;
    s->VOL(1) = 10.0f;
    s->ROH2(1) = -0.01f;
    s->GROH2(1) = -3.0f;
    s->ROXE(1) = 0.0f;
    s->GROXE(1) = -3.0f;
    limit_negative_sources(*s);
    EXPECT_EQ(s->GROH2(1), 0.0f);
    EXPECT_EQ(s->GROXE(1), 0.0f);
}

// Bulk condensation and evaporation of boxes at or below the triple point, which
// compare their vapour with 0.00485 kg/m3.
TEST(Correlations, BulkCondensationColdBoxes) {
    struct Case {
        const char *what;
        float t1, rov, grow;
        float dcondv, scondv;
    };
    const std::vector<Case> cases = {
        {"supersaturated, with water source", 270.0f, 0.01f, 5.0f, 10.0f, 0.0485f},
        {"supersaturated at 273.16 K", 273.16f, 0.01f, 0.0f, 10.0f, 0.0485f},
        {"exactly saturated, with water source", 270.0f, 0.00485f, 5.0f, 0.0f, 0.0f},
        {"undersaturated, no water source", 270.0f, 0.001f, 0.0f, 0.0f, 0.0f},
        {"undersaturated, 2 % of the water source", 270.0f, 0.001f, 0.1f, 0.0f, 0.002f},
        {"undersaturated, missing vapour smaller", 270.0f, 0.001f, 10.0f, 0.0f, 0.0385f},
    };
    auto s = std::make_unique<State>();
    s->NBOX = static_cast<I4>(cases.size());
    for (I4 i = 1; i <= s->NBOX; ++i) {
        const auto &c = cases[i - 1];
        s->VOL(i) = 10.0f;
        s->T1(i) = c.t1;
        s->ROV(i) = c.rov;
        s->GROW(i) = c.grow;
        s->DCONDV(i) = s->SCONDV(i) = -1.0f;
    }
    CONDV(*s);
    for (I4 i = 1; i <= s->NBOX; ++i) {
        const auto &c = cases[i - 1];
        EXPECT_FLOAT_EQ(s->DCONDV(i), c.dcondv) << c.what;
        EXPECT_FLOAT_EQ(s->SCONDV(i), c.scondv) << c.what;
    }
}

// The per-attempt sequence on a box with cold walls: loss coefficients, saturation
// densities, then heat-transfer and condensation coefficients from those densities,
// then the source limit.
TEST(Correlations, PerAttemptSequence) {
    auto s = std::make_unique<State>();
    s->NBOX = 1;
    s->NENV = 1;
    s->NFLMAX = 2;
    s->IVBXFL(1) = 2;
    s->NCONN = 1;
    s->IZITA(1) = 1;
    s->CONSTZ(1) = 2.0f;
    s->MXVIEW(1, 0) = 1;
    s->MXVIEW(1, 1) = 1;
    s->MXVIEW(2, 0) = 1;
    s->MXVIEW(2, 1) = 2;
    s->MXVIEW(3, 0) = 1;
    s->MXVIEW(3, 1) = 3;
    s->ALFCO1 = 4.0f;
    s->ALFCO2 = 6.0f;
    auto IALFA = packed(s->IALFA, 2);
    IALFA(1, 1) = 3;
    IALFA(1, 2) = 1;
    IALFA(2, 1) = 2;
    auto TW = packed(s->TW, 1);
    TW(1, 1) = 260.0f;
    TW(1, 2) = 270.0f;
    // Saturation densities left from an earlier attempt: a dry surface under them,
    // so coefficients taken before the densities are refreshed come out different.
    auto stale = packed(s->ROVS, 1);
    stale(1, 1) = 1.0f;
    stale(1, 2) = 1.0f;
    s->VOL(1) = 8.0f;
    s->T1(1) = 290.0f;
    s->ROGAS(1) = 1.2f;
    s->ROV(1) = 0.01f;
    s->VISCG(1) = 1.8e-5f;
    s->PRGAS(1) = 0.7f;
    s->ALAMG(1) = 0.03f;
    s->RV(1) = 2.45e6f;
    s->DT = 0.5f;
    s->EPSMCH = EPS;
    s->GROV(1) = -100.0f;

    EMPIRC(*s);

    EXPECT_FLOAT_EQ(s->ZITA(1), 1.0f);
    auto ROVS = packed(s->ROVS, 1);
    auto ALFA = packed(s->ALFA, 2);
    auto BETA = packed(s->BETA, 1);
    EXPECT_EQ(ROVS(1, 1), 0.00485f);
    EXPECT_EQ(ROVS(1, 2), 0.00485f);
    // Condensing below the triple point: only the floor of natural convection.
    EXPECT_NEAR(ALFA(1, 1), 0.0212132f, 1e-6f);
    EXPECT_EQ(ALFA(1, 2), 4.0f);
    EXPECT_EQ(ALFA(2, 1), 6.0f);
    EXPECT_NEAR(BETA(1, 1), 0.03277484f, 1e-6f);
    EXPECT_NEAR(BETA(1, 2), 0.02184989f, 1e-6f);
    EXPECT_FLOAT_EQ(s->GROV(1), -0.16f);
}

// Saturation densities of warm surfaces come from the steam table; above the
// table the last row holds.
TEST(Correlations, SaturationDensityWithSteamTable) {
    auto s = std::make_unique<State>();
    s->NBOX = 1;
    s->NFLMAX = 3;
    s->IVBXFL(1) = 3;
    auto ROVS = packed(s->ROVS, s->NBOX);
    auto TW = packed(s->TW, s->NBOX);
    const float tw[] = {300.0f, 303.15f, 500.0f};
    const float rovs[] = {0.0257521f, 0.03037f, 7.8651f};
    for (I4 j = 1; j <= 3; ++j)
        TW(1, j) = tw[j - 1];
    ROVSCL(s->NBOX, s->NFLMAX, view(s->IVBXFL), ROVS, TW);
    for (I4 j = 1; j <= 3; ++j)
        EXPECT_NEAR(ROVS(1, j), rovs[j - 1], 1e-6f * rovs[j - 1]) << "group " << j;
}

// Bulk condensation of warm boxes against the saturation density at the gas
// temperature: 0.113946 kg/m3 at 330 K.
TEST(Correlations, BulkCondensationWithSteamTable) {
    struct Case {
        const char *what;
        float rov, grow;
        float dcondv, scondv;
    };
    const std::vector<Case> cases = {
        {"supersaturated", 0.15f, 0.0f, 10.0f, 1.13946f},
        {"undersaturated, no water source", 0.1f, 0.0f, 0.0f, 0.0f},
        {"undersaturated, 2 % of the water source", 0.1f, 1.0f, 0.0f, 0.02f},
        {"undersaturated, missing vapour smaller", 0.1f, 10.0f, 0.0f, 0.13946f},
    };
    auto s = std::make_unique<State>();
    s->NBOX = static_cast<I4>(cases.size());
    for (I4 i = 1; i <= s->NBOX; ++i) {
        s->VOL(i) = 10.0f;
        s->T1(i) = 330.0f;
        s->ROV(i) = cases[i - 1].rov;
        s->GROW(i) = cases[i - 1].grow;
    }
    CONDV(*s);
    for (I4 i = 1; i <= s->NBOX; ++i) {
        const auto &c = cases[i - 1];
        EXPECT_NEAR(s->DCONDV(i), c.dcondv, 1e-6f) << c.what;
        EXPECT_NEAR(s->SCONDV(i), c.scondv, 2e-6f * c.scondv + 1e-7f) << c.what;
    }
}

} // namespace koral
