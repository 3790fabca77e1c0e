#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/capacities.h"
#include "run/entry.h"
#include "support/temp_folder.h"

namespace koral {

namespace fs = std::filesystem;

namespace {

// The full-capacity model, read and built in a temporary folder.
class FullCapacityModel : public testing_support::InTempFolder {
  protected:
    void SetUp() override {
        InTempFolder::SetUp();
        fs::copy_file(fs::path(KORAL_FIXTURES) / "full_capacity.input", "koral.input");
        ASSERT_EQ(KORAL_INIT(s), 0);
    }
    State s;
};

} // namespace

TEST_F(FullCapacityModel, FillsEveryCountToItsCapacity) {
    EXPECT_EQ(s.NBOX, MXBOX);
    EXPECT_EQ(s.NENV, MXENV);
    EXPECT_EQ(s.NBOX + s.NENV, MXBXEN);
    EXPECT_EQ(s.NCONN, MXCN20);
    EXPECT_EQ(s.NCONW, MXCN20);
    EXPECT_EQ(s.NWALL, 12);
    // Five ends at the busiest box: the packed connection tables are full.
    EXPECT_EQ(s.MAXCN, 5);
    EXPECT_EQ(s.MAXCW, 5);
    EXPECT_EQ(s.NBOX * (s.MAXCN + 1), MXTAB);
    EXPECT_EQ(s.NBOX * s.MAXCN, MXIVT);
    EXPECT_EQ(s.NBOX * (s.MAXCN + 2), MXCOEF);
    EXPECT_EQ(s.NBOX * (s.MAXCW + 1), MXTAB);
    // The last value of the file lands where it belongs: side-2 group of wall 12.
    EXPECT_EQ(s.MXWALL.place(4 * s.NWALL), 2);
    EXPECT_EQ(s.T1(s.NBOX + s.NENV), 300.15f);
}

TEST_F(FullCapacityModel, UsesEveryKindOfJunctionWallAndBoxContent) {
    std::set<I4> loss_models;
    int closed = 0, bursting = 0;
    for (int k = 1; k <= s.NCONN; ++k) {
        loss_models.insert(s.IZITA(k));
        closed += s.IARMAT(k) == 0;
        bursting += s.PCON(k) > 0.0f && s.SECCON(k) > s.SEC(k);
    }
    EXPECT_EQ(loss_models, (std::set<I4>{1, 2, 3, 4, 5}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(bursting, 1);

    int recombiner_boxes = 0;
    for (int i = 1; i <= s.NBOX; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(s.FPOOL(i), 0.0f);
        for (int c = 1; c <= MXDUST; ++c)
            EXPECT_GT(s.RODUSTCOMP(i, c), 0.0f) << "dust component " << c;
        recombiner_boxes += s.NUMREK(i) > 0 && s.IRVKBX(i) > 0;
        // Near atmospheric pressure, hydrogen below 5 vol%.
        EXPECT_NEAR(s.P1(i), 101325.0, 50.0);
        EXPECT_LT(s.ROH2(i) / 0.002f, 0.05f * s.ROGAS(i) / s.AMJU(i));
    }
    EXPECT_GE(recombiner_boxes, 3);

    for (int w = 1; w <= s.NWALL; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(s.NWLAYR(w), 2);
        EXPECT_NE(s.STEPM(w), 1.0f);
    }
}

} // namespace koral
