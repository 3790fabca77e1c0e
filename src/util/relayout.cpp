/*
 * Two in-place table re-layouts, each built in the caller's work matrix and then copied back over
 * the table. rows_to_matrix reads the packed values in order and writes them column by column,
 * padding each row past its count with zeros. shrink_leading refuses to grow a table, then moves
 * each kept element from leading dimension nold to nnew.
 */
#include "util/relayout.h"

#include <string>

#include "core/fault.h"
#include "util/copies.h"

namespace koral {

namespace {

template <typename T>
void rows_to_matrix(std::int32_t n, std::int32_t m, View1<std::int32_t> counts, View1<T> table,
                    View1<T> work) {
    // p counts the packed values consumed; it advances only when a value is taken, so row j starts
    // after the counts of rows 1..j-1.
    long p = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
        for (std::int32_t k = 1; k <= m; ++k) {
            // Example: n = 2, m = 3, counts {2, 1} and packed {a, b, c}: a goes to position 1, b
            // to 3, 0 to 5; c to 2, zeros to 4 and 6.
            T &w = work.place(static_cast<long>(k - 1) * n + j);
            if (k > counts.place(j)) {
                w = T{0};
            } else {
                ++p;
                w = table.place(p);
            }
        }
    }
}

template <typename T>
void shrink_leading(std::int32_t nold, std::int32_t mold, std::int32_t nnew, std::int32_t mnew,
                    View1<T> table, View1<T> work) {
    // The exception comes before anything is written, so table and work keep their contents.
    if (nnew > nold || mnew > mold)
        throw RunFault("table re-layout from " + std::to_string(nold) + " x " +
                       std::to_string(mold) + " to the larger " + std::to_string(nnew) + " x " +
                       std::to_string(mnew));
    // Example: nold = 4 and nnew = 2 move element (1, 2) from position 5 to 3.
    for (std::int32_t i = 1; i <= nnew; ++i)
        for (std::int32_t j = 1; j <= mnew; ++j)
            work.place(static_cast<long>(j - 1) * nnew + i) =
                table.place(static_cast<long>(j - 1) * nold + i);
}

} // namespace

void FTR1T2(std::int32_t n, std::int32_t m, View1<std::int32_t> NWLAYR, View1<float> FMATR,
            View1<float> FW) {
    rows_to_matrix(n, m, NWLAYR, FMATR, FW);
    // The copy back waits until the whole work matrix is filled, since writing into FMATR directly
    // could overwrite packed values not yet read.
    FCOPY2(n, m, FW, FMATR);
}

void ITR1T2(std::int32_t n, std::int32_t m, View1<std::int32_t> NWLAYR, View1<std::int32_t> IMATR,
            View1<std::int32_t> IW) {
    rows_to_matrix(n, m, NWLAYR, IMATR, IW);
    ICOPY2(n, m, IW, IMATR);
}

void FTR2T2(std::int32_t nold, std::int32_t mold, std::int32_t nnew, std::int32_t mnew,
            View1<float> FMATR, View1<float> FW) {
    shrink_leading(nold, mold, nnew, mnew, FMATR, FW);
    // Only nnew * mnew elements are copied back; later positions of FMATR keep their old values.
    FCOPY2(nnew, mnew, FW, FMATR);
}

void DTR2T2(std::int32_t nold, std::int32_t mold, std::int32_t nnew, std::int32_t mnew,
            View1<double> DMATR, View1<double> DW) {
    shrink_leading(nold, mold, nnew, mnew, DMATR, DW);
    DCOPY2(nnew, mnew, DW, DMATR);
}

void ITR2T2(std::int32_t nold, std::int32_t mold, std::int32_t nnew, std::int32_t mnew,
            View1<std::int32_t> IMATR, View1<std::int32_t> IW) {
    shrink_leading(nold, mold, nnew, mnew, IMATR, IW);
    ICOPY2(nnew, mnew, IW, IMATR);
}

} // namespace koral
