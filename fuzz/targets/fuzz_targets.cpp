// The table of targets and the set-up they share.
#include "fuzz/targets/fuzz_targets.h"

#include <memory>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"

const std::vector<FuzzTarget>& FuzzTargets() {
    static const std::vector<FuzzTarget> targets = {
        {"save_container", FuzzSaveContainer}, {"character_dat", FuzzCharacterDat},
        {"game_item_dat", FuzzGameItemDat},    {"game_record_dat", FuzzGameRecordDat},
        {"system_dat", FuzzSystemDat},         {"data_asset", FuzzDataAsset},
        {"settings_store", FuzzSettingsStore}, {"replay_file", FuzzReplay},
        {"input_script", FuzzInputScript},
    };
    return targets;
}

FuzzTargetFunction FindFuzzTarget(const std::string& name) {
    for (const auto& t : FuzzTargets())
        if (name == t.name) return t.run;
    return nullptr;
}

void PrepareFuzzing() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    // Every rejected input logs a line; millions of them would only slow the fuzzer down.
    engine::SetLogSink([](engine::LogLevel, std::string_view) {});
    static auto* eng = new engine::Engine();  // reachable for the whole run: not a leak
    (void)eng;
}
