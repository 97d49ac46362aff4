// MainMenuBGPlayerController: the counters of the demo climb behind the menu, kept the way a run's status
// keeps them (levels spawned, level reached, the columns to grow from), and the batches, palette checks and
// backdrop decorations that a rising camera asks for. The demo spawns platforms and walls only.
#pragma once

#include <cstdint>

#include "engine/object.h"
#include "vocabulary/vocabulary.h"
#include "world/column_set.h"

class BackgroundController;

class MainMenuBGPlayerController : public engine::Component {
  public:
    // The levels the demo may start at, each as likely.
    static constexpr std::int32_t StartLevels[] = {25, 45, 65, 85, 115, 195, 215, 315, 415, 515};

    std::int32_t SpawnedLevelCounter = 0;
    std::int32_t PlayerCurrentLevelCounter = 0;
    ColumnSet LatestLevelIndexSet{4};
    PlatformSpawnItem SpawnItemForPlatform = PlatformSpawnItem::None;
    LevelSpawnItem SpawnItemForLevel = LevelSpawnItem::None;
    engine::Ref<BackgroundController> backgroundController;  // of the scene object "Background"
    bool firstSpawn = true;
    // For screenshots and tests: the demo starts at this level instead of a random one of the list (0).
    std::int32_t forcedStartLevel = 0;

    void Awake() override;

    // Picks the start level, sets everything up for it and returns it.
    std::int32_t StartBGContent();
    void InitializeVariables(std::int32_t atLevel);
    void CheckSpawnIfNeeded();
    void SetupInitialBGItems();
    void IncreasePlayerCurrentLevelCounter();
};
