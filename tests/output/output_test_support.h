#pragma once
// Test support for the history files: small readers and writers of the files in the
// test's temporary working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace koral::testing_support {

inline std::vector<std::string> read_lines(const std::filesystem::path &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline void write_text(const std::filesystem::path &path, const std::string &text) {
    std::ofstream(path) << text;
}

} // namespace koral::testing_support
