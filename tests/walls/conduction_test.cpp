#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/state.h"
#include "wall_model.h"
#include "walls/conduction.h"
#include "walls/twinit.h"

namespace koral {

using testing::Layer;
using testing::WallData;

namespace {

const Layer STEEL{0.01f, 45.0f, 1.2e-5f};
const Layer CONCRETE{0.31f, 1.5f, 7.0e-7f}; // after a steel liner of 0.01 m

// Walls with their grid built, facing boxes and environment boxes whose gas state the
// test sets: every gas at 300 K, no vapour.
std::unique_ptr<State> walled(const std::vector<WallData> &walls, int nbox, int nenv, int nflmax,
                              float twaldf = 300.0f) {
    auto s = testing::walls_as_read(walls, twaldf);
    s->NBOX = nbox;
    s->NENV = nenv;
    s->NFLMAX = nflmax;
    for (int i = 1; i <= nbox + nenv; ++i)
        s->T1(i) = 300.0f;
    for (int i = 1; i <= nbox; ++i)
        s->RV(i) = 2.26e6f;
    TWINIT(*s);
    return s;
}

View2<float> alfa(State &s) {
    return packed(s.ALFA, s.NBOX + s.NENV);
}
View2<double> twall(State &s) {
    return packed(s.TWALL, s.NWALL, 1, 0);
}
View2<double> xwlnod(State &s) {
    return packed(s.XWLNOD, s.NWALL, 1, 0);
}

// Volumetric heat capacity [J/(m3 K)] of the layer that holds the cell between nodes
// k and k+1 of wall w.
double cell_capacity(State &s, int w, int k) {
    const auto NPLAY = packed(s.NPLAY, s.NWALL, 1, 0);
    const int j = (s.NWLAYR(w) == 2 && k >= NPLAY(w, 1)) ? 2 : 1;
    const auto lambda = packed(s.WLAMB, s.NWALL);
    const auto a = packed(s.AWALL, s.NWALL);
    return static_cast<double>(lambda(w, j)) / static_cast<double>(a(w, j));
}

// Heat stored per unit area [J/m2] in wall w at the node temperatures t: each node
// holds the half cells on both of its sides.
double stored_heat(State &s, int w, const std::vector<double> &t) {
    const auto x = xwlnod(s);
    double q = 0.0;
    for (int k = 0; k < s.NWSTEP(w); ++k) {
        const double half = 0.5 * (x(w, k + 1) - x(w, k)) * cell_capacity(s, w, k);
        q += half * (t[k] + t[k + 1]);
    }
    return q;
}

std::vector<double> temperatures(State &s, int w) {
    std::vector<double> t;
    for (int k = 0; k <= s.NWSTEP(w); ++k)
        t.push_back(twall(s)(w, k));
    return t;
}

} // namespace

TEST(WallConduction, IsothermalWallInGasAtItsTemperatureStaysUnchanged) {
    // A two-layer wall between two boxes and a graded wall facing the outside, all at
    // 350 K; the vapour stays below saturation at every surface.
    WallData inner{{STEEL, CONCRETE}, 0, 1.0f, {1, 1, 2, 1}};
    WallData outer{{{0.4f, 1.5f, 7.0e-7f}}, 0, 1.3f, {1, 2, 3, 1}};
    auto s = walled({inner, outer}, 2, 1, 2, 350.0f);
    for (int i = 1; i <= 3; ++i) {
        s->T1(i) = 350.0f;
        for (int f = 1; f <= 2; ++f)
            alfa (*s)(i, f) = 12.5f;
    }
    for (int i = 1; i <= 2; ++i) {
        s->ROV(i) = 0.1f;
        for (int f = 1; f <= 2; ++f) {
            packed(s->ROVS, 2)(i, f) = 0.2f;
            packed(s->BETA, 2)(i, f) = 0.01f;
        }
    }
    s->DT = 5.0f;
    TWALCL(*s);
    for (int w = 1; w <= 2; ++w)
        for (int k = 0; k <= s->NWSTEP(w); ++k)
            EXPECT_NEAR(twall(*s)(w, k), 350.0, 1e-10) << "wall " << w << " node " << k;
    const auto tw = packed(s->TW, 2);
    EXPECT_EQ(tw(1, 1), 350.0f);
    EXPECT_EQ(tw(2, 1), 350.0f);
    EXPECT_EQ(tw(1, 2), 350.0f);
    EXPECT_EQ(s->TWOUT(1), 350.0f);
    EXPECT_EQ(packed(s->QENVIR, 2)(1, 1), 0.0f);
}

TEST(WallConduction, LongStepReachesTheSeriesResistanceSteadyState) {
    // Steel liner and concrete between a box at 400 K and the outside at 300 K.
    WallData wall{{STEEL, CONCRETE}, 0, 1.0f, {1, 1, 2, 1}};
    auto s = walled({wall}, 1, 1, 1, 350.0f);
    s->T1(1) = 400.0f;
    s->T1(2) = 300.0f;
    alfa (*s)(1, 1) = 10.0f;
    alfa (*s)(2, 1) = 5.0f;
    s->DT = 1.0e12f;
    TWALCL(*s);

    const double l1 = STEEL.end, l2 = static_cast<double>(CONCRETE.end) - STEEL.end;
    const double R = 1.0 / 10.0 + l1 / STEEL.lambda + l2 / CONCRETE.lambda + 1.0 / 5.0;
    const double q = 100.0 / R; // W/m2 from the box to the outside
    const double t0 = 400.0 - q / 10.0;
    const double ti = t0 - q * l1 / STEEL.lambda;
    const auto x = xwlnod(*s);
    const int L = s->NWSTEP(1);
    const int I = packed(s->NPLAY, 1, 1, 0)(1, 1);
    ASSERT_EQ(I, 3);
    ASSERT_EQ(L, 9);
    for (int k = 0; k <= L; ++k) {
        const double want =
            k <= I ? t0 - q * x(1, k) / STEEL.lambda : ti - q * (x(1, k) - l1) / CONCRETE.lambda;
        EXPECT_NEAR(twall(*s)(1, k), want, 1e-6) << "node " << k;
    }
    EXPECT_NEAR(twall(*s)(1, L), 300.0 + q / 5.0, 1e-6);
    // The heat that enters on side 1 leaves on side 2.
    EXPECT_NEAR(10.0 * (400.0 - twall(*s)(1, 0)), q, 1e-5);
    EXPECT_NEAR(5.0 * (twall(*s)(1, L) - 300.0), q, 1e-5);
    EXPECT_EQ(packed(s->TW, 1)(1, 1), static_cast<float>(twall(*s)(1, 0)));
    EXPECT_EQ(s->TWOUT(1), static_cast<float>(twall(*s)(1, L)));
}

TEST(WallConduction, ThinPlateCoolingOnBothSidesMatchesBackwardEuler) {
    // A steel plate at 400 K between two surface groups of a box at 300 K.
    WallData plate{{{0.01f, 45.0f, 1.2e-5f}}, 5, 1.0f, {1, 1, 1, 2}};
    auto s = walled({plate}, 1, 0, 2, 400.0f);
    alfa (*s)(1, 1) = 50.0f;
    alfa (*s)(1, 2) = 20.0f;
    s->DT = 2.0f;
    TWALCL(*s);

    // Reference: finite volumes on the same nodes, a heat balance per unit area for
    // every node, solved by Gaussian elimination.
    const int n = 6;
    const auto x = xwlnod(*s);
    const double rc = 45.0 / static_cast<double>(1.2e-5f);
    std::vector<std::vector<double>> A(n, std::vector<double>(n + 1, 0.0));
    for (int k = 0; k < n; ++k) {
        const double left = k > 0 ? x(1, k) - x(1, k - 1) : 0.0;
        const double right = k < n - 1 ? x(1, k + 1) - x(1, k) : 0.0;
        const double C = rc * 0.5 * (left + right) / 2.0; // capacity over the step
        A[k][k] = C;
        A[k][n] = C * 400.0;
        if (k > 0) {
            A[k][k] += 45.0 / left;
            A[k][k - 1] -= 45.0 / left;
        }
        if (k < n - 1) {
            A[k][k] += 45.0 / right;
            A[k][k + 1] -= 45.0 / right;
        }
    }
    A[0][0] += 50.0;
    A[0][n] += 50.0 * 300.0;
    A[n - 1][n - 1] += 20.0;
    A[n - 1][n] += 20.0 * 300.0;
    for (int c = 0; c < n; ++c)
        for (int r = c + 1; r < n; ++r) {
            const double m = A[r][c] / A[c][c];
            for (int k = c; k <= n; ++k)
                A[r][k] -= m * A[c][k];
        }
    std::vector<double> t(n);
    for (int r = n - 1; r >= 0; --r) {
        double v = A[r][n];
        for (int k = r + 1; k < n; ++k)
            v -= A[r][k] * t[k];
        t[r] = v / A[r][r];
    }
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(twall(*s)(1, k), t[k], 1e-9) << "node " << k;
    // The side with the larger coefficient cools faster.
    EXPECT_LT(twall(*s)(1, 0), twall(*s)(1, 5));
    EXPECT_LT(twall(*s)(1, 5), 400.0);
}

TEST(WallConduction, SymmetricConditionsGiveASymmetricProfile) {
    for (float stepm : {1.0f, 1.5f}) {
        SCOPED_TRACE(stepm);
        WallData wall{{{0.4f, 1.5f, 7.0e-7f}}, 10, stepm, {1, 1, 1, 2}};
        auto s = walled({wall}, 1, 0, 2, 300.0f);
        s->T1(1) = 400.0f;
        alfa (*s)(1, 1) = 15.0f;
        alfa (*s)(1, 2) = 15.0f;
        s->DT = 3600.0f;
        TWALCL(*s);
        // Up to the single-precision placement of the nodes.
        for (int k = 0; k <= 10; ++k)
            EXPECT_NEAR(twall(*s)(1, k), twall(*s)(1, 10 - k), 1e-5) << "node " << k;
        EXPECT_GT(twall(*s)(1, 0), twall(*s)(1, 5) + 1.0);
    }
}

TEST(WallConduction, StoredHeatEqualsHeatThroughBothSurfacesOnAnyGrid) {
    struct Case {
        const char *name;
        WallData wall;
    };
    const Case cases[] = {
        {"one layer, uniform", {{{0.4f, 1.5f, 7.0e-7f}}, 0, 1.0f, {1, 1, 2, 1}}},
        {"one layer, graded", {{{0.4f, 1.5f, 7.0e-7f}}, 9, 1.4f, {1, 1, 2, 1}}},
        {"two layers, uniform", {{STEEL, CONCRETE}, 0, 1.0f, {1, 1, 2, 1}}},
        {"two layers, graded",
         {{{0.05f, 1.0f, 1.0e-6f}, {1.0f, 1.5f, 7.0e-7f}}, 10, 2.0f, {1, 1, 2, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Side 1 faces a box with condensing vapour, side 2 the outside.
        auto s = walled({c.wall}, 1, 1, 1, 320.0f);
        s->T1(1) = 420.0f;
        s->T1(2) = 280.0f;
        alfa (*s)(1, 1) = 25.0f;
        alfa (*s)(2, 1) = 8.0f;
        s->ROV(1) = 0.3f;
        packed(s->ROVS, 1)(1, 1) = 0.1f;
        packed(s->BETA, 1)(1, 1) = 0.002f;
        s->DT = 4.0f;
        const std::vector<double> before = temperatures(*s, 1);
        for (int step = 1; step <= 3; ++step) {
            const std::vector<double> old = temperatures(*s, 1);
            packed(s->QENVIR, 1)(1, 1) = 0.0f; // cleared after each accepted step
            TWALCL(*s);
            const std::vector<double> now = temperatures(*s, 1);
            const int L = s->NWSTEP(1);
            const double q1 = static_cast<double>(25.0f * 420.0f) - 25.0 * now[0] +
                              static_cast<double>(packed(s->QENVIR, 1)(1, 1));
            const double q2 = static_cast<double>(8.0f * 280.0f) - 8.0 * now[L];
            const double stored = stored_heat(*s, 1, now) - stored_heat(*s, 1, old);
            EXPECT_NEAR(stored / 4.0, q1 + q2, 1e-9 * std::fabs(q1)) << "step " << step;
        }
        EXPECT_GT(temperatures(*s, 1)[0], before[0]);
        EXPECT_GT(packed(s->QENVIR, 1)(1, 1), 0.0f);
    }
}

TEST(WallConduction, SideFacingTheOutsideGetsNoCondensationAndWritesItsOwnTemperature) {
    WallData wall{{{0.2f, 1.5f, 7.0e-7f}}, 0, 1.0f, {1, 1, 3, 1}};
    auto s = walled({wall}, 1, 2, 2, 300.0f);
    s->T1(1) = 330.0f;
    s->T1(3) = 260.0f;
    alfa (*s)(1, 1) = 7.0f;
    alfa (*s)(2, 1) = 99.0f;
    alfa (*s)(3, 1) = 4.0f;
    s->ROV(1) = 0.01f;
    const auto tw = packed(s->TW, 1);
    tw(1, 2) = -1.0f;
    s->TWOUT(1) = -1.0f;
    const auto Q = packed(s->QENVIR, 1);
    Q(1, 2) = 55.0f;
    s->DT = 10.0f;
    TWALCL(*s);
    EXPECT_EQ(Q(1, 2), 0.0f);
    EXPECT_EQ(packed(s->TENVIR, 1)(1, 2), 260.0f);
    EXPECT_EQ(packed(s->ALFENV, 1)(1, 2), 4.0f);
    EXPECT_EQ(packed(s->TENVIR, 1)(1, 1), 330.0f);
    EXPECT_EQ(packed(s->ALFENV, 1)(1, 1), 7.0f);
    const int L = s->NWSTEP(1);
    EXPECT_EQ(s->TWOUT(2), static_cast<float>(twall(*s)(1, L)));
    EXPECT_LT(s->TWOUT(2), 300.0f);
    EXPECT_EQ(s->TWOUT(1), -1.0f);
    EXPECT_EQ(tw(1, 1), static_cast<float>(twall(*s)(1, 0)));
    EXPECT_EQ(tw(1, 2), -1.0f);
}

TEST(WallConduction, CondensationHeatAddsUpOnlyWhereVapourCondenses) {
    // Wall 1 faces box 1 (vapour above saturation at the surface) on side 1 and box 2
    // (below saturation) on side 2; the sums start from what earlier attempts left.
    WallData wall{{{0.2f, 1.5f, 7.0e-7f}}, 0, 1.0f, {1, 1, 2, 1}};
    auto s = walled({wall}, 2, 0, 1, 300.0f);
    s->ROV(1) = 0.3f;
    s->ROV(2) = 0.05f;
    const auto rovs = packed(s->ROVS, 2);
    const auto beta = packed(s->BETA, 2);
    rovs(1, 1) = 0.1f;
    rovs(2, 1) = 0.1f;
    beta(1, 1) = 0.002f;
    beta(2, 1) = 0.003f;
    s->RV(1) = 2.2e6f;
    s->RV(2) = 2.3e6f;
    const auto Q = packed(s->QENVIR, 1);
    Q(1, 1) = 7.0f;
    Q(1, 2) = 7.0f;
    s->DT = 1.0f;
    const float flux = (0.002f * (0.3f - 0.1f)) * 2.2e6f;
    TWALCL(*s);
    EXPECT_EQ(Q(1, 1), 7.0f + flux);
    EXPECT_EQ(Q(1, 2), 7.0f);
    TWALCL(*s);
    EXPECT_EQ(Q(1, 1), (7.0f + flux) + flux);
    EXPECT_EQ(Q(1, 2), 7.0f);
}

} // namespace koral
