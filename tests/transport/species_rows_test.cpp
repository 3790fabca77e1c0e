#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "transport/species_rows.h"
#include "transport/transport_model.h"

namespace koral {

using testing::transport_model;

namespace {

// One row routine: its density in the state, its implicit sink D and a call that sets
// its own terms and builds the rows.
struct RowRoutine {
    const char *name;
    A1<float, 10> State::*X;
    float D;
    std::function<void(State &, I4 &)> build;
};

// The terms of each routine have one value in every box; the right-hand sides expected
// below follow from them and from the densities X(i) = i.
std::vector<RowRoutine> row_routines() {
    auto rows = [](State &s) {
        return std::make_tuple(packed(s.MXCONN, s.NBOX, 1, 0), packed(s.MXIV, s.NBOX, 1, 1),
                               packed(s.CFGL, s.NBOX, 1, 0));
    };
    auto fill = [](State &s, A1<float, 10> &a, float v) {
        for (int i = 1; i <= s.NBOX; ++i)
            a(i) = v;
    };
    return {
        {"ROVCF", &State::ROV, 0.125f,
         [=](State &s, I4 &NSUB) {
             fill(s, s.DCONDW, 0.25f);
             fill(s, s.SCONDW, 0.5f);
             fill(s, s.DCONDV, 0.125f);
             fill(s, s.SCONDV, 1.0f);
             fill(s, s.SCHMV, 2.0f);
             fill(s, s.GROV, 4.0f);
             fill(s, s.GROVAR, 8.0f);
             fill(s, s.SGPSP, 16.0f);
             auto [MX, IV, CF] = rows(s);
             ROVCF(s.NBOX, s.MAXCN, MX, IV, s.NCONN, view(s.ROV), view(s.VEL1), view(s.DCONDW),
                   view(s.SCONDW), view(s.DCONDV), view(s.SCONDV), view(s.SCHMV), view(s.GROV),
                   view(s.GROVAR), view(s.SGPSP), view(s.VOL), view(s.SEC), s.DT, CF, NSUB);
         }},
        {"ROH2CF", &State::ROH2, 0.0f,
         [=](State &s, I4 &NSUB) {
             fill(s, s.SCHMH2, 0.5f);
             fill(s, s.GROH2, 4.0f);
             auto [MX, IV, CF] = rows(s);
             ROH2CF(s.NBOX, s.MAXCN, MX, IV, s.NCONN, view(s.ROH2), view(s.VEL1), view(s.SCHMH2),
                    view(s.GROH2), view(s.VOL), view(s.SEC), s.DT, CF, NSUB);
         }},
        {"ROO2CF", &State::ROO2, 0.0f,
         [=](State &s, I4 &NSUB) {
             fill(s, s.SCHMO2, 1.0f);
             fill(s, s.GROO2, 0.25f);
             auto [MX, IV, CF] = rows(s);
             ROO2CF(s.NBOX, s.MAXCN, MX, IV, s.NCONN, view(s.ROO2), view(s.VEL1), view(s.SCHMO2),
                    view(s.GROO2), view(s.VOL), view(s.SEC), s.DT, CF, NSUB);
         }},
        {"ROARCF", &State::ROAR, 0.0f,
         [=](State &s, I4 &NSUB) {
             fill(s, s.GRON2, 0.5f);
             auto [MX, IV, CF] = rows(s);
             ROARCF(s.NBOX, s.MAXCN, MX, IV, s.NCONN, view(s.ROAR), view(s.VEL1), view(s.GRON2),
                    view(s.VOL), view(s.SEC), s.DT, CF, NSUB);
         }},
        {"ROARGCF", &State::ROARG, 0.0f,
         [=](State &s, I4 &NSUB) {
             fill(s, s.GROARG, -0.5f);
             auto [MX, IV, CF] = rows(s);
             ROARGCF(s.NBOX, s.MAXCN, MX, IV, s.NCONN, view(s.ROARG), view(s.VEL1), view(s.GROARG),
                     view(s.VOL), view(s.SEC), s.DT, CF, NSUB);
         }},
        {"ROKRCF", &State::ROKR, 0.0f,
         [=](State &s, I4 &NSUB) {
             fill(s, s.GROKR, 1.0f);
             auto [MX, IV, CF] = rows(s);
             ROKRCF(s.NBOX, s.MAXCN, MX, IV, s.NCONN, view(s.ROKR), view(s.VEL1), view(s.GROKR),
                    view(s.VOL), view(s.SEC), s.DT, CF, NSUB);
         }},
        {"ROXECF", &State::ROXE, 0.0f,
         [=](State &s, I4 &NSUB) {
             fill(s, s.GROXE, 2.0f);
             auto [MX, IV, CF] = rows(s);
             ROXECF(s.NBOX, s.MAXCN, MX, IV, s.NCONN, view(s.ROXE), view(s.VEL1), view(s.GROXE),
                    view(s.VOL), view(s.SEC), s.DT, CF, NSUB);
         }},
        {"RODUSTCF", &State::RODUST, 0.375f,
         [=](State &s, I4 &NSUB) {
             fill(s, s.GAMDUSTSED, 0.375f);
             fill(s, s.GDUST, 0.25f);
             auto [MX, IV, CF] = rows(s);
             RODUSTCF(s.NBOX, s.MAXCN, MX, IV, s.NCONN, view(s.RODUST), view(s.VEL1),
                      view(s.GAMDUSTSED), view(s.GDUST), view(s.VOL), view(s.SEC), s.DT, CF, NSUB);
         }},
    };
}

// Right-hand side of each routine for X(i) = i and storage coefficients V = 1, 1, 2.
const std::map<std::string, std::vector<float>> expected_rhs = {
    {"ROVCF", {0.25f, 1.0f, 4.75f}},     // X (V - 0.25) + 0.5 + 1 + 2 + 4 + 8 - 16
    {"ROH2CF", {4.5f, 5.5f, 9.5f}},      // X V - 0.5 + 4
    {"ROO2CF", {0.25f, 1.25f, 5.25f}},   // X V - 1 + 0.25
    {"ROARCF", {1.5f, 2.5f, 6.5f}},      // X V + 0.5
    {"ROARGCF", {0.5f, 1.5f, 5.5f}},     // X V - 0.5
    {"ROKRCF", {2.0f, 3.0f, 7.0f}},      // X V + 1
    {"ROXECF", {3.0f, 4.0f, 8.0f}},      // X V + 2
    {"RODUSTCF", {1.25f, 2.25f, 6.25f}}, // X V + 0.25
};

float cf(State &s, int i, int k) {
    return packed(s.CFGL, s.NBOX, 1, 0)(i, k);
}

} // namespace

// Boxes 1 and 2 (2 m3) are joined by two parallel junctions 1 -> 2 carrying 0.5 and
// 0.25 m3/s; box 3 (4 m3) has no junction. DT = 2 s, so V = VOL / DT = 1, 1, 2.
TEST(SpeciesRows, UpwindRowsOfEveryComponentForBothDirectionsAndStill) {
    for (const auto &routine : row_routines()) {
        for (const float dir : {1.0f, -1.0f, 0.0f}) {
            auto s = transport_model(3, {{1, 2}, {1, 2}});
            s->VOL(1) = 2.0f;
            s->VOL(2) = 2.0f;
            s->VOL(3) = 4.0f;
            s->DT = 2.0f;
            s->VEL1(1) = 0.25f * dir;
            s->SEC(1) = 2.0f;
            s->VEL1(2) = 0.5f * dir;
            s->SEC(2) = 0.5f;
            for (int i = 1; i <= 3; ++i)
                (s.get()->*routine.X)(i) = static_cast<float>(i);
            for (int k = 1; k <= 70; ++k)
                s->CFGL.place(k) = -99.0f;
            I4 NSUB = 1;
            routine.build(*s, NSUB);

            const std::string what =
                std::string(routine.name) + " direction " + std::to_string(dir);
            EXPECT_EQ(NSUB, 1) << what;
            const float D = routine.D;
            const auto &rhs = expected_rhs.at(routine.name);
            // The box that receives gets both flows as neighbour coefficients; the box
            // that gives has them on its diagonal. Still junctions give nothing.
            const float in1 = dir < 0 ? 0.5f : 0.0f, in2 = dir < 0 ? 0.25f : 0.0f;
            const float out1 = dir > 0 ? 0.75f : 0.0f;
            const float in2_1 = dir > 0 ? 0.5f : 0.0f, in2_2 = dir > 0 ? 0.25f : 0.0f;
            const float out2 = dir < 0 ? 0.75f : 0.0f;
            EXPECT_EQ(cf(*s, 1, 0), (0.0f - (out1 + 1.0f)) - D) << what;
            EXPECT_EQ(cf(*s, 1, 1), in1) << what;
            EXPECT_EQ(cf(*s, 1, 2), in2) << what;
            EXPECT_EQ(cf(*s, 1, 3), rhs[0]) << what;
            EXPECT_EQ(cf(*s, 2, 0), (0.0f - (out2 + 1.0f)) - D) << what;
            EXPECT_EQ(cf(*s, 2, 1), in2_1) << what;
            EXPECT_EQ(cf(*s, 2, 2), in2_2) << what;
            EXPECT_EQ(cf(*s, 2, 3), rhs[1]) << what;
            // A box without junctions: diagonal and right-hand side in column 1, nothing
            // written past it.
            EXPECT_EQ(cf(*s, 3, 0), -2.0f - D) << what;
            EXPECT_EQ(cf(*s, 3, 1), rhs[2]) << what;
            EXPECT_EQ(cf(*s, 3, 2), -99.0f) << what;
        }
    }
}

// Box 2 (1 m3) receives q m3/s from box 1 over a step of 1 s: the count is the
// smallest that keeps the inflow below VOL NSUB / DT, equality taking one more, and 6
// when five are not enough. Every component counts alike.
TEST(SpeciesRows, SubStepCountFollowsTheInflow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float q;
        I4 start;
        I4 nsub;
    };
    const Case cases[] = {
        {0.5f, 1, 1}, {1.0f, 1, 2}, {2.0f, 1, 3},  {2.5f, 1, 3},
        {4.5f, 1, 5}, {5.0f, 1, 6}, {40.0f, 1, 6}, {0.5f, 3, 3}, // the count never goes down
        {nan, 1, 1},                                             // not a number lets the rows stand
    };
    for (const auto &routine : row_routines()) {
        for (const auto &c : cases) {
            auto s = transport_model(2, {{1, 2}});
            s->VEL1(1) = c.q;
            I4 NSUB = c.start;
            routine.build(*s, NSUB);
            EXPECT_EQ(NSUB, c.nsub) << routine.name << " q " << c.q;
            // Every row is built with the final count: V = NSUB.
            if (!std::isnan(c.q)) {
                EXPECT_EQ(cf(*s, 2, 0), -static_cast<float>(c.nsub) - routine.D)
                    << routine.name << " q " << c.q;
            }
        }
    }
}

} // namespace koral
