/*
 * Pins MCHEPS to ten times 2^-24 and DEGEPS to 2^-23, compared exactly as floats.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "util/tolerances.h"

namespace koral {

TEST(MachineTolerances, ExactValues) {
    float mch = 0, deg = 0;
    MCHEPS(mch);
    DEGEPS(deg);
    EXPECT_EQ(mch, 10.0f * std::ldexp(1.0f, -24));
    EXPECT_EQ(deg, std::ldexp(1.0f, -23));
}

} // namespace koral
