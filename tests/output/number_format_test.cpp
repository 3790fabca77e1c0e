/*
 * Tests format_e and read_e on fixed-width fields. format_e writes a value into a field of width w
 * with d digits after the point, and read_e parses such a field back into a float. read_e returns
 * whether it accepted the field. The last test feeds format_e's output straight into read_e.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "output/number_format.h"

namespace koral {

// Each case gives the value, the field width w, the digit count d and the exact text expected,
// spaces included.
TEST(NumberFormat, ExponentialFieldTable) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int w, d;
        const char *expected;
    } cases[] = {
        {125.0, 11, 4, " 0.1250E+03"},
        {-12.5, 11, 4, "-0.1250E+02"},
        {125.0, 11, 5, "0.12500E+03"},
        {0.0, 11, 4, " 0.0000E+00"},
        {0.0, 11, 5, "0.00000E+00"},
        {-0.0, 11, 4, "-0.0000E+00"},
        {1.0, 11, 4, " 0.1000E+01"},
        {0.05, 11, 4, " 0.5000E-01"},
        // Rounding to nearest from the exact binary value, ties to even.
        {1.0625, 11, 4, " 0.1062E+01"},
        {1.4375, 11, 4, " 0.1438E+01"},
        {1.03125, 11, 5, "0.10312E+01"},
        {1.09375, 11, 5, "0.10938E+01"},
        {0.99995, 11, 4, " 0.1000E+01"}, // stored just above the tie
        // Carries into the next power of ten, also into a three-digit exponent.
        {9.99995, 11, 4, " 0.1000E+02"},
        {-9.99995, 11, 4, "-0.1000E+02"},
        {9.99996e99, 11, 4, " 0.1000+101"},
        // Tiny and huge values: three-digit exponents without the letter.
        {1e-5, 11, 4, " 0.1000E-04"},
        {1e-100, 11, 4, " 0.1000E-99"},
        {1e-101, 11, 4, " 0.1000-100"},
        {-1e-300, 11, 4, "-0.1000-299"},
        {1e300, 11, 4, " 0.1000+301"},
        {5e-324, 11, 4, " 0.4941-323"},
        {static_cast<double>(std::numeric_limits<float>::max()), 11, 4, " 0.3403E+39"},
        {static_cast<double>(std::numeric_limits<float>::denorm_min()), 11, 4, " 0.1401E-44"},
        // Not-a-number and infinities, right-justified.
        {std::nan(""), 11, 4, "        NaN"},
        {inf, 11, 4, "   Infinity"},
        {-inf, 11, 4, "  -Infinity"},
        {-inf, 6, 4, "  -Inf"},
        // A negative time drops the optional zero; a field still too narrow overflows.
        {-125.0, 11, 5, "-.12500E+03"},
        {-125.0, 10, 5, "**********"},
        {125.0, 9, 4, ".1250E+03"},
        {125.0, 8, 4, "********"},
    };
    // Streaming the value after the check names the failing case, since the table has no labels.
    for (const Case &c : cases)
        EXPECT_EQ(format_e(c.value, c.w, c.d), c.expected) << c.value;
}

TEST(NumberFormat, ReadsExponentialFields) {
    struct Case {
        const char *field;
        float expected;
    } cases[] = {
        {"0.12500E+03", 125.0f},  {"-0.1250E+02", -12.5f}, {"           ", 0.0f},
        {" 0.1000-001", 0.01f},   {"  -0.5D-01 ", -0.05f}, {"      12500", 0.125f},
        {"0.1000+101", INFINITY}, {"0.10000E-45", 0.0f},   {"1.5", 1.5f},
    };
    for (const Case &c : cases) {
        // Starting at -1, which no case expects, makes a successful parse that stores nothing show
        // up as a mismatch.
        float v = -1;
        ASSERT_TRUE(read_e(c.field, 5, v)) << c.field;
        EXPECT_EQ(v, c.expected) << c.field;
    }
    // NaN never compares equal to itself, so the NaN case is checked with isnan outside the table.
    float v = 0;
    EXPECT_TRUE(read_e("        NaN", 5, v));
    EXPECT_TRUE(std::isnan(v));
    EXPECT_TRUE(read_e("  -Infinity", 5, v));
    EXPECT_EQ(v, -INFINITY);
    // Only the false result is checked for these fields; v is not inspected after a rejected
    // field.
    for (const char *bad : {"***********", "0.1E", "abc", "0.1E+0x", "--1"})
        EXPECT_FALSE(read_e(bad, 5, v)) << bad;
}

TEST(NumberFormat, TimeFieldRoundTripsItsFiveDigits) {
    float v = 0;
    // With five digits, 0.123456789 is written as 0.12346E+00, so reading it back gives the
    // rounded five-digit value, not the original.
    ASSERT_TRUE(read_e(format_e(0.123456789, 11, 5), 5, v));
    EXPECT_EQ(v, 0.12346f);
    ASSERT_TRUE(read_e(format_e(625.0, 11, 5), 5, v));
    EXPECT_EQ(v, 625.0f);
}

} // namespace koral
