/*
 * Tests the table helpers: reading and writing element (i, j) of column-major storage with a given
 * leading dimension, fills and copies over a count or over a rows-by-columns extent, and relayouts
 * that repack a table in place with a second view as work space, the result being read back from
 * the first view. Indexes or counts past the table raise RunFault.
 */
#include <gtest/gtest.h>

#include "core/state.h"
#include "util/copies.h"
#include "util/relayout.h"

namespace koral {

TEST(TableAccess, ElementsAreReadWithTheGivenLeadingDimension) {
    // A 3 x 4 table held in storage of 60: element (i, j) at place (j - 1) * 3 + i.
    Vec<float, 1, 60> t;
    Vec<std::int32_t, 1, 60> it;
    struct Case {
        std::int32_t i, j, place;
    };
    for (const Case c : {Case{1, 1, 1}, Case{3, 1, 3}, Case{1, 2, 4}, Case{2, 4, 11}}) {
        // Case {2, 4, 11}: (4 - 1) * 3 + 2 = 11, so the write and the read of (2, 4) both reach
        // place 11.
        MXCONF(3, 4, c.i, c.j, 1.5f * static_cast<float>(c.place), view(t));
        MXCONI(3, 4, c.i, c.j, 10 * c.place, view(it));
        EXPECT_EQ(t.place(c.place), 1.5f * static_cast<float>(c.place));
        EXPECT_EQ(it.place(c.place), 10 * c.place);
        float v = 0;
        std::int32_t iv = 0;
        CONFMX(3, 4, c.i, c.j, view(t), v);
        CONIMX(3, 4, c.i, c.j, view(it), iv);
        EXPECT_EQ(v, t.place(c.place));
        EXPECT_EQ(iv, it.place(c.place));
    }
    float v = 0;
    // Row 4 is past the 3 rows and column 5 past the 4 columns, so each raises RunFault.
    EXPECT_THROW(CONFMX(3, 4, 4, 1, view(t), v), RunFault);
    EXPECT_THROW(MXCONF(3, 4, 1, 5, 1.0f, view(t)), RunFault);
}

TEST(TableAccess, FillsAndCopiesTouchOnlyTheirExtents) {
    Vec<float, 1, 10> a, b;
    // The fill covers 2 * 3 = 6 places, so place 7 keeps its zero; the 2 x 2 copy below likewise
    // stops at place 4.
    EQMAS2(2, 3, view(a), 4.0f);
    EXPECT_EQ(a.place(6), 4.0f);
    EXPECT_EQ(a.place(7), 0.0f);
    FCOPY2(2, 2, view(a), view(b));
    EXPECT_EQ(b.place(4), 4.0f);
    EXPECT_EQ(b.place(5), 0.0f);
    FCOPY1(5, view(a), view(b));
    EXPECT_EQ(b.place(5), 4.0f);

    Vec<double, 1, 4> d1{{1.0, 2.0, 3.0, 4.0}}, d2;
    DCOPY2(2, 2, view(d1), view(d2));
    EXPECT_EQ(d2.place(4), 4.0);
    Vec<std::int32_t, 1, 4> i1{{7, 8, 9, 10}}, i2;
    ICOPY2(1, 2, view(i1), view(i2));
    EXPECT_EQ(i2.place(2), 8);
    EXPECT_EQ(i2.place(3), 0);
    ICOPY1(4, view(i1), view(i2));
    EXPECT_EQ(i2.place(4), 10);
    EXPECT_THROW(FCOPY1(11, view(a), view(b)), RunFault);
}

TEST(TableRelayout, PackedRowsBecomeAMatrixWithZerosPastEachRow) {
    Vec<std::int32_t, 1, 2> layers{{1, 2}};
    Vec<float, 1, 6> f{{1.0f, 2.0f, 3.0f, 9.0f, 9.0f, 9.0f}}; // a, b, c, then other data
    Vec<float, 1, 4> fw;
    // Layer counts {1, 2} give row lengths 1 and 2; places past the 2 x 2 result keep their 9s.
    FTR1T2(2, 2, view(layers), view(f), view(fw));
    // Row 1 = (a, 0), row 2 = (b, c), column-major: a, b, 0, c.
    const float want[] = {1.0f, 2.0f, 0.0f, 3.0f, 9.0f, 9.0f};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(f.place(k), want[k - 1]) << k;

    Vec<std::int32_t, 1, 4> ii{{5, 6, 7, 8}}, iw;
    Vec<std::int32_t, 1, 2> one_each{{2, 0}};
    // With counts {2, 0}, row 1 takes 5 and 6 and row 2 is all zeros, so 7 and 8 never reach the
    // result.
    ITR1T2(2, 2, view(one_each), view(ii), view(iw));
    const std::int32_t iwant[] = {5, 0, 6, 0};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(ii.place(k), iwant[k - 1]) << k;
}

TEST(TableRelayout, LeadingDimensionShrinksFromCapacityToCount) {
    Mat<double, 1, 50, 0, 10> d; // a wall table of capacity 50 x 11
    Vec<double, 1, 550> dw;
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j <= 10; ++j)
            d(i, j) = 100.0 * i + j;
    // Shrinking the leading dimension from 50 to 3 puts d(2, 1), value 201, at place (2 - 1) * 3 +
    // 2 = 5.
    DTR2T2(50, 11, 3, 11, view(d), view(dw));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 11; ++j)
            EXPECT_EQ(d.place((j - 1) * 3 + i), 100.0 * i + (j - 1)) << i << "," << j;

    Vec<float, 1, 6> f{{1, 2, 3, 4, 5, 6}}; // 3 x 2
    Vec<float, 1, 6> fw;
    // The 3 x 2 table 1 2 3 | 4 5 6 becomes 2 x 2 as 1 2 | 4 5, and places 5 and 6 keep their old
    // values.
    FTR2T2(3, 2, 2, 2, view(f), view(fw));
    const float want[] = {1, 2, 4, 5, 5, 6};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(f.place(k), want[k - 1]) << k;

    Vec<std::int32_t, 1, 4> it{{1, 2, 3, 4}}, iw;
    ITR2T2(2, 2, 1, 2, view(it), view(iw));
    EXPECT_EQ(it.place(1), 1);
    EXPECT_EQ(it.place(2), 3);
    // Asking for 3 rows from a table whose leading dimension is 2 raises RunFault.
    EXPECT_THROW(ITR2T2(2, 2, 3, 2, view(it), view(iw)), RunFault);
}

} // namespace koral
