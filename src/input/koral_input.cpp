#include "input/koral_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/fault.h"
#include "util/free_channel.h"
#include "util/tolerances.h"

namespace koral {

namespace {

// The model file is missing: tell the user at the console, wait for Enter and end
// the program. An end of the standard input ends the wait as Enter does.
[[noreturn]] void missing_model_file() {
    std::cout << "STOP: File koral.input not exist" << std::endl;
    std::string answer;
    std::getline(std::cin, answer);
    std::cout << "PAUSE" << std::endl;
    throw InputError(std::string(MODEL_FILE) + ": no such file in the working directory");
}

} // namespace

std::int32_t KORAL_INPUT(State &s) {
    std::int32_t status = 0;
    BXDATA(s, status);
    return status;
}

void BXDATA(State &s, std::int32_t &status) {
    MCHEPS(s.EPSMCH);
    DEGEPS(s.EPSDEG);
    BXDAT1(s, status);
}

void BXDAT1(State &s, std::int32_t &status) {
    const std::int32_t channel = LUNFRI(s);
    std::error_code ec;
    const auto kind = std::filesystem::status(MODEL_FILE, ec).type();
    if (kind == std::filesystem::file_type::not_found)
        missing_model_file();

    // A file that exists but cannot be opened as text (no permission, a folder):
    // status 1, nothing read.
    std::ifstream file;
    if (kind != std::filesystem::file_type::directory)
        file.open(MODEL_FILE, std::ios::in);
    if (!file.is_open()) {
        status = 1;
        return;
    }
    s.channels.connect(channel);
    // The channel is closed whatever the outcome, also when a read fails.
    struct Close {
        State &s;
        std::int32_t channel;
        ~Close() { s.channels.disconnect(channel); }
    } close{s, channel};
    FreeFormatReader in(file, MODEL_FILE);
    status = IRANGE(s, in);
}

std::string model_file_open_reason() {
    std::error_code ec;
    if (std::filesystem::is_directory(MODEL_FILE, ec))
        return system_reason(EISDIR);
    const int fd = ::open(MODEL_FILE, O_RDONLY);
    if (fd < 0)
        return system_reason(errno);
    ::close(fd);
    return "";
}

std::string wall_status_detail(const State &s, std::int32_t status) {
    const int nwall = s.NWALL;
    if (status == 2) {
        for (int w = 1; w <= nwall; ++w)
            for (int j = 2; j <= s.NWLAYR(w); ++j)
                if (!(s.DELWAL(w, j) > s.DELWAL(w, j - 1)))
                    return "wall " + std::to_string(w) + ": layer " + std::to_string(j) +
                           " ends at " + real_text(s.DELWAL(w, j)) + " m, layer " +
                           std::to_string(j - 1) + " at " + real_text(s.DELWAL(w, j - 1)) + " m";
        return "";
    }
    if (status < 3 || status > 6)
        return "";
    // Row r of the wall-side table: side 1 for rows 1 and 2, side 2 for rows 3 and 4.
    const int r = status - 2;
    const int side = r <= 2 ? 1 : 2;
    const char *what = (r == 1) ? "box" : (r == 3) ? "box or environment box" : "surface group";
    const std::int32_t highest = (r == 1) ? s.NBOX : (r == 3) ? s.NBOX + s.NENV : s.NFLMAX;
    for (int w = 1; w <= nwall; ++w) {
        const std::int32_t v = s.MXWALL.place((r - 1) * nwall + w);
        if (v < 1 || v > highest)
            return "wall " + std::to_string(w) + ", side " + std::to_string(side) + ": " + what +
                   " " + std::to_string(v) + ", allowed 1 to " + std::to_string(highest);
    }
    return "";
}

void FIL_MV(std::int32_t N, std::int32_t M, View1<std::int32_t> NWL, View1<float> FMAT,
            View1<float> FVEC) {
    std::int32_t p = 0;
    for (std::int32_t j = 1; j <= M; ++j)
        for (std::int32_t k = 1; k <= NWL(j); ++k)
            FVEC(++p) = FMAT(j + N * (k - 1));
}

void FILL_RODUST0(std::int32_t N, std::int32_t ncomp, std::int32_t c, View1<float> RODUST,
                  View1<float> RODUSTCOMP0) {
    if (c < 1 || c > ncomp)
        index_fault(c, 1, ncomp);
    for (std::int32_t i = 1; i <= N; ++i)
        RODUSTCOMP0(i + N * (c - 1)) = RODUST(i);
}

} // namespace koral
