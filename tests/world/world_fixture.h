// A temporary content folder of small hand-made world assets, and a clean planner state around each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets.h"
#include "engine/random.h"
#include "replay/static_services.h"
#include "support/temp_dir.h"
#include "tuning/spawn_numbers.h"
#include "world/game_play_scene_manager.h"
#include "world/spawner.h"

// Gives each test its own content root and helpers that write small JSON assets into it. SetUp
// points engine::Assets at the temporary folder, clears the static services and seeds the random
// generator; TearDown clears the services again before putting the old root back. The setting
// helpers build a complete default object, lay the test's overrides over it and hand it to
// WriteJson, which ends in Write. Nothing here loads content, so a test writes its files first and
// then runs the code that reads them.
class WorldContentTest : public ::testing::Test {
  public:
    using json = nlohmann::json;

    // A derived fixture that overrides this must call it before loading anything: until then files
    // are written to the temporary folder while engine::Assets still looks in the old root.
    void SetUp() override {
        previousRoot_ = engine::Assets::Root();
        engine::Assets::SetRoot(dir_.path());
        ForgetEverything();
        // A fixed seed gives each test the same draws from engine::Random, whatever ran before it.
        engine::Random::Seed(1234);
    }
    void TearDown() override {
        // Static state outlives the fixture object, so it is dropped here too, not just in SetUp:
        // the next test in the process may use another fixture.
        ForgetEverything();
        engine::Assets::SetRoot(previousRoot_);
    }
    // The helpers are public so that tables of cases can call them on the fixture.
    static void ForgetEverything() { ResetStaticServices(); }

    void Write(const std::string& rel, const std::string& text) {
        // rel has to be relative: operator/ drops the left side when the right side is absolute,
        // and the file would land outside the temporary folder.
        const auto file = std::filesystem::path(dir_.path()) / rel;
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream closes at the end of this statement, so the text can be read as soon
        // as Write returns. An existing file is replaced, not appended to.
        std::ofstream(file) << text;
    }
    void WriteJson(const std::string& rel, const json& j) { Write(rel, j.dump(2)); }
    void Remove(const std::string& rel) {
        // Takes a file or a whole folder; a path that does not exist is no error.
        std::filesystem::remove_all(std::filesystem::path(dir_.path()) / rel);
    }
    void MakeFolder(const std::string& rel) {
        std::filesystem::create_directories(std::filesystem::path(dir_.path()) / rel);
    }

    // Settings with every weight 0 unless overridden.
    // `file` names the asset (default P<level>), so two files can share one key.
    void PlatformSetting(int level, const json& overrides = json::object(), const std::string& file = "") {
        json j = {{"category", "Platform"},
                  {"level", level},
                  {"trap", 0},
                  {"diamond", 0},
                  {"bomb", 0},
                  {"box", 0},
                  {"gold", 0},
                  {"rocket", 0},
                  {"magnet", 0},
                  {"life", 0},
                  {"gas", 0},
                  {"mist", 0},
                  {"enermy", 0},
                  {"chanceTrapDismiss", 0.5},
                  {"_diamondValue", 1}};
        // Overrides replace defaults key by key, and unknown keys are added. A bare {} argument
        // arrives as null, on which update() would throw, so null counts as no overrides.
        // Overriding level changes the key inside the file but not the file name.
        if (!overrides.is_null()) j.update(overrides);
        // For example, level 1000 with file P1000b lands beside P1000.json and carries the same
        // key; without the name the second call would overwrite the first.
        WriteJson(
            "Prefabs/SpawnSetting/Platform/" + (file.empty() ? "P" + std::to_string(level) : file) + ".json",
            j);
    }
    void LevelSetting(int level, const json& overrides = json::object()) {
        json j = {{"category", "Level"},
                  {"level", level},
                  {"cannon", 0},
                  {"horizontalGuard", 0},
                  {"movingBarrier", 0},
                  {"enermy", 0},
                  {"enermyMultipleLevelChance", 0},
                  {"enermyMultipleLevelNumber", 0},
                  {"enermyMutiplePlatformChance", 0},
                  {"enermyMutiplePlatformNumber", 0},
                  {"barrierCollectionChance", 0},
                  {"barrierCollectionNumber", 0},
                  {"cannonFireInterval", 2.0},
                  {"rotateAngle", 0},
                  {"rotateSpeed", 0}};
        if (!overrides.is_null()) j.update(overrides);
        // The name comes from level alone, so a second call for the same level replaces the first
        // file.
        WriteJson("Prefabs/SpawnSetting/Level/L" + std::to_string(level) + ".json", j);
    }
    void BoxSetting(int level, const json& overrides = json::object()) {
        json j = {{"level", level},   {"diamond", 0}, {"diamondMin", 10}, {"diamondMax", 20}, {"life", 0},
                  {"rocketSmall", 0}, {"magnet", 0},  {"bomb", 0},        {"gold", 0},        {"robin", 0},
                  {"molly", 0},       {"monush", 0},  {"bird", 0}};
        if (!overrides.is_null()) j.update(overrides);
        WriteJson("Prefabs/SpawnSetting/BoxItem/B" + std::to_string(level) + ".json", j);
    }
    // One platform, level and box setting keyed 1000: enough to plan anything.
    void MinimalSpawnSettings(const json& platform = json::object(), const json& level = json::object()) {
        PlatformSetting(1000, platform);
        LevelSetting(1000, level);
        // BoxSetting leaves every item at 0, so diamond is raised to give the box one entry that
        // is not.
        BoxSetting(1000, {{"diamond", 1}});
    }

    void Theme(const std::string& id, const std::string& sceneType = "Normal") {
        // Each braced single string becomes a one-element array. The empty list is spelled
        // json::array() because {} would be written as null.
        WriteJson("Prefabs/Scene/SceneInfo/" + id + ".json",
                  {{"sceneId", id},
                   {"platformPrefabList", {"Prefabs/Platforms/" + id + "/Platform1"}},
                   {"wallPrefabList", {"Prefabs/Walls/" + id + "/Wall1"}},
                   {"wallViewSpriteList", json::array()},
                   {"isUsingTextureMask", false},
                   {"wallTextureChance", 0.5},
                   {"wallItemChance", 0.5},
                   {"sceneType", sceneType},
                   {"bgUpperGap", 2},
                   {"bgMiddleGap", 3},
                   {"bgLowerGap", 4},
                   {"bgItemList", {"Sprites/Background/" + id + "/Item1"}}});
    }
    void Palette(const std::string& id, const std::string& main = "#102030") {
        // All the colours share one value, but the alphas differ, so a layer can still be told by
        // its alpha.
        json j = {{"colorId", id},
                  {"bgUpperItemAlpha", 0.9},
                  {"bgMiddleItemAlpha", 0.6},
                  {"bgLowerItemAlpha", 0.3}};
        for (const char* f : {"mainColor", "platformColor", "platformTextureColor", "wallTextureColor",
                              "wallSubTextureColor", "wallItemColor", "wallViewColor", "bgColor",
                              "bgItemColor", "trapBodyColor", "trapTextureColor"})
            j[f] = main;
        WriteJson("Prefabs/Scene/ColorInfo/" + id + ".json", j);
    }
    void ThemeKey(int level, const std::string& id) {
        WriteJson("Prefabs/Scene/SceneLevelSetting/S" + std::to_string(level) + ".json",
                  {{"level", level}, {"id", id}});
    }
    void ColorKey(int level, const std::string& colorId) {
        WriteJson("Prefabs/Scene/SceneColorSetting/C" + std::to_string(level) + ".json",
                  {{"level", level}, {"colorId", colorId}});
    }
    // The Color theme and Red palette (the two fallbacks), one theme key and one colour key.
    void MinimalScenes(const std::string& sceneType = "Normal") {
        Theme("Color", sceneType);
        Palette("Red");
        // Both keys name ids written just above, so theme and palette resolve from the same level.
        ThemeKey(100000, "Color");
        ColorKey(100000, "Red");
    }

    // The one-line message of the ContentError that f throws, or "(no error)".
    static std::string ContentErrorOf(const std::function<void()>& f) {
        try {
            // Only ContentError is turned into text. Any other exception passes through to the
            // caller, so it cannot be mistaken for a content message.
            f();
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "(no error)";
    }

  protected:
    // GoogleTest builds a new fixture object per test, so no two tests share this member, and it
    // is destroyed only after TearDown has run.
    TempDir dir_;
    std::string previousRoot_;
};
