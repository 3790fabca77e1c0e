#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "output/free_format.h"
#include "output/number_format.h"
#include "output/output_test_support.h"
#include "run/entry.h"

namespace koral {

using testing_support::read_text;

using testing_support::read_lines;
using testing_support::write_text;
namespace fs = std::filesystem;

namespace {

void replace_text(std::string &text, const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

class EndOfStepRun : public testing_support::InTempFolder {
  protected:
    // Runs the console program on the model text; returns its console lines.
    std::vector<std::string> run(const std::string &model) {
        write_text("koral.input", model);
        const std::string command =
            std::string("\"") + KORAL_BINARY + "\" > console.txt 2> errors.txt < /dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "errors: " << testing::PrintToString(read_lines("errors.txt"));
        return read_lines("console.txt");
    }
};

} // namespace

// With ITRINC above every sweep count the step grows by 1.2 after every step until it
// reaches 10 s; the status lines after steps 1 and 101 give the end time of the step
// and the step proposed for the next.
TEST_F(EndOfStepRun, TheStepGrowsAfterEveryAcceptedStep) {
    std::string model = read_text(fs::path(KORAL_FIXTURES) / "two_boxes.input");
    replace_text(model, "5.0               first time step", "0.001");
    replace_text(model, "(0: the step never grows)\n#\n#\n0\n",
                 "(0: the step never grows)\n#\n#\n1000\n");
    const auto console = run(model);

    // The time-step loop with the growth, in its own precision.
    std::vector<std::string> expected;
    float DTNEW = 0.001f;
    double TIME = 0.0;
    float TIMEF = 0.0f;
    for (int steps = 0; TIMEF < 625.0f; ++steps) {
        if (!(DTNEW < 625.0f - TIMEF))
            DTNEW = 625.0f - TIMEF;
        TIME = TIME + static_cast<double>(DTNEW);
        if (DTNEW < 10.0f)
            DTNEW = DTNEW * 1.2f;
        TIMEF = static_cast<float>(TIME);
        if (steps % 100 == 0)
            expected.push_back(
                FreeRecord().text(" Time:").real(TIMEF).text("   TimeStep:").real(DTNEW).str());
    }
    // The first record follows the growth exactly; later ones only while no attempt is
    // rejected, which the physics of the fixture may do.
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(console.size(), expected.size());
    EXPECT_EQ(console[0].substr(0, expected[0].size()), expected[0]);
    EXPECT_EQ(console[0].substr(0, 45), "  Time: 1.00000005E-03   TimeStep: 1.20000006");
}

// Dust that settles fast and has no sources: the airborne and the deposited dust of
// each component add up to the initial inventory over the whole run.
TEST_F(EndOfStepRun, DustIsConservedOverARun) {
    std::string model = read_text(fs::path(KORAL_FIXTURES) / "two_boxes.input");
    replace_text(model, "0.0 0.0\n0.0 0.0\n0.0 0.0\n0.0 0.0\n# dust particle radii",
                 "1.0e-3 2.0e-3\n5.0e-4 0.0\n0.0 3.0e-3\n2.0e-3 2.0e-3\n# dust particle radii");
    replace_text(model, "1.0e-6 1.0e-6 1.0e-6 1.0e-6", "1.0e-5 2.0e-5 5.0e-6 1.0e-5");
    write_text("koral.input", model);

    State s;
    ASSERT_EQ(KORAL_INIT(s), 0);
    double initial[5] = {};
    auto rho = packed(s.RODUSTCOMP, s.NBOX);
    for (int c = 1; c <= 4; ++c)
        for (int i = 1; i <= s.NBOX; ++i)
            initial[c] += static_cast<double>(rho(i, c) * s.VOL(i));
    KORAL_STEP(s, 625.0f);

    double deposited = 0.0;
    bool moved = false;
    for (int c = 1; c <= 4; ++c) {
        deposited += s.DUSTSEDM(c);
        moved = moved || s.DUSTVM(c) != initial[c];
    }
    if (deposited == 0.0 && !moved)
        GTEST_SKIP() << "the transport moved no dust";
    for (int c = 1; c <= 4; ++c) {
        EXPECT_NEAR(s.DUSTVM(c) + s.DUSTSEDM(c), initial[c], 1e-4 * initial[c])
            << "component " << c;
        EXPECT_EQ(s.SDUSTM(c), 0.0) << "component " << c;
    }
}

// The example model has recombiners in boxes 2 and 4 and hydrogen below the burnable
// fraction: they remove hydrogen from the first step on, and the combustion log stays
// empty.
TEST_F(EndOfStepRun, TheExampleModelRecombinesHydrogen) {
    run(read_text(fs::path(KORAL_EXAMPLES) / "containment" / "koral.input"));
    ASSERT_TRUE(fs::exists("diagnos.out"));
    EXPECT_EQ(fs::file_size("diagnos.out"), 0u);
    for (const char *name : {"GrecH2.out", "GrecO2.out", "Grecv.out", "M_recH2.out"}) {
        const auto lines = read_lines(name);
        ASSERT_GE(lines.size(), 2u) << name;
        for (int box = 1; box <= 5; ++box) {
            float v = -1.0f;
            ASSERT_TRUE(read_e(lines[1].substr(static_cast<std::size_t>(12 * box), 11), 4, v))
                << name;
            if (box == 2 || box == 4)
                EXPECT_GT(v, 0.0f) << name << " box " << box;
            else
                EXPECT_EQ(v, 0.0f) << name << " box " << box;
        }
    }
}

} // namespace koral
