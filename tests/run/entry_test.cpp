#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run/entry.h"
#include "run/step_growth.h"

namespace koral {

namespace {

// Phases that record their calls. A solver rejects while its entry in `rejections`
// (counted per phase over the whole run, from 1) says so, following the model's
// rejection protocol: the step is cut by DTCUT.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<float> input_times;
    std::vector<float> boxout_times;
    std::map<std::string, std::function<bool(int)>> rejects; // call number -> reject?
    std::map<std::string, int> count;
    std::function<void(State &, int)> after_tfunc1; // step number from 1

    std::int32_t solver(State &s, const std::string &name) {
        calls.push_back(name);
        const int k = ++count[name];
        if (rejects.count(name) && rejects[name](k)) {
            s.DTNEW = s.DT * s.DTCUT;
            return 1;
        }
        return 0;
    }

    StepPhases phases() {
        StepPhases p;
        p.INPUT = [this](State &, float &t) {
            calls.push_back("INPUT");
            input_times.push_back(t);
        };
        p.TFUNC0 = [this](State &) { calls.push_back("TFUNC0"); };
        p.SOURCE = [this](State &) { calls.push_back("SOURCE"); };
        p.PVEL = [this](State &s) { return solver(s, "PVEL"); };
        p.HEATTR = [this](State &s) { return solver(s, "HEATTR"); };
        p.TRANS = [this](State &s) { return solver(s, "TRANS"); };
        p.SPRAY = [this](State &) { calls.push_back("SPRAY"); };
        p.TFUNC1 = [this](State &s) {
            calls.push_back("TFUNC1");
            const int step = ++count["TFUNC1"];
            if (after_tfunc1)
                after_tfunc1(s, step);
        };
        p.BOXOUT = [this](State &, float &t) {
            calls.push_back("BOXOUT");
            boxout_times.push_back(t);
        };
        return p;
    }
};

std::unique_ptr<State> model(float first_step) {
    auto s = std::make_unique<State>();
    s->DTNEW = first_step;
    s->DTCUT = 0.5f;
    s->DTINC = 1.2f;
    return s;
}

} // namespace

TEST(StepLoop, RunsTo625SecondsWithOutputAfterSteps1_101_201) {
    auto s = model(1.0f);
    Recorder r;
    const float end = 625.0f;
    EXPECT_EQ(KORAL_STEP(*s, end, r.phases()), 625);
    EXPECT_EQ(s->TIMEF, 625.0f);
    EXPECT_EQ(s->TIME, 625.0);
    EXPECT_EQ(s->TEND, 625.0f);
    EXPECT_EQ(r.boxout_times, (std::vector<float>{1, 101, 201, 301, 401, 501, 601}));
    ASSERT_EQ(r.input_times.size(), 625u);
    EXPECT_EQ(r.input_times.front(), 1.0f);
    EXPECT_EQ(r.input_times.back(), 625.0f);
    // One accepted attempt per step, phases in order.
    const std::vector<std::string> first_step = {"INPUT", "TFUNC0", "SOURCE", "PVEL",  "HEATTR",
                                                 "TRANS", "SPRAY",  "TFUNC1", "BOXOUT"};
    EXPECT_EQ(std::vector<std::string>(r.calls.begin(), r.calls.begin() + 9), first_step);
    EXPECT_EQ(r.calls.size(), 625u * 8 + 7);
}

TEST(StepLoop, GrowingStepsReachTheEndWithOneClippedStep) {
    // From 1 s the step grows by 1.2 per step while below 10 s: 13 steps cover 48.5 s,
    // then steps of 10.7 s, the 54th of them clipped to what remains of 625 s.
    auto s = model(1.0f);
    s->ITRINC = 1; // the sweep count ITRMXO = 0 stays below it
    Recorder r;
    std::vector<float> lengths;
    r.after_tfunc1 = [&](State &st, int) {
        lengths.push_back(st.DT);
        TIMEST(st.DTNEW, st.ITRINC, st.DTINC, st.ITRMXO);
    };
    EXPECT_EQ(KORAL_STEP(*s, 625.0f, r.phases()), 67);
    EXPECT_EQ(lengths[1], 1.0f * 1.2f);
    EXPECT_EQ(lengths[13], lengths[14]);
    EXPECT_GE(lengths[13], 10.0f);
    EXPECT_EQ(lengths.back(), 625.0f - r.input_times[r.input_times.size() - 2]);
    EXPECT_LT(lengths.back(), lengths[13]);
    EXPECT_EQ(r.input_times.back(), 625.0f);
    EXPECT_EQ(r.boxout_times.size(), 1u);
}

TEST(StepLoop, ModelTimeIsKeptInDoublePrecision) {
    // Steps of 0.1 s (the single-precision 0.1); the first attempt of step 10 is
    // rejected, so step 10 lasts 0.05 s. Each step end is the double-precision sum of
    // the accepted steps, not a single-precision one.
    auto s = model(0.1f);
    Recorder r;
    r.rejects["PVEL"] = [](int k) { return k == 10; };
    std::vector<double> time_at_step_end;
    r.after_tfunc1 = [&](State &st, int) { time_at_step_end.push_back(st.TIME); };
    KORAL_STEP(*s, 2.0f, r.phases());
    const double tenth = 0.1f;
    const double twentieth = 0.05f;
    ASSERT_GE(time_at_step_end.size(), 10u);
    EXPECT_EQ(time_at_step_end[8], 9 * tenth);
    EXPECT_EQ(time_at_step_end[9], 9 * tenth + twentieth);
    float single = 0.0f;
    for (int k = 0; k < 9; ++k)
        single += 0.1f;
    EXPECT_NE(time_at_step_end[8], static_cast<double>(single));
    // The attempts of step 10 end at 1.0 s and, after the cut, at 0.95 s.
    EXPECT_EQ(r.input_times[9], static_cast<float>(10 * tenth));
    EXPECT_EQ(r.input_times[10], static_cast<float>(9 * tenth + twentieth));
}

TEST(StepLoop, OutputCadenceByStepCount) {
    struct Case {
        float end;
        std::int32_t steps;
        size_t records;
    };
    for (const Case c : {Case{1, 1, 1}, Case{100, 100, 1}, Case{101, 101, 2}, Case{201, 201, 3}}) {
        auto s = model(1.0f);
        Recorder r;
        EXPECT_EQ(KORAL_STEP(*s, c.end, r.phases()), c.steps) << c.end;
        EXPECT_EQ(r.boxout_times.size(), c.records) << c.end;
    }
}

TEST(StepLoop, LastStepIsClippedAndStaysProposed) {
    auto s = model(100.0f);
    Recorder r;
    EXPECT_EQ(KORAL_STEP(*s, 625.0f, r.phases()), 7);
    EXPECT_EQ(s->DT, 25.0f);
    EXPECT_EQ(s->DTNEW, 25.0f);
    EXPECT_EQ(r.input_times.back(), 625.0f);

    // A step that grows past the end is clipped too; the model time restarts at 0.
    s->DTNEW = 1000.0f;
    Recorder r2;
    EXPECT_EQ(KORAL_STEP(*s, 625.0f, r2.phases()), 1);
    EXPECT_EQ(r2.input_times, (std::vector<float>{625.0f}));
    EXPECT_EQ(s->DTNEW, 625.0f);
}

TEST(StepLoop, RejectedAttemptsRepeatFromTheStepStartWithTheCutStep) {
    auto s = model(1.0f);
    Recorder r;
    // Step 2 (from t = 1 s): PVEL rejects the first attempt, HEATTR the second, TRANS
    // the third; the fourth attempt, an eighth of the step, is accepted.
    r.rejects["PVEL"] = [](int k) { return k == 2; };
    r.rejects["HEATTR"] = [](int k) { return k == 2; };
    r.rejects["TRANS"] = [](int k) { return k == 2; };
    std::vector<double> time_at_step_end;
    r.after_tfunc1 = [&](State &st, int) { time_at_step_end.push_back(st.TIME); };
    const float end = 2.0f;
    // 1 + 1 + 7 steps of 0.125 s from 1.125 s to 2 s.
    EXPECT_EQ(KORAL_STEP(*s, end, r.phases()), 9);
    ASSERT_GE(r.input_times.size(), 5u);
    EXPECT_EQ((std::vector<float>(r.input_times.begin(), r.input_times.begin() + 5)),
              (std::vector<float>{1.0f, 2.0f, 1.5f, 1.25f, 1.125f}));
    EXPECT_EQ(time_at_step_end[1], 1.125);
    EXPECT_EQ(s->TIME, 2.0);

    // The attempts of step 2: a PVEL rejection skips HEATTR and TRANS, a HEATTR rejection
    // skips TRANS; INPUT, TFUNC0 and SOURCE run again in every attempt.
    const std::vector<std::string> step2 = {
        "INPUT", "TFUNC0", "SOURCE", "PVEL",                    //
        "INPUT", "TFUNC0", "SOURCE", "PVEL", "HEATTR",          //
        "INPUT", "TFUNC0", "SOURCE", "PVEL", "HEATTR", "TRANS", //
        "INPUT", "TFUNC0", "SOURCE", "PVEL", "HEATTR", "TRANS", "SPRAY", "TFUNC1"};
    EXPECT_EQ(std::vector<std::string>(r.calls.begin() + 9, r.calls.begin() + 9 + 23), step2);
}

TEST(StepLoop, StopsAfterOneHundredRejectedAttemptsOfAStep) {
    struct Case {
        const char *phase;
        int first;      // the call of the phase that rejects first: 1 in step 1, 2 in step 2
        int rejections; // consecutive rejections from that call
        bool stops;
    };
    // 99 rejections are taken at the start, where the step of 2^-99 s still moves the
    // model time from 0.
    for (const Case c : {Case{"PVEL", 1, 99, false}, Case{"PVEL", 2, 100, true},
                         Case{"HEATTR", 2, 100, true}, Case{"TRANS", 2, 150, true}}) {
        auto s = model(1.0f);
        Recorder r;
        r.rejects[c.phase] = [c](int k) { return k >= c.first && k < c.first + c.rejections; };
        r.after_tfunc1 = [](State &st, int) { st.DTNEW = 1.0f; }; // growth back to 1 s
        const float end = 3.0f;
        if (!c.stops) {
            EXPECT_GT(KORAL_STEP(*s, end, r.phases()), 2) << c.phase;
            continue;
        }
        try {
            KORAL_STEP(*s, end, r.phases());
            ADD_FAILURE() << c.phase << " rejections did not stop the run";
        } catch (const RunFault &f) {
            const std::string m = f.what();
            EXPECT_NE(m.find("rejected 100 times"), std::string::npos) << m;
            EXPECT_NE(m.find("model time 1 s"), std::string::npos) << m;
            // The 100th attempt of the step had 2^-99 s.
            EXPECT_NE(m.find("step length 1.57772181e-30 s"), std::string::npos) << m;
            EXPECT_NE(m.find(std::string("last rejected by ") + c.phase), std::string::npos) << m;
            EXPECT_EQ(f.status, 2);
        }
        EXPECT_EQ(r.count[c.phase], 1 + 100) << c.phase; // step 1 and the 100 attempts
        EXPECT_EQ(r.boxout_times.size(), 1u);            // the record of step 1 stays
    }
}

// The message of a run stopped by rejections names the test behind the last rejection
// with its values and the setting that governs it, and the test behind the first
// attempt of the step when that was another one.
TEST(StepLoop, ARunStoppedByRejectionsSaysWhy) {
    using T = RejectionTest;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Rejection first, last; // recorded by the first and by every later attempt
        std::vector<std::string> says;
        bool names_first;
    };
    const Case cases[] = {
        {{T::sweeps, "pressure", 3},
         {T::sweeps, "pressure", 2},
         {"last rejected by PVEL: the pressure solve needed 2 sweeps, more than ITRMAX 1"},
         false},
        {{T::imbalance, "", 0, 0, 0.25f},
         {T::imbalance, "", 0, 0, 0.125f},
         {"the largest relative mass imbalance BALM 0.125 stayed above BALMAX 0"},
         false},
        {{T::velocity_stages, "", 0, 3, 2.0f, -1.0f},
         {T::velocity_stages, "", 0, 3, 2.0f, -1.0f},
         {"the two velocity stages of junction 3 disagree: their accelerations 2 and -1 m/s2 "
          "differ by more than EPSVEL 0.5 of their mean"},
         false},
        {{T::substeps, "nitrogen transport", 5},
         {T::substeps, "nitrogen transport", 5},
         {"the nitrogen transport needed more than 5 sub-steps"},
         false},
        {{T::solve_failed, "temperature", 10001},
         {T::solve_failed, "temperature", 4},
         {"last rejected by PVEL: the temperature solve broke off in sweep 4",
          "not above EPSMCH 0.25"},
         false},
        {{T::sweeps, "oxygen transport", 7},
         {T::solve_failed, "oxygen transport", 10001},
         {"last rejected by PVEL: the oxygen transport solve did not converge within 10000 "
          "sweeps (RLXEPS 0.5); the first attempt, of 1 s, was rejected by PVEL: the oxygen "
          "transport solve needed 7 sweeps, more than ITRMAX 1"},
         true},
        {{T::imbalance, "", 0, 0, 0.25f},
         {T::correction_failed, "pressure correction", 1, 0, 0.125f},
         {"last rejected by PVEL: the largest relative mass imbalance BALM 0.125 was above "
          "BALMAX 0 and the pressure correction solve broke off in sweep 1",
          "; the first attempt, of 1 s, was rejected by PVEL: the largest relative mass "
          "imbalance BALM 0.25 stayed above BALMAX 0"},
         true},
        {{}, {}, {"last rejected by PVEL"}, false}, // a phase that records no test
        // A value that is not a number meets no limit and is compared with none.
        {{T::imbalance, "", 0, 0, nan},
         {T::correction_failed, "pressure correction", 1, 0, nan},
         {"last rejected by PVEL: the largest relative mass imbalance BALM is not a number, so "
          "it does not meet BALMAX 0 and the pressure correction solve broke off in sweep 1",
          "; the first attempt, of 1 s, was rejected by PVEL: the largest relative mass "
          "imbalance BALM is not a number, so it does not meet BALMAX 0"},
         true},
        {{T::velocity_stages, "", 0, 3, nan, -1.0f},
         {T::velocity_stages, "", 0, 3, 2.0f, nan},
         {"last rejected by PVEL: the two velocity stages of junction 3 disagree: their "
          "accelerations are 2 m/s2 and not a number, which cannot be compared within EPSVEL "
          "0.5 of their mean"},
         false},
    };
    for (const Case &c : cases) {
        auto s = model(1.0f);
        s->ITRMAX = 1;
        s->BALMAX = 0.0f;
        s->EPSVEL = 0.5f;
        s->RLXEPS = 0.5f;
        s->EPSMCH = 0.25f;
        Recorder r;
        StepPhases p = r.phases();
        int calls = 0;
        p.PVEL = [&](State &st) {
            if (++calls == 1)
                return 0; // step 1 is accepted
            st.memo.rejection = calls == 2 ? c.first : c.last;
            st.DTNEW = st.DT * st.DTCUT;
            return 1;
        };
        try {
            KORAL_STEP(*s, 3.0f, p);
            ADD_FAILURE() << "the rejections did not stop the run";
        } catch (const RunFault &f) {
            const std::string m = f.what();
            for (const std::string &part : c.says)
                EXPECT_NE(m.find(part), std::string::npos) << part << "\n" << m;
            EXPECT_EQ(m.find("the first attempt") != std::string::npos, c.names_first) << m;
            EXPECT_EQ(m.back() != ':' && m.back() != ' ', true) << m;
            EXPECT_EQ(m.find("nan"), std::string::npos) << m;
        }
    }
}

TEST(StepLoop, NonFiniteBoxStateAfterAStepStopsTheRun) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *quantity;
        int box;
        std::function<void(State &)> spoil;
    };
    const Case cases[] = {
        {"pressure P1", 2, [](State &s) { s.P1(2) = std::nan(""); }},
        {"temperature T1", 1, [=](State &s) { s.T1(1) = -inf; }},
        {"gas density ROGAS", 3, [=](State &s) { s.ROGAS(3) = nan; }},
        {"dust density RODUSTCOMP of component 4", 2,
         [=](State &s) { packed(s.RODUSTCOMP, s.NBOX)(2, 4) = inf; }},
    };
    for (const auto &c : cases) {
        auto s = model(1.0f);
        s->NBOX = 3;
        Recorder r;
        r.after_tfunc1 = [&](State &st, int step) {
            if (step == 4)
                c.spoil(st);
        };
        try {
            KORAL_STEP(*s, 10.0f, r.phases());
            ADD_FAILURE() << c.quantity << " did not stop the run";
        } catch (const RunFault &f) {
            const std::string m = f.what();
            EXPECT_NE(m.find("box " + std::to_string(c.box) + ": " + c.quantity), std::string::npos)
                << m;
            EXPECT_NE(m.find("model time 4 s"), std::string::npos) << m;
        }
        EXPECT_EQ(r.count["TFUNC1"], 4) << c.quantity;
    }

    // Environment boxes past NBOX are not box state of the model.
    auto s = model(1.0f);
    s->NBOX = 3;
    s->T1(4) = nan;
    Recorder r;
    EXPECT_EQ(KORAL_STEP(*s, 5.0f, r.phases()), 5);
}

TEST(StepLoop, AcceptedStepThatDoesNotMoveTheModelTimeStops) {
    // After step 1 (to 1 s) the proposed step shrinks to `next`: a step below half the
    // spacing of double-precision numbers at 1 s leaves TIME where it was.
    struct Case {
        float next;
        bool stops;
    };
    for (const Case c : {Case{1.0e-17f, true}, Case{1.0e-30f, true}, Case{1.0e-15f, false}}) {
        auto s = model(1.0f);
        Recorder r;
        r.after_tfunc1 = [&](State &st, int step) { st.DTNEW = step == 1 ? c.next : 1.0f; };
        if (!c.stops) {
            // The short step moves the time; the next one, clipped, ends the run.
            EXPECT_EQ(KORAL_STEP(*s, 2.0f, r.phases()), 3) << c.next;
            continue;
        }
        try {
            KORAL_STEP(*s, 2.0f, r.phases());
            ADD_FAILURE() << c.next << " did not stop the run";
        } catch (const RunFault &f) {
            const std::string m = f.what();
            EXPECT_NE(m.find("does not advance the model time 1 s"), std::string::npos) << m;
            EXPECT_EQ(f.status, 2);
        }
        EXPECT_EQ(s->TIME, 1.0) << c.next;
        EXPECT_EQ(r.count["TFUNC1"], 1) << c.next; // the step that did not move is not closed
        EXPECT_EQ(r.boxout_times.size(), 1u) << c.next;
    }
}

TEST(StepLoop, ProposedStepThatIsNotPositiveStops) {
    for (float first : {0.0f, -1.0f}) {
        auto s = model(first);
        Recorder r;
        EXPECT_THROW(KORAL_STEP(*s, 625.0f, r.phases()), RunFault) << first;
        EXPECT_TRUE(r.calls.empty());
    }
}

TEST(ConsoleProgram, InitStatusOneToSixIsAnInputError) {
    const auto s = std::make_unique<State>();
    EXPECT_NO_THROW(check_init_status(*s, 0));
    const char *meanings[] = {"",
                              "could not be opened",
                              "outer coordinate of a layer",
                              "side-1 box",
                              "side-1 surface group",
                              "side-2 box or environment box",
                              "side-2 surface group"};
    for (std::int32_t status = 1; status <= 6; ++status) {
        try {
            check_init_status(*s, status);
            ADD_FAILURE() << status;
        } catch (const InputError &e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("status " + std::to_string(status) + ":"), std::string::npos) << m;
            EXPECT_NE(m.find(meanings[status]), std::string::npos) << m;
            EXPECT_EQ(e.status, 1);
        }
    }
}

TEST(ConsoleProgram, ExitStatusOfARunAndOfInconsistentWallData) {
    namespace fs = std::filesystem;
    const auto load = [](const fs::path &path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    const std::string model = load(fs::path(KORAL_FIXTURES) / "small.input");
    const std::string tag = "! <DELWAL-2>"; // the layer ends of the walls
    const std::size_t at = model.find(tag);
    ASSERT_NE(at, std::string::npos);
    const std::size_t line = model.rfind('\n', at) + 1;
    std::string bad_layers = model;
    bad_layers.replace(line, at - line, "0.31 0.31   "); // second wall: ends not increasing

    struct Case {
        const char *name;
        std::string text;
        int status;
        std::string err_start;
    };
    const Case cases[] = {
        {"run to the end", model, 0, ""},
        {"inconsistent wall data", bad_layers, 1,
         "koral: koral.input: status 2: in some wall the outer coordinate of a layer is not "
         "greater than that of the layer before (wall 2: layer 2 ends at 0.31 m, layer 1 at "
         "0.31 m); the model was not built"},
    };
    const fs::path dir =
        fs::temp_directory_path() / ("koral_console_" + std::to_string(::getpid()));
    for (const auto &c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir / "run");
        std::ofstream(dir / "run" / "koral.input") << c.text;
        const std::string cmd = "cd '" + (dir / "run").string() + "' && '" + KORAL_BINARY +
                                "' < /dev/null > ../out 2> ../err";
        const int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc)) << c.name;
        EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.name;
        const std::string err = load(dir / "err");
        EXPECT_EQ(err.rfind(c.err_start, 0), 0u) << c.name << ": " << err;
        if (c.status == 0)
            EXPECT_EQ(err, "") << c.name;
        else // the model was not built and nothing was written
            EXPECT_EQ(std::distance(fs::directory_iterator(dir / "run"), fs::directory_iterator()),
                      1)
                << c.name;
    }
    fs::remove_all(dir);
}

TEST(ConsoleProgram, EntryCheckWritesEightLinesAndExitsZero) {
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            TEST_KORAL();
        },
        testing::ExitedWithCode(0),
        " koral get:  INIT \n KORAL return: 1\n koral get:  STEP \n KORAL return: 2\n"
        " koral get:  DUMP \n KORAL return: 3\n koral get:  ERR  \n KORAL return: 4\n");
}

} // namespace koral
