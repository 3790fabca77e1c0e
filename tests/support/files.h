#pragma once
// Test support: reading and writing whole text files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace koral::testing_support {

// The whole file, byte for byte ("" when it cannot be read).
inline std::string read_text(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
