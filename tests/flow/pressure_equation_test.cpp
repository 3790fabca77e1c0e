#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "flow/flow_network.h"
#include "flow/pressure_equation.h"
#include "util/relax.h"

namespace koral {

using testing::EPSMCH;
using testing::network;
using testing::R_GAS;

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// Three boxes joined by junction 1 (1 -> 2), the flagged junction 2 (3 -> 2) and
// junction 3 (2 -> 3), and a fourth box without junctions. Distinct junction data
// make every coefficient and flow term its own. Box 1 is heated in the step, boxes 1
// and 3 have sources.
struct Assembly {
    std::unique_ptr<State> s;
    double S[5];       // storage coefficients [mol/(Pa s)]
    double Q[4];       // coupling coefficients [mol/(Pa s)]
    double source[5];  // net molar sources [mol/s]
    double heating[5]; // storage right-hand side without the deviation: S P0 (1 - T0 / T1)

    Assembly() {
        s = network({{1.001e5, 100.0f, 300.0f},
                     {0.9995e5, 200.0f, 310.0f},
                     {0.9995e5, 50.0f, 290.0f},
                     {1.0e5, 80.0f, 300.0f}},
                    {{1, 2}, {3, 2}, {2, 3}}, 0.1f);
        const float sec[] = {0, 0.5f, 0.7f, 0.3f}, rog[] = {0, 1.1f, 1.3f, 1.2f},
                    rom[] = {0, 1.15f, 1.35f, 1.25f}, amc[] = {0, 0.028f, 0.029f, 0.03f},
                    vecmet[] = {0, 0.02f, 0.04f, 0.03f}, velf[] = {0, 2.0f, -3.0f, 1.5f},
                    vel1[] = {0, 2.5f, -3.5f, 1.0f};
        for (int k = 1; k <= 3; ++k) {
            s->SEC(k) = sec[k];
            s->ROCONG(k) = rog[k];
            s->ROCONM(k) = rom[k];
            s->AMJUC(k) = amc[k];
            s->memo.VECMET(k) = vecmet[k];
            s->VELF(k) = velf[k];
            s->VEL1(k) = vel1[k];
            Q[k] = double(sec[k]) * rog[k] / rom[k] * vecmet[k] / amc[k];
        }
        s->memo.IVMAX(2) = 1;
        s->T0(1) = 290.0f;
        const float pdl0[] = {0, 100.0f, -50.0f, -50.0f, 0.0f};
        const float pdl1[] = {0, 120.0f, -60.0f, -55.0f, 7.0f};
        for (int i = 1; i <= 4; ++i) {
            s->PDL0(i) = pdl0[i];
            s->PDL1(i) = pdl1[i];
            S[i] = double(s->VOL(i)) / R_GAS / 0.1 / s->T1(i);
            heating[i] = S[i] * s->P0(i) * (1.0 - double(s->T0(i)) / s->T1(i));
            source[i] = 0.0;
        }
        s->GRON2(1) = 0.056f;  // 2 mol/s
        s->SCHMO2(1) = 0.032f; // -1 mol/s
        s->GROVAR(1) = 0.018f; // steam of the air group: 1 mol/s
        source[1] = 2.0;
        s->SCONDW(3) = 0.018f; // 1 mol/s
        s->DCONDV(3) = 2.0f;
        s->ROV(3) = 0.0045f;     // -0.5 mol/s
        s->SGPSP(3) = 0.009f;    // -0.5 mol/s
        s->GROXE(3) = 0.131293f; // 1 mol/s
        s->GROH2(3) = 0.004f;
        s->SCHMH2(3) = 0.002f; // 1 mol/s
        source[3] = 2.0;
    }
    // Molar flow of junction k at velocity v [mol/s].
    double flow(int k, float v) const { return double(s->SEC(k)) * s->ROCONG(k) * v / s->AMJUC(k); }
};

void expect_row(State &s, int i, const std::vector<double> &row) {
    const auto cf = packed(s.CFP, s.NBOX, 1, 0);
    for (int j = 0; j < static_cast<int>(row.size()); ++j)
        EXPECT_NEAR(cf(i, j), row[j], 2.0e-5 * std::fabs(row[j]) + 1.0e-6)
            << "box " << i << ", column " << j;
}

} // namespace

// The pressure equation: a flagged junction has no coupling coefficient but its flow at
// the explicit velocity enters the right-hand side of both its boxes, out of the
// from-box and into the to-box, with the storage and the temperature-change terms.
TEST(PressureEquation, RowsOfThePressureEquation) {
    Assembly a;
    State &s = *a.s;
    PCF(s);
    const double F1 = a.flow(1, 2.0f), F2 = a.flow(2, -3.0f), F3 = a.flow(3, 1.5f);
    auto stored = [&](int i) { return a.S[i] * s.PDL0(i) + a.heating[i]; };
    expect_row(s, 1, {-a.Q[1] - a.S[1], a.Q[1], -F1 + a.source[1] + stored(1)});
    expect_row(s, 2, {-a.Q[1] - a.Q[3] - a.S[2], a.Q[1], 0.0, a.Q[3], F1 + F2 - F3 + stored(2)});
    expect_row(s, 3, {-a.Q[3] - a.S[3], 0.0, a.Q[3], -F2 + F3 + a.source[3] + stored(3)});
    // A box without junctions keeps its deviation: -S x + S PDL0 = 0.
    expect_row(s, 4, {-a.S[4], stored(4)});
    EXPECT_EQ(a.heating[4], 0.0);
}

// The correction system: every junction couples its boxes, flagged or not, there is no
// storage term, the right-hand side is the molar imbalance under VEL1 and PDL1, and the
// reference box (box 2, the most connections) has the row x = 0.
TEST(PressureEquation, RowsOfTheCorrectionSystem) {
    Assembly a;
    State &s = *a.s;
    DPCF(s);
    const double F1 = a.flow(1, 2.5f), F3 = a.flow(3, 1.0f), F2 = a.flow(2, -3.5f);
    auto imbalance = [&](int i) {
        return a.S[i] * (double(s.PDL0(i)) - s.PDL1(i)) + a.heating[i] + a.source[i];
    };
    expect_row(s, 1, {-a.Q[1], a.Q[1], -F1 + imbalance(1)});
    expect_row(s, 2, {1.0, 0.0, 0.0, 0.0, 0.0});
    expect_row(s, 3, {-a.Q[3] - a.Q[2], a.Q[2], a.Q[3], -F2 + F3 + imbalance(3)});
    expect_row(s, 4, {-0.0, imbalance(4)});
}

// The reference box is the one with the most connections, the last of equal counts,
// and box 1 when no box has a connection.
TEST(PressureEquation, ReferenceBoxOfTheCorrectionSystem) {
    struct Case {
        const char *name;
        int nbox;
        std::vector<testing::JunctionSpec> junctions;
        int reference;
    };
    const std::vector<Case> cases = {
        {"boxes 2 and 5 with two connections each", 6, {{2, 1}, {2, 3}, {5, 4}, {5, 6}}, 5},
        {"no junction at all", 3, {}, 1},
        {"box 1 without junctions, boxes 2 and 3 with one", 3, {{2, 3}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = network(std::vector<testing::BoxSpec>(c.nbox, {1.0e5}), c.junctions);
        for (int k = 1; k <= s->NCONN; ++k)
            s->memo.VECMET(k) = 0.05f;
        for (int i = 1; i <= s->NBOX; ++i)
            s->PDL1(i) = 10.0f; // every box out of balance
        DPCF(*s);
        const auto mx = packed(s->MXCONN, s->NBOX, 1, 0);
        const auto cf = packed(s->CFP, s->NBOX, 1, 0);
        for (int i = 1; i <= s->NBOX; ++i) {
            const int n = mx(i, 0);
            if (i == c.reference) {
                EXPECT_EQ(cf(i, 0), 1.0f);
                for (int j = 1; j <= n + 1; ++j)
                    EXPECT_EQ(cf(i, j), 0.0f);
            } else {
                EXPECT_LE(cf(i, 0), 0.0f) << "box " << i;
                EXPECT_LT(cf(i, n + 1), 0.0f) << "box " << i;
            }
        }
    }
}

// BALM is the largest imbalance over the step relative to the mixture mass of the box,
// read from the right-hand side of each row; an imbalance that is not a number is not
// hidden by the maximum.
TEST(PressureEquation, LargestRelativeImbalance) {
    struct Case {
        const char *name;
        float rhs[3];
        float balm; // NaN: not a number
    };
    // Box masses: 2 kg, 10 kg, 4 kg; DT AMJU = 0.1 * 0.025.
    const std::vector<Case> cases = {
        {"balanced", {0.0f, 0.0f, 0.0f}, 0.0f},
        {"largest relative, not largest absolute", {-4.0f, 16.0f, 8.0f}, 8.0f / 4.0f * 0.0025f},
        {"not a number before a larger imbalance", {NaN, 16.0f, 80.0f}, NaN},
        {"not a number last", {4.0f, 16.0f, NaN}, NaN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        State s;
        s.NBOX = 3;
        s.DT = 0.1f;
        const int counts[] = {0, 2, 1};
        const auto mx = packed(s.MXCONN, 3, 1, 0);
        const auto cf = packed(s.CFP, 3, 1, 0);
        for (int p = 1; p <= s.CFP.capacity; ++p)
            s.CFP.place(p) = 1.0e6f; // only the right-hand sides may be read
        for (int i = 1; i <= 3; ++i) {
            mx(i, 0) = counts[i - 1];
            cf(i, counts[i - 1] + 1) = c.rhs[i - 1];
            s.VOL(i) = 2.0f;
            s.AMJU(i) = 0.025f;
        }
        s.ROMIX(1) = 1.0f;
        s.ROMIX(2) = 5.0f;
        s.ROMIX(3) = 2.0f;
        BALMCL(s);
        if (std::isnan(c.balm))
            EXPECT_TRUE(std::isnan(s.BALM)) << s.BALM;
        else
            EXPECT_FLOAT_EQ(s.BALM, c.balm);
    }
}

namespace {

struct Entry {
    int neighbour; // signed box number
    int junction;
    float coefficient;
};
struct Row {
    float diagonal;
    std::vector<Entry> entries;
    float constant;
};

// A correction system in the row format, with the junction of every entry.
struct CorrectionSystem {
    Vec<I4, 1, 60> mx;
    Vec<I4, 1, 50> iv;
    Mat<float, 1, 10, 0, 6> cf;
    A1<float, 10> x;
    A1<I4, 40> ivmax;
    I4 n = 0;

    CorrectionSystem(const std::vector<Row> &rows, const std::vector<int> &flagged = {},
                     float start = 0.0f) {
        n = static_cast<I4>(rows.size());
        const auto nb = packed(mx, n, 1, 0);
        const auto jn = packed(iv, n, 1, 1);
        const auto co = packed(cf, n, 1, 0);
        for (int j = 1; j <= n; ++j) {
            const Row &r = rows[j - 1];
            const int e = static_cast<int>(r.entries.size());
            nb(j, 0) = e;
            co(j, 0) = r.diagonal;
            for (int k = 1; k <= e; ++k) {
                nb(j, k) = r.entries[k - 1].neighbour;
                jn(j, k) = r.entries[k - 1].junction;
                co(j, k) = r.entries[k - 1].coefficient;
            }
            co(j, e + 1) = r.constant;
            x(j) = start;
        }
        for (int k : flagged)
            ivmax(k) = 1;
    }
    I4 solve(I4 &sweeps, float eps = 1.0e-6f) {
        return RELXDP(n, 2, view(mx), view(cf), view(x), 1.0f, eps, EPSMCH, sweeps, view(ivmax),
                      view(iv));
    }
    I4 solve_as_relax(I4 &sweeps, float eps = 1.0e-6f) {
        return RELAX(n, 2, view(mx), view(cf), view(x), 1.0f, eps, EPSMCH, sweeps);
    }
};

} // namespace

// Without flagged junctions, zero neighbour sums or negative values the correction
// solver is the point relaxation of the box systems.
TEST(CorrectionSolver, AgreesWithThePointRelaxationOnAPlainSystem) {
    const std::vector<Row> rows = {{-2.0f, {{-2, 1, 1.0f}}, 2.0f}, {-2.0f, {{1, 1, 1.0f}}, 2.0f}};
    CorrectionSystem a(rows, {}, 1.0f), b(rows, {}, 1.0f);
    I4 sa = 0, sb = 0;
    ASSERT_EQ(a.solve(sa), 0);
    ASSERT_EQ(b.solve_as_relax(sb), 0);
    EXPECT_EQ(sa, sb);
    EXPECT_EQ(a.x(1), b.x(1));
    EXPECT_EQ(a.x(2), b.x(2));
    EXPECT_NEAR(a.x(1), 2.0f, 1.0e-5f);
}

// The three differences: connections through flagged junctions are left out, a row
// whose neighbour sum is exactly 0 gets 0, and every value is raised to EPSMCH.
TEST(CorrectionSolver, SkipsFlaggedJunctionsAndKeepsValuesAtLeastTheSmallNumber) {
    // Junction 2 (boxes 1 and 3) is flagged: x1 = (x2 + 1) / 2, x2 = (x1 + x3 + 2) / 2,
    // x3 = (x2 + 7) / 2, so x = (3.5, 6, 6.5).
    CorrectionSystem flagged({{-2.0f, {{-2, 1, 1.0f}, {-3, 2, 1.0f}}, 1.0f},
                              {-2.0f, {{1, 1, 1.0f}, {-3, 3, 1.0f}}, 2.0f},
                              {-2.0f, {{1, 2, 1.0f}, {2, 3, 1.0f}}, 7.0f}},
                             {2});
    I4 sweeps = 0;
    ASSERT_EQ(flagged.solve(sweeps), 0);
    EXPECT_NEAR(flagged.x(1), 3.5f, 1.0e-4f);
    EXPECT_NEAR(flagged.x(2), 6.0f, 1.0e-4f);
    EXPECT_NEAR(flagged.x(3), 6.5f, 1.0e-4f);

    // A row without neighbours (the reference row) and a row whose only neighbour
    // coefficient is 0: the small number, where the point relaxation gives 5.
    for (const Row &row : {Row{1.0f, {}, -5.0f}, Row{-1.0f, {{-2, 1, 0.0f}}, 5.0f}}) {
        std::vector<Row> rows = {row, {-1.0f, {{1, 1, 0.5f}}, 1.0f}};
        CorrectionSystem c(rows), r(rows);
        ASSERT_EQ(c.solve(sweeps), 0);
        EXPECT_EQ(c.x(1), EPSMCH);
        ASSERT_EQ(r.solve_as_relax(sweeps), 0);
        EXPECT_EQ(r.x(1), 5.0f);
    }

    // x1 = (x2 - 4) / 2 would be negative: it is raised to the small number, and x2
    // follows from it (the point relaxation gives x = (-2/3, 8/3)).
    CorrectionSystem negative({{-2.0f, {{-2, 1, 1.0f}}, -4.0f}, {-2.0f, {{1, 1, 1.0f}}, 6.0f}}, {},
                              1.0f);
    ASSERT_EQ(negative.solve(sweeps), 0);
    EXPECT_EQ(negative.x(1), EPSMCH);
    EXPECT_NEAR(negative.x(2), 3.0f, 1.0e-5f);
}

TEST(CorrectionSolver, FailsOnAZeroDiagonalAndOnAHugeValue) {
    I4 sweeps = 0;
    // A box whose junctions are all closed has no coupling at all.
    CorrectionSystem closed({{1.0f, {}, 0.0f}, {0.0f, {{-1, 1, 0.0f}}, 3.0f}});
    EXPECT_EQ(closed.solve(sweeps), 1);
    EXPECT_EQ(closed.x(1), EPSMCH); // the rows before keep their new values
    CorrectionSystem huge(
        {{1.0f, {}, 0.0f}, {-1.0e-3f, {{-1, 1, 1.0f}}, 2.0e3f}}); // x2 = 2e6 + ...
    EXPECT_EQ(huge.solve(sweeps), 1);
}

} // namespace koral
