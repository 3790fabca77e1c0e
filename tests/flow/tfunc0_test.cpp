#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/fault.h"
#include "flow/conrom.h"
#include "flow/tfunc0.h"
#include "model/small_model.h"
#include "props/steam_table.h"
#include "run/entry.h"
#include "support/temp_folder.h"

namespace koral {

namespace {

constexpr float EPSMCH = 5.9604645e-7f;

} // namespace

// Wall sides write the face they name: side 1 node 0, side 2 the wall's last node;
// sides facing environment boxes are passed over and a later side wins on a face.
TEST(WallSurfaceTemperatures, SidesFacingBoxesWriteTheirFaces) {
    auto s = std::make_unique<State>();
    const I4 nbox = 2;
    const I4 nwall = 3;
    s->NBOX = nbox;
    s->NFLMAX = 3;
    s->NWALL = nwall;
    s->NPMAX = 4;
    auto TWALL = packed(s->TWALL, nwall, 1, 0);
    auto MXWALL = packed(s->MXWALL, nwall);
    auto TW = packed(s->TW, nbox);
    struct Wall {
        I4 b1, s1, b2, s2, last;
    };
    // Wall 1: box 1 face 1 | environment box 3. Wall 2: box 2 face 1 | box 1 face 1
    // (overwrites wall 1). Wall 3: box 2 face 3 | box 2 face 2, two nodes.
    const std::vector<Wall> walls = {{1, 1, 3, 1, 2}, {2, 1, 1, 1, 4}, {2, 3, 2, 2, 1}};
    for (I4 w = 1; w <= nwall; ++w) {
        const Wall &d = walls[w - 1];
        MXWALL(w, 1) = d.b1;
        MXWALL(w, 2) = d.s1;
        MXWALL(w, 3) = d.b2;
        MXWALL(w, 4) = d.s2;
        s->NWSTEP(w) = d.last;
        for (I4 n = 0; n <= 4; ++n)
            TWALL(w, n) = 300.0 + 10.0 * w + n + 0.25; // node n of wall w
    }
    for (I4 i = 1; i <= nbox; ++i)
        for (I4 j = 1; j <= 3; ++j)
            TW(i, j) = -1.0f;
    TFLCL0(s->NWALL, s->NPMAX, TWALL, view(s->NWSTEP), s->NBOX, s->NFLMAX, MXWALL, TW);
    EXPECT_EQ(TW(1, 1), 324.25f); // wall 2, side 2: its node 4
    EXPECT_EQ(TW(2, 1), 320.25f); // wall 2, side 1
    EXPECT_EQ(TW(2, 3), 330.25f); // wall 3, side 1
    EXPECT_EQ(TW(2, 2), 331.25f); // wall 3, side 2: its node 1
    EXPECT_EQ(TW(1, 2), -1.0f);   // no wall side
    EXPECT_EQ(TW(1, 3), -1.0f);
}

// A burst opening needs a positive burst pressure and a single-precision pressure
// difference strictly above it, in either direction; it never closes again.
TEST(BurstOpenings, OpenOnlyAboveTheBurstPressureAndStayOpen) {
    // Junction j joins box 1, at the reference pressure, and box j + 1.
    struct Case {
        float pcon;
        double other;  // pressure of box j + 1 [Pa]
        bool from_one; // box 1 is the from-box
        float sec;     // expected area
    };
    const double pref = 1.0e5;
    const float closed = 0.0f;
    const float open = 2.5f;
    const std::vector<Case> cases = {
        {0.0f, 2.0e5, false, closed},         // no burst data
        {-5.0f, 2.0e5, false, closed},        // no burst data
        {100.0f, 100100.0, false, closed},    // equal: not above
        {100.0f, 100101.0, false, open},      // above
        {100.0f, 100101.0, true, open},       // above, reverse direction
        {100.0f, 100099.0, true, closed},     // below
        {5.0e-4f, 100000.001, false, closed}, // differs only in double precision
    };
    auto s = std::make_unique<State>();
    const I4 n = static_cast<I4>(cases.size());
    s->NCONN = n;
    s->NBOX = n + 1;
    s->P1(1) = pref;
    for (I4 j = 1; j <= n; ++j) {
        const Case &c = cases[j - 1];
        s->IVCONN(j) = c.from_one ? 1 : j + 1;
        s->IVCONN(n + j) = c.from_one ? j + 1 : 1;
        s->P1(j + 1) = c.other;
        s->PCON(j) = c.pcon;
        s->SECCON(j) = open;
        s->SEC(j) = closed;
    }
    auto run = [&] {
        PCHCON(s->NCONN, packed(s->IVCONN, s->NCONN), s->NBOX, view(s->P1), view(s->PCON),
               view(s->SECCON), view(s->SEC));
    };
    run();
    for (I4 j = 1; j <= n; ++j)
        EXPECT_EQ(s->SEC(j), cases[j - 1].sec) << "junction " << j;
    // Pressures equalise: what opened stays open.
    for (I4 i = 1; i <= s->NBOX; ++i)
        s->P1(i) = pref;
    run();
    for (I4 j = 1; j <= n; ++j)
        EXPECT_EQ(s->SEC(j), cases[j - 1].sec) << "junction " << j;
}

// The start-of-step update reads the wall temperatures with the current wall count as
// leading dimension and writes the surface temperatures with the current box count.
TEST(StartOfStepUpdate, WallSurfaceTemperaturesInTheCurrentLayout) {
    const I4 nbox = 3;
    const I4 nwall = 2;
    auto s = testing::small_model(nbox);
    s->EPSMCH = EPSMCH;
    s->NFLMAX = 2;
    s->NWALL = nwall;
    s->NPMAX = 3;
    for (I4 i = 1; i <= nbox; ++i) {
        s->P1(i) = 1.0e5;
        s->IVBXFL(i) = 2;
    }
    auto TWALL = packed(s->TWALL, nwall, 1, 0);
    auto MXWALL = packed(s->MXWALL, nwall);
    // Wall 1: box 1 face 2 | box 3 face 2, three steps. Wall 2: box 2 face 2 | box 3
    // face 1, two steps.
    const I4 sides[2][4] = {{1, 2, 3, 2}, {2, 2, 3, 1}};
    const I4 last[2] = {3, 2};
    for (I4 w = 1; w <= nwall; ++w) {
        for (I4 c = 1; c <= 4; ++c)
            MXWALL(w, c) = sides[w - 1][c - 1];
        s->NWSTEP(w) = last[w - 1];
        for (I4 n = 0; n <= 3; ++n)
            TWALL(w, n) = 300.0 + 10.0 * w + n;
    }
    TFUNC0(*s);
    auto TW = packed(s->TW, nbox);
    EXPECT_EQ(TW(1, 2), 310.0f);
    EXPECT_EQ(TW(3, 2), 313.0f);
    EXPECT_EQ(TW(2, 2), 320.0f);
    EXPECT_EQ(TW(3, 1), 322.0f);
}

// Donor values come from the from-box only for a strictly positive velocity.
TEST(DonorCells, FromBoxForPositiveVelocityElseToBox) {
    auto s = std::make_unique<State>();
    s->NBOX = 4;
    s->NCONN = 3;
    const float vel[] = {0.5f, -0.5f, 0.0f};
    const I4 from[] = {1, 2, 3};
    const I4 to[] = {4, 3, 1};
    const I4 donor[] = {1, 3, 1};
    for (I4 i = 1; i <= 4; ++i) {
        s->ROGAS(i) = 1.0f * i;
        s->ROMIX(i) = 10.0f * i;
        s->AMJU(i) = 100.0f * i;
    }
    for (I4 j = 1; j <= 3; ++j) {
        s->VEL1(j) = vel[j - 1];
        s->IVCONN(j) = from[j - 1];
        s->IVCONN(3 + j) = to[j - 1];
    }
    CONROM(s->NCONN, s->NBOX, view(s->IVCONN), view(s->VEL1), view(s->ROCONG), view(s->ROCONM),
           view(s->ROGAS), view(s->ROMIX), view(s->AMJU), view(s->AMJUC));
    for (I4 j = 1; j <= 3; ++j) {
        const I4 d = donor[j - 1];
        EXPECT_EQ(s->ROCONG(j), 1.0f * d) << "junction " << j;
        EXPECT_EQ(s->ROCONM(j), 10.0f * d) << "junction " << j;
        EXPECT_EQ(s->AMJUC(j), 100.0f * d) << "junction " << j;
    }
}

// Densities, molar masses, latent heat and the species rows of every box, one box per
// case: the species rows follow a box only while its non-condensable share is at least
// 0.01, and a position the property calculation leaves unwritten carries the previous
// box's value.
TEST(StartOfStepUpdate, BoxDensitiesMolarMassesAndSpeciesRows) {
    const I4 nbox = 8;
    auto s = testing::small_model(nbox);
    s->EPSMCH = EPSMCH;
    const float keep = -7.0f; // species rows before the update
    auto DIFFCF = packed(s->DIFFCF, nbox);
    auto CPCOEF = packed(s->CPCOEF, nbox);
    for (I4 i = 1; i <= nbox; ++i) {
        s->ROAR(i) = 0.0f;
        s->P1(i) = 101300.0;
        for (I4 k = 1; k <= 5; ++k)
            DIFFCF(i, k) = CPCOEF(i, k) = keep;
    }
    // Box 1: nitrogen, oxygen and vapour, with drops and dust of every component.
    s->ROAR(1) = 0.7f;
    s->ROO2(1) = 0.2f;
    s->ROV(1) = 0.1f;
    s->RODROP(1) = 0.05f;
    auto RODUST = packed(s->RODUSTCOMP, nbox);
    for (I4 k = 1; k <= 4; ++k)
        RODUST(1, k) = 0.001f * k;
    // Box 2: nitrogen alone, right after a mixture.
    s->ROAR(2) = 1.0f;
    // Box 3: non-condensable share exactly 0.01. Box 4: just below it.
    s->ROAR(3) = 1.0f;
    s->ROV(3) = 99.0f;
    s->ROAR(4) = 0.99f;
    s->ROV(4) = 99.0f;
    // Box 5: vapour only, pressure above the table with no latent heat yet.
    s->ROV(5) = 0.6f;
    s->P1(5) = 2.0e6;
    // Box 6: hydrogen, pressure below the table with a latent heat kept from before.
    s->ROH2(6) = 0.08f;
    s->P1(6) = 100.0;
    s->RV(6) = 2.1e6f;
    // Boxes 7 and 8: vapour with a trace of nitrogen at and just above the smallest
    // significant density; box 7 below the table with no latent heat yet.
    s->ROV(7) = 1.0f;
    s->ROAR(7) = EPSMCH;
    s->P1(7) = 100.0;
    s->ROV(8) = 1.0f;
    s->ROAR(8) = 2.0f * EPSMCH;

    TFUNC0(*s);

    EXPECT_FLOAT_EQ(s->ROGAS(1), 1.0f);
    EXPECT_FLOAT_EQ(s->ROMIX(1), 1.0f + 0.05f + 0.01f);
    EXPECT_FLOAT_EQ(s->AMJU(1), 1.0f / (0.7f / 0.028f + 0.1f / 0.018f + 0.2f / 0.032f));
    EXPECT_FLOAT_EQ(s->RON(1), 0.9f);
    EXPECT_FLOAT_EQ(s->AMJUN(1), 0.9f / (0.7f / 0.028f + 0.2f / 0.032f));
    EXPECT_EQ(s->ROMIX(2), s->ROGAS(2)); // no dust, no drops
    EXPECT_FLOAT_EQ(s->AMJU(2), 0.028f);
    EXPECT_FLOAT_EQ(s->AMJU(5), 0.018f);
    EXPECT_EQ(s->AMJUN(5), 0.0f);
    EXPECT_FLOAT_EQ(s->AMJU(6), 0.002f);
    EXPECT_EQ(s->AMJUN(7), 0.0f);
    EXPECT_FLOAT_EQ(s->AMJUN(8), 0.028f);

    // Latent heat: in the table, above it without a previous value, below it with one.
    EXPECT_EQ(s->RV(1), PROPMX(31, 5));
    EXPECT_EQ(s->RV(5), PROPMX(60, 5));
    EXPECT_EQ(s->RV(6), 2.1e6f);
    EXPECT_EQ(s->RV(7), PROPMX(1, 5));

    for (I4 k = 1; k <= 5; ++k) {
        EXPECT_NE(DIFFCF(1, k), keep) << k;
        EXPECT_NE(CPCOEF(1, k), keep) << k;
        // Nitrogen alone has no diffusion coefficients of its own: box 1's stay.
        EXPECT_EQ(DIFFCF(2, k), DIFFCF(1, k)) << k;
        EXPECT_NE(CPCOEF(3, k), keep) << k;
        EXPECT_EQ(CPCOEF(4, k), keep) << k;
        EXPECT_EQ(DIFFCF(4, k), keep) << k;
        EXPECT_EQ(CPCOEF(5, k), keep) << k;
    }
    for (I4 i = 1; i <= nbox; ++i) {
        EXPECT_GT(s->CGAS(i), 0.0f) << "box " << i;
        EXPECT_FLOAT_EQ(s->PRGAS(i), s->VISCG(i) * s->CGAS(i) / s->ALAMG(i)) << "box " << i;
    }
}

// A box without gas stops the run with a fault that names it, before any quotient by
// its gas density is formed.
TEST(StartOfStepUpdate, BoxWithoutGasStopsTheRun) {
    auto s = testing::small_model(3);
    s->EPSMCH = EPSMCH;
    s->TIMEF = 12.5f;
    for (I4 i = 1; i <= 3; ++i)
        s->P1(i) = 1.0e5;
    s->ROAR(2) = 0.0f;
    s->RODROP(2) = 0.3f; // drops are no gas
    try {
        TFUNC0(*s);
        FAIL() << "no fault";
    } catch (const RunFault &f) {
        const std::string m = f.what();
        EXPECT_NE(m.find("box 2"), std::string::npos) << m;
        EXPECT_NE(m.find("ROGAS"), std::string::npos) << m;
        EXPECT_NE(m.find("12.5"), std::string::npos) << m;
    }
}

TEST(VectorTest, MaxtauResults) {
    struct Case {
        I4 isw;
        int varying;  // vector 1..4 that is not constant, 0 for none
        int positive; // vector 6..9 with a positive maximum, 0 for none
        bool x5_varies, x10_positive;
        I4 res1, res2;
    };
    const std::vector<Case> cases = {
        {1, 2, 7, true, false, -1, 0},   // switch off: first result stays -1
        {0, 0, 7, false, false, -1, -1}, // vectors 1..4 constant: no second search
        {0, 3, 0, false, true, 0, 1},    {0, 4, 9, true, true, 1, 1},
        {0, 1, 6, false, false, 1, -1},
    };
    for (const Case &c : cases) {
        std::vector<Vec<float, 1, 3>> x(11);
        for (int v = 1; v <= 10; ++v)
            for (int k = 1; k <= 3; ++k)
                x[v](k) = v >= 6 ? -1.0f : 2.0f; // constant, and not positive from 6 on
        if (c.varying > 0)
            x[c.varying](2) = 3.0f;
        if (c.positive > 0)
            x[c.positive](3) = 0.5f;
        if (c.x5_varies)
            x[5](1) = 0.0f;
        if (c.x10_positive)
            x[10](1) = 1.0f;
        I4 r1 = 99, r2 = 99;
        MAXTAU(c.isw, 3, view(x[1]), view(x[2]), view(x[3]), view(x[4]), view(x[5]), view(x[6]),
               view(x[7]), view(x[8]), view(x[9]), view(x[10]), r1, r2);
        EXPECT_EQ(r1, c.res1) << "switch " << c.isw << ", varying " << c.varying;
        EXPECT_EQ(r2, c.res2) << "switch " << c.isw << ", varying " << c.varying;
    }
}

namespace {

// Every quantity the start-of-step update and the source terms write for box i is a
// number; returns the first that is not.
std::string first_non_finite(State &s, I4 i) {
    const std::pair<const char *, float> values[] = {
        {"RV", s.RV(i)},         {"ROGAS", s.ROGAS(i)},
        {"AMJU", s.AMJU(i)},     {"ROMIX", s.ROMIX(i)},
        {"RON", s.RON(i)},       {"AMJUN", s.AMJUN(i)},
        {"ALAMG", s.ALAMG(i)},   {"VISCG", s.VISCG(i)},
        {"CGAS", s.CGAS(i)},     {"PRGAS", s.PRGAS(i)},
        {"GROV", s.GROV(i)},     {"TGROV", s.TGROV(i)},
        {"GROW", s.GROW(i)},     {"TGROW", s.TGROW(i)},
        {"SCONDW", s.SCONDW(i)}, {"TCOND", s.TCOND(i)},
        {"DCONDV", s.DCONDV(i)}, {"SCONDV", s.SCONDV(i)},
        {"DHEATW", s.DHEATW(i)}, {"SHEATW", s.SHEATW(i)},
        {"T1", s.T1(i)},         {"P1", static_cast<float>(s.P1(i))}};
    for (const auto &[name, v] : values)
        if (!std::isfinite(v))
            return name;
    for (I4 j = 1; j <= s.IVBXFL(i); ++j)
        if (!std::isfinite(packed(s.BETA, s.NBOX)(i, j)) ||
            !std::isfinite(packed(s.ALFA, s.NBOX + s.NENV)(i, j)))
            return "BETA or ALFA of face " + std::to_string(j);
    return {};
}

class ExampleRun : public testing_support::InTempFolder {};

} // namespace

// The example model runs to the end with the start-of-step update and the source terms
// in every attempt, and leaves a number in every box quantity they write.
TEST_F(ExampleRun, EveryAttemptLeavesNumbersInTheBoxState) {
    std::filesystem::copy_file(std::string(KORAL_EXAMPLES) + "/containment/koral.input",
                               "koral.input");
    auto s = std::make_unique<State>();
    ASSERT_EQ(KORAL_INIT(*s), 0);
    StepPhases phases = model_phases();
    int attempts = 0;
    std::string fault;
    phases.SOURCE = [&](State &st) {
        model_phases().SOURCE(st);
        ++attempts;
        for (I4 i = 1; i <= st.NBOX && fault.empty(); ++i) {
            const std::string bad = first_non_finite(st, i);
            if (!bad.empty())
                fault = "box " + std::to_string(i) + ": " + bad + " at attempt " +
                        std::to_string(attempts);
        }
    };
    phases.BOXOUT = [](State &, float &) {};
    const I4 steps = KORAL_STEP(*s, 625.0f, phases);
    EXPECT_GE(attempts, steps);
    EXPECT_TRUE(fault.empty()) << fault;
    for (I4 i = 1; i <= s->NBOX; ++i)
        EXPECT_GT(s->RV(i), 0.0f) << "box " << i;
}

} // namespace koral
