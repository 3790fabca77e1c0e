#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "flow/tabulated.h"

namespace koral {

namespace {

View1<float> table(std::vector<float> &values) {
    return View1<float>{values.data(), static_cast<int>(values.size()), 0};
}

} // namespace

// A table with abscissae 0, 1, 2, 4 and values 0, 10, 30, 70: the bracket is the first
// abscissa above t, from the index given on.
TEST(Interpolation, FindsTheBracketOnTheAbscissaeFromTheGivenIndex) {
    struct Case {
        float t;
        std::int32_t I_in;
        float Y;
        std::int32_t I_out;
    };
    const Case cases[] = {
        {0.5f, 1, 5.0f, 1},  // first interval
        {2.5f, 1, 40.0f, 3}, // moves on; the values (10 > 2.5) do not bracket
        {1.0f, 1, 10.0f, 2}, // an abscissa equal to t does not bracket
        {0.5f, 3, 0.0f, 3},  // never searches below I: extrapolates from (2, 3)
        {5.0f, 2, 70.0f, 2}, // beyond the table: the last value, I unchanged
        {0.5f, 0, 5.0f, 1},  // a start index below 1 starts from 1
        {0.5f, -7, 5.0f, 1}, //
        {0.5f, 4, 70.0f, 4}, // no pass when I > N
    };
    std::vector<float> VTAU = {0.0f, 1.0f, 2.0f, 4.0f};
    std::vector<float> VF = {0.0f, 10.0f, 30.0f, 70.0f};
    for (const Case &c : cases) {
        std::int32_t I = c.I_in;
        float Y = -1.0f;
        INTRPL(3, table(VTAU), table(VF), I, c.t, Y);
        EXPECT_FLOAT_EQ(Y, c.Y) << "t " << c.t << " from I " << c.I_in;
        EXPECT_EQ(I, c.I_out) << "t " << c.t << " from I " << c.I_in;
    }
}

TEST(Interpolation, ASearchForIncreasingTimesResumesWhereTheLastEnded) {
    std::vector<float> VTAU = {0.0f, 1.0f, 2.0f, 4.0f};
    std::vector<float> VF = {0.0f, 10.0f, 30.0f, 70.0f};
    std::int32_t I = 1;
    float Y = 0.0f;
    INTRPL(3, table(VTAU), table(VF), I, 3.0f, Y);
    EXPECT_EQ(I, 3);
    EXPECT_FLOAT_EQ(Y, 50.0f);
    INTRPL(3, table(VTAU), table(VF), I, 3.5f, Y);
    EXPECT_EQ(I, 3);
    EXPECT_FLOAT_EQ(Y, 60.0f);
}

TEST(TimeAverage, IsTheTrapezoidalIntegralOverTheLastAbscissa) {
    struct Case {
        const char *what;
        std::vector<float> F, X;
        float S;
    };
    const Case cases[] = {
        {"constant from 0", {2.5f, 2.5f, 2.5f}, {0.0f, 1.0f, 3.0f}, 2.5f},
        {"linear from 0: exact", {0.0f, 1.0f, 4.0f}, {0.0f, 1.0f, 4.0f}, 2.0f},
        {"not from 0: divided by X(N), not the length", {2.0f, 2.0f}, {1.0f, 3.0f}, 4.0f / 3.0f},
        {"a single point", {7.0f}, {2.0f}, 0.0f},
        {"a last abscissa of 0", {1.0f, 1.0f}, {-1.0f, 0.0f}, 0.0f},
    };
    for (Case c : cases) {
        float S = -1.0f;
        INEGRL(static_cast<std::int32_t>(c.F.size()) - 1, table(c.F), table(c.X), S);
        EXPECT_FLOAT_EQ(S, c.S) << c.what;
    }
}

namespace {

// A rate function that counts its calls.
struct CountedRate {
    int calls = 0;
    RateFunction rate(std::function<float(float)> f) {
        return [this, f](float y) {
            ++calls;
            return f(y);
        };
    }
};

} // namespace

TEST(RungeKutta, IntegratesGrowthToTheRelativeTolerance) {
    const float y = RKUTT2(1.0f, 1.0f, [](float v) { return v; });
    // Heun estimates of exponential growth rise towards e; the refinement ends when
    // one rises by no more than 0.001 of the start value.
    EXPECT_LT(y, std::exp(1.0f));
    EXPECT_NEAR(y, std::exp(1.0f), 0.002f);
}

TEST(RungeKutta, ADecreasingEstimateEndsTheRefinement) {
    // dy/dt = -y from 1 over 1 s: the predictor of the whole interval reaches 0, so two
    // sub-steps; the estimate on four sub-steps is lower and is returned at once.
    CountedRate counted;
    const float y = RKUTT2(1.0f, 1.0f, counted.rate([](float v) { return -v; }));
    EXPECT_NEAR(y, 0.78125f * 0.78125f * 0.78125f * 0.78125f, 1e-6f);
    EXPECT_EQ(counted.calls, 3 + 2 * 2 + 2 * 4);
}

// A constant rate, zero included, needs no halving of the first sub-step: the start
// sub-step and the two estimates on one and two sub-steps, which agree.
TEST(RungeKutta, AlwaysComparesTwoEstimates) {
    for (const float rate : {0.5f, 0.0f}) {
        CountedRate counted;
        const float y = RKUTT2(2.0f, 4.0f, counted.rate([&](float) { return rate; }));
        EXPECT_FLOAT_EQ(y, 2.0f + rate * 4.0f) << "rate " << rate;
        EXPECT_EQ(counted.calls, 2 + 2 * 1 + 2 * 2) << "rate " << rate;
    }
}

TEST(RungeKutta, AStartThatIsNotPositiveStopsAfterThirtyHalvings) {
    struct Case {
        float Y0, rate;
    };
    for (const Case c : {Case{-1.0f, -1.0f}, Case{0.0f, 0.0f}, Case{-2.0f, 1.0e-12f}}) {
        CountedRate counted;
        const float y = RKUTT2(c.Y0, 1.0f, counted.rate([&](float) { return c.rate; }));
        EXPECT_EQ(y, c.Y0) << "Y0 " << c.Y0;
        EXPECT_EQ(counted.calls, 2 + 30) << "Y0 " << c.Y0;
    }
}

TEST(RungeKutta, ARateThatNeverSettlesReturnsTheLastEstimateAtTheBound) {
    // From 0 every rise is infinite relative to the start value: the refinement would
    // never end. With a bound of 4 halvings the fifth estimate (16 sub-steps) comes back.
    CountedRate counted;
    const float y = rkutt2_with_limit(0.0f, 1.0f, counted.rate([](float v) { return 1.0f + v; }), 4,
                                      RKUTT2_MAX_SUBSTEPS);
    EXPECT_EQ(counted.calls, 2 + 2 * (1 + 2 + 4 + 8 + 16));
    EXPECT_NEAR(y, std::exp(1.0f) - 1.0f, 5e-3f);
}

// A rate that grows with every evaluation makes every estimate rise far above the one
// before. The refinement must end in bounded work, not after 30 halvings and some
// 4e9 evaluations: the last estimate made is the one of 2^20 sub-steps.
TEST(RungeKutta, ARefinementThatNeverSettlesStopsWithinBoundedWork) {
    const long long bound = 2 + 2 * (2 * RKUTT2_MAX_SUBSTEPS - 1);
    long long calls = 0;
    const float y = RKUTT2(1.0f, 1.0f, [&](float) {
        if (++calls > bound)
            throw std::runtime_error("more rate evaluations than the bound");
        return static_cast<float>(calls);
    });
    EXPECT_EQ(calls, bound); // estimates of 1, 2, 4, ..., 2^20 sub-steps
    EXPECT_GT(y, 1.0f);
    EXPECT_TRUE(std::isfinite(y));
}

// A predictor that stays positive only on a sub-step finer than the bound allows: no
// estimate is made and the start value comes back after the cheap halvings.
TEST(RungeKutta, ASubStepFinerThanTheBoundGivesTheStartValue) {
    CountedRate counted;
    const float y = rkutt2_with_limit(1.0f, 1.0f, counted.rate([](float v) { return -v; }), 30, 1);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(counted.calls, 3); // one halving to two sub-steps, beyond the bound of one
}

} // namespace koral
