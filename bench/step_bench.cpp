// Benchmarks of the step loop: one accepted step of the full-capacity model and the
// whole run of the example model. Built and run by `make bench`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/fault.h"
#include "run/entry.h"
#include "support/counted_steps.h"

namespace koral {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh temporary folder holding `model` as koral.input, the working directory while
// the object lives.
class ModelFolder {
  public:
    explicit ModelFolder(const fs::path &model) : previous_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "koral-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        fs::copy_file(model, folder_ / "koral.input");
        fs::current_path(folder_);
    }
    ~ModelFolder() {
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

  private:
    fs::path previous_, folder_;
};

// The console status lines of the runs go to /dev/null while the object lives, so that
// they do not mix with the benchmark report.
class QuietConsole {
  public:
    QuietConsole() {
        std::fflush(stdout);
        saved_ = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::close(null);
        }
    }
    ~QuietConsole() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, 1);
            ::close(saved_);
        }
    }

  private:
    int saved_ = -1;
};

const fs::path FULL_CAPACITY = fs::path(KORAL_FIXTURES) / "full_capacity.input";
const fs::path EXAMPLE = fs::path(KORAL_EXAMPLES) / "containment" / "koral.input";

// One accepted step of the full-capacity model, with its rejected attempts: each
// iteration builds the model afresh and times steps 2 to 100 of its run (the first
// step sets up what the run keeps, and step 101 writes the history records). The
// reported time is the mean of those steps.
void BM_AcceptedStep(benchmark::State &state) {
    ModelFolder folder(FULL_CAPACITY);
    QuietConsole quiet;
    long timed_steps = 0;
    for (auto _ : state) {
        auto s = std::make_unique<State>();
        testing_support::CountedSteps steps;
        steps.stop_after = 100;
        Clock::time_point start, end;
        int last = 0;
        steps.before_step = [&](int n) {
            if (n == 2)
                start = Clock::now();
        };
        steps.after_step = [&](int n) {
            end = Clock::now();
            last = n;
        };
        try {
            check_init_status(*s, KORAL_INIT(*s));
            const StepPhases phases = steps.phases();
            KORAL_STEP(*s, 625.0f, phases);
        } catch (const Fault &fault) {
            state.SkipWithError(fault.what());
            break;
        }
        if (last < 2) {
            state.SkipWithError("the run took fewer than two steps");
            break;
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds / (last - 1));
        timed_steps += last - 1;
    }
    state.counters["timed_steps"] = static_cast<double>(timed_steps);
}
BENCHMARK(BM_AcceptedStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

// The whole example run: reading and building the model and the steps to 625 s with
// their history output.
void BM_ExampleRun(benchmark::State &state) {
    ModelFolder folder(EXAMPLE);
    QuietConsole quiet;
    long steps_per_run = 0;
    for (auto _ : state) {
        auto s = std::make_unique<State>();
        try {
            check_init_status(*s, KORAL_INIT(*s));
            steps_per_run = KORAL_STEP(*s, 625.0f);
        } catch (const Fault &fault) {
            state.SkipWithError(fault.what());
            break;
        }
    }
    state.counters["steps"] = static_cast<double>(steps_per_run);
}
BENCHMARK(BM_ExampleRun)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace koral

BENCHMARK_MAIN();
