// One libFuzzer executable per target: the build names the target (HOPSPIRE_FUZZ_TARGET).
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzTargetFunction run = [] {
        const FuzzTargetFunction f = FindFuzzTarget(HOPSPIRE_FUZZ_TARGET);
        if (!f) {
            std::fprintf(stderr, "no fuzz target '%s'\n", HOPSPIRE_FUZZ_TARGET);
            std::abort();
        }
        return f;
    }();
    return run(data, size);
}
