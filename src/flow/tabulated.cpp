#include "flow/tabulated.h"

namespace koral {

void INTRPL(const std::int32_t &N, View1<float> VTAU, View1<float> VF, std::int32_t &I,
            const float &t, float &Y) {
    // The interval (i - 1, i) needs i >= 1.
    const std::int32_t first = I < 1 ? 1 : I;
    for (std::int32_t i = first; i <= N; ++i) {
        // A value that is not a number brackets nothing.
        if (VTAU(i) > t) {
            I = i;
            Y = VF(i - 1) + (VF(i) - VF(i - 1)) / (VTAU(i) - VTAU(i - 1)) * (t - VTAU(i - 1));
            return;
        }
    }
    Y = VF(N);
}

void INEGRL(const std::int32_t &N, View1<float> F, View1<float> X, float &S) {
    S = 0.0f;
    for (std::int32_t i = 1; i <= N; ++i)
        S = S + (F(i - 1) + F(i)) * (X(i) - X(i - 1));
    // The mean over 0..X(N) has no meaning for a table ending at 0.
    if (X(N) == 0.0f) {
        S = 0.0f;
        return;
    }
    S = 0.5f * S / X(N);
}

namespace {

// M Heun sub-steps of length h from y.
float heun_steps(float y, float h, std::int64_t M, const RateFunction &FUN) {
    for (std::int64_t k = 1; k <= M; ++k) {
        const float D0 = FUN(y);
        const float yp = y + D0 * h;
        const float D1 = FUN(yp);
        y = y + (0.5f * (D0 + D1)) * h;
    }
    return y;
}

} // namespace

float rkutt2_with_limit(float Y0, float H, const RateFunction &FUN, int max_halvings,
                        std::int64_t max_substeps) {
    int halvings = 0;
    std::int64_t M = 1;
    float h = H;

    // First sub-step: its explicit predictor must stay positive and the rate must keep
    // its sign within it.
    const float D0 = FUN(Y0);
    float Y1 = Y0 + D0 * h;
    float D1 = FUN(Y1);
    while (Y1 <= 0.0f || D0 * D1 < 0.0f) {
        if (halvings >= max_halvings)
            return Y0;
        h = 0.5f * h;
        M = 2 * M;
        ++halvings;
        Y1 = Y0 + D0 * h;
        D1 = FUN(Y1);
    }

    // Refine until an estimate rises by no more than 0.001 of the start value. Each
    // halving doubles the work, so an estimate beyond max_substeps sub-steps is not made.
    if (M > max_substeps)
        return Y0;
    float previous = heun_steps(Y0, h, M, FUN);
    for (;;) {
        if (halvings >= max_halvings || 2 * M > max_substeps)
            return previous;
        h = 0.5f * h;
        M = 2 * M;
        ++halvings;
        const float y = heun_steps(Y0, h, M, FUN);
        if (!((y - previous) / Y0 > 0.001f))
            return y;
        previous = y;
    }
}

float RKUTT2(const float &Y0, const float &H, const RateFunction &FUN) {
    return rkutt2_with_limit(Y0, H, FUN, 30, RKUTT2_MAX_SUBSTEPS);
}

} // namespace koral
