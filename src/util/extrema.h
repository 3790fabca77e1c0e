#pragma once
// Smallest and largest entries of integer and single-precision vectors.
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// Extrema of the vector IMASS(i1..i2), whose first stored element is entry i1, with
// the index (in i1..i2) of the first occurrence of each.
void IVMNMX(std::int32_t i1, std::int32_t i2, View1<std::int32_t> IMASS, std::int32_t &vmin,
            std::int32_t &imin, std::int32_t &vmax, std::int32_t &imax);

// As IVMNMX for single-precision values; a not-a-number entry never replaces a running
// extremum (a not-a-number first entry stays as both results).
void FVMNMX(std::int32_t i1, std::int32_t i2, View1<float> FMASS, float &vmin, std::int32_t &imin,
            float &vmax, std::int32_t &imax);

// Smallest and largest of X(1..n), without positions.
void PMNMXF(View1<float> X, std::int32_t n, float &xmin, float &xmax);
void PMNMXI(View1<std::int32_t> IX, std::int32_t n, std::int32_t &imin, std::int32_t &imax);

} // namespace koral
