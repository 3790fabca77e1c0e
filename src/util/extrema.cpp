/*
 * Running smallest and largest values over a vector by one linear scan. vector_extrema maps entry
 * indices i1..i2 onto storage positions 1.., so it also reports positions; plain_extrema scans
 * positions 1..n without them. Both start from the first stored element, so with i2 < i1 the
 * results are that element and index i1.
 */
#include "util/extrema.h"

namespace koral {

namespace {

template <typename T>
void vector_extrema(std::int32_t i1, std::int32_t i2, View1<T> a, T &vmin, std::int32_t &imin,
                    T &vmax, std::int32_t &imax) {
    // Entry i of the vector is the (i - i1 + 1)-th stored element.
    T lo = a.place(1);
    T hi = lo;
    std::int32_t ilo = i1;
    std::int32_t ihi = i1;
    for (std::int32_t i = i1 + 1; i <= i2; ++i) {
        // Storage position of entry i, e.g. i1 = 5 and i = 7 give position 3.
        const T v = a.place(i - i1 + 1);
        // Strict comparisons keep the first occurrence of a tie; a not-a-number v fails both tests
        // and changes nothing.
        if (v < lo) {
            lo = v;
            ilo = i;
        }
        if (v > hi) {
            hi = v;
            ihi = i;
        }
    }
    vmin = lo;
    imin = ilo;
    vmax = hi;
    imax = ihi;
}

template <typename T> void plain_extrema(View1<T> a, std::int32_t n, T &xmin, T &xmax) {
    T lo = a.place(1);
    T hi = lo;
    // With n = 1 the loop does not run and both results are the first element.
    for (std::int32_t i = 2; i <= n; ++i) {
        const T v = a.place(i);
        if (hi < v)
            hi = v;
        if (v < lo)
            lo = v;
    }
    xmin = lo;
    xmax = hi;
}

} // namespace

void IVMNMX(std::int32_t i1, std::int32_t i2, View1<std::int32_t> IMASS, std::int32_t &vmin,
            std::int32_t &imin, std::int32_t &vmax, std::int32_t &imax) {
    vector_extrema(i1, i2, IMASS, vmin, imin, vmax, imax);
}

void FVMNMX(std::int32_t i1, std::int32_t i2, View1<float> FMASS, float &vmin, std::int32_t &imin,
            float &vmax, std::int32_t &imax) {
    vector_extrema(i1, i2, FMASS, vmin, imin, vmax, imax);
}

void PMNMXF(View1<float> X, std::int32_t n, float &xmin, float &xmax) {
    plain_extrema(X, n, xmin, xmax);
}

void PMNMXI(View1<std::int32_t> IX, std::int32_t n, std::int32_t &imin, std::int32_t &imax) {
    plain_extrema(IX, n, imin, imax);
}

} // namespace koral
