/*
 * Checks three integer-list counters against hand-set cases: each gives a list, a bound m and the
 * expected NATTST, NDIFFR and NSIGN results, the last counting non-zero entries, so {0, 2, 0, -1}
 * gives 2.
 */
#include <gtest/gtest.h>

#include <vector>

#include "util/int_lists.h"

namespace koral {

TEST(IntegerLists, MissingDistinctAndNonZeroCounts) {
    struct Case {
        std::vector<std::int32_t> v;
        std::int32_t m, nattst, ndiffr, nsign;
    };
    const Case cases[] = {
        {{2, 3, 5}, 5, 1, 2, 3}, {{1, 2, 3}, 3, 0, 3, 3},     {{1, 2, 3}, 0, 0, 3, 3},
        {{1, 1, 4}, 4, 2, 1, 3}, {{0, 2, 0, -1}, 2, 1, 1, 2},
    };
    for (auto c : cases) {
        const auto n = static_cast<std::int32_t>(c.v.size());
        View1<std::int32_t> v{c.v.data(), n, 1};
        EXPECT_EQ(NATTST(v, n, c.m), c.nattst);
        EXPECT_EQ(NDIFFR(v, n), c.ndiffr);
        EXPECT_EQ(NSIGN(v, n), c.nsign);
    }
}

} // namespace koral
