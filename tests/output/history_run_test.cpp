#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "output/number_format.h"
#include "output_test_support.h"

namespace koral {

using testing_support::read_lines;
using testing_support::write_text;
namespace fs = std::filesystem;

namespace {

std::string read_fixture(const char *name) {
    std::ifstream in(fs::path(KORAL_FIXTURES) / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void replace_line(std::string &text, const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The fixed-name history files of the fixture model (2 boxes, 1 environment box, 1
// junction).
std::vector<testing_support::HistoryFileLayout> fixed_files(bool recombiners) {
    return testing_support::fixed_history_files(2, 1, 1, recombiners);
}

std::string titled_header(const std::string &prefix, int n) {
    std::string line = "  Time        ";
    for (int k = 1; k <= n; ++k) {
        std::string title = prefix + "_" + std::to_string(k);
        title.resize(12, ' ');
        line += title;
    }
    return line;
}

float field(const std::string &record, int k) { // value k after the time, from 1
    float v = 0;
    EXPECT_TRUE(read_e(record.substr(static_cast<std::size_t>(12 * k), 11), 4, v)) << record;
    return v;
}

} // namespace

class HistoryRun : public testing_support::InTempFolder {
  protected:
    // Runs the console program on the model text; returns its console lines.
    std::vector<std::string> run(const std::string &model, int expected_status = 0) {
        write_text("koral.input", model);
        const std::string command =
            std::string("\"") + KORAL_BINARY + "\" > console.txt 2> errors.txt < /dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), expected_status)
            << "errors: " << testing::PrintToString(read_lines("errors.txt"));
        return read_lines("console.txt");
    }

    // Every history file exists with its header line and one record per output call,
    // each record as wide as its values; the source log has 18 lines per call.
    void expect_files(const std::vector<testing_support::HistoryFileLayout> &files,
                      std::size_t calls) {
        for (const auto &f : files) {
            const auto lines = read_lines(f.name);
            ASSERT_EQ(lines.size(), 1 + calls) << f.name;
            if (f.prefix != nullptr) {
                EXPECT_EQ(lines[0], titled_header(f.prefix, f.titles)) << f.name;
            }
            for (std::size_t r = 1; r <= calls; ++r)
                EXPECT_EQ(lines[r].size(), 11u + 12u * f.values) << f.name;
        }
        EXPECT_EQ(read_lines("Screen.out")[0], "   Time        TimeStep    Pressure ");
        EXPECT_EQ(read_lines("M_sour_RIG.out")[0],
                  "  Time        M_Ar        M_Kr        M_Xe      ");
        EXPECT_EQ(read_lines("T_wall_1.out")[0], titled_header("Nod___", 5));
        EXPECT_EQ(read_lines("T_wall_2.out")[0], titled_header("Nod___", 4));
        EXPECT_EQ(read_lines("T_wall_1.out").size(), 1 + calls);
        EXPECT_EQ(read_lines("T_wall_1.out")[1].size(), 11u + 12u * 5u);
        EXPECT_EQ(read_lines("T_wall_2.out")[1].size(), 11u + 12u * 4u);
        EXPECT_FALSE(fs::exists("T_wall_3.out"));

        const auto log = read_lines("fort.1000");
        ASSERT_EQ(log.size(), 18 * calls);
        for (std::size_t c = 0; c < calls; ++c) {
            EXPECT_EQ(log[18 * c].size(), 11u + 12u * 2u);
            EXPECT_EQ(log[18 * c + 4], "");
            EXPECT_EQ(log[18 * c + 17], " -----------------------------");
        }
    }
};

TEST_F(HistoryRun, TwoOutputCallsWithoutRecombiners) {
    write_text("GrecH2.out", "left by an earlier run\n");
    const auto console = run(read_fixture("two_boxes.input"));

    // Steps of 5 s until the flow solution cuts the step twice in the compressed, heated
    // boxes, then 1.25 s (382 steps): output after steps 1, 101, 201 and 301.
    ASSERT_EQ(console.size(), 4u);
    EXPECT_EQ(console[0].substr(0, 37), "  Time: 5.00000000   TimeStep: 5.0000");
    EXPECT_EQ(console[1].substr(0, 18), "  Time: 273.750000");
    EXPECT_NE(console[0].find("   Press: "), std::string::npos);
    expect_files(fixed_files(false), 4);
    for (const auto &name : testing_support::recombiner_history_files())
        EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_EQ(read_lines("P.out")[2].substr(0, 11), "0.27375E+03");

    // The untitled last column is the total over the boxes, each printed to four
    // significant digits.
    for (const char *name : {"Vapour_m.out", "N2_m.out", "O2_m.out"}) {
        const std::string record = read_lines(name)[1];
        EXPECT_NEAR(field(record, 3), field(record, 1) + field(record, 2),
                    1e-3 * field(record, 3))
            << name;
    }
}

TEST_F(HistoryRun, OneOutputCallWithARecombiner) {
    std::string model = read_fixture("two_boxes.input");
    replace_line(model, "5.0               first time step", "10.0");
    replace_line(model, "0 0               recombiner units", "0 1");
    const auto console = run(model);

    // Steps of 10 s until the flow solution cuts the step: output after steps 1, 101 and 201.
    ASSERT_EQ(console.size(), 3u);
    expect_files(fixed_files(true), 3);
}

TEST_F(HistoryRun, AHistoryFileThatCannotBeOpenedStopsTheRun) {
    fs::create_directory("P.out");
    run(read_fixture("two_boxes.input"), 2);
    const auto errors = read_lines("errors.txt");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "koral: cannot open the history file P.out: Is a directory");
    EXPECT_TRUE(fs::exists("O2_m.out")); // created before "P.out"
    EXPECT_FALSE(fs::exists("C_v.out")); // nothing after it
}

TEST_F(HistoryRun, ALogThatCannotBeWrittenStopsTheRun) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    // A few output calls fill less than the log's buffer: the failure shows when it is
    // written out at the end. Thirteen calls would fill it during the run. Either way the
    // failure is reported once.
    for (const char *first_step : {"5.0", "0.5"}) {
        SCOPED_TRACE(first_step);
        std::string model = read_fixture("two_boxes.input");
        replace_line(model, "5.0               first time step", first_step);
        fs::remove("fort.1000");
        fs::create_symlink("/dev/full", "fort.1000");
        run(model, 2);
        const auto errors = read_lines("errors.txt");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0],
                  "koral: cannot write to the log file fort.1000: No space left on device");
    }
}

} // namespace koral
