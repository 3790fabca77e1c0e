/*
 * Checks the bounds-checked arrays and the shared state: Mat and Vec index from their declared
 * lower bounds and throw RunFault outside them, argument views and packed views map their own
 * indices onto the storage they wrap and stop at its end, and a new State has every block zeroed
 * except the gas property values.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/state.h"

namespace koral {

TEST(CheckedArrays, DeclaredBoundsAndPlaces) {
    Mat<int, 0, 20, -1, 5> m;
    m(0, -1) = 7;
    m(3, 2) = 9;
    EXPECT_EQ(m.place(1), 7);
    // place counts from 1 with the first index fastest: m(3, 2) is offset 3 in a column of 21
    // elements (0 to 20) and in column 3 (2 minus -1), so its place is 4 + 21 * 3 = 67.
    EXPECT_EQ(m.place((3 + 1) + 21 * (2 + 1)), 9);
    EXPECT_THROW(m(21, 0), RunFault);
    EXPECT_THROW(m(0, -2), RunFault);
    Vec<float, 1, 10> v;
    EXPECT_THROW(v(0), RunFault);
    EXPECT_THROW(v(11), RunFault);
}

TEST(CheckedArrays, ArgumentViewsEndAtTheirStorage) {
    Vec<float, 1, 10> v;
    struct Case {
        const char *name;
        View1<float> view;
        int first, last; // the indices inside the view
    };
    // view(v, 0) gives element 1 the index 0; from(4) starts the view at element 4, so its indices
    // 1 to 7 cover elements 4 to 10.
    const Case cases[] = {
        {"whole vector", view(v), 1, 10},
        {"lower bound 0", view(v, 0), 0, 9},
        {"from element 4", view(v).from(4), 1, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.view(c.first) = 1.0f;
        c.view(c.last) = 2.0f;
        EXPECT_THROW(c.view(c.last + 1), RunFault);
        EXPECT_THROW(c.view(c.first - 1), RunFault);
        // place counts from 1, so last - first + 2 is one past the number of elements in the view.
        EXPECT_THROW(c.view.place(c.last - c.first + 2), RunFault);
    }
    EXPECT_EQ(v(10), 2.0f); // the last index of each view is the last element
    // Only the view from element 4 writes v(4), as its first index.
    EXPECT_EQ(v(4), 1.0f);
}

TEST(CheckedArrays, PackedViewPlacesElementsByLeadingCount) {
    Vec<int, 1, 60> t;
    // Element (i, j) sits at place i + 2 * j, so mx(1, 3) is t(7) and mx(1, 30) at place 61 lies
    // past the 60 elements of t; the first index starts at 1, so mx(0, 0) throws.
    auto mx = packed(t, 2, 1, 0); // two boxes, columns from 0
    mx(1, 0) = 3;
    mx(2, 0) = 3;
    mx(1, 3) = -2;
    mx(2, 3) = 1;
    EXPECT_EQ(t(1), 3);
    EXPECT_EQ(t(2), 3);
    EXPECT_EQ(t(7), -2);
    EXPECT_EQ(t(8), 1);
    EXPECT_THROW(mx(1, 30), RunFault);
    EXPECT_THROW(mx(0, 0), RunFault);
}

// Every byte of the block is zero.
template <typename Block> bool all_zero(const Block &b) {
    // sizeof b is the size of the block type, so only that block's bytes, padding included, are
    // examined.
    const auto *bytes = reinterpret_cast<const unsigned char *>(&b);
    return std::all_of(bytes, bytes + sizeof b, [](unsigned char c) { return c == 0; });
}

TEST(SharedState, StartsZeroExceptGasProperties) {
    auto s = std::make_unique<State>();
    const State &st = *s;
    EXPECT_TRUE(all_zero<BOXSTA>(st));
    EXPECT_TRUE(all_zero<BOXCOF>(st));
    EXPECT_TRUE(all_zero<BOXSRC>(st));
    EXPECT_TRUE(all_zero<MIXPRP>(st));
    EXPECT_TRUE(all_zero<BOXGEO>(st));
    EXPECT_TRUE(all_zero<NETCTL>(st));
    EXPECT_TRUE(all_zero<NETMTX>(st));
    EXPECT_TRUE(all_zero<OUTCTL>(st));
    EXPECT_TRUE(all_zero<TWPRNT>(st));
    EXPECT_TRUE(all_zero<EPSBLK>(st));
    EXPECT_TRUE(all_zero<RSTFLG>(st));
    EXPECT_TRUE(all_zero<DMPBUF>(st));
    EXPECT_TRUE(all_zero<WALGEO>(st));
    EXPECT_TRUE(all_zero<WALENV>(st));
    EXPECT_TRUE(all_zero<WALCOF>(st));
    EXPECT_TRUE(all_zero<WALTMP>(st));
    EXPECT_TRUE(all_zero<WALPAR>(st));
    EXPECT_EQ(s->NBOX, 0);
    EXPECT_EQ(s->P1(10), 0.0);
    EXPECT_EQ(s->TWALL(50, 10), 0.0);
    EXPECT_EQ(s->MMASS(2), 31.9988f);
    EXPECT_EQ(s->ZROT(5), 4.0f);
    EXPECT_EQ(s->CPXE, 20.79f);
}

} // namespace koral
