// The save container: any bytes are either refused with a reason or give a text that wraps back to a
// container holding the same text.
#include <string>

#include "fuzz/targets/fuzz_targets.h"
#include "persistence/save_format.h"

int FuzzSaveContainer(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto r = savefile::Unwrap(bytes);
    if (r.ok) {
        FUZZ_CHECK(r.problem.empty());
        const auto again = savefile::Unwrap(savefile::Wrap(r.text));
        FUZZ_CHECK(again.ok && again.text == r.text);
    } else {
        FUZZ_CHECK(!r.problem.empty());
    }
    // The bytes as a text: any text round-trips through the container.
    const auto wrapped = savefile::Unwrap(savefile::Wrap(bytes));
    FUZZ_CHECK(wrapped.ok && wrapped.text == bytes);
    return 0;
}
