/*
 * Checks FINDJ, which brackets x between table entries jlo and jhi = jlo + 1, counted from 1.
 * expect_bracket requires the same result from every starting guess, whether the guess is in range
 * or out of it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "util/search.h"

namespace koral {

namespace {

struct Bracket {
    float x;
    std::int32_t lo, hi;
};

// Runs FINDJ from several guesses and checks that every guess gives the same bracket.
void expect_bracket(std::vector<float> table, const Bracket &b) {
    const auto n = static_cast<std::int32_t>(table.size());
    View1<float> xx{table.data(), n, 1};
    for (std::int32_t guess : {0, 1, n / 2, n, n + 1, -3}) {
        std::int32_t jlo = guess;
        // jhi starts at a value no case expects, so FINDJ must set it.
        std::int32_t jhi = -99;
        FINDJ(xx, n, b.x, jlo, jhi);
        EXPECT_EQ(jlo, b.lo) << "x=" << b.x << " guess=" << guess;
        EXPECT_EQ(jhi, b.hi) << "x=" << b.x << " guess=" << guess;
    }
}

} // namespace

TEST(TableSearch, AscendingTableOfSixtyFromAnyGuess) {
    std::vector<float> t(60);
    for (int k = 0; k < 60; ++k)
        t[k] = 10.0f * static_cast<float>(k + 1); // entry j is 10 j
    // An x equal to an entry gets that entry as jlo (10 gives 1, 2), except the last one (600
    // gives 59, 60). Only 601, above the table, gives 60, 61.
    const Bracket cases[] = {
        {5.0f, 0, 1},     {10.0f, 1, 2},    {15.0f, 1, 2},    {300.0f, 30, 31}, {305.0f, 30, 31},
        {590.0f, 59, 60}, {595.0f, 59, 60}, {600.0f, 59, 60}, {601.0f, 60, 61},
    };
    for (const auto &c : cases)
        expect_bracket(t, c);
}

TEST(TableSearch, DescendingTableKeepsEndEntriesInside) {
    const std::vector<float> t = {50.0f, 40.0f, 30.0f, 20.0f, 10.0f};
    const Bracket cases[] = {
        {60.0f, 0, 1}, {50.0f, 1, 2}, {45.0f, 1, 2}, {30.0f, 2, 3},
        {25.0f, 3, 4}, {10.0f, 4, 5}, {5.0f, 5, 6},
    };
    for (const auto &c : cases)
        expect_bracket(t, c);
}

TEST(TableSearch, RepeatedValuesGiveLastEntryNotAboveX) {
    // Entries 2 to 4 all equal 2, so x = 2 gives entry 4, the same as x = 2.5 does.
    const std::vector<float> t = {1.0f, 2.0f, 2.0f, 2.0f, 3.0f, 4.0f};
    expect_bracket(t, {2.0f, 4, 5});
    expect_bracket(t, {2.5f, 4, 5});
}

} // namespace koral
