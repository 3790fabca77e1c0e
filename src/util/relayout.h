#pragma once
// In-place re-layout of tables: packed rows into an n x m matrix, and a change of
// leading dimension (from a storage capacity to the current count). The caller hands
// over the work matrix, which must hold the elements its extents give.
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// FMATR holds, row after row, the first NWLAYR(j) values of each row j = 1..n. Afterwards
// it holds the n x m matrix with leading dimension n and zeros past each row's count.
void FTR1T2(std::int32_t n, std::int32_t m, View1<std::int32_t> NWLAYR, View1<float> FMATR,
            View1<float> FW);
void ITR1T2(std::int32_t n, std::int32_t m, View1<std::int32_t> NWLAYR, View1<std::int32_t> IMATR,
            View1<std::int32_t> IW);

// The table, read with leading dimension nold, keeps its top-left nnew x mnew part with
// leading dimension nnew at the start of its storage. Needs nnew <= nold, mnew <= mold.
void FTR2T2(std::int32_t nold, std::int32_t mold, std::int32_t nnew, std::int32_t mnew,
            View1<float> FMATR, View1<float> FW);
void DTR2T2(std::int32_t nold, std::int32_t mold, std::int32_t nnew, std::int32_t mnew,
            View1<double> DMATR, View1<double> DW);
void ITR2T2(std::int32_t nold, std::int32_t mold, std::int32_t nnew, std::int32_t mnew,
            View1<std::int32_t> IMATR, View1<std::int32_t> IW);

} // namespace koral
