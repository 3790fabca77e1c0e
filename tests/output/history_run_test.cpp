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

// A history file of the fixture model (2 boxes, 1 environment box, 1 junction):
// its title prefix (nullptr for a header of its own), titles and values per record.
struct File {
    std::string name;
    const char *prefix;
    int titles, values;
};

std::vector<File> fixed_files(bool recombiners) {
    std::vector<File> files = {
        {"Screen.out", nullptr, 3, 2},    {"T.out", "T_box_", 3, 3},
        {"Water_m.out", "M_box_", 2, 2},  {"Water_t.out", "T_box_", 2, 2},
        {"Vapour_m.out", "M_box_", 2, 3}, {"N2_m.out", "M_box_", 2, 3},
        {"O2_m.out", "M_box_", 2, 3},     {"P.out", "P_box_", 2, 2},
        {"C_v.out", "C_vap_", 2, 2},      {"Ro_v.out", "Ro_vap", 2, 2},
        {"C_O2.out", "C_O2__", 2, 2},     {"Ro_O2.out", "Ro_O2_", 2, 2},
        {"C_N2.out", "C_N2__", 2, 2},     {"Ro_N2.out", "Ro_N2_", 2, 2},
        {"C_H2.out", "C_H2__", 2, 2},     {"Ro_H2.out", "Ro_H2_", 2, 2},
        {"H2_m.out", "M_box_", 2, 3},     {"Cond_v.out", "Cond_v", 2, 3},
        {"Vel.out", "Veloty", 1, 1},      {"G_connct.out", "G_conn", 1, 1},
        {"G_v.out", "G_vapr", 2, 2},      {"Tg_v.out", "T_vapr", 2, 2},
        {"G_Ar.out", "G_Ar__", 2, 2},     {"G_Kr.out", "G_Kr__", 2, 2},
        {"G_Xe.out", "G_Xe__", 2, 2},     {"M_sour_RIG.out", nullptr, 4, 3},
        {"Ar_m.out", "M_box_", 2, 3},     {"Kr_m.out", "M_box_", 2, 3},
        {"Xe_m.out", "M_box_", 2, 3},     {"Ro_Ar.out", "Ro_Ar_", 2, 2},
        {"Ro_Kr.out", "Ro_Kr_", 2, 2},    {"Ro_Xe.out", "Ro_Xe_", 2, 2},
        {"C_Ar.out", "C_Ar__", 2, 2},     {"C_Kr.out", "C_Kr__", 2, 2},
        {"C_Xe.out", "C_Xe__", 2, 2},
    };
    for (const std::string c : {"Cs", "Sr", "I", "nul"}) {
        files.push_back({c == "nul" ? "Ro_dst_nul.out" : "Ro_dust_" + c + ".out", "Ro_dst", 2, 2});
        files.push_back({"M_" + c + "_vol.out", "M_dust", 2, 3});
        files.push_back({"M_" + c + "_sed.out", "M_dust", 2, 3});
        files.push_back({"G_" + c + "_sed.out", "G_dust", 2, 2});
        files.push_back({"G_dust_" + c + ".out", "G_dust", 2, 2});
        files.push_back({"M_dust_" + c + ".out", "M_dust", 2, 3});
    }
    const std::vector<File> recombiner_files = {
        {"GrecH2.out", "G_box_", 2, 2},  {"GrecO2.out", "G_box_", 2, 2},
        {"Grecv.out", "G_box_", 2, 2},   {"M_recH2.out", "M_box_", 2, 3},
        {"M_recO2.out", "M_box_", 2, 3}, {"M_recv.out", "M_box_", 2, 3},
    };
    if (recombiners)
        files.insert(files.end(), recombiner_files.begin(), recombiner_files.end());
    return files;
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
    void expect_files(const std::vector<File> &files, std::size_t calls) {
        for (const File &f : files) {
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

    // 125 steps of 5 s: output after steps 1 and 101.
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0].substr(0, 37), "  Time: 5.00000000   TimeStep: 5.0000");
    EXPECT_EQ(console[1].substr(0, 18), "  Time: 505.000000");
    EXPECT_NE(console[0].find("   Press: "), std::string::npos);
    expect_files(fixed_files(false), 2);
    for (const char *name :
         {"GrecH2.out", "GrecO2.out", "Grecv.out", "M_recH2.out", "M_recO2.out", "M_recv.out"})
        EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_EQ(read_lines("P.out")[2].substr(0, 11), "0.50500E+03");

    // The untitled last column is the total over the boxes.
    for (const char *name : {"Vapour_m.out", "N2_m.out", "O2_m.out"}) {
        const std::string record = read_lines(name)[1];
        EXPECT_FLOAT_EQ(field(record, 3), field(record, 1) + field(record, 2)) << name;
    }
}

TEST_F(HistoryRun, OneOutputCallWithARecombiner) {
    std::string model = read_fixture("two_boxes.input");
    replace_line(model, "5.0               first time step", "10.0");
    replace_line(model, "0 0               recombiner units", "0 1");
    const auto console = run(model);

    // 63 steps of 10 s: output after step 1 only.
    ASSERT_EQ(console.size(), 1u);
    expect_files(fixed_files(true), 1);
}

TEST_F(HistoryRun, AHistoryFileThatCannotBeOpenedStopsTheRun) {
    fs::create_directory("P.out");
    run(read_fixture("two_boxes.input"), 2);
    const auto errors = read_lines("errors.txt");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "koral: cannot open the history file P.out");
    EXPECT_TRUE(fs::exists("O2_m.out")); // created before "P.out"
    EXPECT_FALSE(fs::exists("C_v.out")); // nothing after it
}

TEST_F(HistoryRun, ALogThatCannotBeWrittenStopsTheRun) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    fs::create_symlink("/dev/full", "fort.1000");
    run(read_fixture("two_boxes.input"), 2);
    const auto errors = read_lines("errors.txt");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "koral: cannot write to the log file fort.1000");
}

} // namespace koral
