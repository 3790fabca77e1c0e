/*
 * Tests the min/max scans over one-dimensional views: IVMNMX and FVMNMX return both extrema with
 * their positions over a caller-given index range, while PMNMXF and PMNMXI return only the values
 * over the first n entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/extrema.h"

namespace koral {

TEST(VectorExtrema, TiesKeepFirstPositionInOwnIndexRange) {
    std::int32_t v[] = {3, 1, 1, 5, 5};
    View1<std::int32_t> iv{v, 5, 1};
    struct Case {
        std::int32_t i1, i2, vmin, imin, vmax, imax;
    };
    // The same storage read as entries 1..5 and as entries 4..8.
    for (const Case c : {Case{1, 5, 1, 2, 5, 4}, Case{4, 8, 1, 5, 5, 7}, Case{2, 2, 3, 2, 3, 2}}) {
        std::int32_t vmin = 0, imin = 0, vmax = 0, imax = 0;
        // With range 4..8 the same storage is read as entries 4..8, so the first 1 is entry 5 and
        // the first 5 is entry 7; a later equal value never moves the position.
        IVMNMX(c.i1, c.i2, iv, vmin, imin, vmax, imax);
        EXPECT_EQ(vmin, c.vmin);
        EXPECT_EQ(imin, c.imin);
        EXPECT_EQ(vmax, c.vmax);
        EXPECT_EQ(imax, c.imax);
    }
}

TEST(VectorExtrema, NotANumberNeverReplacesARunningValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float a[] = {2.0f, nan, -1.0f, 7.0f, -1.0f};
    float vmin = 0, vmax = 0;
    std::int32_t imin = 0, imax = 0;
    // The NaN at index 1 is passed over, and the tie of -1 at indexes 2 and 4 keeps 2.
    FVMNMX(0, 4, View1<float>{a, 5, 1}, vmin, imin, vmax, imax);
    EXPECT_EQ(vmin, -1.0f);
    EXPECT_EQ(imin, 2);
    EXPECT_EQ(vmax, 7.0f);
    EXPECT_EQ(imax, 3);

    float b[] = {nan, 1.0f, 2.0f};
    // A NaN as first entry becomes the running value and no comparison replaces it.
    FVMNMX(1, 3, View1<float>{b, 3, 1}, vmin, imin, vmax, imax);
    EXPECT_TRUE(std::isnan(vmin));
    EXPECT_TRUE(std::isnan(vmax));
    EXPECT_EQ(imin, 1);
    EXPECT_EQ(imax, 1);
}

TEST(VectorExtrema, PlainExtremaWithoutPositions) {
    float f[] = {0.5f, -2.0f, 9.0f, 3.0f};
    float fmin = 0, fmax = 0;
    PMNMXF(View1<float>{f, 4, 1}, 4, fmin, fmax);
    EXPECT_EQ(fmin, -2.0f);
    EXPECT_EQ(fmax, 9.0f);
    PMNMXF(View1<float>{f, 4, 1}, 1, fmin, fmax);
    EXPECT_EQ(fmin, 0.5f);
    EXPECT_EQ(fmax, 0.5f);

    std::int32_t k[] = {4, 8, -3, 8};
    std::int32_t kmin = 0, kmax = 0;
    PMNMXI(View1<std::int32_t>{k, 4, 1}, 4, kmin, kmax);
    EXPECT_EQ(kmin, -3);
    EXPECT_EQ(kmax, 8);
}

} // namespace koral
