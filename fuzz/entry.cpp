// The libFuzzer entry of one target, named at build time (PELM_FUZZ_TARGET_NAME).
#include <cstdlib>
#include <cstring>

#include "FuzzTargets.h"

namespace {

pelm::fuzz::Target chosen() {
    for (const pelm::fuzz::NamedTarget& target : pelm::fuzz::kTargets) {
        if (std::strcmp(target.name, PELM_FUZZ_TARGET_NAME) == 0) {
            return target.run;
        }
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const pelm::fuzz::Target run = chosen();
    return run(data, size);
}
