#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "flow/tfunc1.h"
#include "output/output_test_support.h"

namespace koral {

using testing_support::read_lines;
namespace fs = std::filesystem;

namespace {

constexpr double MOLAR_DENSITY = 1.0e5 / (8.314 * 300.0); // [mol/m3] at 1 bar, 300 K

class EndOfStep : public testing_support::InTempFolder {
  protected:
    void SetUp() override {
        InTempFolder::SetUp();
        reset();
    }

    // A fresh state: two boxes of 1 m3 with air, a step of 1 s that grows.
    void reset() {
        s = std::make_unique<State>();
        s->NBOX = 2;
        s->EPSMCH = 10.0f * std::ldexp(1.0f, -24);
        s->DTINC = 1.2f;
        s->ITRINC = 10;
        s->ITRMXO = 3; // below ITRINC: the step grows
        s->DT = 1.0f;
        s->DTNEW = 1.0f;
        for (int i = 1; i <= 2; ++i) {
            s->VOL(i) = 1.0f;
            gas(i, 0.0, 0.21);
        }
    }

    // Box i at 1 bar and 300 K with the given hydrogen and oxygen mole fractions, the
    // rest nitrogen.
    void gas(int i, double xH2, double xO2) {
        s->P1(i) = 1.0e5;
        s->T1(i) = 300.0f;
        s->ROH2(i) = static_cast<float>(xH2 * MOLAR_DENSITY * 0.002);
        s->ROO2(i) = static_cast<float>(xO2 * MOLAR_DENSITY * 0.032);
        s->ROAR(i) = static_cast<float>((1.0 - xH2 - xO2) * MOLAR_DENSITY * 0.028);
        molar_mass(i);
    }

    void molar_mass(int i) {
        s->ROGAS(i) = s->ROH2(i) + s->ROO2(i) + s->ROAR(i);
        s->AMJU(i) =
            s->ROGAS(i) / (s->ROH2(i) / 0.002f + s->ROO2(i) / 0.032f + s->ROAR(i) / 0.028f);
    }

    // n recombiner units of 18.3 capacity in box i.
    void recombiners(int i, int n) {
        s->NUMREK(i) = n;
        s->IRVKBX(i) = 1000;
    }

    std::unique_ptr<State> s;
};

} // namespace

// The step first grows, then the recombiners may shorten it to the time in which they
// would use up the scarcer reactant of their box.
TEST_F(EndOfStep, StepGrowthComesBeforeTheRecombinerLimit) {
    enum Limit { HYDROGEN, OXYGEN, NONE };
    struct Case {
        const char *what;
        double xH2, xO2;
        float dtnew;
        bool growth;
        Limit limit;
        float expected; // for NONE
    };
    const Case cases[] = {
        {"hydrogen scarcer: grown, then limited", 0.04, 0.20, 1.0f, true, HYDROGEN, 0},
        {"oxygen scarcer", 0.10, 0.04, 1.0f, true, OXYGEN, 0},
        {"exact stoichiometry uses the hydrogen limit", 0.0, 0.0, 1.0f, true, HYDROGEN, 0},
        {"below the limit the step stays as grown", 0.04, 0.20, 0.1f, true, NONE, 0.1f * 1.2f},
        {"without growth, below the limit", 0.04, 0.20, 0.2f, false, NONE, 0.2f},
    };
    for (const Case &c : cases) {
        reset();
        recombiners(1, 100);
        if (c.xH2 == 0.0) {
            // 2 mol/m3 hydrogen and 1 mol/m3 oxygen: 0.5 nH2 = nO2 exactly.
            s->ROH2(1) = 0.004f;
            s->ROO2(1) = 0.032f;
            s->ROAR(1) = 1.0f;
            molar_mass(1);
        } else {
            gas(1, c.xH2, c.xO2);
        }
        s->DTNEW = c.dtnew;
        if (!c.growth)
            s->ITRMXO = s->ITRINC;
        TFUNC1(*s);

        const double dt = s->DTNEW;
        const double h2_left = static_cast<double>(s->ROH2(1)) - s->SCHMH2(1) * dt;
        const double o2_left = static_cast<double>(s->ROO2(1)) - s->SCHMO2(1) * dt;
        const double moles = static_cast<double>(s->ROGAS(1)) / s->AMJU(1);
        ASSERT_GT(s->SCHMH2(1), 0.0f) << c.what;
        switch (c.limit) {
        case HYDROGEN:
            // Hydrogen down to a mole fraction of about 1e-5; oxygen left over.
            EXPECT_LT(dt, c.dtnew * 1.2f) << c.what;
            EXPECT_NEAR(h2_left / 0.002 / moles, 1.0e-5, 0.1e-5) << c.what;
            EXPECT_GT(o2_left, 1.0e-5 * s->ROO2(1)) << c.what;
            break;
        case OXYGEN:
            EXPECT_LT(dt, c.dtnew * 1.2f) << c.what;
            EXPECT_NEAR(o2_left, 0.0, 1.0e-6 * s->ROO2(1)) << c.what;
            EXPECT_GT(h2_left, 0.1 * s->ROH2(1)) << c.what;
            break;
        case NONE:
            EXPECT_EQ(s->DTNEW, c.expected) << c.what;
            EXPECT_GT(h2_left, 0.0) << c.what;
            break;
        }
    }
}

// A recombiner limit of zero (a box without volume) must not become the proposed step,
// which would stop the run; like a limit that is not a number it sets no limit.
TEST_F(EndOfStep, ALimitThatIsNotPositiveLeavesTheStep) {
    struct Case {
        const char *what;
        double xH2, xO2;
    };
    const Case cases[] = {
        {"hydrogen scarcer", 0.04, 0.20},
        {"oxygen scarcer", 0.10, 0.04},
    };
    for (const Case &c : cases) {
        reset();
        gas(1, c.xH2, c.xO2);
        s->VOL(1) = 0.0f;
        recombiners(1, 10);
        TFUNC1(*s);
        ASSERT_GT(s->SCHMH2(1), s->EPSMCH) << c.what;
        EXPECT_EQ(s->DTNEW, 1.2f) << c.what;
    }
}

// No removal from a box whose hydrogen went below 0, even while other boxes hold
// hydrogen and the rates are computed.
TEST_F(EndOfStep, RecombinersRemoveNothingFromABoxWithoutHydrogen) {
    gas(2, 0.04, 0.20);
    gas(1, 0.0, 0.20);
    s->ROH2(1) = -1.0e-4f;
    recombiners(1, 10);
    recombiners(2, 1);
    TFUNC1(*s);
    EXPECT_GT(s->SCHMH2(2), 0.0f);
    EXPECT_EQ(s->SCHMH2(1), 0.0f);
    EXPECT_EQ(s->SCHMO2(1), 0.0f);
    EXPECT_EQ(s->SCHMV(1), 0.0f);
}

TEST_F(EndOfStep, RecombinersRunOnlyWhenSomeBoxHoldsHydrogen) {
    // A thin gas of hydrogen and oxygen, whose recombiner rate is positive at any
    // hydrogen density: the rates are computed only above 10 EPSMCH [kg/m3].
    const float gate = 10.0f * s->EPSMCH;
    for (const float roh2 : {gate, std::nextafter(gate, 1.0f)}) {
        reset();
        recombiners(1, 1);
        s->SCHREC(1) = 5.0f; // left from the step before
        s->ROH2(1) = roh2;
        s->ROO2(1) = 8.0f * roh2;
        s->ROAR(1) = 0.0f;
        molar_mass(1);
        s->ROH2(2) = s->ROO2(2) = 0.0f;
        TFUNC1(*s);
        if (roh2 == gate) {
            EXPECT_EQ(s->SCHREC(1), 0.0f);
            EXPECT_EQ(s->SCHMH2(1), 0.0f);
            EXPECT_EQ(s->SCHMO2(1), 0.0f);
            EXPECT_EQ(s->SCHMV(1), 0.0f);
            EXPECT_EQ(s->DTNEW, 1.2f);
        } else {
            EXPECT_GT(s->SCHREC(1), 0.0f);
            EXPECT_EQ(s->SCHMH2(1), s->SCHREC(1));
        }
    }
}

TEST_F(EndOfStep, RecombinersKeepTheStoichiometricMassRatio) {
    gas(1, 0.06, 0.20);
    recombiners(1, 40);
    double removed = 0.0;
    for (int step = 1; step <= 20; ++step) {
        s->DT = 0.5f * step;
        TFUNC1(*s);
        removed += static_cast<double>(s->SCHREC(1)) * s->DT;
        // Per kilogram of hydrogen 8 kg of oxygen go and 9 kg of vapour come.
        EXPECT_FLOAT_EQ(s->SCHMO2(1), 8.0f * s->SCHMH2(1));
        EXPECT_FLOAT_EQ(s->SCHMV(1), s->SCHMH2(1) + s->SCHMO2(1));
    }
    const double h2 = static_cast<double>(s->H2REC(1)) + s->AN_RECH2(1);
    const double o2 = static_cast<double>(s->O2REC(1)) + s->AN_RECO2(1);
    const double v = static_cast<double>(s->VREC(1)) + s->AN_RECV(1);
    EXPECT_NEAR(h2, removed, 1e-5 * removed);
    EXPECT_NEAR(o2, 8.0 * removed, 1e-5 * o2);
    EXPECT_NEAR(v, h2 + o2, 1e-5 * v);
    EXPECT_GT(s->AN_RECO2(1), 0.0f); // whole kilograms moved
}

TEST_F(EndOfStep, AccountsMoveAtMostOneQuantumPerStep) {
    const float small = 100.0f * s->EPSMCH; // the quantum without a running recombiner
    struct Case {
        const char *what;
        bool running;
        float h2rec;
        float moved;
    };
    const Case cases[] = {
        {"a large account moves one kilogram", true, 5.0f, 1.0f},
        {"an account equal to the quantum stays", true, 1.0f, 0.0f},
        {"leftovers drain in small quanta", false, 3.0f * small, small},
        {"a leftover equal to the small quantum stays", false, small, 0.0f},
    };
    for (const Case &c : cases) {
        reset();
        s->DT = 1.0e-6f; // adds less than the rounding of the accounts
        if (c.running) {
            gas(1, 0.04, 0.20);
            recombiners(1, 1);
        }
        s->H2REC(1) = c.h2rec;
        s->AN_RECH2(1) = 2.0f;
        TFUNC1(*s);
        EXPECT_EQ(s->SCHREC(1) > 0.0f, c.running) << c.what;
        EXPECT_FLOAT_EQ(s->AN_RECH2(1), 2.0f + c.moved) << c.what;
        EXPECT_FLOAT_EQ(s->H2REC(1), c.h2rec - c.moved) << c.what;
    }
}

TEST_F(EndOfStep, NobleGasSourcesAddToTheModelAccount) {
    s->DT = 2.0f;
    s->SSOURS_RIG(1) = 1.0f;
    s->SSOURS_RIG(3) = 3.0f;
    s->GROARG(1) = 0.5f;
    s->GROARG(2) = 0.25f;
    s->GROKR(2) = 1.0f;
    s->GROXE(1) = 2.0f;
    TFUNC1(*s);
    EXPECT_FLOAT_EQ(s->SSOURS_RIG(1), 2.5f);
    EXPECT_FLOAT_EQ(s->SSOURS_RIG(2), 2.0f);
    EXPECT_FLOAT_EQ(s->SSOURS_RIG(3), 7.0f);
}

TEST_F(EndOfStep, InjectedDustIsBookedPerBoxAndComponent) {
    s->NBOX = 3;
    s->DT = 0.5f;
    auto G = packed(s->GDUSTCOMP, 3);
    for (int c = 1; c <= 4; ++c)
        for (int i = 1; i <= 3; ++i)
            G(i, c) = static_cast<float>(i + 10 * c);
    s->SDUSTCOMPM.place(13) = 99.0; // beyond the 3 x 4 table
    TFUNC1(*s);
    TFUNC1(*s);
    auto M = packed(s->SDUSTCOMPM, 3);
    for (int c = 1; c <= 4; ++c) {
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(M(i, c), static_cast<double>(i + 10 * c)) << i << " " << c;
        EXPECT_EQ(s->SDUSTM(c), 6.0 + 30.0 * c) << c;
    }
    EXPECT_EQ(s->SDUSTCOMPM.place(13), 99.0);
}

// The transport settles dust implicitly: the new density rho1 = rho0 V / (V + gamma DT),
// and it keeps the mass it removed, gamma rho1 DT. Booking that mass keeps airborne
// plus deposited dust equal to what was there; booking gamma rho0 DT would gain dust.
TEST_F(EndOfStep, DepositedDustIsWhatTheSettlingRemoved) {
    s->NBOX = 2;
    s->VOL(2) = 3.0f;
    s->DT = 2.0f;
    auto rho = packed(s->RODUSTCOMP, 2);
    auto rho0 = packed(s->RODUSTCOMP0, 2);
    auto gamma = packed(s->GAMDUSTCOMPSED, 2);
    double initial[5] = {};
    for (int c = 1; c <= 4; ++c)
        for (int i = 1; i <= 2; ++i) {
            rho(i, c) = 0.01f * static_cast<float>(c + i);
            gamma(i, c) = 0.25f * static_cast<float>(c) * s->VOL(i);
            initial[c] += static_cast<double>(rho(i, c)) * s->VOL(i);
        }
    for (int step = 1; step <= 10; ++step) {
        for (int c = 1; c <= 4; ++c)
            for (int i = 1; i <= 2; ++i) {
                rho0(i, c) = rho(i, c);
                rho(i, c) = rho0(i, c) * s->VOL(i) / (s->VOL(i) + gamma(i, c) * s->DT);
                s->memo.DUSTSEDSTEP(i, c) = static_cast<double>(gamma(i, c)) * rho(i, c) * s->DT;
            }
        TFUNC1(*s);
        for (int c = 1; c <= 4; ++c) {
            EXPECT_NEAR(s->DUSTVM(c) + s->DUSTSEDM(c), initial[c], 1e-6 * initial[c])
                << "step " << step << " component " << c;
            auto sed = packed(s->DUSTCOMPSEDM, 2);
            auto vol = packed(s->DUSTCOMPVM, 2);
            EXPECT_EQ(s->DUSTSEDM(c), sed(1, c) + sed(2, c));
            EXPECT_EQ(s->DUSTVM(c), vol(1, c) + vol(2, c));
            EXPECT_EQ(vol(2, c), static_cast<double>(rho(2, c) * 3.0f));
        }
    }
    EXPECT_GT(s->DUSTSEDM(1), 0.5 * initial[1]);
}

TEST_F(EndOfStep, WallCondensationSumsAreClearedForEveryWallSide) {
    for (const int nwall : {3, 0}) {
        reset();
        s->NWALL = nwall;
        for (int k = 1; k <= 7; ++k)
            s->QENVIR.place(k) = 1.0f;
        TFUNC1(*s);
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(s->QENVIR.place(k), k <= 2 * nwall ? 0.0f : 1.0f)
                << nwall << " walls, place " << k;
    }
}

TEST_F(EndOfStep, RunsTheCombustionDiagnostics) {
    s->IDIAGN = 1;
    s->XH2MIN = 0.042f;
    s->TIMEF = 7.0f;
    gas(2, 0.08, 0.20);
    TFUNC1(*s);
    const auto lines = read_lines("diagnos.out");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 34), "  Burning is possible in the box 2");
}

} // namespace koral
