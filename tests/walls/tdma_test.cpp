/*
 * Tests the tridiagonal solver TDMA through System, which holds the lower, centre and upper
 * coefficient columns, the right-hand side, the solution and a work array, and hands each to TDMA
 * as a view whose first index is the first row. The equations are cc(i) t(i) - cl(i) t(i-1) -
 * cr(i) t(i+1) = f(i) for rows n1 to n2. The cases check exact answers for small systems and that
 * the first lower and last upper coefficients are never read. They also check that fewer than two
 * rows raise RunFault before anything is written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/fault.h"
#include "core/state.h"
#include "walls/tdma.h"

namespace koral {

namespace {

// The solution and work arrays start as quiet NaN, so a row that TDMA leaves unwritten stays NaN
// and shows up in the checks.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A system of rows n1..n2 in columns that start at row n1; W filled with noise.
struct System {
    int n1, n2;
    std::vector<double> cl, cc, cr, f, t, w;
    System(int first, int last, std::vector<double> l, std::vector<double> c, std::vector<double> r,
           std::vector<double> rhs)
        : n1(first), n2(last), cl(std::move(l)), cc(std::move(c)), cr(std::move(r)),
          f(std::move(rhs)), t(cc.size(), NaN), w(2 * (cc.size() - 1), NaN) {}
    // Element 0 of the vector is row n1, so each column must hold exactly one entry per row.
    View1<double> col(std::vector<double> &v) {
        return View1<double>{v.data(), static_cast<int>(v.size()), n1};
    }
    void solve() { TDMA(n1, n2, col(cl), col(cc), col(cr), col(f), col(t), col(w)); }
};

} // namespace

// First case traced: row 0 gives 2·1 - 1·1 = 1, row 1 gives 3·1 - 2·1 - 1·1 = 0 and row 2 gives
// 2·1 - 1·1 = 1, so all ones is the exact answer.
TEST(TridiagonalSolver, SmallSystemsSolvedExactly) {
    struct Case {
        const char *name;
        System sys;
        std::vector<double> want;
    };
    std::vector<Case> cases = {
        {"three rows from node 0",
         System(0, 2, {0, 2, 1}, {2, 3, 2}, {1, 1, 0}, {1, 0, 1}),
         {1, 1, 1}},
        {"two rows: no interior sweep", System(4, 5, {0, 1}, {2, 4}, {1, 0}, {0, 7}), {1, 2}},
        {"uncoupled rows give the right-hand side",
         System(1, 3, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {3.5, -2, 0.25}),
         {3.5, -2, 0.25}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.sys.solve();
        for (std::size_t k = 0; k < c.want.size(); ++k)
            EXPECT_EQ(c.sys.t[k], c.want[k]) << "row " << c.sys.n1 + static_cast<int>(k);
    }
}

TEST(TridiagonalSolver, ReadsNeitherFirstLowerNorLastUpperCoefficient) {
    // A diagonally dominant system of eleven rows, 0 to 10, as a wall of ten steps.
    const int n = 11;
    std::vector<double> cl(n), cc(n), cr(n), f(n);
    for (int i = 0; i < n; ++i) {
        cl[i] = 1.0 + 0.1 * i;
        cr[i] = 2.0 - 0.05 * i;
        cc[i] = cl[i] + cr[i] + 0.5 + 0.01 * i * i;
        f[i] = 300.0 + 7.0 * std::sin(i);
    }
    System plain(0, 10, cl, cc, cr, f);
    plain.solve();
    // Residuals of the equations as stated (first row without T(-1), last without T(11)).
    for (int i = 0; i < n; ++i) {
        double lhs = cc[i] * plain.t[i];
        if (i > 0)
            lhs -= cl[i] * plain.t[i - 1];
        if (i < n - 1)
            lhs -= cr[i] * plain.t[i + 1];
        EXPECT_NEAR(lhs, f[i], 1e-10 * f[i]) << "row " << i;
    }
    // Any read of these two entries would spread NaN into the result and fail the exact comparison
    // below.
    cl[0] = NaN;
    cr[n - 1] = NaN;
    System poisoned(0, 10, cl, cc, cr, f);
    // Starting t far from the answer means every row must be overwritten to match.
    poisoned.t.assign(n, 1e300);
    poisoned.solve();
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(poisoned.t[i], plain.t[i]) << "row " << i;
}

// Rows 3..3 and 3..2 must both throw, and t[0] still being NaN shows that the check comes before
// any write.
TEST(TridiagonalSolver, FewerThanTwoEquationsIsAFault) {
    for (int n2 : {3, 2}) {
        System sys(3, n2, {0, 0}, {1, 1}, {0, 0}, {1, 1});
        EXPECT_THROW(sys.solve(), RunFault) << "rows 3.." << n2;
        EXPECT_TRUE(std::isnan(sys.t[0]));
    }
}

} // namespace koral
