// The data-asset loaders: any text is either a data asset or one content error line, and every reader of
// the game's assets either reads it or stops with one line naming the file.
#include <string>

#include "engine/assets.h"
#include "fuzz/targets/fuzz_targets.h"
#include "persistence/character_info_model.h"
#include "persistence/item_info_model.h"
#include "persistence/localization_manager.h"
#include "scene/scene_info_model.h"
#include "tuning/spawn_settings.h"

namespace {
// CheckErrorLine expects this path back as "content/" + path + ".json: ", so change both literals
// together.
constexpr const char* kPath = "Prefabs/Fuzz/Input";

void CheckErrorLine(const engine::ContentError& e) {
    const std::string line = e.what();
    FUZZ_CHECK(line.rfind("content/Prefabs/Fuzz/Input.json: ", 0) == 0);
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // fail the >= 0x20 test, though only control characters and 0x7f are meant to fail.
    for (const char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
}

// Catches ContentError alone, so any other exception leaves the target uncaught and counts as a
// failure. Each reader gets its own call, so one refusing the asset does not keep the later ones
// from seeing it.
template <class Read>
void Attempt(Read read) {
    try {
        read();
    } catch (const engine::ContentError& e) {
        CheckErrorLine(e);
    }
}
}  // namespace

int FuzzDataAsset(const std::uint8_t* data, std::size_t size) {
    PrepareFuzzing();
    engine::DataAsset asset;
    try {
        // The explicit size keeps zero bytes inside the input; text that fails to parse ends here,
        // after its error line is checked.
        asset = engine::Assets::ParseData(kPath, std::string(reinterpret_cast<const char*>(data), size));
    } catch (const engine::ContentError& e) {
        CheckErrorLine(e);
        return 0;
    }
    const auto root = asset.root();
    Attempt([&] { CharacterInfoModel::FromAsset(asset); });
    Attempt([&] { StatsInfoModel::FromAsset(asset); });
    Attempt([&] { CharTalentInfoModel::FromAsset(asset); });
    Attempt([&] { CharAbilityInfoModel::FromAsset(asset); });
    Attempt([&] { ItemInfoModel::FromAsset(asset); });
    Attempt([&] { LanguageScript::FromAsset(asset); });
    Attempt([&] { SpawnSettingPlatform::FromData(root); });
    Attempt([&] { SpawnSettingLevel::FromData(root); });
    Attempt([&] { SpawnSettingItemBox::FromData(root); });
    Attempt([&] { SceneInfoModel::FromData(root); });
    Attempt([&] { SceneColorInfoModel::FromData(root); });
    Attempt([&] { GamePlaySceneSetting::FromData(root); });
    Attempt([&] { GamePlaySceneColorSetting::FromData(root); });
    return 0;
}
