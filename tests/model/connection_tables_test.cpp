/*
 * Checks how BXINIT turns a small model's flow, water and spray lists into per-box connection
 * tables, spray cascade levels and spray start times, and how it refuses models that would
 * overflow a table or name boxes outside the model. Each test builds a model with small_model,
 * fills one list with store_pairs, calls BXINIT and reads the results back. The tables are packed
 * column by column with the box count as leading dimension: box i's count is at place i and its
 * entry j is at place i + NBOX*j.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/bxinit.h"
#include "model/connection_tables.h"
#include "small_model.h"

namespace koral {

using testing::Pairs;
using testing::small_model;
using testing::store_pairs;
using Rows = std::vector<std::vector<int>>;

namespace {

// Row i of a table packed with NBOX rows, columns first..last.
std::vector<int> row(const A1<I4, 60> &storage, int nbox, int i, int first, int last) {
    std::vector<int> r;
    for (int j = first; j <= last; ++j)
        r.push_back(storage.place(i + nbox * (j - first)));
    return r;
}

// Row i of MXCONN-like tables: the count and the entries.
std::vector<int> counted_row(const A1<I4, 60> &storage, int nbox, int i) {
    // Column 0 holds the count, so the row runs up to the column the count names. A count of 2
    // yields the count and two entries; a count of 0 yields just {0}.
    return row(storage, nbox, i, 0, storage.place(i));
}

// MXIV has no count column of its own. It takes the count from MXCONN, and its first junction
// number sits at place i itself.
std::vector<int> iv_row(const State &s, int i) {
    std::vector<int> r;
    for (int j = 1; j <= s.MXCONN.place(i); ++j)
        r.push_back(s.MXIV.place(i + s.NBOX * (j - 1)));
    return r;
}

struct FlowNetwork {
    const char *name;
    int nbox;
    Pairs junctions;
    // The expected MAXCN, the largest count over all boxes.
    int maxcn;
    Rows mxconn; // per box: count, entries
    Rows mxiv;   // per box: junction numbers
};

} // namespace

// An entry is the box at the junction's other end. It is negative where the box is the junction's
// first box and positive where it is the second. Junction 1 runs from box 1 to box 3, so box 1's
// row is {1, -3} and box 3's is {1, 1}. A junction from a box to itself puts both signs into that
// box's row.
TEST(ConnectionTables, FlowJunctionTablesOfSmallNetworks) {
    const std::vector<FlowNetwork> cases = {
        {"junction and its reverse",
         5,
         {{1, 3}, {2, 5}, {5, 2}},
         2,
         {{1, -3}, {2, -5, 5}, {1, 1}, {0}, {2, 2, -2}},
         {{1}, {2, 3}, {1}, {}, {2, 3}}},
        {"two parallel junctions keep their own numbers",
         3,
         {{1, 3}, {2, 3}, {1, 3}},
         3,
         {{2, -3, -3}, {1, -3}, {3, 1, 2, 1}},
         {{1, 3}, {2}, {1, 2, 3}}},
        {"junction whose two ends are the same box",
         4,
         {{1, 2}, {4, 4}},
         2,
         {{1, -2}, {1, 1}, {0}, {2, -4, 4}},
         {{1}, {1}, {}, {2, 2}}},
        {"no junctions", 3, {}, 0, {{0}, {0}, {0}}, {{}, {}, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = small_model(c.nbox);
        store_pairs(s->IVCONN, s->NCONN, c.junctions);
        BXINIT(*s);
        EXPECT_EQ(s->MAXCN, c.maxcn);
        for (int i = 1; i <= c.nbox; ++i) {
            EXPECT_EQ(counted_row(s->MXCONN, c.nbox, i), c.mxconn[i - 1]) << "box " << i;
            EXPECT_EQ(iv_row(*s, i), c.mxiv[i - 1]) << "box " << i;
        }
    }
}

TEST(ConnectionTables, TablesArePackedWithTheBoxCountAsLeadingDimension) {
    // Three junctions from box 1 to box 2 in a model of two boxes.
    auto s = small_model(2);
    store_pairs(s->IVCONN, s->NCONN, {{1, 2}, {1, 2}, {1, 2}});
    BXINIT(*s);
    // Places 1 and 2 hold the counts of boxes 1 and 2. Each later pair of places is one column,
    // box 1's -2 then box 2's 1, and place 9 past the third column stays 0.
    const std::vector<int> places = {3, 3, -2, 1, -2, 1, -2, 1, 0};
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(s->MXCONN.place(k), places[k - 1]) << "place " << k;
    // MXIV's first column starts at place 1, so junction k stands at places 2k-1 and 2k.
    const std::vector<int> junctions = {1, 1, 2, 2, 3, 3, 0};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(s->MXIV.place(k), junctions[k - 1]) << "place " << k;
}

TEST(ConnectionTables, WaterConnectionTable) {
    auto s = small_model(3);
    store_pairs(s->IVCONW, s->NCONW, {{1, 2}, {2, 3}});
    BXINIT(*s);
    EXPECT_EQ(s->MAXCW, 2);
    EXPECT_EQ(counted_row(s->MXCONW, 3, 1), (std::vector<int>{1, -2}));
    EXPECT_EQ(counted_row(s->MXCONW, 3, 2), (std::vector<int>{2, 1, -3}));
    EXPECT_EQ(counted_row(s->MXCONW, 3, 3), (std::vector<int>{1, 2}));
    // Water connections fill only the water table, so the flow maximum stays 0.
    EXPECT_EQ(s->MAXCN, 0);
}

namespace {

struct SprayNetwork {
    const char *name;
    int nbox;
    Pairs junctions; // empty: the reader's list of one junction with both boxes 0
    std::vector<int> nozzles;
    int maxsj;
    Rows mxjunc; // per box: count, entries
    Rows mxspr;  // per box: count, signed junction numbers
    Rows levels; // boxes of levels 1, 2, ...
};

} // namespace

// MXSPR mirrors MXJUNC but stores junction numbers, negative at the source box: in the third case
// box 1 gets {1, -1} and box 2 gets {2, 1, 2}. Level 1 holds the boxes with nozzles, and the next
// level holds the boxes they feed.
TEST(ConnectionTables, SprayTablesAndCascadeLevels) {
    const std::vector<SprayNetwork> cases = {
        {"empty list: every box with nozzles is level 1",
         3,
         {},
         {1, 1, 1},
         0,
         {{0}, {0}, {0}},
         {{0}, {0}, {0}},
         {{1, 2, 3}}},
        {"no box with nozzles", 2, {}, {0, 0}, 0, {{0}, {0}}, {{0}, {0}}, {}},
        {"two sources feed one box, listed once",
         3,
         {{1, 2}, {3, 2}},
         {1, 0, 1},
         2,
         {{1, -2}, {2, 1, 3}, {1, -2}},
         {{1, -1}, {2, 1, 2}, {1, -2}},
         {{1, 3}, {2}}},
        {"a cycle repeats its boxes up to the fifth level",
         2,
         {{1, 2}, {2, 1}},
         {1, 0},
         2,
         {{2, -2, 2}, {2, 1, -1}},
         {{2, -1, 2}, {2, 1, -2}},
         {{1}, {2}, {1}, {2}, {1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = small_model(c.nbox);
        // With an empty case list, store_pairs is skipped and the model keeps the reader's spray
        // list.
        if (!c.junctions.empty())
            store_pairs(s->JUNSPR, s->NJSPR, c.junctions);
        for (int i = 1; i <= c.nbox; ++i)
            s->NBXSPR(i) = c.nozzles[i - 1];
        BXINIT(*s);
        EXPECT_EQ(s->MAXSJ, c.maxsj);
        for (int i = 1; i <= c.nbox; ++i) {
            EXPECT_EQ(counted_row(s->MXJUNC, c.nbox, i), c.mxjunc[i - 1]) << "box " << i;
            EXPECT_EQ(counted_row(s->MXSPR, c.nbox, i), c.mxspr[i - 1]) << "box " << i;
        }
        // MXSYSS is read with nbox + 1 rows per level: row 0 holds the level's box count, and rows
        // 1 onward hold its boxes.
        const auto levels = packed(s->MXSYSS, c.nbox + 1, 0, 1);
        EXPECT_EQ(s->NSPLEV, static_cast<int>(c.levels.size()));
        for (int L = 1; L <= static_cast<int>(c.levels.size()); ++L) {
            std::vector<int> boxes;
            for (int r = 1; r <= levels(0, L); ++r)
                boxes.push_back(levels(r, L));
            EXPECT_EQ(boxes, c.levels[L - 1]) << "level " << L;
        }
        // The level after the last holds no box.
        if (c.levels.size() < 5) {
            // The cycle case fills all five levels, so only shorter cascades have a following
            // level to check.
            EXPECT_EQ(levels(0, static_cast<int>(c.levels.size()) + 1), 0);
        }
    }
}

// TIMESP comes in indexed by position among the distinct spray-list boxes and leaves indexed by
// box. Boxes 4 and 6 take times 1 and 2, and time 5, with no box to take it, is cleared.
TEST(ConnectionTables, SprayStartTimesGoToTheBoxesOfTheSprayList) {
    auto s = small_model(7);
    store_pairs(s->JUNSPR, s->NJSPR, {{4, 6}});
    s->TIMESP(1) = 7.0f;
    s->TIMESP(2) = 9.0f;
    s->TIMESP(5) = 3.0f;
    BXINIT(*s);
    const std::vector<float> expected = {0, 0, 0, 7.0f, 0, 9.0f, 0};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(s->TIMESP(i), expected[i - 1]) << "box " << i;

    // A box that stands several times in the list takes one time; the times go to the
    // boxes in increasing box number, not in list order.
    auto m = small_model(4);
    store_pairs(m->JUNSPR, m->NJSPR, {{3, 1}, {2, 1}, {1, 3}});
    for (int i = 1; i <= 4; ++i)
        m->TIMESP(i) = 5.0f + i;
    BXINIT(*m);
    const std::vector<float> repeated = {6.0f, 7.0f, 8.0f, 0};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(m->TIMESP(i), repeated[i - 1]) << "box " << i;

    // The reader's empty list hands out no time at all.
    auto e = small_model(3);
    e->TIMESP(1) = 7.0f;
    BXINIT(*e);
    EXPECT_EQ(e->TIMESP(1), 0.0f);
}

namespace {

struct OverCapacity {
    const char *name;
    int nbox;
    const char *list; // "flow", "water" or "spray"
    Pairs pairs;
    const char *message;
};

// The centre's row gets all the junctions. Their other ends alternate between box 2 (odd k) and
// box 1 (even k).
Pairs star(int centre, int ends) {
    Pairs p;
    for (int k = 1; k <= ends; ++k)
        p.push_back({centre, k % 2 == 0 ? 1 : 2});
    return p;
}

} // namespace

// The limit on ends per box falls as the box count grows: ten boxes allow 5 ends and five boxes
// allow 10. Afterwards all 60 places of each table must still be 0, and the error must carry
// status 1.
TEST(ConnectionTables, ModelOverATableCapacityIsRefusedBeforeAnyTableIsWritten) {
    const std::vector<OverCapacity> cases = {
        {"ten boxes, six junction ends at box 3", 10, "flow", star(3, 6),
         "box 3 has 6 flow-junction ends, more than the 5 that the connection tables hold for "
         "a model of 10 boxes"},
        {"five boxes, eleven junction ends at box 4", 5, "flow", star(4, 11),
         "box 4 has 11 flow-junction ends, more than the 10"},
        {"ten boxes, six water-connection ends at box 7", 10, "water", star(7, 6),
         "box 7 has 6 water-connection ends, more than the 5"},
        {"ten boxes, six spray-junction ends at box 9", 10, "spray", star(9, 6),
         "box 9 has 6 spray-junction ends, more than the 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = small_model(c.nbox);
        const std::string list = c.list;
        if (list == "flow")
            store_pairs(s->IVCONN, s->NCONN, c.pairs);
        else if (list == "water")
            store_pairs(s->IVCONW, s->NCONW, c.pairs);
        else
            store_pairs(s->JUNSPR, s->NJSPR, c.pairs);
        try {
            BXINIT(*s);
            // Reached only if BXINIT returns without throwing.
            ADD_FAILURE() << "model accepted";
        } catch (const InputError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(e.status, 1);
        }
        for (int k = 1; k <= 60; ++k) {
            EXPECT_EQ(s->MXCONN.place(k), 0);
            EXPECT_EQ(s->MXCONW.place(k), 0);
            EXPECT_EQ(s->MXJUNC.place(k), 0);
        }
    }
}

// Ten ends at one box of five is exactly the limit. Box 4's count is 10, and its tenth junction
// number sits at place 4 + 5*9.
TEST(ConnectionTables, FiveBoxesTakeTenJunctionEndsAtOneBox) {
    auto s = small_model(5);
    store_pairs(s->IVCONN, s->NCONN, star(4, 10));
    BXINIT(*s);
    EXPECT_EQ(s->MAXCN, 10);
    EXPECT_EQ(s->MXCONN.place(4), 10);
    EXPECT_EQ(s->MXIV.place(4 + 5 * 9), 10);
}

// Each list must name boxes 1 to NBOX at both ends. A spray list whose first source is box 0
// counts as empty, so any other box it names is refused.
TEST(ConnectionTables, ConnectionEndOutsideTheBoxesIsRefused) {
    struct Case {
        const char *list;
        Pairs pairs;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"flow", {{1, 2}, {2, 6}}, "flow junction 2 ends at box 6, but the model has boxes 1 to 3"},
        {"flow", {{0, 2}}, "flow junction 1 ends at box 0"},
        {"water", {{3, 4}}, "water connection 1 ends at box 4"},
        {"spray", {{1, 2}, {2, 11}}, "spray junction 2 ends at box 11"},
        // A list whose first source box is 0 counts as empty and may name no box.
        {"spray", {{0, 2}}, "the spray junction list starts with box 0 but names box 2"},
    };
    for (const auto &c : cases) {
        // The message serves as the trace label because several cases share a list name.
        SCOPED_TRACE(c.message);
        auto s = small_model(3);
        const std::string list = c.list;
        if (list == "flow")
            store_pairs(s->IVCONN, s->NCONN, c.pairs);
        else if (list == "water")
            store_pairs(s->IVCONW, s->NCONW, c.pairs);
        else
            store_pairs(s->JUNSPR, s->NJSPR, c.pairs);
        try {
            BXINIT(*s);
            ADD_FAILURE() << "model accepted";
        } catch (const InputError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace koral
