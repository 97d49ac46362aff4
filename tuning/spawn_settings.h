// The designer's spawn settings, keyed by level: what stands on platforms, which hazards levels get and
// what an item box holds. Read from data assets; the game never writes them.
#pragma once

#include <cstdint>

#include "engine/assets.h"
#include "vocabulary/vocabulary.h"

struct SpawnSettingPlatform {
    SpawnSettingCategory category = SpawnSettingCategory::Platform;
    std::int32_t level = 0;
    // Weights per 1000.
    std::int32_t trap = 0;
    std::int32_t diamond = 0;
    std::int32_t bomb = 0;
    std::int32_t box = 0;
    std::int32_t gold = 0;
    std::int32_t rocket = 0;
    std::int32_t magnet = 0;
    std::int32_t life = 0;
    std::int32_t gas = 0;
    std::int32_t mist = 0;
    std::int32_t enermy = 0;
    float chanceTrapDismiss = 0;
    std::int32_t _diamondValue = 0;

    // A diamond is always worth something, whatever the asset says.
    std::int32_t GetDiamondValue() const { return _diamondValue > 1 ? _diamondValue : 1; }
    int CompareTo(const SpawnSettingPlatform& o) const {
        return level < o.level ? -1 : (level > o.level ? 1 : 0);
    }

    // ContentError naming the file and field when a field is missing or mistyped.
    static SpawnSettingPlatform FromData(const engine::DataNode& node);
};

struct SpawnSettingLevel {
    SpawnSettingCategory category = SpawnSettingCategory::Level;
    std::int32_t level = 0;
    // Weights per 1000.
    std::int32_t cannon = 0;
    std::int32_t horizontalGuard = 0;
    std::int32_t movingBarrier = 0;
    std::int32_t enermy = 0;
    float enermyMultipleLevelChance = 0;
    std::int32_t enermyMultipleLevelNumber = 0;
    float enermyMutiplePlatformChance = 0;
    std::int32_t enermyMutiplePlatformNumber = 0;
    float barrierCollectionChance = 0;
    std::int32_t barrierCollectionNumber = 0;
    float cannonFireInterval = 0;
    float rotateAngle = 0;
    float rotateSpeed = 0;

    int CompareTo(const SpawnSettingLevel& o) const {
        return level < o.level ? -1 : (level > o.level ? 1 : 0);
    }
    static SpawnSettingLevel FromData(const engine::DataNode& node);
};

struct SpawnSettingItemBox {
    std::int32_t level = 0;
    std::int32_t diamond = 0;
    std::int32_t diamondMin = 0;
    std::int32_t diamondMax = 0;  // bound above the largest amount
    std::int32_t life = 0;
    std::int32_t rocketSmall = 0;
    std::int32_t magnet = 0;
    std::int32_t bomb = 0;
    std::int32_t gold = 0;
    std::int32_t robin = 0;
    std::int32_t molly = 0;
    std::int32_t monush = 0;
    std::int32_t bird = 0;

    int CompareTo(const SpawnSettingItemBox& o) const {
        return level < o.level ? -1 : (level > o.level ? 1 : 0);
    }
    static SpawnSettingItemBox FromData(const engine::DataNode& node);
};
