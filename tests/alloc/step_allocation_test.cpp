// Heap allocations inside the accepted steps of a run. This executable replaces the
// global allocation functions with counting ones, so it is built apart from the
// other tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "run/entry.h"
#include "support/counted_steps.h"
#include "support/temp_folder.h"

namespace {

bool counting = false;
long allocations = 0;

void *counted_alloc(std::size_t size) {
    if (counting)
        ++allocations;
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void *counted_alloc(std::size_t size, std::align_val_t align) {
    if (counting)
        ++allocations;
    // aligned_alloc takes a whole number of alignments, at least one.
    const std::size_t a = static_cast<std::size_t>(align);
    const std::size_t rounded = size <= a ? a : (size + a - 1) / a * a;
    if (void *p = std::aligned_alloc(a, rounded))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size) {
    return counted_alloc(size);
}
void *operator new[](std::size_t size) {
    return counted_alloc(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return counted_alloc(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return counted_alloc(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new(std::size_t size, std::align_val_t align) {
    return counted_alloc(size, align);
}
void *operator new[](std::size_t size, std::align_val_t align) {
    return counted_alloc(size, align);
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace koral {

namespace fs = std::filesystem;

using StepAllocation = testing_support::InTempFolder;

// Allocations in steps 2 to the last accepted one (at most 100, so that the history
// output of step 101 stays out) of a run on `model` with the phases `inner`.
std::vector<long> allocations_per_step(const fs::path &model, const StepPhases &inner) {
    fs::copy_file(model, "koral.input", fs::copy_options::overwrite_existing);
    auto s = std::make_unique<State>();
    EXPECT_EQ(KORAL_INIT(*s), 0);

    testing_support::CountedSteps steps;
    steps.stop_after = 100;
    std::vector<long> during(101, 0);
    steps.before_step = [&](int n) {
        allocations = 0;
        counting = n >= 2;
    };
    steps.after_step = [&](int n) {
        counting = false;
        during[n] = allocations;
    };
    const StepPhases phases = steps.phases(inner);
    const float end = 625.0f;
    KORAL_STEP(*s, end, phases);
    counting = false;
    EXPECT_GE(steps.accepted, 2);
    during.resize(steps.accepted + 1);
    during.erase(during.begin(), during.begin() + 2);
    return during;
}

// After the first step (which may set up what the run keeps) an accepted step, with
// its rejected attempts, allocates nothing from the heap.
TEST_F(StepAllocation, AcceptedStepsAfterTheFirstAllocateNothing) {
    const fs::path models[] = {fs::path(KORAL_FIXTURES) / "full_capacity.input",
                               fs::path(KORAL_EXAMPLES) / "containment" / "koral.input"};
    for (const fs::path &model : models) {
        SCOPED_TRACE(model.string());
        const std::vector<long> during = allocations_per_step(model, model_phases());
        ASSERT_FALSE(during.empty());
        for (std::size_t k = 0; k < during.size(); ++k)
            EXPECT_EQ(during[k], 0) << "heap allocations in step " << k + 2;
    }
}

// The count sees one allocation more in every step when a phase allocates once.
TEST_F(StepAllocation, AnAllocatingPhaseIsCounted) {
    const fs::path model = fs::path(KORAL_FIXTURES) / "full_capacity.input";
    StepPhases inner = model_phases();
    inner.SOURCE = [source = inner.SOURCE](State &s) {
        static double *volatile kept = nullptr;
        kept = new double(0.0);
        delete kept;
        source(s);
    };
    const std::vector<long> plain = allocations_per_step(model, model_phases());
    const std::vector<long> during = allocations_per_step(model, inner);
    ASSERT_FALSE(during.empty());
    ASSERT_EQ(during.size(), plain.size());
    for (std::size_t k = 0; k < during.size(); ++k)
        EXPECT_GE(during[k], plain[k] + 1) << "step " << k + 2;
}

} // namespace koral
