// The walls of a model file, end to end: the grid and starting temperatures the wall
// files show, and the wall data the program refuses before it writes anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"

namespace koral {

using testing_support::read_lines;
using testing_support::read_text;

namespace fs = std::filesystem;

namespace {

// The model text with the values of the line tagged "! <tag>" replaced.
std::string with_line(std::string model, const std::string &tag, const std::string &values) {
    const std::size_t at = model.find("! <" + tag + ">");
    EXPECT_NE(at, std::string::npos) << tag;
    const std::size_t line = model.rfind('\n', at) + 1;
    model.replace(line, at - line, values + "   ");
    return model;
}

class WallModelFile : public testing_support::InTempFolder {
  protected:
    // Runs the console program on the model; returns its exit status.
    int run(const std::string &model) {
        std::ofstream("koral.input") << model;
        const std::string command =
            std::string("\"") + KORAL_BINARY + "\" > ../console.txt 2> ../errors.txt < /dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status);
    }
    std::string errors() { return read_text(folder_ / ".." / "errors.txt"); }
    const std::string model_ = read_text(fs::path(KORAL_FIXTURES) / "small.input");
};

} // namespace

TEST_F(WallModelFile, WallFilesShowTheGridAndTheStartingTemperature) {
    ASSERT_EQ(run(model_), 0) << errors();
    // Wall 1: one layer of 0.3 m, ten steps. Wall 2: a 0.01 m liner and concrete; its
    // given six steps do not count since wall 1 leaves the choice to the program: three
    // steps in the liner (raised from none) and six in the concrete.
    const int nodes[] = {11, 10};
    for (int w = 1; w <= 2; ++w) {
        SCOPED_TRACE(w);
        const auto lines = read_lines("T_wall_" + std::to_string(w) + ".out");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].size(), 14u + 12u * nodes[w - 1]) << lines[0];
        EXPECT_NE(lines[0].find("Nod____" + std::to_string(nodes[w - 1])), std::string::npos);
        ASSERT_EQ(lines[1].size(), 11u + 12u * nodes[w - 1]) << lines[1];
        // After the first step the walls are still at 300 K (26.85 degrees Celsius).
        for (int k = 1; k <= nodes[w - 1]; ++k) {
            const float t = std::stof(lines[1].substr(static_cast<std::size_t>(12 * k), 11));
            EXPECT_NEAR(t, 26.85f, 0.5f) << "node " << k - 1;
        }
    }
}

TEST_F(WallModelFile, WallDataThatCannotBeUsedAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char *name;
        std::string model;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"fewer than three steps per layer",
         with_line(model_, "NWSTEP", "4 5"),
         {"NWSTEP(2)", "6 to 10"}},
        {"grading ratio with a zero node spacing",
         with_line(model_, "STEPM", "1.0 1.0E10"),
         {"wall 2", "STEPM = 1e+10"}},
        {"layer end over conductivity beyond single precision",
         with_line(with_line(model_, "WLAMB-1", "1.0E-38"), "DELWAL-1", "30.0"),
         {"wall 1", "not finite"}},
        {"walls starting at 0 K", with_line(model_, "TWALDF", "0.0"), {"TWALDF", "greater than 0"}},
        {"a surface with an area and no wall",
         with_line(with_line(model_, "IVBXFL", "2 2"), "FL1-2", "5.0 3.0"),
         {"box 2, surface group 2", "area of 3 m2", "no wall side"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &entry : fs::directory_iterator(folder_))
            fs::remove_all(entry.path());
        EXPECT_EQ(run(c.model), 1);
        const std::string err = errors();
        EXPECT_EQ(err.rfind("koral: ", 0), 0u) << err;
        for (const std::string &t : c.texts)
            EXPECT_NE(err.find(t), std::string::npos) << "'" << t << "' not in: " << err;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
            << "more than koral.input in the folder";
    }
}

} // namespace koral
