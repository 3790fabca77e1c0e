// Whole runs of real models with the model's own step phases: the runs end cleanly
// with finite histories that agree with each other and with the gas law, and the
// inventories of the gases and the water change only by the supply and the recombiners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/fault.h"
#include "run/entry.h"
#include "support/files.h"
#include "support/histories.h"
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

// The range of a set of temperatures [K], each known to within its own error.
struct Range {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    void add(double t, double error = 0.0) {
        low = std::min(low, t - error);
        high = std::max(high, t + error);
    }
    void add(const Range &r) {
        low = std::min(low, r.low);
        high = std::max(high, r.high);
    }
    // Every temperature.
    static Range all() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {-inf, inf};
    }
    // A temperature known to within `error` may lie in the range.
    bool holds(double t, double error) const { return t + error >= low && t - error <= high; }
};

// The temperatures of the model as it is built [K].
struct StartTemperatures {
    Range gas;   // boxes and environment boxes
    Range pools; // the pools start at the gas temperature of their box
    Range walls; // every node of every wall
};

StartTemperatures start_temperatures(const State &s) {
    StartTemperatures t;
    for (I4 i = 1; i <= s.NBOX + s.NENV; ++i)
        t.gas.add(s.T1(i));
    for (I4 i = 1; i <= s.NBOX; ++i)
        t.pools.add(s.TWAT0(i));
    // The wall nodes, held with NWALL as leading dimension after the wall set-up.
    for (I4 w = 1; w <= s.NWALL; ++w)
        for (I4 n = 0; n <= s.NWSTEP(w); ++n)
            t.walls.add(s.TWALL.place(w + s.NWALL * n));
    return t;
}

// A model run in its own folder under the working directory, from koral.input to
// the end time.
struct ModelRun {
    std::unique_ptr<State> s = std::make_unique<State>();
    Inventory start;
    StartTemperatures start_t;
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
            start_t = start_temperatures(*s);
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

using testing_support::Gas;
using testing_support::GASES;
using testing_support::History;
using testing_support::Printed;

// The airborne dust: density and mass of each component.
constexpr const char *DUST[][2] = {{"Ro_dust_Cs.out", "M_Cs_vol.out"},
                                   {"Ro_dust_Sr.out", "M_Sr_vol.out"},
                                   {"Ro_dust_I.out", "M_I_vol.out"},
                                   {"Ro_dst_nul.out", "M_nul_vol.out"}};

// A value computed in single precision from a few others carries their rounding.
double single(double value) {
    return 8.0 * std::numeric_limits<float>::epsilon() * std::fabs(value);
}

// The histories of one run, by file name.
struct Histories {
    std::map<std::string, History> files;

    explicit Histories(const fs::path &folder) {
        for (const auto &entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // diagnos.out is the combustion log, no history.
            if (entry.path().extension() == ".out" && name != "diagnos.out")
                files.emplace(name, testing_support::read_history(entry.path()));
        }
    }
    // A history every check needs: the models select every file family.
    const History &operator[](const std::string &name) const {
        const auto f = files.find(name);
        if (f == files.end())
            throw std::runtime_error("the run wrote no " + name);
        return f->second;
    }
    std::size_t records() const {
        std::size_t n = 0;
        for (const auto &[name, h] : files)
            n += h.records.size();
        return n;
    }
};

// A printed temperature in kelvin; its error adds to the printing the single-precision
// value it was printed from.
Printed kelvin(const Printed &t, const State &s) {
    if (s.TKELV != 0)
        return {t.value, t.half_unit + single(t.value)};
    const double k = t.value + 273.15;
    return {k, t.half_unit + single(k)};
}

// Where a check failed: the file, the record with its time, and the column.
std::string where(const History &f, std::size_t k, const std::string &column) {
    return f.name + ", record " + std::to_string(k + 1) + " (time " +
           std::to_string(f.at(k, 0).value) + " s), " + column;
}

std::string box(I4 i) {
    return "box " + std::to_string(i);
}

// Each check reports its first failure only and returns: one fault fails many records.

// The mole fractions of the gases of a box add up to one. They are formed with the
// molar mass of the start of the step, which moves far less over a step than the last
// printed digit.
void expect_fractions_add_up_to_one(const Histories &h, I4 NBOX) {
    const std::size_t records = h["C_v.out"].records.size();
    for (std::size_t k = 0; k < records; ++k)
        for (I4 i = 1; i <= NBOX; ++i) {
            double sum = 0.0, error = single(1.0);
            for (const Gas &g : GASES) {
                sum += h[g.fraction].at(k, i).value;
                error += h[g.fraction].at(k, i).half_unit;
            }
            if (std::fabs(sum - 1.0) > error) {
                ADD_FAILURE() << where(h["C_v.out"], k, box(i)) << ": the mole fractions add up to "
                              << sum << ", not 1 within " << error;
                return;
            }
        }
}

// Partial density times box volume is the mass of the box, for each gas and each
// airborne dust component.
void expect_masses_are_density_times_volume(const Histories &h, const State &s) {
    std::vector<std::pair<const char *, const char *>> density_mass;
    for (const Gas &g : GASES)
        density_mass.emplace_back(g.density, g.mass);
    for (const auto &d : DUST)
        density_mass.emplace_back(d[0], d[1]);
    auto expect_pair = [&](const History &ro, const History &m) {
        for (std::size_t k = 0; k < m.records.size(); ++k)
            for (I4 i = 1; i <= s.NBOX; ++i) {
                const double v = s.VOL(i), product = ro.at(k, i).value * v;
                const double error =
                    ro.at(k, i).half_unit * v + m.at(k, i).half_unit + single(product);
                if (std::fabs(product - m.at(k, i).value) > error) {
                    ADD_FAILURE() << where(m, k, box(i)) << ": mass " << m.at(k, i).value
                                  << " kg, but " << ro.name << " x volume is " << product
                                  << " kg (within " << error << ")";
                    return;
                }
            }
    };
    for (const auto &[density, mass] : density_mass)
        expect_pair(h[density], h[mass]);
}

// The gas law: the box pressure is the sum over the gases of partial density x R x T /
// molar mass. The transport sets the pressure halfway between the solved one, whose
// relative mass imbalance is within BALMAX, and the ideal-gas one.
void expect_gas_law(const Histories &h, const State &s) {
    constexpr double R = 8.314;
    const History &P = h["P.out"], &T = h["T.out"];
    for (std::size_t k = 0; k < P.records.size(); ++k)
        for (I4 i = 1; i <= s.NBOX; ++i) {
            const Printed t = kelvin(T.at(k, i), s), &p = P.at(k, i);
            double moles = 0.0, moles_error = 0.0;
            for (const Gas &g : GASES) {
                const Printed &ro = h[g.density].at(k, i);
                moles += ro.value / g.M;
                moles_error += ro.half_unit / g.M;
            }
            const double ideal = moles * R * t.value;
            const double error = p.half_unit + moles_error * R * t.value + moles * R * t.half_unit +
                                 single(ideal) + 0.5 * s.BALMAX * p.value;
            if (std::fabs(p.value - ideal) > error) {
                ADD_FAILURE() << where(P, k, box(i)) << ": pressure " << p.value
                              << " Pa, but the gas law gives " << ideal << " Pa (within " << error
                              << ")";
                return;
            }
        }
}

// Every printed temperature of columns `first` to `last` of `f` [K] lies in `bounds`;
// returns their range. The columns are named `column` and a number counted from `label`.
Range expect_temperatures_within(const History &f, const State &s, int first, int last,
                                 const Range &bounds, const char *column, int label) {
    Range seen;
    bool failed = false;
    for (std::size_t k = 0; k < f.records.size(); ++k)
        for (int c = first; c <= last; ++c) {
            const Printed t = kelvin(f.at(k, c), s);
            seen.add(t.value, t.half_unit);
            if (!failed && !bounds.holds(t.value, t.half_unit)) {
                failed = true;
                ADD_FAILURE() << where(f, k, column + std::to_string(c - first + label)) << ": "
                              << t.value << " K, outside " << bounds.low << " to " << bounds.high
                              << " K";
            }
        }
    return seen;
}

// Each wall node stays between the coldest and the warmest of the start wall temperature
// and the gas and environment temperatures of the run. A pool mixes what enters it: its
// start water, condensate formed in the gas or at a wall, and water drained from other
// pools (the built-in scenario supplies no water and these models spray none), so it
// stays within their temperatures.
void expect_walls_and_pools_within_their_sources(const Histories &h, const ModelRun &run) {
    const State &s = *run.s;
    Range gas =
        expect_temperatures_within(h["T.out"], s, 1, s.NBOX + s.NENV, Range::all(), "box ", 1);
    gas.add(run.start_t.gas);

    Range wall_bounds = run.start_t.walls;
    wall_bounds.add(gas);
    Range pool_bounds = run.start_t.pools;
    pool_bounds.add(gas);
    pool_bounds.add(run.start_t.walls);
    for (I4 w = 1; w <= s.NWALL; ++w)
        pool_bounds.add(expect_temperatures_within(h["T_wall_" + std::to_string(w) + ".out"], s, 1,
                                                   s.NWSTEP(w) + 1, wall_bounds, "node ", 0));
    expect_temperatures_within(h["Water_t.out"], s, 1, s.NBOX, pool_bounds, "pool of box ", 1);
}

// The histories of a run agree with each other and with the physics of the model:
// totals, mole fractions, masses and densities, the gas law, and wall and pool
// temperatures that stay within what can heat or cool them. Returns the number of
// records read.
std::size_t expect_consistent_histories(const fs::path &folder, const ModelRun &run) {
    const Histories h(folder);
    const std::size_t records = h["P.out"].records.size();
    for (const auto &[name, history] : h.files) {
        EXPECT_EQ(history.records.size(), records) << name;
        if (history.has_total())
            testing_support::expect_total_is_sum(history);
    }
    expect_fractions_add_up_to_one(h, run.s->NBOX);
    expect_masses_are_density_times_volume(h, *run.s);
    expect_gas_law(h, *run.s);
    expect_walls_and_pools_within_their_sources(h, run);
    return h.records();
}

using WholeRun = testing_support::InTempFolder;

} // namespace

TEST_F(WholeRun, ModelsRunTo625SecondsWithConsistentHistories) {
    for (const fs::path &model : {EXAMPLE}) {
        SCOPED_TRACE(model.string());
        const std::string folder =
            model.parent_path().filename().string() + "-" + model.stem().string();
        const ModelRun run(model, model_phases(), folder);
        EXPECT_GT(run.steps, 0);
        EXPECT_EQ(run.s->TIMEF, 625.0f);
        EXPECT_GT(expect_consistent_histories(folder, run), 0u);
    }
}

TEST_F(WholeRun, FullCapacityModelRunsTo625SecondsWithConsistentHistories) {
    const ModelRun run(FULL_CAPACITY, model_phases(), "full_capacity");
    EXPECT_EQ(run.s->TIMEF, 625.0f);
    EXPECT_GT(expect_consistent_histories("full_capacity", run), 0u);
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
            EXPECT_EQ(m.find("nan"), std::string::npos) << m; // said to be "not a number"
        }
        fs::remove(model);
    }
}

} // namespace koral
