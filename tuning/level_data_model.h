// The planned records of level generation: one level, one platform, and the weighted-chance entry the
// spawn tables are built from. Plain data; the planner fills them and the spawning step reads them.
#pragma once

#include <cstdint>
#include <vector>

#include "vocabulary/vocabulary.h"

// One planned platform. A platform object keeps a copy of its record for as long as it lives (the rocket
// landing reads `level` and `Index` from it), so the record is a small value type.
struct PlatformDataModel {
    std::int32_t Index = 0;  // column, 1 to 7
    ::PlatformSpawnItem PlatformSpawnItem = ::PlatformSpawnItem::None;
    float value = 0;  // diamond value of a Diamond, 0 for anything else
    std::int32_t level = 0;
    // For a PlatformTrap: whether the spike sinks away when the player comes near. Decided when the
    // level is planned, so the planner can keep a way up that no trap blocks for certain.
    bool trapDismissable = false;

    bool operator==(const PlatformDataModel&) const = default;
};

// One planned level.
struct LevelDataModel {
    std::int32_t LevelIndex = 0;
    std::vector<PlatformDataModel> PlatformList;  // 1 to 4 entries, in the order they were planned
    std::int32_t LeftWallIndex = 0;
    std::int32_t RightWallIndex = 0;
    // Wall column of the level below, recorded only on the first moved level of an edge run.
    std::int32_t PreLeftWallIndex = 0;
    std::int32_t PreRightWallIndex = 0;
    LevelSpawnItem LevelItemType = LevelSpawnItem::None;
    WallType LeftWallType = WallType::Normal;
    WallType RightWallType = WallType::Normal;
    // Place in a barrier collection counting down to 0; -1 for a drawn hazard outside any collection.
    std::int32_t CollectionOrder = 0;
    std::int32_t BatLevelNumber = 0;      // platforms that get bats; 0 and 1 both mean one
    std::int32_t BatPlatformtNumber = 0;  // bats per chosen platform; 0 and 1 both mean one

    bool operator==(const LevelDataModel&) const = default;
};

// One entry of a weighted-chance table, selected by draws from ChanceStart to ChanceEnd inclusive.
struct ChanceDataModel {
    std::int32_t ItemType = 0;  // number of a PlatformSpawnItem, LevelSpawnItem or GameItem
    std::int32_t ItemWeight = 0;
    std::int32_t ChanceStart = 0;
    std::int32_t ChanceEnd = 0;

    // An entry without a positive weight is never selected, whatever range it was laid on.
    bool isWithinRange(std::int32_t draw) const {
        return ItemWeight > 0 && ChanceStart <= draw && draw <= ChanceEnd;
    }

    bool operator==(const ChanceDataModel&) const = default;
};
