// The --script reader: any bytes give events or one error line naming the line, never a crash; every
// event it accepts writes back as a line that reads back as the same event.
#include <string>

#include "fuzz/targets/fuzz_targets.h"
#include "replay/input_script.h"

int FuzzInputScript(const std::uint8_t* data, std::size_t size) {
    PrepareFuzzing();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto events = ParseInputScript(text, "fuzz", error);
    if (!events) {
        FUZZ_CHECK(error.rfind("fuzz:", 0) == 0);
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    for (const ScriptEvent& e : *events) {
        FUZZ_CHECK(e.frame >= 0 && e.scene >= 0 && e.scene <= 3);
        const std::string line = FormatScriptEvent(e);
        std::string why;
        const auto back = ParseInputScript(
            std::to_string(e.scene) + ":" + std::to_string(e.frame) + " " + line, "again", why);
        FUZZ_CHECK(back.has_value() && back->size() == 1);
        const ScriptEvent& b = back->front();
        FUZZ_CHECK(b.kind == e.kind && b.frame == e.frame && b.scene == e.scene);
        FUZZ_CHECK(FormatScriptEvent(b) == line);
    }
    return 0;
}
