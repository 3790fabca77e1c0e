#pragma once
// Fill, copy and single-element access for vectors and tables handed over as storage.
// A table of extents (n, m) is stored column by column with leading dimension n:
// element (i, j) is the ((j - 1) * n + i)-th element of the storage, whatever the
// capacity of the block member behind it. Copies move the stored bits unchanged.
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// Every element of the n x m table FMATR := v.
void EQMAS2(std::int32_t n, std::int32_t m, View1<float> FMATR, float v);

// FM2 := FM1 for n x m tables.
void FCOPY2(std::int32_t n, std::int32_t m, View1<float> FM1, View1<float> FM2);
void DCOPY2(std::int32_t n, std::int32_t m, View1<double> FM1, View1<double> FM2);
void ICOPY2(std::int32_t n, std::int32_t m, View1<std::int32_t> IM1, View1<std::int32_t> IM2);

// FM2 := FM1 for vectors of n elements.
void FCOPY1(std::int32_t n, View1<float> FM1, View1<float> FM2);
void ICOPY1(std::int32_t n, View1<std::int32_t> IM1, View1<std::int32_t> IM2);

// Put v into element (i, j) of an n x m table (value before table).
void MXCONF(std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j, float v,
            View1<float> FMASS);
void MXCONI(std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j, std::int32_t v,
            View1<std::int32_t> IMASS);

// Get element (i, j) of an n x m table into v (table before value).
void CONFMX(std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j, View1<float> FMASS,
            float &v);
void CONIMX(std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j,
            View1<std::int32_t> IMASS, std::int32_t &v);

} // namespace koral
