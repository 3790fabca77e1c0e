// Fuzz target: the model reader and the model build. A model the program refuses
// (a koral::Fault) is an expected outcome; a crash, a sanitizer report or a hang is a
// finding.
#include <cstdint>
#include <memory>

#include "core/fault.h"
#include "fuzz_support.h"
#include "run/entry.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    koral::fuzzing::make_private_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    koral::fuzzing::InPrivateFolder folder;
    koral::fuzzing::write_model(data, size);
    auto s = std::make_unique<koral::State>();
    try {
        koral::check_init_status(*s, koral::KORAL_INIT(*s));
    } catch (const koral::Fault &) {
    }
    return 0;
}
