/*
 * Tests how TWINIT lays out the conduction grid of each wall from layers given as end coordinate,
 * conductivity and diffusivity. It covers how many steps each layer gets, where the nodes fall on
 * uniform and graded grids, how the per-layer arrays are packed, and how starting temperatures are
 * filled in. A wall may come with given node positions or given steps per layer, which TWINIT then
 * checks instead of choosing its own. Inputs that cannot form a grid are refused with an
 * InputError that names the wall and the offending value, and a model without walls leaves both
 * maxima at zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fault.h"
#include "core/state.h"
#include "wall_model.h"
#include "walls/twinit.h"

namespace koral {

using testing::Layer;
using testing::WallData;
using testing::walls_as_read;

namespace {

// Each layer is {end coordinate, conductivity, diffusivity}, with the end measured from side 1 of
// the wall.
const Layer CONCRETE_03{0.3f, 1.5f, 7.0e-7f};
const Layer STEEL{0.01f, 45.0f, 1.2e-5f};
const Layer CONCRETE{0.31f, 1.5f, 7.0e-7f}; // after the steel liner

// Steps of each layer of wall w, read from LAYSTP after TWINIT has laid it out by wall and layer.
std::vector<int> layer_steps(State &s, int w) {
    std::vector<int> steps;
    for (int j = 1; j <= s.NWLAYR(w); ++j)
        steps.push_back(packed(s.LAYSTP, s.NWALL)(w, j));
    return steps;
}

// Node coordinates of wall w from node 0 to NWSTEP(w).
std::vector<double> nodes(State &s, int w) {
    std::vector<double> x;
    for (int k = 0; k <= s.NWSTEP(w); ++k)
        x.push_back(packed(s.XWLNOD, s.NWALL, 1, 0)(w, k));
    return x;
}

// The set-up refuses the model with an input error whose message holds every text.
void expect_refused(State &s, const std::vector<std::string> &texts) {
    // Any exception other than InputError escapes the try and fails the test as well.
    try {
        TWINIT(s);
        ADD_FAILURE() << "grid accepted";
    } catch (const InputError &e) {
        for (const std::string &t : texts)
            EXPECT_NE(std::string(e.what()).find(t), std::string::npos)
                << "'" << t << "' not in: " << e.what();
    }
}

} // namespace

TEST(WallGrid, UnpacksOneAndTwoLayerWallsAndStartsThemAtTheWallTemperature) {
    auto s =
        walls_as_read({{{CONCRETE_03}}, {{STEEL, CONCRETE}}, {{{0.5f, 2.0f, 8.0e-7f}}}}, 303.15f);
    TWINIT(*s);
    // NLMAX is the most layers of any wall, and NPMAX is the most steps of any wall, ten here.
    EXPECT_EQ(s->NLMAX, 2);
    EXPECT_EQ(s->NPMAX, 10);
    // (wall, layer) at place (layer - 1) * 3 + wall; a one-layer wall has 0 in layer 2.
    const float wlamb[] = {1.5f, 45.0f, 2.0f, 0.0f, 1.5f, 0.0f};
    const float awall[] = {7.0e-7f, 1.2e-5f, 8.0e-7f, 0.0f, 7.0e-7f, 0.0f};
    const float delwal[] = {0.3f, 0.01f, 0.5f, 0.0f, 0.31f, 0.0f};
    const int laystp[] = {10, 3, 10, 0, 6, 0};
    // NPLAY(w, j) is the node at the end of layer j, with column 0 holding the start node 0. Wall
    // 2 ends its steel at node 3 and its concrete at node 9.
    const int nplay[] = {0, 0, 0, 10, 3, 10, 0, 9, 0}; // columns 0 to 2
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(s->WLAMB.place(p), wlamb[p - 1]) << p;
        EXPECT_EQ(s->AWALL.place(p), awall[p - 1]) << p;
        EXPECT_EQ(s->DELWAL.place(p), delwal[p - 1]) << p;
        EXPECT_EQ(s->LAYSTP.place(p), laystp[p - 1]) << p;
    }
    for (int p = 1; p <= 9; ++p)
        EXPECT_EQ(s->NPLAY.place(p), nplay[p - 1]) << p;
    const int nwstep[] = {10, 9, 10};
    // No wall sets its own starting temperature, so every node of every wall takes the common
    // 303.15 K.
    const auto tw = packed(s->TWALL, 3, 1, 0);
    for (int w = 1; w <= 3; ++w) {
        EXPECT_EQ(s->NWSTEP(w), nwstep[w - 1]);
        EXPECT_EQ(s->TWAL0(w), 303.15f);
        for (int k = 0; k <= s->NWSTEP(w); ++k)
            EXPECT_EQ(tw(w, k), static_cast<double>(303.15f)) << "wall " << w << " node " << k;
    }
}

TEST(WallGrid, StepCountsPerLayer) {
    struct Case {
        const char *name;
        WallData wall;
        std::vector<int> steps;
    };
    // Single-layer caps traced: 15000 × 0.006 / 50 = 1.8 truncates to one step, which is raised to
    // the minimum of three. 15000 × 1000 / 1e-5 = 1.5e12 exceeds the int range, so the default ten
    // stays. A given total of ten turns 4 + 5 into 5 + 5 and 3 + 6 into 3 + 7.
    const Case cases[] = {
        {"one layer: the full ten", {{CONCRETE_03}}, {10}},
        {"thin good conductor: capped to one, raised to three", {{{0.006f, 50.0f, 1e-5f}}}, {3}},
        // 15000 x 0.01 / 20 = 7.5 gives 7 steps; 0.7 x 10 is 7 in single precision
        // (6.9999999 in double precision, which would give 6).
        {"cap scaled in single precision", {{{0.01f, 20.0f, 1e-5f}}}, {7}},
        {"cap beyond the integer range leaves the ten", {{{1000.0f, 1e-5f, 1e-7f}}}, {10}},
        {"two layers by end over conductivity",
         {{{0.2f, 1.0f, 1e-6f}, {1.0f, 4.0f, 1e-6f}}},
         {4, 5}},
        {"two layers, given ten: the rest to the fewer",
         {{{0.2f, 1.0f, 1e-6f}, {1.0f, 4.0f, 1e-6f}}, 10},
         {5, 5}},
        {"two layers, graded: counts as uniform",
         {{{0.2f, 1.0f, 1e-6f}, {1.0f, 4.0f, 1e-6f}}, 0, 1.7f},
         {4, 5}},
        {"thin first layer raised to three", {{{0.05f, 1.0f, 1e-6f}, {1.0f, 1.0f, 1e-6f}}}, {3, 6}},
        {"thin first layer, given ten", {{{0.05f, 1.0f, 1e-6f}, {1.0f, 1.0f, 1e-6f}}, 10}, {3, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = walls_as_read({c.wall});
        TWINIT(*s);
        EXPECT_EQ(layer_steps(*s, 1), c.steps);
        // There is only one wall, so its total is both NWSTEP(1) and NPMAX.
        int total = 0;
        for (int n : c.steps)
            total += n;
        EXPECT_EQ(s->NWSTEP(1), total);
        EXPECT_EQ(s->NPMAX, total);
    }
}

TEST(WallGrid, NodePlacement) {
    // With ratio 2 the steps double towards the middle node and halve after it; in the first case
    // the steps 1/6, 1/3, 1/3 and 1/6 give nodes 0, 1/6, 1/2, 5/6 and 1.
    const double six = 1.0 / 6.0;
    const double m = 0.05 + 0.95 * 2.0 / 7.0;  // middle node 5 in the second layer
    const double st = 16.0 * (1.0 - m) / 31.0; // its first step after the middle node
    struct Case {
        const char *name;
        WallData wall;
        std::vector<double> x;
    };
    // In the last case the steps after node 5 are st, st/2, st/4, st/8 and st/16, which sum to 31
    // st / 16 = 1 - m, so node 10 lands at 1.
    const Case cases[] = {
        {"graded one layer", {{{1.0f, 1.0f, 1e-6f}}, 4, 2.0f}, {0, six, 3 * six, 5 * six, 1}},
        // Five steps: the middle node is node 2 (5 / 2 truncated) at 2/5 of the wall, with
        // steps 0.4/3 and 0.8/3 before it and 2.4/7, 1.2/7 and 0.6/7 after it.
        {"graded one layer, odd step count",
         {{{1.0f, 1.0f, 1e-6f}}, 5, 2.0f},
         {0, 0.4 / 3, 0.4, 0.4 + 2.4 / 7, 0.4 + 3.6 / 7, 1}},
        {"graded two layers mirror about the interface",
         {{{0.1f, 1.0f, 1e-6f}, {0.2f, 2.0f, 1e-6f}}, 6, 2.0f},
         {0, 0.1 / 7, 0.3 / 7, 0.1, 0.1 + 0.4 / 7, 0.1 + 0.6 / 7, 0.2}},
        {"graded with the middle node inside the second layer",
         {{{0.05f, 1.0f, 1e-6f}, {1.0f, 1.0f, 1e-6f}}, 10, 2.0f},
         {0, 0.05 / 7, 0.15 / 7, 0.05, 0.05 + (m - 0.05) / 3, m, m + st, m + 1.5 * st,
          m + 1.75 * st, m + 1.875 * st, 1.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = walls_as_read({c.wall});
        TWINIT(*s);
        const std::vector<double> x = nodes(*s, 1);
        ASSERT_EQ(x.size(), c.x.size());
        for (std::size_t k = 0; k < x.size(); ++k)
            EXPECT_NEAR(x[k], c.x[k], 2e-7) << "node " << k;
        // Every layer ends exactly at its end coordinate.
        const auto NPLAY = packed(s->NPLAY, 1, 1, 0);
        // NPLAY gives the node at each layer's end, and the comparison is exact against the float
        // end coordinate widened to double.
        for (int j = 1; j <= s->NWLAYR(1); ++j)
            EXPECT_EQ(x[NPLAY(1, j)], static_cast<double>(c.wall.layers[j - 1].end));
    }

    // Uniform: single-precision steps added up in double precision, the last node
    // exactly at the wall thickness.
    auto s = walls_as_read({{{CONCRETE_03}}});
    TWINIT(*s);
    const std::vector<double> x = nodes(*s, 1);
    double sum = 0.0;
    for (int k = 1; k < 10; ++k) {
        sum += static_cast<double>(0.3f / 10.0f);
        EXPECT_EQ(x[k], sum) << "node " << k;
    }
    // The last node is the thickness itself, not the running sum of ten single-precision steps.
    EXPECT_EQ(x[10], static_cast<double>(0.3f));
}

TEST(WallGrid, StartingTemperaturesKeepWhatIsAlreadySet) {
    // Wall 2 comes with node temperatures of its own; wall 1 has its own starting
    // temperature, so no wall takes the common one.
    auto s = walls_as_read({{{CONCRETE_03}}, {{CONCRETE_03}}, {{CONCRETE_03}}}, 303.15f);
    // Walls 1 and 3 fill their nodes from their own TWAL0. Wall 2's node values, written through
    // the State's own indexing, must reappear at the same nodes through the packed view.
    s->TWAL0(1) = 310.0f;
    s->TWAL0(3) = 290.0f;
    for (int k = 0; k <= 10; ++k)
        s->TWALL(2, k) = 400.0 + k; // capacity layout, as the reader leaves it
    TWINIT(*s);
    const auto tw = packed(s->TWALL, 3, 1, 0);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(tw(1, k), 310.0);
        EXPECT_EQ(tw(2, k), 400.0 + k);
        EXPECT_EQ(tw(3, k), 290.0);
    }
    // TWINIT leaves wall 2's TWAL0 at zero rather than writing the common temperature into it.
    EXPECT_EQ(s->TWAL0(2), 0.0f);
}

TEST(WallGrid, GivenNodesAndGivenLayerSteps) {
    // Given nodes: the steps of each layer counted up to the node at its end.
    auto s = walls_as_read({{{STEEL, CONCRETE}}, {{CONCRETE_03}}});
    // Wall 1's given nodes are 0.01, 0.2 and 0.31. The steel ends at node 1 and the concrete at
    // node 3, which gives one step and two steps.
    s->NWSTEP(1) = 3;
    s->XWLNOD(1, 1) = 0.01;
    s->XWLNOD(1, 2) = 0.2;
    s->XWLNOD(1, 3) = 0.31;
    // Given steps per layer (packed run): wall 2 has 4.
    s->LAYSTP.place(3) = 4;
    TWINIT(*s);
    EXPECT_EQ(layer_steps(*s, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(nodes(*s, 1), (std::vector<double>{0.0, 0.01, 0.2, 0.31}));
    EXPECT_EQ(layer_steps(*s, 2), (std::vector<int>{4}));
    EXPECT_EQ(s->NWSTEP(2), 4);
    // The uniform step 0.3f / 4 is taken in single precision and doubled in double precision for
    // node 2.
    EXPECT_EQ(nodes(*s, 2)[2], static_cast<double>(0.3f / 4.0f) * 2.0);
    // NPMAX is the larger of the two walls' totals, 3 and 4.
    EXPECT_EQ(s->NPMAX, 4);
}

TEST(WallGrid, GridsThatCannotBeFormedAreRefusedNamingTheWall) {
    struct Case {
        const char *name;
        std::vector<WallData> walls;
        void (*prepare)(State &);
        std::vector<std::string> texts;
    };
    // Two layers need at least six steps, so a given five is refused with the allowed range, and
    // eleven exceeds the ten-step capacity. In the non-finite case, 1000 / 1e-38 overflows single
    // precision.
    const Case cases[] = {
        {"given total below three steps per layer",
         {{{CONCRETE_03}, 4}, {{STEEL, CONCRETE}, 5}},
         nullptr,
         {"wall 2", "5 grid steps", "6 to 10"}},
        {"given total above the capacity", {{{CONCRETE_03}, 11}}, nullptr, {"wall 1", "11"}},
        {"grading ratio overshooting in single precision",
         {{{CONCRETE_03}}, {{CONCRETE_03}, 0, 1.0e10f}},
         nullptr,
         {"wall 2", "STEPM = 1e+10", "spacing"}},
        {"grading ratio giving a zero spacing near side 2",
         {{{{1.0f, 1.0f, 1e-6f}}, 0, 1.0e6f}},
         nullptr,
         {"wall 1", "STEPM = 1e+06", "spacing"}},
        {"grading ratio giving a negative spacing, reported with its value",
         {{{{1.0f, 1.0f, 1e-6f}}, 0, 300.0f}},
         nullptr,
         {"wall 1", "STEPM = 300", "nodes 9 and 10 is -1.55"}},
        {"layer end over conductivity not finite",
         {{{{1000.0f, 1.0e-38f, 1e-7f}}}},
         nullptr,
         {"wall 1", "not finite", "1e-38"}},
        {"given layer without steps",
         {{{STEEL, CONCRETE}}},
         [](State &s) { s.LAYSTP.place(1) = 4; },
         {"wall 1", "4 and 0 grid steps"}},
        {"given layer steps above the capacity",
         {{{STEEL, CONCRETE}}},
         [](State &s) {
             // Six plus five is eleven steps, over the capacity of ten.
             s.LAYSTP.place(1) = 6;
             s.LAYSTP.place(2) = 5;
         },
         {"wall 1", "6 and 5 grid steps"}},
        {"given nodes missing a layer end",
         {{{CONCRETE_03}}},
         [](State &s) {
             s.NWSTEP(1) = 3;
             s.XWLNOD(1, 1) = 0.1;
             s.XWLNOD(1, 2) = 0.2;
             // No given node reaches the layer's end at 0.3, so the one layer counts zero steps.
             s.XWLNOD(1, 3) = 0.25;
         },
         {"wall 1", "0 grid steps for a wall of 3"}},
        {"given nodes past the wall's end",
         {{{CONCRETE_03}}},
         [](State &s) {
             s.NWSTEP(1) = 3;
             s.XWLNOD(1, 1) = 0.1;
             s.XWLNOD(1, 2) = 0.3;
             // Only two steps lie up to the node at 0.3, the layer's end, against the wall's three
             // given steps.
             s.XWLNOD(1, 3) = 0.4;
         },
         {"wall 1", "2 grid steps for a wall of 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = walls_as_read(c.walls);
        if (c.prepare)
            c.prepare(*s);
        expect_refused(*s, c.texts);
    }
}

// With no walls, both maxima stay zero and TWINIT throws nothing.
TEST(WallGrid, NoWallsLeaveNothingToLayOut) {
    auto s = walls_as_read({});
    TWINIT(*s);
    EXPECT_EQ(s->NLMAX, 0);
    EXPECT_EQ(s->NPMAX, 0);
}

} // namespace koral
