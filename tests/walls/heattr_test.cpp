#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/state.h"
#include "walls/conduction.h"
#include "walls/heattr.h"
#include "walls/wall_restore.h"

namespace koral {

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();

// nbox boxes of 1 m3 holding 1 kg/m3 of gas with a heat capacity of 1000 J/(kg K) at
// 300 K and 1 bar, over a step of 1 s; junction k (1..njun) runs from box k to box k + 1.
std::unique_ptr<State> boxes(int nbox, int njun = 0) {
    auto s = std::make_unique<State>();
    s->NBOX = nbox;
    s->NENV = 1;
    s->NCONN = njun;
    s->MAXCN = nbox > 1 ? 2 : 0;
    s->DT = 1.0f;
    s->DTNEW = 1.0f;
    s->DTCUT = 0.5f;
    s->RLXOMG = 1.0f;
    s->RLXEPS = 1.0e-6f;
    s->ITRMAX = 100;
    s->EPSMCH = 10.0f * 0x1p-24f;
    s->HRH2 = 1.209e8f;
    for (int i = 1; i <= nbox; ++i) {
        s->ROGAS(i) = 1.0f;
        s->CGAS(i) = 1000.0f;
        s->VOL(i) = 1.0f;
        s->T0(i) = 300.0f;
        s->T1(i) = 300.0f;
        s->P0(i) = 1.0e5;
        s->P1(i) = 1.0e5;
    }
    s->T1(nbox + 1) = 250.0f; // the environment box
    auto mx = packed(s->MXCONN, nbox, 1, 0);
    auto iv = packed(s->MXIV, nbox);
    for (int k = 1; k <= njun; ++k) {
        // box k is the from end, box k + 1 the to end
        mx(k, ++mx(k, 0)) = -(k + 1);
        iv(k, mx(k, 0)) = k;
        mx(k + 1, ++mx(k + 1, 0)) = k;
        iv(k + 1, mx(k + 1, 0)) = k;
        s->SEC(k) = 2.0f;
    }
    return s;
}

// One wall of `area` m2 between box 1 (side 1) and the environment box (side 2, no heat
// transfer): two surface nodes 0.02 m apart, conductivity 1 W/(m K) and diffusivity
// 1e-6 m2/s, so half cells of 1e4 J/(m2 K) and a conductance of 50 W/(m2 K); the wall at
// `temperature`, with the gas row's wall terms of the start of the attempt.
void add_wall(State &s, float temperature, float alfa, float area) {
    const int env = s.NBOX + 1;
    s.NFLMAX = 1;
    s.NWALL = 1;
    s.NWLAYR(1) = 1;
    s.NWSTEP(1) = 1;
    s.NLMAX = 1;
    s.NPMAX = 1;
    auto mx = packed(s.MXWALL, 1);
    mx(1, 1) = 1;
    mx(1, 2) = 1;
    mx(1, 3) = env;
    mx(1, 4) = 1;
    auto play = packed(s.NPLAY, 1, 1, 0);
    play(1, 0) = 0;
    play(1, 1) = 1;
    packed(s.ALFA, env)(1, 1) = alfa;
    packed(s.ALFA, env)(env, 1) = 0.0f;
    auto node = [](auto &m) { return packed(m, 1, 1, 0); };
    node(s.XWLNOD)(1, 1) = 0.02;
    node(s.WLCC0)(1, 0) = node(s.WLCF0)(1, 0) = 1.0e4;
    node(s.WLCC0)(1, 1) = node(s.WLCF0)(1, 1) = 1.0e4;
    node(s.WLCR0)(1, 0) = 50.0;
    node(s.WLCL0)(1, 1) = 50.0;
    node(s.TWALL)(1, 0) = node(s.TWALL)(1, 1) = temperature;
    packed(s.TW, s.NBOX)(1, 1) = temperature;
    s.DHEATW(1) = alfa * area;
    s.SHEATW(1) = alfa * area * temperature;
}

double twall(State &s, int k) {
    return packed(s.TWALL, s.NWALL, 1, 0)(1, k);
}

float row(State &s, int i, int k) {
    return packed(s.CFGL, s.NBOX, 1, 0)(i, k);
}

void expect_rel(double actual, double expected, const std::string &what) {
    EXPECT_NEAR(actual, expected, 1.0e-6 * std::fabs(expected) + 1.0e-6) << what;
}

} // namespace

// One box without junctions: the row holds the diagonal in column 0 and the constant
// term in column 1. Each case changes the base box (HCAP = 1000 W/K, T0 = 300 K).
TEST(EnergyRows, TermsOfOneBox) {
    struct Case {
        const char *name;
        std::function<void(State &)> set;
        double diagonal, constant;
    };
    const std::vector<Case> cases = {
        {"storage only", [](State &) {}, -1000.0, 300000.0},
        {"pressure rise heats over a half step",
         [](State &s) {
             s.DT = 0.5f;
             s.P1(1) = 1.0e5 + 500.0;
         },
         -2000.0, 2000.0 * 300.0 + 1000.0},
        {"pressure fall cools", [](State &s) { s.P1(1) = 1.0e5 - 250.0; }, -1000.0,
         300000.0 - 250.0},
        {"pressure change finer than a single-precision pressure still works",
         [](State &s) {
             s.CGAS(1) = 0.0f; // no storage term, so the work term stands alone
             s.P1(1) = 1.0e5 + 0.003;
         },
         0.0, 0.003},
        {"steam and hydrogen enter at TGROV",
         [](State &s) {
             packed(s.CPCOEF, s.NBOX)(1, 3) = 2000.0f;
             packed(s.CPCOEF, s.NBOX)(1, 1) = 14000.0f;
             s.GROV(1) = 0.5f;
             s.GROH2(1) = 0.01f;
             s.TGROV(1) = 400.0f;
         },
         -1000.0 - 1140.0, 300000.0 + 1140.0 * 400.0},
        {"argon, krypton and xenon with the noble-gas heat capacity",
         [](State &s) {
             packed(s.CPCOEF, s.NBOX)(1, 5) = 500.0f;
             s.GROARG(1) = 1.0f;
             s.GROKR(1) = 1.0f;
             s.GROXE(1) = 1.0f;
             s.TGROV(1) = 350.0f;
         },
         -2500.0, 300000.0 + 1500.0 * 350.0},
        {"air group with its steam enters at TGROAR",
         [](State &s) {
             packed(s.CPCOEF, s.NBOX)(1, 2) = 900.0f;
             packed(s.CPCOEF, s.NBOX)(1, 3) = 2000.0f;
             packed(s.CPCOEF, s.NBOX)(1, 4) = 1000.0f;
             s.GROO2(1) = 1.0f;
             s.GRON2(1) = 1.0f;
             s.GROVAR(1) = 0.5f;
             s.TGROAR(1) = 280.0f;
             s.TGROV(1) = 400.0f;
         },
         -1000.0 - 2900.0, 300000.0 + 2900.0 * 280.0},
        {"sinks add nothing",
         [](State &s) {
             for (int c = 1; c <= 5; ++c)
                 packed(s.CPCOEF, s.NBOX)(1, c) = 1000.0f;
             s.GROV(1) = s.GROH2(1) = s.GROARG(1) = s.GROKR(1) = s.GROXE(1) = -1.0f;
             s.GROO2(1) = s.GRON2(1) = s.GROVAR(1) = -1.0f;
             s.TGROV(1) = s.TGROAR(1) = 500.0f;
         },
         -1000.0, 300000.0},
        {"wall exchange",
         [](State &s) {
             s.DHEATW(1) = 10.0f;
             s.SHEATW(1) = 3500.0f;
         },
         -1010.0, 303500.0},
        {"bulk condensation releases its latent heat",
         [](State &s) {
             s.RV(1) = 2.0e6f;
             s.ROV(1) = 0.1f;
             s.DCONDV(1) = 1.0f;
             s.SCONDV(1) = 0.05f;
         },
         -1000.0, 300000.0 + 1.0e5},
        {"evaporation takes its latent heat",
         [](State &s) {
             s.RV(1) = 2.0e6f;
             s.SCONDV(1) = 0.01f;
         },
         -1000.0, 300000.0 - 2.0e4},
        {"recombiner heat", [](State &s) { s.SCHMH2(1) = 1.0e-4f; }, -1000.0, 300000.0 + 12090.0},
        {"spray heats its water and releases its condensation heat",
         [](State &s) {
             s.DQSP(1) = 50.0f;
             s.SQSP(1) = 15000.0f;
         },
         -1050.0, 315000.0},
        {"heat input", [](State &s) { s.QHEAT(1) = 250.0f; }, -1000.0, 300250.0},
        {"held-up spray water counts with its end-of-step density",
         [](State &s) {
             s.T0(1) = 270.0f; // below the table: 4181.01 J/(kg K)
             s.SPROD(1) = 0.1f;
             s.DRODDT(1) = 0.05f;
         },
         -(1000.0 + 0.15 * 4181.01), (1000.0 + 0.15 * 4181.01) * 270.0},
        {"drops at the triple point",
         [](State &s) {
             s.T0(1) = 273.16f; // the table's first row gives the same value
             s.RODROP(1) = 0.2f;
         },
         -(1000.0 + 0.2 * 4181.01), (1000.0 + 0.2 * 4181.01) * 273.16},
        {"dust",
         [](State &s) {
             for (int c = 1; c <= 4; ++c) {
                 packed(s.RODUSTCOMP, s.NBOX)(1, c) = 0.1f;
                 s.CDUST(c) = 100.0f * static_cast<float>(c);
             }
         },
         -1100.0, 1100.0 * 300.0},
    };
    for (const Case &c : cases) {
        auto s = boxes(1);
        c.set(*s);
        energy_rows(*s);
        expect_rel(row(*s, 1, 0), c.diagonal, std::string(c.name) + ": diagonal");
        expect_rel(row(*s, 1, 1), c.constant, std::string(c.name) + ": constant term");
    }
}

// A start temperature that is not a number leaves the water heat capacity at the
// triple-point value rather than at whatever the storage held.
TEST(EnergyRows, WaterHeatCapacityIsAlwaysSet) {
    auto s = boxes(1);
    s->T0(1) = nan;
    s->RODROP(1) = 0.2f;
    energy_rows(*s);
    expect_rel(row(*s, 1, 0), -(1000.0 + 0.2 * 4181.01), "diagonal");
}

// Box 1 (1 kg/m3, 1000 J/(kg K)) and box 2 (2 kg/m3, 1500 J/(kg K)) joined by junction 1
// of 2 m2 from box 1 to box 2. Only the receiver gets a coefficient: its own mixture heat
// capacity times the mass flow with the donor's density. The same state is reused, so no
// coefficient of an earlier direction may remain.
TEST(EnergyRows, UpwindInflowInBothDirections) {
    auto s = boxes(2, 1);
    s->ROGAS(2) = 2.0f;
    s->CGAS(2) = 1500.0f;
    packed(s->RODUSTCOMP, 2)(1, 2) = 0.5f; // the donor's dust counts in its density
    s->CDUST(2) = 0.0f;
    struct Case {
        float vel;
        double in1, in2;
    };
    const Case cases[] = {
        {3.0f, 0.0, 1500.0 * 1.5 * 3.0 * 2.0},
        {-3.0f, (1000.0 / 1.5) * 2.0 * 3.0 * 2.0, 0.0},
        {0.0f, 0.0, 0.0},
        {3.0f, 0.0, 1500.0 * 1.5 * 3.0 * 2.0},
    };
    for (const Case &c : cases) {
        s->VEL1(1) = c.vel;
        energy_rows(*s);
        const std::string v = "velocity " + std::to_string(c.vel);
        expect_rel(row(*s, 1, 1), c.in1, v + ": inflow into box 1");
        expect_rel(row(*s, 2, 1), c.in2, v + ": inflow into box 2");
        expect_rel(row(*s, 1, 0), -(c.in1 + 1000.0), v + ": diagonal of box 1");
        expect_rel(row(*s, 2, 0), -(c.in2 + 3000.0), v + ": diagonal of box 2");
        // Neither the inflow nor the outflow enters the constant terms.
        expect_rel(row(*s, 1, 2), 1000.0 * 300.0, v + ": constant term of box 1");
        expect_rel(row(*s, 2, 2), 3000.0 * 300.0, v + ": constant term of box 2");
    }
}

// The solved temperature balances the row: a box with a wall heat exchange towards a
// surface temperature and a pressure rise.
TEST(HeatStep, SolvesTheBalanceOfEachBox) {
    struct Case {
        const char *name;
        float surface, dp;
        double T1;
    };
    // 1000 (T1 - 300) = 10 (TW - T1) + dp  =>  T1 = (300000 + 10 TW + dp) / 1010
    const Case cases[] = {
        {"gas and wall at one temperature stay there", 300.0f, 0.0f, 300.0},
        {"a hot wall heats", 401.0f, 0.0f, (300000.0 + 4010.0) / 1010.0},
        {"a pressure rise heats", 300.0f, 1010.0f, 301.0},
    };
    for (const Case &c : cases) {
        auto s = boxes(1);
        s->DHEATW(1) = 10.0f;
        s->SHEATW(1) = 10.0f * c.surface;
        s->P1(1) = 1.0e5 + c.dp;
        ASSERT_EQ(HEATTR(*s), 0) << c.name;
        EXPECT_NEAR(s->T1(1), c.T1, 1.0e-4) << c.name;
        EXPECT_EQ(s->T0(1), 300.0f) << c.name;
        EXPECT_EQ(s->T1(2), 250.0f) << c.name << ": the environment box is not touched";
    }
}

// A one-box solve takes two sweeps (the first reaches the solution, the second confirms
// it). The heat step accepts up to ITRMAX sweeps and raises ITRMXO in either case; a
// failed solve (no heat capacity: a zero diagonal) rejects and leaves ITRMXO alone.
TEST(HeatStep, AcceptanceBoundaryAtItrmax) {
    struct Case {
        const char *name;
        std::int32_t itrmax, itrmxo_before;
        bool no_heat_capacity;
        std::int32_t status, itrmxo_after;
    };
    const Case cases[] = {
        {"exactly ITRMAX sweeps accepts", 2, 0, false, 0, 2},
        {"one sweep more rejects", 1, 0, false, 1, 2},
        {"a larger ITRMXO stays", 2, 5, false, 0, 5},
        {"a failed solve rejects", 100, 3, true, 1, 3},
    };
    for (const Case &c : cases) {
        auto s = boxes(1);
        s->QHEAT(1) = 1000.0f;
        s->ITRMAX = c.itrmax;
        s->ITRMXO = c.itrmxo_before;
        if (c.no_heat_capacity)
            s->CGAS(1) = 0.0f;
        EXPECT_EQ(HEATTR(*s), c.status) << c.name;
        EXPECT_EQ(s->ITRMXO, c.itrmxo_after) << c.name;
        // The reason a run stopped by rejections names.
        const RejectionTest reason = c.status == 0        ? RejectionTest::none
                                     : c.no_heat_capacity ? RejectionTest::solve_failed
                                                          : RejectionTest::sweeps;
        EXPECT_EQ(s->memo.rejection.test, reason) << c.name;
        if (c.status == 1) {
            EXPECT_STREQ(s->memo.rejection.what, "temperature") << c.name;
        }
        EXPECT_EQ(s->T1(1), c.status == 0 ? 301.0f : 300.0f) << c.name;
    }
}

// A rejection puts back the start-of-attempt state of boxes and junctions, halves the
// step and leaves the walls as they were; the wall step runs only on acceptance.
TEST(HeatStep, RejectionPutsBackTheAttemptAndSkipsTheWalls) {
    auto s = boxes(2, 1);
    add_wall(*s, 320.0f, 10.0f, 20.0f);
    packed(s->QENVIR, 1)(1, 1) = 7.0f;
    s->DT = 2.0f;
    s->VEL0(1) = 0.5f;
    s->VEL1(1) = 3.0f; // as the flow solution of the attempt left them
    s->P1(1) = 1.0e5 + 400.0;
    s->P1(2) = 1.0e5 - 400.0;
    s->PDL0(1) = 1.0f;
    s->PDL1(1) = 5.0f;
    s->QHEAT(1) = 5.0e4f;
    s->ITRMAX = 1; // the coupled solve needs more sweeps

    EXPECT_EQ(HEATTR(*s), 1);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(s->T1(i), 300.0f);
        EXPECT_EQ(s->T0(i), 300.0f);
        EXPECT_EQ(s->P1(i), 1.0e5);
    }
    EXPECT_EQ(s->PDL1(1), 1.0f);
    EXPECT_EQ(s->VEL1(1), 0.5f);
    EXPECT_EQ(s->DTNEW, 1.0f);
    EXPECT_EQ(s->T1(3), 250.0f);
    EXPECT_EQ(twall(*s, 0), 320.0);
    EXPECT_EQ(twall(*s, 1), 320.0);
    EXPECT_EQ(packed(s->QENVIR, 1)(1, 1), 7.0f);
    EXPECT_FALSE(s->memo.walls_before_step.saved) << "the wall step ran";

    s->ITRMAX = 100;
    EXPECT_EQ(HEATTR(*s), 0);
    EXPECT_TRUE(s->memo.walls_before_step.saved) << "the walls were not kept";
    EXPECT_NE(twall(*s, 0), 320.0) << "the wall step did not run";
}

// The walls of an accepted heat step are kept as they were before its wall step, so that
// a transport rejecting the attempt starts the repeated attempt from them: a step taken
// in two attempts (the first rejected by the transport) leaves the wall node temperatures
// and the condensation heat flux of one attempt over the shorter step. The box condenses
// on the wall (1000 W/m2 per attempt) and the gas is cooler than the wall.
TEST(HeatStep, TransportRejectionPutsTheWallsBack) {
    auto condensing_box = [] {
        auto s = boxes(1);
        add_wall(*s, 320.0f, 10.0f, 20.0f);
        packed(s->QENVIR, 1)(1, 1) = 7.0f;
        packed(s->BETA, 1)(1, 1) = 0.01f;
        packed(s->ROVS, 1)(1, 1) = 0.05f;
        s->ROV(1) = 0.1f;
        s->RV(1) = 2.0e6f;
        return s;
    };
    auto repeated = condensing_box();
    ASSERT_EQ(HEATTR(*repeated), 0);
    ASSERT_NE(twall(*repeated, 0), 320.0) << "the wall step did not run";
    // The transport rejects: the box state and the walls go back, the step is halved.
    repeated->T1(1) = repeated->T0(1);
    restore_walls(*repeated);
    repeated->DT = 0.5f;
    ASSERT_EQ(HEATTR(*repeated), 0);

    auto once = condensing_box();
    once->DT = 0.5f;
    ASSERT_EQ(HEATTR(*once), 0);

    EXPECT_EQ(twall(*repeated, 0), twall(*once, 0));
    EXPECT_EQ(twall(*repeated, 1), twall(*once, 1));
    EXPECT_EQ(packed(repeated->QENVIR, 1)(1, 1), packed(once->QENVIR, 1)(1, 1));
    EXPECT_NEAR(packed(once->QENVIR, 1)(1, 1), 1007.0f, 0.01f);
}

// What was kept is put back once: a restore without a save before it, as a second
// restore after one save, leaves the walls as they are.
TEST(HeatStep, WallsArePutBackOncePerSave) {
    auto s = boxes(1);
    add_wall(*s, 320.0f, 10.0f, 20.0f);
    auto &q = packed(s->QENVIR, 1)(1, 1);
    auto &tw0 = packed(s->TWALL, 1, 1, 0)(1, 0);
    auto walls_become = [&](double t, float flux) {
        tw0 = t;
        q = flux;
    };
    walls_become(330.0, 7.0f);
    restore_walls(*s);
    EXPECT_EQ(tw0, 330.0) << "nothing kept yet";
    EXPECT_EQ(q, 7.0f) << "nothing kept yet";

    save_walls(*s);
    walls_become(340.0, 9.0f);
    restore_walls(*s);
    EXPECT_EQ(tw0, 330.0);
    EXPECT_EQ(q, 7.0f);

    walls_become(350.0, 11.0f);
    restore_walls(*s);
    EXPECT_EQ(tw0, 350.0) << "put back a second time";
    EXPECT_EQ(q, 11.0f) << "put back a second time";
}

// A closed box (100 m3, 1e5 J/K) behind one wall of 20 m2 whose side 2 faces an
// environment box without heat transfer. The wall has two surface nodes 0.02 m apart
// (conductivity 1 W/(m K), diffusivity 1e-6 m2/s: half cells of 1e4 J/(m2 K), conductance
// 50 W/(m2 K)). Over an accepted step the gas gains what it draws from the surface at its
// start-of-attempt temperature, the wall stores what passes its surface at the new
// temperatures, and the two differ by the lag of the surface temperature.
TEST(HeatStep, EnergyOfABoxAndItsWall) {
    struct Case {
        const char *name;
        float gas, wall;
        double dp;
    };
    const Case cases[] = {
        {"gas and wall at one temperature stay there", 320.0f, 320.0f, 0.0},
        {"a warm wall heats the gas and cools", 300.0f, 350.0f, 100.0},
    };
    for (const Case &c : cases) {
        auto s = boxes(1);
        const float alfa = 10.0f, area = 20.0f;
        s->VOL(1) = 100.0f;
        s->T0(1) = s->T1(1) = c.gas;
        s->T1(2) = c.gas; // the environment box
        s->P1(1) = 1.0e5 + c.dp;
        add_wall(*s, c.wall, alfa, area);
        auto tw = packed(s->TWALL, 1, 1, 0);

        ASSERT_EQ(HEATTR(*s), 0) << c.name;
        if (c.gas != c.wall) {
            ASSERT_NE(tw(1, 0), static_cast<double>(c.wall)) << c.name << ": no wall step";
        }

        const double T1 = s->T1(1), dt = s->DT;
        const double gas_gain = 1.0e5 * (T1 - c.gas) - 100.0 * c.dp;
        const double drawn = alfa * area * (c.wall - T1) * dt;
        const double stored = area * 1.0e4 * ((tw(1, 0) - c.wall) + (tw(1, 1) - c.wall));
        const double passed = alfa * area * (T1 - tw(1, 0)) * dt;
        const double lag = alfa * area * (c.wall - tw(1, 0)) * dt;
        EXPECT_NEAR(gas_gain, drawn, 1.0e-3 * std::fabs(drawn) + 1.0) << c.name;
        EXPECT_NEAR(stored, passed, 1.0e-6 * std::fabs(passed) + 1.0e-3) << c.name;
        EXPECT_NEAR(gas_gain + stored, lag, 1.0e-3 * std::fabs(drawn) + 1.0) << c.name;
        if (c.gas == c.wall) {
            EXPECT_EQ(s->T1(1), c.gas) << c.name;
            EXPECT_NEAR(tw(1, 0), c.wall, 1.0e-9) << c.name;
            EXPECT_NEAR(tw(1, 1), c.wall, 1.0e-9) << c.name;
        }
    }
}

TEST(HeatStep, ABoxWithoutMatterStopsTheRun) {
    auto s = boxes(3, 2);
    s->ROGAS(2) = 0.0f;
    s->TIMEF = 12.5f;
    try {
        HEATTR(*s);
        FAIL() << "no fault";
    } catch (const RunFault &f) {
        const std::string m = f.what();
        EXPECT_NE(m.find("box 2 holds no matter"), std::string::npos) << m;
        EXPECT_NE(m.find("12.5 s"), std::string::npos) << m;
    }
}

} // namespace koral
