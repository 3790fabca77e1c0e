#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace koral {

using testing_support::read_lines;
using testing_support::read_text;

namespace {

namespace fs = std::filesystem;

// Whether descriptor fd is open on the null device.
bool on_null_device(int fd) {
    struct stat open_file {
    }, null_device{};
    return ::fstat(fd, &open_file) == 0 && ::stat("/dev/null", &null_device) == 0 &&
           open_file.st_rdev == null_device.st_rdev && S_ISCHR(open_file.st_mode);
}

} // namespace

TEST(ProcessSetUp, ClosedStandardDescriptorsAreOpenedOnTheNullDevice) {
    // In a child process: close descriptors 0, 1 and 2, set up, and report
    // through the exit status whether each is open on the null device.
    EXPECT_EXIT(
        {
            ::close(1);
            ::close(2);
            ::close(0);
            open_standard_descriptors();
            std::_Exit(on_null_device(0) && on_null_device(1) && on_null_device(2) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Open descriptors are left as they are.
    EXPECT_EXIT(
        {
            const int folder = ::open(".", O_RDONLY);
            ::dup2(folder, 1);
            open_standard_descriptors();
            std::_Exit(on_null_device(1) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// The console program on the fixture model with four output calls, started by the shell
// with `redirections`; its exit status.
class ConsoleRun : public testing_support::InTempFolder {
  protected:
    int run(const std::string &shell_prefix, const std::string &redirections,
            const std::string &model = read_text(fs::path(KORAL_FIXTURES) / "two_boxes.input")) {
        std::ofstream("koral.input") << model;
        const std::string command =
            "sh -c '" + shell_prefix + "exec \"" + KORAL_BINARY + "\" " + redirections + "'";
        const int rc = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(rc)) << command;
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

TEST_F(ConsoleRun, ClosedStandardOutputKeepsTheStatusLineOutOfTheLog) {
    for (const char *redirections : {">&- 2>errors.txt </dev/null", ">&- 2>&- <&-"}) {
        SCOPED_TRACE(redirections);
        EXPECT_EQ(run("", redirections), 0);
        const auto log = read_lines("fort.1000");
        ASSERT_EQ(log.size(), 4u * 18u); // the source records of four output calls only
        for (const auto &line : log)
            EXPECT_EQ(line.find("Time:"), std::string::npos) << line;
        EXPECT_EQ(read_lines("P.out").size(), 5u);
        if (fs::exists("errors.txt")) {
            EXPECT_EQ(read_text("errors.txt"), "");
        }
    }
}

TEST_F(ConsoleRun, AFullConsoleIsReportedWithTheReason) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    EXPECT_EQ(run("", "> /dev/full 2> errors.txt < /dev/null"), 2);
    EXPECT_EQ(read_lines("errors.txt"),
              std::vector<std::string>{"koral: cannot write the status line to the console "
                                       "(standard output): No space left on device"});
}

TEST_F(ConsoleRun, FileSizeLimitIsReportedNamingTheFile) {
    // A limit of 1 kB: the log (about 0.85 kB per output call) is the first file to pass
    // it.
    EXPECT_EQ(run("ulimit -f 1 && ", "> console.txt 2> errors.txt < /dev/null"), 2);
    const auto errors = read_lines("errors.txt");
    ASSERT_EQ(errors.size(), 1u) << read_text("errors.txt");
    EXPECT_EQ(errors[0], "koral: cannot write to the log file fort.1000: File too large");
}

} // namespace koral
