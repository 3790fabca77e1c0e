/*
 * Finds the pair of neighbouring indices that bracket x in a monotonic table, starting from a
 * guessed index. It hunts away from the guess with doubling steps until it passes x, then bisects
 * the bracket down to adjacent indices.
 */
#include "util/search.h"

namespace koral {

void FINDJ(View1<float> XX, std::int32_t n, float x, std::int32_t &JLO, std::int32_t &JHI) {
    auto xx = [&](std::int32_t k) -> float { return XX.place(k); };
    // The direction comes from the two end entries, so a table whose ends are equal counts as
    // ascending.
    const bool ascending = xx(n) >= xx(1);
    std::int32_t lo = JLO;
    std::int32_t hi = 0;

    if (lo < 1 || lo > n) {
        // No usable guess: bisect the whole table.
        lo = 0;
        hi = n + 1;
    } else if ((x >= xx(lo)) == ascending) {
        // Hunt upward with doubling increments.
        std::int32_t inc = 1;
        for (;;) {
            hi = lo + inc;
            if (hi > n) {
                hi = n + 1;
                break;
            }
            if ((x >= xx(hi)) != ascending)
                break;
            lo = hi;
            inc += inc;
        }
    } else {
        // Hunt downward with doubling increments.
        hi = lo;
        std::int32_t inc = 1;
        for (;;) {
            lo = hi - inc;
            if (lo < 1) {
                lo = 0;
                break;
            }
            if ((x < xx(lo)) != ascending)
                break;
            hi = lo;
            inc += inc;
        }
    }

    while (hi - lo != 1) {
        const std::int32_t mid = (lo + hi) / 2;
        if ((x >= xx(mid)) == ascending)
            lo = mid;
        else
            hi = mid;
    }

    // The end entries themselves lie inside the table.
    if (x == xx(n)) {
        // Bisection alone would give n, n + 1 when x equals the last entry, so that case is pulled
        // back inside the table.
        lo = n - 1;
        hi = n;
    }
    if (x == xx(1)) {
        lo = 1;
        hi = 2;
    }
    JLO = lo;
    JHI = hi;
}

} // namespace koral
