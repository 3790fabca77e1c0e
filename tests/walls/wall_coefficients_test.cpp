/*
 * Checks the per-node coefficients TWINIT builds for conduction through each wall: the L, C and R
 * columns coupling a node to its side-1 neighbour, to itself and to its side-2 neighbour, the F
 * column, and the node positions in XWLNOD. walls_as_read builds a State from layers given as end
 * coordinate, conductivity and diffusivity. The tests read the columns by wall and node from 0 and
 * compare them with values recomputed from the node spacing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/state.h"
#include "wall_model.h"
#include "walls/twinit.h"

namespace koral {

using testing::walls_as_read;

namespace {

// Views over the State's arrays, indexed (wall, node) with node from 0, so they show what TWINIT
// wrote into s.
struct Coefficients {
    View2<double> L, C, R, F, x;
};

Coefficients coefficients(State &s) {
    return {packed(s.WLCL0, s.NWALL, 1, 0), packed(s.WLCC0, s.NWALL, 1, 0),
            packed(s.WLCR0, s.NWALL, 1, 0), packed(s.WLCF0, s.NWALL, 1, 0),
            packed(s.XWLNOD, s.NWALL, 1, 0)};
}

// The tolerance is relative to want, so a zero want demands exact equality.
void expect_close(double got, double want, const char *what, int k) {
    EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << what << " at node " << k;
}

} // namespace

TEST(WallCoefficients, SurfaceInterfaceAndInteriorRowsOfATwoLayerWall) {
    // Steel liner (3 steps) and concrete (6 steps), uniform in each layer.
    const double l1 = 45.0, a1 = static_cast<double>(1.2e-5f);
    const double l2 = 1.5, a2 = static_cast<double>(7.0e-7f);
    auto s = walls_as_read({{{{0.01f, 45.0f, 1.2e-5f}, {0.31f, 1.5f, 7.0e-7f}}}});
    TWINIT(*s);
    ASSERT_EQ(s->NWSTEP(1), 9);
    const Coefficients c = coefficients(*s);
    // Width of the step that ends at node k.
    auto step = [&](int k) { return c.x(1, k) - c.x(1, k - 1); };

    // Side-1 surface: half-cell capacity and conductance; nothing towards side 1.
    expect_close(c.C(1, 0), 0.5 * step(1) * l1 / a1, "WLCC0", 0);
    expect_close(c.F(1, 0), c.C(1, 0), "WLCF0", 0);
    expect_close(c.R(1, 0), l1 / step(1), "WLCR0", 0);
    EXPECT_EQ(c.L(1, 0), 0.0);
    // Interface node 3: the two half cells, each layer's own conductance.
    expect_close(c.C(1, 3), 0.5 * step(3) * l1 / a1 + 0.5 * step(4) * l2 / a2, "WLCC0", 3);
    expect_close(c.F(1, 3), c.C(1, 3), "WLCF0", 3);
    expect_close(c.L(1, 3), l1 / step(3), "WLCL0", 3);
    expect_close(c.R(1, 3), l2 / step(4), "WLCR0", 3);
    // Side-2 surface mirrors side 1.
    expect_close(c.C(1, 9), 0.5 * step(9) * l2 / a2, "WLCC0", 9);
    expect_close(c.F(1, 9), c.C(1, 9), "WLCF0", 9);
    expect_close(c.L(1, 9), l2 / step(9), "WLCL0", 9);
    EXPECT_EQ(c.R(1, 9), 0.0);
    // Interior nodes: a / step^2 on either side and their sum, no old-temperature factor.
    for (int k : {1, 2, 4, 5, 6, 7, 8}) {
        const double a = k < 3 ? a1 : a2;
        const double h = k < 3 ? 0.01 / 3 : 0.05;
        EXPECT_NEAR(c.L(1, k), a / (h * h), 1e-5 * a / (h * h)) << "node " << k;
        EXPECT_NEAR(c.R(1, k), a / (h * h), 1e-5 * a / (h * h)) << "node " << k;
        expect_close(c.C(1, k), c.L(1, k) + c.R(1, k), "WLCC0", k);
        EXPECT_EQ(c.F(1, k), 0.0) << "node " << k;
    }
}

TEST(WallCoefficients, GradedGridWeighsTheShorterStepMore) {
    // Nodes at 0, 1/6, 1/2, 5/6 and 1.
    auto s = walls_as_read({{{{1.0f, 2.0f, 1.0e-6f}}, 4, 2.0f}});
    TWINIT(*s);
    const Coefficients c = coefficients(*s);
    // 2a is formed in single precision and then widened, so the 1e-12 comparisons below use the
    // same value.
    const double twice_a = static_cast<double>(2.0f * 1.0e-6f);
    // With four steps and ratio 2, the steps are 1/6, 1/3, 1/3 and 1/6. At node 1, L =
    // 2a/(1/2)/(1/6) = 24a, twice R = 12a. Node 2 balances and node 3 mirrors node 1.
    for (int k = 1; k <= 3; ++k) {
        const double dl = c.x(1, k) - c.x(1, k - 1);
        const double dr = c.x(1, k + 1) - c.x(1, k);
        expect_close(c.L(1, k), twice_a / (dl + dr) / dl, "WLCL0", k);
        expect_close(c.R(1, k), twice_a / (dl + dr) / dr, "WLCR0", k);
    }
    EXPECT_GT(c.L(1, 1), c.R(1, 1));
    EXPECT_NEAR(c.L(1, 2), c.R(1, 2), 1e-6 * c.L(1, 2));
    EXPECT_LT(c.L(1, 3), c.R(1, 3));
}

} // namespace koral
