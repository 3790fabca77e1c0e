#include "walls/wall_coefficients.h"

namespace koral {

void TWCOEF(std::int32_t NWALL, std::int32_t NLMAX, std::int32_t NPMAX, View1<std::int32_t> NWLAYR,
            View2<std::int32_t> NPLAY, View2<double> XWLNOD, View2<float> WLAMB, View2<float> AWALL,
            View2<double> WLCL0, View2<double> WLCC0, View2<double> WLCR0, View2<double> WLCF0) {
    (void)NLMAX; // the layer extent of the tables, which check against their storage
    (void)NPMAX; // the node extent likewise
    for (std::int32_t w = 1; w <= NWALL; ++w) {
        const std::int32_t n = NWLAYR(w);
        const std::int32_t L = NPLAY(w, n);
        auto x = [&](std::int32_t k) { return XWLNOD(w, k); };
        auto lambda = [&](std::int32_t j) { return static_cast<double>(WLAMB(w, j)); };
        auto a = [&](std::int32_t j) { return static_cast<double>(AWALL(w, j)); };

        // Side-1 surface: the half cell from node 0 to node 1.
        {
            const double delta = x(1);
            WLCC0(w, 0) = 0.5 * delta * lambda(1) / a(1);
            WLCR0(w, 0) = lambda(1) / delta;
            WLCF0(w, 0) = WLCC0(w, 0);
        }
        // Side-2 surface: the half cell from node L-1 to node L.
        {
            const double delta = x(L) - x(L - 1);
            WLCL0(w, L) = lambda(n) / delta;
            WLCC0(w, L) = 0.5 * delta * lambda(n) / a(n);
            WLCF0(w, L) = WLCC0(w, L);
        }
        for (std::int32_t j = 1; j <= n; ++j) {
            const std::int32_t Y = NPLAY(w, j);
            if (j < n) {
                // Interface node: the last half cell of layer j and the first of j+1.
                const double dl = x(Y) - x(Y - 1);
                const double dr = x(Y + 1) - x(Y);
                WLCL0(w, Y) = lambda(j) / dl;
                WLCC0(w, Y) = 0.5 * (lambda(j) * dl / a(j) + lambda(j + 1) * dr / a(j + 1));
                WLCR0(w, Y) = lambda(j + 1) / dr;
                WLCF0(w, Y) = WLCC0(w, Y);
            }
            const double twice_a = static_cast<double>(2.0f * AWALL(w, j));
            for (std::int32_t k = NPLAY(w, j - 1) + 1; k <= Y - 1; ++k) {
                const double dl = x(k) - x(k - 1);
                const double dr = x(k + 1) - x(k);
                WLCL0(w, k) = (twice_a / (dl + dr)) / dl;
                WLCR0(w, k) = (twice_a / (dl + dr)) / dr;
                WLCC0(w, k) = WLCL0(w, k) + WLCR0(w, k);
            }
        }
    }
}

} // namespace koral
