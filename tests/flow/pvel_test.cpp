#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "flow/flow_network.h"
#include "flow/pvel.h"

namespace koral {

using testing::BoxSpec;
using testing::EPSMCH;
using testing::JunctionSpec;
using testing::moles;
using testing::network;
using testing::R_GAS;

namespace {

// Three boxes out of balance in a loop of junctions with losses, at different
// temperatures and elevations; no junction comes near its critical flow.
std::unique_ptr<State> loop_network() {
    return network({{1.005e5, 100.0f, 300.0f, 0.0f},
                    {1.0e5, 200.0f, 320.0f, 4.0f},
                    {0.998e5, 150.0f, 290.0f, -3.0f}},
                   {{1, 2, 0.5f, 2.0f, 0.5f, 0.0f, 1, 2.0f},
                    {2, 3, 0.3f, 3.0f, 0.8f, 1.0f, 1, 1.0f},
                    {3, 1, 0.4f, 1.5f, 0.3f, -0.5f, 1, -1.0f}});
}

struct Entry {
    std::vector<double> p;
    std::vector<float> pdl, vel;
};

Entry entry_values(const State &s) {
    Entry e;
    float pav = 0.0f;
    for (int i = 1; i <= s.NBOX; ++i)
        pav = static_cast<float>(static_cast<double>(pav) + s.P1(i));
    pav = pav / static_cast<float>(s.NBOX);
    for (int i = 1; i <= s.NBOX; ++i) {
        e.p.push_back(s.P1(i));
        e.pdl.push_back(static_cast<float>(s.P1(i) - static_cast<double>(pav)));
    }
    for (int k = 1; k <= s.NCONN; ++k)
        e.vel.push_back(s.VEL1(k));
    return e;
}

// What an accepted solution leaves: the pressures moved by the solved deviation change
// (all deviations shifted by one mean), deviations of zero sum, output velocities equal
// to the velocities, the imbalance within its bound, donor values from the new flow
// directions.
void expect_accepted_invariants(const State &s) {
    double shift = 0.0;
    float sum = 0.0f, largest = 0.0f;
    for (int i = 1; i <= s.NBOX; ++i) {
        const double d = (s.P1(i) - s.P0(i)) - (static_cast<double>(s.PDL1(i)) - s.PDL0(i));
        if (i == 1)
            shift = d;
        EXPECT_NEAR(d, shift, 1.0e-3 + 1.0e-6 * std::fabs(shift)) << "box " << i;
        sum += s.PDL1(i);
        largest = std::max(largest, std::fabs(s.PDL1(i)));
    }
    EXPECT_NEAR(sum, 0.0f, 1.0e-5f * largest + 1.0e-3f);
    for (int k = 1; k <= s.NCONN; ++k) {
        EXPECT_EQ(s.VELGAS(k), s.VEL1(k)) << "junction " << k;
        const int donor = s.VEL1(k) > 0.0f ? s.IVCONN(k) : s.IVCONN(s.NCONN + k);
        EXPECT_EQ(s.ROCONG(k), s.ROGAS(donor)) << "junction " << k;
        EXPECT_EQ(s.ROCONM(k), s.ROMIX(donor)) << "junction " << k;
        EXPECT_EQ(s.AMJUC(k), s.AMJU(donor)) << "junction " << k;
    }
    EXPECT_LE(s.BALM, s.BALMAX);
}

// What a rejection leaves: pressures, deviations and velocities of the pass start (the
// entry values in a single pass), the step cut by DTCUT.
void expect_rejected(const State &s, const Entry &e, float dt) {
    for (int i = 1; i <= s.NBOX; ++i) {
        EXPECT_EQ(s.P1(i), e.p[i - 1]) << "box " << i;
        EXPECT_EQ(s.P0(i), e.p[i - 1]) << "box " << i;
        EXPECT_EQ(s.PDL1(i), e.pdl[i - 1]) << "box " << i;
        EXPECT_EQ(s.PDL0(i), e.pdl[i - 1]) << "box " << i;
    }
    for (int k = 1; k <= s.NCONN; ++k) {
        EXPECT_EQ(s.VEL1(k), e.vel[k - 1]) << "junction " << k;
        EXPECT_EQ(s.VEL0(k), e.vel[k - 1]) << "junction " << k;
    }
    EXPECT_EQ(s.DTNEW, 0.5f * dt);
}

} // namespace

TEST(FlowSolution, OnePassWithoutCorrection) {
    auto s = loop_network();
    const Entry e = entry_values(*s);
    ASSERT_EQ(PVEL(*s), 0);
    expect_accepted_invariants(*s);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s->P0(i), e.p[i - 1]);
        EXPECT_EQ(s->PDL0(i), e.pdl[i - 1]);
        EXPECT_EQ(s->DP(i), 0.0f); // no correction solved
    }
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(s->VEL0(k), e.vel[k - 1]);
        EXPECT_EQ(s->memo.IVMAX(k), 0);
        EXPECT_FLOAT_EQ(s->memo.VECMET(k), s->DT / s->RLXL(k));
    }
    EXPECT_GE(s->ITRMXO, 1);
    EXPECT_EQ(s->DTNEW, s->DT);
    // Gas flows from the high pressure of box 1 towards box 2, and the two come closer.
    EXPECT_GT(s->VEL1(1), 0.0f);
    EXPECT_LT(s->P1(1) - s->P1(2), e.p[0] - e.p[1]);
}

// The deviations are taken from the mean pressure as the model forms it: each box
// pressure added in double precision to a sum kept in single precision. Pressures whose
// mean comes out differently from a sum kept in double precision show the difference.
TEST(FlowSolution, DeviationsFromTheSinglePrecisionMeanPressure) {
    const double p[] = {100000.039, 99999.5213, 100000.2087};
    auto s = network({{p[0]}, {p[1]}, {p[2]}}, {});
    float sum = 0.0f;
    double wide = 0.0;
    for (const double x : p) {
        sum = static_cast<float>(static_cast<double>(sum) + x);
        wide += x;
    }
    const float pav = sum / 3.0f;
    ASSERT_NE(pav, static_cast<float>(wide / 3.0));
    ASSERT_EQ(PVEL(*s), 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(s->PDL0(i), static_cast<float>(p[i - 1] - static_cast<double>(pav)))
            << "box " << i;
}

// Mass conservation: the amount of gas of a closed network without sources stays what
// it was, call after call, while the pressures settle towards each other.
TEST(FlowSolution, ClosedNetworkKeepsItsAmountOfGas) {
    auto s = network({{1.02e5, 100.0f, 300.0f},
                      {1.0e5, 200.0f, 320.0f},
                      {0.99e5, 150.0f, 290.0f},
                      {1.01e5, 50.0f, 310.0f}},
                     {{1, 2, 0.5f, 2.0f, 2.0f},
                      {2, 3, 0.3f, 3.0f, 2.0f},
                      {3, 4, 0.4f, 1.5f, 2.0f},
                      {4, 1, 0.2f, 1.0f, 2.0f},
                      {1, 3, 0.1f, 4.0f, 2.0f}});
    // Deviations of about 1 % of the pressure solved to 1e-7: the amount of gas is kept
    // to about 1e-9 of itself.
    s->RLXEPS = 1.0e-7f;
    const double before = moles(*s);
    auto spread = [&] {
        double lo = s->P1(1), hi = s->P1(1);
        for (int i = 2; i <= s->NBOX; ++i) {
            lo = std::min(lo, s->P1(i));
            hi = std::max(hi, s->P1(i));
        }
        return hi - lo;
    };
    const double spread_before = spread();
    for (int call = 1; call <= 200; ++call) {
        // Repeated with the cut step, as the step loop does, until accepted.
        int attempts = 1;
        while (PVEL(*s) != 0 && attempts < 20) {
            s->DT = s->DTNEW;
            ++attempts;
        }
        ASSERT_LT(attempts, 20) << "call " << call;
        ASSERT_NEAR(moles(*s), before, 1.0e-9 * before) << "call " << call;
    }
    EXPECT_LT(spread(), 0.05 * spread_before);
}

// With a bound below the first imbalance the correction is solved: it moves the
// velocities so that the imbalance falls within the bound, and leaves the pressures.
TEST(FlowSolution, PassWithACorrection) {
    auto plain = loop_network();
    ASSERT_EQ(PVEL(*plain), 0);
    const float first = plain->BALM;
    ASSERT_GT(first, 0.0f);

    auto s = loop_network();
    s->BALMAX = 0.5f * first;
    ASSERT_EQ(PVEL(*s), 0);
    expect_accepted_invariants(*s);
    EXPECT_LT(s->BALM, 0.5f * first);
    bool corrected = false;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_GE(s->DP(i), EPSMCH);
        EXPECT_EQ(s->P1(i), plain->P1(i));
    }
    for (int k = 1; k <= 3; ++k)
        corrected = corrected || s->VEL1(k) != plain->VEL1(k);
    EXPECT_TRUE(corrected);
}

// A junction that becomes critical in the first pass: the second pass starts from the
// pressures at entry with the junction held at the limit that the pressures solved in
// the first pass give, and its fixed flow then moves the gas.
TEST(FlowSolution, JunctionBecomingCriticalIsHeldAtItsLimit) {
    auto make = [] {
        return network({{2.0e5, 10.0f, 300.0f}, {1.0e5, 10.0f, 300.0f}},
                       {{1, 2, 0.1f, 1.0f, 0.0f, 0.0f}}, 0.01f);
    };
    // The same first pass with a thin gas in the nozzle formula: not limited, so its
    // pressures are the first-pass pressures.
    auto free = make();
    free->ROGAS(1) = 1.0e-6f;
    ASSERT_EQ(PVEL(*free), 0);
    ASSERT_EQ(free->memo.IVMAX(1), 0);

    auto s = make();
    const Entry e = entry_values(*s);
    const float rho = s->ROGAS(1);
    // Donor values of the attempt: at rest the junction carries the gas of its to-box.
    const double rocong = s->ROCONG(1), amjuc = s->AMJUC(1);
    ASSERT_EQ(rocong, s->ROGAS(2));
    ASSERT_GT(rho * free->VEL1(1), 0.0f);
    ASSERT_EQ(PVEL(*s), 0);
    expect_accepted_invariants(*s);
    EXPECT_EQ(s->memo.IVMAX(1), 1);

    // Limit from the first-pass pressures, isentropic nozzle with K = 1.33.
    const double K = 1.33, c = 2.0 * K / (K - 1.0);
    auto flux = [&](double pu, double pd) {
        const double r = std::max(pd / pu, std::pow(2.0 / (K + 1.0), K / (K - 1.0)));
        return std::sqrt(c * pu * rho * (std::pow(r, 2.0 / K) - std::pow(r, (K + 1.0) / K)));
    };
    const double limit = flux(free->P1(1), free->P1(2)) / rho;
    EXPECT_NEAR(s->VEL1(1), limit, 2.0e-4 * limit);
    EXPECT_GT(std::fabs(limit - flux(2.0e5, 1.0e5) / rho), 0.01 * limit);
    EXPECT_LT(s->VEL1(1), free->VEL1(1));
    EXPECT_EQ(s->VEL0(1), s->VEL1(1));
    EXPECT_EQ(s->VELF(1), s->VEL1(1));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(s->P0(i), e.p[i - 1]);
        EXPECT_EQ(s->PDL0(i), e.pdl[i - 1]);
    }
    // The fixed flow moves n = SEC ROCONG u / AMJUC DT moles from box 1 to box 2.
    const double n = 0.1 * rocong * s->VEL1(1) / amjuc * 0.01;
    EXPECT_NEAR(s->P1(1), 2.0e5 - n * R_GAS * 300.0 / 10.0, 0.05);
    EXPECT_NEAR(s->P1(2), 1.0e5 + n * R_GAS * 300.0 / 10.0, 0.05);

    // The limit holds for that call only: in the next call, with a small pressure drop
    // from rest, the junction is free and accelerates.
    s->P1(1) = 1.001e5;
    s->P1(2) = 1.0e5;
    s->VEL1(1) = 0.0f;
    ASSERT_EQ(PVEL(*s), 0);
    EXPECT_EQ(s->memo.IVMAX(1), 0);
    EXPECT_GT(s->VEL1(1), 0.0f);
}

// The five ways an attempt is rejected, each putting back the pass start values and
// cutting the step; a not-a-number imbalance is rejected too.
TEST(FlowSolution, RejectionsPutBackThePassStart) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        std::function<std::unique_ptr<State>()> make;
        I4 itrmxo;          // expected afterwards
        RejectionTest test; // the reason recorded for the message of the run
    };
    const std::vector<Case> cases = {
        {"the pressure solve fails",
         [] {
             auto s = network({{1.0e5, 1.0f}}, {}, 1.0f);
             s->GRON2(1) = 1.0e4f; // a pressure rise beyond the solver's bound
             return s;
         },
         77, RejectionTest::solve_failed},
        {"the pressure solve needs more than ITRMAX sweeps",
         [] {
             auto s = loop_network();
             s->ITRMAX = 1;
             return s;
         },
         -1, RejectionTest::sweeps},
        {"the two stages of the velocity update disagree",
         [] {
             auto s = loop_network();
             s->EPSVEL = 1.0e-9f;
             return s;
         },
         -1, RejectionTest::velocity_stages},
        {"the correction solve fails on a box whose junctions are all closed",
         [] {
             auto s = network({{1.005e5}, {1.0e5}, {0.99e5}},
                              {{1, 2, 0.5f, 2.0f, 0.5f}, {2, 3, 0.5f, 2.0f, 0.5f}});
             s->IARMAT(2) = 0;
             s->BALMAX = 0.0f;
             return s;
         },
         -1, RejectionTest::correction_failed},
        {"the final imbalance exceeds BALMAX",
         [] {
             auto s = loop_network();
             s->BALMAX = 1.0e-30f;
             return s;
         },
         -1, RejectionTest::imbalance},
        {"the imbalance is not a number",
         [NaN] {
             auto s = loop_network();
             s->SCONDV(2) = NaN;
             return s;
         },
         -1, RejectionTest::imbalance},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = c.make();
        s->ITRMXO = 77;
        const Entry e = entry_values(*s);
        EXPECT_EQ(PVEL(*s), 1);
        expect_rejected(*s, e, s->DT);
        EXPECT_EQ(s->memo.rejection.test, c.test);
        if (c.itrmxo >= 0) {
            EXPECT_EQ(s->ITRMXO, c.itrmxo);
        }
    }
}

// A pressure solve that converges in exactly ITRMAX sweeps is accepted; one more
// sweep rejects, and ITRMXO keeps the count.
TEST(FlowSolution, SweepCountBoundary) {
    auto probe = loop_network();
    probe->RLXEPS = 1.0e-7f;
    ASSERT_EQ(PVEL(*probe), 0);
    const I4 n = probe->ITRMXO;
    ASSERT_GT(n, 2);
    for (const I4 itrmax : {n, n - 1}) {
        SCOPED_TRACE(itrmax);
        auto s = loop_network();
        s->RLXEPS = 1.0e-7f;
        s->ITRMAX = itrmax;
        EXPECT_EQ(PVEL(*s), itrmax == n ? 0 : 1);
        EXPECT_EQ(s->ITRMXO, n);
    }
}

// One box without junctions: only storage and sources. A source of 1 mol/s raises the
// pressure by R T / VOL per second; the correction system is the reference row alone.
TEST(FlowSolution, SingleBoxWithoutJunctions) {
    for (const float source : {0.0f, 0.028f}) {
        SCOPED_TRACE(source);
        auto s = network({{1.0e5, 2.0f, 300.0f}}, {}, 0.5f);
        s->GRON2(1) = source; // nitrogen [kg/s]
        ASSERT_EQ(PVEL(*s), 0);
        EXPECT_EQ(s->BALM, 0.0f);
        EXPECT_EQ(s->PDL1(1), 0.0f);
        const double rise = source / 0.028 * R_GAS * 300.0 / 2.0 * 0.5;
        EXPECT_NEAR(s->P1(1), 1.0e5 + rise, 1.0e-3 + 1.0e-6 * rise);
    }
}

// Forced outflow takes the box's GROOUT out at a fixed velocity, outside the pressure
// coupling (its factor stays 0); closed, it carries nothing instead of dividing by 0.
TEST(FlowSolution, ForcedOutflowJunctions) {
    for (const I4 valve : {1, 0}) {
        SCOPED_TRACE(valve);
        auto s = network({{1.0e5, 100.0f}, {1.0e5, 100.0f}},
                         {{1, 2, 2.0f, 2.0f, 0.0f, 0.0f, 5}, {2, 1, 0.5f, 2.0f, 0.5f}});
        s->IARMAT(1) = valve;
        s->GROOUT(1) = 5.0f;
        const double before = moles(*s);
        ASSERT_EQ(PVEL(*s), 0);
        expect_accepted_invariants(*s);
        EXPECT_EQ(s->memo.IVMAX(1), 1);
        EXPECT_EQ(s->memo.VECMET(1), 0.0f);
        EXPECT_EQ(s->VEL1(1), valve == 1 ? 5.0f / (s->ROGAS(1) * 2.0f) : 0.0f);
        for (int i = 1; i <= 2; ++i)
            EXPECT_TRUE(std::isfinite(s->P1(i)));
        EXPECT_NEAR(moles(*s), before, 1.0e-9 * before);
    }
}

} // namespace koral
