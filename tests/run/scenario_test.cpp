/*
 * Checks that INPUT, at any time, sets the same box-1 supply values, and sets the four dust values
 * only at a time of zero or less. Negative zero is expected to count as time zero, while NaN is
 * expected to get no dust, like the tiny positive time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "run/scenario.h"

namespace koral {

TEST(Scenario, GasSupplyAlwaysDustOnlyAtTimeZeroOrBefore) {
    struct Case {
        float t;
        bool dust;
    };
    const Case cases[] = {{-1.0f, true},   {0.0f, true},
                          {-0.0f, true},   {1.0e-30f, false},
                          {625.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto &c : cases) {
        auto s = std::make_unique<State>();
        // These 9s sit where INPUT should not write and must survive the call. GCS(2) is also
        // preset, so the no-dust cases show INPUT writing zero there.
        s->GCS(1) = 9.0f; // other places and members keep their values
        s->GRON2(2) = 9.0f;
        s->GROH2(1) = 9.0f;
        s->GCS(2) = 9.0f;
        float t = c.t;
        INPUT(*s, t);
        EXPECT_EQ(s->GRON2(1), 45.0f);
        EXPECT_EQ(s->GROO2(1), 12.0f);
        EXPECT_EQ(s->GROVAR(1), 0.0f);
        EXPECT_EQ(s->TGROAR(1), 299.15f);
        EXPECT_EQ(s->GROOUT(1), 57.0f);
        EXPECT_EQ(s->GCS(2), c.dust ? 0.0008274937f : 0.0f) << c.t;
        EXPECT_EQ(s->GSR(3), c.dust ? 3.82632e-4f : 0.0f) << c.t;
        EXPECT_EQ(s->GI(4), c.dust ? 4.214632e-5f : 0.0f) << c.t;
        EXPECT_EQ(s->GNULL(5), c.dust ? 1.91316e-4f : 0.0f) << c.t;
        EXPECT_EQ(s->GCS(1), 9.0f);
        EXPECT_EQ(s->GRON2(2), 9.0f);
        EXPECT_EQ(s->GROH2(1), 9.0f);
        EXPECT_EQ(s->GSR(2), 0.0f);
    }
}

} // namespace koral
