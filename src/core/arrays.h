#pragma once
// Fixed-capacity arrays with declared lower bounds, stored flat and column-major,
// and packed views that read a table with the current count as leading dimension.
// Every index is checked against the storage; an index outside it is a fault.
#include <cstddef>
#include <type_traits>

#include "core/fault.h"

namespace koral {

// One-dimensional array with places Lo..Hi.
template <typename T, int Lo, int Hi> struct Vec {
    static constexpr int lower = Lo;
    static constexpr int upper = Hi;
    static constexpr int capacity = Hi - Lo + 1;
    using value_type = T;
    T v[capacity]{};

    T &operator()(int i) {
        if (i < Lo || i > Hi)
            index_fault(i, Lo, Hi);
        return v[i - Lo];
    }
    const T &operator()(int i) const {
        if (i < Lo || i > Hi)
            index_fault(i, Lo, Hi);
        return v[i - Lo];
    }
    // The k-th stored element, counted from 1.
    T &place(int k) {
        if (k < 1 || k > capacity)
            place_fault(k, capacity);
        return v[k - 1];
    }
    const T &place(int k) const {
        if (k < 1 || k > capacity)
            place_fault(k, capacity);
        return v[k - 1];
    }
    T *data() { return v; }
    const T *data() const { return v; }
};

// Two-dimensional array with declared shape (Lo1:Hi1, Lo2:Hi2), column-major.
template <typename T, int Lo1, int Hi1, int Lo2, int Hi2> struct Mat {
    static constexpr int rows = Hi1 - Lo1 + 1;
    static constexpr int cols = Hi2 - Lo2 + 1;
    static constexpr int capacity = rows * cols;
    static constexpr int lower_row = Lo1;
    static constexpr int lower_col = Lo2;
    using value_type = T;
    T v[capacity]{};

    T &operator()(int i, int j) {
        if (i < Lo1 || i > Hi1)
            index_fault(i, Lo1, Hi1);
        if (j < Lo2 || j > Hi2)
            index_fault(j, Lo2, Hi2);
        return v[(i - Lo1) + rows * (j - Lo2)];
    }
    const T &operator()(int i, int j) const { return const_cast<Mat &>(*this)(i, j); }
    T &place(int k) {
        if (k < 1 || k > capacity)
            place_fault(k, capacity);
        return v[k - 1];
    }
    const T &place(int k) const { return const_cast<Mat &>(*this).place(k); }
    T *data() { return v; }
    const T *data() const { return v; }
};

// A run of storage handed to a routine as a one-dimensional argument, indexed from
// `lower` (1 unless given), checked against the storage it views.
template <typename T> struct View1 {
    T *base = nullptr;
    int capacity = 0;
    int lower = 1;

    T &operator()(int i) const {
        if (i < lower || i >= lower + capacity)
            index_fault(i, lower, lower + capacity - 1);
        return base[i - lower];
    }
    // The k-th element of the viewed storage, counted from 1 whatever the lower bound.
    T &place(long k) const {
        if (k < 1 || k > capacity)
            place_fault(k, capacity);
        return base[k - 1];
    }
    // A view that starts at element i of this one (a sub-array argument).
    View1 from(int i) const {
        if (i < lower || i > lower + capacity)
            index_fault(i, lower, lower + capacity);
        return View1{base + (i - lower), capacity - (i - lower), 1};
    }
};

// A table stored column after column with `leading` rows: element (i, j) sits at
// place (i - lower_row) + leading * (j - lower_col) counted from 0, checked against
// the capacity of the storage.
template <typename T> struct View2 {
    T *base = nullptr;
    int capacity = 0;
    int leading = 1;
    int lower_row = 1;
    int lower_col = 1;

    T &operator()(int i, int j) const {
        const long k =
            static_cast<long>(i - lower_row) + static_cast<long>(leading) * (j - lower_col);
        if (k < 0 || k >= capacity)
            place_fault(k + 1, capacity);
        return base[k];
    }
    // The k-th stored element, counted from 1.
    T &place(int k) const {
        if (k < 1 || k > capacity)
            place_fault(k, capacity);
        return base[k - 1];
    }
};

template <typename A> auto view(A &a, int lower = 1) {
    using T = std::remove_reference_t<decltype(*a.data())>;
    return View1<T>{a.data(), A::capacity, lower};
}

template <typename A> auto packed(A &a, int leading, int lower_row = 1, int lower_col = 1) {
    using T = std::remove_reference_t<decltype(*a.data())>;
    return View2<T>{a.data(), A::capacity, leading, lower_row, lower_col};
}

} // namespace koral
