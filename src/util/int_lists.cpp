/*
 * Linear-scan tests on integer lists. NATTST and NDIFFR call occurs once per candidate value, so
 * each costs up to m·n or n² comparisons.
 */
#include "util/int_lists.h"

namespace koral {

namespace {

bool occurs(View1<std::int32_t> v, std::int32_t n, std::int32_t k) {
    for (std::int32_t i = 1; i <= n; ++i)
        if (v.place(i) == k)
            return true;
    return false;
}

} // namespace

std::int32_t NATTST(View1<std::int32_t> IVECT, std::int32_t n, std::int32_t m) {
    for (std::int32_t k = 1; k <= m; ++k)
        if (!occurs(IVECT, n, k))
            return k;
    return 0;
}

std::int32_t NDIFFR(View1<std::int32_t> IVECT, std::int32_t n) {
    std::int32_t count = 0;
    // Duplicates and values outside 1..n add nothing, e.g. {2, 2, 5} with n = 3 gives 1.
    for (std::int32_t k = 1; k <= n; ++k)
        if (occurs(IVECT, n, k))
            ++count;
    return count;
}

std::int32_t NSIGN(View1<std::int32_t> IVECT, std::int32_t n) {
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (IVECT.place(i) != 0)
            ++count;
    return count;
}

} // namespace koral
