// The replay reader: any bytes give a replay or one printable error line, never a crash or an allocation
// the file's size does not pay for; what it accepts keeps to the game's limits and writes back the same.
#include <string>

#include "engine/log.h"
#include "fuzz/targets/fuzz_targets.h"
#include "replay/replay.h"
#include "replay/run_limits.h"

int FuzzReplay(const std::uint8_t* data, std::size_t size) {
    PrepareFuzzing();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto replay = Replay::FromJson(text, error);
    if (!replay) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(engine::PrintableText(error) == error);  // no control character, no broken UTF-8
        return 0;
    }
    const ReplaySetup& s = replay->setup;
    FUZZ_CHECK(s.startLevel >= 0 && s.startLevel <= run_limits::kMostStartLevel);
    FUZZ_CHECK(s.adsFill >= 0 && s.adsFill <= run_limits::kMostAdsFill);
    FUZZ_CHECK(s.fixedAccumulator >= 0 && s.fixedAccumulator < 1);
    for (const auto& [stat, grade] : s.grades) FUZZ_CHECK(grade >= 0);
    FUZZ_CHECK(replay->end.frames >= 0 && replay->end.frames <= run_limits::kMostFrames);
    FUZZ_CHECK(replay->steps.frames() == replay->end.frames);
    // Runs are kept, not frames: a few bytes can never claim gigabytes.
    FUZZ_CHECK(replay->steps.runs().size() <= size);
    for (const ScriptEvent& e : replay->input) FUZZ_CHECK(e.frame >= 0 && e.frame <= replay->end.frames);
    const std::string written = replay->ToJson();
    std::string again;
    const auto back = Replay::FromJson(written, again);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(back->ToJson() == written);
    FUZZ_CHECK(back->end == replay->end);
    return 0;
}
