/*
 * Checks the free-format writer: single-precision reals printed with nine significant digits in
 * fixed or exponent form, special values spelled out, and records joining texts, reals and
 * integers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "output/free_format.h"

namespace koral {

TEST(FreeFormat, RealsWithNineSignificantDigits) {
    struct Case {
        float value;
        const char *expected;
    } cases[] = {
        {1.0f, "1.00000000"},         {-2.5f, "-2.50000000"},    {0.1f, "0.100000001"},
        {100000.0f, "100000.000"},    {1e-3f, "1.00000005E-03"}, {1e9f, "1.00000000E+09"},
        {123456789.0f, "123456792."}, {0.0f, "0.00000000"},      {-0.0f, "-0.00000000"},
        {1e-40f, "9.99994610E-41"},   {INFINITY, "Infinity"},    {-INFINITY, "-Infinity"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(free_real(c.value), c.expected) << c.value;
    EXPECT_EQ(free_real(std::nanf("")), "NaN");
}

// Each real or integer field brings its own leading blank, so " Time:" then 1.5 gives "  Time:
// 1.50000000"; texts are appended unchanged after the record's single opening blank.
TEST(FreeFormat, RecordBeginsWithOneBlankAndKeepsTextsAsTheyStand) {
    EXPECT_EQ(FreeRecord().text("-----").str(), " -----");
    EXPECT_EQ(FreeRecord().text(" Time:").real(1.5f).text("   N:").integer(-3).str(),
              "  Time: 1.50000000   N: -3");
}

} // namespace koral
