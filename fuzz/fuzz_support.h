#pragma once
// Support of the fuzz targets: each fuzzing process runs its inputs in a private
// temporary folder, where every input becomes the model file koral.input of a fresh
// model.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace koral::fuzzing {

namespace detail {
inline std::filesystem::path &folder() {
    static std::filesystem::path path;
    return path;
}
inline void remove_folder() {
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
}
} // namespace detail

// Creates the private temporary folder of this process, removed at its exit. The
// console is quiet: the status lines of a run go to /dev/null, and the wait for Enter
// after a missing model file would read the end of /dev/null.
inline void make_private_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "koral-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("koral fuzz: cannot create a temporary folder");
        std::abort();
    }
    detail::folder() = pattern;
    std::atexit(detail::remove_folder);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::close(null);
    }
}

// The private folder is the working directory while an input runs; the fuzzer's own
// paths (corpus, artifacts, dictionary) stay relative to where it was started.
class InPrivateFolder {
  public:
    InPrivateFolder() : previous_(::open(".", O_RDONLY | O_DIRECTORY)) {
        if (previous_ < 0 || ::chdir(detail::folder().c_str()) != 0) {
            std::perror("koral fuzz: cannot enter the temporary folder");
            std::abort();
        }
    }
    ~InPrivateFolder() {
        if (::fchdir(previous_) != 0) {
            std::perror("koral fuzz: cannot return to the starting folder");
            std::abort();
        }
        ::close(previous_);
    }
    InPrivateFolder(const InPrivateFolder &) = delete;
    InPrivateFolder &operator=(const InPrivateFolder &) = delete;

  private:
    int previous_;
};

// Writes the input bytes as koral.input of the working directory.
inline void write_model(const std::uint8_t *data, std::size_t size) {
    std::FILE *file = std::fopen("koral.input", "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
        std::fclose(file) != 0) {
        std::perror("koral fuzz: cannot write koral.input");
        std::abort();
    }
}

} // namespace koral::fuzzing
