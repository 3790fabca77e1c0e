#pragma once
// Tabulated functions and a scalar rate equation: linear interpolation with a moving
// search index, the mean value by the trapezoidal rule, and second-order Runge-Kutta
// (Heun) integration over one interval with step halving. Single precision throughout.
#include <cstdint>
#include <functional>

#include "core/arrays.h"

namespace koral {

// Y = VF at the abscissa t, interpolated linearly on the interval (I - 1, I) where I is
// the first index from the given I (from 1 when it is below 1) up to N with VTAU(I) > t.
// I is set to that index; when no abscissa from there on lies above t, Y = VF(N) and I
// is left as given. The search never goes below the given I, so a t below VTAU(I - 1)
// is extrapolated from the interval (I - 1, I). VTAU and VF are indexed 0..N.
void INTRPL(const std::int32_t &N, View1<float> VTAU, View1<float> VF, std::int32_t &I,
            const float &t, float &Y);

// S = the trapezoidal integral of F over X(0)..X(N), divided by the last abscissa X(N):
// the mean value over the interval from 0 when the table starts at 0. S = 0 when X(N)
// is 0. F and X are indexed 0..N.
void INEGRL(const std::int32_t &N, View1<float> F, View1<float> X, float &S);

// A rate dy/dt as a function of y.
using RateFunction = std::function<float(float)>;

// Most sub-steps of one estimate of RKUTT2. Every halving doubles the work of the next
// estimate; past about a million single-precision sub-steps their rounding alone can
// exceed the 0.001 tolerance of the comparison, so finer estimates gain nothing. With
// this bound one call makes at most about 4.2 million rate evaluations.
constexpr std::int64_t RKUTT2_MAX_SUBSTEPS = std::int64_t{1} << 20;

// y at the end of an interval of length H for dy/dt = FUN(y), y(0) = Y0 > 0. The
// sub-step is halved until one explicit predictor stays positive without a change of
// sign of the rate; then Heun estimates on ever halved sub-steps are compared until
// one rises by no more than 0.001 of Y0 over the one before (or falls). At most 30
// halvings, and no estimate of more than RKUTT2_MAX_SUBSTEPS sub-steps: at either
// bound the last estimate is returned, or Y0 when there is none yet.
float RKUTT2(const float &Y0, const float &H, const RateFunction &FUN);

// RKUTT2 with the largest number of halvings and of sub-steps of an estimate given.
float rkutt2_with_limit(float Y0, float H, const RateFunction &FUN, int max_halvings,
                        std::int64_t max_substeps);

} // namespace koral
