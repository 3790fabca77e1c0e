/*
 * Fill, copy and single-element access for tables stored column by column, with storage positions
 * counted from 1. element() checks each index against its own extent, handing an index outside it
 * to index_fault, before it forms the position. table_size turns a zero or negative extent into an
 * empty count, so the fills and table copies then touch nothing.
 */
#include "util/copies.h"

#include "core/fault.h"

namespace koral {

namespace {

// Element (i, j) of an n x m table held in `a`; an index outside the extents is a fault.
template <typename T>
T &element(View1<T> a, std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j) {
    // Each index is checked against its own extent, not against the storage size: with n = 3 and m
    // = 2, (4, 1) is a fault although position 4 exists.
    if (i < 1 || i > n)
        index_fault(i, 1, n);
    if (j < 1 || j > m)
        index_fault(j, 1, m);
    // The position is formed in long, e.g. n = 3 and (2, 2) give (2 - 1) * 3 + 2 = 5.
    return a.place(static_cast<long>(j - 1) * n + i);
}

// Copies positions 1..count in ascending order; a count of 0 or less copies nothing.
template <typename T> void copy_n(long count, View1<T> from, View1<T> to) {
    for (long k = 1; k <= count; ++k)
        to.place(k) = from.place(k);
}

// Both extents must be positive, e.g. (0, 5) or (-1, 3) give 0 elements, not a negative product.
long table_size(std::int32_t n, std::int32_t m) {
    return (n > 0 && m > 0) ? static_cast<long>(n) * m : 0;
}

} // namespace

void EQMAS2(std::int32_t n, std::int32_t m, View1<float> FMATR, float v) {
    for (long k = 1; k <= table_size(n, m); ++k)
        FMATR.place(k) = v;
}

void FCOPY2(std::int32_t n, std::int32_t m, View1<float> FM1, View1<float> FM2) {
    copy_n(table_size(n, m), FM1, FM2);
}

void DCOPY2(std::int32_t n, std::int32_t m, View1<double> FM1, View1<double> FM2) {
    copy_n(table_size(n, m), FM1, FM2);
}

void ICOPY2(std::int32_t n, std::int32_t m, View1<std::int32_t> IM1, View1<std::int32_t> IM2) {
    copy_n(table_size(n, m), IM1, IM2);
}

// A negative n copies nothing, as copy_n's loop does not run.
void FCOPY1(std::int32_t n, View1<float> FM1, View1<float> FM2) {
    copy_n(n, FM1, FM2);
}

void ICOPY1(std::int32_t n, View1<std::int32_t> IM1, View1<std::int32_t> IM2) {
    copy_n(n, IM1, IM2);
}

void MXCONF(std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j, float v,
            View1<float> FMASS) {
    element(FMASS, n, m, i, j) = v;
}

void MXCONI(std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j, std::int32_t v,
            View1<std::int32_t> IMASS) {
    element(IMASS, n, m, i, j) = v;
}

void CONFMX(std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j, View1<float> FMASS,
            float &v) {
    v = element(FMASS, n, m, i, j);
}

void CONIMX(std::int32_t n, std::int32_t m, std::int32_t i, std::int32_t j,
            View1<std::int32_t> IMASS, std::int32_t &v) {
    v = element(IMASS, n, m, i, j);
}

} // namespace koral
