/*
 * Tests BXINIT, which builds the initial box state from the values a read leaves in a State. Each
 * test starts from small_model with a given box count, sets or spoils a few members, calls BXINIT
 * and checks what it derives: gas densities, pressures with their single-precision mean and
 * deviations, the packed surface tables, the heat-transfer model table, the cleared sources and
 * accounts, and the noble-gas account. Models that cannot be built are checked through the text of
 * the InputError thrown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/bxinit.h"
#include "small_model.h"

namespace koral {

using testing::small_model;

TEST(InitialState, OneBoxOfNitrogenGivesItsIdealGasPressure) {
    auto s = small_model(1);
    BXINIT(*s);
    // ROGAS is the sum of the box's gas densities, 1 here.
    EXPECT_EQ(s->ROGAS(1), 1.0f);
    EXPECT_FLOAT_EQ(s->AMJU(1), 0.028f);
    // P0 and P1 are compared with a double that is exactly a float value, since the pressure is
    // computed in single precision.
    EXPECT_EQ(s->P0(1), 89078.5703125);
    EXPECT_EQ(s->P1(1), 89078.5703125);
    // With one box the mean equals its pressure, so both deviations are 0.
    EXPECT_EQ(s->PMEAN, 89078.5703125f);
    EXPECT_EQ(s->PDL0(1), 0.0f);
    EXPECT_EQ(s->PDL1(1), 0.0f);
    EXPECT_EQ(s->T0(1), 300.0f);
}

TEST(InitialState, PressuresMeanAndDeviationsInSinglePrecision) {
    // Box 2 holds a mixture whose pressure differs in double precision
    // (179313.926...), and the mean of the three differs from the double mean
    // (123907.880...).
    auto s = small_model(3);
    s->ROV(2) = 0.3f;
    s->ROAR(2) = 0.9f;
    s->ROO2(2) = 0.25f;
    s->ROH2(2) = 0.01f;
    s->T1(2) = 350.0f;
    s->ROAR(3) = 1.2f;
    s->T1(3) = 290.0f;
    BXINIT(*s);
    // Each deviation is the box pressure less the single-precision mean: 89078.5703125 −
    // 123907.8828125 = −34829.3125 for box 1.
    const std::vector<double> p = {89078.5703125, 179313.921875, 103331.1484375};
    const std::vector<float> pdl = {-34829.3125f, 55406.0390625f, -20576.734375f};
    // ROGAS(2) is the float sum 0.3 + 0.9 + 0.25 + 0.01 = 1.46.
    EXPECT_EQ(s->ROGAS(2), 1.4600000381469727f);
    EXPECT_FLOAT_EQ(s->AMJU(2), 0.02369282767176628f);
    EXPECT_EQ(s->PMEAN, 123907.8828125f);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s->P0(i), p[i - 1]);
        EXPECT_EQ(s->P1(i), p[i - 1]);
        EXPECT_EQ(s->PDL0(i), pdl[i - 1]);
        EXPECT_EQ(s->PDL1(i), pdl[i - 1]);
        // T0 starts as the given temperature T1 in every box.
        EXPECT_EQ(s->T0(i), s->T1(i));
    }
}

TEST(InitialState, BoxWithoutGasOrWithoutAFinitePressureIsRefused) {
    struct Case {
        const char *name;
        void (*spoil)(State &);
        std::string words;
    };
    // Each case spoils a single member of a two-box model; the last two drive the initial pressure
    // to inf in single precision, which BXINIT refuses.
    const Case cases[] = {
        {"no gas", [](State &s) { s.ROAR(2) = 0.0f; }, "box 2 holds no gas"},
        {"temperature near the largest float", [](State &s) { s.T1(2) = 3.0e38f; },
         "box 2: the initial pressure inf Pa from gas density 1 kg/m3 and temperature "
         "3.00000001e+38 K is not a finite number"},
        {"density near the largest float", [](State &s) { s.ROV(1) = 3.0e38f; },
         "box 1: the initial pressure"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = small_model(2);
        c.spoil(*s);
        try {
            BXINIT(*s);
            ADD_FAILURE() << "model accepted";
        } catch (const InputError &e) {
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
    // The largest pressure that is still a number is kept.
    auto s = small_model(1);
    // A pressure near the float limit is still finite and must be kept.
    s->T1(1) = 1.0e36f; // about 3e38 Pa
    BXINIT(*s);
    EXPECT_TRUE(std::isfinite(s->P0(1)));
}

TEST(InitialState, SurfaceTablesPackedWithBoxAndEnvironmentRows) {
    struct Case {
        int nbox, nenv, nflmax;
    };
    // Without surface groups the environment surfaces still take column 1, where the
    // heat-transfer coefficients of the environment boxes are looked up.
    for (const Case c : {Case{3, 2, 3}, Case{2, 0, 2}, Case{1, 3, 1}, Case{2, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.nbox) + " boxes, " + std::to_string(c.nenv) +
                     " environment boxes");
        auto s = small_model(c.nbox);
        s->NENV = c.nenv;
        s->NFLMAX = c.nflmax;
        for (int i = 1; i <= 10; ++i) {
            for (int j = 1; j <= 10; ++j) {
                s->FL1(i, j) = static_cast<float>(10 * i + j);
                // The remainder by 21 keeps the codes within 0 to 20.
                s->IALF1(i, j) = (i + j) % 21;
            }
            s->FL2(i) = 100.0f * i;
            s->IALF2(i) = i;
        }
        BXINIT(*s);
        // The expected table has NBOX + NENV rows and at least one column; box i takes FL1(i, j)
        // and IALF1(i, j) in columns up to NFLMAX, environment box e takes FL2(e) and IALF2(e) in
        // column 1 only.
        const int rows = c.nbox + c.nenv;
        const int columns = std::max(c.nflmax, 1);
        for (int j = 1; j <= columns; ++j) {
            for (int i = 1; i <= rows; ++i) {
                // Element (i, j) is at place i + rows × (j - 1); with 3 boxes and 2 environment
                // boxes, environment box 2 in column 1 is at place 5 with area 200 and code 2.
                const int place = i + rows * (j - 1);
                float area = 0.0f;
                int code = 0;
                if (i <= c.nbox) {
                    if (j <= c.nflmax) {
                        area = static_cast<float>(10 * i + j);
                        code = (i + j) % 21;
                    }
                } else if (j == 1) {
                    area = 100.0f * (i - c.nbox);
                    code = i - c.nbox;
                }
                EXPECT_EQ(s->FLAT.place(place), area) << "row " << i << " column " << j;
                EXPECT_EQ(s->IALFA.place(place), code) << "row " << i << " column " << j;
            }
        }
        // Nothing beyond the packed table.
        for (int k = rows * columns + 1; k <= 200; ++k) {
            EXPECT_EQ(s->FLAT.place(k), 0.0f) << "place " << k;
            EXPECT_EQ(s->IALFA.place(k), 0) << "place " << k;
        }
    }
}

TEST(InitialState, HeatTransferModelTable) {
    auto s = small_model(1);
    BXINIT(*s);
    for (int c = 0; c <= 20; ++c) {
        SCOPED_TRACE(c);
        // Element (c, t) sits at place (c + 1) + 21 (t + 1).
        EXPECT_EQ(s->MXVIEW.place(c + 1), c);
        // Only codes 1 to 3 have entries past the first row.
        const bool model = c >= 1 && c <= 3;
        EXPECT_EQ(s->MXVIEW.place(c + 1 + 21), model ? 1 : 0);
        EXPECT_EQ(s->MXVIEW.place(c + 1 + 42), model ? c : 0);
        for (int t = 2; t <= 5; ++t)
            EXPECT_EQ(s->MXVIEW.place(c + 1 + 21 * (t + 1)), 0);
    }
}

TEST(InitialState, SourcesPoolsAndAccountsStartClearedWhateverTheyHeld) {
    auto s = small_model(2);
    s->NCONN = 1;
    s->IVCONN(1) = 1;
    s->IVCONN(2) = 2;
    s->SEC(1) = 0.5f;
    s->VEL0(1) = 3.0f;
    s->VEL1(1) = 4.0f;
    s->TIME = 12.0;
    s->DTWAT = 2.5f;
    s->LDUMP = true;
    s->RESTRT = true;
    s->T1(2) = 350.0f;
    // Everything that the build clears holds a value beforehand.
    for (A1<float, 10> *v :
         {&s->GROV0,  &s->GROW0, &s->EGROV0, &s->EGROW0,   &s->GROVAR,   &s->GRON2,   &s->GROO2,
          &s->TGROAR, &s->GROH2, &s->GROOUT, &s->GROARG,   &s->GROKR,    &s->GROXE,   &s->ESPR0,
          &s->GSPR0,  &s->GWOUT, &s->GCS,    &s->GSR,      &s->GI,       &s->SCHMH2,  &s->SCHMO2,
          &s->H2REC,  &s->O2REC, &s->VREC,   &s->AN_RECH2, &s->AN_RECO2, &s->AN_RECV, &s->VWAT0,
          &s->VWAT1,  &s->TWAT1, &s->VHOLE,  &s->GSPRAY,   &s->TSPRAY,   &s->SPROD,   &s->DRODDT,
          &s->DQSP,   &s->SQSP,  &s->SGPSP})
        for (int k = 1; k <= 10; ++k)
            (*v)(k) = 1.5f;
    // SPG and SPT are filled over 20 places, the dust tables over 40 and the dust sums over 4
    // components.
    for (int k = 1; k <= 20; ++k) {
        s->SPG.place(k) = 2.0f;
        s->SPT.place(k) = 300.0f;
    }
    for (int k = 1; k <= 40; ++k) {
        s->GAMDUSTCOMPSED.place(k) = 1.0f;
        s->GDUSTCOMP.place(k) = 1.0f;
        s->DUSTCOMPVM.place(k) = 1.0;
        s->DUSTCOMPSEDM.place(k) = 1.0;
        s->SDUSTCOMPM.place(k) = 1.0;
    }
    for (int c = 1; c <= 4; ++c)
        s->SDUSTM(c) = s->DUSTVM(c) = s->DUSTSEDM(c) = 1.0;

    BXINIT(*s);

    // These sources are cleared in all ten places, not only for the two boxes.
    for (const A1<float, 10> *v : {&s->GROV0, &s->GROW0, &s->EGROV0, &s->EGROW0, &s->GROVAR,
                                   &s->GRON2, &s->GROO2, &s->TGROAR, &s->GROH2, &s->GROOUT,
                                   &s->ESPR0, &s->GSPR0, &s->GWOUT, &s->GCS, &s->GSR, &s->GI})
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ((*v)(k), 0.0f) << "source place " << k;
    // These members are checked only for the two boxes.
    for (const A1<float, 10> *v :
         {&s->GROARG, &s->GROKR, &s->GROXE,    &s->SCHMH2,   &s->SCHMO2,  &s->H2REC,
          &s->O2REC,  &s->VREC,  &s->AN_RECH2, &s->AN_RECO2, &s->AN_RECV, &s->VWAT0,
          &s->VWAT1,  &s->TWAT1, &s->VHOLE,    &s->GSPRAY,   &s->TSPRAY,  &s->SPROD,
          &s->DRODDT, &s->DQSP,  &s->SQSP,     &s->SGPSP})
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ((*v)(i), 0.0f) << "box " << i;
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(s->SPG.place(k), 0.0f);
        EXPECT_EQ(s->SPT.place(k), 0.0f);
    }
    for (int k = 1; k <= 40; ++k) {
        EXPECT_EQ(s->GAMDUSTCOMPSED.place(k), 0.0f);
        EXPECT_EQ(s->GDUSTCOMP.place(k), 0.0f);
        EXPECT_EQ(s->DUSTCOMPVM.place(k), 0.0);
        EXPECT_EQ(s->DUSTCOMPSEDM.place(k), 0.0);
        EXPECT_EQ(s->SDUSTCOMPM.place(k), 0.0);
    }
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(s->SDUSTM(c), 0.0);
        EXPECT_EQ(s->DUSTVM(c), 0.0);
        EXPECT_EQ(s->DUSTSEDM(c), 0.0);
    }
    // Pools start empty at the gas temperature of their box.
    EXPECT_EQ(s->TWAT0(1), 300.0f);
    EXPECT_EQ(s->TWAT0(2), 350.0f);
    // The clock, the velocities and the dump and restart flags are reset, while SEC0 takes SEC and
    // TWATNX takes DTWAT.
    EXPECT_EQ(s->TIME, 0.0);
    EXPECT_EQ(s->VEL0(1), 0.0f);
    EXPECT_EQ(s->VEL1(1), 0.0f);
    EXPECT_EQ(s->SEC0(1), 0.5f);
    EXPECT_EQ(s->TWATNX, 2.5f);
    EXPECT_EQ(s->NPRNFL(1), 1);
    EXPECT_EQ(s->NPRNFL(2), 1);
    EXPECT_FALSE(s->LDUMP);
    EXPECT_FALSE(s->RESTRT);
}

TEST(InitialState, InitialDustDensitiesAreKept) {
    auto s = small_model(3);
    // Packed with the box count: component c of box i at place (c - 1) 3 + i.
    for (int k = 1; k <= 12; ++k)
        s->RODUSTCOMP0.place(k) = 0.001f * k;
    BXINIT(*s);
    for (int k = 1; k <= 40; ++k) {
        // RODUSTCOMP starts as a copy of RODUSTCOMP0, and RODUSTCOMP0 itself is left as given.
        EXPECT_EQ(s->RODUSTCOMP.place(k), k <= 12 ? 0.001f * k : 0.0f) << "place " << k;
        EXPECT_EQ(s->RODUSTCOMP0.place(k), k <= 12 ? 0.001f * k : 0.0f) << "place " << k;
    }
}

TEST(InitialState, NobleGasAccountHoldsTheInitialMasses) {
    auto s = small_model(2);
    s->ROARG(1) = 0.5f;
    s->VOL(1) = 2.0f;
    s->ROKR(2) = 0.25f;
    s->VOL(2) = 4.0f;
    s->ROXE(2) = 0.125f;
    BXINIT(*s);
    // Each account place is the density times the box volume: 0.5 × 2 from ROARG, 0.25 × 4 from
    // ROKR and 0.125 × 4 from ROXE.
    EXPECT_EQ(s->SSOURS_RIG(1), 1.0f);
    EXPECT_EQ(s->SSOURS_RIG(2), 1.0f);
    EXPECT_EQ(s->SSOURS_RIG(3), 0.5f);
}

TEST(InitialState, EverySurfaceGroupWithAnAreaIsFacedByAWall) {
    // Box 1 has two surface groups, box 2 one; one wall runs from box 1 group 1 to
    // box 2 group 1. Group 2 of box 1 needs a wall only when it has an area.
    for (const float area : {0.0f, 4.5f}) {
        SCOPED_TRACE(area);
        auto s = small_model(2);
        s->NFLMAX = 2;
        s->IVBXFL(1) = 2;
        s->IVBXFL(2) = 1;
        s->FL1(1, 1) = 20.0f;
        s->FL1(1, 2) = area;
        s->FL1(2, 1) = 10.0f;
        s->FL1(2, 2) = 7.0f; // box 2 has no group 2: not a surface
        s->NWALL = 1;
        s->NWLAYR(1) = 1;
        s->STEPM(1) = 1.0f;
        s->STCOEF(1) = 15000.0f;
        s->TWALDF = 300.0f;
        s->WLAMB.place(1) = 1.5f;
        s->AWALL.place(1) = 7.0e-7f;
        s->DELWAL(1, 1) = 0.3f;
        // With NWALL 1 place r is row r: wall 1 joins box 1 group 1 on side 1 to box 2 group 1 on
        // side 2.
        const int sides[] = {1, 1, 2, 1};
        for (int r = 1; r <= 4; ++r)
            s->MXWALL.place(r) = sides[r - 1];
        // A group of zero area needs no wall, so the build must pass.
        if (area == 0.0f) {
            EXPECT_NO_THROW(BXINIT(*s));
            continue;
        }
        try {
            BXINIT(*s);
            ADD_FAILURE() << "model accepted";
        } catch (const InputError &e) {
            // With an area of 4.5 the unfaced group 2 of box 1 must be named in the message.
            EXPECT_NE(std::string(e.what()).find("box 1, surface group 2: it has an area of 4.5 m2 "
                                                 "but no wall side faces it"),
                      std::string::npos)
                << e.what();
        }
    }
}

} // namespace koral
