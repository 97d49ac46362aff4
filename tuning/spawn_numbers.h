// The difficulty table of the game: the spawn settings keyed by level, the setting in force for the
// batch being planned, its two weighted-chance tables, and every random question level generation asks.
// A static service: its state is process-wide and shared by a run and the menu's demo climb.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tuning/level_data_model.h"
#include "tuning/spawn_settings.h"
#include "vocabulary/vocabulary.h"

class SpawnNumbers {
  public:
    static constexpr const char* kPlatformSettingFolder = "Prefabs/SpawnSetting/Platform";
    static constexpr const char* kLevelSettingFolder = "Prefabs/SpawnSetting/Level";
    static constexpr const char* kItemBoxSettingFolder = "Prefabs/SpawnSetting/BoxItem";

    // The total of every spawn table and the top of its draw.
    static constexpr std::int32_t chaneUpperLimite = 1000;

    // Settings by key, and the keys sorted ascending (a key given by two assets stands twice).
    static inline std::map<std::int32_t, ::SpawnSettingPlatform> SpawnSettingPlatform;
    static inline std::vector<std::int32_t> SpawnSettingPlatformLevels;
    static inline std::map<std::int32_t, ::SpawnSettingLevel> SpawnSettingLevel;
    static inline std::vector<std::int32_t> SpawnSettingLevelLevels;
    // Item-box settings sorted by key; loaded once like the others.
    static inline std::vector<SpawnSettingItemBox> ItemBoxSettings;

    static inline std::optional<::SpawnSettingPlatform> CurrentPlatformSetting;
    static inline std::optional<::SpawnSettingLevel> CurrentLevelSetting;

    static inline std::vector<ChanceDataModel> PlatformChanceSet;
    static inline std::vector<ChanceDataModel> LevelChanceSet;

    // Start of a run or of the menu's demo climb: clears the current settings and loads the settings once
    // per process. Throws engine::ContentError when an asset is broken or when no platform or level
    // setting is keyed above 1 (the first level of a run would then have no setting); nothing is kept
    // from a load that failed.
    static void InitializeSettings();
    // Forgets every loaded setting and table, so the next InitializeSettings reads the content again.
    static void ClearLoadedSettings();

    // Start of every batch, with its first level: advances the settings in force and rebuilds their
    // tables when a setting is chosen.
    static void ResetChances(std::int32_t level, GameMode mode);
    static void ResetChancesForLevelItems(std::int32_t level, GameMode mode);
    static void ResetChancesForPlatformItems(std::int32_t level, GameMode mode);
    static void BuildPlatformChances(const ::SpawnSettingPlatform& setting);
    static void BuildLevelChances(const ::SpawnSettingLevel& setting);

    static PlatformSpawnItem RandomPlatformItem();
    static LevelSpawnItem RandomLevelItem();

    // Readings of the settings in force. Calling one before a setting of its kind was chosen is a
    // programming error (std::logic_error): the content check of InitializeSettings guarantees a
    // setting from the first batch on.
    static std::int32_t DiamondValue();
    static bool ShouldHaveSpecialChanceItem(SpawnChanceItem item);
    static std::int32_t CollectionTimesForLevel(LevelSpawnItem item);
    static std::int32_t LevelNumberOfPlatformsToHaveEnermy();
    static std::int32_t LevelNumberOfEnermiesForEachPlatform();
    static float CannonFireInterval();
    static std::pair<float, float> RotationAngleAndSpeed();

    // The reward of an item box opened at the end of a run that reached `level`.
    static std::pair<GameItem, std::int32_t> SpawnItemForBox(std::int32_t level,
                                                             const std::vector<GameItem>& blockedItems);
    // The reward of the start-of-run advert.
    static std::pair<GameItem, std::int32_t> SpawnItemForStartAds(const std::vector<GameItem>& blockedItems);

  private:
    static const ::SpawnSettingPlatform& PlatformSetting();
    static const ::SpawnSettingLevel& LevelSetting();
    static void LoadItemBoxSettingsIfNeeded();
};
