// The look of the world as the character climbs: which theme newly planned batches are built from, and
// which palette the world is painted in, both from level schedules; beyond the last designed level,
// designed 100-level stretches picked at random. A static service shared by a run and the menu's climb.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "scene/scene_info_model.h"
#include "vocabulary/vocabulary.h"

class GamePlaySceneManager {
  public:
    static constexpr const char* kSceneInfoFolder = "Prefabs/Scene/SceneInfo";
    static constexpr const char* kSceneLevelSettingFolder = "Prefabs/Scene/SceneLevelSetting";
    static constexpr const char* kColorInfoFolder = "Prefabs/Scene/ColorInfo";
    static constexpr const char* kSceneColorSettingFolder = "Prefabs/Scene/SceneColorSetting";

    // Length of the fade when the palette changes during a run.
    static constexpr float SceneColorChangeDuration = 2.0f;

    static inline std::map<GameplayScene, SceneInfoModel> SceneInfoDict;
    static inline std::map<GameplaySceneColor, SceneColorInfoModel> SceneColorInfoDict;
    static inline std::map<std::int32_t, GamePlaySceneSetting> SceneSettingsDict;
    static inline std::vector<std::int32_t> SceneSettingLevels;
    static inline std::map<std::int32_t, GamePlaySceneColorSetting> SceneColorSettingsDict;
    static inline std::vector<std::int32_t> SceneColorSettingLevels;
    // The colour schedule of the random stretch in force.
    static inline std::map<std::int32_t, GamePlaySceneColorSetting> RandomizedSceneColorSettingsDict;
    static inline std::vector<std::int32_t> RandomizedSceneColorSettingLevels;
    // The largest theme key: from this level on both schedules run in the random phase.
    static inline std::int32_t maxLevel = 0;

    // In force for newly planned levels; the info models point into the dictionaries above.
    static inline std::optional<GamePlaySceneSetting> CurrentSceneLevelSetting;
    static inline const SceneInfoModel* CurrentSceneInfoModel = nullptr;
    static inline std::optional<GamePlaySceneColorSetting> CurrentSceneColorLevelSetting;
    static inline const SceneColorInfoModel* CurrentSceneColorInfoModel = nullptr;

    // Start of a run or of the menu's climb: loads each asset kind once per process, forgets the current
    // theme and palette, recomputes maxLevel. Throws engine::ContentError for a broken asset, for themes
    // without the Color theme or palettes without Red (the two fallbacks), for an empty theme schedule,
    // and for a colour schedule without a key above 0 (the first level check of a run would find no
    // palette). A kind whose load failed keeps nothing.
    static void InitializeSettings();
    // Forgets every loaded asset, so the next InitializeSettings reads the content again.
    static void ClearLoadedSettings();

    static void ResetSceneAndColor();
    static std::int32_t maxSceneSettingLevel();

    // The theme for a batch starting at `level`.
    static void ResetScene(std::int32_t level);
    // The palette for the character's `level`; true when a palette was already in force and the world
    // must therefore be repainted.
    static bool ResetColorIfNeeded(std::int32_t level);

    static void ResetSceneSetting(std::int32_t level);
    static bool ResetSceneColorSettingAndChangeColorIfNeeded(std::int32_t level);

  private:
    static const SceneInfoModel* ThemeOrFallback(GameplayScene id);
    static const SceneColorInfoModel* PaletteOrFallback(GameplaySceneColor id);
};
