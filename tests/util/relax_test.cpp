#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/state.h"
#include "util/relax.h"

namespace koral {

namespace {

constexpr float EPSMCH = 10.0f * 0x1p-24f; // the model's smallest significant value
const float NaN = std::numeric_limits<float>::quiet_NaN();

struct Row {
    float a;                                  // diagonal
    std::vector<std::pair<int, float>> terms; // signed neighbour, coefficient
    float c;                                  // constant term
};

// A system in the row format, stored as the model stores MXCONN and CFP.
struct System {
    Vec<std::int32_t, 1, 60> mx;
    Mat<float, 1, 10, 0, 6> cf;
    A1<float, 10> x;
    std::int32_t n = 0, m = 0;

    System(const std::vector<Row> &rows, const std::vector<float> &start) {
        n = static_cast<std::int32_t>(rows.size());
        for (const auto &r : rows)
            m = std::max(m, static_cast<std::int32_t>(r.terms.size()));
        auto nb = packed(mx, n, 1, 0);
        auto co = packed(cf, n, 1, 0);
        for (int j = 1; j <= n; ++j) {
            const Row &r = rows[j - 1];
            const int e = static_cast<int>(r.terms.size());
            nb(j, 0) = e;
            co(j, 0) = r.a;
            for (int k = 1; k <= e; ++k) {
                nb(j, k) = r.terms[k - 1].first;
                co(j, k) = r.terms[k - 1].second;
            }
            co(j, e + 1) = r.c;
            // Junk past the constant term must not be read.
            for (int k = e + 2; k <= m + 1; ++k)
                co(j, k) = 1.0e3f;
        }
        for (int j = 1; j <= n; ++j)
            x(j) = start[j - 1];
    }

    std::int32_t solve(float eps, std::int32_t &sweeps, float omega = 1.0f) {
        return RELAX(n, m, view(mx), view(cf), view(x), omega, eps, EPSMCH, sweeps);
    }
};

} // namespace

TEST(PointRelaxation, SolvesSmallSystemsWithTheirSweepCounts) {
    struct Case {
        const char *name;
        std::vector<Row> rows;
        std::vector<float> start;
        float eps;
        std::int32_t status, sweeps;
        std::vector<float> x;
    };
    // x1 = 0.5 x2 + 1, x2 = 0.5 x1 + 1 from 0: the error falls by 4 per sweep and the
    // relative change of every value is below 1e-3 first in sweep 7 (all values dyadic).
    const std::vector<float> after7 = {1.99975586f, 1.99987793f};
    const std::vector<Case> cases = {
        {"start at the solution", {{2.0f, {}, -4.0f}}, {2.0f}, 1e-5f, 0, 1, {2.0f}},
        {"uncoupled row, constant in column 1", {{2.0f, {}, -4.0f}}, {0.0f}, 1e-5f, 0, 2, {2.0f}},
        {"two coupled boxes",
         {{1.0f, {{-2, -0.5f}}, -1.0f}, {1.0f, {{1, -0.5f}}, -1.0f}},
         {0.0f, 0.0f},
         1e-3f,
         0,
         7,
         after7},
        {"duplicate neighbours both contribute",
         {{1.0f, {{2, -0.25f}, {-2, -0.25f}}, -1.0f}, {1.0f, {{1, -0.5f}}, -1.0f}},
         {0.0f, 0.0f},
         1e-3f,
         0,
         7,
         after7},
        {"small values never count as unconverged",
         {{1.0f, {}, -0.5f * EPSMCH}, {1.0f, {}, -EPSMCH}},
         {0.0f, 0.0f},
         1e-5f,
         0,
         1,
         {0.5f * EPSMCH, EPSMCH}},
        // From 1 to 2 the relative change is 0.5: equal to the tolerance, not above it.
        {"change equal to the tolerance is converged",
         {{1.0f, {}, -2.0f}},
         {1.0f},
         0.5f,
         0,
         1,
         {2.0f}},
        {"no rows", {}, {}, 1e-5f, 0, 1, {}},
    };
    for (const auto &c : cases) {
        System sys(c.rows, c.start);
        std::int32_t sweeps = -1;
        EXPECT_EQ(sys.solve(c.eps, sweeps), c.status) << c.name;
        EXPECT_EQ(sweeps, c.sweeps) << c.name;
        for (size_t j = 0; j < c.x.size(); ++j)
            EXPECT_EQ(sys.x(static_cast<int>(j) + 1), c.x[j]) << c.name << " box " << j + 1;
    }
}

TEST(PointRelaxation, RelaxationFactorBlendsOldAndNew) {
    // 2 x - 4 = 0 with omega 0.5 from 0: x = 1, 1.5, 1.75, ... towards 2.
    System sys({{2.0f, {}, -4.0f}}, {0.0f});
    std::int32_t sweeps = 0;
    EXPECT_EQ(sys.solve(1e-6f, sweeps, 0.5f), 0);
    EXPECT_NEAR(sys.x(1), 2.0f, 1e-5f);
    EXPECT_GT(sweeps, 15);
}

TEST(PointRelaxation, FailureRules) {
    const float bound = 1.0f / EPSMCH; // 1677721.625 in single precision
    ASSERT_EQ(bound, 1677721.625f);
    struct Case {
        const char *name;
        std::vector<Row> rows;
        float eps;
        std::int32_t status, sweeps;
        std::vector<float> x; // values left behind
    };
    const std::vector<Case> cases = {
        {"diagonal equal to the small value", {{EPSMCH, {}, -EPSMCH}}, 1e-5f, 1, 1, {7.0f}},
        {"diagonal just above the small value",
         {{std::nextafter(EPSMCH, 1.0f), {}, 0.0f}},
         1e-5f,
         0,
         1,
         {0.0f}},
        {"negative diagonal equal to the small value", {{-EPSMCH, {}, 1.0f}}, 1e-5f, 1, 1, {7.0f}},
        {"not-a-number diagonal", {{NaN, {}, -1.0f}}, 1e-5f, 1, 1, {7.0f}},
        {"solution at the divergence bound", {{1.0f, {}, -bound}}, 1e-5f, 1, 1, {7.0f}},
        {"solution just below the divergence bound",
         {{1.0f, {}, -1677721.5f}},
         1e-5f,
         0,
         2,
         {1677721.5f}},
        // x1 - x2 - 1 = 0 and x2 - x1 - 1 = 0 have no solution: the values grow by 2
        // per sweep and still change by more than 1e-6 relative in sweep 10000.
        {"inconsistent system",
         {{1.0f, {{2, -1.0f}}, -1.0f}, {1.0f, {{-1, -1.0f}}, -1.0f}},
         1e-6f,
         1,
         10001,
         {}},
        // A failure in row 2 leaves row 1 with its new value of this sweep.
        {"failure in the middle of a sweep",
         {{1.0f, {}, -3.0f}, {0.0f, {}, -1.0f}},
         1e-5f,
         1,
         1,
         {3.0f, 7.0f}},
    };
    for (const auto &c : cases) {
        System sys(c.rows, std::vector<float>(c.rows.size(), 7.0f));
        std::int32_t sweeps = -1;
        EXPECT_EQ(sys.solve(c.eps, sweeps), c.status) << c.name;
        EXPECT_EQ(sweeps, c.sweeps) << c.name;
        for (size_t j = 0; j < c.x.size(); ++j)
            EXPECT_EQ(sys.x(static_cast<int>(j) + 1), c.x[j]) << c.name << " box " << j + 1;
    }
}

TEST(PointRelaxation, NotANumberValueIsStoredAndCountsAsConverged) {
    System sys({{1.0f, {}, NaN}, {1.0f, {{1, 1.0f}}, 0.0f}}, {0.0f, 0.0f});
    std::int32_t sweeps = -1;
    EXPECT_EQ(sys.solve(1e-5f, sweeps), 0);
    EXPECT_EQ(sweeps, 1);
    EXPECT_TRUE(std::isnan(sys.x(1)));
    EXPECT_TRUE(std::isnan(sys.x(2)));
}

} // namespace koral
