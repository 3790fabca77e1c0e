// Whole runs of real models with the model's own step phases: the runs end cleanly
// with finite histories, and the inventories of the gases and the water change only
// by the supply and the recombiners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/fault.h"
#include "output/number_format.h"
#include "run/entry.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace koral {

namespace {

namespace fs = std::filesystem;

const fs::path FULL_CAPACITY = fs::path(KORAL_FIXTURES) / "full_capacity.input";
const fs::path RECOMBINING = fs::path(KORAL_FIXTURES) / "recombining.input";
const fs::path UNIFORM = fs::path(KORAL_FIXTURES) / "uniform.input";
const fs::path EXAMPLE = fs::path(KORAL_EXAMPLES) / "containment" / "koral.input";

// Masses over the boxes [kg], summed in double precision.
struct Inventory {
    double nitrogen = 0, oxygen = 0, hydrogen = 0, noble = 0, water = 0;
};

Inventory inventory(const State &s) {
    Inventory m;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const double v = s.VOL(i);
        m.nitrogen += s.ROAR(i) * v;
        m.oxygen += s.ROO2(i) * v;
        m.hydrogen += s.ROH2(i) * v;
        m.noble += (static_cast<double>(s.ROARG(i)) + s.ROKR(i) + s.ROXE(i)) * v;
        // Vapour, suspended drops, the pool and the water collected for the next pool
        // update.
        m.water += (static_cast<double>(s.ROV(i)) + s.RODROP(i)) * v + s.VWAT0(i) + s.VWAT1(i);
    }
    return m;
}

// What the recombiners have removed (hydrogen, oxygen) and produced (vapour) since
// time 0 [kg]: the part in whole quanta and the part not yet moved into quanta.
struct Recombined {
    double hydrogen = 0, oxygen = 0, vapour = 0;
};

Recombined recombined(const State &s) {
    Recombined r;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        r.hydrogen += static_cast<double>(s.H2REC(i)) + s.AN_RECH2(i);
        r.oxygen += static_cast<double>(s.O2REC(i)) + s.AN_RECO2(i);
        r.vapour += static_cast<double>(s.VREC(i)) + s.AN_RECV(i);
    }
    return r;
}

// The model's phases with the built-in scenario switched off: no source acts.
StepPhases without_sources() {
    StepPhases p = model_phases();
    p.INPUT = [](State &, float &) {};
    return p;
}

// A model run in its own folder under the working directory, from koral.input to
// the end time.
struct ModelRun {
    std::unique_ptr<State> s = std::make_unique<State>();
    Inventory start;
    I4 steps = 0;

    ModelRun(const fs::path &model, const StepPhases &phases, const std::string &folder,
             float end = 625.0f) {
        const fs::path here = fs::current_path();
        fs::create_directory(folder);
        fs::copy_file(model, fs::path(folder) / "koral.input");
        fs::current_path(folder);
        try {
            check_init_status(*s, KORAL_INIT(*s));
            start = inventory(*s);
            steps = KORAL_STEP(*s, end, phases);
        } catch (...) {
            fs::current_path(here);
            throw;
        }
        fs::current_path(here);
    }

    // The densities are single precision: each transport sub-step (at most five in a
    // step) rounds every density once, so over the run an inventory can move by that
    // much of itself without any fault. The solver tolerance adds nothing visible.
    double tolerance(double mass) const {
        return 5.0 * steps * std::numeric_limits<float>::epsilon() * std::fabs(mass);
    }
};

// Every value of every history record in `folder` is a finite number; returns the
// number of records read.
int expect_finite_histories(const fs::path &folder) {
    int records = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".out" || name == "diagnos.out")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::getline(in, line); // the header
        int row = 1;
        while (std::getline(in, line)) {
            ++row;
            ++records;
            std::istringstream fields(line);
            std::string field;
            while (fields >> field) {
                float value = 0.0f;
                EXPECT_TRUE(read_e(field, 4, value) && std::isfinite(value))
                    << name << ", line " << row << ": \"" << field << "\"";
            }
        }
    }
    return records;
}

using WholeRun = testing_support::InTempFolder;

} // namespace

TEST_F(WholeRun, ModelsRunTo625SecondsWithFiniteHistories) {
    for (const fs::path &model : {EXAMPLE}) {
        SCOPED_TRACE(model.string());
        const std::string folder =
            model.parent_path().filename().string() + "-" + model.stem().string();
        const ModelRun run(model, model_phases(), folder);
        EXPECT_GT(run.steps, 0);
        EXPECT_EQ(run.s->TIMEF, 625.0f);
        EXPECT_GT(expect_finite_histories(folder), 0);
    }
}

TEST_F(WholeRun, FullCapacityModelRunsTo625SecondsWithFiniteHistories) {
    const ModelRun run(FULL_CAPACITY, model_phases(), "full_capacity");
    EXPECT_EQ(run.s->TIMEF, 625.0f);
    EXPECT_GT(expect_finite_histories("full_capacity"), 0);
}

// With no source acting, the junction flows only move nitrogen and the noble gases
// between the boxes.
TEST_F(WholeRun, WithoutSourcesNitrogenAndNobleGasesStayConstant) {
    for (const fs::path &model : {RECOMBINING, FULL_CAPACITY, EXAMPLE}) {
        SCOPED_TRACE(model.string());
        const ModelRun run(model, without_sources(), model.stem().string());
        const Inventory end = inventory(*run.s);
        EXPECT_NEAR(end.nitrogen, run.start.nitrogen, run.tolerance(run.start.nitrogen));
        EXPECT_NEAR(end.noble, run.start.noble, run.tolerance(run.start.noble));
    }
}

// What the recombiner sinks and source took out of or put into the gas of the boxes in
// the accepted attempts of a run [kg]: the rates of the attempt times its step.
struct Applied {
    double hydrogen = 0, oxygen = 0, vapour = 0;
};

// The phases without sources, tallying what the recombiners apply in the transport.
StepPhases tallying_recombiners(Applied &applied) {
    StepPhases p = without_sources();
    p.TRANS = [trans = p.TRANS, &applied](State &s) {
        Applied attempt;
        for (I4 i = 1; i <= s.NBOX; ++i) {
            attempt.hydrogen += static_cast<double>(s.SCHMH2(i)) * s.DT;
            attempt.oxygen += static_cast<double>(s.SCHMO2(i)) * s.DT;
            attempt.vapour += static_cast<double>(s.SCHMV(i)) * s.DT;
        }
        const std::int32_t status = trans(s);
        if (status == 0) {
            applied.hydrogen += attempt.hydrogen;
            applied.oxygen += attempt.oxygen;
            applied.vapour += attempt.vapour;
        }
        return status;
    };
    return p;
}

// With no source acting, only the recombiners take hydrogen and oxygen out of the gas,
// and the vapour they produce is the only water that arrives: in a model whose
// recombiners remove a good part of its hydrogen, the inventories change by exactly
// what the sinks applied. The accounts book each step's new rate over the step just
// completed while the sinks act over the next one, so they run about one step's
// removal ahead of what left the gas.
TEST_F(WholeRun, WithoutSourcesTheRecombinersAloneChangeHydrogenOxygenAndWater) {
    Applied applied;
    const ModelRun run(RECOMBINING, tallying_recombiners(applied), "recombining");
    ASSERT_EQ(run.s->TIMEF, 625.0f);
    const Inventory end = inventory(*run.s);
    EXPECT_GT(applied.hydrogen, 0.25 * run.start.hydrogen);
    EXPECT_NEAR(run.start.hydrogen - end.hydrogen, applied.hydrogen,
                run.tolerance(run.start.hydrogen));
    EXPECT_NEAR(run.start.oxygen - end.oxygen, applied.oxygen, run.tolerance(run.start.oxygen));
    EXPECT_NEAR(end.water - run.start.water, applied.vapour, run.tolerance(end.water));

    const Recombined r = recombined(*run.s);
    EXPECT_NEAR(r.hydrogen, applied.hydrogen, 0.02 * applied.hydrogen);
    EXPECT_NEAR(r.oxygen, applied.oxygen, 0.02 * applied.oxygen);
    EXPECT_NEAR(r.vapour, applied.vapour, 0.02 * applied.vapour);
}

// The built-in scenario supplies 45 kg/s of nitrogen and 12 kg/s of oxygen to box 1;
// its forced outflow runs between boxes and changes no inventory.
TEST_F(WholeRun, WithTheScenarioNitrogenAndOxygenGrowByTheirSupply) {
    for (const fs::path &model : {EXAMPLE}) {
        SCOPED_TRACE(model.string());
        const ModelRun run(model, model_phases(), model.stem().string());
        ASSERT_EQ(run.s->TIMEF, 625.0f);
        const Inventory end = inventory(*run.s);
        const Recombined r = recombined(*run.s);
        EXPECT_NEAR(end.nitrogen - run.start.nitrogen, 45.0 * 625.0, run.tolerance(end.nitrogen));
        EXPECT_NEAR(end.oxygen - run.start.oxygen, 12.0 * 625.0 - r.oxygen,
                    run.tolerance(end.oxygen));
        EXPECT_NEAR(run.start.hydrogen - end.hydrogen, r.hydrogen,
                    run.tolerance(run.start.hydrogen));
    }
}

// Boxes at one elevation, of one composition, at one temperature and pressure, with
// walls and the environment at that temperature, no recombiners and no sources: no
// force drives a flow and no heat flows, so the model stays where it started.
TEST_F(WholeRun, UniformModelStaysUniform) {
    const ModelRun run(UNIFORM, without_sources(), "uniform");
    const State &s = *run.s;
    const float temperature = 300.0f; // gas, walls and environment
    for (I4 i = 1; i <= s.NBOX; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(s.P1(i), s.P1(1), 1e-6 * s.P1(1));
        EXPECT_NEAR(s.T1(i), temperature, 1e-4f);
        EXPECT_NEAR(s.ROV(i), 0.01f, 1e-7f);
        EXPECT_NEAR(s.ROO2(i), 0.27f, 1e-6f);
        EXPECT_NEAR(s.ROAR(i), 0.89f, 1e-6f);
    }
    EXPECT_NEAR(inventory(s).nitrogen, run.start.nitrogen, 1e-6 * run.start.nitrogen);
    for (I4 k = 1; k <= s.NCONN; ++k)
        EXPECT_NEAR(s.VEL1(k), 0.0f, 1e-6f) << "junction " << k;
    // The wall nodes, held with NWALL as leading dimension after the wall set-up.
    for (I4 w = 1; w <= s.NWALL; ++w)
        for (I4 n = 0; n <= s.NWSTEP(w); ++n)
            EXPECT_NEAR(s.TWALL.place(w + s.NWALL * n), temperature, 1e-3)
                << "wall " << w << ", node " << n;
}

// Settings that no step can meet stop the run after 100 rejections of one step, with a
// message that names the setting and the values that failed it.
TEST_F(WholeRun, ASettingNoStepCanMeetStopsTheRunNamingIt) {
    struct Case {
        const char *item; // the item whose value changes
        const char *from; // its value in the example
        const char *to;   // the value no step can meet
        const char *says; // what the message names
    };
    const Case cases[] = {
        {"Item 24: BALMAX", "\n1.0E-3\n", "\n0\n",
         "rejected by PVEL: the largest relative mass imbalance BALM "},
        {"Item 25: ITRMAX", "\n100\n", "\n1\n", "sweeps, more than ITRMAX 1"},
    };
    const std::string example = testing_support::read_text(EXAMPLE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        std::string text = example;
        const auto item = text.find(c.item);
        ASSERT_NE(item, std::string::npos);
        const auto value = text.find(c.from, item);
        ASSERT_NE(value, std::string::npos);
        text.replace(value, std::string(c.from).size(), c.to);
        const fs::path model = fs::absolute("changed.input");
        testing_support::write_text(model, text);
        try {
            const ModelRun run(model, model_phases(), std::string(c.item).substr(8));
            ADD_FAILURE() << "the run reached " << run.s->TIMEF << " s";
        } catch (const RunFault &f) {
            const std::string m = f.what();
            EXPECT_EQ(f.status, 2);
            EXPECT_NE(m.find("rejected 100 times in a row"), std::string::npos) << m;
            EXPECT_NE(m.find(c.says), std::string::npos) << m;
        }
        fs::remove(model);
    }
}

} // namespace koral
