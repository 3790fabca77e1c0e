#include "util/relax.h"

#include <cmath>

namespace koral {

std::int32_t RELAX(std::int32_t n, std::int32_t m, View1<std::int32_t> MX, View1<float> CF,
                   View1<float> X, float OMEGA, float EPS, float S, std::int32_t &SWEEPS) {
    (void)m; // the table shape follows from the entry counts of the rows
    constexpr std::int32_t max_sweeps = 10000;
    const View2<std::int32_t> nb{MX.base, MX.capacity, n, 1, 0};
    const View2<float> cf{CF.base, CF.capacity, n, 1, 0};
    auto x = [&](std::int32_t i) -> float & { return X.place(i); };

    SWEEPS = 1;
    const float q = 1.0f - OMEGA;
    const float bound = 1.0f / S; // divergence bound
    for (;;) {
        std::int32_t unconverged = 0;
        for (std::int32_t j = 1; j <= n; ++j) {
            const std::int32_t entries = nb(j, 0);
            float sum = 0.0f;
            for (std::int32_t k = 1; k <= entries; ++k)
                sum = sum + cf(j, k) * x(std::abs(nb(j, k)));
            const float old = x(j);
            const float diag = cf(j, 0);
            if (!(std::fabs(diag) > S))
                return 1;
            const float y = q * old - (OMEGA * (sum + cf(j, entries + 1))) / diag;
            if (std::fabs(y) >= bound)
                return 1;
            x(j) = y;
            // A value of magnitude S or less never counts as unconverged; a value that
            // is not a number passes both tests and counts as converged.
            if (std::fabs(y) > S && std::fabs((y - old) / y) > EPS)
                ++unconverged;
        }
        if (unconverged == 0)
            return 0;
        SWEEPS = SWEEPS + 1;
        if (SWEEPS > max_sweeps)
            return 1;
    }
}

} // namespace koral
