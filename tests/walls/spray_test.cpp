#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/state.h"
#include "props/steam_table.h"
#include "walls/spray.h"

namespace koral {

namespace {

// nbox boxes of 100 m3 with nitrogen (0.8 kg/m3) and vapour at 350 K after a step of 1 s
// ending at 10 s; the spray network is given as levels of boxes and spray junctions
// (source box, receiving box, fraction).
struct Junction {
    int from, to;
    float part;
};

std::unique_ptr<State> spray_model(int nbox, const std::vector<std::vector<int>> &levels,
                                   const std::vector<Junction> &junctions = {}) {
    auto s = std::make_unique<State>();
    s->NBOX = nbox;
    s->DT = 1.0f;
    s->TIME = 10.0;
    for (int i = 1; i <= nbox; ++i) {
        s->VOL(i) = 100.0f;
        s->T1(i) = 350.0f;
        s->ROAR(i) = 0.8f;
        s->ROV(i) = 0.2f;
        s->RV(i) = 2.3e6f;
    }
    s->NSPLEV = static_cast<I4>(levels.size());
    auto sys = packed(s->MXSYSS, nbox + 1, 0, 1);
    for (int L = 1; L <= s->NSPLEV; ++L) {
        sys(0, L) = static_cast<I4>(levels[L - 1].size());
        for (int k = 1; k <= sys(0, L); ++k) {
            sys(k, L) = levels[L - 1][k - 1];
            if (L == 1)
                s->NBXSPR(sys(k, L)) = 1;
        }
    }
    s->NJSPR = junctions.empty() ? 1 : static_cast<I4>(junctions.size());
    auto jun = packed(s->JUNSPR, s->NJSPR);
    auto mx = packed(s->MXSPR, nbox, 1, 0);
    for (int k = 1; k <= static_cast<int>(junctions.size()); ++k) {
        const Junction &j = junctions[k - 1];
        jun(k, 1) = j.from;
        jun(k, 2) = j.to;
        s->PARTJN(k) = j.part;
        mx(j.from, ++mx(j.from, 0)) = -k;
        mx(j.to, ++mx(j.to, 0)) = k;
        s->MAXSJ = std::max({s->MAXSJ, mx(j.from, 0), mx(j.to, 0)});
    }
    return s;
}

float spg(State &s, int b, int c) {
    return packed(s.SPG, s.NBOX)(b, c);
}
float spt(State &s, int b, int c) {
    return packed(s.SPT, s.NBOX)(b, c);
}

float saturated_density(float T) {
    float rho = 0.0f;
    if (T > 273.16f)
        PROPWS(1, 7, T, rho);
    return rho;
}

float water_heat_capacity(float T) {
    float cw = 4181.01f;
    if (T > 273.16f)
        PROPWS(1, 8, T, cw);
    return cw;
}

void evaluate_cascade(State &s) {
    WSPRAY(s.NBOX, s.NJSPR, s.MAXSJ, 5, s.NSPLEV, view(s.NBXSPR), view(s.PARTJN), view(s.TIMESP),
           packed(s.JUNSPR, s.NJSPR), packed(s.MXSPR, s.NBOX, 1, 0),
           packed(s.MXSYSS, s.NBOX + 1, 0, 1), static_cast<float>(s.TIME), s.DT, view(s.T1),
           view(s.ROGAS), view(s.CGAS), view(s.ROV), view(s.RV), view(s.VOL), view(s.GSPRAY),
           view(s.TSPRAY), packed(s.SPG, s.NBOX), packed(s.SPT, s.NBOX), view(s.SPROD),
           view(s.DRODDT), view(s.DQSP), view(s.SQSP), view(s.SGPSP));
}

} // namespace

TEST(Spray, NoSprayInputClearsTheSprayTerms) {
    auto s = spray_model(2, {{1, 2}});
    s->TSPEND = 1.0e9f;
    for (int i = 1; i <= 2; ++i) {
        s->GSPRAY(i) = s->TSPRAY(i) = s->DQSP(i) = s->SQSP(i) = 1.0f;
        s->SGPSP(i) = s->SPROD(i) = s->DRODDT(i) = 1.0f;
        packed(s->SPG, 2)(i, 2) = 3.0f;
        packed(s->SPT, 2)(i, 2) = 320.0f;
    }
    SPRAY(*s);
    EXPECT_EQ(s->TSPEND, 0.0f);
    for (int i = 1; i <= 2; ++i) {
        for (float v : {s->GSPRAY(i), s->TSPRAY(i), s->DQSP(i), s->SQSP(i), s->SGPSP(i),
                        s->SPROD(i), s->DRODDT(i)})
            EXPECT_EQ(v, 0.0f) << "box " << i;
        EXPECT_EQ(spg(*s, i, 2), 3.0f) << "box " << i;
        EXPECT_EQ(spt(*s, i, 2), 320.0f) << "box " << i;
    }
}

// A spray given with an enthalpy above 100 J/kg enters at the temperature of saturated
// liquid of that enthalpy; at or below 100 (or off the table) the temperature stands.
TEST(Spray, SprayTemperatureFromItsEnthalpy) {
    struct Case {
        float enthalpy, temperature;
    };
    const Case cases[] = {{0.0f, 290.0f}, {100.0f, 290.0f}, {419000.0f, 373.15f}, {5.0e6f, 290.0f}};
    for (const Case &c : cases) {
        auto s = spray_model(1, {{1}});
        s->GSPR0(1) = 2.0f;
        s->ESPR0(1) = c.enthalpy;
        s->TSPR0(1) = 290.0f;
        SPRAY(*s);
        EXPECT_EQ(s->TSPR0(1), c.temperature) << c.enthalpy;
        EXPECT_EQ(s->TSPRAY(1), c.temperature) << c.enthalpy;
        EXPECT_EQ(spt(*s, 1, 1), c.temperature) << c.enthalpy;
        EXPECT_EQ(s->TSPEND, 1.0e9f);
    }
}

// The drops, the held-up water and the gas come to the temperature at which the latent
// heat of the vapour above saturation has been taken up as sensible heat; the water
// leaving the box is the spray that entered plus the condensate.
TEST(Spray, DropsComeToEquilibriumAndCondense) {
    struct Case {
        const char *name;
        float vapour, spray_temperature;
        bool condenses;
    };
    const Case cases[] = {
        {"cold spray in humid gas", 0.35f, 300.0f, true},
        {"spray at the temperature of saturated gas", saturated_density(350.0f), 350.0f, false},
        {"cold spray in dry gas", 0.01f, 300.0f, false},
        {"warm spray in moist gas", 0.1f, 330.0f, false},
        {"warm spray in humid gas", 0.35f, 330.0f, true},
        {"cold spray in steam-laden gas", 0.6f, 280.0f, true},
    };
    for (const Case &c : cases) {
        auto s = spray_model(1, {{1}});
        s->ROV(1) = c.vapour;
        s->GSPR0(1) = 20.0f;
        s->TSPR0(1) = c.spray_temperature;
        SPRAY(*s);
        ASSERT_GT(s->CGAS(1), 500.0f) << c.name << ": gas properties refreshed";
        EXPECT_FLOAT_EQ(s->ROGAS(1), 0.8f + c.vapour) << c.name;

        const float T = spt(*s, 1, 2);
        const float cw = water_heat_capacity(c.spray_temperature);
        const double Cb = double(s->ROGAS(1)) * s->CGAS(1) / s->RV(1);
        const double Cs = 20.0 * cw * s->DT / (s->VOL(1) * double(s->RV(1)));
        // The balance Cb (T - 350) + Cs (T - spray) = vapour - saturated density(T) holds
        // whether or not the vapour condenses (in dry gas the drops cool as if they
        // evaporated, but the condensation rate never turns negative). Its root, found by
        // bisection (the left side less the right one rises with T):
        auto excess = [&](double x) {
            return Cb * (x - 350.0) + Cs * (x - c.spray_temperature) - c.vapour +
                   saturated_density(static_cast<float>(x));
        };
        double lo = 274.0, hi = 470.0;
        ASSERT_LT(excess(lo), 0.0) << c.name;
        ASSERT_GT(excess(hi), 0.0) << c.name;
        while (hi - lo > 1.0e-9) {
            const double mid = 0.5 * (lo + hi);
            (excess(mid) > 0.0 ? hi : lo) = mid;
        }
        // The iteration stops on a correction of at most 0.001 K. Here DRODT is close
        // enough to the slope of the tabulated saturated density that each pass cuts the
        // error at least fivefold, so the last iterate lies within a quarter of its
        // correction from the root; 0.3e-3 K leaves room for rounding T to single precision.
        EXPECT_NEAR(T, lo, 0.3e-3) << c.name;
        if (c.condenses)
            EXPECT_GT(s->SGPSP(1), 0.0f) << c.name;
        else
            EXPECT_NEAR(s->SGPSP(1), 0.0f, 1.0e-3f) << c.name;
        EXPECT_FLOAT_EQ(spg(*s, 1, 2), 20.0f + s->SGPSP(1)) << c.name;
        EXPECT_FLOAT_EQ(s->DRODDT(1), (20.0f + s->SGPSP(1)) / 100.0f) << c.name;
        EXPECT_FLOAT_EQ(s->DQSP(1), 20.0f * cw) << c.name;
        EXPECT_FLOAT_EQ(s->SQSP(1), s->DQSP(1) * c.spray_temperature + s->SGPSP(1) * s->RV(1))
            << c.name;
    }
}

// Before its start time a box passes nothing on and its drops accumulate.
TEST(Spray, DropsAccumulateBeforeTheStartTime) {
    auto s = spray_model(1, {{1}});
    s->ROV(1) = 0.35f;
    s->GSPR0(1) = 20.0f;
    s->TSPR0(1) = 300.0f;
    s->TIMESP(1) = 100.0f;
    SPRAY(*s);
    EXPECT_EQ(spg(*s, 1, 2), 0.0f);
    EXPECT_EQ(spt(*s, 1, 2), 0.0f);
    const float rate = (20.0f + s->SGPSP(1)) / 100.0f;
    EXPECT_FLOAT_EQ(s->DRODDT(1), rate);
    SPRAY(*s);
    EXPECT_FLOAT_EQ(s->SPROD(1), rate * s->DT);
    EXPECT_EQ(spg(*s, 1, 2), 0.0f);
}

// From its start time on, the model time equal to it included, a box passes its spray
// with the condensate on. The held-up water then gains what enters and condenses and
// loses what left at the previous evaluation: with the nozzle throttled from 20 to
// 10 kg/s, more leaves than enters and the held-up water shrinks.
TEST(Spray, HeldUpWaterLosesWhatLeftAtThePreviousEvaluation) {
    auto s = spray_model(1, {{1}});
    s->ROV(1) = 0.35f;
    s->GSPR0(1) = 20.0f;
    s->TSPR0(1) = 300.0f;
    s->TIMESP(1) = 10.0f; // the model time
    SPRAY(*s);
    const float left = spg(*s, 1, 2);
    EXPECT_FLOAT_EQ(left, 20.0f + s->SGPSP(1));
    const float rate = s->DRODDT(1);

    s->GSPR0(1) = 10.0f;
    SPRAY(*s);
    EXPECT_FLOAT_EQ(s->SPROD(1), rate * s->DT);
    EXPECT_FLOAT_EQ(s->DRODDT(1), (10.0f - left + s->SGPSP(1)) / 100.0f);
    EXPECT_LT(s->DRODDT(1), 0.0f);
}

// With spray in two boxes the cascade is evaluated once per step: the held-up water of
// each box advances by one step's rate.
TEST(Spray, TwoSprayingBoxesAdvanceTheirWaterOnce) {
    auto s = spray_model(2, {{1, 2}});
    for (int i = 1; i <= 2; ++i) {
        s->GSPR0(i) = 5.0f;
        s->TSPR0(i) = 300.0f;
        s->SPROD(i) = 0.5f;
        s->DRODDT(i) = 0.1f;
    }
    SPRAY(*s);
    EXPECT_FLOAT_EQ(s->SPROD(1), 0.6f);
    EXPECT_FLOAT_EQ(s->SPROD(2), 0.6f);
}

// Spray in box 1 only; junction 1 hands half of what leaves box 1 to box 3 (level 2),
// which takes it at the next evaluation and keeps its spray terms although it has no
// spray input of its own and is numbered above the spraying box. Box 2 takes no part.
TEST(Spray, ReceivingLevelTakesItsShareAtTheNextEvaluation) {
    auto s = spray_model(3, {{1}, {3}}, {{1, 3, 0.5f}});
    s->ROV(1) = 0.35f;
    s->GSPR0(1) = 20.0f;
    s->TSPR0(1) = 300.0f;

    SPRAY(*s);
    const float out1 = spg(*s, 1, 2);
    EXPECT_FLOAT_EQ(spg(*s, 3, 1), 0.5f * out1);
    EXPECT_EQ(spt(*s, 3, 1), spt(*s, 1, 2));
    EXPECT_EQ(s->DQSP(3), 0.0f) << "evaluated before anything was handed to it";

    const float handed_temperature = spt(*s, 3, 1);

    SPRAY(*s);
    EXPECT_FLOAT_EQ(spg(*s, 3, 1), 0.5f * spg(*s, 1, 2));
    EXPECT_FLOAT_EQ(s->DQSP(3), 0.5f * out1 * water_heat_capacity(handed_temperature));
    EXPECT_GT(s->SQSP(3), 0.0f);
    EXPECT_GT(spg(*s, 3, 2), 0.0f) << "box 3 passes its spray on to the pools";
    EXPECT_EQ(s->TSPEND, 1.0e9f);
    for (float v : {s->DQSP(2), s->SQSP(2), s->SGPSP(2), s->SPROD(2), s->DRODDT(2), spg(*s, 2, 1)})
        EXPECT_EQ(v, 0.0f) << "box 2";
}

// Box 3 is fed by junction 1 from box 1 (half) and junction 2 from box 2 (a quarter).
// The last junction of its list whose source box passes spray on sets what enters it;
// the flows are not added, and a source that passes nothing leaves the entering spray as
// it was.
TEST(Spray, LastFeedingJunctionThatPassesSpraySetsTheEnteringSpray) {
    struct Case {
        const char *name;
        float start1, start2;
        int source;
        float part;
    };
    const Case cases[] = {
        {"both pass: the later junction", 0.0f, 0.0f, 2, 0.25f},
        {"box 2 passes nothing: junction 1", 0.0f, 1.0e3f, 1, 0.5f},
        {"neither passes: kept", 1.0e3f, 1.0e3f, 0, 0.0f},
    };
    for (const Case &c : cases) {
        auto s = spray_model(3, {{1, 2}, {3}}, {{1, 3, 0.5f}, {2, 3, 0.25f}});
        s->GSPR0(1) = 20.0f;
        s->TSPR0(1) = 300.0f;
        s->GSPR0(2) = 8.0f;
        s->TSPR0(2) = 290.0f;
        s->TIMESP(1) = c.start1;
        s->TIMESP(2) = c.start2;
        packed(s->SPG, 3)(3, 1) = 4.0f; // handed over at the previous evaluation
        packed(s->SPT, 3)(3, 1) = 310.0f;
        SPRAY(*s);
        if (c.source == 0) {
            EXPECT_EQ(spg(*s, 3, 1), 4.0f) << c.name;
            EXPECT_EQ(spt(*s, 3, 1), 310.0f) << c.name;
        } else {
            EXPECT_GT(spg(*s, c.source, 2), 0.0f) << c.name;
            EXPECT_EQ(spg(*s, 3, 1), c.part * spg(*s, c.source, 2)) << c.name;
            EXPECT_EQ(spt(*s, 3, 1), spt(*s, c.source, 2)) << c.name;
        }
    }
}

// Just below the triple point the saturated vapour density has a kink, and for these
// inputs the drop-temperature iterates cycle without end; the evaluation stops after its
// last pass and hands on that iterate.
TEST(Spray, DropTemperatureIterationEndsNearTheTriplePoint) {
    auto s = spray_model(1, {{1}});
    s->T1(1) = 268.0f;
    s->ROV(1) = 0.0016f;
    s->ROGAS(1) = 0.5f;
    s->CGAS(1) = 1000.0f;
    s->RV(1) = 2.5e6f;
    s->VOL(1) = 1.0f;
    s->GSPRAY(1) = 25.0f / 4181.01f; // entering spray worth 1e-5 kg/(m3 K) of vapour
    s->TSPRAY(1) = 268.0f;

    // Premise: the drop-temperature map has no fixed point here within 0.001 K.
    const double Cb = 0.5 * 1000.0 / 2.5e6;
    const double Cs = 1.0e-5;
    auto next = [&](double T) {
        const float Tf = static_cast<float>(T);
        const double slope = Tf > 273.16f ? DRODT(Tf) : 0.0;
        return (Cb * 268.0 + 0.0016 + Cs * 268.0 - saturated_density(Tf) + slope * T) /
               (Cb + Cs + slope);
    };
    for (double T = 262.0; T < 280.0; T += 0.0005)
        ASSERT_GT(std::fabs(next(T) - T), 0.0005) << T;

    evaluate_cascade(*s);
    const float T = spt(*s, 1, 2);
    EXPECT_TRUE(std::isfinite(T));
    EXPECT_GT(T, 255.0f);
    EXPECT_LT(T, 290.0f);
    EXPECT_GE(s->SGPSP(1), 0.0f);
}

} // namespace koral
