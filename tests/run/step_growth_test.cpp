/*
 * Checks that TIMEST multiplies the step by dtinc only when itrmxo is below itrinc and the step is
 * below 10 s, and leaves it unchanged otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "run/step_growth.h"

namespace koral {

TEST(StepGrowth, GrowsOnlyBelowBothThresholds) {
    struct Case {
        float dt;
        std::int32_t itrmxo;
        float grown;
    };
    const std::int32_t itrinc = 5;
    const float dtinc = 1.2f;
    // The largest float below 10 still grows, to about 12, so the 10 s limit is strict.
    const float below_ten = std::nextafter(10.0f, 0.0f);
    const Case cases[] = {
        {1.0f, 4, 1.0f * 1.2f},    {1.0f, 5, 1.0f},                  // equal sweep count: no growth
        {1.0f, 6, 1.0f},           {10.0f, 0, 10.0f},                // 10 s and more never grow
        {12.0f, 0, 12.0f},         {below_ten, 4, below_ten * 1.2f}, // grows past 10 s
        {0.25f, -3, 0.25f * 1.2f},
    };
    for (const auto &c : cases) {
        float dtnew = c.dt;
        TIMEST(dtnew, itrinc, dtinc, c.itrmxo);
        EXPECT_EQ(dtnew, c.grown) << c.dt << " " << c.itrmxo;
    }
}

} // namespace koral
